// Controls driven as a player would: taps, wheels, alerts, sheets, tables, text, switches.
#include "platform/ads/BannerView.h"
#include "platform/backend/HeadlessDriver.h"
#include "platform/backend/Input.h"
#include "platform/backend/HeadlessRenderer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/Window.h"
#include "support/KeyWindow.h"
#include "support/RectPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class UiControlsTest : public ::testing::Test {
protected:
    std::shared_ptr<ui::Button> addButton(ui::Rect frame = ui::Rect(10, 10, 80, 40))
    {
        auto button = keyWindow.add(ui::Button::create(frame));
        button->addTarget(ui::ControlEvent::TouchUpInside, "pressed:", [this](ui::Control&) { ++presses; });
        return button;
    }

    KeyWindow keyWindow;
    backend::HeadlessDriver driver;
    int presses = 0;
};

TEST_F(UiControlsTest, ATapReachesOnlyWhatAPlayerCouldPress)
{
    struct Case {
        const char* name;
        std::function<void(ui::Button&, ui::View& parent)> arrange;
        bool reaches;
    };
    const Case cases[] = {
        {"visible and enabled", [](ui::Button&, ui::View&) {}, true},
        {"hidden", [](ui::Button& b, ui::View&) { b.setHidden(true); }, false},
        {"hidden parent", [](ui::Button&, ui::View& p) { p.setHidden(true); }, false},
        {"disabled", [](ui::Button& b, ui::View&) { b.setEnabled(false); }, false},
        {"parent takes no touches", [](ui::Button&, ui::View& p) { p.setUserInteractionEnabled(false); }, false},
        {"out of every window", [](ui::Button& b, ui::View&) { b.removeFromSuperview(); }, false},
        {"covered by a screen laid over it",
         [](ui::Button&, ui::View& p) { p.superview()->addSubview(ui::View::create(ui::Rect(0, 0, 320, 460))); }, false},
        {"under a label (labels let touches through)",
         [](ui::Button&, ui::View& p) { p.superview()->addSubview(ui::Label::create(ui::Rect(0, 0, 320, 460))); }, true},
        {"highlighted by code", [](ui::Button& b, ui::View&) { b.setHighlighted(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWindow fresh;
        auto parent = fresh.add(ui::View::create(ui::Rect(0, 0, 320, 200)));
        auto button = ui::Button::create(ui::Rect(10, 10, 80, 40));
        parent->addSubview(button);
        int taps = 0;
        button->addTarget(ui::ControlEvent::TouchUpInside, "pressed:", [&](ui::Control&) { ++taps; });
        c.arrange(*button, *parent);
        EXPECT_EQ(driver.tap(*button), c.reaches);
        EXPECT_EQ(taps, c.reaches ? 1 : 0);
    }
}

TEST_F(UiControlsTest, TapAtHitsTheTopmostViewUnderThePoint)
{
    auto button = addButton(ui::Rect(10, 10, 80, 40));
    auto segments = keyWindow.add(ui::SegmentedControl::create(ui::Rect(0, 100, 300, 40), {"甲", "乙", "丙"}));
    int changes = 0;
    segments->addTarget(ui::ControlEvent::ValueChanged, "changed:", [&](ui::Control&) { ++changes; });

    EXPECT_TRUE(driver.tapAt({20, 40})); // the screen starts 20 points down the window
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(driver.tapAt({200, 40}));
    EXPECT_TRUE(driver.tapAt({250, 130}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    EXPECT_EQ(changes, 1);
    button->setEnabled(false);
    EXPECT_FALSE(driver.tapAt({20, 40}));
    EXPECT_EQ(presses, 1);
}

TEST_F(UiControlsTest, EveryInputEndsWithOneFlushOfWhatItChanged)
{
    auto button = addButton();
    auto label = keyWindow.add(ui::Label::create(ui::Rect(0, 100, 100, 20)));
    button->addTarget(ui::ControlEvent::TouchUpInside, "write:", [&](ui::Control&) { label->setText("東"); });
    auto* renderer = driver.renderer();
    ASSERT_TRUE(renderer);
    int before = renderer->flushCount();
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(renderer->flushCount(), before + 1);
    EXPECT_TRUE(renderer->lastFlushedChanges().count(label->id()));
    EXPECT_TRUE(renderer->pendingChanges().empty());
    button->setHidden(true);
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_EQ(renderer->flushCount(), before + 2);
}

TEST_F(UiControlsTest, ASetterMarksAViewOnlyWhenItsValueChanges)
{
    auto button = addButton();
    auto label = keyWindow.add(ui::Label::create(ui::Rect(0, 100, 100, 20)));
    auto* renderer = driver.renderer();
    ASSERT_TRUE(renderer);
    struct Case {
        const char* name;
        ui::View& view;
        std::function<void(bool other)> set; // other: a value unlike the one the last call set
        unsigned change;
    };
    const Case cases[] = {
        {"text", *label, [&](bool other) { label->setText(other ? "南" : "東"); }, ui::ChangeContent},
        {"hidden", *label, [&](bool other) { label->setHidden(other); }, ui::ChangeHidden},
        {"alpha", *button, [&](bool other) { button->setAlpha(other ? 0.4 : 1.0); }, ui::ChangeStyle},
        {"enabled", *button, [&](bool other) { button->setEnabled(!other); }, ui::ChangeStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(false);
        renderer->flush();
        // Each value as it stands, then twice the same new value, then back.
        c.set(false);
        EXPECT_EQ(renderer->pendingChanges().count(c.view.id()), 0u);
        c.set(true);
        ASSERT_EQ(renderer->pendingChanges().count(c.view.id()), 1u);
        EXPECT_EQ(renderer->pendingChanges().at(c.view.id()) & c.change, c.change);
        renderer->flush();
        c.set(true);
        EXPECT_EQ(renderer->pendingChanges().count(c.view.id()), 0u);
        c.set(false);
        EXPECT_EQ(renderer->pendingChanges().count(c.view.id()), 1u);
        renderer->flush();
    }
}

TEST_F(UiControlsTest, ButtonKeepsItsLooksPerStateAndItsHighlightThroughTaps)
{
    auto button = addButton();
    button->setTitle("打骰", ui::ControlState::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    EXPECT_EQ(button->titleForState(ui::ControlState::Highlighted), "打骰"); // falls back to normal
    button->setTitle("按", ui::ControlState::Highlighted);
    EXPECT_EQ(button->currentTitle(), "打骰");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "按");
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->currentTitleColor(), ui::Color::whiteColor());
}

class Wheels : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 4; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override { return rows[component]; }
    std::string titleForRow(ui::PickerView&, int row, int component) override
    {
        ++titlesAsked;
        return std::to_string(-row);
    }
    void didSelectRow(ui::PickerView&, int row, int component) override { selections.push_back({row, component}); }

    int rows[4] = {24577, 24577, 24577, 3};
    int titlesAsked = 0;
    std::vector<std::pair<int, int>> selections;
};

TEST_F(UiControlsTest, SelectRowNeverCallsTheDelegateWhileTurningAWheelDoes)
{
    Wheels wheels;
    auto picker = keyWindow.add(ui::PickerView::create(ui::Rect(0, 48, 320, 162)));
    picker->setDataSource(&wheels);
    picker->setDelegate(&wheels);
    EXPECT_EQ(picker->numberOfComponents(), 4);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 24577);
    EXPECT_EQ(picker->numberOfRowsInComponent(4), 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    picker->selectRow(12288, 0, false);
    picker->reloadComponent(0);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 12288);
    EXPECT_TRUE(wheels.selections.empty());
    EXPECT_EQ(wheels.titlesAsked, 0); // rows cost nothing until a title is asked for
    EXPECT_EQ(picker->titleForRow(5, 0), "-5");

    for (auto [row, component] : {std::pair{-1, 0}, {24577, 0}, {0, 4}, {0, -1}})
        picker->selectRow(row, component);
    EXPECT_EQ(picker->selectedRowInComponent(0), 12288);

    EXPECT_TRUE(driver.turnWheel(*picker, 2, 100));
    EXPECT_FALSE(driver.turnWheel(*picker, 3, 3));
    EXPECT_EQ(wheels.selections, (std::vector<std::pair<int, int>>{{100, 2}}));
    EXPECT_EQ(picker->selectedRowInComponent(2), 100);

    picker->selectRow(2, 3);
    wheels.rows[3] = 1;
    picker->reloadComponent(3);
    EXPECT_EQ(picker->selectedRowInComponent(3), 0);
}

class Answers : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
public:
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override
    {
        seen.push_back(alert.title() + ":" + std::to_string(index));
        stillShown = ui::Application::shared().isShowingModal(alert);
        if (onAnswer)
            onAnswer(alert, index);
    }
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override
    {
        seen.push_back(sheet.buttonTitleAtIndex(index));
    }

    std::vector<std::string> seen;
    bool stillShown = true;
    std::function<void(ui::AlertView&, int)> onAnswer;
};

TEST_F(UiControlsTest, AShownAlertIsModalAndIsDismissedBeforeItsDelegateHears)
{
    Answers answers;
    auto button = addButton();
    std::weak_ptr<ui::AlertView> first;
    {
        auto alert = ui::AlertView::create("點數", "玩家甲驘了8點", &answers, "取消點數", "確定");
        EXPECT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消點數");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "確定");
        EXPECT_EQ(alert->buttonTitleAtIndex(2), "");
        alert->show();
        first = alert;
    }
    ASSERT_TRUE(driver.currentAlert());
    EXPECT_EQ(driver.currentAlert()->message(), "玩家甲驘了8點");
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_FALSE(driver.tapAt({20, 40}));
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(driver.answerAlert(2));

    // The delegate may show the next alert from its answer.
    answers.onAnswer = [&](ui::AlertView&, int) {
        ui::AlertView::create("打骰點數", "3, 4, 5. 共12點, 除四餘0", &answers, "確認")->show();
    };
    EXPECT_TRUE(driver.answerAlert("確定"));
    EXPECT_EQ(answers.seen, std::vector<std::string>{"點數:1"});
    EXPECT_FALSE(answers.stillShown);
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(driver.currentAlert());
    EXPECT_EQ(driver.currentAlert()->title(), "打骰點數");

    answers.onAnswer = nullptr;
    EXPECT_TRUE(driver.answerAlert(0));
    EXPECT_FALSE(driver.currentAlert());
    EXPECT_FALSE(driver.answerAlert(0));
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(presses, 1);
}

// The browser fades a dismissed alert; what lay under it takes no input until
// the fade ends, and a touch that began on the alert acts on nothing below.
TEST_F(UiControlsTest, NothingBelowADismissedAlertTakesInputUntilItHasGone)
{
    Answers answers;
    auto button = addButton();
    auto segments = keyWindow.add(ui::SegmentedControl::create(ui::Rect(0, 100, 300, 40), {"甲", "乙", "丙"}));
    ASSERT_TRUE(driver.renderer());
    driver.renderer()->holdDismissals(true);

    ui::AlertView::create("點數", "玩家甲驘了8點", &answers, "取消點數", "確定")->show();
    backend::Input::touchBegan();
    EXPECT_TRUE(driver.answerAlert("確定"));
    EXPECT_TRUE(ui::Application::shared().isDismissingModal());
    // A second and a third quick tap, by every road a finger takes.
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_FALSE(driver.tapAt({20, 40}));
    EXPECT_FALSE(driver.chooseSegment(*segments, 1));
    EXPECT_FALSE(driver.answerAlert("確定"));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(segments->selectedSegmentIndex(), -1);

    driver.renderer()->endHeldDismissals();
    EXPECT_FALSE(ui::Application::shared().isDismissingModal());
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(presses, 1);

    // A finger that came down on the alert and lifted after it had gone.
    ui::AlertView::create("點數", "玩家甲驘了8點", &answers, "取消點數", "確定")->show();
    backend::Input::touchBegan();
    ui::Application::shared().topModal()->chooseButton(0); // closed by code, not by this touch
    driver.renderer()->endHeldDismissals();
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_EQ(presses, 1);
    // The next touch starts on the screen and acts.
    backend::Input::touchBegan();
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(presses, 2);
    driver.renderer()->holdDismissals(false);
}

// The second tap of a double tap on a button that opens an alert began
// before the alert could be read: it answers nothing in it, wherever the
// finger lifts, and only a touch that begins on the alert once it is shown
// does.
TEST_F(UiControlsTest, ATouchThatBeganBeforeAnAlertWasShownAnswersNothingInIt)
{
    using backend::Input;
    Answers answers;
    auto button = addButton();
    button->addTarget(ui::ControlEvent::TouchUpInside, "ask:", [&](ui::Control&) {
        ui::AlertView::create("點數", "玩家甲驘了8點", &answers, "取消點數", "確定")->show();
    });
    ASSERT_TRUE(driver.renderer());
    driver.renderer()->holdShowings(true);

    Input::touchBegan();
    ASSERT_TRUE(driver.tap(*button));
    ASSERT_TRUE(driver.currentAlert());
    // The second tap, while the alert is still appearing.
    Input::touchBegan();
    EXPECT_FALSE(Input::tapModalButton(1));
    // The same, lifting only once the alert is shown.
    Input::touchBegan();
    driver.renderer()->endHeldShowings();
    EXPECT_FALSE(Input::tapModalButton(1));
    EXPECT_TRUE(answers.seen.empty());
    ASSERT_TRUE(driver.currentAlert());

    // A touch that began on an alert answers nothing in the one that follows it.
    Input::touchBegan();
    auto shown = driver.currentAlert();
    shown->chooseButton(0); // closed by code, not by this touch
    ui::AlertView::create("點數", "玩家乙驘了8點", &answers, "取消點數", "確定")->show();
    driver.renderer()->endHeldShowings();
    EXPECT_FALSE(Input::tapModalButton(1));
    EXPECT_EQ(answers.seen, std::vector<std::string>{"點數:0"});

    // A touch begun on the shown alert answers it; keys never began on the screen.
    Input::touchBegan();
    EXPECT_TRUE(Input::tapModalButton(1));
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"點數:0", "點數:1"}));
    ui::AlertView::create("打骰點數", "3, 4, 5. 共12點, 除四餘0", &answers, "確認")->show();
    EXPECT_TRUE(Input::chooseModalButton(0));
    // Nor did assistive technology, whose click no touch began.
    ui::AlertView::create("打骰點數", "1, 2, 3. 共6點, 除四餘2", &answers, "確認")->show();
    EXPECT_TRUE(Input::tapModalButton(0));
    EXPECT_EQ(answers.seen, (std::vector<std::string>{"點數:0", "點數:1", "打骰點數:0", "打骰點數:0"}));
    EXPECT_EQ(presses, 1);
    driver.renderer()->holdShowings(false);
}

TEST_F(UiControlsTest, ActionSheetNumbersDestructiveThenOthersThenCancel)
{
    Answers answers;
    auto button = addButton();
    auto sheet = ui::ActionSheet::create("", &answers, "取消", "設定", {"Facebook", "重置"});
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"設定", "Facebook", "重置", "取消"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    auto plain = ui::ActionSheet::create("t", &answers, std::nullopt, std::nullopt, {"a"});
    EXPECT_EQ(plain->cancelButtonIndex(), -1);
    EXPECT_EQ(plain->destructiveButtonIndex(), -1);

    sheet->showInView(keyWindow.screen());
    sheet.reset();
    EXPECT_FALSE(driver.currentAlert());
    ASSERT_TRUE(driver.currentActionSheet());
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_FALSE(driver.chooseActionSheetItem("nothing"));
    EXPECT_TRUE(driver.chooseActionSheetItem("重置"));
    EXPECT_FALSE(driver.currentActionSheet());
    EXPECT_EQ(answers.seen, std::vector<std::string>{"重置"});
}

class History : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(lines.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("MyIdentifier");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "MyIdentifier");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            ++made;
        }
        cell->textLabel()->setText(lines[static_cast<std::size_t>(path.row)]);
        cell->detailTextLabel()->setText("detail " + std::to_string(path.row));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int) override { return "如欲修改分數，請滑動紀錄"; }
    void commitEditingStyle(ui::TableView&, ui::EditingStyle style, ui::IndexPath path) override
    {
        commits.push_back({style, path.row});
    }
    bool handlesCommitEditingStyle() const override { return handles; }

    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return std::nullopt; }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return "更正"; }
    void willBeginEditingRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { editingBegun.push_back(path.row); }

    std::vector<std::string> lines{"a", "b", "c"};
    bool handles = true;
    int made = 0;
    std::vector<std::pair<ui::EditingStyle, int>> commits;
    std::vector<int> editingBegun;
};

TEST_F(UiControlsTest, TableAsksItsDataSourceAndReusesCellsAfterAReload)
{
    History history;
    auto table = keyWindow.add(ui::TableView::create(ui::Rect(0, 0, 320, 400)));
    table->setDataSource(&history);
    table->setDelegate(&history);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->titleForHeaderInSection(0), "如欲修改分數，請滑動紀錄");

    auto cell = driver.cellAt(*table, ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "b");
    EXPECT_EQ(cell->detailTextLabel()->text(), "detail 1");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->frame(), ui::Rect(0, 22 + 44, 320, 44));
    EXPECT_EQ(driver.cellAt(*table, ui::IndexPath::forRow(1, 0)), cell);
    EXPECT_EQ(driver.cellAt(*table, ui::IndexPath::forRow(3, 0)), nullptr);
    EXPECT_EQ(driver.cellAt(*table, ui::IndexPath::forRow(0, 1)), nullptr);

    // willSelect refuses: the tap selects nothing.
    EXPECT_TRUE(driver.tap(*cell));
    EXPECT_FALSE(table->indexPathForSelectedRow());

    history.lines = {"x", "y"};
    table->reloadData();
    auto reused = driver.cellAt(*table, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(reused, cell);
    EXPECT_EQ(reused->textLabel()->text(), "x");
    EXPECT_EQ(history.made, 1);
    EXPECT_FALSE(ui::TableViewCell::create(ui::TableViewCellStyle::Default, "plain")->detailTextLabel());
}

TEST_F(UiControlsTest, SwipeShowsTheConfirmationAndItsTapCommitsTheDelete)
{
    History history;
    auto table = keyWindow.add(ui::TableView::create(ui::Rect(0, 0, 320, 400)));
    table->setDataSource(&history);
    table->setDelegate(&history);
    auto row2 = ui::IndexPath::forRow(2, 0);

    EXPECT_FALSE(driver.tapDeleteConfirmation(*table, row2)); // nothing swiped yet
    EXPECT_EQ(driver.swipeRow(*table, ui::IndexPath::forRow(7, 0)), std::nullopt);
    EXPECT_EQ(driver.swipeRow(*table, row2), "更正");
    EXPECT_EQ(history.editingBegun, std::vector<int>{2});
    EXPECT_EQ(table->editingRow(), row2);
    EXPECT_FALSE(driver.tapDeleteConfirmation(*table, ui::IndexPath::forRow(1, 0)));
    EXPECT_TRUE(history.commits.empty());
    EXPECT_TRUE(driver.tapDeleteConfirmation(*table, row2));
    ASSERT_EQ(history.commits.size(), 1u);
    EXPECT_EQ(history.commits[0].first, ui::EditingStyle::Delete);
    EXPECT_EQ(history.commits[0].second, 2);
    EXPECT_FALSE(table->editingRow());

    // A swipe put away by a tap commits nothing.
    EXPECT_EQ(driver.swipeRow(*table, row2), "更正");
    EXPECT_TRUE(driver.tapRow(*table, ui::IndexPath::forRow(0, 0)));
    EXPECT_FALSE(driver.tapDeleteConfirmation(*table, row2));
    EXPECT_EQ(history.commits.size(), 1u);

    history.handles = false;
    EXPECT_EQ(driver.swipeRow(*table, row2), std::nullopt);
}

class NameField : public ui::TextFieldDelegate {
public:
    bool textFieldShouldReturn(ui::TextField& field) override
    {
        ++returns;
        field.resignFirstResponder();
        return answer;
    }
    int returns = 0;
    bool answer = true;
};

TEST_F(UiControlsTest, TypingReplacesTheTextAndReturnAsksTheDelegate)
{
    NameField delegate;
    auto field = keyWindow.add(ui::TextField::create(ui::Rect(0, 0, 200, 30)));
    field->setText("玩家甲");
    field->setDelegate(&delegate);
    int exits = 0;
    field->addTarget(ui::ControlEvent::EditingDidEndOnExit, "exit:", [&](ui::Control&) { ++exits; });

    EXPECT_TRUE(driver.typeText(*field, "阿明 %d <b>"));
    EXPECT_EQ(field->text(), "阿明 %d <b>");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(driver.typeText(*field, ""));
    EXPECT_EQ(field->text(), "");

    EXPECT_TRUE(driver.pressReturn(*field));
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
    delegate.answer = false;
    EXPECT_TRUE(driver.pressReturn(*field));
    EXPECT_EQ(exits, 1);

    field->setEnabled(false);
    EXPECT_FALSE(driver.typeText(*field, "x"));
    EXPECT_EQ(field->text(), "");
}

TEST_F(UiControlsTest, OnlyTheUsersChoiceSendsValueChanged)
{
    auto uiSwitch = keyWindow.add(ui::Switch::create(ui::Rect(0, 0, 80, 30)));
    auto segments = keyWindow.add(ui::SegmentedControl::create(ui::Rect(0, 40, 320, 40), {"甲", "乙", "丙", "丁", "自摸"}));
    int switchChanges = 0;
    int segmentChanges = 0;
    uiSwitch->addTarget(ui::ControlEvent::ValueChanged, "s:", [&](ui::Control&) { ++switchChanges; });
    segments->addTarget(ui::ControlEvent::ValueChanged, "g:", [&](ui::Control&) { ++segmentChanges; });

    uiSwitch->setOn(true);
    segments->setSelectedSegmentIndex(4);
    segments->setTitle("玩家甲", 0);
    segments->setTitle("ignored", 5);
    EXPECT_EQ(segments->titleForSegmentAtIndex(0), "玩家甲");
    EXPECT_EQ(segments->titleForSegmentAtIndex(5), "");
    EXPECT_EQ(switchChanges + segmentChanges, 0);

    EXPECT_TRUE(driver.toggleSwitch(*uiSwitch));
    EXPECT_FALSE(uiSwitch->isOn());
    EXPECT_EQ(switchChanges, 1);

    EXPECT_TRUE(driver.chooseSegment(*segments, 1));
    EXPECT_TRUE(driver.chooseSegment(*segments, 1)); // already chosen: no change
    EXPECT_FALSE(driver.chooseSegment(*segments, 5));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(segmentChanges, 1);
    segments->setSelectedSegmentIndex(-1);
    EXPECT_EQ(segments->selectedSegmentIndex(), -1);
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), -1);
}

TEST_F(UiControlsTest, BannerShowsOurOwnHouseBanner)
{
    EXPECT_EQ(ads::standardBannerSize(), (ui::Size{320, 50}));
    auto banner = ads::BannerView::create(ui::Rect(0, 411, 320, 50));
    banner->setAdUnitID("tilewise-banner");
    banner->setRootViewController(nullptr);
    EXPECT_FALSE(banner->isLoaded());
    banner->loadRequest(ads::AdRequest::request());
    banner->loadRequest(ads::AdRequest::request());
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_EQ(banner->headline(), "Tilewise");
    EXPECT_EQ(banner->promise(), "每一局的分數，都留在你的手機上。");
    EXPECT_EQ(banner->subviews().size(), 2u);
    EXPECT_EQ(banner->frame(), ui::Rect(0, 411, 320, 50));
    EXPECT_EQ(banner->adUnitID(), "tilewise-banner");
}

} // namespace

// What the page is handed for each changed view: the keys a change mask
// names and no others, and the wheels' titles around their selections.
#include "platform/backend/DomDescription.h"
#include "platform/foundation/JsonText.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "support/KeyWindow.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string describe(ui::View& view, unsigned changes)
{
    foundation::JsonText out;
    backend::DomDescription::describe(view, changes, out);
    return out.take();
}

json described(ui::View& view, unsigned changes) { return json::parse(describe(view, changes)); }

std::string id(const ui::View& view) { return std::to_string(view.id()); }

// Four wheels as the counter has them: rows run down from the highest total,
// so row r of a wheel whose top is `top` reads top - r.
class Totals : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 4; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override { return rows[component]; }
    std::string titleForRow(ui::PickerView&, int row, int component) override
    {
        return std::to_string(top[component] - row);
    }

    int rows[4] = {24577, 24577, 3, 0};
    int top[4] = {12288, 12288, 1, 0};
};

std::vector<std::string> titles(int from, int to)
{
    std::vector<std::string> out;
    for (int total = from; total >= to; --total)
        out.push_back(std::to_string(total));
    return out;
}

class DomDescriptionTest : public ::testing::Test {
protected:
    KeyWindow keyWindow;
};

// A view whose frame alone changed resends neither its look nor its text;
// one nothing changed in is its id and kind only.
TEST_F(DomDescriptionTest, AViewSendsOnlyWhatItsChangesName)
{
    auto label = keyWindow.add(ui::Label::create(ui::Rect(10, 20, 100, 30)));
    label->setText("東");
    auto button = keyWindow.add(ui::Button::create(ui::Rect(0, 40, 80, 44)));
    std::string labelId = id(*label), buttonId = id(*button);

    struct Case {
        ui::View* view;
        unsigned changes;
        std::string expected;
    } cases[] = {
        {label.get(), 0, R"({"id":)" + labelId + R"(,"k":"label"})"},
        {label.get(), ui::ChangeFrame, R"({"id":)" + labelId + R"(,"k":"label","f":[10,20,100,30]})"},
        {button.get(), ui::ChangeHidden, R"({"id":)" + buttonId + R"(,"k":"button","h":false})"},
        {&keyWindow.screen(), ui::ChangeSubviews,
         R"({"id":)" + id(keyWindow.screen()) + R"(,"k":"view","kids":[)" + labelId + "," + buttonId + "]}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(*c.view, c.changes), c.expected) << "changes " << c.changes;

    label->setHidden(true);
    EXPECT_EQ(describe(*label, ui::ChangeFrame | ui::ChangeHidden),
              R"({"id":)" + labelId + R"(,"k":"label","f":[10,20,100,30],"h":true})");
}

// Style and content both redraw the whole look, so the page never merges an
// old colour with a new text.
TEST_F(DomDescriptionTest, ALookCarriesEveryPartTheElementIsDrawnFrom)
{
    auto label = keyWindow.add(ui::Label::create(ui::Rect(0, 0, 100, 20)));
    label->setText("自摸");
    label->setTextColor(ui::Color::redColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFontOfSize(17));
    label->setTag(1000);
    for (unsigned changes : {unsigned(ui::ChangeStyle), unsigned(ui::ChangeContent)}) {
        json look = described(*label, changes);
        EXPECT_EQ(look["cls"], "Label");
        EXPECT_EQ(look["t"], "自摸");
        EXPECT_EQ(look["c"], "rgba(255,0,0,1)");
        EXPECT_EQ(look["al"], "center");
        EXPECT_EQ(look["nl"], 1);
        EXPECT_EQ(look["fs"], 17);
        EXPECT_EQ(look["b"], true);
        EXPECT_EQ(look["tag"], 1000);
        EXPECT_EQ(look["bg"], nullptr);
        EXPECT_FALSE(look.contains("f"));
        EXPECT_FALSE(look.contains("kids"));
    }

    auto button = keyWindow.add(ui::Button::create(ui::Rect(0, 40, 80, 44)));
    button->setTitle("確定", ui::ControlState::Normal);
    button->setEnabled(false);
    json look = described(*button, ui::ChangeContent);
    EXPECT_EQ(look["en"], false);
    EXPECT_EQ(look["n"]["t"], "確定") << "a disabled button without a look of its own shows its normal one";
    EXPECT_EQ(look["hl"], false);
}

// A 216-point wheel shows its selection and 3 rows on each side, 4 with the
// row half in sight; the batch carries 4 more each way, so a short drag asks
// for nothing. Selected 100 of 24577: rows 92 to 108, totals 12196 to 12180.
TEST_F(DomDescriptionTest, AWheelCarriesTheTitlesAroundItsSelection)
{
    Totals totals;
    auto picker = keyWindow.add(ui::PickerView::create(ui::Rect(0, 48, 320, 216)));
    picker->setDataSource(&totals);
    picker->setDelegate(&totals);
    picker->selectRow(100, 0);
    picker->selectRow(24576, 1);
    picker->selectRow(2, 2);

    json wheels = described(*picker, ui::ChangeContent)["w"];
    ASSERT_EQ(wheels.size(), 4u);
    EXPECT_EQ(wheels[0], json({{"n", 24577}, {"sel", 100}, {"span", nullptr}, {"o", 92}, {"t", titles(12196, 12180)}}));
    // At the foot of a wheel: the 8 rows above and the last.
    EXPECT_EQ(wheels[1]["o"], 24568);
    EXPECT_EQ(wheels[1]["t"], titles(-12280, -12288));
    EXPECT_EQ(wheels[2]["o"], 0);
    EXPECT_EQ(wheels[2]["t"], titles(1, -1));
    // A wheel without rows has no row selected and no titles.
    EXPECT_EQ(wheels[3], json({{"n", 0}, {"sel", -1}, {"span", nullptr}, {"o", 0}, {"t", json::array()}}));

    // A hand that adds rows at the top: the next batch reads the new titles.
    totals.top[0] = 12300;
    picker->selectRow(0, 0);
    picker->setTitleSpan(0, {40, 200});
    wheels = described(*picker, ui::ChangeContent)["w"];
    EXPECT_EQ(wheels[0]["o"], 0);
    EXPECT_EQ(wheels[0]["t"], titles(12300, 12292));
    EXPECT_EQ(wheels[0]["span"], json::parse("[40,200]"));

    // The frame alone changed: no titles at all.
    EXPECT_FALSE(described(*picker, ui::ChangeFrame).contains("w"));
}

TEST_F(DomDescriptionTest, AModalNamesItsButtonsAndWhichCancels)
{
    auto alert = ui::AlertView::create("三番", "確定？", nullptr, "取消", std::string("確定"));
    json shown = json::parse([&] {
        foundation::JsonText out;
        backend::DomDescription::describeModal(*alert, out);
        return out.take();
    }());
    EXPECT_EQ(shown["modal"], alert->id());
    EXPECT_EQ(shown["kind"], "alert");
    EXPECT_EQ(shown["title"], "三番");
    EXPECT_EQ(shown["message"], "確定？");
    EXPECT_EQ(shown["buttons"], json::parse(R"(["取消","確定"])"));
    EXPECT_EQ(shown["cancel"], 0);
}

} // namespace

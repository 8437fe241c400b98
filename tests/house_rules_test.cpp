// House rules as players meet them: the rules section of the settings
// screen, the hands below the counter screen's fan buttons, the undo, and the
// totals a rebuild keeps.
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "store/RuleStore.h"
#include "support/CounterFixture.h"
#include "support/CrashDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Totals = std::array<int, 4>;

struct Choice {
    int payment;   // segment: 全銃, 半銃
    int minFan;    // segment = fan
    int cap;       // segment: 不設, 8, 10, 13
    int falseWin;  // segment: the cap's fan, 5, 8, 10, 13
    int afterDraw; // segment: 連莊, 過莊
    bool extraFans;
};

class HouseRulesTest : public CounterFixture {
protected:
    // Chooses the rules in the panel and closes it; the screen stays open.
    void choose(SettingViewController& screen, const Choice& c)
    {
        ASSERT_TRUE(driver().tap(*screen.btnRules()));
        ASSERT_FALSE(screen.viewRules()->isHidden());
        driver().chooseSegment(*screen.segPayment(), c.payment);
        driver().chooseSegment(*screen.segMinFan(), c.minFan);
        driver().chooseSegment(*screen.segCapFan(), c.cap);
        driver().chooseSegment(*screen.segFalseWin(), c.falseWin);
        driver().chooseSegment(*screen.segAfterDraw(), c.afterDraw);
        if (screen.swiExtraFans()->isOn() != c.extraFans)
            driver().toggleSwitch(*screen.swiExtraFans());
        ASSERT_TRUE(tapAction(screen, "handleBtnRulesDone"));
        EXPECT_TRUE(screen.viewRules()->isHidden());
    }
    void applyRules(const Choice& c)
    {
        SettingViewController& screen = openSettings();
        choose(screen, c);
        ASSERT_TRUE(tapAction(screen, "handleBtnOk"));
        ASSERT_TRUE(alertIs("規則", "更改規則會重新計算本局所有分數"));
        ASSERT_TRUE(driver().answerAlert("確定"));
    }
    bool alertIs(const std::string& title, const std::string& message)
    {
        auto alert = driver().currentAlert();
        EXPECT_TRUE(alert) << title;
        if (!alert)
            return false;
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        return alert->title() == title && alert->message() == message;
    }
    void select(int winner, int loser)
    {
        driver().chooseSegment(*counter().segName(), winner);
        driver().chooseSegment(*counter().segNameLoser(), loser);
    }
    void tapFan(int fan) { ASSERT_TRUE(driver().tap(fanButton(fan))); }
    int hands() { return countRows("SELECT count(*) AS n FROM score WHERE multipler >= 0"); }
    std::vector<std::string> listLines()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        auto& table = *counter().recordViewControlClass()->tvHist();
        std::vector<std::string> lines;
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
            lines.push_back(driver().cellAt(table, ui::IndexPath::forRow(row, 0))->detailTextLabel()->text());
        return lines;
    }
    EditRecordViewCtrl& openEditor(int row)
    {
        auto& table = *counter().recordViewControlClass()->tvHist();
        auto path = ui::IndexPath::forRow(row, 0);
        EXPECT_TRUE(driver().swipeRow(table, path));
        EXPECT_TRUE(driver().tapDeleteConfirmation(table, path));
        return *counter().recordViewControlClass()->editRecordViewCtrl;
    }
    void closeList() { counter().recordViewControlClass()->view()->removeFromSuperview(); }
};

TEST_F(HouseRulesTest, TheRulesSectionAppliesOnlyOnceThePlayersAgreeAndRepricesTheGame)
{
    launch();
    EXPECT_EQ(counter().lblRules()->text(), "辣辣上 · 全銃 · 1番起糊 · 不設爆棚");
    select(1, 0);
    tapFan(10);
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(totals(), (Totals {-1024, 1024, 0, 0}));

    // Cancel keeps the rules; so does "取消" in the alert, with the screen left open.
    SettingViewController* screen = &openSettings();
    choose(*screen, {1, 3, 1, 0, 0, false});
    ASSERT_TRUE(tapAction(*screen, "handleBtnCancel"));
    EXPECT_EQ(rules::readRuleSet(database(), counter().gameId()), rules::RuleSet {});
    screen = &openSettings();
    EXPECT_EQ(screen->btnRules()->titleForState(ui::ControlState::Normal), "辣辣上 · 全銃 · 1番起糊 · 不設爆棚");
    choose(*screen, {0, 1, 1, 0, 0, false});
    EXPECT_EQ(screen->btnRules()->titleForState(ui::ControlState::Normal), "辣辣上 · 全銃 · 1番起糊 · 8番爆棚");
    ASSERT_TRUE(tapAction(*screen, "handleBtnOk"));
    ASSERT_TRUE(alertIs("規則", "更改規則會重新計算本局所有分數"));
    ASSERT_TRUE(driver().answerAlert("取消"));
    EXPECT_TRUE(screen->view()->superview());
    EXPECT_EQ(totals(), (Totals {-1024, 1024, 0, 0}));

    // Agreed: the 10-fan hand is worth the cap's 8 fan, 256.
    ASSERT_TRUE(tapAction(*screen, "handleBtnOk"));
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_FALSE(screen->view()->superview());
    EXPECT_EQ(totals(), (Totals {-256, 256, 0, 0}));
    EXPECT_EQ(newestSnapshotTotals(), (Totals {-256, 256, 0, 0}));
    EXPECT_EQ(rules::readRuleSet(database(), counter().gameId()).capFan, 8);
    EXPECT_EQ(counter().lblRules()->text(), "辣辣上 · 全銃 · 1番起糊 · 8番爆棚");

    // 半銃 needs 2 fan at least, and the screen says so.
    screen = &openSettings();
    ASSERT_TRUE(driver().tap(*screen->btnRules()));
    EXPECT_EQ(screen->lblRuleNote()->text(), "");
    driver().chooseSegment(*screen->segMinFan(), 0);
    driver().chooseSegment(*screen->segPayment(), 1);
    EXPECT_EQ(screen->segMinFan()->selectedSegmentIndex(), 2);
    EXPECT_NE(screen->lblRuleNote()->text().find("半銃須至少2番起糊"), std::string::npos);
    driver().chooseSegment(*screen->segMinFan(), 1);
    EXPECT_EQ(screen->segMinFan()->selectedSegmentIndex(), 2);

    // The rules last across a restart.
    relaunch();
    EXPECT_EQ(counter().lblRules()->text(), "辣辣上 · 全銃 · 1番起糊 · 8番爆棚");
    EXPECT_EQ(totals(), (Totals {-256, 256, 0, 0}));
}

TEST_F(HouseRulesTest, AnEveningOfEveryKindUnderNonDefaultRules)
{
    launch();
    // 半銃, 3番起糊, 8番爆棚, a false win pays the cap, the deal passes after a draw, 0 and 13 fan on.
    applyRules({1, 3, 1, 0, 1, true});
    EXPECT_EQ(counter().lblRules()->text(), "辣辣上 · 半銃 · 3番起糊 · 8番爆棚");
    EXPECT_FALSE(counter().btnOtherFan()->isHidden());
    EXPECT_FALSE(counter().btnUndo()->isEnabled());

    struct Step {
        const char* what;
        std::function<void()> play;
        std::string title;
        std::string message;
        Totals totals;
        int jong;
    };
    const std::vector<Step> steps = {
        {"2 fan is below the minimum", [&] { select(1, 0), tapFan(2); }, "起糊", "3番起糊：2番不能食糊，不會記錄。",
         {0, 0, 0, 0}, 0},
        // 8 points: the winner 8, the discarder 4, the two others 2 each.
        {"半銃", [&] { select(1, 0), tapFan(3); }, "點數", "玩家乙驘了8點，玩家甲輸了4點，其餘各輸了2點 (半銃)",
         {-4, 8, -2, -2}, 1},
        {"a draw passes the deal", [&] { driver().tap(*counter().btnDraw()); }, "流局", "流局，過莊？", {-4, 8, -2, -2},
         2},
        // The cap's 8 fan, 256, to each of the three others.
        {"a false win", [&] { driver().chooseSegment(*counter().segName(), 3), driver().tap(*counter().btnFalseWin()); },
         "詐糊", "玩家丁詐糊，賠其餘各家256點，共輸了768點", {252, 264, 254, -770}, 2},
        // 10 fan capped at 8: 3 x 256 = 768, all from the payer; the dealer won.
        {"包自摸", [&] { select(2, 0), driver().tap(*counter().btnPaid()), tapFan(10); }, "點數",
         "玩家丙自摸，玩家甲包自摸：玩家丙驘了768點，玩家甲輸了768點（爆棚）", {-516, 264, 1022, -770}, 2},
        // 13 fan from the sheet, capped: 768 to the winner, 256 from each.
        {"13 fan", [&] { select(1, 4), driver().tap(*counter().btnOtherFan()), driver().chooseActionSheetItem("13番"); },
         "點數", "玩家乙驘了768點，其餘各輸了256點（爆棚）", {-772, 1032, 766, -1026}, 3},
        {"undo", [&] { driver().tap(*counter().btnUndo()); }, "復原", "復原最後一局？玩家乙自摸，13番（爆棚），768點。",
         {-516, 264, 1022, -770}, 2},
    };
    int stored = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.totals[0] + step.totals[1] + step.totals[2] + step.totals[3], 0);
        step.play();
        ASSERT_TRUE(alertIs(step.title, step.message));
        // "確定" confirms, and only closes the refusal.
        ASSERT_TRUE(driver().answerAlert("確定"));
        stored += step.title == "起糊" ? 0 : step.title == "復原" ? -1 : 1;
        EXPECT_EQ(hands(), stored);
        EXPECT_EQ(totals(), step.totals);
        EXPECT_EQ(newestSnapshotTotals().value_or(Totals {}), step.totals);
        EXPECT_EQ(counter().jong(), step.jong);
        EXPECT_FALSE(counter().isPaidOn());
        EXPECT_EQ(counter().btnUndo()->isEnabled(), stored > 0);
    }
    EXPECT_EQ(listLines(), (std::vector<std::string> {"玩家乙食胡，玩家甲出銃，3番，8點。", "流局。",
                                                      "玩家丁詐糊，賠每家256點。",
                                                      "玩家丙自摸，玩家甲包，10番（爆棚），768點。"}));

    // The editor opens the draw as a draw and turns it into player 0's false win.
    EditRecordViewCtrl& editor = openEditor(1);
    EXPECT_EQ(editor.segKind()->selectedSegmentIndex(), EditRecordViewCtrl::kDrawKind);
    driver().chooseSegment(*editor.segKind(), EditRecordViewCtrl::kFalseWinKind);
    EXPECT_FALSE(driver().currentAlert()) << "no offender chosen yet";
    driver().chooseSegment(*editor.segName(), 0);
    driver().tap(*editor.view()->viewWithTag(1));
    ASSERT_TRUE(alertIs("點數修改", "玩家甲詐糊，賠其餘各家256點，共輸了768點"));
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(totals(), (Totals {-516 - 768, 264 + 256, 1022 + 256, -770 + 256}));
    closeList();
    EXPECT_EQ(listLines()[1], "玩家甲詐糊，賠每家256點。");
}

TEST_F(HouseRulesTest, WithoutAHandOrAnOffenderNothingIsStored)
{
    launch();
    EXPECT_TRUE(counter().btnOtherFan()->isHidden());
    ASSERT_TRUE(driver().tap(*counter().btnFalseWin()));
    ASSERT_TRUE(alertIs("詐糊", "詐糊：請先在食糊選出詐糊的玩家"));
    driver().answerAlert("確定");
    select(0, 4);
    driver().tap(*counter().btnPaid());
    tapFan(3);
    ASSERT_TRUE(alertIs("包", "包自摸：請在出銃選出包的玩家"));
    driver().answerAlert("確定");
    EXPECT_TRUE(counter().isPaidOn());
    ASSERT_TRUE(driver().tap(*counter().btnDraw()));
    ASSERT_TRUE(alertIs("流局", "流局，莊家連莊？"));
    driver().answerAlert("取消");
    EXPECT_EQ(hands(), 0);
    EXPECT_EQ(totals(), (Totals {0, 0, 0, 0}));
}

TEST_F(HouseRulesTest, AWheelTurnedByHandSurvivesACorrectionAndTheResetClearsIt)
{
    launch();
    select(0, 1);
    tapFan(3);
    driver().answerAlert("確定");
    auto& picker = *counter().pickerView();
    ASSERT_TRUE(driver().turnWheel(picker, 2, picker.selectedRowInComponent(2) - 30));
    EXPECT_EQ(totals(), (Totals {8, -8, 30, 0}));
    EXPECT_EQ(rules::readAdjustments(database(), counter().gameId()), (Totals {0, 0, 30, 0}));

    // The correction re-values the hand (4 fan, 16) and keeps the 30.
    listLines();
    EditRecordViewCtrl& editor = openEditor(0);
    driver().chooseSegment(*editor.segName(), 0);
    driver().chooseSegment(*editor.segNameLoser(), 1);
    driver().tap(*editor.view()->viewWithTag(4));
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(totals(), (Totals {16, -16, 30, 0}));
    closeList();

    // A new game keeps the rules and starts without adjustments.
    applyRules({0, 1, 2, 0, 0, false});
    EXPECT_EQ(totals(), (Totals {16, -16, 30, 0}));
    driver().tap(*counter().btnMenu());
    driver().chooseActionSheetItem("重置");
    driver().answerAlert("是");
    EXPECT_EQ(rules::readRuleSet(database(), counter().gameId()).capFan, 10);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM adjustment"), 0);
    EXPECT_EQ(counter().lblRules()->text(), "辣辣上 · 全銃 · 1番起糊 · 10番爆棚");
    EXPECT_FALSE(counter().btnUndo()->isEnabled());
}

} // namespace

// A restart replays the advance after the newest hand under the rules in
// force: changing the after-draw rule after a draw must not move the dealer
// of the draw already played.
TEST_F(HouseRulesTest, ChangingTheAfterDrawRuleKeepsTheDealerOfADrawPlayed)
{
    launch();
    ASSERT_TRUE(driver().tap(*counter().btnDraw()));
    ASSERT_TRUE(alertIs("流局", "流局，莊家連莊？"));
    ASSERT_TRUE(driver().answerAlert("確定"));
    ASSERT_EQ(counter().jong(), 0);
    // The deal now passes after a draw; the draw above was played without.
    applyRules({0, 1, 0, 0, 1, false});
    EXPECT_EQ(counter().jong(), 0);
    relaunch();
    EXPECT_EQ(counter().jong(), 0) << "the dealer of the draw stays across a restart";
    EXPECT_EQ(counter().round(), 0);
}

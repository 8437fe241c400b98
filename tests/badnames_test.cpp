// Player names that look like markup, formats, SQL or nothing at all travel
// from the settings screen to the counter screen, its alerts, the record
// list and the editor, and through the preferences and the store, as the
// very text that was typed.
#include "counter/TilewiseViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"
#include "support/CrashDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct BadName {
    const char* what;
    std::string name;
};

const BadName kBadNames[] = {
    {"markup", "<img src=x onerror=alert(1)>"},
    {"script", "</span><script>alert('x')</script>"},
    {"quotes", "O'Brien \"the \\ quote\""},
    {"formats", "%d%@%%"},
    {"more formats", "%s%n%x%1$@ %ld"},
    {"SQL", "'); delete from score; --"},
    {"emoji", "🀄😀👩‍👩‍👧"},
    {"right to left", "\u202eשלום עליכם"},
    {"empty", ""},
    {"10,000 characters", repeated("長", 10000)},
};

class BadNames : public CounterFixture {
protected:
    // A fresh store and fresh preferences for the next name.
    void forgetEverything()
    {
        std::error_code ignored;
        std::filesystem::remove(documents().file("mahjong.db"), ignored);
        std::filesystem::remove(documents().file("preferences.json"), ignored);
    }

    void confirmNames(const std::string& name0)
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("設定"));
        SettingViewController& screen = *counter().settingViewController();
        ASSERT_TRUE(driver().typeText(*screen.txtName0(), name0));
        ASSERT_TRUE(driver().typeText(*screen.txtName1(), "乙"));
        ASSERT_TRUE(driver().tap(*CrashDriver::controlWithAction(*screen.view(), "handleBtnOk")));
    }

    // The hand's alert text, then its confirmation.
    std::string handMessage(int winner, int loser, int fan)
    {
        driver().chooseSegment(*counter().segName(), winner);
        driver().chooseSegment(*counter().segNameLoser(), loser);
        driver().tap(fanButton(fan));
        auto alert = driver().currentAlert();
        std::string message = alert ? alert->message() : "(no alert)";
        driver().answerAlert("確定");
        return message;
    }

    RecordViewControlClass& openList()
    {
        driver().tap(*counter().btnRecord());
        return *counter().recordViewControlClass();
    }

    std::string shownDetail(RecordViewControlClass& list, int row)
    {
        auto cell = driver().cellAt(*list.tvHist(), ui::IndexPath::forRow(row, 0));
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "(no cell)";
    }
};

} // namespace

TEST_F(BadNames, ShowLiterallyOnEveryScreenAndSurviveARestart)
{
    for (const BadName& bad : kBadNames) {
        SCOPED_TRACE(bad.what);
        const std::string& n = bad.name;
        forgetEverything();
        launch();
        confirmNames(n);
        auto& c = counter();
        EXPECT_EQ(c.segName()->titleForSegmentAtIndex(0), n);
        EXPECT_EQ(c.segNameLoser()->titleForSegmentAtIndex(0), n);
        EXPECT_EQ(c.segNameLoser()->titleForSegmentAtIndex(4), "自摸");

        // The hand alerts: dealer 0 wins a discard, then draws, then pays.
        EXPECT_EQ(handMessage(0, 1, 3), n + "驘了8點，乙輸了8點");
        EXPECT_EQ(handMessage(0, 4, 2), n + "驘了12點，其餘各輸了4點");
        EXPECT_EQ(handMessage(1, 0, 1), "乙驘了2點，" + n + "輸了2點");

        RecordViewControlClass& list = openList();
        ASSERT_EQ(list.ar_histStr.size(), 3u);
        EXPECT_EQ(shownDetail(list, 0), n + "食胡，乙出銃，3番，8點。");
        EXPECT_EQ(shownDetail(list, 1), n + "自摸，2番，12點。");
        EXPECT_EQ(shownDetail(list, 2), "乙食胡，" + n + "出銃，1番，2點。");
        EXPECT_EQ(list.ar_histStrLine2[0].substr(8), "-東圈東局，庒：" + n);

        // The editor shows the row's lines and names, and its alert the name.
        auto path = ui::IndexPath::forRow(0, 0);
        ASSERT_TRUE(driver().swipeRow(*list.tvHist(), path));
        ASSERT_TRUE(driver().tapDeleteConfirmation(*list.tvHist(), path));
        EditRecordViewCtrl& editor = *list.editRecordViewCtrl;
        EXPECT_EQ(editor.lblLine2()->text(), n + "食胡，乙出銃，3番，8點。");
        EXPECT_EQ(editor.lblLine1()->text(), list.ar_histStrLine2[0]);
        EXPECT_EQ(editor.segName()->titleForSegmentAtIndex(0), n);
        EXPECT_EQ(editor.segNameLoser()->titleForSegmentAtIndex(0), n);
        driver().tap(*editor.view()->viewWithTag(4));
        auto alert = driver().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), n + "驘了16點，乙輸了16點");
        driver().answerAlert("確定");
        EXPECT_EQ(shownDetail(list, 0), n + "食胡，乙出銃，4番，16點。");

        // Through the preferences and the store: a restart shows the same.
        relaunch();
        EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), n);
        EXPECT_EQ(shownDetail(openList(), 0), n + "食胡，乙出銃，4番，16點。");
        ASSERT_TRUE(driver().tap(*CrashDriver::controlWithAction(*counter().recordViewControlClass()->view(),
                                                                  "btnReturn:")));
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("設定"));
        EXPECT_EQ(counter().settingViewController()->txtName0()->text(), n) << "the settings screen shows it again";
    }
}

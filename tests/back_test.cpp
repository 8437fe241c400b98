// The system Back: what it closes, in which order, and how deep the page's
// history must be to match.
#include "counter/TilewiseViewController.h"
#include "games/FinishedGameViewController.h"
#include "games/FinishedGamesViewController.h"
#include "games/GameScreen.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "records/EditRecordViewCtrl.h"
#include "records/RecordViewControlClass.h"
#include "settings/SettingViewController.h"
#include "support/CounterFixture.h"
#include "support/ViewSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool isShown(ui::ViewController& controller)
{
    return controller.isViewLoaded() && controller.view()->window() != nullptr;
}

class BackTest : public CounterFixture {
protected:
    void SetUp() override { launch(); }

    int depth() { return ui::Application::shared().backDepth(); }
    int scoreRows() { return countRows("SELECT count(*) AS n FROM score WHERE multipler >= 0"); }

    RecordViewControlClass& openList()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        return *counter().recordViewControlClass();
    }
    EditRecordViewCtrl& openEditor(RecordViewControlClass& list)
    {
        auto path = ui::IndexPath::forRow(0, 0);
        EXPECT_EQ(driver().swipeRow(*list.tvHist(), path), std::optional<std::string>("更正"));
        EXPECT_TRUE(driver().tapDeleteConfirmation(*list.tvHist(), path));
        return *list.editRecordViewCtrl;
    }
};

TEST_F(BackTest, StepsBackFromTheEditorToTheListToTheCounterThenHasNothingToClose)
{
    ASSERT_TRUE(playHand(0, 1, 3));
    EXPECT_EQ(depth(), 0);
    auto& list = openList();
    EXPECT_EQ(depth(), 1);
    auto& editor = openEditor(list);
    EXPECT_EQ(depth(), 2);

    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(isShown(editor));
    EXPECT_TRUE(isShown(list));
    EXPECT_EQ(depth(), 1);

    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(isShown(list));
    EXPECT_EQ(depth(), 0);

    EXPECT_FALSE(driver().goBack());
    EXPECT_EQ(scoreRows(), 1);
}

// Back on the settings screen is 取消: the names typed are not kept; on its
// rules panel it is 完成, back to the screen with the rules still chosen.
TEST_F(BackTest, LeavesTheRulesPanelThenTheSettingsAsCancel)
{
    auto& settings = openSettings();
    EXPECT_EQ(depth(), 1);
    ASSERT_TRUE(driver().tap(*settings.txtName0()));
    ASSERT_TRUE(driver().typeText(*settings.txtName0(), "阿明"));
    ASSERT_TRUE(driver().tap(*settings.btnRules()));
    EXPECT_EQ(depth(), 2);

    EXPECT_TRUE(driver().goBack());
    EXPECT_TRUE(isShown(settings));
    EXPECT_FALSE(shownButtonTitled(*settings.view(), "完成"));
    EXPECT_EQ(depth(), 1);

    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(isShown(settings));
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(counter().segName()->titleForSegmentAtIndex(0), "玩家甲");
}

// Each alert and sheet answers Back with its cancel button, an alert with a
// single button with that one; a modal over a screen is one step above it.
TEST_F(BackTest, AnAlertOrSheetAnswersBackWithItsCancelButton)
{
    // The menu: nothing chosen.
    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(driver().currentActionSheet());
    EXPECT_FALSE(counter().settingViewController() && isShown(*counter().settingViewController()));
    EXPECT_EQ(depth(), 0);

    // The hand's alert: 取消點數 stores nothing.
    ASSERT_TRUE(driver().chooseSegment(*counter().segName(), 0));
    ASSERT_TRUE(driver().chooseSegment(*counter().segNameLoser(), 1));
    ASSERT_TRUE(driver().tap(fanButton(3)));
    ASSERT_TRUE(driver().currentAlert());
    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(driver().currentAlert());
    EXPECT_EQ(scoreRows(), 0);
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));

    // An alert with one button (the dice) over the list: two steps, the alert first.
    auto& list = openList();
    ui::AlertView::create("打骰點數", "1", nullptr, "確認")->show();
    EXPECT_EQ(depth(), 2);
    EXPECT_TRUE(driver().goBack());
    EXPECT_FALSE(driver().currentAlert());
    EXPECT_TRUE(isShown(list));
    EXPECT_EQ(depth(), 1);
}

// A sheet that offers no cancel stays: Back has nothing it may choose.
TEST_F(BackTest, ASheetWithoutCancelKeepsItsPlace)
{
    auto sheet = ui::ActionSheet::create("", nullptr, std::nullopt, std::nullopt, {"甲", "乙"});
    sheet->showInView(*counter().view());
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(driver().goBack());
    EXPECT_EQ(driver().currentActionSheet(), sheet);
    EXPECT_EQ(depth(), 1);
}

// The games screens opened from the list close one at a time by their 返回.
TEST_F(BackTest, ClosesEachGamesScreenByItsReturnButton)
{
    for (const std::string title : {"結算", "圖表", "統計", "往績"}) {
        auto& list = openList();
        ASSERT_TRUE(driver().tap(*shownButtonTitled(*list.view(), title))) << title;
        ASSERT_TRUE(list.gameScreen) << title;
        EXPECT_EQ(depth(), 2) << title;
        EXPECT_TRUE(driver().goBack()) << title;
        EXPECT_FALSE(isShown(*list.gameScreen)) << title;
        EXPECT_TRUE(isShown(list)) << title;
        EXPECT_TRUE(driver().goBack()) << title;
        EXPECT_EQ(depth(), 0) << title;
    }
}

// Five deep: the finished game's settle-up, the finished game, the games
// kept, the list, the counter.
TEST_F(BackTest, StepsBackThroughAFinishedGameOneScreenAtATime)
{
    ASSERT_TRUE(playHand(0, 1, 3));
    ASSERT_TRUE(driver().tap(*counter().btnMenu()));
    ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
    ASSERT_TRUE(driver().answerAlert("是"));
    auto& list = openList();
    ASSERT_TRUE(driver().tap(*shownButtonTitled(*list.view(), "往績")));
    auto* kept = dynamic_cast<games::FinishedGamesViewController*>(list.gameScreen.get());
    ASSERT_TRUE(kept);
    ASSERT_TRUE(driver().tapRow(*kept->tvGames(), ui::IndexPath::forRow(0, 0)));
    auto* game = dynamic_cast<games::FinishedGameViewController*>(kept->child().get());
    ASSERT_TRUE(game);
    ASSERT_TRUE(driver().tap(*shownButtonTitled(*game->view(), "結算")));
    ASSERT_TRUE(game->child());
    EXPECT_EQ(depth(), 4);

    const std::vector<ui::ViewController*> closing {game->child().get(), game, kept, &list};
    for (std::size_t i = 0; i < closing.size(); ++i) {
        EXPECT_TRUE(driver().goBack());
        EXPECT_FALSE(isShown(*closing[i])) << i;
        if (i + 1 < closing.size())
            EXPECT_TRUE(isShown(*closing[i + 1])) << i;
        EXPECT_EQ(depth(), static_cast<int>(3 - i));
    }
    EXPECT_FALSE(driver().goBack());
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedGame"), 1);
}

} // namespace

// The screens of the games kept, driven as a player would from the record list.
#include "counter/TilewiseViewController.h"
#include "games/ChartViewController.h"
#include "games/CsvExport.h"
#include "games/FinishedGameViewController.h"
#include "games/FinishedGamesViewController.h"
#include "games/SettleUpViewController.h"
#include "games/StatisticsViewController.h"
#include "platform/db/Database.h"
#include "platform/foundation/FileTransfer.h"
#include "platform/foundation/Share.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChartView.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "records/RecordViewControlClass.h"
#include "support/CounterFixture.h"
#include "support/RectPrinting.h"
#include "support/ViewSearch.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using ChartScreen = games::ChartViewController;

std::string labelText(ui::View& root, int tag)
{
    auto label = std::dynamic_pointer_cast<ui::Label>(root.viewWithTag(tag));
    return label ? label->text() : "<no label>";
}

class GamesScreensTest : public CounterFixture {
protected:
    void SetUp() override { foundation::clearSharedTextsForTesting(); }

    // 玩家甲 wins 3 fan (8) from 玩家丙, 玩家乙 self-draws 3 fan (8 each),
    // 玩家丁 wins 4 fan (16) from 玩家甲: totals -16, 24, -16, 8.
    void playEvening()
    {
        ASSERT_TRUE(playHand(0, 2, 3));
        ASSERT_TRUE(playHand(1, 4, 3));
        ASSERT_TRUE(playHand(3, 0, 4));
    }
    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    RecordViewControlClass& openList()
    {
        EXPECT_TRUE(driver().tap(*counter().btnRecord()));
        return *counter().recordViewControlClass();
    }
    // Taps the record list's button and gives the screen it opened.
    template<typename Screen>
    Screen& openFromList(const std::string& title)
    {
        auto& list = openList();
        auto button = buttonTitled(*list.view(), title);
        EXPECT_TRUE(button && driver().tap(*button)) << title;
        auto* screen = dynamic_cast<Screen*>(list.gameScreen.get());
        EXPECT_TRUE(screen) << title;
        return *screen;
    }
    Lines playerRows(games::GameScreen& screen)
    {
        Lines rows;
        for (int i = 0; i < 4; ++i)
            rows.push_back(labelText(*screen.view(), 2000 + i) + " " + labelText(*screen.view(), 2010 + i) + " " +
                           labelText(*screen.view(), 2020 + i));
        return rows;
    }
    Lines transfersShown(games::GameScreen& screen)
    {
        Lines rows;
        for (int i = 0; i < 3; ++i)
        {
            // Who pays whom, and the amount in its own column.
            std::string amount = labelText(*screen.view(), 2040 + i);
            rows.push_back(labelText(*screen.view(), 2030 + i) + (amount.empty() ? "" : " " + amount));
        }
        return rows;
    }
    Lines tableLines(ui::TableView& table)
    {
        Lines lines;
        for (int s = 0; s < table.numberOfSections(); ++s) {
            if (auto header = table.titleForHeaderInSection(s))
                lines.push_back("# " + *header);
            for (int r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = driver().cellAt(table, ui::IndexPath::forRow(r, s));
                lines.push_back(cell->textLabel()->text() + " / " + cell->detailTextLabel()->text());
            }
        }
        return lines;
    }
};

// A phone on its side, one pixel a point: two columns of the layout's 320
// points in the middle, the players on the left with the buttons at the
// foot, the stake and the payments on the right from the first player's
// row (30) down. Worked by hand at 844 x 390: the columns start at (844 -
// 640) / 2 = 102 and 422; a payment's layout y 296 goes up by the hidden
// field's 52 and by 176 - 30 to 98; the buttons stay 56 above the foot.
// At 667 x 375 the columns start at 13.5 and 333.5. Upright again, the
// layout's own places, the buttons 56 above the new foot.
TEST_F(GamesScreensTest, SettleUpOnItsSideStandsInTwoColumnsAndUprightAgainAsLaidOut)
{
    struct Case {
        double width, height;
        double left;
    };
    for (Case c : {Case{844, 390, 102}, Case{667, 375, 13.5}}) {
        SCOPED_TRACE(c.width);
        ui::Screen::setMainScreenSize(ui::Size{c.width, c.height});
        launch();
        playEvening();
        auto& settle = openFromList<games::SettleUpViewController>("結算");
        auto& root = *settle.view();
        const double right = c.left + 320;
        auto frameOf = [&root](int tag) { return root.viewWithTag(tag)->frame(); };
        EXPECT_EQ(root.frame().size, (ui::Size{c.width, c.height}));
        EXPECT_EQ(frameOf(2000), ui::Rect(c.left + 20, 30, 120, 36));
        EXPECT_EQ(frameOf(2013), ui::Rect(c.left + 140, 138, 78, 36));
        EXPECT_EQ(settle.segStake()->frame(), ui::Rect(right + 10, 46, 300, 32));
        EXPECT_EQ(frameOf(2030).origin, (ui::Point{right + 20, 98}));
        EXPECT_EQ(frameOf(2042), ui::Rect(right + 216, 170, 84, 36));
        auto back = buttonTitled(root, "返回");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->frame(), ui::Rect(c.left + 216, c.height - 56, 88, 40));
        // Every view of the screen in the display, none over another.
        for (const auto& a : root.subviews()) {
            if (a->isHidden())
                continue;
            EXPECT_EQ(a->frame().clippedTo(ui::Rect(0, 0, c.width, c.height)), a->frame());
            for (const auto& b : root.subviews()) {
                if (a != b && !b->isHidden())
                    EXPECT_FALSE(a->frame().overlaps(b->frame()))
                        << testing::PrintToString(a->frame()) << " " << testing::PrintToString(b->frame());
            }
        }
        // The own stake's field opens in the room the payments gave up.
        ASSERT_TRUE(driver().chooseSegment(*settle.segStake(), 6));
        EXPECT_EQ(settle.txtStake()->frame(), ui::Rect(right + 20, 82, 200, 34));
        EXPECT_EQ(frameOf(2030).origin, (ui::Point{right + 20, 150}));

        ui::Screen::setMainScreenSize(ui::Size{320, 692});
        ui::FittedScreens::refit(*launched().window);
        EXPECT_EQ(frameOf(2000), ui::Rect(20, 30, 120, 36));
        EXPECT_EQ(settle.txtStake()->frame(), ui::Rect(20, 228, 200, 34));
        EXPECT_EQ(frameOf(2030).origin, (ui::Point{20, 296}));
        EXPECT_EQ(back->frame(), ui::Rect(216, 692 - 56, 88, 40));
    }
    ui::Screen::setMainScreenSize(std::nullopt);
}

TEST_F(GamesScreensTest, SettleUpShowsTotalsMoneyAndTheFewestPayments)
{
    launch();
    playEvening();
    auto& settle = openFromList<games::SettleUpViewController>("結算");
    EXPECT_EQ(settle.segStake()->selectedSegmentIndex(), 0) << "no money until a stake is chosen";
    EXPECT_EQ(playerRows(settle), (Lines {"玩家甲 -16點 ", "玩家乙 +24點 ", "玩家丙 -16點 ", "玩家丁 +8點 "}));
    EXPECT_EQ(transfersShown(settle), (Lines {"玩家甲 → 玩家乙 16點", "玩家丙 → 玩家乙 8點", "玩家丙 → 玩家丁 8點"}));

    struct Stake {
        int segment;
        Lines rows;
        Lines transfers;
    };
    const Stake stakes[] = {
        {4, {"玩家甲 -16點 -$16", "玩家乙 +24點 $24", "玩家丙 -16點 -$16", "玩家丁 +8點 $8"},
         {"玩家甲 → 玩家乙 $16", "玩家丙 → 玩家乙 $8", "玩家丙 → 玩家丁 $8"}},
        {1, {"玩家甲 -16點 -$1.60", "玩家乙 +24點 $2.40", "玩家丙 -16點 -$1.60", "玩家丁 +8點 $0.80"},
         {"玩家甲 → 玩家乙 $1.60", "玩家丙 → 玩家乙 $0.80", "玩家丙 → 玩家丁 $0.80"}},
        {5, {"玩家甲 -16點 -$32", "玩家乙 +24點 $48", "玩家丙 -16點 -$32", "玩家丁 +8點 $16"},
         {"玩家甲 → 玩家乙 $32", "玩家丙 → 玩家乙 $16", "玩家丙 → 玩家丁 $16"}},
    };
    for (const Stake& s : stakes) {
        SCOPED_TRACE(s.segment);
        ASSERT_TRUE(driver().chooseSegment(*settle.segStake(), s.segment));
        EXPECT_EQ(playerRows(settle), s.rows);
        EXPECT_EQ(transfersShown(settle), s.transfers);
    }

    // A stake of the player's own: refused with a reason, then taken.
    ASSERT_TRUE(driver().chooseSegment(*settle.segStake(), 6));
    ASSERT_FALSE(settle.txtStake()->isHidden());
    ASSERT_TRUE(driver().typeText(*settle.txtStake(), "三毫"));
    driver().pressReturn(*settle.txtStake());
    auto alert = driver().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "每點金額");
    EXPECT_EQ(alert->message(), "只可輸入數字和一個小數點，例如 0.3。");
    ASSERT_TRUE(driver().answerAlert("確定"));
    EXPECT_EQ(playerRows(settle)[1], "玩家乙 +24點 $48") << "a refused stake changes nothing";
    EXPECT_EQ(settle.txtStake()->keyboardType(), ui::KeyboardType::DecimalPad);
    // The line under the field reads the stake as it is typed; the button
    // beside it takes it as the return key does.
    ASSERT_TRUE(settle.lblStakeHint() && settle.btnStakeDone());
    EXPECT_FALSE(settle.lblStakeHint()->isHidden());
    EXPECT_EQ(settle.lblStakeHint()->text(), "只可輸入數字和一個小數點，例如 0.3。");
    ASSERT_TRUE(driver().typeText(*settle.txtStake(), "0,5"));
    EXPECT_EQ(settle.lblStakeHint()->text(), "逗號當作小數點：每點 $0.5，按確定使用。");
    EXPECT_EQ(playerRows(settle)[1], "玩家乙 +24點 $48") << "typing alone takes no stake";
    ASSERT_TRUE(driver().tap(*settle.btnStakeDone()));
    EXPECT_EQ(driver().currentAlert(), nullptr);
    EXPECT_EQ(playerRows(settle), (Lines {"玩家甲 -16點 -$8", "玩家乙 +24點 $12", "玩家丙 -16點 -$8", "玩家丁 +8點 $4"}));
    ASSERT_TRUE(driver().typeText(*settle.txtStake(), ""));
    ASSERT_TRUE(driver().tap(*settle.btnStakeDone()));
    ASSERT_TRUE(driver().currentAlert());
    EXPECT_EQ(driver().currentAlert()->message(), "請先輸入每點金額，例如 0.3。");
    ASSERT_TRUE(driver().answerAlert("確定"));
    ASSERT_TRUE(driver().typeText(*settle.txtStake(), "0.3"));
    driver().pressReturn(*settle.txtStake());
    EXPECT_EQ(playerRows(settle), (Lines {"玩家甲 -16點 -$4.80", "玩家乙 +24點 $7.20", "玩家丙 -16點 -$4.80",
                                          "玩家丁 +8點 $2.40"}));

    // Shared as text; without a share sheet it is copied, and the player told.
    ASSERT_TRUE(driver().tap(*buttonTitled(*settle.view(), "分享")));
    ASSERT_EQ(foundation::sharedTextsForTesting().size(), 1u);
    EXPECT_TRUE(std::regex_match(foundation::sharedTextsForTesting()[0],
        std::regex("麻雀結算 \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d（每點 \\$0\\.3）\n"
                   "玩家甲 -16點 -\\$4\\.80\n玩家乙 \\+24點 \\$7\\.20\n玩家丙 -16點 -\\$4\\.80\n玩家丁 \\+8點 \\$2\\.40\n"
                   "玩家甲 → 玩家乙 \\$4\\.80\n玩家丙 → 玩家乙 \\$2\\.40\n玩家丙 → 玩家丁 \\$2\\.40\n")))
        << foundation::sharedTextsForTesting()[0];
    alert = driver().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "結算已複製，可貼上到聊天軟件。");
}

TEST_F(GamesScreensTest, TheStakeIsKeptWithTheGamesRulesAndGoesWithItToTheArchive)
{
    launch();
    playEvening();
    {
        auto& settle = openFromList<games::SettleUpViewController>("結算");
        ASSERT_TRUE(driver().chooseSegment(*settle.segStake(), 3));
        ASSERT_TRUE(driver().tap(*buttonTitled(*settle.view(), "返回")));
        counter().recordViewControlClass()->view()->removeFromSuperview();
    }
    relaunch();
    auto& again = openFromList<games::SettleUpViewController>("結算");
    EXPECT_EQ(again.segStake()->selectedSegmentIndex(), 3);
    EXPECT_EQ(playerRows(again)[1], "玩家乙 +24點 $12");
    again.view()->removeFromSuperview();
    counter().recordViewControlClass()->view()->removeFromSuperview();

    reset();
    EXPECT_EQ(countRows("SELECT stake AS n FROM finishedGame"), 500);
    // The next game plays by the rules of the one before it, stake included.
    auto& next = openFromList<games::SettleUpViewController>("結算");
    EXPECT_EQ(next.segStake()->selectedSegmentIndex(), 3);
}

TEST_F(GamesScreensTest, SettleUpOfTotalsThatDoNotAddUpSaysSo)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    // A wheel turned by hand: 玩家丁 up 5 points.
    int row = counter().pickerView()->selectedRowInComponent(3);
    ASSERT_TRUE(driver().turnWheel(*counter().pickerView(), 3, row - 5));
    ASSERT_EQ(totals(), (std::array<int, 4> {8, 0, -8, 5}));
    auto& settle = openFromList<games::SettleUpViewController>("結算");
    // It names the turn that causes it.
    EXPECT_EQ(transfersShown(settle), (Lines {"四家總分相差 +5點，未能結算", "手動調整：玩家丁 +5", ""}));
}

TEST_F(GamesScreensTest, StatisticsOfThisGameAndOfEveryFinishedGame)
{
    launch();
    playEvening();
    reset();
    ASSERT_TRUE(playHand(2, 1, 2)); // 4 points from 玩家乙
    auto& stats = openFromList<games::StatisticsViewController>("統計");
    EXPECT_EQ(tableLines(*stats.tvStats()), (Lines {
        "# 玩家甲　0點", "食胡 0（自摸 0）　出銃 0　流局 0 / 未有食胡",
        "# 玩家乙　-4點", "食胡 0（自摸 0）　出銃 1　流局 0 / 未有食胡",
        "# 玩家丙　+4點", "食胡 1（自摸 0）　出銃 0　流局 0 / 最大 2番 4點　平均 2.0番",
        "# 玩家丁　0點", "食胡 0（自摸 0）　出銃 0　流局 0 / 未有食胡",
    }));
    ASSERT_TRUE(driver().chooseSegment(*stats.segScope(), 1));
    EXPECT_EQ(tableLines(*stats.tvStats()), (Lines {
        "# 玩家乙　+24點", "食胡 1（自摸 1）　出銃 0　流局 0 / 最大 3番 24點　平均 3.0番　1局 1勝",
        "# 玩家丁　+8點", "食胡 1（自摸 0）　出銃 0　流局 0 / 最大 4番 16點　平均 4.0番　1局 0勝",
        "# 玩家甲　-16點", "食胡 1（自摸 0）　出銃 1　流局 0 / 最大 3番 8點　平均 3.0番　1局 0勝",
        "# 玩家丙　-16點", "食胡 0（自摸 0）　出銃 1　流局 0 / 未有食胡　1局 0勝",
    }));
}

TEST_F(GamesScreensTest, FinishedGamesNewestFirstOpenReadOnlyAndGoOnlyWhenDeleted)
{
    launch();
    auto& empty = openFromList<games::FinishedGamesViewController>("往績");
    EXPECT_EQ(tableLines(*empty.tvGames()), (Lines {"# 未有已完成的牌局：重置後，牌局會留在這裏"}));
    empty.view()->removeFromSuperview();
    counter().recordViewControlClass()->view()->removeFromSuperview();

    playEvening();
    reset();
    ASSERT_TRUE(playHand(2, 1, 2));
    reset();
    auto& list = openFromList<games::FinishedGamesViewController>("往績");
    auto lines = tableLines(*list.tvGames());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# 按一局查看結算、統計和每手牌");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d　勝：玩家丙 / "
                                                      "玩家甲 0點　玩家乙 -4點　玩家丙 \\+4點　玩家丁 0點")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(".*　勝：玩家乙 / 玩家甲 -16點　玩家乙 \\+24點　玩家丙 -16點　玩家丁 \\+8點")))
        << lines[2];

    // The older game, read only.
    ASSERT_TRUE(driver().tapRow(*list.tvGames(), ui::IndexPath::forRow(1, 0)));
    auto* game = dynamic_cast<games::FinishedGameViewController*>(list.child().get());
    ASSERT_TRUE(game);
    EXPECT_EQ((Lines {labelText(*game->view(), 3010), labelText(*game->view(), 3011), labelText(*game->view(), 3012),
                      labelText(*game->view(), 3013)}),
              (Lines {"玩家甲 -16點", "★ 玩家乙 +24點", "玩家丙 -16點", "玩家丁 +8點"}));
    EXPECT_EQ(game->handLines(), (Lines {"玩家甲食胡，玩家丙出銃，3番，+8點", "玩家乙自摸，3番，+24點",
                                         "玩家丁食胡，玩家甲出銃，4番，+16點"}));
    EXPECT_FALSE(driver().swipeRow(*game->tvHands(), ui::IndexPath::forRow(0, 0))) << "read only";

    // Its settle-up keeps the stake chosen for it.
    ASSERT_TRUE(driver().tap(*buttonTitled(*game->view(), "結算")));
    auto* settle = dynamic_cast<games::SettleUpViewController*>(game->child().get());
    ASSERT_TRUE(settle);
    ASSERT_TRUE(driver().chooseSegment(*settle->segStake(), 3));
    EXPECT_EQ(playerRows(*settle)[1], "玩家乙 +24點 $12");
    ASSERT_TRUE(driver().tap(*buttonTitled(*settle->view(), "返回")));
    EXPECT_EQ(countRows("SELECT stake AS n FROM finishedGame WHERE total2 = 24"), 500);

    // Deletion asks first; "否" keeps the game.
    ASSERT_TRUE(driver().tap(*buttonTitled(*game->view(), "刪除")));
    auto alert = driver().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "刪除牌局");
    EXPECT_EQ(alert->message(), "刪除這局的紀錄？刪除後不能復原。");
    ASSERT_TRUE(driver().answerAlert("否"));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedGame"), 2);
    ASSERT_TRUE(driver().tap(*buttonTitled(*game->view(), "刪除")));
    ASSERT_TRUE(driver().answerAlert("是"));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedGame"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE multipler = 3"), 0);
    EXPECT_FALSE(game->view()->superview());
    EXPECT_EQ(tableLines(*list.tvGames()).size(), 2u);
}

TEST_F(GamesScreensTest, TheChartDrawsFourRunningTotalsHandByHandAndMarksTheLeader)
{
    launch();
    playEvening();
    auto& screen = openFromList<ChartScreen>("圖表");
    auto& chart = *screen.chart();
    ASSERT_EQ(chart.series().size(), 4u);
    // Totals after each hand: 8, 0, -8, 0; then 0, 24, -16, -8; then -16, 24, -16, 8.
    const std::vector<std::vector<double>> values {{0, 8, 0, -16}, {0, 0, 24, 24}, {0, -8, -16, -16}, {0, 0, -8, 8}};
    const char* names[] = {"玩家甲", "玩家乙", "玩家丙", "玩家丁"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chart.series()[i].name, names[i]);
        EXPECT_EQ(chart.series()[i].values, values[i]);
    }
    EXPECT_EQ(chart.highlightedSeries(), 1);

    // 320 x 366: under the lines a row of hand numbers (16) and the legend's
    // two rows (2 x 18 + 8), so the lines run from x 44 to 312 and y 8 to
    // 306, from -16 to +24 points: a point is 298 / 40 = 7.45 high and a hand
    // 268 / 3 wide.
    ASSERT_EQ(chart.bounds().width(), 320);
    ASSERT_EQ(chart.bounds().height(), 366);
    auto plot = chart.plot();
    EXPECT_EQ(plot.area, ui::Rect(44, 8, 268, 298));
    EXPECT_NEAR(plot.zeroY, 306 - 16 * 7.45, 1e-9);
    const std::vector<ui::Point> second {{44, 186.8}, {44 + 268 / 3.0, 186.8}, {44 + 2 * 268 / 3.0, 8}, {312, 8}};
    ASSERT_EQ(plot.lines[1].size(), second.size());
    for (std::size_t i = 0; i < second.size(); ++i) {
        EXPECT_NEAR(plot.lines[1][i].x, second[i].x, 1e-9) << i;
        EXPECT_NEAR(plot.lines[1][i].y, second[i].y, 1e-9) << i;
    }
    EXPECT_NEAR(plot.lines[0][1].y, 306 - 24 * 7.45, 1e-9);
    EXPECT_NEAR(plot.lines[0][3].y, 306, 1e-9);
    ASSERT_TRUE(plot.marker);
    EXPECT_NEAR(plot.marker->x, 312, 1e-9);
    EXPECT_NEAR(plot.marker->y, 8, 1e-9);
    Lines texts;
    for (const auto& t : plot.texts)
        texts.push_back(t.text);
    EXPECT_EQ(texts, (Lines {"+24", "-16", "0", "玩家甲", "★ 玩家乙", "玩家丙", "玩家丁", "1", "2", "3"}));
    EXPECT_EQ(chart.summary(), "玩家甲 -16，玩家乙 +24，玩家丙 -16，玩家丁 +8");
}

TEST_F(GamesScreensTest, AWheelTurnedByHandIsTheChartsLastStep)
{
    launch();
    ASSERT_TRUE(playHand(0, 2, 3));
    int row = counter().pickerView()->selectedRowInComponent(3);
    ASSERT_TRUE(driver().turnWheel(*counter().pickerView(), 3, row - 5));
    auto& screen = openFromList<ChartScreen>("圖表");
    EXPECT_EQ(screen.chart()->series()[3].values, (std::vector<double> {0, 0, 5}));
    EXPECT_EQ(screen.chart()->series()[0].values, (std::vector<double> {0, 8, 8}));
}

TEST_F(GamesScreensTest, AFinishedGameExportsItsHandsAsCsv)
{
    foundation::clearSavedFilesForTesting();
    launch();
    playEvening();
    reset();
    auto& list = openFromList<games::FinishedGamesViewController>("往績");
    ASSERT_TRUE(driver().tapRow(*list.tvGames(), ui::IndexPath::forRow(0, 0)));
    auto* game = dynamic_cast<games::FinishedGameViewController*>(list.child().get());
    ASSERT_TRUE(game);
    ASSERT_TRUE(driver().tap(*buttonTitled(*game->view(), "匯出")));
    ASSERT_EQ(foundation::savedFilesForTesting().size(), 1u);
    const auto& file = foundation::savedFilesForTesting()[0];
    EXPECT_TRUE(std::regex_match(file.fileName, std::regex("tilewise-\\d{8}-\\d{4}\\.csv"))) << file.fileName;
    EXPECT_EQ(file.mimeType, "text/csv;charset=utf-8");
    // The dealer keeps the deal after the first hand and passes it after the second.
    const std::string time = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";
    EXPECT_TRUE(std::regex_match(file.bytes, std::regex(
        "\xEF\xBB\xBF時間,圈,局,莊家,食胡,出銃,種類,番數,點數,玩家甲變動,玩家乙變動,玩家丙變動,玩家丁變動,"
        "玩家甲總分,玩家乙總分,玩家丙總分,玩家丁總分\r\n" +
        time + ",東,東,玩家甲,玩家甲,玩家丙,食胡,3,8,8,0,-8,0,8,0,-8,0\r\n" +
        time + ",東,東,玩家甲,玩家乙,,自摸,3,24,-8,24,-8,-8,0,24,-16,-8\r\n" +
        time + ",東,南,玩家乙,玩家丁,玩家甲,食胡,4,16,-16,0,0,16,-16,24,-16,8\r\n")))
        << file.bytes;
}

TEST_F(GamesScreensTest, CsvKeepsNamesAsTextWhateverTheyHold)
{
    launch();
    auto game = games::currentGame(database(), counter().gameId(), {"=SUM(A1)", "阿,明", "阿\"珍\"", "-1"}, 0, 0);
    EXPECT_EQ(games::exportCsv(database(), game),
              "\xEF\xBB\xBF時間,圈,局,莊家,食胡,出銃,種類,番數,點數,'=SUM(A1)變動,\"阿,明變動\","
              "\"阿\"\"珍\"\"變動\",'-1變動,'=SUM(A1)總分,\"阿,明總分\",\"阿\"\"珍\"\"總分\",'-1總分\r\n");
}

TEST_F(GamesScreensTest, EveryNewScreenFitsThePhone)
{
    for (const char* layout : {"SettleUpView", "StatisticsView", "FinishedGamesView", "FinishedGameView",
                               "GameChartView", "RecordViewControlClass"}) {
        SCOPED_TRACE(layout);
        ui::OutletOwner owner;
        auto root = ui::LayoutLoader::loadView(layout, owner);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->frame().width(), 320);
        for (auto& child : root->subviews()) {
            EXPECT_GE(child->frame().x(), 0);
            EXPECT_GE(child->frame().y(), 0);
            EXPECT_LE(child->frame().maxX(), 320);
            EXPECT_LE(child->frame().maxY(), 460);
        }
    }
}

} // namespace

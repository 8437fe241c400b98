// Finished games: the reset keeps the game it ends, all or nothing, and only
// a confirmed deletion removes it.
#include "counter/TilewiseViewController.h"
#include "games/Archive.h"
#include "platform/db/Database.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "scoring/RuleSet.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Totals = std::array<int, 4>;

class ArchiveTest : public CounterFixture {
protected:
    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    // An evening's first game: three hands under "辣辣上" with the default names.
    void playThreeHands()
    {
        ASSERT_TRUE(playHand(0, 2, 3)); // 8 points from 玩家丙
        ASSERT_TRUE(playHand(1, 4, 3)); // self-draw, 8 from each
        ASSERT_TRUE(playHand(3, 0, 4)); // 16 points from 玩家甲
    }
    // Every row of every table, in storage order, as text.
    std::vector<std::string> storeDump()
    {
        std::vector<std::string> dump;
        db::ResultSet tables = database().executeQuery(
            "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        std::vector<std::string> names;
        while (tables.next())
            names.push_back(tables.stringForColumnIndex(0).value_or(""));
        for (const auto& table : names) {
            std::vector<std::string> columns;
            db::ResultSet info = database().executeQuery("PRAGMA table_info(" + table + ")");
            while (info.next())
                columns.push_back("quote(" + info.stringForColumnIndex(1).value_or("") + ")");
            std::string row;
            for (const auto& c : columns)
                row += (row.empty() ? "" : " || '|' || ") + c;
            db::ResultSet rows = database().executeQuery("SELECT " + row + " FROM " + table + " ORDER BY rowid");
            while (rows.next())
                dump.push_back(table + ": " + rows.stringForColumnIndex(0).value_or(""));
        }
        return dump;
    }
};

TEST_F(ArchiveTest, AResetKeepsTheGameItEndsWithItsHandsNamesAndTotals)
{
    launch();
    playThreeHands();
    const std::string ended = counter().gameId();
    int handRows = countRows("SELECT count(*) AS n FROM score WHERE gameId = '" + ended + "'");
    int snapshots = countRows("SELECT count(*) AS n FROM accuScore WHERE gameId = '" + ended + "'");
    ASSERT_EQ(totals(), (Totals {-16, 24, -16, 8}));

    reset();

    auto finished = games::finishedGames(database());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].gameId, ended);
    EXPECT_EQ(finished[0].names, (std::array<std::string, 4> {"玩家甲", "玩家乙", "玩家丙", "玩家丁"}));
    EXPECT_EQ(finished[0].totals, (Totals {-16, 24, -16, 8}));
    EXPECT_EQ(finished[0].scoreType, 0);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE gameId = '" + ended + "'"), handRows);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedAccuScore WHERE gameId = '" + ended + "'"), snapshots);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE gameId = '" + ended +
                        "' AND multipler = 4 AND winIdx = 3 AND loserIdx = 0 AND player1 = -16 AND player4 = 16"),
              1);
    // The reset itself does what it always did.
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 0);
    EXPECT_EQ(totals(), (Totals {0, 0, 0, 0}));

    // A game in which nothing was played leaves nothing to keep.
    reset();
    EXPECT_EQ(games::finishedGames(database()).size(), 1u);

    // The next game comes first, and both survive a restart.
    ASSERT_TRUE(playHand(2, 1, 1));
    const std::string second = counter().gameId();
    reset();
    relaunch();
    finished = games::finishedGames(database());
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].gameId, second);
    EXPECT_EQ(finished[0].totals, (Totals {0, -2, 2, 0}));
    EXPECT_EQ(finished[1].gameId, ended);
}

// Draws are play: a game of nothing else is still an evening's game to keep.
// Taps of the wind and round buttons alone are not.
TEST_F(ArchiveTest, AResetKeepsAGameOfDrawsOnlyButNotOneOfWindAndRoundTaps)
{
    launch();
    ASSERT_TRUE(driver().tap(*counter().btnWind()));
    ASSERT_TRUE(driver().tap(*counter().btnRound()));
    reset();
    EXPECT_EQ(games::finishedGames(database()).size(), 0u) << "no hand and no draw";

    const std::string drawn = counter().gameId();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver().tap(*counter().btnDraw()));
        ASSERT_TRUE(driver().answerAlert("確定"));
    }
    reset();
    auto finished = games::finishedGames(database());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].gameId, drawn);
    EXPECT_EQ(finished[0].totals, (Totals {0, 0, 0, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM finishedScore WHERE gameId = '" + drawn +
                        "' AND loserIdx = " + std::to_string(rules::kDrawLoser)),
              2);
}

TEST_F(ArchiveTest, AResetWhoseStatementIsRefusedLeavesEverythingAsItWas)
{
    const char* refusals[] = {
        "CREATE TRIGGER refuse BEFORE INSERT ON finishedGame BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON finishedScore BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON finishedAccuScore BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE DELETE ON score BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE DELETE ON accuScore BEGIN SELECT RAISE(ABORT, 'refused'); END",
        "CREATE TRIGGER refuse BEFORE INSERT ON score BEGIN SELECT RAISE(ABORT, 'refused'); END",
    };
    launch();
    // An earlier game's reset made the archive's tables, which the triggers need.
    ASSERT_TRUE(playHand(2, 1, 1));
    reset();
    playThreeHands();
    const std::string game = counter().gameId();
    for (const char* refusal : refusals) {
        SCOPED_TRACE(refusal);
        ASSERT_TRUE(database().executeUpdate(refusal));
        auto before = storeDump();

        reset();

        EXPECT_EQ(storeDump(), before);
        EXPECT_EQ(counter().gameId(), game);
        EXPECT_EQ(totals(), (Totals {-16, 24, -16, 8}));
        ASSERT_TRUE(database().executeUpdate("DROP TRIGGER refuse"));
    }
    reset();
    auto finished = games::finishedGames(database());
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].gameId, game);
}

TEST_F(ArchiveTest, DeletingAFinishedGameRemovesOnlyThatGame)
{
    launch();
    playThreeHands();
    const std::string first = counter().gameId();
    reset();
    ASSERT_TRUE(playHand(2, 1, 1));
    const std::string second = counter().gameId();
    reset();

    ASSERT_TRUE(games::deleteFinishedGame(database(), first));

    auto finished = games::finishedGames(database());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].gameId, second);
    for (const char* table : {"finishedGame", "finishedScore", "finishedAccuScore"})
        EXPECT_EQ(countRows(std::string("SELECT count(*) AS n FROM ") + table + " WHERE gameId = '" + first + "'"), 0)
            << table;
    EXPECT_GT(countRows("SELECT count(*) AS n FROM finishedScore WHERE gameId = '" + second + "'"), 0);
}

TEST(Leaders, TheHighestTotalAndEveryTie)
{
    EXPECT_EQ(games::leaders({-16, 24, -16, 8}), (std::vector<int> {1}));
    EXPECT_EQ(games::leaders({10, 10, -10, -10}), (std::vector<int> {0, 1}));
    EXPECT_EQ(games::leaders({0, 0, 0, 0}), (std::vector<int> {0, 1, 2, 3}));
}

} // namespace

// Player statistics over a fixture evening worked out by hand.
#include "counter/TilewiseViewController.h"
#include "games/Archive.h"
#include "games/CsvExport.h"
#include "games/FinishedGameViewController.h"
#include "games/Statistics.h"
#include "platform/db/Database.h"
#include "platform/ui/Button.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One line per player, so a table of expectations reads as the screen would.
std::string line(const games::PlayerStats& p)
{
    std::ostringstream out;
    out << p.name << " won " << p.handsWon << " self " << p.selfDraws << " fed " << p.discardsFed << " draws "
        << p.drawsPlayed << " biggest " << p.biggestFan << "/" << p.biggestPoints << " fans " << p.fanOfWins
        << " net " << p.netPoints << " cents " << p.netCents << " games " << p.gamesPlayed << "/" << p.gamesWon;
    return out.str();
}

std::vector<std::string> lines(const std::vector<games::PlayerStats>& players)
{
    std::vector<std::string> out;
    for (const auto& p : players)
        out.push_back(line(p));
    return out;
}

class StatisticsTest : public CounterFixture {
protected:
    void reset()
    {
        ASSERT_TRUE(driver().tap(*counter().btnMenu()));
        ASSERT_TRUE(driver().chooseActionSheetItem("重置"));
        ASSERT_TRUE(driver().answerAlert("是"));
    }
    // Game 1, played on the counter screen under "辣辣上" with the default names:
    //   玩家甲 wins 3 fan (8) from 玩家丙;   玩家乙 self-draws 3 fan (8 each, 24);
    //   玩家丁 wins 4 fan (16) from 玩家甲;  玩家甲 wins 5 fan (32) from 玩家乙.
    // Totals 16, -8, -16, 8.
    void playGameOne()
    {
        ASSERT_TRUE(playHand(0, 2, 3));
        ASSERT_TRUE(playHand(1, 4, 3));
        ASSERT_TRUE(playHand(3, 0, 4));
        ASSERT_TRUE(playHand(0, 1, 5));
    }
    // Game 2, kept in the archive as another phone would have: other names,
    // 玩家甲 in the second seat, $1 a point. 玩家甲 self-draws 6 fan (64 each,
    // 192), 阿明 wins 2 fan (4) from 玩家甲, a draw, 阿珍 false-wins (16 to
    // each), 阿強 self-draws 3 fan paid by 阿明 alone (24).
    // Totals -68, 204, -112, -24.
    void storeGameTwo()
    {
        auto& db = database();
        ASSERT_TRUE(db.executeUpdate(
            "insert into finishedGame values ('G2', 4102444800, '阿明', '玩家甲', '阿珍', '阿強', -68, 204, -112, -24, 0, 1000, '辣辣上')"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (0, 0, 0, 0, 4102440000, 'G2', -1, 0, 0, 0, NULL, NULL)"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (-64, 192, -64, -64, 4102441000, 'G2', 6, 0, 0, 0, 1, 4)"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (4, -4, 0, 0, 4102442000, 'G2', 2, 1, 0, 1, 0, 1)"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (0, 0, 0, 0, 4102443000, 'G2', 0, 1, 0, 1, NULL, 100)"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (16, 16, -48, 16, 4102443500, 'G2', 0, 1, 0, 1, 2, 101)"));
        ASSERT_TRUE(db.executeUpdate("insert into finishedScore values (-24, 0, 0, 24, 4102444000, 'G2', 3, 1, 0, 1, 3, 110)"));
    }
};

TEST_F(StatisticsTest, OneGameAndEveryFinishedGameByName)
{
    launch();
    playGameOne();
    const std::string one = counter().gameId();
    auto current = games::currentGame(database(), one, {"玩家甲", "玩家乙", "玩家丙", "玩家丁"}, 0, 200);
    EXPECT_EQ(lines(games::gameStats(database(), current)), (std::vector<std::string> {
        // At $0.2 a point: 16 × 20 cents, and so on.
        "玩家甲 won 2 self 0 fed 1 draws 0 biggest 5/32 fans 8 net 16 cents 320 games 1/0",
        "玩家乙 won 1 self 1 fed 1 draws 0 biggest 3/24 fans 3 net -8 cents -160 games 1/0",
        "玩家丙 won 0 self 0 fed 1 draws 0 biggest -1/0 fans 0 net -16 cents -320 games 1/0",
        "玩家丁 won 1 self 0 fed 0 draws 0 biggest 4/16 fans 4 net 8 cents 160 games 1/0",
    }));

    reset();
    storeGameTwo();
    EXPECT_EQ(lines(games::finishedStats(database())), (std::vector<std::string> {
        // Fans 3 + 5 + 6 over three wins; $204 from game 2, no money in game 1.
        // A false win wins nothing, and paying for a self-draw feeds no discard.
        "玩家甲 won 3 self 1 fed 2 draws 1 biggest 6/192 fans 14 net 220 cents 20400 games 2/2",
        "玩家丁 won 1 self 0 fed 0 draws 0 biggest 4/16 fans 4 net 8 cents 0 games 1/0",
        "玩家乙 won 1 self 1 fed 1 draws 0 biggest 3/24 fans 3 net -8 cents 0 games 1/0",
        "玩家丙 won 0 self 0 fed 1 draws 0 biggest -1/0 fans 0 net -16 cents 0 games 1/0",
        "阿強 won 1 self 1 fed 0 draws 1 biggest 3/24 fans 3 net -24 cents -2400 games 1/0",
        "阿明 won 1 self 0 fed 0 draws 1 biggest 2/4 fans 2 net -68 cents -6800 games 1/0",
        "阿珍 won 0 self 0 fed 0 draws 1 biggest -1/0 fans 0 net -112 cents -11200 games 1/0",
    }));

    auto two = games::finishedGame(database(), "G2");
    ASSERT_TRUE(two);
    EXPECT_EQ(lines(games::gameStats(database(), *two)), (std::vector<std::string> {
        "阿明 won 1 self 0 fed 0 draws 1 biggest 2/4 fans 2 net -68 cents -6800 games 1/0",
        "玩家甲 won 1 self 1 fed 1 draws 1 biggest 6/192 fans 6 net 204 cents 20400 games 1/1",
        "阿珍 won 0 self 0 fed 0 draws 1 biggest -1/0 fans 0 net -112 cents -11200 games 1/0",
        "阿強 won 1 self 1 fed 0 draws 1 biggest 3/24 fans 3 net -24 cents -2400 games 1/0",
    }));
}

TEST_F(StatisticsTest, EveryKindOfHandReadsAsPlayedInTheFinishedGameAndItsExport)
{
    launch();
    playGameOne();
    reset();
    storeGameTwo();
    auto two = games::finishedGame(database(), "G2");
    ASSERT_TRUE(two);
    auto screen = std::make_shared<games::FinishedGameViewController>(
        std::shared_ptr<db::Database>(&database(), [](db::Database*) {}), *two);
    screen->view();
    EXPECT_EQ(screen->handLines(), (std::vector<std::string> {
        "玩家甲自摸，6番，+192點", "阿明食胡，玩家甲出銃，2番，+4點", "流局。", "阿珍詐糊，賠 48點",
        "阿強自摸，阿明包，3番，+24點"}));
    std::string csv = games::exportCsv(database(), *two);
    std::vector<std::string> kinds;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos && at + 2 < csv.size(); at = csv.find("\r\n", at + 2)) {
        std::string row = csv.substr(at + 2, csv.find("\r\n", at + 2) - at - 2);
        // Time, wind, round and dealer lead; from the winner on the row is the hand's own.
        std::size_t field = 0;
        for (int commas = 0; commas < 4; ++commas)
            field = row.find(',', field) + 1;
        kinds.push_back(row.substr(field));
    }
    EXPECT_EQ(kinds, (std::vector<std::string> {
        "玩家甲,,自摸,6,192,-64,192,-64,-64,-64,192,-64,-64",
        "阿明,玩家甲,食胡,2,4,4,-4,0,0,-60,188,-64,-64",
        ",,流局,,0,0,0,0,0,-60,188,-64,-64",
        "阿珍,,詐糊,,-48,16,16,-48,16,-44,204,-112,-48",
        "阿強,阿明,包自摸,3,24,-24,0,0,24,-68,204,-112,-24"}));
}

TEST_F(StatisticsTest, AStoreWithoutFinishedGamesHasNoStatisticsToShow)
{
    launch();
    EXPECT_TRUE(games::finishedStats(database()).empty());
    auto current = games::currentGame(database(), counter().gameId(), {"甲", "乙", "丙", "丁"}, 0, 0);
    EXPECT_EQ(lines(games::gameStats(database(), current)), (std::vector<std::string> {
        "甲 won 0 self 0 fed 0 draws 0 biggest -1/0 fans 0 net 0 cents 0 games 1/0",
        "乙 won 0 self 0 fed 0 draws 0 biggest -1/0 fans 0 net 0 cents 0 games 1/0",
        "丙 won 0 self 0 fed 0 draws 0 biggest -1/0 fans 0 net 0 cents 0 games 1/0",
        "丁 won 0 self 0 fed 0 draws 0 biggest -1/0 fans 0 net 0 cents 0 games 1/0",
    }));
}

} // namespace

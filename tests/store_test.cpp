#include "platform/db/Database.h"
#include "platform/foundation/Date.h"
#include "scoring/Common.h"
#include "store/SchemaPreparation.h"
#include "store/StorePaths.h"
#include "store/Timestamps.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char* const pragmaLine = "PRAGMA table_info(\"score\")";
const std::vector<std::string> scoreColumns = {"player1", "player2", "player3", "player4", "time", "gameId",
    "multipler", "jong", "wind", "round", "winIdx", "loserIdx"};

std::vector<std::string> columnsOf(db::Database& db, const std::string& table) { return db.columnNames(table); }

int rowsOf(db::Database& db, const std::string& table)
{
    db::ResultSet rs = db.executeQuery("SELECT count(*) AS n FROM \"" + table + "\"");
    return rs.next() ? rs.intForColumn("n") : -1;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.open()); }

    void run(const char* sql) { ASSERT_TRUE(db.executeUpdate(sql)) << sql << ": " << db.lastErrorMessage(); }

    TempDocuments docs;
    LogCapture capture;
    db::Database db {store::databasePath()};
};

} // namespace

TEST_F(StoreTest, TheStoreIsMahjongDbInTheDocumentsDirectory)
{
    EXPECT_EQ(store::databasePath(), docs.file("mahjong.db"));
}

TEST_F(StoreTest, FirstStartCreatesTheFourTablesAndSeedsTheScoreType)
{
    store::SchemaResult result = store::prepareSchema(db);

    EXPECT_TRUE(result.playerNameCreated);
    EXPECT_TRUE(result.settingCreated);
    EXPECT_EQ(result.scoreType, 0);
    EXPECT_EQ(capture.lines(), (std::vector<std::string> {pragmaLine, "dropped score"}));
    EXPECT_EQ(columnsOf(db, "score"), scoreColumns);
    EXPECT_EQ(columnsOf(db, "accuScore"), (std::vector<std::string> {"player1", "player2", "player3", "player4", "gameId", "time"}));
    EXPECT_EQ(columnsOf(db, "playerName"), (std::vector<std::string> {"gameId", "player1", "player2", "player3", "player4", "time"}));
    EXPECT_EQ(columnsOf(db, "setting"), (std::vector<std::string> {"scoreType"}));
    EXPECT_EQ(rowsOf(db, "setting"), 1);
    EXPECT_EQ(Common::getScoreTypeFromSql(db), 0);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(StoreTest, SecondStartKeepsEverythingAndReadsTheStoredScoreType)
{
    store::prepareSchema(db);
    run("insert into score (player1, player2, player3, player4, time, gameId, multipler) values (0, 0, 0, 0, 1.0, 'G', -1)");
    run("update setting set scoreType = 1");
    db.close();
    capture.clear();

    ASSERT_TRUE(db.open());
    store::SchemaResult result = store::prepareSchema(db);

    EXPECT_FALSE(result.playerNameCreated);
    EXPECT_FALSE(result.settingCreated);
    EXPECT_EQ(result.scoreType, 1);
    EXPECT_EQ(capture.lines(), (std::vector<std::string> {pragmaLine}));
    EXPECT_EQ(rowsOf(db, "score"), 1);
    EXPECT_EQ(rowsOf(db, "setting"), 1);
}

TEST_F(StoreTest, AnOutdatedScoreLayoutIsDroppedAndTheOtherTablesKeepTheirRows)
{
    // An accepted table whose columns are a leading part of the layout gains
    // the rest; any other accepted table stays as it is.
    struct Layout {
        const char* columns;
        bool kept;
        bool completed;
    };
    const Layout layouts[] = {
        {"player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx", true, false},
        {"Player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx", false, false},
        {"player1, playerTwo, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx", false, false},
        {"player1, player2, player, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx", false, false},
        {"player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loser", false, false},
        {"player1, player2", false, false},
        {"player1, player2, player3, player4, time, gameId, multipler, jong, wind, round", true, true},
        {"player1, player2, player3", true, true},
        {"player1, player2, player3, player4, time, gameId, multipler, jong, wind", true, true},
        {"player1, player2, player3, player4, time, moment", true, false},
        {"player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx, extra", true, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.columns);
        for (const char* table : {"score", "accuScore", "playerName", "setting"})
            db.executeUpdate(std::string("drop table ") + table);
        run((std::string("create table score (") + layout.columns + ")").c_str());
        run("insert into score default values");
        run("create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)");
        run("insert into accuScore (player1, gameId, time) values (8, 'G', 2.0)");
        run("create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)");
        run("insert into playerName (player1, time) values ('甲', 1.0)");
        run("create table setting (scoreType integer)");
        run("insert into setting (scoreType) values (1)");
        std::vector<std::string> before = columnsOf(db, "score");
        capture.clear();

        store::SchemaResult result = store::prepareSchema(db);

        EXPECT_EQ(capture.contains("dropped score"), !layout.kept);
        EXPECT_EQ(rowsOf(db, "score"), layout.kept ? 1 : 0);
        EXPECT_EQ(columnsOf(db, "score"), layout.kept && !layout.completed ? before : scoreColumns);
        EXPECT_EQ(rowsOf(db, "accuScore"), 1);
        EXPECT_EQ(rowsOf(db, "playerName"), 1);
        EXPECT_EQ(rowsOf(db, "setting"), 1);
        EXPECT_EQ(result.scoreType, 1);
        EXPECT_FALSE(result.playerNameCreated);
    }
}

TEST_F(StoreTest, AnOlderScoreTableGainsTheWinnerAndLoserAndStoresNewHands)
{
    run("create table score (player1 integer, player2 integer, player3 integer, player4 integer, time double, gameId text, multipler integer, jong integer, wind integer, round integer)");
    run("insert into score (rowid, player1, player2, player3, player4, time, gameId, multipler, jong, wind, round) values (7, 24, -8, -8, -8, 5.0, 'G', 3, 1, 2, 1)");
    run("create index olderScoreTime on score (time)");

    store::prepareSchema(db);

    // The table is made again: its rows keep their row ids, its index comes back.
    EXPECT_EQ(columnsOf(db, "score"), scoreColumns);
    db::ResultSet old = db.executeQuery("SELECT rowid AS id, player1, round, winIdx, loserIdx FROM score WHERE time = 5.0");
    ASSERT_TRUE(old.next());
    EXPECT_EQ(old.intForColumn("id"), 7);
    EXPECT_EQ(old.intForColumn("player1"), 24);
    EXPECT_EQ(old.intForColumn("round"), 1);
    EXPECT_TRUE(old.columnIsNull("winIdx"));
    EXPECT_TRUE(old.columnIsNull("loserIdx"));
    old.close();
    db::ResultSet index = db.executeQuery("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = 'olderScoreTime'");
    ASSERT_TRUE(index.next());
    EXPECT_EQ(index.stringForColumn("tbl_name").value_or(""), "score");
    index.close();
    EXPECT_EQ(rowsOf(db, "scoreOlderLayout"), -1) << "the copy is gone";
    run("BEGIN EXCLUSIVE TRANSACTION;");
    run("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (16, -16, 0, 0, 6.0, 'G', 3, 1, 2, 1, 0, 1)");
    run("COMMIT TRANSACTION;");
    EXPECT_EQ(rowsOf(db, "score"), 2);
    db.close();
    capture.clear();

    ASSERT_TRUE(db.open());
    store::prepareSchema(db);
    EXPECT_FALSE(capture.contains("dropped score")) << "the completed table passes the layout test";
    EXPECT_EQ(rowsOf(db, "score"), 2);
}

TEST_F(StoreTest, TheFirstSettingRowDecidesTheScoreType)
{
    struct Case {
        std::vector<const char*> values;
        int scoreType;
    };
    const Case cases[] = {
        {{}, 0},
        {{"0"}, 0},
        {{"1"}, 1},
        {{"1", "0"}, 1},
        {{"0", "1"}, 0},
        {{"7"}, 1},
        {{"-1"}, 1},
        {{"NULL"}, 0},
    };
    for (const Case& c : cases) {
        db.executeUpdate("drop table setting");
        run("create table setting (scoreType integer)");
        for (const char* value : c.values)
            run((std::string("insert into setting (scoreType) values (") + value + ")").c_str());

        store::SchemaResult result = store::prepareSchema(db);

        EXPECT_FALSE(result.settingCreated);
        EXPECT_EQ(result.scoreType, c.scoreType) << c.values.size() << " rows";
        EXPECT_EQ(rowsOf(db, "setting"), static_cast<int>(c.values.size())) << "an existing table gains no row";
    }
    db.executeUpdate("drop table setting");
    EXPECT_EQ(Common::getScoreTypeFromSql(db), 0) << "no table at all";
}

TEST_F(StoreTest, TheLayoutTestQuotesTheTableName)
{
    store::prepareSchema(db);
    run("insert into accuScore (player1, gameId, time) values (8, 'G', 2.0)");
    capture.clear();

    EXPECT_FALSE(Common::doCheckOrDropTable(db, "accuScore); drop table accuScore; --", "player1", "player2", "player3", 5, "time"));
    EXPECT_FALSE(Common::doCheckOrDropTable(db, "we\"ird", "a", "b", "c", 3, "d"));

    EXPECT_EQ(capture.lines(), (std::vector<std::string> {
        "PRAGMA table_info(\"accuScore); drop table accuScore; --\")",
        "dropped accuScore); drop table accuScore; --",
        "PRAGMA table_info(\"we\"\"ird\")",
        "dropped we\"ird",
    }));
    EXPECT_EQ(rowsOf(db, "accuScore"), 1);
    EXPECT_TRUE(Common::doCheckOrDropTable(db, "accuScore", "player1", "player2", "player3", 5, "time"));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(StoreTest, TimeStampsNeverGoBackwards)
{
    store::prepareSchema(db);
    double future = foundation::dateNow() + 3600.0;
    run("insert into score (time, gameId, multipler) values (100.0, 'G', -1)");
    ASSERT_TRUE(db.executeUpdate("insert into accuScore (gameId, time) values ('G', ?)", {future}));
    run("insert into accuScore (gameId, time) values ('G', 50.0)");
    run("insert into accuScore (gameId, time) values ('G', NULL)");

    store::Timestamps::resetForTesting();
    store::Timestamps::seedFromStore(db);
    double previous = future;
    for (int i = 0; i < 100; ++i) {
        double stamp = store::Timestamps::next();
        EXPECT_GE(stamp - previous, 1e-6) << i;
        previous = stamp;
    }
    EXPECT_LT(previous, future + 1.0);
}

TEST_F(StoreTest, TimeStampsRiseAboveEveryTableThatCarriesTime)
{
    const char* const tables[] = {"score", "accuScore", "playerName"};
    for (const char* ahead : tables) {
        SCOPED_TRACE(ahead);
        for (const char* table : {"score", "accuScore", "playerName", "setting"})
            db.executeUpdate(std::string("drop table ") + table);
        store::prepareSchema(db);
        // The clock was set back: every table is in the past but one, which
        // is an hour ahead of now.
        double future = foundation::dateNow() + 3600.0;
        for (const char* table : tables) {
            double stamp = std::string(table) == ahead ? future : 100.0;
            ASSERT_TRUE(db.executeUpdate(std::string("insert into ") + table + " (gameId, time) values ('G', ?)", {stamp}));
        }

        store::Timestamps::resetForTesting();
        store::Timestamps::seedFromStore(db);

        EXPECT_GE(store::Timestamps::next() - future, 1e-6);
    }
}

TEST_F(StoreTest, TimeStampsFollowTheClockOnAFreshStore)
{
    store::prepareSchema(db);
    store::Timestamps::resetForTesting();
    store::Timestamps::seedFromStore(db);
    double before = foundation::dateNow();
    double first = store::Timestamps::next();
    double second = store::Timestamps::next();
    EXPECT_GE(first, before);
    EXPECT_LE(first, foundation::dateNow());
    EXPECT_GT(second, first);
}

TEST_F(StoreTest, TimeStampsStillRiseWhenTheStoredTimeIsHuge)
{
    store::prepareSchema(db);
    run("insert into score (time, gameId, multipler) values (1e300, 'G', -1)");
    run("insert into accuScore (gameId, time) values ('G', 1e999)");
    store::Timestamps::resetForTesting();
    store::Timestamps::seedFromStore(db);
    double first = store::Timestamps::next();
    EXPECT_GT(first, 1e300);
    EXPECT_TRUE(std::isfinite(first)) << "an infinite stored time is ignored";
    EXPECT_GT(store::Timestamps::next(), first);
}

TEST_F(StoreTest, ATruncatedStoreIsReadWithoutACrash)
{
    store::prepareSchema(db);
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 2000; ++i)
        run("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (8, -8, 0, 0, 1.0, 'G', 3, 0, 0, 0, 0, 1)");
    ASSERT_TRUE(db.commit());
    db.close();

    for (off_t size : {150 * 1024, 3 * 4096, 4096, 100}) {
        ASSERT_EQ(::truncate(db.path().c_str(), size), 0);
        // Refused at open, or read as far as it holds: either way no crash.
        if (db.open()) {
            store::prepareSchema(db);
            Common::calcAccuScore(db, "G", 0);
            store::Timestamps::seedFromStore(db);
            EXPECT_FALSE(db.inTransaction());
        }
        db.close();
    }
}

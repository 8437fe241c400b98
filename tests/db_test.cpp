#include "platform/db/Database.h"
#include "platform/db/StoreWrites.h"
#include "support/FileBytes.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open()) << db.lastErrorMessage();
        ASSERT_TRUE(db.executeUpdate("create table t (i integer, d double, s text)"));
    }

    int count(const char* sql = "SELECT count(*) AS n FROM t")
    {
        db::ResultSet rs = db.executeQuery(sql);
        return rs.next() ? rs.intForColumn("n") : -1;
    }

    TempDocuments docs;
    LogCapture capture;
    db::Database db {docs.file("test.db")};
};

} // namespace

TEST(DatabaseOpen, CreatesTheFileWhenAbsent)
{
    TempDocuments docs;
    db::Database db(docs.file("new.db"));
    EXPECT_FALSE(exists(db.path()));
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(exists(db.path()));
    EXPECT_TRUE(db.executeUpdate("create table t (i integer)"));
}

TEST(DatabaseOpen, FailsWhenTheFolderCannotExist)
{
    TempDocuments docs;
    writeBytes(docs.file("plain"), "x");
    db::Database db(docs.file("plain") + "/mahjong.db");
    EXPECT_FALSE(db.open());
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.lastErrorMessage().empty());
    EXPECT_FALSE(db.executeQuery("SELECT 1").next());
    EXPECT_FALSE(db.executeUpdate("create table t (i integer)"));
}

TEST(DatabaseOpen, RefusesAFileThatIsNotADatabaseAndLeavesItsBytes)
{
    TempDocuments docs;
    std::string garbage;
    for (int i = 0; i < 8192; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    writeBytes(docs.file("mahjong.db"), garbage);

    db::Database db(docs.file("mahjong.db"));
    EXPECT_FALSE(db.open());
    EXPECT_FALSE(db.executeUpdate("create table score (player1 integer)"));
    EXPECT_FALSE(db.beginTransaction());
    db.close();

    EXPECT_EQ(readBytes(docs.file("mahjong.db")), garbage);
    EXPECT_FALSE(exists(docs.file("mahjong.db-journal")));
}

// Damage belongs to the connection that found it. A file from outside that
// SQLite finds damaged never tells the page that the store is, whatever
// reads it; a store's connection does.
TEST(DatabaseOpen, DamageIsTheConnectionsAndOnlyAStoresReachesThePage)
{
    TempDocuments docs;
    {
        db::Database good(docs.file("good.db"));
        ASSERT_TRUE(good.open());
        ASSERT_TRUE(good.executeUpdate("create table t (i integer)"));
    }
    std::string bytes = readBytes(docs.file("good.db"));
    ASSERT_GE(bytes.size(), 512u);
    for (std::size_t i = 100; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ i);
    writeBytes(docs.file("damaged.db"), bytes);
    db::StoreWrites::forgetDamageForTesting();

    db::Database healthy(docs.file("good.db"));
    ASSERT_TRUE(healthy.open());
    for (bool writable : {false, true}) {
        db::Database outside(docs.file("damaged.db"));
        EXPECT_FALSE(outside.openOutside(writable));
        EXPECT_TRUE(outside.damaged());
        EXPECT_FALSE(db::StoreWrites::damaged()) << "a file from outside marked the store damaged";
    }
    EXPECT_FALSE(healthy.damaged());
    EXPECT_TRUE(healthy.executeUpdate("insert into t values (1)"));
    EXPECT_TRUE(readBytes(docs.file("damaged.db")) == bytes) << "the file from outside was written";

    db::Database store(docs.file("damaged.db"));
    EXPECT_FALSE(store.open());
    EXPECT_TRUE(store.damaged());
    EXPECT_TRUE(db::StoreWrites::damaged());
    EXPECT_FALSE(healthy.damaged());
}

// A file from outside runs nothing of its own: its triggers and views are
// refused, and it is not written unless opened so.
TEST(DatabaseOpen, AFileFromOutsideRunsNoTriggerOrViewAndStaysUnwritten)
{
    TempDocuments docs;
    {
        db::Database file(docs.file("hostile.db"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.executeUpdate("create table t (i integer)"));
        ASSERT_TRUE(file.executeUpdate("create table log (i integer)"));
        ASSERT_TRUE(file.executeUpdate("create view v as select i from t"));
        ASSERT_TRUE(file.executeUpdate("create trigger spy after insert on t begin insert into log values (1); end"));
    }
    const std::string bytes = readBytes(docs.file("hostile.db"));
    db::Database outside(docs.file("hostile.db"));
    ASSERT_TRUE(outside.openOutside(false));
    EXPECT_FALSE(outside.executeUpdate("insert into t values (1)")) << "read only";
    EXPECT_FALSE(outside.executeQuery("SELECT i FROM v").next());
    EXPECT_FALSE(outside.lastErrorMessage().empty()) << "a view of the file is refused";
    outside.close();
    EXPECT_TRUE(readBytes(docs.file("hostile.db")) == bytes);

    db::Database writable(docs.file("hostile.db"));
    ASSERT_TRUE(writable.openOutside(true));
    EXPECT_TRUE(writable.executeUpdate("insert into t values (1)"));
    db::ResultSet rs = writable.executeQuery("SELECT count(*) AS n FROM log");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("n"), 0) << "the file's trigger ran";
}

TEST(DatabaseOpen, AZeroLengthFileIsAnEmptyDatabase)
{
    TempDocuments docs;
    writeBytes(docs.file("empty.db"), "");
    db::Database db(docs.file("empty.db"));
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.executeUpdate("create table t (i integer)"));
    EXPECT_TRUE(db.executeUpdate("insert into t (i) values (?)", {1}));
}

TEST_F(DatabaseTest, NextStepsThroughTheRowsAndClosesAfterTheLast)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (1), (2)"));
    db::ResultSet rs = db.executeQuery("SELECT i FROM t ORDER BY i");
    EXPECT_EQ(rs.intForColumn("i"), 0) << "no row before the first next()";
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 1);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 2);
    EXPECT_FALSE(rs.next());
    EXPECT_FALSE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 0);
    EXPECT_TRUE(capture.lines().empty()) << "reading without a row is not a missing column";
}

TEST_F(DatabaseTest, ReadsColumnsByNameIgnoringCase)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i, d, s) values (?, ?, ?)", {42, 2.5, "東南"}));
    db::ResultSet rs = db.executeQuery("SELECT * FROM t");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("I"), 42);
    EXPECT_EQ(rs.longLongIntForColumn("i"), 42);
    EXPECT_DOUBLE_EQ(rs.doubleForColumn("D"), 2.5);
    EXPECT_EQ(rs.stringForColumn("S"), "東南");
    EXPECT_EQ(rs.stringForColumnIndex(0), "42");
    EXPECT_EQ(rs.stringForColumnIndex(2), "東南");
    EXPECT_EQ(rs.stringForColumnIndex(3), std::nullopt);
    EXPECT_EQ(rs.stringForColumnIndex(-1), std::nullopt);
    EXPECT_FALSE(rs.columnIsNull("s"));
}

TEST_F(DatabaseTest, NullReadsAsZeroOrNoText)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i, d, s) values (?, ?, ?)", {db::null, std::nullopt, db::Null {}}));
    db::ResultSet rs = db.executeQuery("SELECT * FROM t");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 0);
    EXPECT_EQ(rs.longLongIntForColumn("i"), 0);
    EXPECT_EQ(rs.doubleForColumn("d"), 0.0);
    EXPECT_EQ(rs.stringForColumn("s"), std::nullopt);
    EXPECT_EQ(rs.stringForColumnIndex(2), std::nullopt);
    EXPECT_TRUE(rs.columnIsNull("i"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(DatabaseTest, AMissingColumnLogsTheWarningAndReadsAsNothing)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i, d, s) values (1, 1.5, 'x')"));
    db::ResultSet rs = db.executeQuery("SELECT * FROM t");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("winIdx"), 0);
    EXPECT_EQ(rs.doubleForColumn("winIdx"), 0.0);
    EXPECT_EQ(rs.stringForColumn("winIdx"), std::nullopt);
    EXPECT_EQ(capture.lines(), std::vector<std::string>(3, "Warning: I could not find the column named 'winIdx'."));
}

TEST_F(DatabaseTest, IntegerReadsClampAndConvertLikeSqlite)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i, s) values (?, ?)", {5000000000LL, "12abc"}));
    ASSERT_TRUE(db.executeUpdate("insert into t (i, s) values (?, ?)", {-5000000000LL, "abc"}));
    db::ResultSet rs = db.executeQuery("SELECT * FROM t ORDER BY i DESC");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), INT_MAX);
    EXPECT_EQ(rs.longLongIntForColumn("i"), 5000000000LL);
    EXPECT_EQ(rs.intForColumn("s"), 12);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), INT_MIN);
    EXPECT_EQ(rs.intForColumn("s"), 0);
}

TEST_F(DatabaseTest, BindsEachArgumentByItsKind)
{
    struct Case {
        db::Arg arg;
        const char* type;
        const char* text;
    };
    const std::optional<int> noWinner;
    const Case cases[] = {
        {7, "integer", "7"},
        {-3L, "integer", "-3"},
        {9000000000LL, "integer", "9000000000"},
        {4u, "integer", "4"},
        {1.25, "real", "1.25"},
        {"text", "text", "text"},
        {std::string("東"), "text", "東"},
        {std::string_view("view"), "text", "view"},
        {db::null, "null", nullptr},
        {std::nullopt, "null", nullptr},
        {noWinner, "null", nullptr},
        {std::optional<int>(2), "integer", "2"},
        {static_cast<const char*>(nullptr), "null", nullptr},
    };
    for (const Case& c : cases) {
        db::ResultSet rs = db.executeQuery("SELECT typeof(?1) AS type, ?1 AS v", {c.arg});
        ASSERT_TRUE(rs.next()) << c.type;
        EXPECT_EQ(rs.stringForColumn("type"), c.type);
        if (c.text)
            EXPECT_EQ(rs.stringForColumn("v"), c.text);
        else
            EXPECT_TRUE(rs.columnIsNull("v"));
    }
}

TEST_F(DatabaseTest, AStatementThatCannotRunGivesAnEmptyResultOrFalse)
{
    EXPECT_FALSE(db.executeQuery("SELECT * FROM nowhere").next());
    EXPECT_FALSE(db.lastErrorMessage().empty());
    EXPECT_FALSE(db.executeQuery("this is not sql").next());
    EXPECT_FALSE(db.executeUpdate("create table t (i integer)")) << "the table exists";
    EXPECT_FALSE(db.executeUpdate(""));
    // One argument per "?": a missing or extra one runs nothing.
    EXPECT_FALSE(db.executeUpdate("insert into t (i, d) values (?, ?)", {1}));
    EXPECT_FALSE(db.executeUpdate("insert into t (i) values (?)", {1, 2}));
    EXPECT_FALSE(db.executeQuery("SELECT ? AS v").next());
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(db.executeUpdate("insert into t (i) values (?)", {1}));
    EXPECT_TRUE(db.lastErrorMessage().empty());
}

// The build's SQLite leaves out what the store never does (CMakeLists.txt,
// src/platform/db/SqliteAmalgamation.c): each such statement is refused
// before it changes anything, and the connection goes on.
TEST_F(DatabaseTest, StatementsTheBuildLeavesOutAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (1)"));
    const char* const updates[] = {
        "alter table t add column x integer",
        "alter table t rename to u",
        "alter table t rename column i to j",
        "alter table t drop column s",
        "create virtual table v using fts5(x)",
        "analyze",
        "reindex",
    };
    for (const char* sql : updates) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(db.executeUpdate(sql));
        EXPECT_FALSE(db.lastErrorMessage().empty());
    }
    for (const char* sql : {"SELECT i FROM t UNION SELECT i FROM t", "SELECT 0x10 AS n"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(db.executeQuery(sql).next());
    }
    EXPECT_EQ(db.columnNames("t"), (std::vector<std::string> {"i", "d", "s"}));
    EXPECT_EQ(db.columnNames("u"), std::vector<std::string> {});
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(db.executeUpdate("insert into t (i) values (2)"));
    EXPECT_EQ(count(), 2);
}

// A table's name reaches PRAGMA table_info quoted, whatever it holds.
TEST_F(DatabaseTest, ColumnNamesOfATableWhoseNameNeedsQuoting)
{
    ASSERT_TRUE(db.executeUpdate("create table \"odd\"\"name); drop table t; --\" (a, b)"));
    EXPECT_EQ(db.columnNames("odd\"name); drop table t; --"), (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(db.columnNames("t"), (std::vector<std::string> {"i", "d", "s"}));
}

TEST_F(DatabaseTest, CloseOfAResultTwiceIsHarmless)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (1)"));
    db::ResultSet rs = db.executeQuery("SELECT i FROM t");
    ASSERT_TRUE(rs.next());
    rs.close();
    rs.close();
    EXPECT_FALSE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 0);

    db::ResultSet moved = db.executeQuery("SELECT i FROM t");
    db::ResultSet taker = std::move(moved);
    EXPECT_FALSE(moved.next());
    EXPECT_TRUE(taker.next());
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsOpenResults)
{
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (1), (2)"));
    db::ResultSet rs = db.executeQuery("SELECT i FROM t");
    ASSERT_TRUE(rs.next());
    db.close();
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(rs.next());
    EXPECT_EQ(rs.intForColumn("i"), 0);
    EXPECT_FALSE(db.executeQuery("SELECT i FROM t").next());
    EXPECT_FALSE(db.executeUpdate("insert into t (i) values (3)"));

    // A result left open would have kept the file locked.
    db::Database other(db.path());
    ASSERT_TRUE(other.open());
    EXPECT_TRUE(other.beginTransaction());
    EXPECT_TRUE(other.commit());
}

TEST_F(DatabaseTest, TransactionsAreExclusiveAndCommitOrRollBack)
{
    db::Database reader(db.path());
    ASSERT_TRUE(reader.open());

    ASSERT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.inTransaction());
    EXPECT_FALSE(db.beginTransaction()) << "no nesting";
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (1)"));
    EXPECT_FALSE(reader.executeQuery("SELECT i FROM t").next()) << "an exclusive lock keeps readers out";
    ASSERT_TRUE(db.commit());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(reader.executeQuery("SELECT i FROM t").next());

    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.executeUpdate("insert into t (i) values (2)"));
    ASSERT_TRUE(db.rollback());
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 1);

    EXPECT_FALSE(db.commit()) << "nothing to commit";
    EXPECT_FALSE(db.rollback());
}

/*
 * Checks that the pages handed out by db::PageTracking are enough to rebuild an SQLite file byte
 * for byte. The tests write to a store in a temporary directory, take the changed pages and feed
 * them to a PageCopy, whose rebuild() is held against the bytes on disk. Tracking is installed and
 * the journal mode chosen before the database opens. A take hands over the pages of finished write
 * groups once, so a copy stays equal to the file only while no take is skipped. The cases run
 * twice, with the journal as a file and in memory.
 */
#include "platform/db/Database.h"
#include "platform/db/PageTracking.h"
#include "store/SchemaPreparation.h"
#include "store/StorePaths.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::size_t pageSize = 4096; // the unit of the copy, as written in the header

// A file that cannot be opened reads as empty, just like one of zero length.
Bytes fileBytes(const std::string& path)
{
    Bytes bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        unsigned char buffer[8192];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Stands in for the page store of the browser: keeps each page it was given
// and the last size, and rebuilds the file from them.
struct PageCopy {
    // Keyed by the page's position in the file counted from 0, so page 2 starts at byte 8192.
    std::map<std::uint32_t, Bytes> pages;
    std::int64_t size = 0;
    int writes = 0;

    // The bytes lie one page after another in the order of changes.pages: for pages {0, 5}, page 5
    // is found at bytes 4096 to 8191. A page that comes again replaces the older one, and the size
    // is replaced even when it shrinks.
    void apply(const db::PageTracking::Changes& changes)
    {
        ASSERT_EQ(changes.bytes.size(), changes.pages.size() * pageSize);
        for (std::size_t i = 0; i < changes.pages.size(); ++i) {
            auto from = changes.bytes.begin() + static_cast<std::ptrdiff_t>(i * pageSize);
            pages[changes.pages[i]] = Bytes(from, from + static_cast<std::ptrdiff_t>(pageSize));
        }
        size = changes.fileSize;
        ++writes;
    }

    // A page that was not handed over is filled with zeroes, so a missed write shows up as a
    // difference. Pages past the size stay in the map but are not read, which covers a file that
    // has shrunk.
    Bytes rebuild() const
    {
        Bytes bytes;
        for (std::uint32_t page = 0; page * pageSize < static_cast<std::uint64_t>(size); ++page) {
            auto found = pages.find(page);
            Bytes part = found != pages.end() ? found->second : Bytes(pageSize, 0);
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        bytes.resize(static_cast<std::size_t>(size));
        return bytes;
    }
};

// Gives an empty string both for a query without rows and for a NULL.
std::string firstValue(db::Database& db, const char* sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    return rs.next() ? rs.stringForColumnIndex(0).value_or("") : "";
}

bool exists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// Each case with the journal as a file (native) and in memory (the browser).
class PagesTest : public ::testing::TestWithParam<bool> {
protected:
    // The order matters: writes are tracked from the first one, and the connection opens with the
    // journal mode of this case.
    void SetUp() override
    {
        ASSERT_TRUE(db::PageTracking::install());
        db::Database::setJournalInMemory(GetParam());
        ASSERT_TRUE(db.open());
    }

    // The setting is static and outlives the fixture, so it is put back for the tests that follow.
    void TearDown() override { db::Database::setJournalInMemory(false); }

    void run(const std::string& sql) { ASSERT_TRUE(db.executeUpdate(sql)) << sql << ": " << db.lastErrorMessage(); }

    // Each hand is a write group of its own, with the times from, from + 1 and so on. hands(100,
    // 2) covers 2 to 101, which is where the correction at time 50 finds its row.
    void hands(int n, int from)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(db.beginTransaction());
            double time = from + i;
            ASSERT_TRUE(db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (8, -8, 0, 0, ?, 'G', 3, 0, 0, 0, 0, 1)", {time}));
            ASSERT_TRUE(db.executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values (8, -8, 0, 0, 'G', ?)", {time}));
            ASSERT_TRUE(db.commit());
        }
    }

    // Declared before db, since the path that db is built with has to lie in the temporary
    // directory.
    TempDocuments docs;
    db::Database db {store::databasePath()};
};

} // namespace

TEST_P(PagesTest, ACopyOfTheTakenPagesIsTheFileAfterEveryWriteGroup)
{
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"schema on a new file", [&] { store::prepareSchema(db); }},
        {"one hand", [&] { hands(1, 1); }},
        {"a hundred hands, one group each", [&] { hands(100, 2); }},
        {"a correction", [&] { run("update score set player1 = 24 where time = 50"); }},
        {"a large group that spills", [&] {
             // The setting stays with the connection, so the rollback step runs with two cached
             // pages as well. The 400 rows of 2000 hex digits come to some 800,000 bytes, far more
             // than such a cache holds, and reach the file before the commit.
             run("PRAGMA cache_size = 2");
             run("BEGIN EXCLUSIVE TRANSACTION;");
             for (int i = 0; i < 400; ++i)
                 run("insert into playerName (player1, player2, player3, player4, time) values (hex(randomblob(1000)), 'b', 'c', 'd', " + std::to_string(1000 + i) + ")");
             run("COMMIT TRANSACTION;");
         }},
        {"a spilled group rolled back", [&] {
             run("BEGIN EXCLUSIVE TRANSACTION;");
             run("delete from playerName");
             run("update score set player2 = player2 + 1");
             run("ROLLBACK TRANSACTION;");
         }},
        {"a reset", [&] { run("delete from score"); run("delete from accuScore"); }},
        {"the file shrinks", [&] { run("VACUUM"); }},
        {"a hand after it", [&] { hands(1, 5000); }},
    };
    PageCopy copy;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        copy.apply(db::PageTracking::take(db.path()));
        Bytes file = fileBytes(db.path());
        EXPECT_EQ(copy.size, static_cast<std::int64_t>(file.size()));
        // Compared inside EXPECT_TRUE so that a failure does not print both files byte by byte.
        EXPECT_TRUE(copy.rebuild() == file) << "the copy differs from the file";
        EXPECT_FALSE(db::PageTracking::hasChanges(db.path()));
    }

    // The copy opens as the same store.
    std::string copyPath = docs.file("copy.db");
    writeFile(copyPath, copy.rebuild());
    db::Database opened(copyPath);
    ASSERT_TRUE(opened.open());
    // The reset removed the first 101 hands and one was added after it. The 400 names are still
    // there because their deletion was rolled back.
    EXPECT_EQ(firstValue(opened, "SELECT count(*) FROM score"), "1");
    EXPECT_EQ(firstValue(opened, "SELECT count(*) FROM playerName"), "400");
    EXPECT_EQ(firstValue(opened, "PRAGMA integrity_check"), "ok");
}

TEST_P(PagesTest, OnlyWholeWriteGroupsAreTaken)
{
    store::prepareSchema(db);
    db::PageTracking::take(db.path());
    PageCopy copy;
    copy.apply(db::PageTracking::Changes{{}, {}, 0});
    Bytes before = fileBytes(db.path());

    // A small cache makes SQLite write pages into the file mid-group.
    run("PRAGMA cache_size = 2");
    run("BEGIN EXCLUSIVE TRANSACTION;");
    for (int i = 0; i < 300; ++i)
        run("insert into accuScore (player1, gameId, time) values (" + std::to_string(i) + ", hex(randomblob(1000)), " + std::to_string(i) + ")");
    // Without a spill there would be nothing to hold back, and the next check would prove nothing.
    ASSERT_NE(fileBytes(db.path()), before) << "the group did spill into the file";
    EXPECT_TRUE(db::PageTracking::take(db.path()).empty()) << "nothing leaves while the group is open";

    run("COMMIT TRANSACTION;");
    db::PageTracking::Changes changes = db::PageTracking::take(db.path());
    EXPECT_FALSE(changes.empty());
    EXPECT_TRUE(db::PageTracking::take(db.path()).empty()) << "taken once";
}

TEST_P(PagesTest, WritesBeforeAReopenAreStillTaken)
{
    store::prepareSchema(db);
    PageCopy copy;
    copy.apply(db::PageTracking::take(db.path()));
    hands(5, 1);
    // The pages of the first five hands are not taken before the close, so the tracking has to
    // keep them by path and not by connection.
    db.close();
    ASSERT_TRUE(db.open());
    hands(5, 10);

    copy.apply(db::PageTracking::take(db.path()));
    EXPECT_TRUE(copy.rebuild() == fileBytes(db.path()));
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM score"), "10");
}

TEST_P(PagesTest, AFileNeverWrittenHasNothingToTake)
{
    EXPECT_TRUE(db::PageTracking::take(docs.file("absent.db")).empty());
    EXPECT_FALSE(db::PageTracking::hasChanges(docs.file("absent.db")));
}

TEST_P(PagesTest, TheJournalIsAFileOnlyWhereAsked)
{
    store::prepareSchema(db);
    const std::string journal = db.path() + "-journal";
    ASSERT_TRUE(db.beginTransaction());
    // SQLite creates the journal file when a page is first changed, so the check needs this insert
    // and not just an open transaction.
    run("insert into accuScore (player1, gameId, time) values (1, 'G', 1)");
    EXPECT_EQ(exists(journal), !GetParam());
    ASSERT_TRUE(db.rollback());
    EXPECT_FALSE(exists(journal));
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM accuScore"), "0");
    EXPECT_EQ(firstValue(db, "PRAGMA journal_mode"), GetParam() ? "memory" : "delete");
}

// The generator replaces the plain index in the test names with the journal mode.
INSTANTIATE_TEST_SUITE_P(Journal, PagesTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InMemory" : "AsAFile"; });

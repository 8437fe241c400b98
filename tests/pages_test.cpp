/*
 * Checks that the in-memory file layer under SQLite passes on a database's changed pages in whole
 * write groups, so that a copy built from them equals the file. PageCopy plays that copy: pages
 * reach it through keep() while it is the sink, or through apply() when a test takes them itself,
 * and rebuild() joins them into a file again. PagesTest runs each case with both journal settings.
 * The sink and the journal setting outlive a single test, so SetUp() puts them in place before the
 * database opens and TearDown() resets them after it closes.
 */
#include "platform/db/Database.h"
#include "platform/db/MemoryVfs.h"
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

// Returns a copy, so bytes saved before a write group can be compared after SQLite has changed the
// file. A file the layer does not hold gives empty bytes.
Bytes heldBytes(const std::string& path)
{
    const Bytes* held = db::MemoryVfs::held(path);
    return held ? *held : Bytes{};
}

// Asks the real file system through fopen, past the in-memory layer, so a file held only in memory
// counts as absent.
bool onDisk(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// Stands in for the lasting copy (the browser's page store, or the disk):
// keeps each page it was given and the last size, and rebuilds the file
// from them.
struct PageCopy : db::MemoryVfs::Sink {
    // Keyed by page number, so a later write of a page replaces the earlier one. Pages beyond the
    // end of a shrunken file stay in the map, and rebuild() leaves them out by size.
    std::map<std::uint32_t, Bytes> pages;
    std::int64_t size = 0;
    int writes = 0;

    void apply(const db::MemoryVfs::Changes& changes)
    {
        // The bytes are the pages one after another, in the order of their numbers in
        // changes.pages: entry 2 covers bytes 8192 to 12287. A length that does not match ends the
        // call before the loop can read past the end.
        ASSERT_EQ(changes.bytes.size(), changes.pages.size() * pageSize);
        for (std::size_t i = 0; i < changes.pages.size(); ++i) {
            auto from = changes.bytes.begin() + static_cast<std::ptrdiff_t>(i * pageSize);
            pages[changes.pages[i]] = Bytes(from, from + static_cast<std::ptrdiff_t>(pageSize));
        }
        size = changes.fileSize;
        ++writes;
    }

    // Joins the pages up to the last size and cuts off the rest: a size of 10000 takes pages 0 to
    // 2, 12288 bytes, and trims them to 10000. A page that was not handed over becomes zeros, so a
    // lost page shows up as a difference from the file.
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

    // As a sink: of the store only, which is all these tests write.
    Found load(const std::string&, Bytes& bytes) override
    {
        // Until a first group has arrived there is no copy, and the database starts as a new file.
        if (writes == 0)
            return Found::Absent;
        bytes = rebuild();
        return Found::Loaded;
    }
    bool keep(const std::string&, const db::MemoryVfs::Changes& changes) override
    {
        apply(changes);
        return true;
    }
    bool remove(const std::string&) override { return false; }
    bool rename(const std::string&, const std::string&) override { return false; }
};

// A result without rows and a NULL both give an empty string.
std::string firstValue(db::Database& db, const char* sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    return rs.next() ? rs.stringForColumnIndex(0).value_or("") : "";
}

// Each case with the journal as SQLite's own file (native) and in SQLite's
// memory (the browser); either way it never leaves the file layer. The copy
// is the layer's sink unless a case takes the pages itself, as the
// browser's page store does.
class PagesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db::MemoryVfs::install());
        // The previous sink is kept for TearDown(). The copy has to be in place before the open,
        // which loads the file through it.
        m_disk = db::MemoryVfs::setSink(&copy);
        db::Database::setJournalInMemory(GetParam());
        ASSERT_TRUE(db.open());
    }

    void TearDown() override
    {
        // The database closes while its sink still exists. The sink is then replaced, since copy
        // is destroyed with the fixture, and the held file is dropped so that the next case starts
        // without it.
        db.close();
        db::Database::setJournalInMemory(false);
        db::MemoryVfs::setSink(m_disk);
        db::MemoryVfs::remove(db.path());
    }

    // The page store's way: nothing leaves until it takes the pages.
    void takePagesItself() { db::MemoryVfs::setSink(nullptr); }

    void run(const std::string& sql) { ASSERT_TRUE(db.executeUpdate(sql)) << sql << ": " << db.lastErrorMessage(); }

    // Stores n hands, each in its own transaction and so its own write group, at times from, from
    // + 1 and so on. hands(100, 2) covers times 2 to 101, among them the 50 that the correction
    // step updates.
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

    // Members are initialised in this order, so docs is ready when databasePath() is called for
    // db.
    TempDocuments docs;
    PageCopy copy;
    db::Database db {store::databasePath()};

private:
    db::MemoryVfs::Sink* m_disk = nullptr;
};

} // namespace

TEST_P(PagesTest, TheSinksCopyIsTheFileAfterEveryWriteGroup)
{
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on one another and must stay in this order. The cache size set for the large
    // group also holds for the later steps on this connection.
    const Step steps[] = {
        {"schema on a new file", [&] { store::prepareSchema(db); }},
        {"one hand", [&] { hands(1, 1); }},
        {"a hundred hands, one group each", [&] { hands(100, 2); }},
        {"a correction", [&] { run("update score set player1 = 24 where time = 50"); }},
        {"a large group that spills", [&] {
             // Two cached pages are about 8 KB, while the 400 rows carry 2000 characters each, so
             // SQLite has to write pages to the file before the commit.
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
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        int before = copy.writes;
        step.act();
        // More than before, not exactly one more, as a step may hold many groups.
        EXPECT_GT(copy.writes, before) << "the group reached the sink";
        Bytes file = heldBytes(db.path());
        EXPECT_EQ(copy.size, static_cast<std::int64_t>(file.size()));
        EXPECT_TRUE(copy.rebuild() == file) << "the copy differs from the file";
        EXPECT_FALSE(db::MemoryVfs::hasChanges(db.path()));
    }
    EXPECT_FALSE(onDisk(db.path())) << "the file went to the disk, not to the sink";

    // Let go at the close, the file is opened again from the copy alone.
    db.close();
    EXPECT_EQ(db::MemoryVfs::held(db.path()), nullptr);
    ASSERT_TRUE(db.open());
    // One hand was stored after the reset. The 400 names are there because the delete in the
    // spilled group was rolled back.
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM score"), "1");
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM playerName"), "400");
    EXPECT_EQ(firstValue(db, "PRAGMA integrity_check"), "ok");
}

TEST_P(PagesTest, OnlyWholeWriteGroupsLeave)
{
    store::prepareSchema(db);
    const Bytes before = heldBytes(db.path());
    const int kept = copy.writes;

    // A small cache makes SQLite write pages into the file mid-group.
    run("PRAGMA cache_size = 2");
    run("BEGIN EXCLUSIVE TRANSACTION;");
    for (int i = 0; i < 300; ++i)
        run("insert into accuScore (player1, gameId, time) values (" + std::to_string(i) + ", hex(randomblob(1000)), " + std::to_string(i) + ")");
    // Without a spill the next two checks would pass for want of anything to hand over.
    ASSERT_NE(heldBytes(db.path()), before) << "the group did spill into the file";
    EXPECT_EQ(copy.writes, kept) << "the sink was handed part of a group";
    EXPECT_TRUE(db::MemoryVfs::take(db.path()).empty()) << "nothing is taken while the group is open";

    run("COMMIT TRANSACTION;");
    EXPECT_EQ(copy.writes, kept + 1);
    EXPECT_TRUE(copy.rebuild() == heldBytes(db.path()));
}

TEST_P(PagesTest, ThePageStoreTakesWholeGroupsOnce)
{
    // Comes before the schema is written, so that those pages too wait for take().
    takePagesItself();
    store::prepareSchema(db);
    PageCopy taken;
    // Takes the schema's pages first, so the empty take below speaks for the open group alone.
    taken.apply(db::MemoryVfs::take(db.path()));
    run("PRAGMA cache_size = 2");
    run("BEGIN EXCLUSIVE TRANSACTION;");
    for (int i = 0; i < 300; ++i)
        run("insert into accuScore (player1, gameId, time) values (" + std::to_string(i) + ", hex(randomblob(1000)), " + std::to_string(i) + ")");
    EXPECT_TRUE(db::MemoryVfs::take(db.path()).empty()) << "nothing leaves while the group is open";

    run("COMMIT TRANSACTION;");
    taken.apply(db::MemoryVfs::take(db.path()));
    EXPECT_TRUE(taken.rebuild() == heldBytes(db.path()));
    EXPECT_TRUE(db::MemoryVfs::take(db.path()).empty()) << "taken once";
}

TEST_P(PagesTest, WritesBeforeAReopenAreStillTaken)
{
    takePagesItself();
    store::prepareSchema(db);
    PageCopy taken;
    taken.apply(db::MemoryVfs::take(db.path()));
    hands(5, 1);
    // No sink receives the pages here, so the first five hands must survive the close and the
    // reopen inside the layer. The single take below has to bring them along with the next five.
    db.close();
    ASSERT_TRUE(db.open());
    hands(5, 10);

    taken.apply(db::MemoryVfs::take(db.path()));
    EXPECT_TRUE(taken.rebuild() == heldBytes(db.path()));
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM score"), "10");
}

TEST_P(PagesTest, AFileNeverWrittenHasNothingToTake)
{
    EXPECT_TRUE(db::MemoryVfs::take(docs.file("absent.db")).empty());
    EXPECT_FALSE(db::MemoryVfs::hasChanges(docs.file("absent.db")));
}

TEST_P(PagesTest, TheJournalIsAFileOnlyWhereAskedAndNeverLeavesMemory)
{
    store::prepareSchema(db);
    const std::string journal = db.path() + "-journal";
    ASSERT_TRUE(db.beginTransaction());
    run("insert into accuScore (player1, gameId, time) values (1, 'G', 1)");
    // Checked inside the transaction, because in this mode SQLite deletes the journal file when
    // the transaction ends. With the journal in memory there is no such file to hold.
    EXPECT_EQ(db::MemoryVfs::held(journal) != nullptr, !GetParam());
    EXPECT_FALSE(onDisk(journal));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(db::MemoryVfs::held(journal), nullptr);
    EXPECT_EQ(firstValue(db, "SELECT count(*) FROM accuScore"), "0");
    EXPECT_EQ(firstValue(db, "PRAGMA journal_mode"), GetParam() ? "memory" : "delete");
}

// Names the two runs InMemory and AsAFile, so a failure tells which journal setting it came from.
INSTANTIATE_TEST_SUITE_P(Journal, PagesTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InMemory" : "AsAFile"; });

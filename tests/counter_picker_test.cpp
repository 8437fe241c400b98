// The running-score wheels: their rows, growth at either end, moves of any
// size, a wheel turned by hand, and the rebuild from the newest snapshot.
#include "counter/TilewiseViewController.h"
#include "platform/db/Database.h"
#include "platform/ui/PickerView.h"
#include "support/CounterFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class CounterPickerTest : public CounterFixture {
protected:
    void SetUp() override { launch(); }

    ui::PickerView& picker() { return *counter().pickerView(); }
    int rows(int c) { return picker().numberOfRowsInComponent(c); }
    int selected(int c) { return picker().selectedRowInComponent(c); }
    std::string shown(int c) { return picker().titleForRow(selected(c), c); }

    void storeSnapshot(std::array<int, 4> t)
    {
        database().executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values "
                                 "(?, ?, ?, ?, ?, ?)",
                                 {t[0], t[1], t[2], t[3], counter().gameId(), 2e9 + rowsStored++});
    }
    int rowsStored = 0;
};

TEST_F(CounterPickerTest, SmallMovesSelectTheRowOfTheNewTotal)
{
    auto& c = counter();
    EXPECT_EQ(c.doCheckLimAndSelect(24, 0), 12264);
    EXPECT_EQ(picker().titleForRow(12264, 0), "24");
    EXPECT_EQ(c.doCheckLowerLimAndSelect(16, 1), 12304);
    EXPECT_EQ(shown(1), "-16");
    EXPECT_EQ(rows(0), 24577);
    EXPECT_EQ(rows(1), 24577);
}

TEST_F(CounterPickerTest, ATargetNearAnEndGrowsThatEndByOneChunk)
{
    auto& c = counter();
    // Row 12288 - 6145 = 6143 lies within the margin of the top.
    int row = c.doCheckLimAndSelect(6145, 0);
    EXPECT_EQ(rows(0), 24577 + 12288);
    EXPECT_EQ(row, 6143 + 12288);
    EXPECT_EQ(c.getScore(0), 6145);
    EXPECT_EQ(picker().titleForRow(0, 0), "24576");

    c.doCheckLimAndSelect(6144, 1);
    EXPECT_EQ(rows(1), 24577) << "row 6144 is outside the margin";

    c.doCheckLowerLimAndSelect(6145, 2);
    EXPECT_EQ(rows(2), 24577 + 12288);
    EXPECT_EQ(c.getScore(2), -6145);
    EXPECT_EQ(picker().titleForRow(rows(2) - 1, 2), "-24576");
    c.doCheckLowerLimAndSelect(6143, 3);
    EXPECT_EQ(rows(3), 24577);
}

TEST_F(CounterPickerTest, AnyStoredTotalShowsAfterARebuild)
{
    auto& c = counter();
    const std::array<int, 4> snapshots[] = {
        {100000, -100000, 24577, -24577},
        {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1},
        {7, -7, 0, 1},
    };
    for (const auto& t : snapshots) {
        storeSnapshot(t);
        c.doUpdatePickerFromSql();
        for (int i = 0; i < 4; ++i) {
            const std::int64_t top = std::stoll(picker().titleForRow(0, i));
            const std::int64_t bottom = std::stoll(picker().titleForRow(rows(i) - 1, i));
            EXPECT_GE(top, 0);
            EXPECT_LE(bottom, 0) << "0 stays on every wheel";
            EXPECT_LE(top, INT_MAX);
            EXPECT_GE(bottom, INT_MIN);
            EXPECT_EQ(top - bottom + 1, rows(i));
            EXPECT_GT(rows(i), 0);
        }
    }
    // Ordinary totals come back exactly, also after the lists grew far.
    storeSnapshot({100000, -100000, 24577, -24577});
    c.doUpdatePickerFromSql();
    EXPECT_EQ(totals(), (std::array {100000, -100000, 24577, -24577}));
    EXPECT_EQ(shown(0), "100000");
}

TEST_F(CounterPickerTest, TheExtremesSaturateWhereARowWouldNotFitAnInt)
{
    auto& c = counter();
    storeSnapshot({INT_MAX, INT_MIN, 0, 0});
    c.doUpdatePickerFromSql();
    EXPECT_LE(rows(0), INT_MAX);
    EXPECT_LE(rows(1), INT_MAX);
    // Nearly INT_MAX rows from the 0 row fit, within a chunk of the extreme.
    EXPECT_GT(c.getScore(0), INT_MAX - 2 * 12288 - 2);
    EXPECT_LT(c.getScore(1), INT_MIN + 2 * 12288 + 2);
    EXPECT_EQ(c.getScore(2), 0);
    // Raising a saturated total further is harmless.
    const int row = c.doCheckLimAndSelect(INT_MAX, 0);
    EXPECT_EQ(row, 0);
    c.doCheckLowerLimAndSelect(INT_MAX, 1);
    EXPECT_EQ(selected(1), rows(1) - 1);
    c.doResetPicker();
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
}

TEST_F(CounterPickerTest, AWheelTurnedByHandIsStoredAsASnapshotOnly)
{
    ASSERT_TRUE(driver().turnWheel(picker(), 1, 12288 - 30));
    EXPECT_EQ(counter().getScore(1), 30);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 0);
    EXPECT_EQ(newestSnapshotTotals(), (std::array {0, 30, 0, 0}));

    // Near the top the list grows, the chosen value stays.
    ASSERT_TRUE(driver().turnWheel(picker(), 2, 100));
    EXPECT_EQ(rows(2), 24577 + 12288);
    EXPECT_EQ(counter().getScore(2), 12188);
    ASSERT_TRUE(driver().turnWheel(picker(), 3, rows(3) - 5));
    EXPECT_EQ(rows(3), 24577 + 12288);
    EXPECT_EQ(counter().getScore(3), -12284);
    EXPECT_EQ(newestSnapshotTotals(), (std::array {0, 30, 12188, -12284}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), 3);

    relaunch();
    EXPECT_EQ(totals(), (std::array {0, 30, 12188, -12284}));
}

// A finger that brushes a wheel and leaves it on its row turned nothing: no
// total moves and nothing is written, so nothing appears to take back.
TEST_F(CounterPickerTest, AWheelComingToRestOnItsOwnRowIsNoTurn)
{
    ASSERT_TRUE(playHand(0, 1, 3));
    ASSERT_EQ(totals(), (std::array {8, -8, 0, 0}));
    const int snapshots = countRows("SELECT count(*) AS n FROM accuScore");
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(driver().turnWheel(picker(), c, selected(c)));
    }
    EXPECT_EQ(totals(), (std::array {8, -8, 0, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), snapshots);
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM score"), 1);

    // One row up is 1 point more: a turn, stored.
    ASSERT_TRUE(driver().turnWheel(picker(), 2, selected(2) - 1));
    EXPECT_EQ(totals(), (std::array {8, -8, 1, 0}));
    EXPECT_EQ(countRows("SELECT count(*) AS n FROM accuScore"), snapshots + 1);
}

TEST_F(CounterPickerTest, OnlyTheNewestSnapshotOfTheGameCounts)
{
    storeSnapshot({1, 2, 3, -6});
    storeSnapshot({24, -8, -8, -8});
    database().executeUpdate("insert into accuScore (player1, player2, player3, player4, gameId, time) values "
                             "(5, 5, 5, -15, 'OTHER', 9e9)");
    counter().doUpdatePickerFromSql();
    EXPECT_EQ(totals(), (std::array {24, -8, -8, -8}));
}

TEST_F(CounterPickerTest, ResetKeepsTheListsLengths)
{
    auto& c = counter();
    c.doCheckLimAndSelect(20000, 0);
    const int grown = rows(0);
    c.doResetPicker();
    EXPECT_EQ(totals(), (std::array {0, 0, 0, 0}));
    EXPECT_EQ(rows(0), grown);
    EXPECT_EQ(shown(0), "0");
}

} // namespace

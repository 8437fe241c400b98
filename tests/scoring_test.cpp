/*
 * Checks the scoring chain one step at a time and then as a whole: a fan count becomes points,
 * points become the winner's and loser's amounts, and those become a change for each of the four
 * seats. The database tests then store hands and have calcAccuScore value them again from fan and
 * seats, logging the totals as one line. Many rows use extreme integers, because the arithmetic is
 * expected to stop at the limits of int instead of overflowing. The later tests share a fixture
 * whose log capture has to be emptied before the call being checked.
 */
#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/SchemaPreparation.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

using Totals = std::array<int, 4>;

TEST(DoCalcScore, FanToPointsUnderBothTables)
{
    struct Row {
        int fan;
        int type0;
        int type1;
    };
    // Type 0 doubles up to 1 << 30 and stays there, since one more doubling doesn't fit in an int.
    // Type 1 leaves the powers of two at 5 fan, with 24 for 32, and is flat at 256 from 12 fan on.
    // Negative fans are worth 0 in both.
    const Row rows[] = {
        {0, 1, 1}, {1, 2, 2}, {2, 4, 4}, {3, 8, 8}, {4, 16, 16}, {5, 32, 24}, {6, 64, 32},
        {7, 128, 48}, {8, 256, 64}, {9, 512, 96}, {10, 1024, 128}, {11, 2048, 192}, {12, 4096, 256},
        {-1, 0, 0},
        {13, 8192, 256}, {29, 1 << 29, 256}, {30, 1 << 30, 256}, {31, 1 << 30, 256},
        {INT_MAX, 1 << 30, 256}, {INT_MIN, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Common::doCalcScore(0, row.fan), row.type0) << "type 0, fan " << row.fan;
        EXPECT_EQ(Common::doCalcScore(1, row.fan), row.type1) << "type 1, fan " << row.fan;
        // Any type other than 0 is type 1.
        EXPECT_EQ(Common::doCalcScore(2, row.fan), row.type1) << "type 2, fan " << row.fan;
        EXPECT_EQ(Common::doCalcScore(-1, row.fan), row.type1) << "type -1, fan " << row.fan;
    }
}

TEST(CalcWinLoserScore, SettlesSelfDrawsAndDiscardWins)
{
    struct Case {
        int points;
        int loserIdx;
        bool halve;
        int winScore;
        int loserScore;
    };
    // Halving is integer division, so a 1-point self-draw gives 3 / 2 = 1 to the winner and 1 / 2
    // = 0 from each loser. Tripling stops at the int limit before the halving: INT_MAX stays
    // INT_MAX and then becomes INT_MAX / 2.
    const Case cases[] = {
        {8, 4, false, 24, 8},
        {8, 4, true, 12, 4},
        {1, 4, true, 1, 0},
        {8, 2, true, 8, 8},
        {8, 2, false, 8, 8},
        {0, 4, false, 0, 0},
        {1 << 30, 4, false, INT_MAX, 1 << 30},
        {INT_MAX, 4, true, INT_MAX / 2, INT_MAX / 2},
        {INT_MIN, 4, false, INT_MIN, INT_MIN},
        {INT_MIN, 0, false, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        Common::WinLoserScore amounts = Common::calcWinLoserScore(c.points, c.loserIdx, c.halve);
        EXPECT_EQ(amounts.winScore, c.winScore) << c.points << " from " << c.loserIdx << " halve " << c.halve;
        EXPECT_EQ(amounts.loserScore, c.loserScore) << c.points << " from " << c.loserIdx << " halve " << c.halve;
    }
}

// The one valuation and message that the counter screen and the record
// editor both show; the editor passes halve off.
TEST(ValueHand, ValuesAHandAndWordsItsAlert)
{
    struct Case {
        int scoreType, fan, loserIdx;
        bool halve;
        int points, winScore, loserScore;
        const char* message;
    };
    // The points stay those of the fan table even when a self-draw is halved: 3 fan keeps 8 while
    // the winner's 24 becomes 12 and each loser's 8 becomes 4. Only then does the alert carry the
    // halving note.
    const Case cases[] = {
        {0, 4, 2, false, 16, 16, 16, "甲驘了16點，丙輸了16點"},
        {0, 4, 2, true, 16, 16, 16, "甲驘了16點，丙輸了16點"}, // halving is for self-draws only
        {0, 3, 4, false, 8, 24, 8, "甲驘了24點，其餘各輸了8點"},
        {0, 3, 4, true, 8, 12, 4, "甲驘了12點，其餘各輸了4點 (自摸點數除2)"},
        {1, 5, 0, false, 24, 24, 24, "甲驘了24點，阿明輸了24點"},
        {1, 7, 4, true, 48, 72, 24, "甲驘了72點，其餘各輸了24點 (自摸點數除2)"},
        {1, 12, 4, false, 256, 768, 256, "甲驘了768點，其餘各輸了256點"},
    };
    // Indexed by loserIdx, so a fifth entry is needed for self-draws, where it is 4. Their message
    // speaks of the rest of the table and names no loser.
    const char* const losers[] = {"阿明", "乙", "丙", "丁", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Common::HandValue value = Common::valueHand(c.scoreType, c.fan, c.loserIdx, c.halve);
        EXPECT_EQ((std::array {value.points, value.winScore, value.loserScore}),
                  (std::array {c.points, c.winScore, c.loserScore}));
        EXPECT_EQ(Common::handMessage("甲", losers[c.loserIdx], c.loserIdx, value, c.halve), c.message);
    }
}

TEST(CalcHandDeltas, SplitsAHandAmongTheFourPlayers)
{
    struct Case {
        int winIdx;
        int loserIdx;
        int winScore;
        int loserScore;
        Totals change;
    };
    // Each side is applied only if its index fits: with winner -1 or 4 the discarder still pays,
    // but a self-draw without a winner moves nothing. A loser's amount is negated, and as -INT_MIN
    // doesn't fit in an int it becomes INT_MAX.
    const Case cases[] = {
        {2, 0, 16, 16, {-16, 0, 16, 0}},
        {1, 4, 48, 16, {-16, 48, -16, -16}},
        {-1, 3, 8, 8, {0, 0, 0, -8}},
        {-1, 4, 8, 8, {0, 0, 0, 0}},
        {4, 1, 8, 8, {0, -8, 0, 0}},
        {0, 1, INT_MIN, INT_MIN, {INT_MIN, INT_MAX, 0, 0}},
        {0, 4, INT_MAX, INT_MIN, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        Common::HandDeltas deltas = Common::calcHandDeltas(c.winIdx, c.loserIdx, c.winScore, c.loserScore);
        EXPECT_EQ(deltas.change, c.change) << c.winIdx << " from " << c.loserIdx;
        EXPECT_EQ(deltas[0], c.change[0]);
    }
}

TEST(CalcHandDeltas, EveryHandOfTheFanButtonsSumsToZero)
{
    for (int type = 0; type <= 1; ++type) {
        // The points for 1 to 12 fan are even in both tables, so halving loses nothing: 2 points
        // give 3 to the winner and 1 from each loser. At 0 fan the single point would halve to 1
        // and 0, and the sum would not be zero.
        for (int fan = 1; fan <= 12; ++fan) {
            for (int win = 0; win < 4; ++win) {
                for (int loser = 0; loser <= 4; ++loser) {
                    // Nobody wins on their own discard. A loser of 4 doesn't match any winner, so
                    // the self-draws are kept.
                    if (loser == win)
                        continue;
                    for (bool halve : {false, true}) {
                        auto amounts = Common::calcWinLoserScore(Common::doCalcScore(type, fan), loser, halve);
                        auto d = Common::calcHandDeltas(win, loser, amounts.winScore, amounts.loserScore);
                        EXPECT_EQ(d[0] + d[1] + d[2] + d[3], 0) << type << " " << fan << " " << win << " " << loser;
                    }
                }
            }
        }
    }
}

TEST(IntToWind, NamesTheFourWindsAndNothingElse)
{
    const std::pair<int, const char*> cases[] = {
        {0, "東"}, {1, "南"}, {2, "西"}, {3, "北"}, {4, ""}, {-1, ""}, {INT_MIN, ""}, {INT_MAX, ""},
    };
    for (const auto& [index, name] : cases)
        EXPECT_EQ(Common::intToWind(index), name) << index;
}

struct Hand {
    const char* gameId;
    std::optional<int> winIdx;
    std::optional<int> loserIdx;
    int fan;
    // The points written in the row itself. A rebuild ignores them, so they matter only where a
    // test makes them differ from the value of the hand.
    Totals stored {0, 0, 0, 0};
};

class CalcAccuScoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open());
        store::prepareSchema(db);
        // Drops whatever opening and preparing the database logged, so a test sees only its own
        // lines.
        capture.clear();
    }

    // This method shares its name with the namespace, but store::prepareSchema above still
    // resolves, because a name before :: is looked up only among namespaces and types.
    void store(const std::vector<Hand>& hands)
    {
        double time = 1000.0;
        for (const Hand& h : hands) {
            ASSERT_TRUE(db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)",
                {h.stored[0], h.stored[1], h.stored[2], h.stored[3], time++, h.gameId, h.fan, h.winIdx, h.loserIdx}));
        }
    }

    TempDocuments docs;
    LogCapture capture;
    db::Database db {docs.file("mahjong.db")};
};

const Hand marker {"G", std::nullopt, std::nullopt, -1};
const Hand p1From0Fan3 {"G", 1, 0, 3};
const Hand p2SelfDrawFan2 {"G", 2, 4, 2};
const Hand p3From1Fan5 {"G", 3, 1, 5};

TEST_F(CalcAccuScoreTest, RevaluesEveryHandOfTheGame)
{
    struct Case {
        const char* what;
        std::vector<Hand> hands;
        int scoreType;
        Totals totals;
    };
    // By seat, the two hands give -8 - 4 = -12, 8 - 4 = 4, 12 and -4. The 5-fan discard then moves
    // 32 points from seat 1 to seat 3 under type 0, but 24 under type 1. Game ids are matched by
    // case, so "g" isn't "G". In the last row each loser drops 1 << 30 per hand: two hands reach
    // INT_MIN exactly, and the third must stay there.
    const std::vector<Case> cases = {
        {"no rows", {}, 0, {0, 0, 0, 0}},
        {"marker only", {marker}, 0, {0, 0, 0, 0}},
        {"two hands, type 0", {marker, p1From0Fan3, p2SelfDrawFan2}, 0, {-12, 4, 12, -4}},
        {"two hands, type 1", {marker, p1From0Fan3, p2SelfDrawFan2}, 1, {-12, 4, 12, -4}},
        {"and a 5-fan discard, type 0", {p1From0Fan3, p2SelfDrawFan2, p3From1Fan5}, 0, {-12, -28, 12, 28}},
        {"and a 5-fan discard, type 1", {p1From0Fan3, p2SelfDrawFan2, p3From1Fan5}, 1, {-12, -20, 12, 20}},
        {"halved self-draw counts in full", {{"G", 1, 4, 3, {-4, 12, -4, -4}}}, 0, {-8, 24, -8, -8}},
        {"other games ignored", {{"H", 0, 1, 12}, p1From0Fan3, {"g", 2, 3, 4}}, 0, {-8, 8, 0, 0}},
        {"a corrupt store saturates", {{"G", 0, 4, 30}, {"G", 0, 4, 30}, {"G", 0, 4, 30}}, 0, {INT_MAX, INT_MIN, INT_MIN, INT_MIN}},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the hands of the previous one must go first or they
        // would be added to these totals.
        ASSERT_TRUE(db.executeUpdate("delete from score"));
        store(c.hands);
        capture.clear();
        EXPECT_EQ(Common::calcAccuScore(db, "G", c.scoreType), c.totals) << c.what;
        std::string line = "s1: " + std::to_string(c.totals[0]) + " s2: " + std::to_string(c.totals[1])
            + " s3: " + std::to_string(c.totals[2]) + " s4: " + std::to_string(c.totals[3]);
        // Compares the whole log, so the rebuild must write this line once and nothing else.
        EXPECT_EQ(capture.lines(), std::vector<std::string> {line}) << c.what;
    }
}

TEST_F(CalcAccuScoreTest, AFailedQueryGivesFourZeros)
{
    // With a hand stored, the zeros below must come from the failed query and not from an empty
    // game. The totals line is logged even then.
    store({p1From0Fan3});
    ASSERT_TRUE(db.executeUpdate("drop table score"));
    EXPECT_EQ(Common::calcAccuScore(db, "G", 0), (Totals {0, 0, 0, 0}));
    db.close();
    EXPECT_EQ(Common::calcAccuScore(db, "G", 0), (Totals {0, 0, 0, 0}));
    EXPECT_TRUE(capture.contains("s1: 0 s2: 0 s3: 0 s4: 0"));
}

} // namespace

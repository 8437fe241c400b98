// House rules: the valuation of every hand kind under each option, and the
// tables that keep a game's rule set and its hand-turned adjustments.
#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "scoring/RuleSet.h"
#include "store/RuleStore.h"
#include "store/SchemaPreparation.h"
#include "store/WriteGroup.h"
#include "support/TempDocuments.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace {

using Totals = std::array<int, 4>;
using rules::RuleSet;

// Sets the four options that decide points and refusals. Extra fans, what follows a draw and the
// stake keep their defaults, so tests that need them set them afterwards.
RuleSet with(int payment, int minFan, int capFan, int falseWinFan = 0)
{
    RuleSet r;
    r.payment = payment;
    r.minFan = minFan;
    r.capFan = capFan;
    r.falseWinFan = falseWinFan;
    return r;
}

// The default rules as the summary test spells them out: the discarder pays in full, a hand needs
// 1 fan and no cap applies.
const RuleSet kDefault;
// A cap of 0 means no cap. It does not hold hands down to 0 fan: the 3-fan rows under this set are
// still worth 8 points.
const RuleSet kHalf = with(RuleSet::kHalfPayment, 2, 0);
const RuleSet kCap8 = with(RuleSet::kFullPayment, 1, 8);
const RuleSet kCap10 = with(RuleSet::kFullPayment, 1, 10);
const RuleSet kCap13 = with(RuleSet::kFullPayment, 1, 13);
// A fixed fan for a false win goes before the cap. With 5 fan the offender pays 32 to each player,
// where the cap of 10 would make it 1024.
const RuleSet kFixed5Cap10 = with(RuleSet::kFullPayment, 1, 10, 5);

// Seats are 0 to 3, so 4 is the first loser index that names no player. The other hand kinds use
// codes far above it: 100 for a draw, 101 for a false win and 110 plus the payer's seat for a
// self-draw that one player pays.
constexpr int kSelf = 4;
constexpr int kDraw = rules::kDrawLoser;
constexpr int kFalse = rules::kFalseWinLoser;
int paidBy(int payer) { return rules::paidSelfDrawLoser(payer); }

// The changes are listed by seat and written out by hand, not computed, so an error in the code
// under test can't repeat itself here. The capped flag is set when the hand's own fan exceeds the
// cap; a false win valued at the cap leaves it false.
struct Case {
    const char* what;
    int scoreType;
    RuleSet rules;
    bool halve;
    int winIdx;
    int loserIdx;
    int fan;
    Totals change; // worked out by hand
    bool capped = false;
};

// Each row: the points of the fan from the table (辣辣上 2^fan; 半辣上
// 24, 32, 48, 64, 96, 128, 192, 256 from 5 fan, 384 at 13), then the split.
const Case kCases[] = {
    // 出銃 payment.
    {"全銃: 3 fan = 8, discarder pays all", 0, kDefault, false, 1, 0, 3, {-8, 8, 0, 0}},
    {"半銃: 8 = discarder 4, others 2 each", 0, kHalf, false, 1, 0, 3, {-4, 8, -2, -2}},
    {"半銃 半辣上: 6 fan = 32, discarder 16, others 8", 1, kHalf, false, 2, 3, 6, {-8, -8, 32, -16}},
    {"半銃 on a 1-fan hand of 2 points: no whole quarter, discarder pays", 1, kHalf, false, 0, 1, 1, {2, -2, 0, 0}},
    {"半銃 ignores halving: 2 fan = 4, 2 and 1 each", 0, kHalf, true, 3, 1, 2, {-1, -2, -1, 4}},
    // Fan cap.
    {"cap 8: 10 fan valued 8 fan = 256", 0, kCap8, false, 0, 2, 10, {256, 0, -256, 0}, true},
    {"cap 8 半辣上 self-draw 12 fan: 8 fan = 64, 192 to the winner", 1, kCap8, false, 3, kSelf, 12,
     {-64, -64, -64, 192}, true},
    {"cap 10 below it: 9 fan 半辣上 = 96", 1, kCap10, false, 1, 2, 9, {0, 96, -96, 0}},
    {"cap 13 at it: 13 fan 半辣上 self-draw = 384 each", 1, kCap13, false, 0, kSelf, 13, {1152, -384, -384, -384}},
    // Fans 0 and 13.
    {"0 fan (雞糊) = 1 point", 0, kDefault, false, 0, 1, 0, {1, -1, 0, 0}},
    {"0 fan 半辣上 = 1 point", 1, kDefault, false, 2, 0, 0, {-1, 0, 1, 0}},
    {"13 fan 辣辣上 = 8192", 0, kDefault, false, 2, 1, 13, {0, -8192, 8192, 0}},
    {"13 fan 半辣上 halved self-draw: 1152 / 2 = 576, 192 each", 1, kDefault, true, 1, kSelf, 13,
     {-192, 576, -192, -192}},
    // Draw.
    {"draw 辣辣上: nothing moves", 0, kDefault, false, -1, kDraw, 0, {0, 0, 0, 0}},
    {"draw 半辣上 under every option: nothing moves", 1, kHalf, true, -1, kDraw, 0, {0, 0, 0, 0}},
    // False win: the offender pays each other player.
    {"false win, no cap: 13 fan = 8192 each", 0, kDefault, false, 2, kFalse, 0, {8192, 8192, -24576, 8192}},
    {"false win, no cap 半辣上: 384 each", 1, kDefault, true, 1, kFalse, 0, {384, -1152, 384, 384}},
    {"false win, cap 8 半辣上: 64 each", 1, kCap8, false, 0, kFalse, 0, {-192, 64, 64, 64}},
    {"false win, fixed 5 fan over cap 10: 32 each", 0, kFixed5Cap10, false, 3, kFalse, 0, {32, 32, 32, -96}},
    // 包自摸: the payer pays what three would have.
    {"包自摸 3 fan: 3 x 8 = 24 from the payer", 0, kDefault, false, 1, paidBy(0), 3, {-24, 24, 0, 0}},
    {"包自摸 半辣上 5 fan halved: 3 x 24 / 2 = 36", 1, kDefault, true, 2, paidBy(3), 5, {0, 0, 36, -36}},
    {"包自摸 over cap 8: 3 x 256 = 768", 0, kCap8, false, 0, paidBy(1), 9, {768, -768, 0, 0}, true},
    // Halving.
    {"halved self-draw 3 fan: 12 and 4 each", 0, kDefault, true, 1, kSelf, 3, {-4, 12, -4, -4}},
    {"halved self-draw 半辣上 7 fan = 48: 72 and 24 each", 1, kDefault, true, 0, kSelf, 7, {72, -24, -24, -24}},
    {"halving leaves a discard whole", 0, kDefault, true, 0, 2, 4, {16, 0, -16, 0}},
    {"self-draw in full", 0, kDefault, false, 1, kSelf, 3, {-8, 24, -8, -8}},
    {"halving a 0-fan self-draw would make a point: 3 and 1 each", 0, kDefault, true, 0, kSelf, 0, {3, -1, -1, -1}},
    {"包自摸 of 0 fan halved: 3 from the payer", 1, kDefault, true, 2, paidBy(0), 0, {-3, 0, 3, 0}},
};

TEST(SettleHand, EveryOptionUnderBothTablesGivesTheHandWorkedOutByHand)
{
    for (const Case& c : kCases) {
        // Checks the table itself before the code: points only move between players, so a row that
        // does not add up to zero is a slip in the expectation.
        ASSERT_EQ(c.change[0] + c.change[1] + c.change[2] + c.change[3], 0) << "table row " << c.what;
        Common::Settlement s = Common::settleHand(c.scoreType, c.rules, c.halve, c.winIdx, c.loserIdx, c.fan);
        EXPECT_EQ(s.deltas.change, c.change) << c.what;
        EXPECT_EQ(s.capped, c.capped) << c.what;
    }
}

// Every fan button, every loser and both halvings under the default rules, from
// the two points tables as printed: a discard is paid by its discarder alone; a
// self-draw wins three times the points, paid by each of the three others; and
// halving halves both amounts of a self-draw only.
TEST(SettleHand, DefaultRulesValueTheFanButtonsByThePointsTables)
{
    //                              fan:  1  2  3   4   5   6    7    8    9    10    11    12
    constexpr std::array<std::array<int, 12>, 2> points {{
        {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}, // 辣辣上
        {2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 192, 256},       // 半辣上
    }};
    // Two tables, twelve fans, five losers and two halvings make 240 settlements. Unlike the cases
    // above, the expected split is worked out here from the printed points, independently of
    // settleHand.
    for (int type = 0; type <= 1; ++type)
        for (int fan = 1; fan <= 12; ++fan)
            for (int loser = 0; loser <= 4; ++loser)
                for (bool halve : {false, true}) {
                    // The winner is seat 1 unless seat 1 is the loser, in which case it is seat 2.
                    // Winner and loser are therefore never the same seat.
                    const int winner = loser == 1 ? 2 : 1;
                    const int p = points[static_cast<std::size_t>(type)][static_cast<std::size_t>(fan - 1)];
                    const bool selfDraw = loser == kSelf;
                    // Halving divides a self-draw only. For 3 fan the winner gets 3 x 8 / 2 = 12
                    // and each payer gives 4. The smallest points value here is 2, so the division
                    // leaves no remainder.
                    const int divisor = selfDraw && halve ? 2 : 1;
                    const int won = (selfDraw ? 3 * p : p) / divisor;
                    const int paid = p / divisor;
                    Totals change {};
                    // In a self-draw the three seats other than the winner pay. In a discard the
                    // condition holds for the discarder alone, and the remaining two stay at zero.
                    for (int i = 0; i < 4; ++i)
                        if (i != winner && (selfDraw || i == loser))
                            change[static_cast<std::size_t>(i)] = -paid;
                    change[static_cast<std::size_t>(winner)] = won;

                    auto now = Common::settleHand(type, kDefault, halve, winner, loser, fan);
                    SCOPED_TRACE(::testing::Message() << "type " << type << ", " << fan << " fan, loser " << loser
                                                      << (halve ? ", halved" : ""));
                    EXPECT_EQ(now.points, p);
                    EXPECT_EQ(now.deltas.change, change);
                    EXPECT_EQ(now.winScore, won);
                    EXPECT_EQ(now.loserScore, paid);
                }
}

// Pins the edges of the points: a negative fan is worth nothing, 0 fan is worth 1, and the tables
// part at 5 fan with 32 against 24. Beyond 13 fan table 1 stays at 384, while table 0 goes on
// doubling to 16384.
TEST(RulePoints, ThirteenFanIsTheLimitOfBothTables)
{
    const std::array<int, 3> cases[] = {
        {12, 4096, 256}, {13, 8192, 384}, {14, 16384, 384}, {0, 1, 1}, {5, 32, 24}, {-1, 0, 0},
    };
    for (const auto& [fan, type0, type1] : cases) {
        EXPECT_EQ(Common::doCalcRulePoints(0, fan), type0) << fan;
        EXPECT_EQ(Common::doCalcRulePoints(1, fan), type1) << fan;
    }
}

// Half payment needs hands that can be split, so it lifts a minimum of 0 or 1 to 2 fan but keeps a
// higher one such as 3. Under full payment the minimum holds as given, and 0 lets even a hand
// without fan through.
TEST(MinimumFan, RefusesHandsBelowItAndHalfPaymentNeedsTwo)
{
    struct Row {
        int payment;
        int minFan;
        int fan;
        bool refused;
    };
    const Row rows[] = {
        {RuleSet::kFullPayment, 1, 0, true},  {RuleSet::kFullPayment, 1, 1, false},
        {RuleSet::kFullPayment, 3, 2, true},  {RuleSet::kFullPayment, 3, 3, false},
        {RuleSet::kFullPayment, 0, 0, false}, {RuleSet::kFullPayment, 5, 4, true},
        {RuleSet::kHalfPayment, 1, 1, true},  {RuleSet::kHalfPayment, 0, 2, false},
        {RuleSet::kHalfPayment, 3, 2, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Common::isBelowMinimum(with(r.payment, r.minFan, 0), r.fan), r.refused)
            << r.payment << " min " << r.minFan << " fan " << r.fan;
}

TEST(DealPasses, AfterWinsTheDealerDidNotMakeAndAfterDrawsWhenTheRulesSaySo)
{
    RuleSet passes;
    passes.afterDraw = RuleSet::kDealPasses;
    // The rules are held by reference, so a set used in a row must outlive the array. Both
    // kDefault and the local set declared above do.
    struct Row {
        const char* what;
        const RuleSet& rules;
        int multipler;
        int winIdx;
        int loserIdx;
        int jong;
        bool passes;
    };
    // The deal passes when someone other than the dealer wins, however the hand is paid. A draw
    // passes it only under the option. A false win and a state row leave the deal where it is,
    // even with that option on.
    const Row rows[] = {
        {"non-dealer discard win", kDefault, 3, 1, 0, 0, true},
        {"dealer self-draw", kDefault, 3, 0, kSelf, 0, false},
        {"draw, dealer stays", kDefault, 0, -1, kDraw, 2, false},
        {"draw, deal passes", passes, 0, -1, kDraw, 2, true},
        {"false win by a non-dealer", passes, 0, 1, kFalse, 0, false},
        {"包自摸 by the dealer", kDefault, 4, 2, paidBy(1), 2, false},
        {"包自摸 by a non-dealer", kDefault, 4, 3, paidBy(1), 2, true},
        {"a state row", passes, -1, 0, 0, 1, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Common::dealPassesAfter(r.rules, r.multipler, r.winIdx, r.loserIdx, r.jong), r.passes) << r.what;
}

// The fan is looked at before the loser: -1 makes a state row even when the loser code is that of
// a draw. Loser codes are then matched exactly, and 109 and 114, the neighbours of the payer
// range, must fall outside it.
TEST(HandKinds, TheLoserIndexTellsEveryKindApart)
{
    using rules::HandKind;
    const std::tuple<int, int, HandKind> rows[] = {
        {3, 0, HandKind::Discard},        {3, 3, HandKind::Discard},   {3, 4, HandKind::SelfDraw},
        {0, 100, HandKind::Draw},         {0, 101, HandKind::FalseWin}, {3, 110, HandKind::PaidSelfDraw},
        {3, 113, HandKind::PaidSelfDraw}, {3, 5, HandKind::Other},     {3, 6, HandKind::Other},
        {3, 10, HandKind::Other},         {3, 109, HandKind::Other},   {3, 114, HandKind::Other},
        {3, -2, HandKind::Other},         {-1, 0, HandKind::State},    {-1, 100, HandKind::State},
    };
    for (const auto& [fan, loser, kind] : rows)
        EXPECT_EQ(rules::kindOf(fan, loser), kind) << fan << " " << loser;
    // The payer is the code less 110, so 112 is seat 2. Any code that names no payer gives -1,
    // which callers have to test before using it as a seat.
    EXPECT_EQ(rules::payerOf(112), 2);
    EXPECT_EQ(rules::payerOf(4), -1);
    EXPECT_EQ(rules::payerOf(114), -1);
}

// The line states what the winner receives in total, so half payment reads like full payment: 8
// points and the discarder's name. A capped hand shows the fan it was declared with, 10, and the
// points of the cap, 256 for 8 fan.
TEST(ResultLine, EveryKindInTheRecordListsStyle)
{
    const std::array<std::string, 4> names {"甲", "乙", "丙", "丁"};
    struct Row {
        int scoreType;
        RuleSet rules;
        int winIdx;
        int loserIdx;
        int fan;
        const char* line;
    };
    // The last three rows cover odd data: loser 5 reads as a self-draw with untripled points,
    // while a missing winner that is not a draw and a fan of -1 give an empty line.
    const Row rows[] = {
        {0, kDefault, 0, 2, 3, "甲食胡，丙出銃，3番，8點。"},
        {0, kDefault, 1, kSelf, 3, "乙自摸，3番，24點。"},
        {0, kDefault, -1, kDraw, 0, "流局。"},
        {1, kCap8, 3, kFalse, 0, "丁詐糊，賠每家64點。"},
        {0, kDefault, 1, paidBy(2), 3, "乙自摸，丙包，3番，24點。"},
        {0, kCap8, 2, 0, 10, "丙食胡，甲出銃，10番（爆棚），256點。"},
        {0, kHalf, 2, 0, 3, "丙食胡，甲出銃，3番，8點。"},
        {1, kDefault, 0, 1, 13, "甲食胡，乙出銃，13番，384點。"},
        // Rows no screen writes read as they always did.
        {0, kDefault, 3, 5, 2, "丁自摸，2番，4點。"},
        {0, kDefault, -1, 2, 3, ""},
        {0, kDefault, 0, 0, -1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Common::resultLine(names, r.scoreType, r.rules, false, r.winIdx, r.loserIdx, r.fan), r.line) << r.line;
}

TEST(RuleSummary, OneLineOfTheRulesInForce)
{
    EXPECT_EQ(rules::summaryLine(0, kDefault), "辣辣上 · 全銃 · 1番起糊 · 不設爆棚");
    EXPECT_EQ(rules::summaryLine(1, with(RuleSet::kHalfPayment, 3, 10)), "半辣上 · 半銃 · 3番起糊 · 10番爆棚");
    // 半銃 shows the minimum it enforces.
    EXPECT_EQ(rules::summaryLine(1, with(RuleSet::kHalfPayment, 0, 8)), "半辣上 · 半銃 · 2番起糊 · 8番爆棚");
}

TEST(RuleSetNormalized, ValuesOutsideTheChoicesFallBackToTheDefaults)
{
    // Every field that is set here lies outside its choices. The cap of 9 shows that the caps are
    // a fixed list and not a range, since 8 and 10 are both accepted elsewhere.
    RuleSet odd;
    odd.payment = 7;
    odd.minFan = 9;
    odd.capFan = 9;
    odd.afterDraw = -1;
    odd.falseWinFan = 14;
    odd.stake = -5;
    EXPECT_EQ(rules::normalized(odd), kDefault);
    // The counterpart: these values are valid and must survive, including the stake. The minimum
    // alone changes, from 0 to the 2 fan that half payment requires.
    RuleSet half = with(RuleSet::kHalfPayment, 0, 13, 13);
    half.stake = 2500;
    RuleSet expected = half;
    expected.minFan = 2;
    EXPECT_EQ(rules::normalized(half), expected);
}

class RuleStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open());
        store::prepareSchema(db);
    }

    // The four changes are stored as zeros on purpose. Totals that come out right in the rebuild
    // test can therefore only have been worked out from fan, winner, loser and rules. The rising
    // time keeps the rows in the order of the calls.
    void addHand(const char* game, std::optional<int> winIdx, int loserIdx, int fan)
    {
        ASSERT_TRUE(db.executeUpdate("insert into score (player1, player2, player3, player4, time, gameId, multipler, "
                                     "jong, wind, round, winIdx, loserIdx) values (0, 0, 0, 0, ?, ?, ?, 0, 0, 0, ?, ?)",
                                     {time++, game, fan, winIdx, loserIdx}));
    }

    // Each rule set is committed in a group of its own with a later time, so the last one stored
    // is the newest for every game that has none.
    void storeRules(const char* game, const RuleSet& r)
    {
        store::WriteGroup group(db);
        rules::appendRuleSet(group, game, r, time++);
        ASSERT_TRUE(group.commit());
    }

    // Must stay declared before the database: its folder supplies the path in the database's
    // initializer, and members are destroyed in reverse order, so the database goes before the
    // folder.
    TempDocuments docs;
    LogCapture capture;
    db::Database db {docs.file("mahjong.db")};
    double time = 1000.0;
};

TEST_F(RuleStoreTest, AGameKeepsItsOwnRuleSetAndANewGameStartsWithTheNewest)
{
    EXPECT_EQ(rules::ruleSetInForce(db, "A"), kDefault);
    RuleSet first = with(RuleSet::kHalfPayment, 3, 8, 5);
    first.extraFans = true;
    first.afterDraw = RuleSet::kDealPasses;
    first.stake = 1500;
    storeRules("A", first);
    EXPECT_EQ(rules::readRuleSet(db, "A"), first);
    // The two readers differ for a game without a rule set of its own: readRuleSet gives the
    // defaults, while ruleSetInForce falls back to the newest set stored for any game.
    EXPECT_EQ(rules::readRuleSet(db, "B"), kDefault);
    EXPECT_EQ(rules::ruleSetInForce(db, "B"), first);

    storeRules("A", kCap10); // replaces, never adds
    storeRules("C", kCap13);
    EXPECT_EQ(rules::readRuleSet(db, "A"), kCap10);
    // Game B still has no set of its own, so its answer moves from A's first set to C's, the
    // newest by now.
    EXPECT_EQ(rules::ruleSetInForce(db, "B"), kCap13);
    db::ResultSet rs = db.executeQuery("SELECT count(*) AS n FROM ruleSet");
    ASSERT_TRUE(rs.next());
    // Three sets were stored for two games; the second one for A took the place of the first.
    EXPECT_EQ(rs.intForColumn("n"), 2);
}

// Tells an empty answer from a failed read. With nothing stored the defaults come back and the
// flag is true. Preparing the schema a second time, as a load does, must not touch a stored set.
TEST_F(RuleStoreTest, AStoreWithoutTheTablesPlaysByTheDefaultsAndALoadKeepsThem)
{
    bool ok = false;
    EXPECT_EQ(rules::ruleSetInForce(db, "A", &ok), kDefault);
    EXPECT_TRUE(ok);
    storeRules("A", kCap8);
    store::prepareSchema(db);
    EXPECT_EQ(rules::readRuleSet(db, "A"), kCap8);
    db.close();
    // The returned set is ignored because a closed database can only be recognised by the flag.
    rules::ruleSetInForce(db, "A", &ok);
    EXPECT_FALSE(ok);
}

// Adjustments are kept as separate changes and summed when read, so 5 and then -3 on another seat
// give 5, -3, 0, 0. A game that has none reads as zeros.
TEST_F(RuleStoreTest, AdjustmentsSumByGameAndTheClearRemovesThem)
{
    {
        store::WriteGroup group(db);
        rules::appendAdjustment(group, "A", 1.0, {5, 0, 0, 0});
        rules::appendAdjustment(group, "A", 2.0, {0, -3, 0, 0});
        rules::appendAdjustment(group, "A", 3.0, {0, 0, 0, 0}); // stores nothing
        rules::appendAdjustment(group, "B", 4.0, {100, 0, 0, 0});
        ASSERT_TRUE(group.commit());
    }
    bool ok = false;
    EXPECT_EQ(rules::readAdjustments(db, "A", &ok), (Totals {5, -3, 0, 0}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(rules::readAdjustments(db, "none"), (Totals {0, 0, 0, 0}));
    {
        // The clear names no game. It is staged in a group like the inserts and takes effect with
        // the commit.
        store::WriteGroup group(db);
        rules::appendAdjustmentsCleared(group);
        ASSERT_TRUE(group.commit());
    }
    EXPECT_EQ(rules::readAdjustments(db, "A"), (Totals {0, 0, 0, 0}));
    // A store that never had an adjustment has no table: nothing to add.
    ASSERT_TRUE(db.executeUpdate("drop table adjustment"));
    // A missing table counts as a successful read of zeros, unlike the closed database below,
    // where the flag must turn false so that zeros aren't taken for real data.
    EXPECT_EQ(rules::readAdjustments(db, "A", &ok), (Totals {0, 0, 0, 0}));
    EXPECT_TRUE(ok);
    db.close();
    rules::readAdjustments(db, "A", &ok);
    EXPECT_FALSE(ok);
}

// Sends one hand of each kind through a full rebuild. The kinds, the cap, half payment, halving
// and the adjustments all meet in one sum, which is followed seat by seat in the comments.
TEST_F(RuleStoreTest, ARebuildValuesEveryKindUnderTheRulesAndAddsTheAdjustments)
{
    // 半辣上 · 半銃 · 2番起糊 · 8番爆棚, halving on.
    const RuleSet r = with(RuleSet::kHalfPayment, 2, 8);
    addHand("G", std::nullopt, 0, -1);      // the game's start: 0
    addHand("G", 1, 0, 3);                  // 8: +8 p1, -4 p0, -2 p2, -2 p3
    addHand("G", -1, kDraw, 0);             // 0
    addHand("G", 2, kFalse, 0);             // cap 8 = 64 each: -192 p2, +64 others
    addHand("G", 3, paidBy(1), 10);         // capped 8 = 64, x3 / 2 = 96 from p1
    addHand("G", 0, kSelf, 4);              // 16: 48 / 2 = 24 to p0, 8 each
    // Belongs to another game and must not count. A rebuild that ignored the game id would shift
    // seats 0 and 1 by the worth of this 12-fan hand.
    addHand("H", 0, 1, 12);                 // another game
    const Totals adjustments {10, 0, -10, 0};
    // p0: -4 + 64 + 24 + 10 = 94; p1: 8 + 64 - 96 - 8 = -32;
    // p2: -2 - 192 - 8 - 10 = -212; p3: -2 + 64 + 96 - 8 = 150.
    const Totals expected {94, -32, -212, 150};
    // The adjustments are added once, after the hands. They add up to zero like the hands do, and
    // so does the expected result: 94 - 32 - 212 + 150 = 0.
    EXPECT_EQ(Common::calcAccuScore(db, "G", 1, {r, true, adjustments}), expected);
    // The same rows under the defaults: 8 from p0; draw 0; false win 384 each;
    // 包 10 fan = 128 x 3 = 384 from p1; self-draw 16 x 3 = 48, 16 each.
    EXPECT_EQ(Common::calcAccuScore(db, "G", 1), (Totals {-8 + 384 + 48, 8 + 384 - 384 - 16,
                                                          -1152 - 16, 384 + 384 - 16}));
}

} // namespace

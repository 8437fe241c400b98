/*
 * Checks the way from point totals to cents, from cents to a short list of payments, and the text
 * shown for money and stakes. A positive balance is money to receive and a negative one money to
 * pay; a transfer names the payer, the receiver and the amount. Stakes are whole thousandths of a
 * dollar per point and money is whole cents, so no floating point is involved. The cases are
 * mostly tables whose failures are labelled with the case at hand, and their transfer lists are
 * compared in order.
 */
#include "games/SettleUp.h"
#include "games/StakeText.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using games::Balances;
using games::Transfer;

// The balances once every payment is made; a payment of nothing or less
// leaves them as they were, so they do not even out.
template <class Amounts>
Amounts afterPaying(Amounts balances, const std::vector<Transfer>& transfers)
{
    // The whole list is examined before the first payment is applied, so one bad amount returns
    // the original balances and not half-settled ones.
    for (const Transfer& t : transfers) {
        if (t.amount <= 0)
            return balances;
    }
    for (const Transfer& t : transfers) {
        // The payer's balance is negative and rises towards zero, while the receiver's falls. For
        // {24, -24} and a payment of 24 from 1 to 0, both end at 0.
        balances[static_cast<std::size_t>(t.from)] += t.amount;
        balances[static_cast<std::size_t>(t.to)] -= t.amount;
    }
    return balances;
}

// People who cancel among themselves should be settled apart, since a group of n needs at most n -
// 1 payments. In {10, 5, -5, -10} the two pairs take two payments, where treating all four as one
// group could take three.
TEST(FewestTransfers, SettlesEveryBalanceWithAsFewPaymentsAsTheGroupsAllow)
{
    struct Case {
        const char* what;
        Balances balances;
        std::vector<Transfer> transfers;
    };
    // The order of payments is part of the expectation. In {40, 10, -30, -20} player 2 pays 30 to
    // player 0, who then lacks 10; player 3 pays that 10 and the remaining 10 to player 1.
    // Balances that do not sum to zero give an empty list, not a partial settlement.
    const Case cases[] = {
        {"all even", {0, 0, 0, 0}, {}},
        {"one pair", {24, -24, 0, 0}, {{1, 0, 24}}},
        {"one winner", {30, -10, -10, -10}, {{1, 0, 10}, {2, 0, 10}, {3, 0, 10}}},
        {"pairs that cancel, neighbours", {10, -10, 5, -5}, {{1, 0, 10}, {3, 2, 5}}},
        {"pairs that cancel, crossed", {10, 5, -5, -10}, {{2, 1, 5}, {3, 0, 10}}},
        {"no group cancels", {40, 10, -30, -20}, {{2, 0, 30}, {3, 0, 10}, {3, 1, 10}}},
        {"three players and one even", {15, -5, -10, 0}, {{2, 0, 10}, {1, 0, 5}}},
        {"two creditors, two debtors", {50, -20, -20, -10}, {{1, 0, 20}, {2, 0, 20}, {3, 0, 10}}},
        {"cents", {2401, -1, -1200, -1200}, {{2, 0, 1200}, {3, 0, 1200}, {1, 0, 1}}},
        {"totals that do not add up", {10, 0, 0, 0}, {}},
        {"totals that do not add up, two players", {10, -9, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(games::fewestTransfers(c.balances), c.transfers);
    }
}

TEST(FewestTransfers, PaymentsAlwaysAgreeWithTheBalances)
{
    // Every balanced spread of small amounts: what each pays and receives is
    // exactly its balance, and never more than three payments.
    for (int a = -6; a <= 6; ++a)
        for (int b = -6; b <= 6; ++b)
            for (int c = -6; c <= 6; ++c) {
                // The fourth balance is the negated sum of the others, so each spread adds up to
                // zero. It can reach 18 either way, beyond the range of the loops.
                Balances balances {a, b, c, -(a + b + c)};
                auto transfers = games::fewestTransfers(balances);
                ASSERT_EQ(afterPaying(balances, transfers), (Balances {0, 0, 0, 0})) << a << " " << b << " " << c;
                // Three is enough for four people: each payment can bring one person to zero, and
                // the last one clears two.
                ASSERT_LE(transfers.size(), 3u);
            }
}

// An evening can seat more than four people over its games.
TEST(FewestTransfers, AnyNumberOfPeople)
{
    using People = std::vector<std::int64_t>;
    struct Case {
        const char* what;
        People balances;
        std::vector<Transfer> transfers;
    };
    // In the six-person case the pair 5 and -5 takes one payment and the group 7, -3, -4 takes
    // two. That makes three payments where five people with a balance could otherwise need four.
    // The even player appears in no payment.
    const Case cases[] = {
        {"five, one even, no group cancels", {100, -300, 1200, -1000, 0}, {{3, 2, 1000}, {1, 2, 200}, {1, 0, 100}}},
        {"six, a pair and a three that cancel", {5, -5, 7, -3, -4, 0}, {{1, 0, 5}, {4, 2, 4}, {3, 2, 3}}},
        {"nobody", {}, {}},
        {"do not add up", {5, -4, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(games::fewestTransfers(c.balances), c.transfers);
    }
    // Past every split tried, and past a 32-bit set: still settled, in at most
    // one payment less than people with a balance.
    for (std::size_t people : {14u, 40u}) {
        SCOPED_TRACE(people);
        People balances(people);
        // Gives 1, -1, 2, -2 and so on, so neighbours cancel and nobody is even. With 14 people
        // the largest balance is 7, with 40 it is 20.
        for (std::size_t i = 0; i < people; ++i)
            balances[i] = (i % 2 ? -1 : 1) * static_cast<std::int64_t>(i / 2 + 1);
        auto transfers = games::fewestTransfers(balances);
        EXPECT_EQ(afterPaying(balances, transfers), People(people, 0));
        // A payment touches two people and each of them has a balance to clear, so fewer than half
        // as many payments as people cannot be enough.
        EXPECT_GE(transfers.size(), people / 2);
        EXPECT_LE(transfers.size(), people - 1);
    }
    // Exact: 0.5, 0.5, -1 cents; the cent rounding took goes to the first.
    EXPECT_EQ(games::moneyCents(std::vector<long long> {1, 1, -2}, 5), (People {1, 0, -1}));
}

TEST(MoneyCents, WholeCentsThatAddUpToZero)
{
    struct Case {
        const char* what;
        std::array<int, 4> totals;
        // Thousandths of a dollar per point, so total times stake divided by ten is the exact
        // amount in cents: 24 points at 1000 make 2400.
        int stake;
        Balances cents;
    };
    // The expected cents fit rounding each amount down and giving the missing cents to the largest
    // fractions, earlier seats first on a tie. For 2.5, 2.5, 2.5, -7.5 that is 2, 2, 2, -8, which
    // is 2 short, so the first two seats become 3. For 0.1, 0.1, 0.1, -0.3 the largest fraction
    // belongs to the last seat, which goes from -1 to 0. The largest totals need 64-bit products.
    const Case cases[] = {
        {"$1 a point", {24, -24, 0, 0}, 1000, {2400, -2400, 0, 0}},
        {"$0.1 a point", {8, -8, 16, -16}, 100, {80, -80, 160, -160}},
        {"$2 a point", {-48, 16, 16, 16}, 2000, {-9600, 3200, 3200, 3200}},
        // Exact: 2.5, 2.5, 2.5, -7.5 cents.
        {"half cents", {1, 1, 1, -3}, 25, {3, 3, 2, -8}},
        // Exact: 3.5, -1.5, -1.5, -0.5 cents.
        {"half cents, both signs", {7, -3, -3, -1}, 5, {4, -1, -2, -1}},
        // Exact: 0.1, 0.1, 0.1, -0.3 cents.
        {"less than a cent", {1, 1, 1, -3}, 1, {0, 0, 0, 0}},
        // Exact: 3.3, 3.3, 3.3, -9.9 cents.
        {"tenths", {33, 33, 33, -99}, 1, {4, 3, 3, -10}},
        {"no money", {24, -24, 8, -8}, 0, {0, 0, 0, 0}},
        {"the largest totals", {1 << 30, -(1 << 30), 0, 0}, 1000 * 1000,
            {(1ll << 30) * 100000, -(1ll << 30) * 100000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cents = games::moneyCents(c.totals, c.stake);
        EXPECT_EQ(cents, c.cents);
        // The typed zero makes the sum 64 bits wide; a plain 0 would add in int, too narrow for
        // the largest totals.
        EXPECT_EQ(std::accumulate(cents.begin(), cents.end(), std::int64_t {0}), 0);
    }
}

TEST(MoneyText, AmountsAndStakesAsPlayersReadThem)
{
    struct Money {
        std::int64_t cents;
        const char* text;
    };
    // Cents appear as two digits or not at all, so 2450 is "$24.50" but 2400 is "$24". The minus
    // sign goes before the dollar sign.
    for (const Money& m : {Money {2400, "$24"}, Money {2450, "$24.50"}, Money {-305, "-$3.05"}, Money {0, "$0"},
                           Money {5, "$0.05"}, Money {-100, "-$1"}})
        EXPECT_EQ(games::formatMoney(m.cents), m.text) << m.cents;

    struct Stake {
        int stake;
        const char* text;
    };
    // Unlike money, a stake drops its trailing zeros: 1500 reads "$1.5", not "$1.50", and 1 needs
    // all three decimals.
    for (const Stake& s : {Stake {100, "$0.1"}, Stake {200, "$0.2"}, Stake {500, "$0.5"}, Stake {1000, "$1"},
                           Stake {2000, "$2"}, Stake {250, "$0.25"}, Stake {1, "$0.001"}, Stake {1500, "$1.5"}})
        EXPECT_EQ(games::formatStake(s.stake), s.text) << s.stake;
}

// What a typed stake reads as, and the line the field shows under itself:
// the amount it will use, or what is wrong with the text.
TEST(ReadStake, TypedAmountsAndWhatIsWrongWithTheRest)
{
    using games::StakeProblem;
    // A stake of -1 goes with each problem, since a readable stake is at least 1.
    struct Case {
        const char* text;
        int stake;
        StakeProblem problem;
        const char* hint;
    };
    const char* notAnAmount = "只可輸入數字和一個小數點，例如 0.3。";
    const char* tooManyDecimals = "金額最多三位小數，例如 0.125。";
    const char* outOfRange = "每點金額要在 $0.001 至 $1000 之間。";
    // A comma counts as the decimal point and not as a thousands separator, so "1,000" is one
    // dollar; a second separator makes the text no amount. Decimals are judged before the range:
    // "0.0004" has too many, although it is also too small. The twenty-digit number does not fit
    // 64 bits and must come out as out of range instead of wrapping to some valid stake.
    const Case cases[] = {
        {"0.3", 300, StakeProblem::None, "每點 $0.3，按確定使用。"},
        {"$1.25", 1250, StakeProblem::None, "每點 $1.25，按確定使用。"},
        {"2", 2000, StakeProblem::None, "每點 $2，按確定使用。"},
        {" 0.5 ", 500, StakeProblem::None, "每點 $0.5，按確定使用。"},
        {".5", 500, StakeProblem::None, "每點 $0.5，按確定使用。"},
        {"5.", 5000, StakeProblem::None, "每點 $5，按確定使用。"},
        {"1000", 1000000, StakeProblem::None, "每點 $1000，按確定使用。"},
        {"0.001", 1, StakeProblem::None, "每點 $0.001，按確定使用。"},
        {"007", 7000, StakeProblem::None, "每點 $7，按確定使用。"},
        // A decimal comma, as a phone's decimal keypad in much of the world types it.
        {"0,5", 500, StakeProblem::None, "逗號當作小數點：每點 $0.5，按確定使用。"},
        {"1,25", 1250, StakeProblem::None, "逗號當作小數點：每點 $1.25，按確定使用。"},
        {"1,000", 1000, StakeProblem::None, "逗號當作小數點：每點 $1，按確定使用。"},
        // Full-width, as an IME in full-width mode types them.
        {"０．３", 300, StakeProblem::None, "每點 $0.3，按確定使用。"},
        {"＄２", 2000, StakeProblem::None, "每點 $2，按確定使用。"},
        {"", -1, StakeProblem::Empty, ""},
        {"   ", -1, StakeProblem::Empty, ""},
        {"abc", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"三毫", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"$", -1, StakeProblem::NotAnAmount, notAnAmount},
        {".", -1, StakeProblem::NotAnAmount, notAnAmount},
        {",", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"-1", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"1.5元", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"1,000.5", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"0.5.1", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"1 000", -1, StakeProblem::NotAnAmount, notAnAmount},
        {"0.0004", -1, StakeProblem::TooManyDecimals, tooManyDecimals},
        {"1.2345", -1, StakeProblem::TooManyDecimals, tooManyDecimals},
        {"0,1234", -1, StakeProblem::TooManyDecimals, tooManyDecimals},
        {"0", -1, StakeProblem::OutOfRange, outOfRange},
        {"0.000", -1, StakeProblem::OutOfRange, outOfRange},
        {"1000.001", -1, StakeProblem::OutOfRange, outOfRange},
        {"12345", -1, StakeProblem::OutOfRange, outOfRange},
        {"99999999999999999999", -1, StakeProblem::OutOfRange, outOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The problem and the hint come from this one reading, while parseStake starts from the
        // text again; the two ways must agree.
        const games::StakeReading reading = games::readStake(c.text);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(games::parseStake(c.text), c.stake);
        EXPECT_EQ(games::stakeHint(reading), c.hint);
    }
    // 確定 on an empty field asks for an amount.
    EXPECT_EQ(games::stakeRefusal(games::readStake("")), "請先輸入每點金額，例如 0.3。");
    // For text that is wrong, the refusal repeats the hint. The empty field needs the sentence
    // above because its hint is empty.
    EXPECT_EQ(games::stakeRefusal(games::readStake("abc")), notAnAmount);
}

} // namespace

#include "games/SettleUp.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace games {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Settles one group whose balances add up to zero: the biggest debtor pays
// the biggest creditor until the group is even, which takes one payment less
// than the group has members.
void settleGroup(Balances balances, unsigned members, std::vector<Transfer>& out)
{
    for (;;) {
        int debtor = -1;
        int creditor = -1;
        for (int i = 0; i < 4; ++i) {
            if (!(members & (1u << i)))
                continue;
            auto b = balances[static_cast<std::size_t>(i)];
            if (b < 0 && (debtor < 0 || b < balances[static_cast<std::size_t>(debtor)]))
                debtor = i;
            if (b > 0 && (creditor < 0 || b > balances[static_cast<std::size_t>(creditor)]))
                creditor = i;
        }
        if (debtor < 0 || creditor < 0)
            return;
        auto& owed = balances[static_cast<std::size_t>(debtor)];
        auto& due = balances[static_cast<std::size_t>(creditor)];
        std::int64_t amount = std::min(-owed, due);
        out.push_back({debtor, creditor, amount});
        owed += amount;
        due -= amount;
    }
}

std::int64_t sumOf(const Balances& balances, unsigned members)
{
    std::int64_t sum = 0;
    for (int i = 0; i < 4; ++i)
        if (members & (1u << i))
            sum += balances[static_cast<std::size_t>(i)];
    return sum;
}

// The largest number of disjoint zero-sum groups that cover `members`, and
// the groups themselves (bit masks). With four players this is a handful of
// subsets, so every split is tried.
int bestSplit(const Balances& balances, unsigned members, std::vector<unsigned>& groups)
{
    if (members == 0)
        return 0;
    unsigned lowest = members & (~members + 1);
    int best = -1;
    std::vector<unsigned> bestGroups;
    // Each group holds the lowest remaining member, so no split is tried twice.
    for (unsigned group = members; group; group = (group - 1) & members) {
        if (!(group & lowest) || sumOf(balances, group) != 0)
            continue;
        std::vector<unsigned> rest;
        int count = bestSplit(balances, members & ~group, rest);
        if (count < 0 || count + 1 <= best)
            continue;
        best = count + 1;
        bestGroups = std::move(rest);
        bestGroups.push_back(group);
    }
    groups = std::move(bestGroups);
    return best;
}

} // namespace

Balances moneyCents(const std::array<int, 4>& totals, int stake)
{
    // A point at `stake` thousandths is stake / 10 cents: work in tenths of a cent.
    Balances cents {};
    std::array<std::int64_t, 4> cut {};
    std::int64_t exactSum = 0;
    std::int64_t flooredSum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::int64_t tenths = static_cast<std::int64_t>(totals[i]) * stake;
        exactSum += tenths;
        cents[i] = floorDiv(tenths, 10);
        cut[i] = tenths - cents[i] * 10;
        flooredSum += cents[i];
    }
    if (exactSum % 10 != 0)
        return cents;
    std::int64_t missing = exactSum / 10 - flooredSum;
    // The missing cents go to the largest cuts, the earlier seat first among equal ones.
    std::array<bool, 4> raised {};
    for (; missing > 0; --missing) {
        std::size_t best = 4;
        for (std::size_t i = 0; i < 4; ++i)
            if (!raised[i] && cut[i] > 0 && (best == 4 || cut[i] > cut[best]))
                best = i;
        if (best == 4)
            break;
        raised[best] = true;
        ++cents[best];
    }
    return cents;
}

std::vector<Transfer> fewestTransfers(const Balances& balances)
{
    std::vector<Transfer> transfers;
    if (std::accumulate(balances.begin(), balances.end(), std::int64_t {0}) != 0)
        return transfers;
    unsigned members = 0;
    for (int i = 0; i < 4; ++i)
        if (balances[static_cast<std::size_t>(i)] != 0)
            members |= 1u << i;
    std::vector<unsigned> groups;
    bestSplit(balances, members, groups);
    std::sort(groups.begin(), groups.end());
    for (unsigned group : groups)
        settleGroup(balances, group, transfers);
    return transfers;
}

std::string formatMoney(std::int64_t cents)
{
    std::string sign = cents < 0 ? "-" : "";
    std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string text = sign + "$" + std::to_string(magnitude / 100);
    if (magnitude % 100 != 0) {
        unsigned rest = static_cast<unsigned>(magnitude % 100);
        text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
    }
    return text;
}

std::string formatStake(int stake)
{
    std::string text = "$" + std::to_string(stake / 1000);
    int rest = stake % 1000;
    if (rest != 0) {
        std::string digits = std::to_string(1000 + rest).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

} // namespace games

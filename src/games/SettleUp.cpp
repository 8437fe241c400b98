#include "games/SettleUp.h"

#include "platform/foundation/StableSort.h"

#include <algorithm>
#include <map>
#include <cstdlib>
#include <numeric>

namespace games {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

using People = std::vector<std::int64_t>;
using Mask = std::uint32_t;

// Settles one group whose balances add up to zero: the biggest debtor pays
// the biggest creditor until the group is even, which takes one payment less
// than the group has members.
void settleGroup(People balances, const std::vector<int>& members, std::vector<Transfer>& out)
{
    for (;;) {
        int debtor = -1;
        int creditor = -1;
        for (int i : members) {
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

std::int64_t sumOf(const People& balances, Mask members)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < balances.size(); ++i)
        if (members & (Mask {1} << i))
            sum += balances[i];
    return sum;
}

// The largest number of disjoint zero-sum groups that cover a set of people,
// and the groups themselves (bit masks), remembered per set: a table of four
// has a handful of subsets, an evening of a dozen people some thousands.
class Splitter {
public:
    explicit Splitter(const People& balances) : m_balances(balances) {}

    int best(Mask members, std::vector<Mask>& groups)
    {
        if (members == 0)
            return 0;
        if (auto known = m_known.find(members); known != m_known.end()) {
            groups = known->second.second;
            return known->second.first;
        }
        Mask lowest = members & (~members + 1);
        int most = -1;
        std::vector<Mask> bestGroups;
        // Each group holds the lowest remaining member, so no split is tried twice.
        for (Mask group = members; group; group = (group - 1) & members) {
            if (!(group & lowest) || sumOf(m_balances, group) != 0)
                continue;
            std::vector<Mask> rest;
            int count = best(members & ~group, rest);
            if (count < 0 || count + 1 <= most)
                continue;
            most = count + 1;
            bestGroups = std::move(rest);
            bestGroups.push_back(group);
        }
        m_known[members] = {most, bestGroups};
        groups = std::move(bestGroups);
        return most;
    }

private:
    const People& m_balances;
    std::map<Mask, std::pair<int, std::vector<Mask>>> m_known;
};

} // namespace

std::vector<std::int64_t> moneyCents(const std::vector<long long>& totals, int stake)
{
    // A point at `stake` thousandths is stake / 10 cents: work in tenths of a cent.
    const std::size_t count = totals.size();
    People cents(count);
    People cut(count);
    std::int64_t exactSum = 0;
    std::int64_t flooredSum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t tenths = static_cast<std::int64_t>(totals[i]) * stake;
        exactSum += tenths;
        cents[i] = floorDiv(tenths, 10);
        cut[i] = tenths - cents[i] * 10;
        flooredSum += cents[i];
    }
    if (exactSum % 10 != 0)
        return cents;
    std::int64_t missing = exactSum / 10 - flooredSum;
    // The missing cents go to the largest cuts, the earlier player first among equal ones.
    std::vector<bool> raised(count);
    for (; missing > 0; --missing) {
        std::size_t best = count;
        for (std::size_t i = 0; i < count; ++i)
            if (!raised[i] && cut[i] > 0 && (best == count || cut[i] > cut[best]))
                best = i;
        if (best == count)
            break;
        raised[best] = true;
        ++cents[best];
    }
    return cents;
}

Balances moneyCents(const std::array<int, 4>& totals, int stake)
{
    const auto cents = moneyCents(std::vector<long long>(totals.begin(), totals.end()), stake);
    Balances four {};
    std::copy(cents.begin(), cents.end(), four.begin());
    return four;
}

std::vector<Transfer> fewestTransfers(const std::vector<std::int64_t>& balances)
{
    std::vector<Transfer> transfers;
    if (std::accumulate(balances.begin(), balances.end(), std::int64_t {0}) != 0)
        return transfers;
    std::vector<int> owing;
    for (std::size_t i = 0; i < balances.size(); ++i)
        if (balances[i] != 0)
            owing.push_back(static_cast<int>(i));
    if (owing.size() > kMostPeopleSplit || balances.size() > 32) {
        // Too many for every split to be tried: one group, still at most one
        // payment less than it has members.
        settleGroup(balances, owing, transfers);
        return transfers;
    }
    Mask members = 0;
    for (int i : owing)
        members |= Mask {1} << i;
    std::vector<Mask> groups;
    Splitter(balances).best(members, groups);
    foundation::stableSort(groups.begin(), groups.end(), [](Mask a, Mask b) { return a < b; });
    for (Mask group : groups) {
        std::vector<int> inGroup;
        for (int i : owing)
            if (group & (Mask {1} << i))
                inGroup.push_back(i);
        settleGroup(balances, inGroup, transfers);
    }
    return transfers;
}

std::vector<Transfer> fewestTransfers(const Balances& balances)
{
    return fewestTransfers(std::vector<std::int64_t>(balances.begin(), balances.end()));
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

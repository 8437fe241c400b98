#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace games {

// One payment of the evening's settle-up: the player at `from` pays `amount`
// (cents, or points when the table plays for no money) to the player at `to`.
struct Transfer {
    int from;
    int to;
    std::int64_t amount;
    bool operator==(const Transfer&) const = default;
};

using Balances = std::array<std::int64_t, 4>;

// Money per point is held in thousandths of the money unit ($0.1 is 100);
// 0 plays for no money.
inline constexpr int kNoStake = 0;

// Each player's total in whole cents at the stake. The cents add up to zero
// whenever the points do: every amount is rounded down and the cents that
// rounding took away go back to the players it cut most (lowest seat first on
// a tie), so no amount is more than one cent from the exact one.
Balances moneyCents(const std::array<int, 4>& totals, int stake);

// The fewest payments that bring every balance to zero: at most three among
// four players, one less for every group of players whose balances cancel
// among themselves. Payments follow the balances exactly, so the result is
// empty when the balances do not add up to zero (there is nothing to settle
// that the totals would agree with).
std::vector<Transfer> fewestTransfers(const Balances& balances);

// The same for any number of people (an evening of several games): each
// person's cents, and the fewest payments among them. Every split into
// groups is tried for up to kMostPeopleSplit people with a balance; more
// settle as one group.
inline constexpr std::size_t kMostPeopleSplit = 12;
std::vector<std::int64_t> moneyCents(const std::vector<long long>& totals, int stake);
std::vector<Transfer> fewestTransfers(const std::vector<std::int64_t>& balances);

// "$24", "$24.50", "-$3.05".
std::string formatMoney(std::int64_t cents);

// "$0.1", "$0.25", "$2": the stake as a player reads it on the presets.
std::string formatStake(int stake);

} // namespace games

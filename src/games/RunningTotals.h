#pragma once

#include "games/Archive.h"

#include <array>
#include <vector>

namespace db {
class Database;
}

namespace games {

// The four totals hand by hand: 0 at the start, then after each row of the
// game's valuation (each hand and each wheel turned by hand, in time order),
// so the last step is the totals in force.
std::vector<std::array<long long, 4>> runningTotals(db::Database& db, const GameSummary& game);

} // namespace games

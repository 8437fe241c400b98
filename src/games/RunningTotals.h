#pragma once

#include "games/Archive.h"

#include <array>
#include <vector>

namespace db {
class Database;
}

namespace games {

// The four totals hand by hand: 0 at the start, then after each hand and
// each wheel turned by hand, in time order, the changes it stored. When the
// totals in force still differ from what these add up to, they are the last
// step.
std::vector<std::array<long long, 4>> runningTotals(db::Database& db, const GameSummary& game);

} // namespace games

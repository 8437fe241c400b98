#pragma once

#include "scoring/Common.h"

#include <string_view>

namespace db {
class Database;
}

namespace store {

class WriteGroup;

// What every hand of the game is valued by besides the score type: the
// game's rule set, the halving option and the sums of its hand-turned
// adjustments. False in `ok` when a read failed.
Common::RebuildTerms termsInForce(db::Database& db, std::string_view gameId, bool halve, bool* ok = nullptr);

// Recomputes the game's totals from its stored hands under the score type,
// the game's rule set as the group has it and the halving option in force,
// adds the game's hand-turned adjustments, and adds the totals to the group
// as the newest snapshot. A rebuild whose reads could not run fails the
// group, rather than storing zeros as the totals in force.
void appendRebuiltSnapshot(WriteGroup& group, db::Database& db, std::string_view gameId, int scoreType, bool halve);

} // namespace store

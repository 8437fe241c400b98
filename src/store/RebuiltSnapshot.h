#pragma once

#include <string_view>

namespace db {
class Database;
}

namespace store {

class WriteGroup;

// Recomputes the game's totals from its stored hands under the score type and
// adds them to the group as the newest snapshot. A rebuild whose query could
// not run fails the group, rather than storing zeros as the totals in force.
void appendRebuiltSnapshot(WriteGroup& group, db::Database& db, std::string_view gameId, int scoreType);

} // namespace store

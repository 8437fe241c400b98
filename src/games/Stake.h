#pragma once

#include "games/Archive.h"

namespace db {
class Database;
}

namespace games {

// Keeps the money per point that a game's settle-up uses, in one write
// group; true when stored.
bool storeStake(db::Database& db, const GameSummary& game, int stake);

// The stake kept for the current game, kNoStake when none was chosen.
int currentStake(db::Database& db, const std::string& gameId);

} // namespace games

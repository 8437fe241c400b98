#pragma once

#include "games/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Database;
}

namespace games {

// What one player (told apart by name) did over some games.
struct PlayerStats {
    std::string name;
    int handsWon = 0;
    int selfDraws = 0;
    int discardsFed = 0;
    int drawsPlayed = 0;
    // The hand that brought the most points; fan -1 while nothing was won.
    int biggestFan = -1;
    std::int64_t biggestPoints = 0;
    std::int64_t fanOfWins = 0;
    std::int64_t netPoints = 0;
    std::int64_t netCents = 0;
    int gamesPlayed = 0;
    int gamesWon = 0;

    // Average fan of the hands won, 0 without a win.
    double averageFan() const { return handsWon ? static_cast<double>(fanOfWins) / handsWon : 0.0; }
};

// The players of one game, in seat order. A current game counts as played
// and is won by nobody until it ends.
std::vector<PlayerStats> gameStats(db::Database& db, const GameSummary& game);

// Every finished game, one entry per name; the biggest winner first.
std::vector<PlayerStats> finishedStats(db::Database& db);

} // namespace games

#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Database;
}
namespace store {
class WriteGroup;
}
namespace rules {
struct RuleSet;
}

namespace games {

// One game as the games screens show it: the current one, or one that a
// reset ended, with the names and rule set in force when it ended and its
// final totals.
struct GameSummary {
    std::string gameId;
    bool finished = true;
    double time = 0;
    std::array<std::string, 4> names;
    std::array<int, 4> totals {};
    int scoreType = 0;
    int stake = 0;
    // The game in play: whether self-draws are halved, as the option stands.
    bool halve = false;
    // The rules in force in one line ("半辣上 · 半銃 · 3番起糊").
    std::string rules;
};

// The archive's tables, created when absent as the first statements of the
// group that first archives a game: a start never writes a store it only
// reads, and a store without them simply holds no finished game.
void addArchiveTables(store::WriteGroup& group);
bool hasArchive(db::Database& db);
bool hasTable(db::Database& db, const std::string& name);

// True when the game holds anything worth keeping: a hand (a draw too).
bool hasPlayed(db::Database& db, const std::string& gameId);

// Adds to `group` the statements that copy the game (its hands, snapshots
// and hand-turned adjustments, the names and rule set in force) into the
// archive, so the copy is stored exactly when the rest of the group is. Each
// hand keeps what it moved under the rules the game ended with.
void archiveGame(store::WriteGroup& group, db::Database& db, const std::string& gameId, double time,
                 const std::array<std::string, 4>& names, int scoreType, const rules::RuleSet& rules, bool halve);

// The current game: its newest snapshot's totals (0 without one), valued
// with the halving option as it stands.
GameSummary currentGame(db::Database& db, const std::string& gameId, const std::array<std::string, 4>& names,
                        int scoreType, int stake);

// Newest first.
std::vector<GameSummary> finishedGames(db::Database& db);
std::optional<GameSummary> finishedGame(db::Database& db, const std::string& gameId);

// Removes one finished game and everything the archive holds of it, in one
// write group; true when stored.
bool deleteFinishedGame(db::Database& db, const std::string& gameId);

// The seats with the highest total (several on a tie).
std::vector<int> leaders(const std::array<int, 4>& totals);

} // namespace games

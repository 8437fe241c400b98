#pragma once

#include "games/Archive.h"

#include <string>

namespace db {
class Database;
}

namespace games {

// A game's hands as CSV for spreadsheet apps: UTF-8 with a byte order mark
// (so they read the Chinese), one row per hand and per wheel turned by hand
// ("手動調整") in time order with its time, wind, round, dealer, winner,
// discarder, kind, fan, points, the four changes and the four totals after
// it, all as the game's one valuation has them: the last totals are the
// totals in force.
std::string exportCsv(db::Database& db, const GameSummary& game);

// "tilewise-20261218-2105.csv", from the local time of `time`.
std::string csvFileName(double time);

} // namespace games

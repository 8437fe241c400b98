#pragma once

#include "games/Archive.h"
#include "games/SettleUp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Database;
}

namespace games {

// The preference that keeps when the player last started a new evening
// (whole seconds of Unix time).
inline constexpr const char* kEveningStartKey = "eveningStart";
// Without a new evening started, tonight is the last twelve hours: long
// enough for a night that runs past midnight, short of yesterday's.
inline constexpr double kEveningHours = 12;

// Since when tonight counts at `now`.
double eveningStart(double now);
// 新的一晚: tonight counts from `now` on.
void startNewEvening(double now);

// One person of the evening, matched by name across the games.
struct EveningPerson {
    std::string name;
    long long points = 0;
    // Cents at the stake; the points again when the table plays for no money.
    std::int64_t amount = 0;
};

struct Evening {
    double since = 0;
    int stake = kNoStake;
    // Finished games counted, and whether the game in play is one of them.
    int finishedGames = 0;
    bool inPlay = false;
    // In the order they first sat down.
    std::vector<EveningPerson> people;
    // Between people, by their index above; none when the points do not add up.
    std::vector<Transfer> transfers;
    long long sum = 0;
};

// The games finished since the evening started and the game in play (when it
// holds anything), each valued as every other screen values it, settled by
// name at the stake of the game in play.
Evening valueEvening(db::Database& db, const GameSummary& inPlay, double now);

} // namespace games

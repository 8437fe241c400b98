#pragma once

#include <array>
#include <string>
#include <string_view>

namespace store {

class WriteGroup;

// The dealer, wind and round in force: what a restart resumes.
struct DealState {
    int jong;
    int wind;
    int round;
};

// A confirmed hand as its score row holds it.
struct HandRow {
    std::array<int, 4> changes;
    int multipler;
    int winIdx;
    int loserIdx;
};

// Each step adds one row to the group, stamped now.

void appendHandRow(WriteGroup& group, std::string_view gameId, const HandRow& hand, DealState deal);
// A row that records state only: changes 0, fan -1, no winner or loser, so
// that neither the record list nor a rebuild takes it for a hand.
void appendStateRow(WriteGroup& group, std::string_view gameId, DealState deal);
// The totals in force, as the newest snapshot of the game.
void appendSnapshot(WriteGroup& group, std::string_view gameId, const std::array<int, 4>& totals);
// The names in force; the row belongs to no game.
void appendNamesSnapshot(WriteGroup& group, const std::array<std::string, 4>& names);

} // namespace store

#pragma once

#include "scoring/RuleSet.h"

#include <string>

namespace db {
class ResultSet;
}

namespace games {

// One stored hand as the games screens and the export tell it: its kind, the
// player it is about (winner, or offender of a false win), the other player
// named (discarder, or payer of a 包自摸), and what it moved.
struct PlayedHand {
    rules::HandKind kind;
    int winner;
    // -1 when the kind names nobody else.
    int other;
    int fan;
    // The change of the player it is about: received, or paid for a false win.
    long long points;
};

// The hand of the current row of a query over `score` or `finishedScore`.
PlayedHand playedHand(db::ResultSet& row);

// "食胡", "自摸", "包自摸", "流局", "詐糊"; empty for rows that are no hand.
std::string kindName(rules::HandKind kind);

} // namespace games

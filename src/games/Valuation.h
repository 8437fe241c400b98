#pragma once

#include "games/Archive.h"
#include "games/PlayedHand.h"
#include "scoring/Common.h"

#include <array>
#include <string>
#include <vector>

namespace db {
class Database;
}

namespace games {

// One row of a game as every screen and file tells it: a hand (a draw and a
// false win too) or a wheel turned by hand, and what it moved.
struct ValuedRow {
    double time = 0;
    // A wheel turned by hand, not a hand.
    bool turned = false;
    // A difference of the totals in force that no stored row explains (a
    // wheel turned before turns were kept): shown as a turn, never stored.
    bool unrecorded = false;
    int jong = 0;
    int wind = 0;
    int round = 0;
    int loserIdx = 0;
    PlayedHand hand {rules::HandKind::State, -1, -1, 0, 0};
    // The hand valued under the rules in force; a finished game's hands carry
    // the amounts it ended with in `change` only.
    Common::Settlement value {};
    std::array<int, 4> change {};
    // The changes the row stores, which an older re-pricing may have left.
    std::array<int, 4> stored {};
    // The totals once this row counted.
    std::array<long long, 4> totals {};
};

// A game's rows in time order, state rows left out; the last row's totals are
// the totals in force.
struct Valuation {
    std::vector<ValuedRow> rows;
    std::array<long long, 4> totals {};
};

// The one valuation of a game. The game in play: every hand under the score
// type, the rules and the halving in force, and every wheel turned by hand.
// A finished game: the amounts it was archived with. Either way a difference
// from the game's totals in force ends it as a row of its own.
Valuation valueGame(db::Database& db, const GameSummary& game);

// The game in play as the counter screen knows it: its newest snapshot is
// the totals in force.
Valuation valueCurrentGame(db::Database& db, const std::string& gameId, int scoreType, bool halve);

// "手動調整：阿珍 -3", one player after another when a turn moved several.
std::string turnLine(const std::array<std::string, 4>& names, const std::array<int, 4>& change);
// The same without its head: "阿珍 -3".
std::string turnAmounts(const std::array<std::string, 4>& names, const std::array<int, 4>& change);

// The record list's and the undo's line of a row: a hand as Common::resultLine
// tells it, valued as the totals take it; a turn as turnLine.
std::string rowLine(const std::array<std::string, 4>& names, const ValuedRow& row);

} // namespace games

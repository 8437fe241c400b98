#pragma once

#include "scoring/RuleSet.h"

#include <array>
#include <string_view>
#include <vector>

namespace db {
class Database;
}
namespace store {
class WriteGroup;
}

// The house rules' tables, beside the four tables of the game record store:
//
//   ruleSet     one row per game, unique by gameId:
//               "create table ruleSet (gameId text, payment integer, minFan integer, capFan integer,
//                extraFans integer, afterDraw integer, falseWinFan integer, stake integer, time double)"
//               payment 0 全銃 / 1 半銃; minFan 0-5; capFan 0 (none), 8, 10, 13; extraFans 0/1;
//               afterDraw 0 dealer stays / 1 deal passes; falseWinFan 0 (the cap's fan, or 13 without
//               a cap) or 1-13; stake: money per point in thousandths of the unit, 0 = none; time: when
//               written. A game without a row plays by the newest row of any game, else the defaults.
//   adjustment  one row per wheel turned by hand, unique by (gameId, time):
//               "create table adjustment (gameId text, time double, player1 integer, player2 integer,
//                player3 integer, player4 integer)"
//               player1-player4: what the turn added to players 0-3. The reset clears it.
//
// The kind of a `score` row is its loser index (see rules::kindOf): 0-3 discard, 4 self-draw,
// 100 draw (winIdx -1), 101 false win (winIdx = offender), 110 + payer 包自摸; fan -1 a state row.
namespace rules {

// The tables are made by the first group that writes to them, so a store
// that never used a house rule stays byte for byte as it was; every read
// below takes a missing table for an empty one.
void appendRuleTables(store::WriteGroup& group);

// The rule set stored for exactly this game, or the defaults.
RuleSet readRuleSet(db::Database& db, std::string_view gameId);
// The rule set a game is played by: its own, else that of the game before
// it (the newest stored), else the defaults. False in `ok` when a read failed.
RuleSet ruleSetInForce(db::Database& db, std::string_view gameId, bool* ok = nullptr);
// Stores the game's rule set in the group, in place of the one it had.
void appendRuleSet(store::WriteGroup& group, std::string_view gameId, const RuleSet& rules, double time);

// The sum of the game's adjustments, by player. False in `ok` when the read failed.
std::array<int, 4> readAdjustments(db::Database& db, std::string_view gameId, bool* ok = nullptr);
// One wheel turned by hand, as its row holds it.
struct Adjustment {
    double time;
    std::array<int, 4> change;
};
// The game's adjustments in time order, from `table` (adjustment, or the
// archive's finishedAdjustment); none when the table was never made.
std::vector<Adjustment> readAdjustmentRows(db::Database& db, std::string_view table, std::string_view gameId);
// Nothing is stored for a turn that changed no total.
void appendAdjustment(store::WriteGroup& group, std::string_view gameId, double time,
    const std::array<int, 4>& change);
// Takes back the game's turn of that time; nothing when there is none.
void appendAdjustmentRemoved(store::WriteGroup& group, std::string_view gameId, double time);
// The reset's part: every adjustment goes with the hands.
void appendAdjustmentsCleared(store::WriteGroup& group);

} // namespace rules

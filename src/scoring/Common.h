#pragma once

#include "scoring/RuleSet.h"

#include <array>
#include <string>
#include <string_view>

namespace db {
class Database;
}

// The scoring rules and the store's small class operations. No state.
class Common {
public:
    struct WinLoserScore {
        int winScore;
        int loserScore;
    };

    // The four changes one hand adds to the running totals, by player index.
    struct HandDeltas {
        std::array<int, 4> change;
        int operator[](int i) const { return change[static_cast<std::size_t>(i)]; }
    };

    // A hand as its alert states it and the totals take it.
    struct HandValue {
        int points;
        int winScore;
        int loserScore;
    };

    static int doCalcScore(int scoreType, int fan);
    // The hand of fan under the score type, won on loserIdx's discard or
    // self-drawn (loserIdx 4), its self-draw halved when halve is set.
    static HandValue valueHand(int scoreType, int fan, int loserIdx, bool halve);
    // The text that asks to confirm the valued hand; loser is unused on a
    // self-draw.
    static std::string handMessage(const std::string& winner, const std::string& loser, int loserIdx,
                                   const HandValue& value, bool halve);
    static WinLoserScore calcWinLoserScore(int points, int loserIdx, bool halve);
    static HandDeltas calcHandDeltas(int winIdx, int loserIdx, int winScore, int loserScore);
    static std::string intToWind(int windIdx);
    static std::array<int, 4> calcAccuScore(db::Database& db, std::string_view gameId, int scoreType);

    // House rules (src/scoring/CommonRules.cpp). With a default rule set and
    // halving off each gives what the operations above give.

    // Points of a fan; 13 fan is the limit of both tables (8192 and 384).
    static int doCalcRulePoints(int scoreType, int fan);
    // The fan a hand is valued at: the cap when it is above it.
    static int cappedFan(const rules::RuleSet& rules, int fan);
    // A winning hand below the minimum may not be entered.
    static bool isBelowMinimum(const rules::RuleSet& rules, int fan);

    // One stored row of any kind, settled under the rules.
    struct Settlement {
        rules::HandKind kind;
        int fan;        // the fan valued: the cap when the hand was above it
        bool capped;
        int points;
        int winScore;   // what the winner receives; for a false win what each other player receives
        int loserScore; // what one payer pays: the discarder, each self-draw payer, the 包 payer, the offender
        int sideScore;  // what each of the two others pays under 半銃, else 0
        HandDeltas deltas;
    };
    static Settlement settleHand(int scoreType, const rules::RuleSet& rules, bool halve, int winIdx, int loserIdx,
        int fan);

    // Whether the deal passes after a stored row: a win the dealer did not
    // make, a draw when the rules pass the deal; never after a false win.
    static bool dealPassesAfter(const rules::RuleSet& rules, int multipler, int winIdx, int loserIdx, int jong);

    // The text that asks to confirm a settled row of any kind; names are the
    // four players'. Discard wins and self-draws read as handMessage has them.
    static std::string settlementMessage(const std::array<std::string, 4>& names, int winIdx, int loserIdx,
        const Settlement& settlement, bool halve);

    // The record list's line of a stored row ("流局。", "玩家甲詐糊，賠每家64點。",
    // "玩家乙自摸，玩家丙包，3番，24點。"); empty for a row the list leaves out.
    static std::string resultLine(const std::array<std::string, 4>& names, int scoreType, const rules::RuleSet& rules,
        bool halve, int winIdx, int loserIdx, int fan);
    // The same line of a row already settled.
    static std::string resultLine(const std::array<std::string, 4>& names, int winIdx, int loserIdx, int fan,
        const Settlement& settlement);

    // What a rebuild counts besides the rows' fans.
    struct RebuildTerms {
        rules::RuleSet rules;
        bool halve = false;
        std::array<int, 4> adjustments {};
    };
    // The game's totals: every row valued under the terms' rules and halving,
    // plus the totals' adjustments turned in by hand.
    static std::array<int, 4> calcAccuScore(db::Database& db, std::string_view gameId, int scoreType,
        const RebuildTerms& terms);

    // Implemented with the store (src/store/CommonStore.cpp).
    static bool doCheckOrDropTable(db::Database& db, std::string_view table, std::string_view f0,
        std::string_view f1, std::string_view f2, int lastIdx, std::string_view fL);
    static int getScoreTypeFromSql(db::Database& db);
};

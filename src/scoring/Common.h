#pragma once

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

    // Implemented with the store (src/store/CommonStore.cpp).
    static bool doCheckOrDropTable(db::Database& db, std::string_view table, std::string_view f0,
        std::string_view f1, std::string_view f2, int lastIdx, std::string_view fL);
    static int getScoreTypeFromSql(db::Database& db);
};

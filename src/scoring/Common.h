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

    static int doCalcScore(int scoreType, int fan);
    static WinLoserScore calcWinLoserScore(int points, int loserIdx, bool halve);
    static HandDeltas calcHandDeltas(int winIdx, int loserIdx, int winScore, int loserScore);
    static std::string intToWind(int windIdx);
    static std::array<int, 4> calcAccuScore(db::Database& db, std::string_view gameId, int scoreType);

    // Implemented with the store (src/store/CommonStore.cpp).
    static bool doCheckOrDropTable(db::Database& db, std::string_view table, std::string_view f0,
        std::string_view f1, std::string_view f2, int lastIdx, std::string_view fL);
    static int getScoreTypeFromSql(db::Database& db);
};

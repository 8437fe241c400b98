#include "games/RunningTotals.h"

#include "platform/db/Database.h"

namespace games {

std::vector<std::array<long long, 4>> runningTotals(db::Database& db, const GameSummary& game)
{
    std::vector<std::array<long long, 4>> steps {{0, 0, 0, 0}};
    // Hands and wheels turned by hand, in the order they happened. A state
    // row changes nothing and a draw stores no change, so every row counts.
    std::string sql = std::string("SELECT time, player1, player2, player3, player4 FROM ") +
        (game.finished ? "finishedScore" : "score") + " WHERE gameId = ? AND multipler >= 0";
    const char* adjustments = game.finished ? "finishedAdjustment" : "adjustment";
    bool adjusted = hasTable(db, adjustments);
    if (adjusted)
        sql += std::string(" UNION ALL SELECT time, player1, player2, player3, player4 FROM ") + adjustments +
            " WHERE gameId = ?";
    sql += " ORDER BY time";
    db::ResultSet rs = adjusted ? db.executeQuery(sql, {game.gameId, game.gameId}) : db.executeQuery(sql, {game.gameId});
    while (rs.next()) {
        auto next = steps.back();
        for (int i = 0; i < 4; ++i)
            next[static_cast<std::size_t>(i)] += rs.longLongIntForColumn("player" + std::to_string(i + 1));
        steps.push_back(next);
    }
    std::array<long long, 4> inForce {};
    for (std::size_t i = 0; i < 4; ++i)
        inForce[i] = game.totals[i];
    if (steps.back() != inForce)
        steps.push_back(inForce);
    return steps;
}

} // namespace games

#include "games/RunningTotals.h"

#include "platform/db/Database.h"

namespace games {

std::vector<std::array<long long, 4>> runningTotals(db::Database& db, const GameSummary& game)
{
    std::vector<std::array<long long, 4>> steps {{0, 0, 0, 0}};
    std::string sql = std::string("SELECT player1, player2, player3, player4 FROM ") +
        (game.finished ? "finishedScore" : "score") +
        " WHERE gameId = ? AND multipler >= 0 AND winIdx BETWEEN 0 AND 3 ORDER BY time";
    db::ResultSet rs = db.executeQuery(sql, {game.gameId});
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

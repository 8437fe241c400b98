/*
 * Lists a game's totals step by step from its valuation; the zeros in front mean even a game
 * without rows gives one step.
 */
#include "games/RunningTotals.h"

#include "games/Valuation.h"

namespace games {

std::vector<std::array<long long, 4>> runningTotals(db::Database& db, const GameSummary& game)
{
    std::vector<std::array<long long, 4>> steps {{0, 0, 0, 0}};
    for (const ValuedRow& row : valueGame(db, game).rows)
        steps.push_back(row.totals);
    return steps;
}

} // namespace games

#include "games/Stake.h"

#include "games/SettleUp.h"
#include "platform/db/Database.h"
#include "store/WriteGroup.h"

namespace games {

bool storeStake(db::Database& db, const GameSummary& game, int stake)
{
    if (!game.finished)
        return true;
    store::WriteGroup group(db);
    group.run("update finishedGame set stake = ? where gameId = ?", {stake, game.gameId});
    return group.commit();
}

int currentStake(db::Database&, const std::string&)
{
    return kNoStake;
}

} // namespace games

#include "games/Stake.h"

#include "platform/db/Database.h"
#include "store/RuleStore.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

namespace games {

// The current game's stake is part of its rule set; a finished game keeps
// its own with the archive.
bool storeStake(db::Database& db, const GameSummary& game, int stake)
{
    store::WriteGroup group(db);
    if (game.finished) {
        group.run("update finishedGame set stake = ? where gameId = ?", {stake, game.gameId});
    } else {
        bool read = true;
        rules::RuleSet rules = rules::ruleSetInForce(db, game.gameId, &read);
        if (!read)
            group.fail("rule set: " + db.lastErrorMessage());
        rules.stake = stake;
        rules::appendRuleSet(group, game.gameId, rules, store::Timestamps::next());
    }
    return group.commit();
}

int currentStake(db::Database& db, const std::string& gameId)
{
    return rules::ruleSetInForce(db, gameId).stake;
}

} // namespace games

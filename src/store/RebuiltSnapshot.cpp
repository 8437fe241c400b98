#include "store/RebuiltSnapshot.h"

#include "platform/db/Database.h"
#include "rules/RuleStore.h"
#include "scoring/Common.h"
#include "store/Timestamps.h"
#include "store/WriteGroup.h"

#include <array>
#include <string>

namespace store {

void appendRebuiltSnapshot(WriteGroup& group, db::Database& db, std::string_view gameId, int scoreType, bool halve)
{
    if (!group.ok())
        return;
    Common::RebuildTerms terms;
    terms.halve = halve;
    bool rulesRead = true;
    bool adjustmentsRead = true;
    terms.rules = rules::ruleSetInForce(db, gameId, &rulesRead);
    terms.adjustments = rules::readAdjustments(db, gameId, &adjustmentsRead);
    if (!rulesRead || !adjustmentsRead) {
        group.fail("rebuild: " + db.lastErrorMessage());
        return;
    }
    std::array<int, 4> totals = Common::calcAccuScore(db, gameId, scoreType, terms);
    // The rebuild reports no failure of its own.
    if (std::string error = db.lastErrorMessage(); !error.empty())
        group.fail("rebuild: " + error);
    group.run("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, ?, ?)",
              {totals[0], totals[1], totals[2], totals[3], gameId, Timestamps::next()});
}

} // namespace store

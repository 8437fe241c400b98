#include "store/RebuiltSnapshot.h"

#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/RuleStore.h"
#include "store/StoreRows.h"
#include "store/WriteGroup.h"

#include <array>
#include <string>

namespace store {

Common::RebuildTerms termsInForce(db::Database& db, std::string_view gameId, bool halve, bool* ok)
{
    Common::RebuildTerms terms;
    terms.halve = halve;
    bool rulesRead = true;
    bool adjustmentsRead = true;
    terms.rules = rules::ruleSetInForce(db, gameId, &rulesRead);
    terms.adjustments = rules::readAdjustments(db, gameId, &adjustmentsRead);
    if (ok)
        *ok = rulesRead && adjustmentsRead;
    return terms;
}

void appendRebuiltSnapshot(WriteGroup& group, db::Database& db, std::string_view gameId, int scoreType, bool halve)
{
    if (!group.ok())
        return;
    bool read = true;
    const Common::RebuildTerms terms = termsInForce(db, gameId, halve, &read);
    if (!read) {
        group.fail("rebuild: " + db.lastErrorMessage());
        return;
    }
    std::array<int, 4> totals = Common::calcAccuScore(db, gameId, scoreType, terms);
    // The rebuild reports no failure of its own.
    if (std::string error = db.lastErrorMessage(); !error.empty())
        group.fail("rebuild: " + error);
    appendSnapshot(group, gameId, totals);
}

} // namespace store

#include "store/RebuiltSnapshot.h"

#include "platform/db/Database.h"
#include "scoring/Common.h"
#include "store/StoreRows.h"
#include "store/WriteGroup.h"

#include <array>
#include <string>

namespace store {

void appendRebuiltSnapshot(WriteGroup& group, db::Database& db, std::string_view gameId, int scoreType)
{
    if (!group.ok())
        return;
    std::array<int, 4> totals = Common::calcAccuScore(db, gameId, scoreType);
    // The rebuild reports no failure of its own.
    if (std::string error = db.lastErrorMessage(); !error.empty())
        group.fail("rebuild: " + error);
    appendSnapshot(group, gameId, totals);
}

} // namespace store

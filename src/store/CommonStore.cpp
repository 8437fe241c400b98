#include "scoring/Common.h"

#include "platform/db/Database.h"
#include "platform/foundation/Log.h"

#include <string>

namespace {

bool namesMatch(db::ResultSet& rs, std::string_view f0, std::string_view f1, std::string_view f2,
    int lastIdx, std::string_view fL, int& columns)
{
    const std::string_view firstThree[] = {f0, f1, f2};
    bool accepted = true;
    for (columns = 0; rs.next(); ++columns) {
        std::string name = rs.stringForColumnIndex(1).value_or("");
        if (columns < 3 && name != firstThree[columns])
            accepted = false;
        if (columns == lastIdx && name != fL)
            accepted = false;
    }
    return accepted;
}

} // namespace

bool Common::doCheckOrDropTable(db::Database& db, std::string_view table, std::string_view f0,
    std::string_view f1, std::string_view f2, int lastIdx, std::string_view fL)
{
    std::string pragma = "PRAGMA table_info(" + db::quotedIdentifier(table) + ")";
    foundation::log("%@", {pragma});
    db::ResultSet rs = db.executeQuery(pragma);
    int columns = 0;
    bool accepted = namesMatch(rs, f0, f1, f2, lastIdx, fL, columns);
    rs.close();
    if (accepted && columns >= 3)
        return true;

    // The drop of a table that is not there fails without effect and is not
    // examined; an empty transaction still commits.
    foundation::log("dropped %@", {table});
    if (db.beginTransaction()) {
        db.executeUpdate("drop table " + db::quotedIdentifier(table));
        if (!db.commit())
            db.rollback();
    }
    return false;
}

int Common::getScoreTypeFromSql(db::Database& db)
{
    db::ResultSet rs = db.executeQuery("SELECT * FROM setting");
    int scoreType = rs.next() ? rs.intForColumn("scoreType") : 0;
    rs.close();
    // Every caller values hands with table 0 or 1; anything else stored is 1.
    return scoreType == 0 ? 0 : 1;
}

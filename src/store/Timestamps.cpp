#include "store/Timestamps.h"

#include "platform/db/Database.h"
#include "platform/foundation/Date.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace store {

namespace {

double& last()
{
    static double stamp = 0.0;
    return stamp;
}

// A non-finite stored time would pin every later stamp to it; ignore it.
void remember(double stamp)
{
    if (std::isfinite(stamp))
        last() = std::max(last(), stamp);
}

void rememberNewest(db::Database& db, const char* sql)
{
    db::ResultSet rs = db.executeQuery(sql);
    if (rs.next() && !rs.columnIsNull("newest"))
        remember(rs.doubleForColumn("newest"));
    rs.close();
}

} // namespace

void Timestamps::seedFromStore(db::Database& db)
{
    rememberNewest(db, "SELECT max(time) AS newest FROM score");
    rememberNewest(db, "SELECT max(time) AS newest FROM accuScore");
    rememberNewest(db, "SELECT max(time) AS newest FROM playerName");
}

double Timestamps::next()
{
    // Adding a microsecond rounds to the double's resolution, which may land
    // short of it; step up until the gap is a full microsecond.
    double after = last() + 1e-6;
    while (after - last() < 1e-6)
        after = std::nextafter(after, std::numeric_limits<double>::infinity());
    double stamp = std::max(foundation::dateNow(), after);
    remember(stamp);
    return stamp;
}

void Timestamps::resetForTesting()
{
    last() = 0.0;
}

} // namespace store

#include "platform/db/Status.h"

#include "platform/db/StoreWrites.h"

#include <sqlite3.h>

namespace db::detail {

bool succeeded(int code)
{
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

void noteIfDamaged(int code, FileHealth& health)
{
    if ((code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
        return;
    health.damaged = true;
    if (health.reportsToStore)
        StoreWrites::noteDamage();
}

} // namespace db::detail

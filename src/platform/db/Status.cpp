#include "platform/db/Status.h"

#include <sqlite3.h>

namespace db::detail {

bool succeeded(int code)
{
    return code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
}

} // namespace db::detail

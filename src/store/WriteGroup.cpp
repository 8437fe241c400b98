#include "store/WriteGroup.h"

#include "platform/db/Database.h"

namespace store {

bool runInTransaction(db::Database& db, std::string_view sql)
{
    if (!db.beginTransaction())
        return false;
    if (db.executeUpdate(sql) && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace store

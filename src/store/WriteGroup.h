#pragma once

#include <string_view>

namespace db {
class Database;
}

namespace store {

// Runs one statement in an exclusive transaction: begin, the statement,
// commit; rolled back when the statement or the commit fails. True only when
// it was committed.
bool runInTransaction(db::Database& db, std::string_view sql);

} // namespace store

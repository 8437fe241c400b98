#pragma once

#include "platform/db/Status.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace db::detail {

// A prepared statement shared by the ResultSet that reads it and the
// database's registry of open results, so that whichever lets go last, or
// the database's close, finalizes it exactly once.
class Statement {
public:
    Statement(sqlite3_stmt* handle, std::shared_ptr<FileHealth> health)
        : m_handle(handle), m_health(std::move(health))
    {
    }
    ~Statement() { finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is available; the end of the rows or an error finalizes.
    bool step();
    void finalize();

    bool hasRow() const { return m_handle && m_hasRow; }
    sqlite3_stmt* handle() const { return m_handle; }
    // -1 when the current result has no column of that name (ASCII case ignored).
    int columnIndex(std::string_view name) const;
    int columnCount() const;

private:
    sqlite3_stmt* m_handle;
    std::shared_ptr<FileHealth> m_health;
    bool m_hasRow = false;
    // Asking SQLite for a name costs more than the row itself; fetched once.
    mutable std::vector<std::string> m_names;
};

} // namespace db::detail

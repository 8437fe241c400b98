#include "platform/db/Statement.h"

#include "platform/db/Status.h"

#include <sqlite3.h>

namespace db::detail {

namespace {

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool Statement::step()
{
    if (!m_handle)
        return false;
    int code = sqlite3_step(m_handle);
    noteIfDamaged(code, *m_health);
    m_hasRow = code == SQLITE_ROW;
    if (!m_hasRow)
        finalize();
    return m_hasRow;
}

void Statement::finalize()
{
    if (!m_handle)
        return;
    sqlite3_finalize(m_handle);
    m_handle = nullptr;
    m_hasRow = false;
}

int Statement::columnCount() const
{
    return m_handle ? sqlite3_column_count(m_handle) : 0;
}

int Statement::columnIndex(std::string_view name) const
{
    if (!m_handle)
        return -1;
    if (m_names.empty()) {
        int count = columnCount();
        for (int i = 0; i < count; ++i) {
            const char* columnName = sqlite3_column_name(m_handle, i);
            m_names.emplace_back(columnName ? columnName : "");
        }
    }
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (equalIgnoringCase(m_names[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace db::detail

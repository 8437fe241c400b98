#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace db::detail {

namespace {

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const char* text, std::string_view name)
{
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        if (text[i] == '\0' || lowered(text[i]) != lowered(name[i]))
            return false;
    }
    return text[i] == '\0';
}

} // namespace

bool Statement::step()
{
    if (!m_handle)
        return false;
    int code = sqlite3_step(m_handle);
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
    int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(m_handle, i);
        if (columnName && equalIgnoringCase(columnName, name))
            return i;
    }
    return -1;
}

} // namespace db::detail

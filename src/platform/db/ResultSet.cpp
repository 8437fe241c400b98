#include "platform/db/ResultSet.h"

#include "platform/db/Statement.h"
#include "platform/foundation/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace db {

namespace {

std::optional<std::string> textAt(sqlite3_stmt* handle, int index)
{
    if (sqlite3_column_type(handle, index) == SQLITE_NULL)
        return std::nullopt;
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, index));
    if (!text)
        return std::nullopt;
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(handle, index)));
}

} // namespace

ResultSet::ResultSet() = default;
ResultSet::ResultSet(std::shared_ptr<detail::Statement> statement) : m_statement(std::move(statement)) {}
ResultSet::~ResultSet() = default;
ResultSet::ResultSet(ResultSet&&) noexcept = default;
ResultSet& ResultSet::operator=(ResultSet&&) noexcept = default;

bool ResultSet::next()
{
    return m_statement && m_statement->step();
}

void ResultSet::close()
{
    if (m_statement)
        m_statement->finalize();
    m_statement.reset();
}

// -1 without a current row; a name that the row lacks is also logged.
int ResultSet::columnIndex(std::string_view name)
{
    if (!m_statement || !m_statement->hasRow())
        return -1;
    int index = m_statement->columnIndex(name);
    if (index < 0)
        foundation::log("Warning: I could not find the column named '%@'.", {name});
    return index;
}

long long ResultSet::longLongIntForColumn(std::string_view name)
{
    int index = columnIndex(name);
    return index < 0 ? 0 : sqlite3_column_int64(m_statement->handle(), index);
}

int ResultSet::intForColumn(std::string_view name)
{
    // A corrupt store may hold any 64-bit value; clamping keeps it defined.
    long long value = longLongIntForColumn(name);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double ResultSet::doubleForColumn(std::string_view name)
{
    int index = columnIndex(name);
    return index < 0 ? 0.0 : sqlite3_column_double(m_statement->handle(), index);
}

std::optional<std::string> ResultSet::stringForColumn(std::string_view name)
{
    int index = columnIndex(name);
    if (index < 0)
        return std::nullopt;
    return textAt(m_statement->handle(), index);
}

std::optional<std::string> ResultSet::stringForColumnIndex(int index)
{
    if (!m_statement || !m_statement->hasRow() || index < 0 || index >= m_statement->columnCount())
        return std::nullopt;
    return textAt(m_statement->handle(), index);
}

bool ResultSet::columnIsNull(std::string_view name)
{
    int index = columnIndex(name);
    return index < 0 || sqlite3_column_type(m_statement->handle(), index) == SQLITE_NULL;
}

} // namespace db

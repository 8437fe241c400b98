#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace db {

namespace detail {
class Statement;
}

// The rows of one query, positioned before the first. An empty result (a
// statement that could not be prepared, a closed database) has no rows.
// Reading a column without a current row gives 0, 0.0 or no text.
class ResultSet {
public:
    ResultSet();
    explicit ResultSet(std::shared_ptr<detail::Statement> statement);
    ~ResultSet();
    ResultSet(ResultSet&&) noexcept;
    ResultSet& operator=(ResultSet&&) noexcept;
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // False after the last row, which also closes the result.
    bool next();
    void close();

    int intForColumn(std::string_view name);
    long long longLongIntForColumn(std::string_view name);
    double doubleForColumn(std::string_view name);
    std::optional<std::string> stringForColumn(std::string_view name);
    std::optional<std::string> stringForColumnIndex(int index);
    bool columnIsNull(std::string_view name);

private:
    int columnIndex(std::string_view name);

    std::shared_ptr<detail::Statement> m_statement;
};

} // namespace db

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace db {

// A value as SQLite stores it: NULL, 64-bit integer, double or UTF-8 text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

struct Null {};
inline constexpr Null null {};

// One positional argument of a statement. The implicit constructors let a
// caller write a braced list of plain values; a date goes in as a double of
// Unix time.
class Arg {
public:
    Arg(int value) : m_value(static_cast<std::int64_t>(value)) {}
    Arg(long value) : m_value(static_cast<std::int64_t>(value)) {}
    Arg(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    Arg(unsigned value) : m_value(static_cast<std::int64_t>(value)) {}
    Arg(double value) : m_value(value) {}
    Arg(const char* text) : m_value(text ? Value(std::string(text)) : Value()) {}
    Arg(std::string text) : m_value(std::move(text)) {}
    Arg(std::string_view text) : m_value(std::string(text)) {}
    Arg(Null) {}
    Arg(std::nullopt_t) {}
    template<typename T>
    Arg(const std::optional<T>& value) : m_value(value ? Arg(*value).m_value : Value()) {}

    const Value& value() const { return m_value; }

private:
    Value m_value;
};

} // namespace db

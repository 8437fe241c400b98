#pragma once

#include "platform/foundation/Function.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace foundation {

// One argument of a "%@" / "%d" format. Text is kept as text, so filling it in
// can never re-read it as a format.
class FormatArg {
public:
    FormatArg(int value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(long value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(unsigned value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(bool value) : m_value(static_cast<std::int64_t>(value)) {}
    FormatArg(double value) : m_value(value) {}
    FormatArg(const char* value) : m_value(std::string(value ? value : "(null)")) {}
    FormatArg(std::string value) : m_value(std::move(value)) {}
    FormatArg(std::string_view value) : m_value(std::string(value)) {}

    std::string asText() const;
    std::string asInteger() const;

private:
    std::variant<std::int64_t, double, std::string> m_value;
};

// Fills a format string: "%@" takes any argument as text, "%d" / "%i" / "%ld"
// as a decimal integer, "%f" as a number, "%%" is a percent sign. A missing
// argument reads as "(null)" for %@ and 0 for %d; an unknown directive is
// copied as it stands.
std::string stringWithFormat(std::string_view format, std::initializer_list<FormatArg> args = {});

// The platform log: one line per call, to stderr unless a sink is set.
void log(std::string_view format, std::initializer_list<FormatArg> args = {});

using LogSink = foundation::Function<void(const std::string& line)>;
// Replaces the destination of log lines; an empty sink restores stderr.
void setLogSink(LogSink sink);

} // namespace foundation

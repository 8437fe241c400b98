#include "platform/foundation/Log.h"

#include <cstdio>
#include <vector>

namespace foundation {

namespace {

LogSink& sink()
{
    static LogSink s;
    return s;
}

} // namespace

std::string FormatArg::asText() const
{
    if (auto* text = std::get_if<std::string>(&m_value))
        return *text;
    if (auto* number = std::get_if<double>(&m_value)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", *number);
        return buffer;
    }
    return std::to_string(std::get<std::int64_t>(m_value));
}

std::string FormatArg::asInteger() const
{
    if (auto* number = std::get_if<double>(&m_value))
        return std::to_string(static_cast<std::int64_t>(*number));
    if (std::holds_alternative<std::string>(m_value))
        return std::get<std::string>(m_value);
    return std::to_string(std::get<std::int64_t>(m_value));
}

std::string stringWithFormat(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == 'l' && j + 1 < format.size())
            ++j;
        char directive = format[j];
        switch (directive) {
        case '%':
            out += '%';
            break;
        case '@':
            out += next != args.end() ? (next++)->asText() : std::string("(null)");
            break;
        case 'd':
        case 'i':
        case 'u':
            out += next != args.end() ? (next++)->asInteger() : std::string("0");
            break;
        case 'f':
        case 'g':
            out += next != args.end() ? (next++)->asText() : std::string("0");
            break;
        default:
            out.append(format.substr(i, j - i + 1));
            break;
        }
        i = j;
    }
    return out;
}

void log(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string line = stringWithFormat(format, args);
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(LogSink s)
{
    sink() = std::move(s);
}

} // namespace foundation

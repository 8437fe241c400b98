#include "platform/foundation/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace foundation {

namespace {

std::tm localParts(double unixSeconds)
{
    // Reading the zone once is enough: setTimeZoneForTesting re-reads it, and
    // a per-call tzset was a third of the cost of listing a long game.
    static const bool zoneRead = (::tzset(), true);
    (void)zoneRead;
    std::time_t whole = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm parts {};
    ::localtime_r(&whole, &parts);
    return parts;
}

// The field that a run of one letter stands for, or -1 for a literal.
int fieldValue(const std::tm& parts, char letter, std::size_t run)
{
    switch (letter) {
    case 'y':
        return run == 2 ? (parts.tm_year + 1900) % 100 : parts.tm_year + 1900;
    case 'M':
        return parts.tm_mon + 1;
    case 'd':
        return parts.tm_mday;
    case 'H':
        return parts.tm_hour;
    case 'h':
        return parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    case 'm':
        return parts.tm_min;
    case 's':
        return parts.tm_sec;
    default:
        return -1;
    }
}

std::size_t appendQuoted(std::string& out, std::string_view pattern, std::size_t i)
{
    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        return i + 2;
    }
    std::size_t close = pattern.find('\'', i + 1);
    if (close == std::string_view::npos)
        close = pattern.size();
    out.append(pattern.substr(i + 1, close - i - 1));
    return close + 1;
}

} // namespace

void appendNumber(std::string& out, int value, int digits)
{
    char buffer[16];
    int length = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        buffer[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 && length < 15);
    while (length < digits && length < 15)
        buffer[length++] = '0';
    if (value < 0)
        out += '-';
    while (length > 0)
        out += buffer[--length];
}

double dateNow()
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

std::string formatLocalTime(double unixSeconds, std::string_view pattern)
{
    std::tm parts = localParts(unixSeconds);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        char letter = pattern[i];
        if (letter == '\'') {
            i = appendQuoted(out, pattern, i);
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter)
            ++run;
        int value = fieldValue(parts, letter, run);
        if (value < 0)
            out.append(pattern.substr(i, run));
        else
            appendNumber(out, value, static_cast<int>(run));
        i += run;
    }
    return out;
}

void setTimeZoneForTesting(const char* tz)
{
    if (tz)
        ::setenv("TZ", tz, 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace foundation

#include "platform/foundation/Date.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// Two calls of the C library that the web app answers itself, for their one
// caller, SQLite, so that the page does not carry what they would cost (its
// files are its file layer's, MemoryVfs.cpp).

// SQLite's current_date, current_time and current_timestamp, the only
// strftime calls in the app, write the year, month, day, hours, minutes and
// seconds. The toolchain's strftime is JavaScript that knows every conversion
// and locale: 1.4 KB of the page's script. Any other conversion fails as a
// result too long for the buffer does: 0 is returned.
extern "C" std::size_t strftime(char* out, std::size_t size, const char* format, const std::tm* time)
{
    std::string text;
    for (; *format; ++format) {
        if (*format != '%') {
            text += *format;
            continue;
        }
        switch (*++format) {
        case 'Y': foundation::appendNumber(text, time->tm_year + 1900, 4); break;
        case 'm': foundation::appendNumber(text, time->tm_mon + 1, 2); break;
        case 'd': foundation::appendNumber(text, time->tm_mday, 2); break;
        case 'H': foundation::appendNumber(text, time->tm_hour, 2); break;
        case 'M': foundation::appendNumber(text, time->tm_min, 2); break;
        case 'S': foundation::appendNumber(text, time->tm_sec, 2); break;
        case '%': text += '%'; break;
        default: return 0;
        }
    }
    if (text.size() >= size)
        return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return text.size();
}

// SQLite names a failed system call's error in its log, which the app does not
// collect; the C library's table of error texts (1.1 KB) would reach no one.
extern "C" char* strerror(int number)
{
    static char text[24];
    std::snprintf(text, sizeof text, "error %d", number);
    return text;
}

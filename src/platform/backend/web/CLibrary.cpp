#include "platform/backend/web/ByteMoves.h"
#include "platform/foundation/Date.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// Calls of the C library that the web app answers itself: two for their one
// caller, SQLite, so that the page does not carry what they would cost (its
// files are its file layer's, MemoryVfs.cpp), and the copies and fills that
// every layer makes.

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

// The toolchain's C library for a build optimised for size copies and fills
// one byte per turn of a loop: a start turned its copy and fill loops some
// 310,000 times, these (ByteMoves.h) 74,000. Where the browser runs the wasm
// by interpreting it (WebKit does until a function has run often enough to
// be compiled), a turn costs about the same whether it moves one byte or
// eight.
extern "C" TW_BYTE_LOOPS void* memcpy(void* __restrict dest, const void* __restrict src, std::size_t n)
{
    backend::bytes::copyForward(static_cast<unsigned char*>(dest), static_cast<const unsigned char*>(src), n);
    return dest;
}

extern "C" TW_BYTE_LOOPS void* memmove(void* dest, const void* src, std::size_t n)
{
    backend::bytes::move(dest, src, n);
    return dest;
}

extern "C" TW_BYTE_LOOPS void* memset(void* dest, int c, std::size_t n)
{
    backend::bytes::fill(dest, static_cast<unsigned char>(c), n);
    return dest;
}

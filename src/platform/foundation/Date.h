#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Now, as seconds since 1970-01-01 00:00 UTC with fraction.
double dateNow();

// The instant in the device's local time zone, by a date pattern:
// "yyyy", "MM", "dd", "HH" (00-23), "hh" (12-hour clock, 01-12), "mm", "ss".
// Any other character stands for itself; text between single quotes is
// copied as it stands ("''" is one quote).
std::string formatLocalTime(double unixSeconds, std::string_view pattern);

// Appends value in decimal, with leading zeros to at least `digits` digits.
void appendNumber(std::string& out, int value, int digits);

// Sets TZ and re-reads it, so that local time is that zone's (tests).
// Null restores the machine's own zone.
void setTimeZoneForTesting(const char* tz);

} // namespace foundation

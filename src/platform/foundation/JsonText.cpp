#include "platform/foundation/JsonText.h"

#include <cmath>
#include <cstdio>

namespace foundation {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
// A sequence cut short or broken counts as bad up to the byte that broke it,
// which then starts anew (the usual "maximal subpart" reading).
std::size_t sequenceLength(std::string_view text, std::size_t& bad)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0) {
        bad = 1;
        return 0;
    }
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size() || byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF)) {
            bad = i;
            return 0;
        }
    }
    return length;
}

} // namespace

void JsonText::appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t bad = 0;
            std::size_t length = sequenceLength(text.substr(i), bad);
            if (length) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                out += "\xEF\xBF\xBD";
                i += bad;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void JsonText::appendNumber(std::string& out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // 17 significant digits always read back as the same number; %g drops
    // the zeros that end them, so the halves and quarters layouts hold stay short.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", number);
    out += digits;
}

void JsonText::separate()
{
    if (m_afterValue)
        m_text += ',';
    m_afterValue = true;
}

JsonText& JsonText::open(char bracket)
{
    separate();
    m_text += bracket;
    m_afterValue = false;
    return *this;
}

JsonText& JsonText::close(char bracket)
{
    m_text += bracket;
    m_afterValue = true;
    return *this;
}

JsonText& JsonText::key(std::string_view name)
{
    separate();
    appendQuoted(m_text, name);
    m_text += ':';
    m_afterValue = false;
    return *this;
}

JsonText& JsonText::null()
{
    separate();
    m_text += "null";
    return *this;
}

JsonText& JsonText::value(bool flag)
{
    separate();
    m_text += flag ? "true" : "false";
    return *this;
}

JsonText& JsonText::value(double number)
{
    separate();
    appendNumber(m_text, number);
    return *this;
}

JsonText& JsonText::value(std::string_view text)
{
    separate();
    appendQuoted(m_text, text);
    return *this;
}

JsonText& JsonText::raw(std::string_view json)
{
    separate();
    m_text += json;
    return *this;
}

} // namespace foundation

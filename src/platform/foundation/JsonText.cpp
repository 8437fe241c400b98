#include "platform/foundation/JsonText.h"

#include "platform/foundation/Utf8.h"

#include <cmath>
#include <cstdio>

namespace foundation {

void JsonText::appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t bad = 0;
            std::size_t length = utf8SequenceLength(text.substr(i), bad);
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

namespace {

// Most numbers in a batch are frames in points: whole, or ending in a half
// or a quarter. Those are written here as %.17g writes them, digit for
// digit, without printf: its %.17g works through every double in wide
// arithmetic, and was a tenth of a start's wasm work.
bool appendQuarters(std::string& out, double number)
{
    const double quarters = number * 4;
    if (!(std::fabs(number) < 1e15) || quarters != std::floor(quarters))
        return false;
    auto count = static_cast<unsigned long long>(std::fabs(quarters));
    if (std::signbit(number))
        out += '-';
    char digits[20];
    char* end = digits + sizeof digits;
    char* first = end;
    unsigned long long whole = count / 4;
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    out.append(first, end);
    static const char* const tails[] = {"", ".25", ".5", ".75"};
    out += tails[count % 4];
    return true;
}

} // namespace

void JsonText::appendNumber(std::string& out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    if (appendQuarters(out, number))
        return;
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

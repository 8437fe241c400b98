#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace foundation {

// JSON text written as it goes, for what the app hands over as JSON (the
// page's batches, the preferences): no tree of values is built, and the web
// build carries no JSON library. Text that is not UTF-8 is written with one
// U+FFFD for each bad sequence, so the result is always valid JSON.
class JsonText {
public:
    JsonText& beginObject() { return open('{'); }
    JsonText& endObject() { return close('}'); }
    JsonText& beginArray() { return open('['); }
    JsonText& endArray() { return close(']'); }
    // The next member's name; its value follows.
    JsonText& key(std::string_view name);

    JsonText& null();
    JsonText& value(bool flag);
    // Numbers that are not finite are written as null, as JSON has none.
    JsonText& value(double number);
    JsonText& value(std::string_view text);
    JsonText& value(const char* text) { return value(std::string_view(text)); }
    JsonText& value(const std::string& text) { return value(std::string_view(text)); }
    template <class Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>)
    JsonText& value(Integer number)
    {
        separate();
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_text.append(digits, end);
        return *this;
    }
    // A value written as JSON text already.
    JsonText& raw(std::string_view json);

    const std::string& text() const { return m_text; }
    std::string take() { return std::move(m_text); }

    // `text` as a JSON string, quotes included, appended to `out`.
    static void appendQuoted(std::string& out, std::string_view text);
    // `number` in as many digits as read back as it; null when not finite.
    static void appendNumber(std::string& out, double number);

private:
    JsonText& open(char bracket);
    JsonText& close(char bracket);
    void separate();

    std::string m_text;
    bool m_afterValue = false;
};

} // namespace foundation

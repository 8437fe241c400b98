#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace foundation {

// One stored preference: text, boolean or integer. The constructors are
// spelled out so that a string literal never turns into a boolean.
class DefaultsValue {
public:
    DefaultsValue(const char* text) : m_value(std::string(text ? text : "")) {}
    DefaultsValue(std::string text) : m_value(std::move(text)) {}
    DefaultsValue(std::string_view text) : m_value(std::string(text)) {}
    DefaultsValue(bool flag) : m_value(flag) {}
    DefaultsValue(int number) : m_value(static_cast<long long>(number)) {}
    DefaultsValue(long number) : m_value(static_cast<long long>(number)) {}
    DefaultsValue(long long number) : m_value(number) {}

    bool isText() const { return std::holds_alternative<std::string>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isInteger() const { return std::holds_alternative<long long>(m_value); }

    // Each reading converts the way the platform's preferences do: a number
    // reads as its decimal text, text as its leading number.
    std::string asText() const;
    bool asBool() const;
    long long asInteger() const;

    bool operator==(const DefaultsValue& other) const { return m_value == other.m_value; }

private:
    std::variant<std::string, bool, long long> m_value;
};

} // namespace foundation

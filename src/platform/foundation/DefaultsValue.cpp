#include "platform/foundation/DefaultsValue.h"

#include <cstdlib>

namespace foundation {

namespace {

// Like the platform's boolValue of a text: "YES", "true" or a non-zero
// leading number, after white space and an optional sign.
bool textReadsTrue(const std::string& text)
{
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return false;
    char first = text[i];
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't')
        return true;
    if (first == '+' || first == '-')
        ++i;
    i = text.find_first_not_of('0', i);
    return i != std::string::npos && text[i] >= '1' && text[i] <= '9';
}

} // namespace

std::string DefaultsValue::asText() const
{
    if (auto* text = std::get_if<std::string>(&m_value))
        return *text;
    if (auto* flag = std::get_if<bool>(&m_value))
        return *flag ? "1" : "0";
    return std::to_string(std::get<long long>(m_value));
}

bool DefaultsValue::asBool() const
{
    if (auto* text = std::get_if<std::string>(&m_value))
        return textReadsTrue(*text);
    if (auto* flag = std::get_if<bool>(&m_value))
        return *flag;
    return std::get<long long>(m_value) != 0;
}

long long DefaultsValue::asInteger() const
{
    if (auto* text = std::get_if<std::string>(&m_value))
        return std::strtoll(text->c_str(), nullptr, 10);
    if (auto* flag = std::get_if<bool>(&m_value))
        return *flag ? 1 : 0;
    return std::get<long long>(m_value);
}

} // namespace foundation

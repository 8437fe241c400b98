#include "platform/foundation/DefaultsStorage.h"

#include "platform/foundation/JsonText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace foundation {

namespace {

bool decodeMember(const nlohmann::json& member, DefaultsValue& out)
{
    if (member.is_string()) {
        out = DefaultsValue(member.get<std::string>());
        return true;
    }
    if (member.is_boolean()) {
        out = DefaultsValue(member.get<bool>());
        return true;
    }
    if (member.is_number_unsigned() && member.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
        return false;
    if (member.is_number_integer()) {
        out = DefaultsValue(member.get<long long>());
        return true;
    }
    if (member.is_number_float()) {
        double number = member.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return false;
        out = DefaultsValue(static_cast<long long>(number));
        return true;
    }
    return false;
}

void appendValue(std::string& out, const DefaultsValue& value)
{
    if (value.isBool())
        out += value.asBool() ? "true" : "false";
    else if (value.isInteger())
        out += std::to_string(value.asInteger());
    else
        JsonText::appendQuoted(out, value.asText());
}

// "<n>:" then n bytes, taken off the front of `rest`.
std::optional<std::string_view> takeCounted(std::string_view& rest)
{
    std::size_t length = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
    if (error != std::errc() || end == rest.data() + rest.size() || *end != ':')
        return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
    if (length > rest.size())
        return std::nullopt;
    std::string_view counted = rest.substr(0, length);
    rest.remove_prefix(length);
    return counted;
}

std::optional<DefaultsValue> recordValue(char kind, std::string_view text)
{
    if (kind == 's')
        return DefaultsValue(text);
    if (kind == 'b' && (text == "0" || text == "1"))
        return DefaultsValue(text == "1");
    long long number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (kind == 'i' && !text.empty() && error == std::errc() && end == text.data() + text.size())
        return DefaultsValue(number);
    return std::nullopt;
}

} // namespace

DefaultsValues DefaultsStorage::decodeRecords(std::string_view records)
{
    DefaultsValues values;
    while (!records.empty()) {
        char kind = records.front();
        records.remove_prefix(1);
        auto key = takeCounted(records);
        auto text = key ? takeCounted(records) : std::nullopt;
        auto value = text ? recordValue(kind, *text) : std::nullopt;
        if (!value)
            break;
        values.insert_or_assign(std::string(*key), std::move(*value));
    }
    return values;
}

DefaultsValues DefaultsStorage::decode(std::string_view json)
{
    DefaultsValues values;
    nlohmann::json document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return values;
    for (auto it = document.begin(); it != document.end(); ++it) {
        DefaultsValue value(false);
        if (decodeMember(it.value(), value))
            values.insert_or_assign(it.key(), std::move(value));
    }
    return values;
}

// One member a line, indented by two; invalid UTF-8 is replaced, never refused.
std::string DefaultsStorage::encode(const DefaultsValues& values)
{
    if (values.empty())
        return "{}";
    std::string text = "{\n";
    for (const auto& [key, value] : values) {
        if (text.size() > 2)
            text += ",\n";
        text += "  ";
        JsonText::appendQuoted(text, key);
        text += ": ";
        appendValue(text, value);
    }
    return text + "\n}";
}

} // namespace foundation

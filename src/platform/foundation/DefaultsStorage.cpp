#include "platform/foundation/DefaultsStorage.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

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

nlohmann::json encodeValue(const DefaultsValue& value)
{
    if (value.isBool())
        return value.asBool();
    if (value.isInteger())
        return value.asInteger();
    return value.asText();
}

} // namespace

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

std::string DefaultsStorage::encode(const DefaultsValues& values)
{
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values)
        document[key] = encodeValue(value);
    // Replace invalid UTF-8 rather than abort: the dump would otherwise throw.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace foundation

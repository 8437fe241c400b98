#include "platform/foundation/UserDefaults.h"

namespace foundation {

UserDefaults& UserDefaults::standardUserDefaults()
{
    static UserDefaults instance;
    return instance;
}

void UserDefaults::resetStandardUserDefaults()
{
    UserDefaults& defaults = standardUserDefaults();
    defaults.m_values.clear();
    defaults.m_loaded = false;
}

DefaultsValues& UserDefaults::values()
{
    if (!m_loaded) {
        m_values = DefaultsStorage::load();
        m_loaded = true;
    }
    return m_values;
}

const UserDefaults::Value* UserDefaults::find(std::string_view key)
{
    auto it = values().find(key);
    return it == values().end() ? nullptr : &it->second;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key)
{
    if (const Value* value = find(key))
        return value->asText();
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key)
{
    const Value* value = find(key);
    return value && value->asBool();
}

long long UserDefaults::integerForKey(std::string_view key)
{
    const Value* value = find(key);
    return value ? value->asInteger() : 0;
}

std::optional<UserDefaults::Value> UserDefaults::objectForKey(std::string_view key)
{
    if (const Value* value = find(key))
        return *value;
    return std::nullopt;
}

bool UserDefaults::hasValue(std::string_view key)
{
    return find(key) != nullptr;
}

void UserDefaults::setObject(std::string key, Value value)
{
    values().insert_or_assign(std::move(key), std::move(value));
}

void UserDefaults::setString(std::string key, std::string value)
{
    setObject(std::move(key), Value(std::move(value)));
}

void UserDefaults::setBool(std::string key, bool value)
{
    setObject(std::move(key), Value(value));
}

void UserDefaults::setInteger(std::string key, long long value)
{
    setObject(std::move(key), Value(value));
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    auto it = values().find(key);
    if (it != values().end())
        values().erase(it);
}

bool UserDefaults::synchronize()
{
    return DefaultsStorage::save(values());
}

} // namespace foundation

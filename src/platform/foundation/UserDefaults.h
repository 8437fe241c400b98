#pragma once

#include "platform/foundation/DefaultsStorage.h"
#include "platform/foundation/DefaultsValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The process-wide preferences. Read from storage on first use, written back
// only by synchronize. An absent key reads as no text, false or 0.
class UserDefaults {
public:
    using Value = DefaultsValue;

    // The same object for the whole process, also across a reset.
    static UserDefaults& standardUserDefaults();
    // Forgets what is in memory, unsaved changes included, so that the next
    // use reads storage again from the current documents directory: the
    // state a new launch would see.
    static void resetStandardUserDefaults();

    std::optional<std::string> stringForKey(std::string_view key);
    bool boolForKey(std::string_view key);
    long long integerForKey(std::string_view key);
    std::optional<Value> objectForKey(std::string_view key);
    bool hasValue(std::string_view key);

    void setObject(std::string key, Value value);
    void setString(std::string key, std::string value);
    void setBool(std::string key, bool value);
    void setInteger(std::string key, long long value);
    void removeObjectForKey(std::string_view key);

    // Writes every value to storage; false when that failed.
    bool synchronize();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    UserDefaults() = default;
    const Value* find(std::string_view key);
    DefaultsValues& values();

    DefaultsValues m_values;
    bool m_loaded = false;
};

} // namespace foundation

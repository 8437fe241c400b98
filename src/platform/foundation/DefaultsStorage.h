#pragma once

#include "platform/foundation/DefaultsValue.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace foundation {

using DefaultsValues = std::map<std::string, DefaultsValue, std::less<>>;

// Where the preferences persist: a JSON file in the documents directory
// natively, localStorage in the browser. Both speak the same JSON object.
class DefaultsStorage {
public:
    // What storage holds now; anything unreadable reads as empty.
    static DefaultsValues load();
    // Replaces what storage holds; false when it could not be written.
    static bool save(const DefaultsValues& values);

    // A JSON object of text, boolean and integer members. Members of any
    // other type, and text that is no JSON object, are left out.
    static DefaultsValues decode(std::string_view json);
    static std::string encode(const DefaultsValues& values);
};

} // namespace foundation

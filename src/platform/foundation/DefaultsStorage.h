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

    // The values as the page hands them over, already typed, so that the web
    // build needs no JSON parser: per value "<kind><n>:<key><m>:<value>",
    // where n and m are byte lengths and the kind is 's' (text), 'b' ("0" or
    // "1") or 'i' (a decimal integer). Reading stops at the first record
    // that is not of this form.
    static DefaultsValues decodeRecords(std::string_view records);
};

} // namespace foundation

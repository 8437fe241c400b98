#include "platform/foundation/DefaultsStorage.h"

#include <string>

// The page keeps the preferences in localStorage
// (src/platform/backend/web/preferences.js); text crosses as UTF-8 with
// its byte length. The page reads each stored value's JSON itself and hands
// the values over as typed records, so that no JSON parser ships in the app.
extern "C" {
int tw_preferences_collect();
void tw_preferences_take(char* buffer, int size);
int tw_preferences_store(const char* json, int length);
}

namespace foundation {

DefaultsValues DefaultsStorage::load()
{
    int length = tw_preferences_collect();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    tw_preferences_take(text.data(), length + 1);
    text.resize(text.find('\0'));
    return decodeRecords(text);
}

bool DefaultsStorage::save(const DefaultsValues& values)
{
    std::string text = encode(values);
    return tw_preferences_store(text.data(), static_cast<int>(text.size())) != 0;
}

} // namespace foundation

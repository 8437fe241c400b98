#include "platform/foundation/DefaultsStorage.h"

#include <emscripten.h>
#include <string>

// Each preference is its own localStorage item "tilewise.<key>" holding the
// JSON of its value. The two sides exchange one JSON object of all of them.
// A storage that refuses access (private mode, quota) reads as empty and
// makes the save report failure.

EM_JS(int, tilewise_defaults_collect, (), {
    var all = {};
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var name = localStorage.key(i);
            if (name === null || name.indexOf('tilewise.') !== 0)
                continue;
            try {
                all[name.substring(9)] = JSON.parse(localStorage.getItem(name));
            } catch (e) {
            }
        }
    } catch (e) {
    }
    Module.tilewiseDefaultsText = JSON.stringify(all);
    return lengthBytesUTF8(Module.tilewiseDefaultsText) + 1;
});

EM_JS(void, tilewise_defaults_take, (char* buffer, int size), {
    stringToUTF8(Module.tilewiseDefaultsText || '{}', buffer, size);
    delete Module.tilewiseDefaultsText;
});

EM_JS(int, tilewise_defaults_store, (const char* json), {
    try {
        var all = JSON.parse(UTF8ToString(json));
        var stale = [];
        for (var i = 0; i < localStorage.length; ++i) {
            var name = localStorage.key(i);
            if (name !== null && name.indexOf('tilewise.') === 0 && !Object.prototype.hasOwnProperty.call(all, name.substring(9)))
                stale.push(name);
        }
        stale.forEach(function (name) { localStorage.removeItem(name); });
        Object.keys(all).forEach(function (key) {
            localStorage.setItem('tilewise.' + key, JSON.stringify(all[key]));
        });
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace foundation {

DefaultsValues DefaultsStorage::load()
{
    int size = tilewise_defaults_collect();
    std::string text(static_cast<std::size_t>(size), '\0');
    tilewise_defaults_take(text.data(), size);
    text.resize(text.find('\0'));
    return decode(text);
}

bool DefaultsStorage::save(const DefaultsValues& values)
{
    return tilewise_defaults_store(encode(values).c_str()) != 0;
}

} // namespace foundation

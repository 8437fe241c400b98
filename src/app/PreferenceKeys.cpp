#include "app/PreferenceKeys.h"

#include "platform/foundation/UserDefaults.h"

namespace prefs {

std::string defaultPlayerName(int index)
{
    static const char* const names[4] = {"玩家甲", "玩家乙", "玩家丙", "玩家丁"};
    return index >= 0 && index < 4 ? names[index] : std::string();
}

std::array<std::string, 4> playerNames()
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    std::array<std::string, 4> names;
    bool stored = true;
    for (int i = 0; i < 4; ++i) {
        auto value = stored ? defaults.stringForKey(kNameKeys[i]) : std::nullopt;
        stored = value.has_value();
        names[i] = stored ? *value : defaultPlayerName(i);
    }
    return names;
}

} // namespace prefs

#pragma once

#include <array>
#include <string>

namespace prefs {

inline constexpr const char* kNameKeys[4] = {"name0", "name1", "name2", "name3"};
inline constexpr const char* kIsDivideChiMoScoreBy2 = "isDivideChiMoScoreBy2";
// Filled with the player index 0 to 3.
inline constexpr const char* kScoreFormat = "score%d";

// The names shown for players 0 to 3 when nothing else is known.
std::string defaultPlayerName(int index);

// The four names from the user preferences: the stored texts from "name0"
// up to the first absent key, the default name of the position after that.
std::array<std::string, 4> playerNames();

} // namespace prefs

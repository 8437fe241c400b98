#pragma once

#include <string>

namespace store {

// "mahjong.db" in the documents directory.
std::string databasePath();

} // namespace store

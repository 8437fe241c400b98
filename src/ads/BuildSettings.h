#pragma once

#include <string>

// The three settings fixed at build time, read from the resources folder's
// "config" (key=value lines, '#' starts a comment line).
class BuildSettings {
public:
    static std::string adUnitID();
    static std::string likePageURL();
    static std::string mobilePageURL();

    // The value of key; empty, with a log line, when the file or key is missing.
    static std::string valueForKey(const std::string& key);
};

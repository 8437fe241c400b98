#pragma once

#include <optional>
#include <string>

namespace ui {

// Where layouts and images come from: the repository's resources/ natively,
// "/resources" in the web build. Tests point it at a folder of their own.
class Resources {
public:
    static const std::string& directory();
    static void setDirectory(std::string directory);
    static void resetDirectory();

    // "<directory>/<folder>/<file>"
    static std::string pathFor(const std::string& folder, const std::string& file);
    static std::optional<std::string> readFile(const std::string& path);
};

} // namespace ui

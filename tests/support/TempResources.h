#pragma once

#include <string>

// A resources folder of the test's own (layouts/ and images/ under /tmp),
// set as the toolkit's resources directory while it lives.
class TempResources {
public:
    TempResources();
    ~TempResources();

    TempResources(const TempResources&) = delete;
    TempResources& operator=(const TempResources&) = delete;

    const std::string& path() const { return m_path; }
    // Writes layouts/<name>.json.
    void writeLayout(const std::string& name, const std::string& json) const;
    // Writes images/<file> with a PNG or GIF header of the given pixel size.
    void writePng(const std::string& file, unsigned width, unsigned height) const;
    void writeGif(const std::string& file, unsigned width, unsigned height) const;
    void writeFile(const std::string& relativePath, const std::string& bytes) const;

private:
    std::string m_path;
};

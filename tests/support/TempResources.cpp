#include "support/TempResources.h"

#include "platform/ui/Image.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

TempResources::TempResources()
{
    char pattern[] = "/tmp/tilewise-resources-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
        m_path = made;
    std::error_code ignored;
    std::filesystem::create_directories(m_path + "/layouts", ignored);
    std::filesystem::create_directories(m_path + "/images", ignored);
    ui::Resources::setDirectory(m_path);
    ui::Image::clearCache();
}

TempResources::~TempResources()
{
    ui::Resources::resetDirectory();
    ui::Image::clearCache();
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

void TempResources::writeFile(const std::string& relativePath, const std::string& bytes) const
{
    std::ofstream out(m_path + "/" + relativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void TempResources::writeLayout(const std::string& name, const std::string& json) const
{
    writeFile("layouts/" + name + ".json", json);
}

namespace {

std::string bigEndian(unsigned value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

} // namespace

// Only the header matters to the toolkit: signature, then the IHDR chunk.
void TempResources::writePng(const std::string& file, unsigned width, unsigned height) const
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
    writeFile("images/" + file, bytes);
}

void TempResources::writeGif(const std::string& file, unsigned width, unsigned height) const
{
    std::string bytes = "GIF89a";
    bytes += static_cast<char>(width & 0xff);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(height & 0xff);
    bytes += static_cast<char>(height >> 8);
    bytes += std::string("\x00\x00\x00;", 4);
    writeFile("images/" + file, bytes);
}

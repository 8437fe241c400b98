#include "platform/ui/Image.h"

#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace ui {

namespace {

std::map<std::string, std::shared_ptr<Image>>& cache()
{
    static std::map<std::string, std::shared_ptr<Image>> images;
    return images;
}

unsigned bigEndian32(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
unsigned littleEndian16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// The pixel size from the file's header: PNG's IHDR or GIF's screen descriptor.
std::optional<Size> readPixelSize(const std::string& path)
{
    const std::optional<std::string> bytes = Resources::readFile(path);
    if (!bytes)
        return std::nullopt;
    unsigned char header[24] = {};
    const std::size_t count = std::min(bytes->size(), sizeof header);
    std::memcpy(header, bytes->data(), count);
    if (count < 10)
        return std::nullopt;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (count == 24 && std::equal(png, png + 8, header) && std::equal(header + 12, header + 16, "IHDR"))
        return Size{static_cast<double>(bigEndian32(header + 16)), static_cast<double>(bigEndian32(header + 20))};
    if (std::equal(header, header + 6, "GIF87a") || std::equal(header, header + 6, "GIF89a"))
        return Size{static_cast<double>(littleEndian16(header + 6)), static_cast<double>(littleEndian16(header + 8))};
    return std::nullopt;
}

bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos;
}

} // namespace

Image::Image(std::string name, std::string path, Size size, int leftCap, int topCap)
    : m_name(std::move(name)), m_path(std::move(path)), m_size(size), m_leftCapWidth(leftCap), m_topCapHeight(topCap)
{
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name)
{
    if (!isPlainFileName(name))
        return nullptr;
    std::string file = name.find('.') == std::string::npos ? name + ".png" : name;
    auto cached = cache().find(file);
    if (cached != cache().end())
        return cached->second;
    std::string path = Resources::pathFor("images", file);
    auto size = readPixelSize(path);
    if (!size)
        return nullptr;
    std::shared_ptr<Image> image(new Image(file, path, *size, 0, 0));
    cache()[file] = image;
    return image;
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    return std::shared_ptr<Image>(
        new Image(m_name, m_path, m_size, std::max(0, leftCapWidth), std::max(0, topCapHeight)));
}

std::string Image::resourcePath() const { return "images/" + m_name; }

void Image::clearCache() { cache().clear(); }

} // namespace ui

#pragma once

#include "platform/ui/Object.h"
#include "platform/ui/Size.h"

#include <memory>
#include <string>

namespace ui {

// An image resource by name. Immutable; a stretchable variant is a new image
// over the same file. One pixel of the file is one point.
class Image : public Object {
public:
    // Loads "<resources>/images/<name>" (".png" is added to a name without an
    // extension); nullptr when the file is absent or not a PNG or GIF.
    static std::shared_ptr<Image> imageNamed(const std::string& name);

    // Caps 0 and 0 give an image scaled as a whole.
    std::shared_ptr<Image> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;

    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    // "images/<file>", relative to the resources folder.
    std::string resourcePath() const;
    Size size() const { return m_size; }
    int leftCapWidth() const { return m_leftCapWidth; }
    int topCapHeight() const { return m_topCapHeight; }
    bool isStretchable() const { return m_leftCapWidth > 0 || m_topCapHeight > 0; }

    static void clearCache();

private:
    Image(std::string name, std::string path, Size size, int leftCap, int topCap);

    std::string m_name;
    std::string m_path;
    Size m_size;
    int m_leftCapWidth;
    int m_topCapHeight;
};

} // namespace ui

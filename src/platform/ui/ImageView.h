#pragma once

#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    std::string_view className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);

private:
    using View::View;

    std::shared_ptr<Image> m_image;
};

} // namespace ui

#include "platform/ui/ImageView.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame)
{
    std::shared_ptr<ImageView> view(new ImageView(frame));
    view->setUserInteractionEnabled(false);
    return view;
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    m_image = std::move(image);
    markDirty(ChangeContent);
}

} // namespace ui

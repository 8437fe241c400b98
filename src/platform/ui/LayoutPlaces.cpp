#include "platform/ui/LayoutPlaces.h"

#include "platform/ui/View.h"

namespace ui {

void LayoutPlaces::record(View& root)
{
    m_places.clear();
    m_height = root.bounds().height();
    for (const auto& child : root.subviews())
        m_places.push_back(Place{child, child->frame().origin, (child->autoresizingMask() & AutoresizingFlexibleTopMargin) != 0});
}

void LayoutPlaces::each(Rect bounds, const foundation::Function<void(View&, Point, Point, bool)>& place) const
{
    for (const Place& p : m_places) {
        auto view = p.view.lock();
        if (!view)
            continue;
        Point upright = p.origin;
        if (p.atFoot)
            upright.y = bounds.height() - (m_height - p.origin.y);
        place(*view, p.origin, upright, p.atFoot);
    }
}

} // namespace ui

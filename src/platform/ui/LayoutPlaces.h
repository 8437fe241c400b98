#pragma once

#include "platform/foundation/Function.h"
#include "platform/ui/Point.h"
#include "platform/ui/Rect.h"

#include <memory>
#include <vector>

namespace ui {

class View;

// Where a fitted screen's layout put each of its views, for a screen that
// lays itself out on a phone on its side and comes back to the layout's
// places upright (FittedScreens::whenRefitted).
class LayoutPlaces {
public:
    // Right after the screen was fitted, before it moved anything: each view
    // where it stands, those kept at the foot (a flexible top margin) by
    // their distance from it.
    void record(View& root);
    bool empty() const { return m_places.empty(); }

    // Each view still alive, where its layout put it (`layout`, for telling
    // the parts of a screen apart) and where that is upright in `bounds`.
    void each(Rect bounds, const foundation::Function<void(View& view, Point layout, Point upright, bool atFoot)>& place) const;

private:
    struct Place {
        std::weak_ptr<View> view;
        Point origin;
        bool atFoot;
    };
    std::vector<Place> m_places;
    double m_height = 0;
};

} // namespace ui

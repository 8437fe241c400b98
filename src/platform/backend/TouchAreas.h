#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace backend {

// A finger is larger than many drawn frames: each view that takes a tap
// answers to an area of at least `minimumSide` points each way, grown evenly
// around its frame within its superview, and never onto another such view or
// the area that one claims: two that would meet part at the middle of the gap
// between their frames, along the axis with the wider gap. A tap at a point
// (Input::tapAt) and the page's pads both go by these areas.
class TouchAreas {
public:
    struct Area {
        ui::View* view;
        ui::Rect area; // in the window's coordinates
    };

    // 44 display pixels, in points at the screen's scale.
    static double minimumSide();
    // The rule itself, for frames and the bounds each may grow within.
    static std::vector<ui::Rect> grow(const std::vector<ui::Rect>& frames, const std::vector<ui::Rect>& bounds,
                                      double side);
    // The areas of the window's reachable views that take taps (table rows
    // excepted: they scroll inside their table, which is one area).
    static std::vector<Area> of(ui::Window& window);
};

} // namespace backend

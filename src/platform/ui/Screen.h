#pragma once

#include "platform/ui/Size.h"

#include <optional>

namespace ui {

// The display the app runs on, in points. Natively no size is known unless a
// test gives one, and every layout keeps the size its file gives it; the web
// build sets the browser viewport's before the launch.
class Screen {
public:
    static std::optional<Size> mainScreenSize();
    static void setMainScreenSize(std::optional<Size> size);

    // How tall a screen laid out `layoutHeight` points high stands on this
    // display: the display's height, but never shorter than its layout while
    // the display stands upright. On a display wider than tall (a phone turned
    // sideways) the screens take its height and lay out what they show beside
    // each other, so nothing lies below the display's foot.
    static double fittedHeight(double layoutHeight);
    // How wide a screen laid out `layoutWidth` points wide stands: its
    // layout's width upright, the display's width turned sideways.
    static double fittedWidth(double layoutWidth);
    static bool isLandscape();

    // How many of the display's own pixels (CSS pixels in the browser) one
    // point spans. Points stay the layout's unit; only what must be judged in
    // the finger's terms (how large a touch area is) needs this. 1 unless the
    // backend scales the screen.
    static double pixelsPerPoint();
    static void setPixelsPerPoint(double pixels);
};

} // namespace ui

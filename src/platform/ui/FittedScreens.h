#pragma once

#include "platform/foundation/Function.h"

#include <vector>

namespace ui {

class View;
class Window;

// Screens whose top view has a flexible height fill the display, as a phone
// toolkit fits a loaded screen to its display; their controls keep their
// frames. The display's height changes when a phone turns, so every screen
// still shown is fitted again then, from the height its layout gave it.
// Turned sideways a screen takes the display's width and height: its content
// stands in the middle, and buttons its foot would cut off stand beside it.
class FittedScreens {
public:
    // Right after the layout is built, before its owner sees the view.
    static void fit(View& root);

    // A fitted screen that lays its controls out to its size is told after
    // every later fit, once its frame is the new display's; its content is
    // left where its layout put it, for it to place across the width.
    static void whenRefitted(View& root, foundation::Function<void()> relayout);

    // After the main screen's size changed: the window and every fitted
    // screen still alive take the new display's size.
    static void refit(Window& window);

    // The fitted screens shown in the window, in drawing order: the one on
    // top comes last.
    static std::vector<View*> shownIn(Window& window);
};

} // namespace ui

#include "platform/ui/FittedScreens.h"

#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

namespace {

struct Fitted {
    std::weak_ptr<View> view;
    double layoutHeight;
    std::function<void()> relayout;
};

std::vector<Fitted>& fitted()
{
    static std::vector<Fitted> screens;
    return screens;
}

Fitted* findFitted(const View& view)
{
    for (auto& screen : fitted()) {
        if (screen.view.lock().get() == &view)
            return &screen;
    }
    return nullptr;
}

// Children follow by their own masks: a list grows, a button at the foot
// moves down with it. A screen laid over another is fitted on its own, and
// a layer that filled its view (a background) keeps filling it.
void follow(View& view, double grown)
{
    for (const auto& child : view.subviews()) {
        if (findFitted(*child))
            continue;
        Rect frame = child->frame();
        if (child->autoresizingMask() & AutoresizingFlexibleHeight) {
            frame.size.height += grown;
            child->setFrame(frame);
            follow(*child, grown);
        } else if (child->autoresizingMask() & AutoresizingFlexibleTopMargin) {
            frame.origin.y += grown;
            child->setFrame(frame);
        }
    }
}

void collectShown(View& view, std::vector<View*>& shown)
{
    if (view.isHidden())
        return;
    if (findFitted(view))
        shown.push_back(&view);
    for (const auto& child : view.subviews())
        collectShown(*child, shown);
}

void fitTo(View& root, double height)
{
    Rect frame = root.frame();
    double grown = height - frame.height();
    if (grown == 0)
        return;
    Rect filled{0, 0, frame.width(), frame.height()};
    frame.size.height = height;
    root.setFrame(frame);
    follow(root, grown);
    for (const auto& layer : root.layer().sublayers()) {
        if (layer->frame() == filled)
            layer->setFrame(root.bounds());
    }
}

} // namespace

void FittedScreens::fit(View& root)
{
    if (!(root.autoresizingMask() & AutoresizingFlexibleHeight))
        return;
    auto& screens = fitted();
    std::erase_if(screens, [](const Fitted& screen) { return screen.view.expired(); });
    double layoutHeight = root.frame().height();
    screens.push_back(Fitted{root.weak_from_this(), layoutHeight, {}});
    fitTo(root, Screen::fittedHeight(layoutHeight));
}

void FittedScreens::whenRefitted(View& root, std::function<void()> relayout)
{
    if (Fitted* screen = findFitted(root))
        screen->relayout = std::move(relayout);
}

void FittedScreens::refit(Window& window)
{
    double rootHeight = 0;
    for (const auto& child : window.subviews()) {
        if (const Fitted* screen = findFitted(*child))
            rootHeight = std::max(rootHeight, screen->layoutHeight);
    }
    Rect frame = window.frame();
    frame.size.height = Screen::fittedHeight(rootHeight);
    window.setFrame(frame);
    // Copied first: a fitted screen's owner may build another while it is told.
    std::vector<Fitted> screens = fitted();
    for (const auto& screen : screens) {
        if (auto view = screen.view.lock()) {
            fitTo(*view, Screen::fittedHeight(screen.layoutHeight));
            if (screen.relayout)
                screen.relayout();
        }
    }
}

std::vector<View*> FittedScreens::shownIn(Window& window)
{
    std::vector<View*> shown;
    collectShown(window, shown);
    return shown;
}

} // namespace ui

#include "platform/ui/FittedScreens.h"

#include "platform/foundation/StableSort.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ui {

namespace {

// A button that a sideways display moved beside its screen's content, and
// where it stood before.
struct Moved {
    std::weak_ptr<View> view;
    Rect frame;
};

struct Fitted {
    std::weak_ptr<View> view;
    double layoutHeight;
    double layoutWidth;
    foundation::Function<void()> relayout;
    // How far the content stands right of where its layout put it.
    double left = 0;
    std::vector<Moved> moved;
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

// A child that covers its whole parent (a panel shown over the screen)
// stays covering it, and its own content moves with the screen's.
bool covers(const View& child, Rect parentBounds)
{
    return (child.autoresizingMask() & AutoresizingFlexibleHeight) && child.frame() == parentBounds;
}

// On a wider display the content stands in the middle; what covers the
// screen widens with it.
void shift(View& view, Rect oldBounds, double width, double dx)
{
    for (const auto& child : view.subviews()) {
        if (findFitted(*child))
            continue;
        Rect frame = child->frame();
        if (covers(*child, oldBounds)) {
            frame.size.width = width;
            child->setFrame(frame);
            shift(*child, oldBounds, width, dx);
        } else {
            frame.origin.x += dx;
            child->setFrame(frame);
        }
    }
}

// Buttons that the display's foot would cut off (the screen has nothing
// flexible to give up for them) stand beside the content instead, one above
// the other at the foot, in their layout's order, so a screen's actions are
// always in sight.
void besideContent(View& view, Fitted& screen, double contentRight)
{
    const Rect bounds = view.bounds();
    // A button at the foot rides up over the content unless something
    // flexible (a list, a chart) gave up the height: it counts where its
    // layout put it.
    bool givesUp = false;
    for (const auto& child : view.subviews()) {
        if (!findFitted(*child) && !covers(*child, bounds) && (child->autoresizingMask() & AutoresizingFlexibleHeight))
            givesUp = true;
    }
    const double raised = screen.layoutHeight - bounds.height();
    std::vector<std::shared_ptr<View>> cut;
    for (const auto& child : view.subviews()) {
        if (findFitted(*child))
            continue;
        if (covers(*child, bounds)) {
            besideContent(*child, screen, contentRight);
            continue;
        }
        double bottom = child->frame().maxY();
        if (!givesUp && (child->autoresizingMask() & AutoresizingFlexibleTopMargin))
            bottom += raised;
        if (dynamic_cast<Button*>(child.get()) && bottom > bounds.height())
            cut.push_back(child);
    }
    if (cut.empty())
        return;
    foundation::stableSort(cut.begin(), cut.end(), [](const auto& a, const auto& b) {
        return a->frame().y() != b->frame().y() ? a->frame().y() < b->frame().y() : a->frame().x() < b->frame().x();
    });
    constexpr double kGap = 8;
    double width = 0;
    double height = kGap;
    for (const auto& button : cut) {
        width = std::max(width, button->frame().width());
        height += button->frame().height() + kGap;
    }
    // As wide as the widest, but no wider than the room beside the content.
    const double room = bounds.width() - contentRight - 3 * kGap;
    if (room >= 44)
        width = std::min(width, room);
    const double x = std::max(0.0, std::min(contentRight + 2 * kGap, bounds.width() - width - 2 * kGap));
    double y = bounds.height() - height + kGap;
    for (const auto& button : cut) {
        screen.moved.push_back(Moved{button, button->frame()});
        button->setFrame(Rect(x, y, width, button->frame().height()));
        y += button->frame().height() + kGap;
    }
}

// Where the last sideways fit left the content, it is put back first, so
// every fit starts from the layout's own places.
void putBack(Fitted& screen, View& root)
{
    for (auto it = screen.moved.rbegin(); it != screen.moved.rend(); ++it) {
        if (auto view = it->view.lock())
            view->setFrame(it->frame);
    }
    screen.moved.clear();
    if (screen.left != 0)
        shift(root, root.bounds(), root.frame().width(), -screen.left);
    screen.left = 0;
}

void fitTo(Fitted& screen, View& root, double width, double height)
{
    putBack(screen, root);
    Rect frame = root.frame();
    double grown = height - frame.height();
    Rect filled{0, 0, frame.width(), frame.height()};
    if (grown != 0 || width != frame.width()) {
        Rect before = root.bounds();
        frame.size = Size{width, height};
        root.setFrame(frame);
        // Upright the width never changes; sideways, covering panels widen
        // with the screen and the content is centred below.
        for (const auto& child : root.subviews()) {
            if (!findFitted(*child) && covers(*child, before)) {
                Rect panel = child->frame();
                panel.size.width = width;
                child->setFrame(panel);
            }
        }
        follow(root, grown);
        for (const auto& layer : root.layer().sublayers()) {
            if (layer->frame() == filled)
                layer->setFrame(root.bounds());
        }
    }
    // A screen that lays itself out places its own content across the width.
    if (screen.relayout || width <= screen.layoutWidth)
        return;
    screen.left = (width - screen.layoutWidth) / 2;
    shift(root, Rect(0, 0, width, height), width, screen.left);
    besideContent(root, screen, screen.left + screen.layoutWidth);
}

} // namespace

void FittedScreens::fit(View& root)
{
    if (!(root.autoresizingMask() & AutoresizingFlexibleHeight))
        return;
    auto& screens = fitted();
    std::erase_if(screens, [](const Fitted& screen) { return screen.view.expired(); });
    Rect frame = root.frame();
    screens.push_back(Fitted{root.weak_from_this(), frame.height(), frame.width(), {}, 0, {}});
    fitTo(screens.back(), root, Screen::fittedWidth(frame.width()), Screen::fittedHeight(frame.height()));
}

void FittedScreens::whenRefitted(View& root, foundation::Function<void()> relayout)
{
    Fitted* screen = findFitted(root);
    if (!screen)
        return;
    // From now on the screen places its content across the width itself,
    // starting from where its layout put it.
    putBack(*screen, root);
    screen->relayout = std::move(relayout);
}

void FittedScreens::refit(Window& window)
{
    double rootHeight = 0;
    double rootWidth = 0;
    for (const auto& child : window.subviews()) {
        if (const Fitted* screen = findFitted(*child)) {
            rootHeight = std::max(rootHeight, screen->layoutHeight);
            rootWidth = std::max(rootWidth, screen->layoutWidth);
        }
    }
    Rect frame = window.frame();
    frame.size = Size{Screen::fittedWidth(rootWidth), Screen::fittedHeight(rootHeight)};
    window.setFrame(frame);
    // Copied first: a fitted screen's owner may build another while it is
    // told. Each is found again by its view, so what a fit remembers stays.
    std::vector<std::weak_ptr<View>> views;
    for (const auto& screen : fitted())
        views.push_back(screen.view);
    for (const auto& weak : views) {
        auto view = weak.lock();
        Fitted* screen = view ? findFitted(*view) : nullptr;
        if (!screen)
            continue;
        fitTo(*screen, *view, Screen::fittedWidth(screen->layoutWidth), Screen::fittedHeight(screen->layoutHeight));
        if (screen->relayout) {
            auto relayout = screen->relayout;
            relayout();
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

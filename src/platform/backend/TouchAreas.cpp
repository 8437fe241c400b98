#include "platform/backend/TouchAreas.h"

#include "platform/backend/Input.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace backend {

namespace {

using ui::Rect;

// Two areas that would meet give way to each other at the middle of the gap
// between their frames; frames that overlap keep only themselves.
void part(Rect frameA, Rect& a, Rect frameB, Rect& b)
{
    double gapX = std::max(frameB.x() - frameA.maxX(), frameA.x() - frameB.maxX());
    double gapY = std::max(frameB.y() - frameA.maxY(), frameA.y() - frameB.maxY());
    if (gapX < 0 && gapY < 0) {
        a = frameA;
        b = frameB;
        return;
    }
    bool leftFirst = frameA.maxX() <= frameB.x(), topFirst = frameA.maxY() <= frameB.y();
    if (gapX >= gapY) {
        Rect& left = leftFirst ? a : b;
        Rect& right = leftFirst ? b : a;
        double middle = leftFirst ? (frameA.maxX() + frameB.x()) / 2 : (frameB.maxX() + frameA.x()) / 2;
        left = Rect::withEdges(left.x(), left.y(), std::min(left.maxX(), middle), left.maxY());
        right = Rect::withEdges(std::max(right.x(), middle), right.y(), right.maxX(), right.maxY());
    } else {
        Rect& upper = topFirst ? a : b;
        Rect& lower = topFirst ? b : a;
        double middle = topFirst ? (frameA.maxY() + frameB.y()) / 2 : (frameB.maxY() + frameA.y()) / 2;
        upper = Rect::withEdges(upper.x(), upper.y(), upper.maxX(), std::min(upper.maxY(), middle));
        lower = Rect::withEdges(lower.x(), std::max(lower.y(), middle), lower.maxX(), lower.maxY());
    }
}

bool takesTaps(ui::View& view)
{
    return dynamic_cast<ui::Control*>(&view) || dynamic_cast<ui::TableView*>(&view) ||
           dynamic_cast<ui::PickerView*>(&view);
}

// Covered views are out of reach and claim nothing; disabled ones still
// hold their place, so a tap beside one never lands on its neighbour.
void collectTapTakers(ui::View& view, ui::Window& window, std::vector<ui::View*>& out)
{
    for (auto& subview : view.subviews()) {
        if (subview->isHidden() || !subview->isUserInteractionEnabled())
            continue;
        if (takesTaps(*subview)) {
            if (!Input::isCovered(*subview, window))
                out.push_back(subview.get());
        } else {
            collectTapTakers(*subview, window, out);
        }
    }
}

} // namespace

double TouchAreas::minimumSide()
{
    double pixels = ui::Screen::pixelsPerPoint();
    return 44 / (pixels > 0 ? pixels : 1);
}

std::vector<Rect> TouchAreas::grow(const std::vector<Rect>& frames, const std::vector<Rect>& bounds, double side)
{
    std::vector<Rect> areas;
    areas.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Rect grown = frames[i].grownTo(side);
        Rect within = i < bounds.size() ? bounds[i] : grown;
        areas.push_back(frames[i].hull(grown.clippedTo(within)));
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            if (areas[i].overlaps(areas[j]))
                part(frames[i], areas[i], frames[j], areas[j]);
        }
    }
    return areas;
}

std::vector<TouchAreas::Area> TouchAreas::of(ui::Window& window)
{
    std::vector<ui::View*> views;
    collectTapTakers(window, window, views);
    std::vector<Rect> frames, bounds;
    for (ui::View* view : views) {
        frames.push_back(view->frameInWindow());
        bounds.push_back(view->superview()->frameInWindow());
    }
    auto areas = grow(frames, bounds, minimumSide());
    std::vector<Area> out;
    out.reserve(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        out.push_back({views[i], areas[i]});
    return out;
}

} // namespace backend

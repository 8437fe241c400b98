#pragma once

#include "platform/ui/Point.h"
#include "platform/ui/Size.h"

#include <algorithm>

namespace ui {

// A frame in points, origin at the top left of its coordinate space.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    static Rect withEdges(double left, double top, double right, double bottom)
    {
        return {left, top, right - left, bottom - top};
    }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    Point center() const { return {x() + width() / 2, y() + height() / 2}; }
    bool contains(Point p) const { return p.x >= x() && p.x < maxX() && p.y >= y() && p.y < maxY(); }
    // Edges that merely touch do not overlap.
    bool overlaps(Rect o) const { return x() < o.maxX() && o.x() < maxX() && y() < o.maxY() && o.y() < maxY(); }

    // At least `side` each way, grown evenly around the same centre.
    Rect grownTo(double side) const
    {
        double w = std::max(width(), side), h = std::max(height(), side);
        return {x() - (w - width()) / 2, y() - (h - height()) / 2, w, h};
    }
    // The part inside `bounds`; none left is an empty rectangle at their nearest edges.
    Rect clippedTo(Rect bounds) const
    {
        double left = std::max(x(), bounds.x()), top = std::max(y(), bounds.y());
        double right = std::min(maxX(), bounds.maxX()), bottom = std::min(maxY(), bounds.maxY());
        return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
    }
    // The smallest rectangle holding both.
    Rect hull(Rect o) const
    {
        double left = std::min(x(), o.x()), top = std::min(y(), o.y());
        return {left, top, std::max(maxX(), o.maxX()) - left, std::max(maxY(), o.maxY()) - top};
    }

    bool operator==(const Rect&) const = default;
};

} // namespace ui

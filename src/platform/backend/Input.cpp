#include "platform/backend/Input.h"

#include "platform/ui/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace backend {

namespace {

// Every user action ends with one flush of what it changed, then keeps what
// it wrote.
struct EndOfEvent {
    ~EndOfEvent() { ui::Application::shared().endEvent(); }
};

ui::View* findView(ui::View& root, Input::ViewId id)
{
    if (root.id() == id)
        return &root;
    for (auto& subview : root.subviews()) {
        if (ui::View* found = findView(*subview, id))
            return found;
    }
    return nullptr;
}

// The views from the root down to `view`.
std::vector<const ui::View*> pathTo(const ui::View& view)
{
    std::vector<const ui::View*> path;
    for (const ui::View* v = &view; v; v = v->superview())
        path.push_back(v);
    std::reverse(path.begin(), path.end());
    return path;
}

// Where the two branches part, the later subview is drawn on top. Neither
// view may hold the other.
bool drawnAbove(const ui::View& upper, const ui::View& lower)
{
    auto a = pathTo(upper), b = pathTo(lower);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == 0 || i == a.size() || i == b.size())
        return false;
    for (auto& subview : a[i - 1]->subviews()) {
        if (subview.get() == a[i])
            return false;
        if (subview.get() == b[i])
            return true;
    }
    return false;
}

// Whether the current touch began over a modal; the first action it would
// take below, once the modal has gone, is refused.
bool touchBeganOnModal = false;
// Where the current touch began, for the modal it may answer: the one that
// was on top, fully shown and not going away, or none. A click that no touch
// began (assistive technology activating a button) answers as a key does.
enum class TouchStart { None, OnShownModal, Elsewhere };
TouchStart touchStart = TouchStart::None;
std::weak_ptr<ui::ModalView> touchBeganOnShownModal;

void forgetTouchStart()
{
    touchStart = TouchStart::None;
    touchBeganOnShownModal.reset();
}

// A touch acts on the screen only once no modal is fading away and if it did
// not begin on one. Typing is no touch: it goes to a field already focused.
bool touchActs()
{
    bool beganOnModal = std::exchange(touchBeganOnModal, false);
    forgetTouchStart();
    return !beganOnModal && !ui::Application::shared().isDismissingModal();
}

template <class T>
T* reachable(Input::ViewId id)
{
    return dynamic_cast<T*>(Input::reachableView(id));
}

template <class T>
T* touched(Input::ViewId id)
{
    return touchActs() ? reachable<T>(id) : nullptr;
}

bool tapCell(ui::TableViewCell& cell)
{
    auto* table = dynamic_cast<ui::TableView*>(cell.superview());
    auto path = table ? table->indexPathForCell(cell) : std::nullopt;
    return path && table->tapRow(*path);
}

bool tapView(ui::View& view)
{
    if (auto* cell = dynamic_cast<ui::TableViewCell*>(&view))
        return tapCell(*cell);
    if (auto* uiSwitch = dynamic_cast<ui::Switch*>(&view))
        return uiSwitch->toggle();
    if (auto* field = dynamic_cast<ui::TextField*>(&view))
        return field->beginEditing();
    if (dynamic_cast<ui::SegmentedControl*>(&view))
        return false; // which segment? chooseSegment or tapAt says
    auto* control = dynamic_cast<ui::Control*>(&view);
    if (!control)
        return false;
    auto keep = control->shared_from_this();
    control->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    control->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    return true;
}

// The control or cell that takes a touch landing on `hit`.
ui::View* touchTarget(ui::View* hit)
{
    for (ui::View* v = hit; v; v = v->superview()) {
        if (dynamic_cast<ui::Control*>(v) || dynamic_cast<ui::TableViewCell*>(v))
            return v;
    }
    return nullptr;
}

ui::Rect grown(ui::Rect frame, double side)
{
    double width = std::max(frame.width(), side), height = std::max(frame.height(), side);
    return {frame.x() - (width - frame.width()) / 2, frame.y() - (height - frame.height()) / 2, width, height};
}

ui::Rect clipped(ui::Rect r, ui::Rect bounds)
{
    double left = std::max(r.x(), bounds.x()), top = std::max(r.y(), bounds.y());
    double right = std::min(r.maxX(), bounds.maxX()), bottom = std::min(r.maxY(), bounds.maxY());
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

ui::Rect hull(ui::Rect a, ui::Rect b)
{
    double left = std::min(a.x(), b.x()), top = std::min(a.y(), b.y());
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

bool overlaps(ui::Rect a, ui::Rect b)
{
    return a.x() < b.maxX() && b.x() < a.maxX() && a.y() < b.maxY() && b.y() < a.maxY();
}

ui::Rect withEdges(double left, double top, double right, double bottom)
{
    return {left, top, right - left, bottom - top};
}

// Two areas that would meet give way to each other at the middle of the gap
// between their frames; frames that overlap keep only themselves.
void part(ui::Rect frameA, ui::Rect& a, ui::Rect frameB, ui::Rect& b)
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
        ui::Rect& left = leftFirst ? a : b;
        ui::Rect& right = leftFirst ? b : a;
        double middle = leftFirst ? (frameA.maxX() + frameB.x()) / 2 : (frameB.maxX() + frameA.x()) / 2;
        left = withEdges(left.x(), left.y(), std::min(left.maxX(), middle), left.maxY());
        right = withEdges(std::max(right.x(), middle), right.y(), right.maxX(), right.maxY());
    } else {
        ui::Rect& upper = topFirst ? a : b;
        ui::Rect& lower = topFirst ? b : a;
        double middle = topFirst ? (frameA.maxY() + frameB.y()) / 2 : (frameB.maxY() + frameA.y()) / 2;
        upper = withEdges(upper.x(), upper.y(), upper.maxX(), std::min(upper.maxY(), middle));
        lower = withEdges(lower.x(), std::max(lower.y(), middle), lower.maxX(), lower.maxY());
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

double Input::minimumTouchSide()
{
    double pixels = ui::Screen::pixelsPerPoint();
    return 44 / (pixels > 0 ? pixels : 1);
}

std::vector<ui::Rect> Input::touchAreasFor(const std::vector<ui::Rect>& frames, const std::vector<ui::Rect>& bounds,
                                           double side)
{
    std::vector<ui::Rect> areas;
    areas.reserve(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ui::Rect within = i < bounds.size() ? bounds[i] : grown(frames[i], side);
        areas.push_back(hull(frames[i], clipped(grown(frames[i], side), within)));
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            if (overlaps(areas[i], areas[j]))
                part(frames[i], areas[i], frames[j], areas[j]);
        }
    }
    return areas;
}

std::vector<Input::TouchArea> Input::touchAreas(ui::Window& window)
{
    std::vector<ui::View*> views;
    collectTapTakers(window, window, views);
    std::vector<ui::Rect> frames, bounds;
    for (ui::View* view : views) {
        frames.push_back(view->frameInWindow());
        bounds.push_back(view->superview()->frameInWindow());
    }
    auto areas = touchAreasFor(frames, bounds, minimumTouchSide());
    std::vector<TouchArea> out;
    for (std::size_t i = 0; i < views.size(); ++i)
        out.push_back({views[i], areas[i]});
    return out;
}

namespace {

// A point that falls through to the background around a view lands in its
// area; one caught by anything drawn there does not.
ui::View* areaTarget(ui::Window& window, ui::Point point, ui::View* hit)
{
    if (!hit)
        return nullptr;
    for (const auto& [view, area] : Input::touchAreas(window)) {
        if (area.contains(point) && view->isDescendantOfView(*hit) && view->acceptsInput())
            return view;
    }
    return nullptr;
}

} // namespace

ui::View* Input::reachableView(ViewId id)
{
    auto& application = ui::Application::shared();
    ui::Window* window = application.keyWindow();
    if (application.topModal() || !window)
        return nullptr;
    ui::View* view = findView(*window, id);
    if (!view || !view->isVisibleInHierarchy() || !view->acceptsInput() || isCovered(*view, *window))
        return nullptr;
    return view;
}

// The touch caught by a view drawn above this one: a view that lets touches
// through (a label over a wheel) is not covered by what lies beneath it, and
// a point that falls through to an ancestor does not count.
bool Input::isCovered(ui::View& view, ui::Window& window)
{
    ui::Rect frame = view.frameInWindow();
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    auto hit = window.hitTest(ui::Point{frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
    return hit && !hit->isDescendantOfView(view) && !view.isDescendantOfView(*hit) && drawnAbove(*hit, view);
}

namespace {

void collectCovered(ui::View& view, ui::Window& window, std::vector<ui::View*>& out)
{
    for (auto& subview : view.subviews()) {
        if (subview->isHidden())
            continue;
        if (Input::isCovered(*subview, window))
            out.push_back(subview.get());
        else if (!dynamic_cast<ui::TableView*>(subview.get()))
            collectCovered(*subview, window, out);
    }
}

} // namespace

std::vector<ui::View*> Input::coveredViews(ui::Window& window)
{
    std::vector<ui::View*> covered;
    collectCovered(window, window, covered);
    return covered;
}

void Input::touchBegan()
{
    auto& application = ui::Application::shared();
    auto top = application.topModal();
    touchBeganOnModal = top || application.isDismissingModal();
    const bool answerable = top && top->isFullyShown() && !application.isDismissingModal();
    touchStart = answerable ? TouchStart::OnShownModal : TouchStart::Elsewhere;
    touchBeganOnShownModal = answerable ? top : nullptr;
}

ui::View* Input::keyWindowView(ViewId id)
{
    ui::Window* window = ui::Application::shared().keyWindow();
    return window ? findView(*window, id) : nullptr;
}

bool Input::tap(ViewId id)
{
    EndOfEvent end;
    ui::View* view = touchActs() ? reachableView(id) : nullptr;
    return view && tapView(*view);
}

bool Input::tapAt(ui::Point point)
{
    EndOfEvent end;
    auto& application = ui::Application::shared();
    ui::Window* window = application.keyWindow();
    if (!touchActs() || application.topModal() || !window || !window->isVisibleInHierarchy())
        return false;
    auto hit = window->hitTest(point);
    ui::View* target = touchTarget(hit.get());
    if (!target)
        target = areaTarget(*window, point, hit.get());
    if (!target || !target->acceptsInput())
        return false;
    if (auto* segmented = dynamic_cast<ui::SegmentedControl*>(target)) {
        ui::Rect frame = segmented->frameInWindow();
        int segments = segmented->numberOfSegments();
        if (segments == 0 || frame.width() <= 0)
            return false;
        // Beside the control the nearest segment answers.
        double width = frame.width() / segments;
        int segment = static_cast<int>(std::floor((point.x - frame.x()) / width));
        return segmented->chooseSegment(std::clamp(segment, 0, segments - 1));
    }
    return tapView(*target);
}

bool Input::chooseSegment(ViewId segmentedControl, int segment)
{
    EndOfEvent end;
    auto* control = touched<ui::SegmentedControl>(segmentedControl);
    return control && control->chooseSegment(segment);
}

bool Input::turnWheel(ViewId pickerView, int component, int row)
{
    EndOfEvent end;
    auto* picker = touched<ui::PickerView>(pickerView);
    return picker && picker->turnWheel(component, row);
}

bool Input::chooseModalButton(int buttonIndex)
{
    EndOfEvent end;
    auto& application = ui::Application::shared();
    touchBeganOnModal = false;
    forgetTouchStart();
    if (application.isDismissingModal())
        return false;
    auto modal = application.topModal();
    return modal && modal->chooseButton(buttonIndex);
}

bool Input::tapModalButton(int buttonIndex)
{
    EndOfEvent end;
    auto& application = ui::Application::shared();
    touchBeganOnModal = false;
    const TouchStart start = touchStart;
    auto began = touchBeganOnShownModal.lock();
    forgetTouchStart();
    if (application.isDismissingModal() || start == TouchStart::Elsewhere)
        return false;
    auto modal = application.topModal();
    if (start == TouchStart::OnShownModal && modal != began)
        return false;
    return modal && modal->chooseButton(buttonIndex);
}

bool Input::typeText(ViewId textField, const std::string& text)
{
    EndOfEvent end;
    auto* field = reachable<ui::TextField>(textField);
    return field && field->typeText(text);
}

bool Input::pressReturn(ViewId textField)
{
    EndOfEvent end;
    auto* field = reachable<ui::TextField>(textField);
    return field && field->pressReturn();
}

bool Input::toggleSwitch(ViewId uiSwitch)
{
    EndOfEvent end;
    auto* control = touched<ui::Switch>(uiSwitch);
    return control && control->toggle();
}

bool Input::tapRow(ViewId tableView, ui::IndexPath indexPath)
{
    EndOfEvent end;
    auto* table = touched<ui::TableView>(tableView);
    return table && table->tapRow(indexPath);
}

std::optional<std::string> Input::swipeRow(ViewId tableView, ui::IndexPath indexPath)
{
    EndOfEvent end;
    auto* table = touched<ui::TableView>(tableView);
    return table ? table->swipeRow(indexPath) : std::nullopt;
}

bool Input::tapDeleteConfirmation(ViewId tableView, ui::IndexPath indexPath)
{
    EndOfEvent end;
    auto* table = touched<ui::TableView>(tableView);
    return table && table->tapDeleteConfirmation(indexPath);
}

bool Input::goBack()
{
    EndOfEvent end;
    touchBeganOnModal = false;
    return ui::Application::shared().goBack();
}

void Input::enterBackground()
{
    EndOfEvent end;
    ui::Application::shared().enterBackground();
}

void Input::terminate()
{
    EndOfEvent end;
    ui::Application::shared().terminate();
}

} // namespace backend

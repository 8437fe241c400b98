#include "platform/backend/Input.h"

#include "platform/backend/TouchAreas.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalView.h"
#include "platform/ui/PickerView.h"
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

// Every user action ends with one flush of what it changed.
struct EndOfEvent {
    ~EndOfEvent() { ui::Application::shared().renderer().flush(); }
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

// A point that falls through to the background around a view lands in its
// area; one caught by anything drawn there does not.
ui::View* areaTarget(ui::Window& window, ui::Point point, ui::View* hit)
{
    if (!hit)
        return nullptr;
    for (const auto& [view, area] : TouchAreas::of(window)) {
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
    auto hit = window.hitTest(frame.center());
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

#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Point.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// One entry per user action, shared by every backend: the DOM bridge calls
// them with view ids, the headless driver with the views' ids. Each refuses
// what a player could not do (a hidden, disabled or covered view, one outside
// the key window) and ends the event with the renderer's flush.
class Input {
public:
    using ViewId = std::uint64_t;

    // A view reachable by a finger now, or nullptr.
    static ui::View* reachableView(ViewId id);
    // A view of the key window, reachable or not (a renderer drawing it).
    static ui::View* keyWindowView(ViewId id);
    // Another view (a screen laid over this one) catches the touch at the
    // view's centre, so a finger cannot reach it.
    static bool isCovered(ui::View& view, ui::Window& window);
    // The outermost covered views of the window, in drawing order: what the
    // DOM bridge makes inert, each with everything inside it. A table's rows
    // scroll within it and follow the table; hidden views are left out.
    static std::vector<ui::View*> coveredViews(ui::Window& window);

    // A finger touched the screen. A touch that began on an alert or a sheet,
    // or while one was going away, acts on nothing below it; one that began
    // before the top alert or sheet was fully shown acts on nothing in it.
    static void touchBegan();

    static bool tap(ViewId id);
    // A point in the key window's coordinates: what a finger there hits, or
    // else the view whose touch area (TouchAreas) holds it.
    static bool tapAt(ui::Point point);
    static bool chooseSegment(ViewId segmentedControl, int segment);
    static bool turnWheel(ViewId pickerView, int component, int row);
    // A button of the topmost alert or action sheet, chosen by a key.
    static bool chooseModalButton(int buttonIndex);
    // The same button tapped: only a touch that began on that alert or sheet
    // once it was fully shown acts, never the second tap of the one that
    // opened it. A tap that no touch began (assistive technology) acts.
    static bool tapModalButton(int buttonIndex);
    static bool typeText(ViewId textField, const std::string& text);
    static bool pressReturn(ViewId textField);
    static bool toggleSwitch(ViewId uiSwitch);
    static bool tapRow(ViewId tableView, ui::IndexPath indexPath);
    static std::optional<std::string> swipeRow(ViewId tableView, ui::IndexPath indexPath);
    static bool tapDeleteConfirmation(ViewId tableView, ui::IndexPath indexPath);
    // The system Back (a gesture or key, not a touch of the screen): closes
    // the top alert, sheet or laid-over screen as its own cancel or return
    // button would.
    static bool goBack();
    static void enterBackground();
    static void terminate();
};

} // namespace backend

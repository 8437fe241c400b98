// The C entries that dom.js and pre.js call: one per user action, each going
// through backend::Input like every other backend, plus the few questions the
// page asks while it draws.
#include "platform/backend/Input.h"
#include "platform/backend/web/DomRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"

#include <emscripten.h>
#include <string>

namespace {

using backend::Input;

Input::ViewId viewId(double id) { return static_cast<Input::ViewId>(id); }

// Drawing questions may reach any view of the key window, reachable or not.
template <class T>
T* shownView(double id)
{
    return dynamic_cast<T*>(Input::keyWindowView(viewId(id)));
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tw_install_dom_renderer() { backend::DomRenderer::install(); }

EMSCRIPTEN_KEEPALIVE int tw_tap(double id) { return Input::tap(viewId(id)); }

EMSCRIPTEN_KEEPALIVE int tw_choose_segment(double id, int segment) { return Input::chooseSegment(viewId(id), segment); }

EMSCRIPTEN_KEEPALIVE int tw_turn_wheel(double id, int component, int row)
{
    return Input::turnWheel(viewId(id), component, row);
}

EMSCRIPTEN_KEEPALIVE int tw_choose_modal_button(int index) { return Input::chooseModalButton(index); }

EMSCRIPTEN_KEEPALIVE int tw_type_text(double id, const char* text) { return Input::typeText(viewId(id), text); }

EMSCRIPTEN_KEEPALIVE int tw_press_return(double id) { return Input::pressReturn(viewId(id)); }

EMSCRIPTEN_KEEPALIVE int tw_toggle_switch(double id) { return Input::toggleSwitch(viewId(id)); }

EMSCRIPTEN_KEEPALIVE int tw_tap_row(double id, int section, int row)
{
    return Input::tapRow(viewId(id), ui::IndexPath{section, row});
}

EMSCRIPTEN_KEEPALIVE int tw_swipe_row(double id, int section, int row)
{
    return Input::swipeRow(viewId(id), ui::IndexPath{section, row}).has_value();
}

EMSCRIPTEN_KEEPALIVE int tw_tap_delete_confirmation(double id, int section, int row)
{
    return Input::tapDeleteConfirmation(viewId(id), ui::IndexPath{section, row});
}

EMSCRIPTEN_KEEPALIVE void tw_enter_background() { Input::enterBackground(); }

EMSCRIPTEN_KEEPALIVE void tw_terminate() { Input::terminate(); }

// A scroll shows other rows: the table asks its data source for them.
EMSCRIPTEN_KEEPALIVE void tw_table_scrolled(double id)
{
    if (auto* table = shownView<ui::TableView>(id)) {
        table->markDirty(ui::ChangeContent);
        ui::Application::shared().renderer().flush();
    }
}

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tw_picker_title(double id, int component, int row)
{
    static std::string title;
    auto* picker = shownView<ui::PickerView>(id);
    title = picker ? picker->titleForRow(row, component) : std::string();
    return title.c_str();
}

EMSCRIPTEN_KEEPALIVE int tw_idle_timer_disabled() { return ui::Application::shared().isIdleTimerDisabled(); }

} // extern "C"

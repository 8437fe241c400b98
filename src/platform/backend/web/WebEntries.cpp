// The C entries that the page's libraries call: one per user action, each
// going through backend::Input like every other backend, plus the few
// questions the page asks while it draws. EMSCRIPTEN_KEEPALIVE is what
// exports an entry: this file is linked into the app whole, so the build
// keeps no list of its own.
#include "platform/backend/Input.h"
#include "platform/backend/web/DomRenderer.h"
#include "platform/backend/web/StorePages.h"
#include "platform/db/FileHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <emscripten.h>
#include <malloc.h>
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

// Text crosses through this buffer as UTF-8: the page writes an entry's text
// into it with its byte length; a title comes back in it, ending in NUL.
std::string& exchange()
{
    static std::string text;
    return text;
}

} // namespace

extern "C" {

// The page draws through the renderer; what an event wrote is kept after it
// drew, as a step of its own.
EMSCRIPTEN_KEEPALIVE void tw_install_dom_renderer()
{
    backend::DomRenderer::install();
    backend::StorePages::install();
    ui::Application::shared().setPersistence(backend::StorePages::afterEvent);
}

EMSCRIPTEN_KEEPALIVE void tw_viewport_changed() { backend::DomRenderer::viewportChanged(); }

EMSCRIPTEN_KEEPALIVE void tw_touch_began() { Input::touchBegan(); }

// The page's fade of a dismissed alert or sheet has ended.
EMSCRIPTEN_KEEPALIVE void tw_modal_dismissal_ended() { ui::Application::shared().modalDismissalEnded(); }

EMSCRIPTEN_KEEPALIVE int tw_tap(double id) { return Input::tap(viewId(id)); }

EMSCRIPTEN_KEEPALIVE int tw_choose_segment(double id, int segment) { return Input::chooseSegment(viewId(id), segment); }

EMSCRIPTEN_KEEPALIVE int tw_turn_wheel(double id, int component, int row)
{
    return Input::turnWheel(viewId(id), component, row);
}

EMSCRIPTEN_KEEPALIVE int tw_choose_modal_button(int index) { return Input::chooseModalButton(index); }

EMSCRIPTEN_KEEPALIVE int tw_tap_modal_button(int index) { return Input::tapModalButton(index); }

// The page has shown the alert or sheet in full, long enough to be read.
EMSCRIPTEN_KEEPALIVE void tw_modal_fully_shown(double id)
{
    auto& application = ui::Application::shared();
    if (auto modal = application.modalWithId(viewId(id)))
        application.modalFullyShown(*modal);
}

// A buffer of `size` bytes for the page to write the next entry's text into.
EMSCRIPTEN_KEEPALIVE char* tw_text_buffer(int size)
{
    exchange().assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
    return exchange().data();
}

EMSCRIPTEN_KEEPALIVE int tw_type_text(double id, const char* text, int length)
{
    return Input::typeText(viewId(id), std::string(text, static_cast<std::size_t>(std::max(length, 0))));
}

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

// The browser's Back (popstate): whether anything was closed.
EMSCRIPTEN_KEEPALIVE int tw_back() { return Input::goBack(); }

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

// A row the batch did not carry (a finger drags it into sight), as UTF-8
// ending in NUL; valid until the next call. Titles hold no NUL.
EMSCRIPTEN_KEEPALIVE const char* tw_picker_title(double id, int component, int row)
{
    auto* picker = shownView<ui::PickerView>(id);
    exchange() = picker ? picker->titleForRow(row, component) : std::string();
    return exchange().c_str();
}

// What a file's first bytes (at most 100), which the page wrote into
// tw_text_buffer, say of the file of `size` bytes, as a db::FileHeader.
EMSCRIPTEN_KEEPALIVE int tw_check_header(unsigned size)
{
    const auto* header = reinterpret_cast<const unsigned char*>(exchange().data());
    return static_cast<int>(db::checkFileHeader(header, std::min<std::size_t>(exchange().size(), 100), size));
}

EMSCRIPTEN_KEEPALIVE int tw_idle_timer_disabled() { return ui::Application::shared().isIdleTimerDisabled(); }

// For bench/web/measure.mjs: the wasm memory's size says only how far the
// heap once grew, not what the app still holds.
EMSCRIPTEN_KEEPALIVE unsigned tw_heap_in_use() { return static_cast<unsigned>(mallinfo().uordblks); }

} // extern "C"

#include "platform/backend/web/DomRenderer.h"

#include "platform/backend/DomDescription.h"
#include "platform/backend/Input.h"
#include "platform/backend/ScreenFit.h"
#include "platform/backend/TouchAreas.h"
#include "platform/backend/web/DomBridge.h"
#include "platform/foundation/JsonText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/FittedScreens.h"
#include "platform/ui/ModalView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace backend {

namespace {

using foundation::JsonText;

// {"<name>": id}, the form of the plain events.
std::string event(const char* name, std::uint64_t id)
{
    JsonText out;
    out.beginObject().key(name).value(id).endObject();
    return out.take();
}

void markTree(ui::View& view)
{
    view.markDirty(ui::ChangeEverything);
    for (auto& subview : view.subviews())
        markTree(*subview);
}

// Rows a little past both edges are drawn too, so a short scroll shows no gap.
constexpr int rowMargin = 4;

void loadRowsOf(ui::TableView& table)
{
    double top = table.requestedScrollOffset().value_or(tw_dom_scroll_top(static_cast<double>(table.id())));
    double bottom = top + table.frame().height();
    double rowHeight = std::max(1.0, table.rowHeight());
    double sectionTop = 0;
    for (int s = 0; s < table.numberOfSections(); ++s) {
        if (table.titleForHeaderInSection(s))
            sectionTop += table.sectionHeaderHeight();
        int rows = table.numberOfRowsInSection(s);
        int first = std::max(0, static_cast<int>(std::floor((top - sectionTop) / rowHeight)) - rowMargin);
        int last = std::min(rows - 1, static_cast<int>(std::floor((bottom - sectionTop) / rowHeight)) + rowMargin);
        for (int r = first; r <= last; ++r)
            table.cellForRowAtIndexPath(ui::IndexPath{s, r});
        sectionTop += rowHeight * rows;
    }
}

// Every screen's layout is 320 points wide and at least this tall.
constexpr ui::Size layoutSize{320, 460};

ui::Size viewportSize() { return ui::Size{tw_dom_viewport_width(), tw_dom_viewport_height()}; }

void showAt(const ScreenFit& fit)
{
    ui::Screen::setPixelsPerPoint(fit.scale);
    tw_dom_set_scale(fit.scale, fit.size.width);
}

} // namespace

// The display is the viewport (inside the safe areas) in points: 320 wide
// and as tall as the viewport when the app starts, shown at the scale that
// makes 320 points span the viewport's width; turned sideways, the whole
// viewport.
void DomRenderer::install()
{
    auto viewport = viewportSize();
    auto fit = ScreenFit::forViewport(viewport, layoutSize);
    if (viewport.height > 0)
        ui::Screen::setMainScreenSize(fit.size);
    showAt(fit);
    ui::Application::shared().setRenderer(std::make_unique<DomRenderer>());

}

// A rotation or a resized window: the display takes the viewport's new
// height, the screens shown are fitted to it again, and the batch that
// shows them carries the touch areas of the new scale at once.
void DomRenderer::viewportChanged()
{
    auto viewport = viewportSize();
    auto fit = ScreenFit::forViewport(viewport, layoutSize);
    auto& application = ui::Application::shared();
    if (viewport.height > 0 && ui::Screen::mainScreenSize() != fit.size) {
        ui::Screen::setMainScreenSize(fit.size);
        // Screens that lay themselves out in the finger's terms read the new scale.
        ui::Screen::setPixelsPerPoint(fit.scale);
        if (ui::Window* window = application.keyWindow())
            ui::FittedScreens::refit(*window);
    }
    showAt(fit);
    application.renderer().flush();
}

void DomRenderer::viewChanged(ui::View& view, unsigned changes)
{
    auto& pending = m_pending[view.id()];
    pending.changes |= changes;
    if (pending.view.expired())
        pending.view = view.weak_from_this();
}

void DomRenderer::viewRemoved(ui::View& view) { m_events.push_back(event("detach", view.id())); }

void DomRenderer::viewDestroyed(std::uint64_t viewId)
{
    m_pending.erase(viewId);
    m_events.push_back(event("destroy", viewId));
}

void DomRenderer::modalPresented(ui::ModalView& modal)
{
    JsonText out;
    DomDescription::describeModal(modal, out);
    m_events.push_back(out.take());
}

void DomRenderer::modalDismissed(ui::ModalView& modal) { m_events.push_back(event("unmodal", modal.id())); }

void DomRenderer::firstResponderChanged(ui::Control* control)
{
    m_events.push_back(event("focus", control ? static_cast<ui::View*>(control)->id() : 0));
}

void DomRenderer::flush()
{
    if (m_flushing)
        return;
    m_flushing = true;
    JsonText batch;
    batch.beginObject();
    showWindow(batch);
    loadVisibleRows();
    describeChanges(batch);
    describeCover(batch);
    std::string text = batch.endObject().take();
    tw_dom_apply(text.c_str(), static_cast<int>(text.size()));
    m_flushing = false;
}

// A window shown for the first time is drawn whole: views made before this
// renderer was installed never told it about themselves.
void DomRenderer::showWindow(JsonText& batch)
{
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window || window->id() == m_shownWindow)
        return;
    m_shownWindow = window->id();
    markTree(*window);
    batch.key("root").value(m_shownWindow);
}

// Tables ask their data source only for the rows on screen, so the cells
// must exist before the batch is described.
void DomRenderer::loadVisibleRows()
{
    std::vector<std::shared_ptr<ui::View>> tables;
    for (auto& [id, pending] : m_pending) {
        auto view = pending.view.lock();
        if (view && dynamic_cast<ui::TableView*>(view.get()) && view->window())
            tables.push_back(view);
    }
    for (auto& table : tables)
        loadRowsOf(static_cast<ui::TableView&>(*table));
}

void DomRenderer::describeChanges(JsonText& batch)
{
    batch.key("views").beginArray();
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [id, change] : pending) {
        auto view = change.view.lock();
        if (view && view->window()) {
            DomDescription::describe(*view, change.changes, batch);
            if (auto* table = dynamic_cast<ui::TableView*>(view.get()))
                table->takeScrollRequest();
        }
    }
    batch.endArray().key("events").beginArray();
    for (const std::string& event : m_events)
        batch.raw(event);
    batch.endArray();
    m_events.clear();
}

// What a finger cannot reach is decided here, by the input's own rules,
// whole on every flush: a screen laid over others changes no frame of the
// views it covers. Of the modals, only the newest takes input. The Back
// depth is the page's count of history entries.
void DomRenderer::describeCover(JsonText& batch)
{
    auto& application = ui::Application::shared();
    batch.key("cover").beginArray();
    if (ui::Window* window = application.keyWindow()) {
        for (ui::View* view : Input::coveredViews(*window))
            batch.value(view->id());
    }
    batch.endArray();
    auto top = application.topModal();
    batch.key("top").value(top ? top->id() : 0).key("back").value(application.backDepth());
    describeTouchAreas(batch);
    describeOpenedScreen(batch);
}

// A screen laid over another opens at its top, wherever the page had been
// scrolled to reach the button that opened it; a screen shown again when
// the one above it closes stays where it was.
void DomRenderer::describeOpenedScreen(JsonText& batch)
{
    std::vector<std::uint64_t> shown;
    if (ui::Window* window = ui::Application::shared().keyWindow()) {
        for (ui::View* screen : ui::FittedScreens::shownIn(*window))
            shown.push_back(screen->id());
    }
    if (!shown.empty() && std::find(m_shownScreens.begin(), m_shownScreens.end(), shown.back()) == m_shownScreens.end())
        batch.key("opened").value(shown.back());
    m_shownScreens = std::move(shown);
}

// The page draws each area that reaches past its view's frame as a pad of
// its own, in the superview's coordinates, so a finger there hits what
// Input::tapAt would.
void DomRenderer::describeTouchAreas(JsonText& batch)
{
    batch.key("hit").beginArray();
    if (ui::Window* window = ui::Application::shared().keyWindow()) {
        for (const auto& [view, area] : TouchAreas::of(*window)) {
            ui::Rect frame = view->frameInWindow();
            if (area == frame)
                continue;
            ui::Rect origin = view->superview()->frameInWindow();
            batch.beginArray().value(view->id()).value(area.x() - origin.x()).value(area.y() - origin.y());
            batch.value(area.width()).value(area.height()).endArray();
        }
    }
    batch.endArray();
}

void DomRenderer::idleTimerDisabledChanged(bool disabled) { tw_wake_lock(disabled ? 1 : 0); }

void DomRenderer::openURL(const std::string& url) { tw_dom_open_url(url.data(), static_cast<int>(url.size())); }

} // namespace backend

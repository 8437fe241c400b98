#pragma once

#include "platform/ui/Renderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace foundation {
class JsonText;
}

namespace backend {

// Draws the toolkit into the page: each view is an absolutely positioned
// element. Views mark what changed; the flush at the end of the event reads
// those views and hands the page one batch (see elements.js). It keeps only the
// set of changed views between flushes, never a copy of their state.
class DomRenderer : public ui::Renderer {
public:
    // Makes a DOM renderer the application's and gives the toolkit the
    // viewport as the main screen, in points; the page calls this before main.
    static void install();
    // The viewport was resized or rotated: the screens are shown at a new scale.
    static void viewportChanged();

    void viewChanged(ui::View& view, unsigned changes) override;
    void viewRemoved(ui::View& view) override;
    void viewDestroyed(std::uint64_t viewId) override;
    void modalPresented(ui::ModalView& modal) override;
    void modalDismissed(ui::ModalView& modal) override;
    void firstResponderChanged(ui::Control* control) override;
    void flush() override;

    void idleTimerDisabledChanged(bool disabled) override;
    void openURL(const std::string& url) override;

private:
    struct Pending {
        std::weak_ptr<ui::View> view;
        unsigned changes = 0;
    };

    void showWindow(foundation::JsonText& batch);
    void loadVisibleRows();
    void describeChanges(foundation::JsonText& batch);
    void describeCover(foundation::JsonText& batch);
    void describeTouchAreas(foundation::JsonText& batch);
    void describeOpenedScreen(foundation::JsonText& batch);

    std::map<std::uint64_t, Pending> m_pending;
    std::vector<std::string> m_events; // detach, destroy, modal, focus: in order, as JSON objects
    std::uint64_t m_shownWindow = 0;
    std::vector<std::uint64_t> m_shownScreens; // the fitted screens of the last batch
    bool m_flushing = false;
};

} // namespace backend

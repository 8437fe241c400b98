#pragma once

#include "platform/ui/Renderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace backend {

// Draws nothing; keeps what it was told so that tests can look.
class HeadlessRenderer : public ui::Renderer {
public:
    void viewChanged(ui::View& view, unsigned changes) override;
    void viewRemoved(ui::View& view) override;
    void viewDestroyed(std::uint64_t viewId) override;
    void modalPresented(ui::ModalView& modal) override;
    void modalDismissed(ui::ModalView& modal) override;
    void firstResponderChanged(ui::Control* control) override;
    void flush() override;
    void idleTimerDisabledChanged(bool disabled) override {}
    void openURL(const std::string& url) override { m_openedURLs.push_back(url); }

    int flushCount() const { return m_flushCount; }
    // Changes marked since the last flush, by view id.
    const std::map<std::uint64_t, unsigned>& pendingChanges() const { return m_pending; }
    // Changes that the last flush applied.
    const std::map<std::uint64_t, unsigned>& lastFlushedChanges() const { return m_lastFlushed; }
    int modalsPresented() const { return m_modalsPresented; }
    int modalsDismissed() const { return m_modalsDismissed; }
    // Dismissals then run until endHeldDismissals, as a browser's fade does.
    void holdDismissals(bool hold) { m_holdDismissals = hold; }
    void endHeldDismissals();
    // Modals presented then count as still appearing until endHeldShowings,
    // as a browser's fade-in and reading time do.
    void holdShowings(bool hold) { m_holdShowings = hold; }
    void endHeldShowings();
    // The addresses the application opened, oldest first.
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }

private:
    int m_flushCount = 0;
    std::map<std::uint64_t, unsigned> m_pending;
    std::map<std::uint64_t, unsigned> m_lastFlushed;
    int m_modalsPresented = 0;
    int m_modalsDismissed = 0;
    bool m_holdDismissals = false;
    int m_heldDismissals = 0;
    bool m_holdShowings = false;
    std::vector<std::weak_ptr<ui::ModalView>> m_heldShowings;
    std::vector<std::string> m_openedURLs;
};

} // namespace backend

#pragma once

#include "platform/ui/Forward.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The process-wide application: delegate, key window, the modal stack, the
// first responder, the platform services and the renderer. The backend that
// starts the process installs its renderer; until then nothing is drawn.
class Application {
public:
    static Application& shared();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    void setIdleTimerDisabled(bool disabled);
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }

    // Only https:// addresses are opened; others answer false.
    bool openURL(const std::string& url);

    Window* keyWindow() const;
    void setKeyWindow(Window* window);

    // Alerts and action sheets; the top one takes all input.
    void presentModal(std::shared_ptr<ModalView> modal);
    void dismissModal(ModalView& modal);
    std::shared_ptr<ModalView> topModal() const;
    bool isShowingModal(const ModalView& modal) const;
    const std::vector<std::shared_ptr<ModalView>>& modalStack() const { return m_modals; }
    // A dismissed modal animates away; until the renderer says it has gone,
    // no input is taken, so a quick second tap cannot land on what it bared.
    bool isDismissingModal() const { return m_dismissalsRunning > 0; }
    void modalDismissalEnded();
    // The renderer has shown the modal in full, long enough to be read.
    void modalFullyShown(ModalView& modal);
    // The shown modal with that id, or nullptr.
    std::shared_ptr<ModalView> modalWithId(std::uint64_t id) const;

    // The system Back: the top alert or sheet answers with its cancel button
    // (an alert's only button when it has one), else the topmost screen laid
    // over the key window's root is closed by its own return or cancel
    // button. False when nothing is there to close, or a sheet has no cancel.
    bool goBack();
    // How many Backs there are to take: open modals plus the screens laid
    // over the root. The page keeps one history entry per step.
    int backDepth() const;

    Control* firstResponder() const;
    void setFirstResponder(Control* control);

    Renderer& renderer() { return *m_renderer; }
    void setRenderer(std::unique_ptr<Renderer> renderer);

    // The end of an event, in two steps: the renderer draws what changed,
    // then the backend's persistence (when it installed one) keeps what the
    // event wrote. Drawing first puts the frame on screen before any saving.
    void endEvent();
    void setPersistence(void (*persist)()) { m_persist = persist; }

    // Life-cycle events from the backend, passed to the delegate.
    void enterBackground();
    void terminate();

private:
    Application();
    ~Application();

    std::unique_ptr<Renderer> m_renderer;
    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::weak_ptr<View> m_keyWindow;
    std::vector<std::shared_ptr<ModalView>> m_modals;
    std::weak_ptr<View> m_firstResponder;
    void (*m_persist)() = nullptr;
    int m_dismissalsRunning = 0;
    bool m_idleTimerDisabled = false;
};

} // namespace ui

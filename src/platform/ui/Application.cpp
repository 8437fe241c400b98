#include "platform/ui/Application.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ModalView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

// No backend attached: the views keep their state and nothing is drawn.
class Detached final : public Renderer {
public:
    void viewChanged(View&, unsigned) override {}
    void viewRemoved(View&) override {}
    void viewDestroyed(std::uint64_t) override {}
    void modalPresented(ModalView&) override {}
    void modalDismissed(ModalView&) override {}
    void firstResponderChanged(Control*) override {}
    void flush() override {}
    void idleTimerDisabledChanged(bool) override {}
    void openURL(const std::string&) override {}
};

} // namespace

Application& Application::shared()
{
    // Never destroyed: views that die during process exit still find it.
    static Application* application = new Application();
    return *application;
}

Application::Application() : m_renderer(std::make_unique<Detached>()) {}

Application::~Application() = default;

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

void Application::setIdleTimerDisabled(bool disabled)
{
    m_idleTimerDisabled = disabled;
    m_renderer->idleTimerDisabledChanged(disabled);
}

bool Application::openURL(const std::string& url)
{
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0)
        return false;
    m_renderer->openURL(url);
    return true;
}

Window* Application::keyWindow() const
{
    auto window = m_keyWindow.lock();
    return static_cast<Window*>(window.get());
}

void Application::setKeyWindow(Window* window)
{
    if (window)
        m_keyWindow = window->weak_from_this();
    else
        m_keyWindow.reset();
}

void Application::presentModal(std::shared_ptr<ModalView> modal)
{
    if (!modal || isShowingModal(*modal))
        return;
    modal->m_fullyShown = false;
    m_modals.push_back(modal);
    m_renderer->modalPresented(*modal);
}

void Application::dismissModal(ModalView& modal)
{
    auto it = std::find_if(m_modals.begin(), m_modals.end(), [&](auto& m) { return m.get() == &modal; });
    if (it == m_modals.end())
        return;
    auto keep = *it;
    m_modals.erase(it);
    ++m_dismissalsRunning;
    m_renderer->modalDismissed(modal);
}

void Application::modalDismissalEnded()
{
    if (m_dismissalsRunning > 0)
        --m_dismissalsRunning;
}

void Application::modalFullyShown(ModalView& modal) { modal.m_fullyShown = true; }

std::shared_ptr<ModalView> Application::modalWithId(std::uint64_t id) const
{
    auto it = std::find_if(m_modals.begin(), m_modals.end(), [&](auto& m) { return m->id() == id; });
    return it == m_modals.end() ? nullptr : *it;
}

std::shared_ptr<ModalView> Application::topModal() const { return m_modals.empty() ? nullptr : m_modals.back(); }

bool Application::isShowingModal(const ModalView& modal) const
{
    return std::any_of(m_modals.begin(), m_modals.end(), [&](auto& m) { return m.get() == &modal; });
}

namespace {

// Drawing order is depth-first, later subviews above: the last marked
// control met is the topmost. Hidden screens and panels do not count.
void collectBackControls(View& view, std::vector<Control*>& out)
{
    if (view.isHidden())
        return;
    if (auto* control = dynamic_cast<Control*>(&view); control && control->answersBack())
        out.push_back(control);
    for (auto& subview : view.subviews())
        collectBackControls(*subview, out);
}

std::vector<Control*> backControls(Window* window)
{
    std::vector<Control*> controls;
    if (window)
        collectBackControls(*window, controls);
    return controls;
}

int cancelIndexOf(const ModalView& modal)
{
    if (auto* alert = dynamic_cast<const AlertView*>(&modal))
        return alert->cancelButtonIndex();
    if (auto* sheet = dynamic_cast<const ActionSheet*>(&modal))
        return sheet->cancelButtonIndex();
    return -1;
}

} // namespace

bool Application::goBack()
{
    if (auto modal = topModal()) {
        int cancel = cancelIndexOf(*modal);
        return cancel >= 0 && modal->chooseButton(cancel);
    }
    auto controls = backControls(keyWindow());
    if (controls.empty() || !controls.back()->acceptsInput())
        return false;
    auto keep = controls.back()->shared_from_this();
    controls.back()->sendActionsForControlEvents(ControlEvent::TouchDown);
    controls.back()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

int Application::backDepth() const
{
    return static_cast<int>(m_modals.size() + backControls(keyWindow()).size());
}

Control* Application::firstResponder() const
{
    auto responder = m_firstResponder.lock();
    return static_cast<Control*>(responder.get());
}

void Application::setFirstResponder(Control* control)
{
    auto previous = m_firstResponder.lock();
    if (previous.get() == control)
        return;
    if (control)
        m_firstResponder = control->weak_from_this();
    else
        m_firstResponder.reset();
    if (previous)
        static_cast<Control*>(previous.get())->didResignFirstResponder();
    m_renderer->firstResponderChanged(control);
}

void Application::setRenderer(std::unique_ptr<Renderer> renderer)
{
    if (renderer)
        m_renderer = std::move(renderer);
}

void Application::endEvent()
{
    m_renderer->flush();
    if (m_persist)
        m_persist();
}

void Application::enterBackground()
{
    if (auto delegate = m_delegate)
        delegate->applicationDidEnterBackground(*this);
}

void Application::terminate()
{
    if (auto delegate = m_delegate)
        delegate->applicationWillTerminate(*this);
}

} // namespace ui

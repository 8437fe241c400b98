#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace ui {

std::shared_ptr<Window> Window::create(Rect frame)
{
    std::shared_ptr<Window> window(new Window(frame));
    window->setHidden(true);
    return window;
}

Window::~Window()
{
    if (m_rootViewController)
        m_rootViewController->m_rootOf = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (m_rootViewController) {
        m_rootViewController->m_rootOf = nullptr;
        if (m_rootViewController->isViewLoaded() && m_rootViewController->m_view->superview() == this)
            m_rootViewController->m_view->removeFromSuperview();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    m_rootViewController->m_rootOf = this;
    auto view = m_rootViewController->view();
    if (view->superview() != this)
        addSubview(view);
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    Application::shared().setKeyWindow(this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

} // namespace ui

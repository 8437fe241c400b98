#include "support/KeyWindow.h"

#include "platform/ui/Application.h"

KeyWindow::KeyWindow()
{
    ui::Application::shared().resetForTesting();
    m_window = ui::Window::create(ui::Rect(0, 0, 320, 480));
    m_screen = ui::View::create(ui::Rect(0, 20, 320, 460));
    m_window->addSubview(m_screen);
    m_window->makeKeyAndVisible();
}

KeyWindow::~KeyWindow() { ui::Application::shared().resetForTesting(); }

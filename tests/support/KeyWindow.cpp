#include "support/KeyWindow.h"

#include "platform/ui/Application.h"
#include "support/ResetApplication.h"

KeyWindow::KeyWindow()
{
    resetApplication();
    m_window = ui::Window::create(ui::Rect(0, 0, 320, 480));
    m_screen = ui::View::create(ui::Rect(0, 20, 320, 460));
    m_window->addSubview(m_screen);
    m_window->makeKeyAndVisible();
}

// The screen goes first, so that a field left editing never tells a delegate
// that the test has already destroyed.
KeyWindow::~KeyWindow()
{
    m_screen.reset();
    m_window.reset();
    resetApplication();
}

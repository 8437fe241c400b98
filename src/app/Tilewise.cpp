#include "app/Tilewise.h"

#include "counter/TilewiseViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

Tilewise::Tilewise()
{
    bindOutlet("window", m_window);
    bindOutlet("viewController", m_viewController);
}

bool Tilewise::didFinishLaunchingWithOptions(ui::Application&)
{
    if (m_window) {
        m_window->setRootViewController(m_viewController);
        m_window->makeKeyAndVisible();
    }
    return true;
}

void Tilewise::applicationDidEnterBackground(ui::Application&)
{
    foundation::UserDefaults::standardUserDefaults().synchronize();
}

void Tilewise::applicationWillTerminate(ui::Application&)
{
    foundation::UserDefaults::standardUserDefaults().synchronize();
}

#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <memory>

namespace ui {
class Window;
}
class TilewiseViewController;

// The application delegate: installs the counter screen as the window's root
// and flushes the preferences when the application leaves or ends.
class Tilewise : public ui::ApplicationDelegate {
public:
    Tilewise();

    bool didFinishLaunchingWithOptions(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;

    const std::shared_ptr<ui::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<ui::Window> window) { m_window = std::move(window); }
    const std::shared_ptr<TilewiseViewController>& viewController() const { return m_viewController; }
    void setViewController(std::shared_ptr<TilewiseViewController> controller)
    {
        m_viewController = std::move(controller);
    }

private:
    std::shared_ptr<ui::Window> m_window;
    std::shared_ptr<TilewiseViewController> m_viewController;
};

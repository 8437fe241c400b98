#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

class Window : public View {
public:
    static std::shared_ptr<Window> create(Rect frame = Rect(0, 0, 320, 480));
    ~Window() override;
    std::string_view className() const override { return "Window"; }

    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    // Loads the controller's view and shows it in the window.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Becomes the application's key window and shows itself.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

private:
    using View::View;

    std::shared_ptr<ViewController> m_rootViewController;
};

} // namespace ui

#pragma once

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <memory>

// A fresh application with a visible key window of 320 x 480 holding one
// 320 x 460 screen view; the application is reset again when it goes.
class KeyWindow {
public:
    KeyWindow();
    ~KeyWindow();

    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    ui::Window& window() const { return *m_window; }
    ui::View& screen() const { return *m_screen; }
    // Adds the view to the screen and returns it.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> view) const
    {
        m_screen->addSubview(view);
        return view;
    }

private:
    std::shared_ptr<ui::Window> m_window;
    std::shared_ptr<ui::View> m_screen;
};

#pragma once

#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace ui {

// A panel of buttons that covers the screen while shown: the application
// refuses input to everything else until one of its buttons is chosen.
class ModalView : public View {
public:
    const std::string& title() const { return m_title; }
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // Empty for an index outside the buttons.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    // -1 when there is none.
    int buttonIndexWithTitle(const std::string& title) const;

    bool isVisible() const;
    // Drawn in full and up long enough to be read: the renderer says when.
    // Until then a finger that touches it does nothing in it.
    bool isFullyShown() const { return m_fullyShown; }
    // The user's choice: dismisses the panel, then tells its delegate, while
    // the panel is kept alive. False for an index outside the buttons.
    bool chooseButton(int index);

protected:
    ModalView(std::string title, std::vector<std::string> buttonTitles);
    void present();
    virtual void tellDelegate(int index) = 0;

private:
    friend class Application;

    std::string m_title;
    std::vector<std::string> m_buttonTitles;
    bool m_fullyShown = false;
};

} // namespace ui

#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A push button. Each look (title, title colour, background image) is kept
// per state; a state without its own value shows the normal one.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(Rect frame = {});
    std::string_view className() const override { return "Button"; }

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    std::string titleForState(ControlState state) const;
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    Color titleColorForState(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    // The values of the state the button is in now.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    Font font() const { return m_font; }
    void setFont(Font font);

private:
    using Control::Control;

    // A value set for each of the four states, or none: a small table
    // rather than a map for each (less code in the web app).
    template <class T>
    using ByState = std::array<std::optional<T>, 4>;
    ByState<std::string> m_titles;
    ByState<Color> m_titleColors;
    ByState<std::shared_ptr<Image>> m_backgroundImages;
    Font m_font = Font::systemFontOfSize(15);
};

} // namespace ui

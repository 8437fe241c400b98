#include "platform/ui/Button.h"

namespace ui {

namespace {

// A state without its own value shows the normal state's.
template <class T>
const T* valueFor(const std::array<std::optional<T>, 4>& values, ControlState state)
{
    const std::optional<T>& own = values[static_cast<std::size_t>(state)];
    const std::optional<T>& shown = own ? own : values[static_cast<std::size_t>(ControlState::Normal)];
    return shown ? &*shown : nullptr;
}

} // namespace

std::shared_ptr<Button> Button::create(Rect frame) { return std::shared_ptr<Button>(new Button(frame)); }

void Button::setTitle(const std::string& title, ControlState state)
{
    m_titles[static_cast<std::size_t>(state)] = title;
    markDirty(ChangeContent);
}

std::string Button::titleForState(ControlState state) const
{
    auto* title = valueFor(m_titles, state);
    return title ? *title : std::string();
}

void Button::setTitleColor(Color color, ControlState state)
{
    m_titleColors[static_cast<std::size_t>(state)] = color;
    markDirty(ChangeStyle);
}

Color Button::titleColorForState(ControlState state) const
{
    auto* color = valueFor(m_titleColors, state);
    return color ? *color : Color::whiteColor();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    m_backgroundImages[static_cast<std::size_t>(state)] = std::move(image);
    markDirty(ChangeContent);
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    auto* image = valueFor(m_backgroundImages, state);
    return image ? *image : nullptr;
}

std::string Button::currentTitle() const { return titleForState(state()); }
Color Button::currentTitleColor() const { return titleColorForState(state()); }
std::shared_ptr<Image> Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::setFont(Font font)
{
    m_font = font;
    markDirty(ChangeStyle);
}

} // namespace ui

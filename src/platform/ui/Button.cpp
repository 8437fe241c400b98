#include "platform/ui/Button.h"

namespace ui {

namespace {

// A state without its own value shows the normal state's.
template <class Map>
const typename Map::mapped_type* valueFor(const Map& values, ControlState state)
{
    auto it = values.find(state);
    if (it == values.end())
        it = values.find(ControlState::Normal);
    return it == values.end() ? nullptr : &it->second;
}

} // namespace

std::shared_ptr<Button> Button::create(Rect frame) { return std::shared_ptr<Button>(new Button(frame)); }

void Button::setTitle(const std::string& title, ControlState state)
{
    m_titles[state] = title;
    markDirty(ChangeContent);
}

std::string Button::titleForState(ControlState state) const
{
    auto* title = valueFor(m_titles, state);
    return title ? *title : std::string();
}

void Button::setTitleColor(Color color, ControlState state)
{
    m_titleColors[state] = color;
    markDirty(ChangeStyle);
}

Color Button::titleColorForState(ControlState state) const
{
    auto* color = valueFor(m_titleColors, state);
    return color ? *color : Color::whiteColor();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    m_backgroundImages[state] = std::move(image);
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

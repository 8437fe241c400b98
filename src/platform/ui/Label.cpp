#include "platform/ui/Label.h"

namespace ui {

std::shared_ptr<Label> Label::create(Rect frame)
{
    std::shared_ptr<Label> label(new Label(frame));
    // Labels let touches through to what lies below, as the seat-wind labels over the wheels need.
    label->setUserInteractionEnabled(false);
    return label;
}

void Label::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    markDirty(ChangeContent);
}

void Label::setTextColor(Color color)
{
    m_textColor = color;
    markDirty(ChangeStyle);
}

void Label::setFont(Font font)
{
    m_font = font;
    markDirty(ChangeStyle);
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_textAlignment = alignment;
    markDirty(ChangeStyle);
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = lines;
    markDirty(ChangeStyle);
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSizeToFitWidth = adjusts;
    markDirty(ChangeStyle);
}

} // namespace ui

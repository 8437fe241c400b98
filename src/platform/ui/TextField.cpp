#include "platform/ui/TextField.h"

#include "platform/ui/TextFieldDelegate.h"

namespace ui {

std::shared_ptr<TextField> TextField::create(Rect frame) { return std::shared_ptr<TextField>(new TextField(frame)); }

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    markDirty(ChangeContent);
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    markDirty(ChangeContent);
}

void TextField::setTextColor(Color color)
{
    m_textColor = color;
    markDirty(ChangeStyle);
}

void TextField::setFont(Font font)
{
    m_font = font;
    markDirty(ChangeStyle);
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_textAlignment = alignment;
    markDirty(ChangeStyle);
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    markDirty(ChangeStyle);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    markDirty(ChangeStyle);
}

bool TextField::beginEditing()
{
    if (isFirstResponder())
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this))
        return false;
    becomeFirstResponder();
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::typeText(const std::string& text)
{
    auto self = shared_from_this();
    if (!beginEditing())
        return false;
    setText(text);
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    return true;
}

bool TextField::pressReturn()
{
    auto self = shared_from_this();
    if (!beginEditing())
        return false;
    bool shouldReturn = m_delegate ? m_delegate->textFieldShouldReturn(*this) : true;
    if (shouldReturn)
        sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    return true;
}

void TextField::didResignFirstResponder()
{
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
}

} // namespace ui

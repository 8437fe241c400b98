#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// The keys the phone offers for the field: letters, or digits and a decimal point.
enum class KeyboardType { Default, DecimalPad };

class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(Rect frame = {});
    std::string_view className() const override { return "TextField"; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    Font font() const { return m_font; }
    void setFont(Font font);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);

    // Non-owning: the owner of the field keeps it alive.
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }

    bool canBecomeFirstResponder() const override { return true; }

    // User input: the field takes the keyboard and its whole text becomes
    // the given one (EditingDidBegin, then EditingChanged).
    bool typeText(const std::string& text);
    // The return key: asks the delegate, then sends EditingDidEndOnExit.
    bool pressReturn();
    // A tap into the field: asks the delegate, takes the keyboard, sends EditingDidBegin.
    bool beginEditing();

private:
    using Control::Control;
    void didResignFirstResponder() override;

    std::string m_text;
    std::string m_placeholder;
    // Dark text on the light field, light on the dark one.
    Color m_textColor = Color::blackColor().withDark(Color::colorWithRed(0xf2 / 255.0, 0xf2 / 255.0, 0xf2 / 255.0, 1));
    Font m_font = Font::systemFontOfSize(17);
    TextAlignment m_textAlignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::RoundedRect;
    KeyboardType m_keyboardType = KeyboardType::Default;
    TextFieldDelegate* m_delegate = nullptr;
};

} // namespace ui

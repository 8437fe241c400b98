#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

namespace ui {

class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {});
    std::string_view className() const override { return "Label"; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    Font font() const { return m_font; }
    void setFont(Font font);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0 means as many as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // A one-line text too wide for the frame is drawn smaller rather than cut.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);

private:
    using View::View;

    std::string m_text;
    Color m_textColor = Color::blackColor();
    Font m_font = Font::systemFontOfSize(17);
    TextAlignment m_textAlignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    bool m_adjustsFontSizeToFitWidth = false;
};

} // namespace ui

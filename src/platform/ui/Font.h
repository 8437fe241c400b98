#pragma once

namespace ui {

// The system font in one size; a value.
class Font {
public:
    static Font systemFontOfSize(double pointSize);
    static Font boldSystemFontOfSize(double pointSize);

    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }

    bool operator==(const Font&) const = default;

private:
    Font(double pointSize, bool bold) : m_pointSize(pointSize), m_bold(bold) {}

    double m_pointSize;
    bool m_bold;
};

} // namespace ui

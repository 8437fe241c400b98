#include "platform/ui/Color.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace ui {

Color Color::colorWithRed(double red, double green, double blue, double alpha) { return Color{red, green, blue, alpha}; }
Color Color::blackColor() { return Color{0, 0, 0, 1}; }
Color Color::whiteColor() { return Color{1, 1, 1, 1}; }
Color Color::redColor() { return Color{1, 0, 0, 1}; }
Color Color::greenColor() { return Color{0, 1, 0, 1}; }
Color Color::blueColor() { return Color{0, 0, 1, 1}; }
Color Color::grayColor() { return Color{0.5, 0.5, 0.5, 1}; }
Color Color::lightGrayColor() { return Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
Color Color::darkGrayColor() { return Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
Color Color::yellowColor() { return Color{1, 1, 0, 1}; }
Color Color::clearColor() { return Color{0, 0, 0, 0}; }

namespace {

std::optional<Color> fromHex(const std::string& text)
{
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    double parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        for (char c : text.substr(1 + i * 2, 2)) {
            int digit = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f')       ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')       ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        parts[i] = value;
    }
    return Color{parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3] / 255};
}

} // namespace

Color Color::withDark(Color dark) const
{
    Color both{red, green, blue, alpha};
    both.hasDark = true;
    both.darkRed = dark.red;
    both.darkGreen = dark.green;
    both.darkBlue = dark.blue;
    both.darkAlpha = dark.alpha;
    return both;
}

Color Color::dark() const
{
    return hasDark ? Color{darkRed, darkGreen, darkBlue, darkAlpha} : Color{red, green, blue, alpha};
}

std::optional<Color> Color::fromString(const std::string& text)
{
    if (auto slash = text.find('/'); slash != std::string::npos) {
        auto light = fromString(text.substr(0, slash));
        auto dark = fromString(text.substr(slash + 1));
        if (!light || !dark || light->hasDark || dark->hasDark)
            return std::nullopt;
        return light->withDark(*dark);
    }
    if (!text.empty() && text[0] == '#')
        return fromHex(text);
    static constexpr struct {
        std::string_view name;
        Color (*color)();
    } named[] = {
        {"black", blackColor},   {"white", whiteColor},         {"red", redColor},
        {"green", greenColor},   {"blue", blueColor},           {"gray", grayColor},
        {"lightGray", lightGrayColor}, {"darkGray", darkGrayColor}, {"yellow", yellowColor},
        {"clear", clearColor},
    };
    for (const auto& entry : named)
        if (entry.name == text)
            return entry.color();
    return std::nullopt;
}

std::string Color::cssString() const
{
    if (hasDark)
        return "light-dark(" + Color{red, green, blue, alpha}.cssString() + ", " + dark().cssString() + ")";
    auto channel = [](double v) { return static_cast<int>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255)); };
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3g)", channel(red), channel(green), channel(blue),
                  std::fmin(1.0, std::fmax(0.0, alpha)));
    return buffer;
}

} // namespace ui

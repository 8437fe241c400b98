#pragma once

#include <optional>
#include <string>

namespace ui {

// Components from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    // The colour under a dark colour scheme, where the view's surroundings
    // turn dark; without one the colour is the same in both.
    bool hasDark = false;
    double darkRed = 0;
    double darkGreen = 0;
    double darkBlue = 0;
    double darkAlpha = 1;

    static Color colorWithRed(double red, double green, double blue, double alpha);
    static Color blackColor();
    static Color whiteColor();
    static Color redColor();
    static Color greenColor();
    static Color blueColor();
    static Color grayColor();
    static Color lightGrayColor();
    static Color darkGrayColor();
    static Color yellowColor();
    static Color clearColor();

    // This colour, with `dark` under a dark colour scheme.
    Color withDark(Color dark) const;
    // The colour as a dark colour scheme shows it.
    Color dark() const;

    // "#rrggbb", "#rrggbbaa" or a name such as "white", "clear", "red"; two
    // of them as "light/dark" for a colour that follows the colour scheme.
    static std::optional<Color> fromString(const std::string& text);
    // "rgba(r,g,b,a)" with 0-255 components: what a CSS backend writes; a
    // colour with a dark one is "light-dark(light, dark)".
    std::string cssString() const;

    bool operator==(const Color&) const = default;
};

} // namespace ui

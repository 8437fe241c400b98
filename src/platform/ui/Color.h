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

    // "#rrggbb", "#rrggbbaa" or a name such as "white", "clear", "red".
    static std::optional<Color> fromString(const std::string& text);
    // "rgba(r,g,b,a)" with 0-255 components: what a CSS backend writes.
    std::string cssString() const;

    bool operator==(const Color&) const = default;
};

} // namespace ui

#include "platform/ui/LayoutValues.h"

#include "platform/foundation/Log.h"
#include "platform/ui/LayoutFile.h"

#include <cmath>
#include <limits>

namespace ui {

std::optional<LayoutValues::Json> LayoutValues::parseObject(const std::string& text) const
{
    auto parsed = LayoutFile::read(text, *this);
    if (!parsed)
        return std::nullopt;
    if (!parsed->isObject()) {
        warn("the file does not hold a JSON object");
        return std::nullopt;
    }
    return parsed;
}

const LayoutValues::Json* LayoutValues::find(const Json& node, const char* key) const
{
    return node.find(key);
}

std::optional<std::string> LayoutValues::text(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    if (!value->isText()) {
        warnType(key, "text");
        return std::nullopt;
    }
    return value->asText();
}

std::optional<double> LayoutValues::number(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    if (!value->isNumber()) {
        warnType(key, "number");
        return std::nullopt;
    }
    double result = value->asNumber();
    if (!std::isfinite(result)) {
        warnType(key, "finite number");
        return std::nullopt;
    }
    return result;
}

std::optional<int> LayoutValues::integer(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    bool fits = value->isInteger() && !value->isUnsigned() && value->asInteger() >= std::numeric_limits<int>::min()
        && value->asInteger() <= std::numeric_limits<int>::max();
    if (!fits) {
        warnType(key, "32-bit integer");
        return std::nullopt;
    }
    return static_cast<int>(value->asInteger());
}

std::optional<bool> LayoutValues::boolean(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    if (!value->isBoolean()) {
        warnType(key, "boolean");
        return std::nullopt;
    }
    return value->asBoolean();
}

std::optional<Rect> LayoutValues::rect(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    if (!value->isArray() || value->size() != 4) {
        warnType(key, "[x, y, width, height]");
        return std::nullopt;
    }
    double parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& part = (*value)[i];
        if (!part.isNumber() || !std::isfinite(part.asNumber())) {
            warnType(key, "[x, y, width, height]");
            return std::nullopt;
        }
        parts[i] = part.asNumber();
    }
    return Rect(parts[0], parts[1], parts[2], parts[3]);
}

std::optional<Color> LayoutValues::color(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (!value)
        return std::nullopt;
    return colorValue(*value, key);
}

std::optional<Color> LayoutValues::colorValue(const Json& value, const std::string& key) const
{
    if (value.isText()) {
        if (auto parsed = Color::fromString(value.asText()))
            return parsed;
    } else if (value.isArray() && (value.size() == 3 || value.size() == 4)) {
        double parts[4] = {0, 0, 0, 1};
        bool numbers = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            numbers = numbers && value[i].isNumber();
            if (numbers)
                parts[i] = value[i].asNumber();
        }
        if (numbers)
            return Color{parts[0], parts[1], parts[2], parts[3]};
    }
    warnType(key, "colour");
    return std::nullopt;
}

const LayoutValues::Json* LayoutValues::object(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (value && !value->isObject()) {
        warnType(key, "object");
        return nullptr;
    }
    return value;
}

const LayoutValues::Json* LayoutValues::array(const Json& node, const char* key) const
{
    const Json* value = find(node, key);
    if (value && !value->isArray()) {
        warnType(key, "array");
        return nullptr;
    }
    return value;
}

void LayoutValues::warn(const std::string& what) const { foundation::log("Layout %@: %@.", {m_layoutName, what}); }

void LayoutValues::warnType(const std::string& key, const char* expected) const
{
    foundation::log("Layout %@: '%@' is not a %@; ignored.", {m_layoutName, key, expected});
}

} // namespace ui

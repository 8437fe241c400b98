#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/LayoutValue.h"
#include "platform/ui/Rect.h"


#include <optional>
#include <string>

namespace ui {

// Typed reads of one layout file's values. A key that is absent reads as
// nullopt; a value of the wrong type is logged and reads as nullopt too.
// Internal to the layout loader.
class LayoutValues {
public:
    using Json = LayoutValue;

    explicit LayoutValues(std::string layoutName) : m_layoutName(std::move(layoutName)) {}
    const std::string& layoutName() const { return m_layoutName; }

    // The file's tree when it is an object; nullopt (logged) otherwise.
    std::optional<Json> parseObject(const std::string& text) const;

    std::optional<std::string> text(const Json& node, const char* key) const;
    std::optional<double> number(const Json& node, const char* key) const;
    std::optional<int> integer(const Json& node, const char* key) const;
    std::optional<bool> boolean(const Json& node, const char* key) const;
    std::optional<Rect> rect(const Json& node, const char* key) const;
    std::optional<Color> color(const Json& node, const char* key) const;
    // A colour from a value itself: "#rrggbb[aa]", a name, or [r, g, b, a].
    std::optional<Color> colorValue(const Json& value, const std::string& key) const;
    // The value when it is of the given kind; nullptr otherwise (logged when present).
    const Json* object(const Json& node, const char* key) const;
    const Json* array(const Json& node, const char* key) const;

    void warn(const std::string& what) const;
    void warnType(const std::string& key, const char* expected) const;

private:
    const Json* find(const Json& node, const char* key) const;

    std::string m_layoutName;
};

} // namespace ui

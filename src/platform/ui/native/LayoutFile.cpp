#include "platform/ui/LayoutFile.h"

#include "platform/ui/LayoutValues.h"

#include <nlohmann/json.hpp>

namespace ui {

namespace {

// Deeper than any layout nests, as the compiled form's reader allows.
constexpr int kMaxDepth = 64;

std::optional<LayoutValue> treeOf(const nlohmann::json& json, int depth)
{
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (json.type()) {
    case nlohmann::json::value_t::boolean: return LayoutValue::boolean(json.get<bool>());
    case nlohmann::json::value_t::number_integer: return LayoutValue::integer(json.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return LayoutValue::unsignedInteger(json.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return LayoutValue::real(json.get<double>());
    case nlohmann::json::value_t::string: return LayoutValue::text(json.get<std::string>());
    case nlohmann::json::value_t::array: {
        auto result = LayoutValue::array();
        for (const auto& item : json) {
            auto value = treeOf(item, depth + 1);
            if (!value)
                return std::nullopt;
            result.append(std::move(*value));
        }
        return result;
    }
    case nlohmann::json::value_t::object: {
        auto result = LayoutValue::object();
        for (auto it = json.begin(); it != json.end(); ++it) {
            auto value = treeOf(it.value(), depth + 1);
            if (!value)
                return std::nullopt;
            result.set(it.key(), std::move(*value));
        }
        return result;
    }
    default: return LayoutValue();
    }
}

} // namespace

const char* const LayoutFile::extension = ".json";

std::optional<LayoutValue> LayoutFile::read(const std::string& contents, const LayoutValues& values)
{
    nlohmann::json parsed = nlohmann::json::parse(contents, nullptr, false);
    if (parsed.is_discarded()) {
        values.warn("the file is not valid JSON");
        return std::nullopt;
    }
    auto tree = treeOf(parsed, 0);
    if (!tree)
        values.warn("the file nests deeper than any layout");
    return tree;
}

} // namespace ui

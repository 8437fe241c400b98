#include "platform/ui/LayoutValue.h"

#include <algorithm>
#include <limits>

namespace ui {

LayoutValue LayoutValue::boolean(bool value) { return holding(Kind::Boolean, &LayoutValue::m_bool, value); }

LayoutValue LayoutValue::integer(std::int64_t value)
{
    return holding(Kind::Integer, &LayoutValue::m_unsigned, static_cast<std::uint64_t>(value));
}

LayoutValue LayoutValue::unsignedInteger(std::uint64_t value)
{
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return integer(static_cast<std::int64_t>(value));
    return holding(Kind::Unsigned, &LayoutValue::m_unsigned, value);
}

LayoutValue LayoutValue::real(double value) { return holding(Kind::Real, &LayoutValue::m_real, value); }

LayoutValue LayoutValue::text(std::string value) { return holding(Kind::Text, &LayoutValue::m_text, std::move(value)); }

LayoutValue LayoutValue::array() { return LayoutValue(Kind::Array); }

LayoutValue LayoutValue::object() { return LayoutValue(Kind::Object); }

double LayoutValue::asNumber() const
{
    switch (m_kind) {
    case Kind::Integer: return static_cast<double>(asInteger());
    case Kind::Unsigned: return static_cast<double>(m_unsigned);
    default: return m_real;
    }
}

namespace {

auto memberAt(const std::vector<LayoutValue::Member>& members, const std::string& key)
{
    return std::lower_bound(members.begin(), members.end(), key,
                            [](const LayoutValue::Member& member, const std::string& k) { return member.first < k; });
}

} // namespace

const LayoutValue* LayoutValue::find(const std::string& key) const
{
    auto it = memberAt(m_members, key);
    return it != m_members.end() && it->first == key ? &it->second : nullptr;
}

void LayoutValue::set(std::string key, LayoutValue value)
{
    auto at = m_members.begin() + (memberAt(m_members, key) - m_members.cbegin());
    if (at != m_members.end() && at->first == key)
        at->second = std::move(value);
    else
        m_members.emplace(at, std::move(key), std::move(value));
}

bool operator==(const LayoutValue& a, const LayoutValue& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case LayoutValue::Kind::Null: return true;
    case LayoutValue::Kind::Boolean: return a.m_bool == b.m_bool;
    case LayoutValue::Kind::Integer:
    case LayoutValue::Kind::Unsigned: return a.m_unsigned == b.m_unsigned;
    case LayoutValue::Kind::Real: return a.m_real == b.m_real;
    case LayoutValue::Kind::Text: return a.m_text == b.m_text;
    case LayoutValue::Kind::Array: return a.m_items == b.m_items;
    case LayoutValue::Kind::Object: return a.m_members == b.m_members;
    }
    return false;
}

} // namespace ui

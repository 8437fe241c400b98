#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// One value of a layout file's tree, as its JSON text (natively) or its
// compiled form (on the web) gives it. An object keeps one member per key,
// in key order; a key given twice keeps the last. Integers keep their sign
// apart from numbers with a fraction, as the layout's keys tell them apart.
// Internal to the layout loader.
class LayoutValue {
public:
    enum class Kind : unsigned char { Null, Boolean, Integer, Unsigned, Real, Text, Array, Object };
    using Member = std::pair<std::string, LayoutValue>;

    LayoutValue() = default;
    static LayoutValue boolean(bool value);
    static LayoutValue integer(std::int64_t value);
    // Counts past the largest signed integer; smaller ones read as integer().
    static LayoutValue unsignedInteger(std::uint64_t value);
    static LayoutValue real(double value);
    static LayoutValue text(std::string value);
    static LayoutValue array();
    static LayoutValue object();

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isBoolean() const { return m_kind == Kind::Boolean; }
    bool isInteger() const { return m_kind == Kind::Integer || m_kind == Kind::Unsigned; }
    bool isUnsigned() const { return m_kind == Kind::Unsigned; }
    bool isNumber() const { return isInteger() || m_kind == Kind::Real; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isArray() const { return m_kind == Kind::Array; }
    bool isObject() const { return m_kind == Kind::Object; }

    bool asBoolean() const { return m_bool; }
    std::int64_t asInteger() const { return static_cast<std::int64_t>(m_unsigned); }
    std::uint64_t asUnsigned() const { return m_unsigned; }
    // Any number as a double.
    double asNumber() const;
    const std::string& asText() const { return m_text; }

    // An array's items; empty for anything else.
    const std::vector<LayoutValue>& items() const { return m_items; }
    std::size_t size() const { return m_kind == Kind::Object ? m_members.size() : m_items.size(); }
    const LayoutValue& operator[](std::size_t index) const { return m_items[index]; }
    void append(LayoutValue item) { m_items.push_back(std::move(item)); }

    // An object's members in key order; empty for anything else.
    const std::vector<Member>& members() const { return m_members; }
    // The member's value; nullptr when absent or when this is no object.
    const LayoutValue* find(const std::string& key) const;
    void set(std::string key, LayoutValue value);

    friend bool operator==(const LayoutValue& a, const LayoutValue& b);

private:
    explicit LayoutValue(Kind kind) : m_kind(kind) {}
    template <class T>
    static LayoutValue holding(Kind kind, T LayoutValue::*field, T value)
    {
        LayoutValue result(kind);
        result.*field = std::move(value);
        return result;
    }

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    std::uint64_t m_unsigned = 0; // integers, signed ones in two's complement
    double m_real = 0;
    std::string m_text;
    std::vector<LayoutValue> m_items;
    std::vector<Member> m_members;
};

} // namespace ui

#include "platform/ui/CompiledLayout.h"

#include <cstdint>
#include <cstring>

namespace ui {

namespace {

// Deeper than any layout nests; it keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_at == m_bytes.size(); }

    bool take(std::string_view expected)
    {
        if (m_bytes.substr(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    std::optional<std::uint64_t> varint()
    {
        std::uint64_t result = 0;
        for (int shift = 0; shift < 64 && m_at < m_bytes.size(); shift += 7) {
            auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return result;
        }
        return std::nullopt;
    }

    std::optional<std::string> text()
    {
        auto length = varint();
        if (!length || *length > m_bytes.size() - m_at)
            return std::nullopt;
        std::string result(m_bytes.substr(m_at, *length));
        m_at += *length;
        return result;
    }

    std::optional<double> number()
    {
        if (m_bytes.size() - m_at < 8)
            return std::nullopt;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | static_cast<unsigned char>(m_bytes[m_at + i]);
        m_at += 8;
        double result;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }

    std::optional<LayoutValue> value(int depth)
    {
        if (depth > kMaxDepth || atEnd())
            return std::nullopt;
        switch (m_bytes[m_at++]) {
        case 'n': return LayoutValue();
        case 't': return LayoutValue::boolean(true);
        case 'f': return LayoutValue::boolean(false);
        case 'i': {
            auto zigzag = varint();
            if (!zigzag)
                return std::nullopt;
            auto magnitude = static_cast<std::int64_t>(*zigzag >> 1);
            return LayoutValue::integer((*zigzag & 1) ? -magnitude - 1 : magnitude);
        }
        case 'd': {
            auto result = number();
            return result ? std::optional<LayoutValue>(LayoutValue::real(*result)) : std::nullopt;
        }
        case 's': {
            auto result = text();
            return result ? std::optional<LayoutValue>(LayoutValue::text(std::move(*result))) : std::nullopt;
        }
        case 'a': return array(depth);
        case 'o': return object(depth);
        default: return std::nullopt;
        }
    }

private:
    // A count can claim no more items than bytes remain, one byte being the least an item takes.
    std::optional<std::uint64_t> count()
    {
        auto n = varint();
        return n && *n <= m_bytes.size() - m_at ? n : std::nullopt;
    }

    std::optional<LayoutValue> array(int depth)
    {
        auto n = count();
        if (!n)
            return std::nullopt;
        auto result = LayoutValue::array();
        for (std::uint64_t i = 0; i < *n; ++i) {
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            result.append(std::move(*item));
        }
        return result;
    }

    std::optional<LayoutValue> object(int depth)
    {
        auto n = count();
        if (!n)
            return std::nullopt;
        auto result = LayoutValue::object();
        for (std::uint64_t i = 0; i < *n; ++i) {
            auto key = text();
            auto item = key ? value(depth + 1) : std::nullopt;
            if (!item)
                return std::nullopt;
            result.set(std::move(*key), std::move(*item));
        }
        return result;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::optional<LayoutValue> CompiledLayout::decode(std::string_view bytes)
{
    Reader reader(bytes);
    if (!reader.take("TWL1"))
        return std::nullopt;
    auto tree = reader.value(0);
    if (!tree || !reader.atEnd())
        return std::nullopt;
    return tree;
}

} // namespace ui

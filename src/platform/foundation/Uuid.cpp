#include "platform/foundation/Uuid.h"

#include <array>
#include <cstdint>
#include <random>

namespace foundation {

namespace {

std::array<std::uint8_t, 16> randomBytes()
{
    // The system's entropy source in both targets (getentropy, or the
    // browser's crypto.getRandomValues), so two devices never share a game id.
    std::random_device device;
    std::array<std::uint8_t, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return bytes;
}

} // namespace

std::string makeUuidString()
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    auto bytes = randomBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace foundation

// The web app's own copies and fills (every memcpy, memmove and memset of the
// wasm goes through them, SQLite's page copies included), run natively: each
// length around the word's size, at every alignment, overlapping both ways,
// and not a byte written outside the range asked for.
#include "platform/backend/web/ByteMoves.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 128;
constexpr unsigned char kGuard = 0xEE;

// Byte i of a source holds i + 1, so a byte copied from the wrong place, or
// not copied, shows.
std::array<unsigned char, kBuffer> numbered()
{
    std::array<unsigned char, kBuffer> bytes{};
    for (std::size_t i = 0; i < kBuffer; ++i)
        bytes[i] = static_cast<unsigned char>(i + 1);
    return bytes;
}

// Lengths below, at and past one and two words, and one long copy.
const std::vector<std::size_t> kLengths = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 40, 63};

TEST(ByteMoves, CopiesEveryLengthAtEveryAlignmentAndNothingBeyond)
{
    int copies = 0;
    for (std::size_t length : kLengths) {
        for (std::size_t from = 0; from < 8; ++from) {
            for (std::size_t to = 0; to < 8; ++to) {
                const auto source = numbered();
                std::array<unsigned char, kBuffer> target;
                target.fill(kGuard);
                backend::bytes::copyForward(target.data() + to, source.data() + from, length);
                for (std::size_t i = 0; i < kBuffer; ++i) {
                    const bool inside = i >= to && i < to + length;
                    const unsigned char expected = inside ? static_cast<unsigned char>(i - to + from + 1) : kGuard;
                    ASSERT_EQ(target[i], expected) << "length " << length << " from " << from << " to " << to
                                                   << " byte " << i;
                }
                ++copies;
            }
        }
    }
    EXPECT_EQ(copies, static_cast<int>(kLengths.size()) * 64);
}

// Within one buffer, the source and the target `shift` bytes apart (a
// negative shift moves to a lower address): the result is the source as it
// was before the move, as if copied through a buffer of its own.
TEST(ByteMoves, MovesWithinOneBufferBothWaysAsIfThroughACopy)
{
    int moves = 0;
    for (std::size_t length : kLengths) {
        for (int shift = -17; shift <= 17; ++shift) {
            for (std::size_t from = 17; from < 25; ++from) {
                auto bytes = numbered();
                const std::size_t to = static_cast<std::size_t>(static_cast<int>(from) + shift);
                backend::bytes::move(bytes.data() + to, bytes.data() + from, length);
                for (std::size_t i = 0; i < kBuffer; ++i) {
                    const bool inside = i >= to && i < to + length;
                    const unsigned char expected =
                        inside ? static_cast<unsigned char>(i - to + from + 1) : static_cast<unsigned char>(i + 1);
                    ASSERT_EQ(bytes[i], expected) << "length " << length << " shift " << shift << " from " << from
                                                  << " byte " << i;
                }
                ++moves;
            }
        }
    }
    EXPECT_EQ(moves, static_cast<int>(kLengths.size()) * 35 * 8);
}

TEST(ByteMoves, FillsEveryLengthAtEveryAlignmentAndNothingBeyond)
{
    int fills = 0;
    for (unsigned char byte : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        for (std::size_t length : kLengths) {
            for (std::size_t to = 0; to < 8; ++to) {
                std::array<unsigned char, kBuffer> target;
                target.fill(kGuard);
                backend::bytes::fill(target.data() + to, byte, length);
                for (std::size_t i = 0; i < kBuffer; ++i) {
                    const bool inside = i >= to && i < to + length;
                    ASSERT_EQ(target[i], inside ? byte : kGuard)
                        << "byte value " << int(byte) << " length " << length << " to " << to << " byte " << i;
                }
                ++fills;
            }
        }
    }
    EXPECT_EQ(fills, 5 * static_cast<int>(kLengths.size()) * 8);
}

} // namespace

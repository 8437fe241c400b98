/*
 * Checks UTF-8 one sequence at a time: the lead byte sets the length, and isUtf8 steps by it until
 * one fails.
 */
#include "platform/foundation/Utf8.h"

namespace foundation {

std::size_t utf8SequenceLength(std::string_view text, std::size_t& bad)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read without a size check, so text must not be empty; isUtf8's loop condition ensures that.
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0) {
        bad = 1;
        return 0;
    }
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
        // E2 82 41 breaks at i = 2, so bad is 2 and a caller resumes at 41.
        if (i >= text.size() || byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF)) {
            bad = i;
            return 0;
        }
    }
    return length;
}

bool isUtf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t bad = 0;
        std::size_t length = utf8SequenceLength(text.substr(at), bad);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace foundation

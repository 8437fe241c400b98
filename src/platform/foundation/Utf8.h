#pragma once

#include <cstddef>
#include <string_view>

namespace foundation {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
// A sequence cut short or broken counts as bad up to the byte that broke it
// (`bad`), which then starts anew (the usual "maximal subpart" reading).
// Overlong forms, surrogates and code points past U+10FFFF are bad.
std::size_t utf8SequenceLength(std::string_view text, std::size_t& bad);

// True when the whole of `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

} // namespace foundation

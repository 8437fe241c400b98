#pragma once

// The copies and fills that the web app's C library answers with
// (CLibrary.cpp), here so that the native tests run the same loops. They move
// eight bytes per turn, through words that may sit at any address (wasm loads
// and stores take any). Each is kept from being compiled into a call to the
// C library's own copy or fill, which on the web is itself.
#include <cstddef>
#include <cstdint>

#if defined(__clang__)
#define TW_BYTE_LOOPS __attribute__((no_builtin))
#else
#define TW_BYTE_LOOPS
#endif

namespace backend::bytes {

using Word = std::uint64_t __attribute__((__may_alias__, __aligned__(1)));
constexpr std::size_t kWord = sizeof(Word);

// Forwards: right for any copy to a lower address, overlapping or not, since
// a word is read whole before it is stored and the next word read lies past
// the one just stored.
TW_BYTE_LOOPS inline void copyForward(unsigned char* d, const unsigned char* s, std::size_t n)
{
    for (; n >= kWord; n -= kWord, d += kWord, s += kWord)
        *reinterpret_cast<Word*>(d) = *reinterpret_cast<const Word*>(s);
    for (; n; --n)
        *d++ = *s++;
}

// Backwards, from the end: the same for a copy to a higher address.
TW_BYTE_LOOPS inline void copyBackward(unsigned char* d, const unsigned char* s, std::size_t n)
{
    for (; n >= kWord; n -= kWord)
        *reinterpret_cast<Word*>(d + n - kWord) = *reinterpret_cast<const Word*>(s + n - kWord);
    for (; n; --n)
        d[n - 1] = s[n - 1];
}

TW_BYTE_LOOPS inline void move(void* dest, const void* src, std::size_t n)
{
    auto* d = static_cast<unsigned char*>(dest);
    const auto* s = static_cast<const unsigned char*>(src);
    if (d < s)
        copyForward(d, s, n);
    else if (d > s)
        copyBackward(d, s, n);
}

TW_BYTE_LOOPS inline void fill(void* dest, unsigned char byte, std::size_t n)
{
    auto* d = static_cast<unsigned char*>(dest);
    const Word word = 0x0101010101010101ull * byte;
    for (; n >= kWord; n -= kWord, d += kWord)
        *reinterpret_cast<Word*>(d) = word;
    for (; n; --n)
        *d++ = byte;
}

} // namespace backend::bytes

#include "platform/db/FileHeader.h"

#include <cstring>

namespace db {

namespace {

std::uint32_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// The header fields this app's SQLite always writes: a rollback journal
// (read and write versions 1), no bytes reserved on a page, the fixed
// payload fractions, the newest schema format, no auto-vacuum, UTF-8, and
// nothing in the space kept for later versions. A file with other values was
// not made here, and one with versions above 1 is read only or unreadable.
bool hasOurFields(const unsigned char* header)
{
    const bool fixed = header[18] == 1 && header[19] == 1 && header[20] == 0 && header[21] == 64 &&
                       header[22] == 32 && header[23] == 32;
    const bool fields = bigEndian(header + 44, 4) == 4 && bigEndian(header + 52, 4) == 0 &&
                        bigEndian(header + 56, 4) == 1 && bigEndian(header + 64, 4) == 0;
    bool reservedClear = true;
    for (int i = 72; i < 92; ++i)
        reservedClear = reservedClear && header[i] == 0;
    return fixed && fields && reservedClear;
}

} // namespace

FileHeader checkFileHeader(const unsigned char* header, std::size_t got, std::uintmax_t size)
{
    if (size == 0)
        return FileHeader::Empty;
    // With its closing NUL: 16 bytes.
    static const char kMagic[] = "SQLite format 3";
    if (got < sizeof kMagic || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return FileHeader::NotDatabase;
    if (got < 100)
        return FileHeader::Incomplete;
    std::uint32_t pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const std::uint32_t pages = bigEndian(header + 28, 4);
    // The page count is SQLite's only while it was written by the version
    // that last changed the file.
    const bool pagesKnown = bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) || size % pageSize != 0 ||
        (pagesKnown && size < std::uintmax_t {pages} * pageSize))
        return FileHeader::Incomplete;
    if (!hasOurFields(header))
        return FileHeader::ForeignSettings;
    return FileHeader::Sound;
}

} // namespace db

#pragma once

#include <cstddef>
#include <cstdint>

namespace db {

// What a file's first 100 bytes say of it as a database of this app's
// SQLite. The page asks through an entry of its own and reads the numbers.
enum class FileHeader {
    Sound = 0,
    Empty = 1,
    // Not SQLite's at all.
    NotDatabase = 2,
    // SQLite's, but shorter than its header says, or with a page size no
    // SQLite writes.
    Incomplete = 3,
    // A database this app's SQLite did not write, or could not use: other
    // header settings, a newer file format, a write-ahead log.
    ForeignSettings = 4,
};

// `got` is how many of the header's 100 bytes there are (fewer in a shorter
// file); `size` is the whole file's.
FileHeader checkFileHeader(const unsigned char* header, std::size_t got, std::uintmax_t size);

} // namespace db

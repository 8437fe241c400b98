#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

// Knows exactly which parts of each database file SQLite wrote, so that a
// copy kept elsewhere (the browser's IndexedDB) can be brought up to date
// with those parts alone. It sits as a thin layer over SQLite's default file
// access: every write to a main database file marks the pages it touched;
// nothing is decided by time stamps, so a coarse clock loses nothing.
//
// Pages here are a fixed unit of the copy, independent of SQLite's own page
// size: a write of any size and offset marks every page it overlaps.
class PageTracking {
public:
    static constexpr std::size_t pageSize = 4096;

    // Makes the tracking layer SQLite's default; files opened afterwards are
    // tracked. Calling it again does nothing. False when SQLite refused it.
    static bool install();

    struct Changes {
        // Ascending page numbers (the byte offset divided by pageSize).
        std::vector<std::uint32_t> pages;
        // pageSize bytes per entry of pages, in the same order; the part of
        // the last page past the end of the file reads as zeros.
        std::vector<unsigned char> bytes;
        // The file's size now: a copy rebuilt from its pages is cut to it.
        std::int64_t fileSize = 0;

        bool empty() const { return pages.empty(); }
    };

    // The pages of the file at path written since the last take, read as
    // they stand now, and the size. Empty while a write transaction holds the
    // file (only whole write groups leave), when nothing changed, or when the
    // file cannot be read; in the last case the pages stay marked.
    static Changes take(const std::string& path);

    // Drops what was noted of a file whose pages no copy keeps.
    static void forget(const std::string& path);

    // Whether a write to path has not yet been taken.
    static bool hasChanges(const std::string& path);
    // The full paths of the files with writes not yet taken.
    static std::vector<std::string> changedFiles();
};

} // namespace db

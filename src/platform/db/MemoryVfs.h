#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace db {

// SQLite's files, held in the app's memory by a file layer of SQLite's own
// kind (a VFS), which notes in every write the pages it touched. The lasting
// copy of a file lives elsewhere and takes whole write groups only: the
// browser's IndexedDB, through the page store that takes the changed pages
// after an event, or natively a page sink (Sink) that the layer hands them
// to as each write group ends. A journal never leaves memory: the lasting
// copy never holds half a group, so it could never be needed after a stop.
//
// Pages here are a fixed unit of the copy, independent of SQLite's own page
// size: a write of any size and offset marks every page it overlaps.
class MemoryVfs {
public:
    static constexpr std::size_t pageSize = 4096;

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

    // Where the lasting copies live when the layer hands them over itself.
    // A file is read from it when first opened and let go of when its last
    // connection closes.
    class Sink {
    public:
        virtual ~Sink() = default;
        // ReadOnly: loaded, but its changes could not be kept; Absent: no
        // such file, but one can be made there; Unreachable: neither read
        // nor made (its folder is missing, say).
        enum class Found { Loaded, ReadOnly, Absent, Unreachable };
        virtual Found load(const std::string& path, std::vector<unsigned char>& bytes) = 0;
        // The changed pages of one or more whole write groups, kept all
        // together or not at all; false when nothing was kept. No pages and
        // size 0 make an empty file.
        virtual bool keep(const std::string& path, const Changes& changes) = 0;
        virtual bool remove(const std::string& path) = 0;
        virtual bool rename(const std::string& from, const std::string& to) = 0;
    };

    // Makes the layer SQLite's default; files opened afterwards are held
    // here. Calling it again does nothing. False when SQLite refused it.
    static bool install();
    // The sink the layer hands pages to, or none (the page store takes them);
    // the one it had is returned. The platform's own is in place from the start.
    static Sink* setSink(Sink* sink);

    // The pages of the file at path written since the last take, as they
    // stand now, and the size. Empty while a write transaction holds the
    // file (only whole write groups leave), or when nothing changed.
    static Changes take(const std::string& path);
    // Drops what was noted of a file whose pages no copy keeps.
    static void forget(const std::string& path);
    // Whether a write to path has not yet been taken.
    static bool hasChanges(const std::string& path);
    // The paths of the files with writes not yet taken.
    static std::vector<std::string> changedFiles();

    // Whole files, for what is not SQLite's to read or write: a backup's
    // header, a copy handed over. Through the sink for a file not held.
    static bool read(const std::string& path, std::vector<unsigned char>& bytes);
    // Replaces or makes the file; every page of it counts as changed.
    static bool write(const std::string& path, const unsigned char* bytes, std::size_t size);
    // One step: the file at `to` is the old one or the one from `from`.
    // Refused while a connection holds either.
    static bool rename(const std::string& from, const std::string& to);
    static void remove(const std::string& path);
    // Held here (a journal, say) or in the sink.
    static bool exists(const std::string& path);
    // The bytes of a file held here, valid until a file changes; null when
    // none is held.
    static const std::vector<unsigned char>* held(const std::string& path);

    // The platform's own sink: native, the files on the disk; none on the web.
    static Sink* platformSink();
};

} // namespace db

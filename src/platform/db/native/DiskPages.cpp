#include "platform/db/MemoryVfs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// The files on the disk, each kept as the browser keeps its pages: a set of
// changed pages is first written whole to a file of its own beside the
// store and made the next state by one rename; only then are the pages
// written into the store's file. A stop before the rename leaves the store
// as it was; a stop after it is finished at the next load. The store's file
// is thus always one set of whole write groups, as in IndexedDB.
class DiskPages : public MemoryVfs::Sink {
public:
    Found load(const std::string& path, std::vector<unsigned char>& bytes) override
    {
        settle(path);
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return errno == ENOENT && writableFolder(path) ? Found::Absent : Found::Unreachable;
        bytes.clear();
        unsigned char buffer[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        ::close(fd);
        if (got != 0)
            return Found::Unreachable;
        return ::access(path.c_str(), W_OK) == 0 && writableFolder(path) ? Found::Loaded : Found::ReadOnly;
    }

    bool keep(const std::string& path, const MemoryVfs::Changes& changes) override
    {
        settle(path);
        std::vector<unsigned char> record = encode(changes);
        const std::string log = logOf(path), next = log + ".new";
        if (!writeWhole(next, record) || std::rename(next.c_str(), log.c_str()) != 0) {
            removeIfThere(next);
            return false;
        }
        return settle(path);
    }

    bool remove(const std::string& path) override
    {
        removeIfThere(logOf(path) + ".new");
        removeIfThere(logOf(path));
        return removeIfThere(path);
    }

    bool rename(const std::string& from, const std::string& to) override
    {
        return settle(from) && settle(to) && std::rename(from.c_str(), to.c_str()) == 0;
    }

private:
    static constexpr char kMagic[8] = {'T', 'W', 'P', 'A', 'G', 'E', 'S', '1'};
    static constexpr std::size_t kHead = sizeof kMagic + 8 + 4;
    static constexpr std::size_t kEntry = 4 + MemoryVfs::pageSize;

    static std::string logOf(const std::string& path) { return path + "-pages"; }

    // The pages of a change are kept in a file beside the store.
    static bool writableFolder(const std::string& path)
    {
        std::string::size_type slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }

    static bool there(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0;
    }

    // A call that changes the disk is made only when there is something to change.
    static bool removeIfThere(const std::string& path) { return !there(path) || ::unlink(path.c_str()) == 0; }

    static void put(std::vector<unsigned char>& out, std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

    static std::uint64_t get(const unsigned char* at, int bytes)
    {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | at[i];
        return value;
    }

    static std::vector<unsigned char> encode(const MemoryVfs::Changes& changes)
    {
        std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
        put(out, static_cast<std::uint64_t>(changes.fileSize), 8);
        put(out, changes.pages.size(), 4);
        for (std::size_t i = 0; i < changes.pages.size(); ++i) {
            put(out, changes.pages[i], 4);
            auto from = changes.bytes.begin() + static_cast<std::ptrdiff_t>(i * MemoryVfs::pageSize);
            out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(MemoryVfs::pageSize));
        }
        return out;
    }

    static bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes)
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = ::fsync(fd) == 0 && ok;
        return ::close(fd) == 0 && ok;
    }

    // Finishes a set of pages made the next state before a stop; drops one
    // that never was. False when the store's file could not be brought to it.
    static bool settle(const std::string& path)
    {
        const std::string log = logOf(path);
        removeIfThere(log + ".new");
        std::vector<unsigned char> record;
        int fd = ::open(log.c_str(), O_RDONLY);
        if (fd < 0)
            return true;
        unsigned char buffer[64 * 1024];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            record.insert(record.end(), buffer, buffer + got);
        ::close(fd);
        bool whole = record.size() >= kHead && std::memcmp(record.data(), kMagic, sizeof kMagic) == 0 &&
                     record.size() == kHead + get(record.data() + 16, 4) * kEntry;
        if (whole && !apply(path, record))
            return false;
        return ::unlink(log.c_str()) == 0;
    }

    static bool apply(const std::string& path, const std::vector<unsigned char>& record)
    {
        const auto size = static_cast<off_t>(get(record.data() + 8, 8));
        const std::size_t count = get(record.data() + 16, 4);
        int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0)
            return false;
        bool ok = true;
        for (std::size_t i = 0; ok && i < count; ++i) {
            const unsigned char* entry = record.data() + kHead + i * kEntry;
            const auto at = static_cast<off_t>(get(entry, 4) * MemoryVfs::pageSize);
            if (at >= size)
                continue;
            const auto part = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(MemoryVfs::pageSize), size - at));
            ok = ::pwrite(fd, entry + 4, part, at) == static_cast<ssize_t>(part);
        }
        struct stat info {};
        ok = ok && ::fstat(fd, &info) == 0;
        if (ok && info.st_size != size)
            ok = ::ftruncate(fd, size) == 0;
        ok = ::fsync(fd) == 0 && ok;
        return ::close(fd) == 0 && ok;
    }
};

} // namespace

MemoryVfs::Sink* MemoryVfs::platformSink()
{
    static DiskPages disk;
    return &disk;
}

} // namespace db

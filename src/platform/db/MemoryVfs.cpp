#include "platform/db/MemoryVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unistd.h>

namespace db {

namespace {

struct File {
    std::vector<unsigned char> data;
    // Pages written since the last take; noted for databases only.
    std::set<std::uint32_t> dirty;
    bool database = false;
    // Its sink could not keep a change: SQLite opens it read only.
    bool readOnly = false;
    int opens = 0;
    // SQLite's locks among this process's connections, which are all there is.
    int shared = 0;
    const void* reserved = nullptr;
    const void* pending = nullptr;
    const void* exclusive = nullptr;

    bool written() const { return reserved || pending || exclusive; }
};

using Files = std::map<std::string, std::unique_ptr<File>>;

Files& files()
{
    static Files all;
    return all;
}

MemoryVfs::Sink* g_sink = nullptr;
bool g_sinkChosen = false;

MemoryVfs::Sink* sink()
{
    if (!g_sinkChosen) {
        g_sink = MemoryVfs::platformSink();
        g_sinkChosen = true;
    }
    return g_sink;
}

// In the block SQLite allocated for the file (szOsFile).
struct Handle {
    sqlite3_file base;
    File* file;
    const std::string* path; // null for a temporary file, which this handle owns
    int lock;
    bool deleteOnClose;
};

Handle& handleOf(sqlite3_file* file) { return *reinterpret_cast<Handle*>(file); }

File* find(const std::string& path)
{
    auto found = files().find(path);
    return found == files().end() ? nullptr : found->second.get();
}

void markRange(File& file, std::int64_t from, std::int64_t to)
{
    if (!file.database || to <= from)
        return;
    const auto unit = static_cast<std::int64_t>(MemoryVfs::pageSize);
    for (auto page = static_cast<std::uint32_t>(from / unit); page <= static_cast<std::uint32_t>((to - 1) / unit); ++page)
        file.dirty.insert(page);
}

void markAll(File& file)
{
    file.dirty.clear();
    markRange(file, 0, static_cast<std::int64_t>(file.data.size()));
}

MemoryVfs::Changes changesOf(const File& file)
{
    MemoryVfs::Changes changes;
    changes.fileSize = static_cast<std::int64_t>(file.data.size());
    const std::size_t pagesInFile = (file.data.size() + MemoryVfs::pageSize - 1) / MemoryVfs::pageSize;
    for (std::uint32_t page : file.dirty)
        if (page < pagesInFile)
            changes.pages.push_back(page);
    // Each page copied in whole, and a short last page made up with zeros:
    // zeroing every page before it is copied over would turn a loop once per
    // byte of them where the wasm is built for size.
    changes.bytes.reserve(changes.pages.size() * MemoryVfs::pageSize);
    for (std::uint32_t page : changes.pages) {
        std::size_t at = page * MemoryVfs::pageSize;
        std::size_t part = std::min(MemoryVfs::pageSize, file.data.size() - at);
        const unsigned char* from = file.data.data() + at;
        changes.bytes.insert(changes.bytes.end(), from, from + part);
        changes.bytes.insert(changes.bytes.end(), MemoryVfs::pageSize - part, 0);
    }
    return changes;
}

// Hands the sink what whole groups changed; the pages stay noted when it
// could not keep them, for the next group to try again. A group that is
// committing is whole already.
bool keepInSink(const std::string& path, File& file, bool committing = false)
{
    if (!sink() || !file.database || (file.written() && !committing) || file.dirty.empty())
        return true;
    if (!sink()->keep(path, changesOf(file)))
        return false;
    file.dirty.clear();
    return true;
}

int closeFile(sqlite3_file* raw);
int readFile(sqlite3_file* raw, void* buffer, int amount, sqlite3_int64 offset)
{
    const auto& data = handleOf(raw).file->data;
    auto size = static_cast<sqlite3_int64>(data.size());
    sqlite3_int64 got = offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
    if (got > 0)
        std::memcpy(buffer, data.data() + offset, static_cast<std::size_t>(got));
    if (got == amount)
        return SQLITE_OK;
    std::memset(static_cast<char*>(buffer) + got, 0, static_cast<std::size_t>(amount - got));
    return SQLITE_IOERR_SHORT_READ;
}

int writeFile(sqlite3_file* raw, const void* buffer, int amount, sqlite3_int64 offset)
{
    File& file = *handleOf(raw).file;
    if (file.readOnly)
        return SQLITE_READONLY;
    auto oldSize = static_cast<sqlite3_int64>(file.data.size());
    if (offset + amount > oldSize)
        file.data.resize(static_cast<std::size_t>(offset + amount), 0);
    std::memcpy(file.data.data() + offset, buffer, static_cast<std::size_t>(amount));
    // Bytes between the old end and the write are new zeros the copy lacks.
    markRange(file, std::min(offset, oldSize), offset + amount);
    return SQLITE_OK;
}

int truncateFile(sqlite3_file* raw, sqlite3_int64 size)
{
    File& file = *handleOf(raw).file;
    if (file.readOnly)
        return SQLITE_READONLY;
    auto oldSize = static_cast<sqlite3_int64>(file.data.size());
    file.data.resize(static_cast<std::size_t>(size), 0);
    markRange(file, oldSize, size);
    return SQLITE_OK;
}

// SQLite syncs a database it holds exclusively as it commits, with every
// page of the group written: the group is kept then, so a sink that could
// not keep it fails the commit and SQLite rolls the group back.
int syncFile(sqlite3_file* raw, int)
{
    Handle& handle = handleOf(raw);
    if (!handle.path || handle.file->exclusive != &handle)
        return SQLITE_OK;
    return keepInSink(*handle.path, *handle.file, true) ? SQLITE_OK : SQLITE_IOERR_FSYNC;
}

int fileSize(sqlite3_file* raw, sqlite3_int64* size)
{
    *size = static_cast<sqlite3_int64>(handleOf(raw).file->data.size());
    return SQLITE_OK;
}

int lockFile(sqlite3_file* raw, int level)
{
    Handle& handle = handleOf(raw);
    File& file = *handle.file;
    if (handle.lock >= level)
        return SQLITE_OK;
    if (level == SQLITE_LOCK_SHARED) {
        if (file.pending || file.exclusive)
            return SQLITE_BUSY;
        ++file.shared;
        handle.lock = SQLITE_LOCK_SHARED;
        return SQLITE_OK;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        if (file.written())
            return SQLITE_BUSY;
        file.reserved = &handle;
        handle.lock = SQLITE_LOCK_RESERVED;
        return SQLITE_OK;
    }
    if ((file.pending && file.pending != &handle) || (file.reserved && file.reserved != &handle))
        return SQLITE_BUSY;
    file.pending = &handle;
    handle.lock = SQLITE_LOCK_PENDING;
    if (level == SQLITE_LOCK_PENDING)
        return SQLITE_OK;
    if (file.shared > 1)
        return SQLITE_BUSY;
    file.exclusive = &handle;
    handle.lock = SQLITE_LOCK_EXCLUSIVE;
    return SQLITE_OK;
}

int unlockFile(sqlite3_file* raw, int level)
{
    Handle& handle = handleOf(raw);
    File& file = *handle.file;
    if (handle.lock <= level)
        return SQLITE_OK;
    const bool wrote = handle.lock >= SQLITE_LOCK_RESERVED;
    if (file.reserved == &handle)
        file.reserved = nullptr;
    if (file.pending == &handle)
        file.pending = nullptr;
    if (file.exclusive == &handle)
        file.exclusive = nullptr;
    if (level == SQLITE_LOCK_NONE)
        --file.shared;
    handle.lock = level;
    // A write group has ended, committed or rolled back.
    if (wrote && handle.path)
        keepInSink(*handle.path, file);
    return SQLITE_OK;
}

int checkReservedLock(sqlite3_file* raw, int* result)
{
    *result = handleOf(raw).file->written() ? 1 : 0;
    return SQLITE_OK;
}

int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }

int sectorSize(sqlite3_file*) { return static_cast<int>(MemoryVfs::pageSize); }

int deviceCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods methods = {
    1, closeFile, readFile, writeFile, truncateFile, syncFile, fileSize, lockFile, unlockFile,
    checkReservedLock, fileControl, sectorSize, deviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// A database held only for its connections is let go once the last one
// closes and the sink has every page: the sink's file is then the file.
void letGoIfDone(const std::string& path)
{
    auto found = files().find(path);
    if (found == files().end())
        return;
    File& file = *found->second;
    if (file.opens > 0 || !sink() || !file.database)
        return;
    if (keepInSink(path, file) && file.dirty.empty())
        files().erase(found);
}

int closeFile(sqlite3_file* raw)
{
    Handle& handle = handleOf(raw);
    if (!handle.file)
        return SQLITE_OK;
    unlockFile(raw, SQLITE_LOCK_NONE);
    File* file = handle.file;
    handle.file = nullptr;
    --file->opens;
    if (!handle.path) {
        delete file;
    } else if (handle.deleteOnClose && file->opens == 0) {
        files().erase(*handle.path);
    } else {
        letGoIfDone(*handle.path);
    }
    raw->pMethods = nullptr;
    return SQLITE_OK;
}

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* raw, int flags, int* outFlags)
{
    auto* handle = new (raw) Handle{};
    const bool database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (!name) {
        handle->file = new File;
    } else {
        auto found = files().find(name);
        if (found == files().end()) {
            auto file = std::make_unique<File>();
            MemoryVfs::Sink::Found got = MemoryVfs::Sink::Found::Absent;
            if (database && sink())
                got = sink()->load(name, file->data);
            if (got == MemoryVfs::Sink::Found::Unreachable)
                return SQLITE_CANTOPEN;
            if (got == MemoryVfs::Sink::Found::Absent && !(flags & SQLITE_OPEN_CREATE))
                return SQLITE_CANTOPEN;
            // Opening creates the file, as it would on a disk.
            if (got == MemoryVfs::Sink::Found::Absent && database && sink() && !sink()->keep(name, {}))
                return SQLITE_CANTOPEN;
            file->readOnly = got == MemoryVfs::Sink::Found::ReadOnly;
            found = files().emplace(name, std::move(file)).first;
        }
        handle->file = found->second.get();
        handle->path = &found->first;
    }
    handle->file->database = handle->file->database || database;
    handle->deleteOnClose = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
    ++handle->file->opens;
    handle->base.pMethods = &methods;
    if (handle->file->readOnly && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

// Only journals are deleted by SQLite: they live here alone.
int deleteFile(sqlite3_vfs*, const char* name, int)
{
    auto found = files().find(name);
    if (found != files().end() && found->second->opens == 0)
        files().erase(found);
    return SQLITE_OK;
}

int accessFile(sqlite3_vfs*, const char* name, int, int* result)
{
    *result = find(name) ? 1 : 0;
    return SQLITE_OK;
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    std::size_t length = std::strlen(name);
    if (length + 1 > static_cast<std::size_t>(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

// The system's entropy source on both targets (the browser's crypto on the web).
int randomness(sqlite3_vfs*, int size, char* out)
{
    for (int at = 0; at < size; at += 256) {
        if (::getentropy(out + at, static_cast<std::size_t>(std::min(256, size - at))) != 0)
            return at;
    }
    return size;
}

// One connection per file and no busy handler: SQLite never waits here.
int sleepFor(sqlite3_vfs*, int microseconds) { return microseconds; }

int lastError(sqlite3_vfs*, int, char*) { return 0; }

// Milliseconds since noon in Greenwich on 24 November 4714 BC, as SQLite counts.
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    constexpr sqlite3_int64 unixEpoch = 24405875LL * 8640000LL;
    timespec time {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    *now = unixEpoch + static_cast<sqlite3_int64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    return SQLITE_OK;
}

int currentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_int64 ms = 0;
    currentTimeInt64(vfs, &ms);
    *now = static_cast<double>(ms) / 86400000.0;
    return SQLITE_OK;
}

sqlite3_vfs memoryVfs;

} // namespace

} // namespace db

// SQLite is built without an operating-system layer of its own: this is
// its start-up, which makes this layer its default (and only) one.
extern "C" int sqlite3_os_init()
{
    using namespace db;
    memoryVfs = sqlite3_vfs{};
    memoryVfs.iVersion = 2;
    memoryVfs.szOsFile = static_cast<int>(sizeof(Handle));
    memoryVfs.mxPathname = 1024;
    memoryVfs.zName = "tilewise-memory";
    memoryVfs.xOpen = openFile;
    memoryVfs.xDelete = deleteFile;
    memoryVfs.xAccess = accessFile;
    memoryVfs.xFullPathname = fullPathname;
    memoryVfs.xRandomness = randomness;
    memoryVfs.xSleep = sleepFor;
    memoryVfs.xCurrentTime = currentTime;
    memoryVfs.xGetLastError = lastError;
    memoryVfs.xCurrentTimeInt64 = currentTimeInt64;
    return sqlite3_vfs_register(&memoryVfs, 1);
}

extern "C" int sqlite3_os_end() { return SQLITE_OK; }

namespace db {

bool MemoryVfs::install()
{
    return sqlite3_initialize() == SQLITE_OK;
}

MemoryVfs::Sink* MemoryVfs::setSink(Sink* newSink)
{
    Sink* previous = sink();
    g_sink = newSink;
    return previous;
}

MemoryVfs::Changes MemoryVfs::take(const std::string& path)
{
    File* file = find(path);
    if (!file || file->written() || file->dirty.empty())
        return {};
    Changes changes = changesOf(*file);
    file->dirty.clear();
    return changes;
}

void MemoryVfs::forget(const std::string& path)
{
    if (File* file = find(path))
        file->dirty.clear();
}

bool MemoryVfs::hasChanges(const std::string& path)
{
    File* file = find(path);
    return file && !file->dirty.empty();
}

std::vector<std::string> MemoryVfs::changedFiles()
{
    std::vector<std::string> paths;
    for (const auto& [path, file] : files())
        if (!file->dirty.empty())
            paths.push_back(path);
    return paths;
}

bool MemoryVfs::read(const std::string& path, std::vector<unsigned char>& bytes)
{
    if (File* file = find(path)) {
        bytes = file->data;
        return true;
    }
    if (!sink())
        return false;
    const Sink::Found found = sink()->load(path, bytes);
    return found == Sink::Found::Loaded || found == Sink::Found::ReadOnly;
}

bool MemoryVfs::write(const std::string& path, const unsigned char* bytes, std::size_t size)
{
    File* file = find(path);
    if (file && file->written())
        return false;
    if (!file && sink()) {
        File whole;
        whole.database = true;
        whole.data.assign(bytes, bytes + size);
        markAll(whole);
        return sink()->keep(path, changesOf(whole));
    }
    if (!file)
        file = files().emplace(path, std::make_unique<File>()).first->second.get();
    file->database = true;
    file->data.assign(bytes, bytes + size);
    markAll(*file);
    return keepInSink(path, *file);
}

bool MemoryVfs::rename(const std::string& from, const std::string& to)
{
    File* source = find(from);
    File* target = find(to);
    if ((source && source->opens > 0) || (target && target->opens > 0))
        return false;
    if (sink()) {
        if (source && !keepInSink(from, *source))
            return false;
        files().erase(from);
        files().erase(to);
        return sink()->rename(from, to);
    }
    if (!source)
        return false;
    auto moved = std::move(files()[from]);
    files().erase(from);
    markAll(*moved);
    files()[to] = std::move(moved);
    return true;
}

void MemoryVfs::remove(const std::string& path)
{
    auto found = files().find(path);
    if (found != files().end() && found->second->opens == 0)
        files().erase(found);
    if (sink())
        sink()->remove(path);
}

bool MemoryVfs::exists(const std::string& path)
{
    std::vector<unsigned char> ignored;
    return find(path) || read(path, ignored);
}

const std::vector<unsigned char>* MemoryVfs::held(const std::string& path)
{
    File* file = find(path);
    return file ? &file->data : nullptr;
}

} // namespace db

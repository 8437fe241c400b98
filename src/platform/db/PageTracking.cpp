#include "platform/db/PageTracking.h"

#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <new>
#include <set>

namespace db {

namespace {

struct FileState {
    std::set<std::uint32_t> dirty;
    // Handles of this file holding a write lock (RESERVED or above).
    int writers = 0;
};

std::map<std::string, FileState>& files()
{
    static std::map<std::string, FileState> all;
    return all;
}

sqlite3_vfs* underlying = nullptr;

// The wrapper comes first; the underlying file follows it in the same block
// that SQLite allocated (szOsFile covers both).
struct TrackedFile {
    sqlite3_file base;
    sqlite3_file* real;
    FileState* state; // null for journals and temporary files
    int lock;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<TrackedFile*>(file)->real; }

constexpr std::size_t realOffset()
{
    return (sizeof(TrackedFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

void markWritten(FileState& state, sqlite3_int64 offset, sqlite3_int64 length)
{
    if (length <= 0)
        return;
    auto first = static_cast<std::uint32_t>(offset / static_cast<sqlite3_int64>(PageTracking::pageSize));
    auto last = static_cast<std::uint32_t>((offset + length - 1) / static_cast<sqlite3_int64>(PageTracking::pageSize));
    for (std::uint32_t page = first; page <= last; ++page)
        state.dirty.insert(page);
}

int trackedClose(sqlite3_file* file)
{
    auto* tracked = reinterpret_cast<TrackedFile*>(file);
    if (tracked->state && tracked->lock >= SQLITE_LOCK_RESERVED)
        --tracked->state->writers;
    int code = tracked->real->pMethods ? tracked->real->pMethods->xClose(tracked->real) : SQLITE_OK;
    tracked->base.pMethods = nullptr;
    return code;
}

int trackedRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int trackedWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    auto* tracked = reinterpret_cast<TrackedFile*>(file);
    int code = tracked->real->pMethods->xWrite(tracked->real, buffer, amount, offset);
    // A failed write may still have changed part of the range.
    if (tracked->state)
        markWritten(*tracked->state, offset, amount);
    return code;
}

int trackedTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int trackedSync(sqlite3_file* file, int flags) { return realOf(file)->pMethods->xSync(realOf(file), flags); }

int trackedFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int trackedLock(sqlite3_file* file, int level)
{
    auto* tracked = reinterpret_cast<TrackedFile*>(file);
    int code = tracked->real->pMethods->xLock(tracked->real, level);
    if (code == SQLITE_OK) {
        if (tracked->state && tracked->lock < SQLITE_LOCK_RESERVED && level >= SQLITE_LOCK_RESERVED)
            ++tracked->state->writers;
        tracked->lock = level;
    }
    return code;
}

int trackedUnlock(sqlite3_file* file, int level)
{
    auto* tracked = reinterpret_cast<TrackedFile*>(file);
    int code = tracked->real->pMethods->xUnlock(tracked->real, level);
    // The lock is given up even when the underlying call complains.
    if (tracked->state && tracked->lock >= SQLITE_LOCK_RESERVED && level < SQLITE_LOCK_RESERVED)
        --tracked->state->writers;
    if (level < tracked->lock)
        tracked->lock = level;
    return code;
}

int trackedCheckReservedLock(sqlite3_file* file, int* result)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), result);
}

int trackedFileControl(sqlite3_file* file, int op, void* arg)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int trackedSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }

int trackedDeviceCharacteristics(sqlite3_file* file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int trackedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, memory) : SQLITE_IOERR;
}

int trackedShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, n, flags) : SQLITE_IOERR;
}

void trackedShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int trackedShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleteFlag) : SQLITE_OK;
}

int trackedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 3)
        return real->pMethods->xFetch(real, offset, amount, pointer);
    *pointer = nullptr;
    return SQLITE_OK;
}

int trackedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, pointer) : SQLITE_OK;
}

const sqlite3_io_methods trackedMethods = {
    3, trackedClose, trackedRead, trackedWrite, trackedTruncate, trackedSync, trackedFileSize,
    trackedLock, trackedUnlock, trackedCheckReservedLock, trackedFileControl, trackedSectorSize,
    trackedDeviceCharacteristics, trackedShmMap, trackedShmLock, trackedShmBarrier, trackedShmUnmap,
    trackedFetch, trackedUnfetch,
};

int trackedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* tracked = new (file) TrackedFile{};
    tracked->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + realOffset());
    tracked->real->pMethods = nullptr;
    int code = underlying->xOpen(underlying, name, tracked->real, flags, outFlags);
    if (!tracked->real->pMethods)
        return code;
    tracked->base.pMethods = &trackedMethods;
    if (code == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB))
        tracked->state = &files()[name];
    return code;
}

int forwardDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return underlying->xDelete(underlying, name, syncDirectory);
}

int forwardAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return underlying->xAccess(underlying, name, flags, result);
}

int forwardFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return underlying->xFullPathname(underlying, name, size, out);
}

void* forwardDlOpen(sqlite3_vfs*, const char* name) { return underlying->xDlOpen(underlying, name); }

void forwardDlError(sqlite3_vfs*, int size, char* message) { underlying->xDlError(underlying, size, message); }

void (*forwardDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return underlying->xDlSym(underlying, handle, symbol);
}

void forwardDlClose(sqlite3_vfs*, void* handle) { underlying->xDlClose(underlying, handle); }

int forwardRandomness(sqlite3_vfs*, int size, char* out) { return underlying->xRandomness(underlying, size, out); }

int forwardSleep(sqlite3_vfs*, int microseconds) { return underlying->xSleep(underlying, microseconds); }

int forwardCurrentTime(sqlite3_vfs*, double* now) { return underlying->xCurrentTime(underlying, now); }

int forwardGetLastError(sqlite3_vfs*, int size, char* out)
{
    return underlying->xGetLastError ? underlying->xGetLastError(underlying, size, out) : 0;
}

int forwardCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    if (underlying->iVersion >= 2 && underlying->xCurrentTimeInt64)
        return underlying->xCurrentTimeInt64(underlying, now);
    double days = 0;
    int code = underlying->xCurrentTime(underlying, &days);
    *now = static_cast<sqlite3_int64>(days * 86400000.0);
    return code;
}

sqlite3_vfs trackingVfs;

std::string fullPath(const std::string& path)
{
    std::string out(static_cast<std::size_t>(underlying->mxPathname) + 1, '\0');
    if (underlying->xFullPathname(underlying, path.c_str(), static_cast<int>(out.size()), out.data()) != SQLITE_OK)
        return path;
    out.resize(out.find('\0'));
    return out;
}

bool readPages(const std::string& path, PageTracking::Changes& changes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0;
    if (ok) {
        changes.fileSize = size;
        auto pagesInFile = static_cast<std::uint64_t>((size + PageTracking::pageSize - 1) / PageTracking::pageSize);
        std::vector<std::uint32_t> kept;
        for (std::uint32_t page : changes.pages) {
            if (page < pagesInFile)
                kept.push_back(page);
        }
        changes.pages = std::move(kept);
        changes.bytes.assign(changes.pages.size() * PageTracking::pageSize, 0);
        for (std::size_t i = 0; ok && i < changes.pages.size(); ++i) {
            ok = std::fseek(file, static_cast<long>(changes.pages[i] * PageTracking::pageSize), SEEK_SET) == 0;
            if (ok) {
                std::fread(changes.bytes.data() + i * PageTracking::pageSize, 1, PageTracking::pageSize, file);
                ok = !std::ferror(file);
            }
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace

bool PageTracking::install()
{
    if (underlying)
        return true;
    if (sqlite3_initialize() != SQLITE_OK)
        return false;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base)
        return false;
    trackingVfs = sqlite3_vfs{};
    trackingVfs.iVersion = 2;
    trackingVfs.szOsFile = static_cast<int>(realOffset()) + base->szOsFile;
    trackingVfs.mxPathname = base->mxPathname;
    trackingVfs.zName = "tilewise-pages";
    trackingVfs.xOpen = trackedOpen;
    trackingVfs.xDelete = forwardDelete;
    trackingVfs.xAccess = forwardAccess;
    trackingVfs.xFullPathname = forwardFullPathname;
    trackingVfs.xDlOpen = forwardDlOpen;
    trackingVfs.xDlError = forwardDlError;
    trackingVfs.xDlSym = forwardDlSym;
    trackingVfs.xDlClose = forwardDlClose;
    trackingVfs.xRandomness = forwardRandomness;
    trackingVfs.xSleep = forwardSleep;
    trackingVfs.xCurrentTime = forwardCurrentTime;
    trackingVfs.xGetLastError = forwardGetLastError;
    trackingVfs.xCurrentTimeInt64 = forwardCurrentTimeInt64;
    underlying = base;
    if (sqlite3_vfs_register(&trackingVfs, 1) != SQLITE_OK) {
        underlying = nullptr;
        return false;
    }
    return true;
}

PageTracking::Changes PageTracking::take(const std::string& path)
{
    Changes changes;
    if (!underlying)
        return changes;
    // The paths changedFiles gives are full already; resolving one again
    // would look up each of its folders in the file system.
    auto found = files().find(path);
    if (found == files().end())
        found = files().find(fullPath(path));
    if (found == files().end() || found->second.writers > 0 || found->second.dirty.empty())
        return changes;
    changes.pages.assign(found->second.dirty.begin(), found->second.dirty.end());
    if (!readPages(found->first, changes))
        return Changes{};
    found->second.dirty.clear();
    return changes;
}

void PageTracking::forget(const std::string& path)
{
    auto found = files().find(path);
    if (found != files().end())
        found->second.dirty.clear();
}

std::vector<std::string> PageTracking::changedFiles()
{
    std::vector<std::string> paths;
    for (const auto& [path, state] : files()) {
        if (!state.dirty.empty())
            paths.push_back(path);
    }
    return paths;
}

bool PageTracking::hasChanges(const std::string& path)
{
    if (!underlying)
        return false;
    auto found = files().find(fullPath(path));
    return found != files().end() && !found->second.dirty.empty();
}

} // namespace db

#include "platform/db/MemoryVfs.h"
#include "platform/ui/web/ResourceTable.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <emscripten.h>
#include <wasi/api.h>

// What is left of files on the web once SQLite's are its own file layer's
// (MemoryVfs) and the resources are read from their table: the page's entries
// that hand the store's files in and read them out (files.js), and the
// standard streams, whose lines reach the console. The C library reaches
// the streams through the toolchain's entry points answered here, so the
// page carries none of the toolchain's JavaScript file system.

extern "C" {
// Lines the app writes to stdout (1) or stderr (2), for the console (files.js).
void tw_console(int fd, const char* text, int length);
}

namespace {

// Plain data: written before any constructor could matter.
char g_line[2][1024];
int g_lineLength[2];

void console(int fd, const char* text, std::size_t length)
{
    int which = fd == 1 ? 0 : 1;
    for (std::size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c != '\n' && g_lineLength[which] < static_cast<int>(sizeof g_line[which])) {
            g_line[which][g_lineLength[which]++] = c;
            continue;
        }
        tw_console(fd, g_line[which], g_lineLength[which]);
        g_lineLength[which] = 0;
        if (c != '\n')
            g_line[which][g_lineLength[which]++] = c;
    }
}

bool isStream(__wasi_fd_t fd) { return fd == 1 || fd == 2; }

} // namespace

extern "C" {

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, std::size_t count,
                               __wasi_size_t* done)
{
    *done = 0;
    if (!isStream(fd))
        return EBADF;
    for (std::size_t i = 0; i < count; ++i) {
        console(static_cast<int>(fd), reinterpret_cast<const char*>(iovs[i].buf), iovs[i].buf_len);
        *done += iovs[i].buf_len;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd) { return fd <= 2 ? 0 : EBADF; }

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t, __wasi_filedelta_t, __wasi_whence_t, __wasi_filesize_t*)
{
    return ESPIPE;
}

// The standard streams count as terminals, so that lines reach the console
// as they end.
long __syscall_ioctl(long fd, long request, ...) { return fd >= 0 && fd <= 2 ? 0 : -EBADF; }

// The page's side (files.js): paths are NUL-terminated UTF-8, in memory the
// page takes and gives back here.
EMSCRIPTEN_KEEPALIVE void* tw_files_take(int size) { return std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1); }
EMSCRIPTEN_KEEPALIVE void tw_files_give_back(void* memory) { std::free(memory); }

// Replaces or makes the file with `size` bytes; 0 when it cannot. What the
// page hands over is a database whose pages need no saving: the store as
// read from IndexedDB (or, read from the old file system, queued whole by
// the page), or a chosen backup in the temporary folder. So none of its
// pages counts as changed, and a start does not write the store back.
EMSCRIPTEN_KEEPALIVE int tw_files_write(const char* path, const unsigned char* bytes, int size)
{
    if (!path || size < 0 || !db::MemoryVfs::write(path, bytes, static_cast<std::size_t>(size)))
        return 0;
    db::MemoryVfs::forget(path);
    return 1;
}

// The file's bytes, valid until a file changes, and their count in *size;
// null when there is no such file: SQLite's files, then the resources.
EMSCRIPTEN_KEEPALIVE const unsigned char* tw_files_read(const char* path, int* size)
{
    if (!path)
        return nullptr;
    if (const std::vector<unsigned char>* held = db::MemoryVfs::held(path)) {
        *size = static_cast<int>(held->size());
        return held->empty() ? reinterpret_cast<const unsigned char*>("") : held->data();
    }
    const tw_resource* resource = ui::resourceAt(path);
    if (!resource)
        return nullptr;
    *size = static_cast<int>(resource->size);
    return resource->size ? resource->data : reinterpret_cast<const unsigned char*>("");
}

// The file layer keeps files by path alone: every folder is there.
EMSCRIPTEN_KEEPALIVE int tw_files_make_directory(const char*) { return 1; }

// The index-th built-in resource, straight from its table, null past the
// last: the page reads it as soon as the wasm is instantiated, before the
// constructors have run, to start decoding the images (elements.js). It
// reads the entry's three 32-bit fields: path, data, size.
static_assert(sizeof(tw_resource) == 12 && offsetof(tw_resource, data) == 4 && offsetof(tw_resource, size) == 8,
    "elements.js reads a resource's entry as three 32-bit fields");
EMSCRIPTEN_KEEPALIVE const tw_resource* tw_resource_at(int index)
{
    return index >= 0 && index < tw_resource_count ? &tw_resources[index] : nullptr;
}

} // extern "C"

/*
 * Answers the C library's file calls from a table of nodes in memory. A path goes through lookUp,
 * which fills the table on first use and brings the path into its plain form; opening a node gives
 * it a slot in g_open, and calls on a descriptor find it again through openFile. A node is freed
 * once it is neither linked nor open, whichever of the two ends last. The __wasi calls return a
 * positive error number, the __syscall ones a negative one. The page's tw_files entries at the end
 * use the same plain paths and ask SQLite's file layer as well.
 */
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <fcntl.h>
#include <initializer_list>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wasi/api.h>

#include "platform/db/MemoryVfs.h"

// The web app's files that are not SQLite's live here, in the app's own
// memory: exports on their way out and the resources built into the app.
// SQLite's files (the store, backups, a chosen backup) are its file layer's
// (MemoryVfs); the page's entries below reach both. The C library's file calls end here, so the page carries none of
// the toolchain's JavaScript file system. The calls keep the semantics SQLite
// and the app rely on: a file unlinked while open lives until it is closed,
// every file has an inode number of its own, locks always succeed (one
// connection per file), and syncing is immediate.
//
// Everything here is plain data that needs no constructor: the page hands
// the store's files over before the app's constructors have run.

extern "C" {
// The resources built into the app (scripts/embed-resources.py).
struct tw_resource {
    const char* path;
    const unsigned char* data;
    unsigned size;
};
extern const tw_resource tw_resources[];
extern const int tw_resource_count;

// Lines the app writes to stdout (1) or stderr (2), for the console (files.js).
void tw_console(int fd, const char* text, int length);
}

namespace {

enum class Kind : unsigned char { File, Directory, Random };

struct Node {
    char* path; // absolute, without "." or ".." or a trailing slash
    Kind kind;
    // True while the node is in g_nodes and can be found by its path.
    bool linked;
    // How many slots of g_open point here; addOpen raises it and closing lowers it.
    int opens;
    std::uint32_t inode;
    // Owned by the node and null until the first byte needs room. While `fixed` is set this stays
    // null; makeRoom moves a node from one to the other.
    unsigned char* data;
    std::size_t size;
    std::size_t capacity;
    const unsigned char* fixed; // a resource's bytes, read only
};

// One slot of the descriptor table. A null node marks the slot as free.
struct Open {
    Node* node;
    // May lie past the end of the file: a read there gets nothing, and a write fills the gap with
    // zeros.
    long long position;
    int flags;
};

// Descriptors 0 to 2 are the standard streams and have no slot; descriptor 3 is slot 0 of g_open.
constexpr int kFirstFd = 3;
// Counts the closing NUL. normalize never writes more than this, which is what lets parentExists
// copy a path into a buffer of this size unchecked.
constexpr std::size_t kMaxPath = 4096;

// An array of pointers, so nodes stay where they are when the array grows and the pointers held by
// open slots remain valid.
Node** g_nodes;
int g_nodeCount;
int g_nodeCapacity;
// An array of values, unlike g_nodes: an Open* must not be used after addOpen, which may move the
// array.
Open* g_open;
// The number of slots, free ones included, not of open files; reserve treats it as the capacity.
int g_openCount;
// The last number given out. It only counts up, so a new file does not get the number of a deleted
// one.
std::uint32_t g_nextInode;
bool g_ready;

// The unfinished line of stdout (0) and of stderr (1), with its length below; not NUL-terminated.
char g_line[2][1024];
int g_lineLength[2];

// Grows by doubling from 16: a 17th item takes the capacity to 32. On failure the old array and
// its capacity are untouched, so the caller can report the error and go on.
template <class T>
bool reserve(T*& items, int& capacity, int wanted)
{
    if (wanted <= capacity)
        return true;
    int grown = capacity ? capacity * 2 : 16;
    while (grown < wanted)
        grown *= 2;
    auto* moved = static_cast<T*>(std::realloc(items, sizeof(T) * grown));
    if (!moved)
        return false;
    // New entries must be zero: addOpen and openFile take a null node to mean a free slot.
    std::memset(moved + capacity, 0, sizeof(T) * (grown - capacity));
    items = moved;
    capacity = grown;
    return true;
}

// `path` made absolute and plain into `out`; false when it is too long.
bool normalize(const char* path, char* out)
{
    // Builds the result part by part, without a slash at the end: "a/./b/../c/" becomes "/a/c".
    // Until the last lines `length` is 0 for the root, so the slash in front of each part is never
    // doubled.
    std::size_t length = 0;
    const char* at = path;
    while (*at) {
        while (*at == '/')
            ++at;
        const char* end = at;
        while (*end && *end != '/')
            ++end;
        std::size_t part = static_cast<std::size_t>(end - at);
        if (part == 1 && at[0] == '.') {
        } else if (part == 2 && at[0] == '.' && at[1] == '.') {
            // Drops the last part and then its slash. At the root there is nothing to drop, so
            // ".." stays there.
            while (length > 0 && out[length - 1] != '/')
                --length;
            if (length > 0)
                --length;
        } else if (part > 0) {
            // Leaves one byte for the NUL: the longest result is 4095 bytes.
            if (length + 1 + part >= kMaxPath)
                return false;
            out[length++] = '/';
            std::memcpy(out + length, at, part);
            length += part;
        }
        at = end;
    }
    if (length == 0)
        out[length++] = '/';
    out[length] = '\0';
    return true;
}

// Compares whole strings, so `path` must already be in normalize's form. Unlinked nodes are out of
// the table and are not found, even while still open.
Node* find(const char* path)
{
    for (int i = 0; i < g_nodeCount; ++i) {
        if (std::strcmp(g_nodes[i]->path, path) == 0)
            return g_nodes[i];
    }
    return nullptr;
}

// Does not look for an existing node: callers make sure the path is free, since two nodes with one
// path would hide each other. Returns null when memory runs out, leaving the table as it was.
Node* add(const char* path, Kind kind)
{
    if (!reserve(g_nodes, g_nodeCapacity, g_nodeCount + 1))
        return nullptr;
    // Zeroed memory makes a valid empty file: no bytes, no capacity, no opens.
    auto* node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
    char* copy = node ? strdup(path) : nullptr;
    if (!copy) {
        std::free(node);
        return nullptr;
    }
    node->path = copy;
    node->kind = kind;
    node->linked = true;
    node->inode = ++g_nextInode;
    g_nodes[g_nodeCount++] = node;
    return node;
}

// Called after unlinking and after each close; does nothing until both conditions hold. `fixed` is
// not freed, because those bytes belong to the resource table.
void release(Node* node)
{
    if (node->linked || node->opens > 0)
        return;
    std::free(node->data);
    std::free(node->path);
    std::free(node);
}

void unlinkNode(Node* node)
{
    for (int i = 0; i < g_nodeCount; ++i) {
        if (g_nodes[i] == node) {
            // The last node fills the gap, so the order of the table is not kept and nothing may
            // rely on it.
            g_nodes[i] = g_nodes[--g_nodeCount];
            break;
        }
    }
    node->linked = false;
    release(node);
}

// The directory `path` sits in must exist.
bool parentExists(const char* path)
{
    char parent[kMaxPath];
    std::strcpy(parent, path);
    char* slash = std::strrchr(parent, '/');
    // The only slash is the first one, so the parent is the root, which needs no lookup.
    if (slash == parent)
        return true;
    *slash = '\0';
    Node* node = find(parent);
    return node && node->kind == Kind::Directory;
}

// Makes each directory above `path` that is missing, from the top down: "/a/b/c.png" gives "/a"
// and then "/a/b". The last part is left to the caller.
void addDirectories(const char* path)
{
    char parent[kMaxPath];
    std::strcpy(parent, path);
    for (char* slash = std::strchr(parent + 1, '/'); slash; slash = std::strchr(slash + 1, '/')) {
        *slash = '\0';
        if (!find(parent))
            add(parent, Kind::Directory);
        *slash = '/';
    }
}

// Runs from lookUp, so the first call with a path fills the table, whoever makes it. Descriptor
// calls need no such step, as a descriptor can only come from an earlier open.
void setUp()
{
    if (g_ready)
        return;
    g_ready = true;
    for (const char* directory : {"/", "/tmp", "/dev", "/home", "/home/web_user"})
        add(directory, Kind::Directory);
    add("/dev/urandom", Kind::Random);
    for (int i = 0; i < tw_resource_count; ++i) {
        addDirectories(tw_resources[i].path);
        if (Node* node = add(tw_resources[i].path, Kind::File)) {
            // The resource's bytes are pointed to, not copied; they cost no heap until something
            // writes to them. Its path goes into the table as it stands, so it has to be in
            // normalize's form to be found.
            node->fixed = tw_resources[i].data;
            node->size = tw_resources[i].size;
        }
    }
}

// The node at `path`; nullptr with `error` set when there is none.
Node* lookUp(const char* path, char* normalized, long& error)
{
    // `normalized` is filled in even when no node is found, and callers use it to make one. With
    // -ENAMETOOLONG it must not be used, which is why they let only -ENOENT pass.
    setUp();
    if (!path || !normalize(path, normalized)) {
        error = -ENAMETOOLONG;
        return nullptr;
    }
    Node* node = find(normalized);
    error = node ? 0 : -ENOENT;
    return node;
}

// Null for the standard streams, for numbers past the table and for closed descriptors. Callers
// that serve the streams test for them separately.
Open* openFile(int fd)
{
    if (fd < kFirstFd || fd - kFirstFd >= g_openCount)
        return nullptr;
    Open* open = &g_open[fd - kFirstFd];
    return open->node ? open : nullptr;
}

// Takes the lowest free slot, so descriptor numbers are used again after a close. Counting the
// open here keeps the node alive until that slot is closed.
int addOpen(Node* node, int flags, long long position)
{
    int slot = 0;
    while (slot < g_openCount && g_open[slot].node)
        ++slot;
    if (slot == g_openCount && !reserve(g_open, g_openCount, slot + 1))
        return -EMFILE;
    g_open[slot] = Open{node, position, flags};
    ++node->opens;
    return slot + kFirstFd;
}

// The access mode is a value under the O_ACCMODE mask, not a single flag, so it has to be masked
// before comparing.
bool writable(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// A resource's bytes are copied the first time something writes to it.
bool makeRoom(Node* node, std::size_t size)
{
    if (node->fixed) {
        // At least one byte is asked for, since malloc(0) may return null and would look like a
        // failure.
        auto* copy = static_cast<unsigned char*>(std::malloc(node->size ? node->size : 1));
        if (!copy)
            return false;
        std::memcpy(copy, node->fixed, node->size);
        node->data = copy;
        node->capacity = node->size;
        node->fixed = nullptr;
    }
    if (size <= node->capacity)
        return true;
    // Doubles from 4096: a file that needs 10000 bytes gets 16384, so many small appends do not
    // each move the data.
    std::size_t grown = node->capacity ? node->capacity : 4096;
    while (grown < size)
        grown *= 2;
    auto* moved = static_cast<unsigned char*>(std::realloc(node->data, grown));
    if (!moved)
        return false;
    node->data = moved;
    node->capacity = grown;
    return true;
}

bool resize(Node* node, std::size_t size)
{
    if (!makeRoom(node, size))
        return false;
    if (size > node->size)
        std::memset(node->data + node->size, 0, size - node->size);
    node->size = size;
    return true;
}

const unsigned char* bytesOf(const Node* node) { return node->fixed ? node->fixed : node->data; }

void describe(const Node* node, struct stat* info)
{
    // Fields not set below stay zero, the file times among them.
    std::memset(info, 0, sizeof *info);
    info->st_dev = 1;
    info->st_ino = node->inode;
    info->__st_ino_truncated = static_cast<long>(node->inode);
    info->st_mode = node->kind == Kind::Directory ? (S_IFDIR | 0777) : node->kind == Kind::Random ? (S_IFCHR | 0666)
                                                                                                   : (S_IFREG | 0666);
    info->st_nlink = node->linked ? 1 : 0;
    info->st_size = static_cast<off_t>(node->size);
    info->st_blksize = 4096;
    // Counts blocks of 512 bytes, rounded up: 1000 bytes make 2.
    info->st_blocks = static_cast<blkcnt_t>((node->size + 511) / 512);
}

// Collects characters until a newline or a full buffer and hands the line on without its newline.
// Text that does not end in one waits for the next write.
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
        // The character that found the buffer full was not stored yet; it starts the next piece,
        // so a line of 1025 characters arrives as 1024 and 1.
        if (c != '\n')
            g_line[which][g_lineLength[which]++] = c;
    }
}

// On an error `info` is left untouched.
long statPath(const char* path, struct stat* info)
{
    char normalized[kMaxPath];
    long error = 0;
    Node* node = lookUp(path, normalized, error);
    if (node)
        describe(node, info);
    return error;
}

// Backs the calls where being there is all that counts: access, chmod, chown and the like. Modes,
// owners and times are not stored.
long existing(const char* path)
{
    char normalized[kMaxPath];
    long error = 0;
    lookUp(path, normalized, error);
    return error;
}

} // namespace

extern "C" {

// Returns a descriptor or a negative error. The checks come before the truncation, so an open
// refused by one of them leaves an existing file's content alone.
long __syscall_open(const char* path, long flags, ...)
{
    char normalized[kMaxPath];
    long error = 0;
    Node* node = lookUp(path, normalized, error);
    // Only a missing file may still be made; any other error means `normalized` is not usable.
    if (!node && error != -ENOENT)
        return error;
    if (node && (flags & O_CREAT) && (flags & O_EXCL))
        return -EEXIST;
    if (!node) {
        if (!(flags & O_CREAT))
            return -ENOENT;
        if (!parentExists(normalized))
            return -ENOENT;
        node = add(normalized, Kind::File);
        if (!node)
            return -ENOMEM;
    }
    if (node->kind == Kind::Directory && writable(static_cast<int>(flags)))
        return -EISDIR;
    if (node->kind != Kind::Directory && (flags & O_DIRECTORY))
        return -ENOTDIR;
    // Truncating needs write access and touches plain files only. The memory is kept for the
    // writes to come.
    if ((flags & O_TRUNC) && writable(static_cast<int>(flags)) && node->kind == Kind::File && !resize(node, 0))
        return -ENOMEM;
    return addOpen(node, static_cast<int>(flags), 0);
}

__wasi_errno_t __wasi_fd_close(__wasi_fd_t fd)
{
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return fd < kFirstFd ? 0 : EBADF;
    Node* node = open->node;
    open->node = nullptr;
    --node->opens;
    // Frees the node if it was unlinked earlier and this was its last descriptor, so `node` must
    // not be used after this.
    release(node);
    return 0;
}

__wasi_errno_t __wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t* iovs, std::size_t count, __wasi_size_t* done)
{
    *done = 0;
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return fd < kFirstFd ? 0 : EBADF;
    Node* node = open->node;
    if (node->kind == Kind::Directory)
        return EISDIR;
    for (std::size_t i = 0; i < count; ++i) {
        if (node->kind == Kind::Random) {
            // getentropy gives at most 256 bytes a call: a buffer of 600 is filled with 256, 256
            // and 88.
            for (std::size_t at = 0; at < iovs[i].buf_len; at += 256) {
                std::size_t part = iovs[i].buf_len - at < 256 ? iovs[i].buf_len - at : 256;
                if (getentropy(iovs[i].buf + at, part) != 0)
                    return EIO;
            }
            *done += iovs[i].buf_len;
            continue;
        }
        // Tested before the subtraction below, which would wrap around for a position past the
        // end. Stopping with nothing read is how the caller learns of the end of the file.
        if (open->position >= static_cast<long long>(node->size))
            break;
        std::size_t left = node->size - static_cast<std::size_t>(open->position);
        std::size_t part = iovs[i].buf_len < left ? iovs[i].buf_len : left;
        std::memcpy(iovs[i].buf, bytesOf(node) + open->position, part);
        open->position += static_cast<long long>(part);
        *done += part;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, std::size_t count,
                               __wasi_size_t* done)
{
    *done = 0;
    if (fd == 1 || fd == 2) {
        for (std::size_t i = 0; i < count; ++i) {
            console(static_cast<int>(fd), reinterpret_cast<const char*>(iovs[i].buf), iovs[i].buf_len);
            *done += iovs[i].buf_len;
        }
        return 0;
    }
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return EBADF;
    if (!writable(open->flags))
        return EBADF;
    Node* node = open->node;
    if (node->kind != Kind::File)
        return node->kind == Kind::Directory ? EISDIR : 0;
    // Done on each write, not once at opening, so appended bytes land at the current end even if
    // another descriptor made the file longer.
    if (open->flags & O_APPEND)
        open->position = static_cast<long long>(node->size);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t end = static_cast<std::size_t>(open->position) + iovs[i].buf_len;
        // Fills any gap between the old end and the position with zeros, as after a seek past the
        // end.
        if (end > node->size && !resize(node, end))
            return ENOSPC;
        // A write that stays inside the file does not go through resize; a resource's bytes still
        // have to be copied before they are changed.
        if (!makeRoom(node, node->size))
            return ENOSPC;
        std::memcpy(node->data + open->position, iovs[i].buf, iovs[i].buf_len);
        open->position = static_cast<long long>(end);
        *done += iovs[i].buf_len;
    }
    return 0;
}

__wasi_errno_t __wasi_fd_seek(__wasi_fd_t fd, __wasi_filedelta_t offset, __wasi_whence_t whence,
                              __wasi_filesize_t* position)
{
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return fd < kFirstFd ? ESPIPE : EBADF;
    // Seeking from the end uses the size at this moment: offset -10 in a file of 100 bytes gives
    // 90. Positions past the end are allowed, negative ones are not.
    long long base = whence == __WASI_WHENCE_CUR   ? open->position
                     : whence == __WASI_WHENCE_END ? static_cast<long long>(open->node->size)
                                                   : 0;
    if (base + offset < 0)
        return EINVAL;
    open->position = base + offset;
    *position = static_cast<__wasi_filesize_t>(open->position);
    return 0;
}

__wasi_errno_t __wasi_fd_sync(__wasi_fd_t fd) { return fd < kFirstFd || openFile(static_cast<int>(fd)) ? 0 : EBADF; }

__wasi_errno_t __wasi_fd_fdstat_get(__wasi_fd_t fd, __wasi_fdstat_t* stat)
{
    std::memset(stat, 0, sizeof *stat);
    // All rights are claimed for every descriptor; whether one may be written to is decided from
    // its open flags at the write itself.
    stat->fs_rights_base = ~__wasi_rights_t{0};
    stat->fs_rights_inheriting = ~__wasi_rights_t{0};
    if (fd < kFirstFd) {
        stat->fs_filetype = __WASI_FILETYPE_CHARACTER_DEVICE;
        return 0;
    }
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return EBADF;
    stat->fs_filetype = open->node->kind == Kind::Directory ? __WASI_FILETYPE_DIRECTORY
                        : open->node->kind == Kind::Random  ? __WASI_FILETYPE_CHARACTER_DEVICE
                                                            : __WASI_FILETYPE_REGULAR_FILE;
    return 0;
}

long __syscall_fstat64(long fd, long buf)
{
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return -EBADF;
    describe(open->node, reinterpret_cast<struct stat*>(buf));
    return 0;
}

long __syscall_stat64(long path, long buf)
{
    return statPath(reinterpret_cast<const char*>(path), reinterpret_cast<struct stat*>(buf));
}

long __syscall_lstat64(long path, long buf) { return __syscall_stat64(path, buf); }

// Paths here are absolute or taken from the root, which is the working directory.
long __syscall_fstatat64(long dirfd, long path, long buf, long flags)
{
    return statPath(reinterpret_cast<const char*>(path), reinterpret_cast<struct stat*>(buf));
}

long __syscall_ftruncate64(long fd, long low, long high)
{
    Open* open = openFile(static_cast<int>(fd));
    if (!open || !writable(open->flags))
        return -EBADF;
    // The 64-bit length arrives as two 32-bit halves. The low one goes through unsigned long
    // because 2147483648 is negative as a 32-bit long and would otherwise spread its sign over the
    // high half.
    long long length = static_cast<long long>(static_cast<unsigned long>(low)) | (static_cast<long long>(high) << 32);
    if (length < 0)
        return -EINVAL;
    if (open->node->kind != Kind::File)
        return -EINVAL;
    return resize(open->node, static_cast<std::size_t>(length)) ? 0 : -ENOSPC;
}

long __syscall_unlink(long path)
{
    char normalized[kMaxPath];
    long error = 0;
    Node* node = lookUp(reinterpret_cast<const char*>(path), normalized, error);
    if (!node)
        return error;
    if (node->kind == Kind::Directory)
        return -EISDIR;
    // With descriptors still open this takes away just the name; the last close frees the bytes.
    unlinkNode(node);
    return 0;
}

long __syscall_rmdir(long path)
{
    char normalized[kMaxPath];
    long error = 0;
    Node* node = lookUp(reinterpret_cast<const char*>(path), normalized, error);
    if (!node)
        return error;
    if (node->kind != Kind::Directory)
        return -ENOTDIR;
    std::size_t length = std::strlen(normalized);
    for (int i = 0; i < g_nodeCount; ++i) {
        // A child has the directory's path followed by a slash, so "/ab" does not count as being
        // inside "/a".
        if (g_nodes[i] != node && std::strncmp(g_nodes[i]->path, normalized, length) == 0
            && g_nodes[i]->path[length] == '/')
            return -ENOTEMPTY;
    }
    // The root's children do not match above, since "/tmp" has no second slash at index 1; the
    // root is therefore refused here.
    if (length == 1)
        return -EBUSY;
    unlinkNode(node);
    return 0;
}

long __syscall_mkdir(long path, long mode)
{
    char normalized[kMaxPath];
    long error = 0;
    if (lookUp(reinterpret_cast<const char*>(path), normalized, error))
        return -EEXIST;
    if (error != -ENOENT)
        return error;
    if (!parentExists(normalized))
        return -ENOENT;
    return add(normalized, Kind::Directory) ? 0 : -ENOMEM;
}

// Files only: the app never moves a directory.
long __syscall_rename(long oldPath, long newPath)
{
    char from[kMaxPath], to[kMaxPath];
    long error = 0;
    Node* node = lookUp(reinterpret_cast<const char*>(oldPath), from, error);
    if (!node)
        return error;
    Node* target = lookUp(reinterpret_cast<const char*>(newPath), to, error);
    if (!target && error != -ENOENT)
        return error;
    if (node->kind == Kind::Directory)
        return -EXDEV;
    // Both paths name the same file. Going on would unlink the very node that is to be renamed.
    if (target == node)
        return 0;
    if (target && target->kind == Kind::Directory)
        return -EISDIR;
    if (!parentExists(to))
        return -ENOENT;
    // Copied before the target is removed, so running out of memory leaves both files as they
    // were.
    char* copy = strdup(to);
    if (!copy)
        return -ENOMEM;
    // The replaced file lives on for descriptors that still have it open.
    if (target)
        unlinkNode(target);
    std::free(node->path);
    node->path = copy;
    return 0;
}

long __syscall_faccessat(long dirfd, long path, long amode, long flags)
{
    return existing(reinterpret_cast<const char*>(path));
}

long __syscall_chmod(long path, long mode) { return existing(reinterpret_cast<const char*>(path)); }
long __syscall_chown32(long path, long owner, long group) { return existing(reinterpret_cast<const char*>(path)); }
long __syscall_fchmod(long fd, long mode) { return openFile(static_cast<int>(fd)) ? 0 : -EBADF; }
long __syscall_fchown32(long fd, long owner, long group) { return openFile(static_cast<int>(fd)) ? 0 : -EBADF; }

long __syscall_utimensat(long dirfd, long path, long times, long flags)
{
    return existing(reinterpret_cast<const char*>(path));
}

// No links here: every path names its file itself.
long __syscall_readlink(long path, long buf, long size)
{
    long error = existing(reinterpret_cast<const char*>(path));
    return error ? error : -EINVAL;
}

long __syscall_getcwd(long buf, long size)
{
    if (size < 2)
        return -ERANGE;
    std::memcpy(reinterpret_cast<char*>(buf), "/", 2);
    // The length counts the NUL.
    return 2;
}

long __syscall_geteuid32() { return 0; }

// The standard streams count as terminals (so that lines reach the console
// as they end); nothing else is one.
long __syscall_ioctl(long fd, long request, ...)
{
    if (fd >= 0 && fd < kFirstFd)
        return 0;
    return openFile(static_cast<int>(fd)) ? -ENOTTY : -EBADF;
}

long __syscall_fcntl64(long fd, long cmd, ...)
{
    std::va_list args;
    va_start(args, cmd);
    long argument = va_arg(args, long);
    va_end(args);
    Open* open = openFile(static_cast<int>(fd));
    if (!open)
        return -EBADF;
    switch (cmd) {
    case F_DUPFD:
    // The copy counts as another open of the node, so the file lives until both are closed. The
    // slot's values are passed by value, as addOpen may move the table `open` points into.
    case F_DUPFD_CLOEXEC: return addOpen(open->node, open->flags, open->position);
    case F_GETFD:
    case F_SETFD:
    case F_SETFL:
    case F_SETLK:
    case F_SETLKW: return 0;
    case F_GETFL: return open->flags;
    // Reports the range as unlocked, in keeping with locks that always succeed.
    case F_GETLK: reinterpret_cast<struct flock*>(argument)->l_type = F_UNLCK; return 0;
    default: return -EINVAL;
    }
}

// The page's side (files.js): paths are NUL-terminated UTF-8, in memory the
// page takes and gives back here.
EMSCRIPTEN_KEEPALIVE void* tw_files_take(int size) { return std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1); }
EMSCRIPTEN_KEEPALIVE void tw_files_give_back(void* memory) { std::free(memory); }

// Replaces or makes the file with `size` bytes; 0 when it cannot. What the
// page hands over is a database (the store, a chosen backup): SQLite's
// file layer holds it.
EMSCRIPTEN_KEEPALIVE int tw_files_write(const char* path, const unsigned char* bytes, int size)
{
    char normalized[kMaxPath];
    if (!path || size < 0 || !normalize(path, normalized))
        return 0;
    return db::MemoryVfs::write(normalized, bytes, static_cast<std::size_t>(size));
}

// The file's bytes, valid until a file changes, and their count in *size;
// null when there is no such file. SQLite's files first, then the others
// (an export, the resources).
EMSCRIPTEN_KEEPALIVE const unsigned char* tw_files_read(const char* path, int* size)
{
    char normalized[kMaxPath];
    long error = 0;
    // Brought into the same form as in tw_files_write, so a file is found under any spelling of
    // its path.
    if (path && normalize(path, normalized)) {
        if (const std::vector<unsigned char>* held = db::MemoryVfs::held(normalized)) {
            *size = static_cast<int>(held->size());
            // An empty file needs a pointer that is not null, because null means that there is no
            // such file; the last line does the same for nodes.
            return held->empty() ? reinterpret_cast<const unsigned char*>("") : held->data();
        }
    }
    Node* node = lookUp(path, normalized, error);
    if (!node || node->kind != Kind::File)
        return nullptr;
    *size = static_cast<int>(node->size);
    return node->size ? bytesOf(node) : reinterpret_cast<const unsigned char*>("");
}

EMSCRIPTEN_KEEPALIVE int tw_files_make_directory(const char* path)
{
    long result = __syscall_mkdir(reinterpret_cast<long>(path), 0755);
    // A path that is already taken counts as success, so the page can ask again without checking
    // first.
    return result == 0 || result == -EEXIST;
}

// The index-th built-in resource, straight from its table, null past the
// last: the page reads it as soon as the wasm is instantiated, before the
// constructors have run, to start decoding the images (elements.js). It
// reads the entry's three 32-bit fields: path, data, size.
static_assert(sizeof(tw_resource) == 12 && offsetof(tw_resource, data) == 4 && offsetof(tw_resource, size) == 8,
    "elements.js reads a resource's entry as three 32-bit fields");
EMSCRIPTEN_KEEPALIVE const tw_resource* tw_resource_at(int index)
{
    // Does not go through setUp or the node table, so it shows the built-in bytes even after the
    // file of that path was changed.
    return index >= 0 && index < tw_resource_count ? &tw_resources[index] : nullptr;
}

} // extern "C"

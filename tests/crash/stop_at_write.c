// Stops the driver at a chosen write. The C library's calls that change a
// file or a folder are replaced here, in the executable, so every layer that
// writes (SQLite, the preferences, a restore's copies and renames) passes
// through them; the n-th call after arming kills the process before the call
// is made, which is what a phone does to an app at that moment.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long remaining; // 0: not armed

void tilewiseStopAtWrite(long n) { remaining = n; }

static void beforeWrite(void)
{
    if (remaining > 0 && --remaining == 0)
        kill(getpid(), SIGKILL);
}

#define NEXT(name) next_##name ? next_##name : (next_##name = dlsym(RTLD_NEXT, #name))

static ssize_t (*next_write)(int, const void*, size_t);
static ssize_t (*next_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*next_pwrite64)(int, const void*, size_t, off64_t);
static size_t (*next_fwrite)(const void*, size_t, size_t, FILE*);
static int (*next_ftruncate)(int, off_t);
static int (*next_rename)(const char*, const char*);
static int (*next_unlink)(const char*);
static int (*next_remove)(const char*);
static int (*next_open)(const char*, int, ...);
static FILE* (*next_fopen)(const char*, const char*);

ssize_t write(int fd, const void* buffer, size_t size)
{
    beforeWrite();
    return (NEXT(write))(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    beforeWrite();
    return (NEXT(pwrite))(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    beforeWrite();
    return (NEXT(pwrite64))(fd, buffer, size, offset);
}

// Buffered: the bytes reach the file later, at a flush this does not see;
// the kill before the call still leaves the file as the earlier calls made it.
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file)
{
    beforeWrite();
    return (NEXT(fwrite))(buffer, size, count, file);
}

int ftruncate(int fd, off_t length)
{
    beforeWrite();
    return (NEXT(ftruncate))(fd, length);
}

int rename(const char* from, const char* to)
{
    beforeWrite();
    return (NEXT(rename))(from, to);
}

int unlink(const char* path)
{
    beforeWrite();
    return (NEXT(unlink))(path);
}

int remove(const char* path)
{
    beforeWrite();
    return (NEXT(remove))(path);
}

// Creating or emptying a file changes the folder too.
int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (flags & (O_CREAT | O_TRUNC))
        beforeWrite();
    return (NEXT(open))(path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    if (strchr(mode, 'w') || strchr(mode, 'a'))
        beforeWrite();
    return (NEXT(fopen))(path, mode);
}

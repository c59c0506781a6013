/* Preloaded into the real game by the tests (LD_PRELOAD) to make the file faults and
 * races they check certain, so that the shipped game needs no hook of its own:
 *   VOKRA_SLOW_FILE=NAME VOKRA_SLOW_MS=N  every open and rename of a file called NAME
 *                                         takes N ms longer (two saves then overlap);
 *   VOKRA_CRASH_IN_SAVE=1                 the first write into a save's temporary file
 *                                         writes half its bytes, then the process dies
 *                                         with status 86, as a crash or power cut would;
 *   VOKRA_FAIL_READ=NAME VOKRA_FAIL_READ_AFTER=K
 *                                         from the K+1st opening of NAME on, reading it
 *                                         fails with EIO. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static int Named(const char* path, const char* variable)
{
    const char* name = getenv(variable);
    return path != NULL && name != NULL && name[0] != '\0' && strcmp(BaseName(path), name) == 0;
}

static void Slow(const char* path)
{
    if (!Named(path, "VOKRA_SLOW_FILE"))
        return;
    const char* ms = getenv("VOKRA_SLOW_MS");
    const long n = ms ? atol(ms) : 0;
    struct timespec pause = {n / 1000, (n % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

enum
{
    MaxFds = 1024
};
static char failing[MaxFds];
static int openings;

static void AfterOpen(const char* path, int fd)
{
    if (fd < 0 || fd >= MaxFds)
        return;
    failing[fd] = 0;
    if (Named(path, "VOKRA_FAIL_READ")) {
        const char* after = getenv("VOKRA_FAIL_READ_AFTER");
        failing[fd] = ++openings > (after ? atoi(after) : 0);
    }
}

#define OPEN_LIKE(name)                                                                            \
    int name(const char* path, int flags, ...)                                                     \
    {                                                                                              \
        static int (*real)(const char*, int, ...);                                                 \
        if (!real)                                                                                 \
            real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name);                        \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;            \
        va_end(args);                                                                              \
        Slow(path);                                                                                \
        const int fd = real(path, flags, mode);                                                    \
        AfterOpen(path, fd);                                                                       \
        return fd;                                                                                 \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

int rename(const char* from, const char* to)
{
    static int (*real)(const char*, const char*);
    if (!real)
        real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    Slow(to);
    return real(from, to);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    static ssize_t (*real)(int, void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    if (fd >= 0 && fd < MaxFds && failing[fd]) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, size);
}

int close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fd >= 0 && fd < MaxFds)
        failing[fd] = 0;
    return real(fd);
}

ssize_t write(int fd, const void* data, size_t size)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    const char* crash = getenv("VOKRA_CRASH_IN_SAVE");
    if (crash != NULL && crash[0] == '1' && size > 1) {
        char link[64], target[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            if (strncmp(BaseName(target), ".vokra-save-", 12) == 0) {
                real(fd, data, size / 2);
                _exit(86);
            }
        }
    }
    return real(fd, data, size);
}

// A network mount that stops answering, for a process started with this library in LD_PRELOAD: every look-up, open
// or listing of a path at or under VELMORA_STALLED_MOUNT waits, in the C library's own calls that every caller (the
// framework, the standard library, a plug-in loaded into the process) goes through, until the process calls
// velmoraStalledMountRelease() or 30 s have gone by, as a mount that gives up would, and velmoraStalledMountHold()
// makes it stop answering again. The rest is answered at once. velmoraStalledMountHolding() tells how many calls it holds now, velmoraStalledMountGaveUp() whether one waited out
// the 30 s.
//
// Each call on the mount, held or not, is written to VELMORA_STALLED_MOUNT_LOG as it starts: a line "ASKED", the
// thread's id, its name (as the thread gave it to pthread_setname_np), the call and the path, separated by tabs, then
// the caller's stack and a line "END", so a test tells which threads asked and from where.

#ifndef _GNU_SOURCE
    #define _GNU_SOURCE
#endif

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
struct Mount
{
    std::mutex lock;
    std::condition_variable answered;
    int holding = 0;
    bool released = false, gaveUp = false;
};

Mount& mount()
{
    static Mount m;
    return m;
}

/** The name the thread gave itself in full: the system refuses one longer than 15 characters, so the thread is
    given the first 15, which /proc/self/task/<id>/comm shows. */
thread_local char threadName[64] = {};

const char* heldPrefix()
{
    static const char* prefix = std::getenv ("VELMORA_STALLED_MOUNT");
    return prefix != nullptr && prefix[0] == '/' ? prefix : nullptr;
}

bool isHeld (const char* path)
{
    const auto* prefix = heldPrefix();

    if (prefix == nullptr || path == nullptr)
        return false;

    const auto length = std::strlen (prefix);
    return std::strncmp (path, prefix, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

void logHeld (const char* call, const char* path)
{
    const auto* logPath = std::getenv ("VELMORA_STALLED_MOUNT_LOG");

    if (logPath == nullptr)
        return;

    static std::mutex logLock;
    const std::lock_guard<std::mutex> sl (logLock);
    using OpenCall = int (*) (const char*, int, ...);
    static const auto realOpen = reinterpret_cast<OpenCall> (dlsym (RTLD_NEXT, "open"));
    const auto fd = realOpen (logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    char name[64] = {};

    if (threadName[0] != '\0')
        std::strncpy (name, threadName, sizeof (name) - 1);
    else
        prctl (PR_GET_NAME, name, 0, 0, 0);

    dprintf (fd, "ASKED\t%ld\t%s\t%s\t%s\n", (long) syscall (SYS_gettid), name, call, path);
    void* frames[48];
    const auto count = backtrace (frames, 48);
    backtrace_symbols_fd (frames, count, fd);
    dprintf (fd, "END\n");
    close (fd);
}

/** Waits as the mount does: until released, or 30 s. */
void hold (const char* call, const char* path)
{
    if (! isHeld (path))
        return;

    logHeld (call, path);
    auto& m = mount();
    std::unique_lock<std::mutex> sl (m.lock);
    ++m.holding;

    if (! m.answered.wait_for (sl, std::chrono::seconds (30), [&m] { return m.released; }))
        m.gaveUp = true;

    --m.holding;
}

template <typename Function>
Function real (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

int modeOf (int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg (args, int) : 0;
}
} // namespace

extern "C"
{
    __attribute__ ((visibility ("default"))) void velmoraStalledMountRelease()
    {
        auto& m = mount();
        {
            const std::lock_guard<std::mutex> sl (m.lock);
            m.released = true;
        }
        m.answered.notify_all();
    }

    /** The mount stops answering again. */
    __attribute__ ((visibility ("default"))) void velmoraStalledMountHold()
    {
        const std::lock_guard<std::mutex> sl (mount().lock);
        mount().released = false;
    }

    __attribute__ ((visibility ("default"))) int pthread_setname_np (pthread_t thread, const char* name)
    {
        static const auto call = real<int (*) (pthread_t, const char*)> ("pthread_setname_np");

        if (! pthread_equal (thread, pthread_self()))
            return call (thread, name);

        std::strncpy (threadName, name, sizeof (threadName) - 1);
        char shortName[16] = {};
        std::strncpy (shortName, name, sizeof (shortName) - 1);
        return call (thread, shortName);
    }

    __attribute__ ((visibility ("default"))) int velmoraStalledMountHolding()
    {
        const std::lock_guard<std::mutex> sl (mount().lock);
        return mount().holding;
    }

    __attribute__ ((visibility ("default"))) bool velmoraStalledMountGaveUp()
    {
        const std::lock_guard<std::mutex> sl (mount().lock);
        return mount().gaveUp;
    }

#define VELMORA_HELD_CALL(returnType, name, parameters, arguments, path)  \
    __attribute__ ((visibility ("default"))) returnType name parameters   \
    {                                                                     \
        static const auto call = real<returnType (*) parameters> (#name); \
        hold (#name, path);                                               \
        return call arguments;                                            \
    }

    VELMORA_HELD_CALL (int, stat, (const char* p, struct stat* s), (p, s), p)
    VELMORA_HELD_CALL (int, stat64, (const char* p, struct stat64* s), (p, s), p)
    VELMORA_HELD_CALL (int, lstat, (const char* p, struct stat* s), (p, s), p)
    VELMORA_HELD_CALL (int, lstat64, (const char* p, struct stat64* s), (p, s), p)
    VELMORA_HELD_CALL (int, fstatat, (int d, const char* p, struct stat* s, int f), (d, p, s, f), p)
    VELMORA_HELD_CALL (int, fstatat64, (int d, const char* p, struct stat64* s, int f), (d, p, s, f), p)
    VELMORA_HELD_CALL (int, statx, (int d, const char* p, int f, unsigned m, struct statx* s), (d, p, f, m, s), p)
    VELMORA_HELD_CALL (int, access, (const char* p, int m), (p, m), p)
    VELMORA_HELD_CALL (int, euidaccess, (const char* p, int m), (p, m), p)
    VELMORA_HELD_CALL (int, faccessat, (int d, const char* p, int m, int f), (d, p, m, f), p)
    VELMORA_HELD_CALL (char*, realpath, (const char* p, char* r), (p, r), p)
    VELMORA_HELD_CALL (char*, canonicalize_file_name, (const char* p), (p), p)
    VELMORA_HELD_CALL (ssize_t, readlink, (const char* p, char* b, size_t n), (p, b, n), p)
    VELMORA_HELD_CALL (DIR*, opendir, (const char* p), (p), p)
    VELMORA_HELD_CALL (FILE*, fopen, (const char* p, const char* m), (p, m), p)
    VELMORA_HELD_CALL (FILE*, fopen64, (const char* p, const char* m), (p, m), p)
    VELMORA_HELD_CALL (int, statfs, (const char* p, struct statfs* s), (p, s), p)
    VELMORA_HELD_CALL (int, statfs64, (const char* p, struct statfs64* s), (p, s), p)
    VELMORA_HELD_CALL (int, statvfs, (const char* p, struct statvfs* s), (p, s), p)
    VELMORA_HELD_CALL (int, statvfs64, (const char* p, struct statvfs64* s), (p, s), p)
    VELMORA_HELD_CALL (int, mkdir, (const char* p, mode_t m), (p, m), p)
    VELMORA_HELD_CALL (int, chdir, (const char* p), (p), p)

#undef VELMORA_HELD_CALL

#define VELMORA_HELD_OPEN(name, parameters, arguments, path)     \
    __attribute__ ((visibility ("default"))) int name parameters \
    {                                                            \
        static const auto call = real<int (*) (...)> (#name);    \
        va_list args;                                            \
        va_start (args, flags);                                  \
        const auto mode = modeOf (flags, args);                  \
        va_end (args);                                           \
        hold (#name, path);                                      \
        return call arguments;                                   \
    }

    VELMORA_HELD_OPEN (open, (const char* p, int flags, ...), (p, flags, mode), p)
    VELMORA_HELD_OPEN (open64, (const char* p, int flags, ...), (p, flags, mode), p)
    VELMORA_HELD_OPEN (openat, (int d, const char* p, int flags, ...), (d, p, flags, mode), p)
    VELMORA_HELD_OPEN (openat64, (int d, const char* p, int flags, ...), (d, p, flags, mode), p)

#undef VELMORA_HELD_OPEN
}

#include "model/platform/SharedMemoryRegion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
namespace
{
juce::String posixName (const juce::String& name) { return "/" + name; }

juce::String errnoText (const char* operation)
{
    return juce::String (operation) + ": " + juce::String (std::strerror (errno));
}

/** The object a path names now, as the system has it: the shared memory name space or the file system. */
bool statName (const juce::String& path, bool isFile, struct stat& info)
{
    if (isFile)
        return lstat (path.toRawUTF8(), &info) == 0;

    const int fd = shm_open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC, 0);

    if (fd < 0)
        return false;

    const bool ok = fstat (fd, &info) == 0;
    ::close (fd);
    return ok;
}

/** True when the path still names the object open on fd (nobody removed it, nor put another in its place). */
bool nameStillRefersTo (int fd, const juce::String& path, bool isFile)
{
    struct stat ours
    {
    }, named {};

    return fstat (fd, &ours) == 0 && ours.st_nlink > 0 && statName (path, isFile, named) && named.st_dev == ours.st_dev
           && named.st_ino == ours.st_ino;
}

void unlinkName (const juce::String& path, bool isFile)
{
    if (isFile)
        ::unlink (path.toRawUTF8());
    else
        shm_unlink (path.toRawUTF8());
}

/** Removes the named object when it is one of ours that a private open would take, and no process holds it. */
bool removeUnused (int fd, const juce::String& path, bool isFile, size_t numBytes)
{
    if (fd < 0)
        return false;

    struct stat info
    {
    };

    // Every user holds a shared lock on it for as long as it has it open: an exclusive one means none is left
    const bool stale = fstat (fd, &info) == 0 && info.st_uid == geteuid() && S_ISREG (info.st_mode)
                       && (info.st_mode & 077) == 0 && (size_t) info.st_size == numBytes
                       && flock (fd, LOCK_EX | LOCK_NB) == 0 && nameStillRefersTo (fd, path, isFile);

    if (stale)
        unlinkName (path, isFile);

    ::close (fd);
    return stale;
}
} // namespace

SharedMemoryRegion::~SharedMemoryRegion() { close(); }

SharedMemoryRegion::SharedMemoryRegion (SharedMemoryRegion&& other) noexcept { *this = std::move (other); }

SharedMemoryRegion& SharedMemoryRegion::operator= (SharedMemoryRegion&& other) noexcept
{
    if (this != &other)
    {
        close();
        data = std::exchange (other.data, nullptr);
        size = std::exchange (other.size, 0);
        handle = std::exchange (other.handle, -1);
        created = std::exchange (other.created, false);
        heldByAnotherUser = std::exchange (other.heldByAnotherUser, false);
        regionName = std::move (other.regionName);
        lastError = std::move (other.lastError);
        removalPath = std::move (other.removalPath);
        removalIsFile = std::exchange (other.removalIsFile, false);
    }

    return *this;
}

bool SharedMemoryRegion::isValidName (const juce::String& name)
{
    return name.isNotEmpty() && name.length() <= 200
           && name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
}

bool SharedMemoryRegion::open (const juce::String& name, size_t numBytes, Mode mode)
{
    close();
    lastError.clear();

    if (! isValidName (name))
    {
        lastError = "shared memory: invalid name";
        return false;
    }

    if (numBytes == 0)
    {
        lastError = "shared memory: zero size";
        return false;
    }

    created = false;
    heldByAnotherUser = false;

    if (mode == Mode::createOrOpenPrivate)
    {
        const auto path = posixName (name);
        const int fd = openPrivateWith (
            [&path] (bool make)
            {
                return make ? shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                            : shm_open (path.toRawUTF8(), O_RDWR | O_CLOEXEC, 0);
            },
            [&path] { shm_unlink (path.toRawUTF8()); }, path, false, numBytes);

        return fd >= 0 && mapPrivate (fd, numBytes, name, path, false);
    }

    const auto flags = mode == Mode::createOrOpen ? (O_RDWR | O_CREAT) : O_RDWR;
    const int fd = shm_open (posixName (name).toRawUTF8(), flags | O_CLOEXEC, 0600);

    if (fd < 0)
    {
        lastError = errnoText ("shm_open");
        return false;
    }

    struct stat info
    {
    };

    if (fstat (fd, &info) != 0)
    {
        lastError = errnoText ("fstat");
        ::close (fd);
        return false;
    }

    if ((size_t) info.st_size < numBytes)
    {
        if (mode == Mode::openExisting)
        {
            lastError = "shared memory: region too small";
            ::close (fd);
            return false;
        }

        // A fresh region reads as zeros after growing.
        if (ftruncate (fd, (off_t) numBytes) != 0)
        {
            lastError = errnoText ("ftruncate");
            ::close (fd);
            return false;
        }
    }

    void* mapped = mmap (nullptr, numBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);

    if (mapped == MAP_FAILED)
    {
        lastError = errnoText ("mmap");
        ::close (fd);
        return false;
    }

    // Counted among the region's users while mapped, so a private user closing meanwhile leaves it in place;
    // a region in the middle of its removal is mapped all the same (this mode never removes it).
    flock (fd, LOCK_SH | LOCK_NB);
    data = mapped;
    size = numBytes;
    handle = fd;
    regionName = name;
    return true;
}

bool SharedMemoryRegion::openPrivateFile (const juce::File& file, size_t numBytes)
{
    close();
    lastError.clear();
    created = false;
    heldByAnotherUser = false;

    if (numBytes == 0 || file.getFullPathName().isEmpty())
    {
        lastError = "shared memory: no file or zero size";
        return false;
    }

    const auto path = file.getFullPathName();
    const int fd = openPrivateWith (
        [&path] (bool make)
        {
            return make ? ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                        : ::open (path.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        },
        [&path] { ::unlink (path.toRawUTF8()); }, path, true, numBytes);

    return fd >= 0 && mapPrivate (fd, numBytes, file.getFileName(), path, true);
}

bool SharedMemoryRegion::mapPrivate (int fd, size_t numBytes, const juce::String& name, const juce::String& path,
                                     bool isFile)
{
    void* mapped = mmap (nullptr, numBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);

    if (mapped == MAP_FAILED)
    {
        lastError = errnoText ("mmap");
        ::close (fd);
        created = false;
        return false;
    }

    // Sized again after mapping: a region cut short in between would fault on first touch
    struct stat info
    {
    };

    if (fstat (fd, &info) != 0 || (size_t) info.st_size != numBytes)
    {
        lastError = "shared memory: the region was resized while it was mapped";
        munmap (mapped, numBytes);
        ::close (fd);
        created = false;
        return false;
    }

    data = mapped;
    size = numBytes;
    handle = fd;
    regionName = name;
    removalPath = path;
    removalIsFile = isFile;
    return true;
}

int SharedMemoryRegion::joinUsers (int fd, const juce::String& path, bool isFile)
{
    // The last user to leave takes an exclusive lock to remove the region: a shared one waits for that to end,
    // and a region removed before the lock was had is left for a fresh one
    if (flock (fd, LOCK_SH | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK)
        {
            lastError = errnoText ("flock");
            return joinFailed;
        }

        return joinRetry;
    }

    return nameStillRefersTo (fd, path, isFile) ? joined : joinRetry;
}

template <typename OpenFn, typename RemoveFn>
int SharedMemoryRegion::openPrivateWith (OpenFn&& openFn, RemoveFn&& removeFn, const juce::String& path, bool isFile,
                                         size_t numBytes)
{
    // A region another process is still sizing reads as 0 bytes for a moment, and one its last user is removing
    // is gone a moment later: try again a few times
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        int fd = openFn (true);

        if (fd >= 0)
        {
            const auto joining = joinUsers (fd, path, isFile);

            if (joining != joined)
            {
                // Removed by a process clearing stale regions before the lock was had: made again
                ::close (fd);

                if (joining == joinFailed)
                    return -1;

                continue;
            }

            // The umask may have taken bits away; nobody else gets any
            if (fchmod (fd, 0600) != 0 || ftruncate (fd, (off_t) numBytes) != 0)
            {
                lastError = errnoText ("ftruncate");
                ::close (fd);
                removeFn(); // ours alone: nobody can have mapped it yet
                return -1;
            }

            created = true;
            return fd;
        }

        if (errno != EEXIST)
        {
            lastError = errnoText ("open");
            return -1;
        }

        fd = openFn (false);

        if (fd < 0)
        {
            if (errno == ENOENT)
                continue; // removed between the two calls

            lastError = errnoText ("open");
            heldByAnotherUser = errno == EACCES || errno == EPERM;
            return -1;
        }

        struct stat info
        {
        };

        if (fstat (fd, &info) != 0)
        {
            lastError = errnoText ("fstat");
            ::close (fd);
            return -1;
        }

        if (info.st_uid != geteuid())
        {
            lastError = "shared memory: the region belongs to another user";
            heldByAnotherUser = true;
        }
        else if ((info.st_mode & 077) != 0)
        {
            lastError = "shared memory: the region is open to other users";
            heldByAnotherUser = true;
        }
        else if (! S_ISREG (info.st_mode))
            lastError = "shared memory: the region is not a plain file";
        else if (info.st_size == 0)
        {
            ::close (fd);
            lastError = "shared memory: the region is not ready";
            usleep (1000);
            continue;
        }
        else if ((size_t) info.st_size != numBytes)
            lastError = "shared memory: the region has the wrong size";
        else
        {
            const auto joining = joinUsers (fd, path, isFile);

            if (joining == joined)
                return fd;

            ::close (fd);

            if (joining == joinFailed)
                return -1;

            lastError = "shared memory: the region is being removed";
            usleep (1000);
            continue;
        }

        ::close (fd);
        return -1;
    }

    return -1;
}

std::int64_t SharedMemoryRegion::getCurrentSize() const noexcept
{
    struct stat info
    {
    };

    if (handle < 0 || fstat (handle, &info) != 0)
        return -1;

    return (std::int64_t) info.st_size;
}

void SharedMemoryRegion::close()
{
    // The last user of a private region removes it: it alone can then take the exclusive lock, and holds it
    // while it checks that the name is still the region's and removes the name
    if (handle >= 0 && removalPath.isNotEmpty() && flock (handle, LOCK_EX | LOCK_NB) == 0
        && nameStillRefersTo (handle, removalPath, removalIsFile))
        unlinkName (removalPath, removalIsFile);

    if (data != nullptr)
        munmap (data, size);

    if (handle >= 0)
        ::close (handle);

    handle = -1;
    data = nullptr;
    size = 0;
    regionName.clear();
    removalPath.clear();
    removalIsFile = false;
}

bool SharedMemoryRegion::remove (const juce::String& name)
{
    return isValidName (name) && shm_unlink (posixName (name).toRawUTF8()) == 0;
}

bool SharedMemoryRegion::removeIfUnused (const juce::String& name, size_t numBytes)
{
    if (! isValidName (name))
        return false;

    const auto path = posixName (name);
    return removeUnused (shm_open (path.toRawUTF8(), O_RDWR | O_CLOEXEC, 0), path, false, numBytes);
}

bool SharedMemoryRegion::removeFileIfUnused (const juce::File& file, size_t numBytes)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    return removeUnused (::open (path.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC), path, true, numBytes);
}
} // namespace platform

} // namespace velmora::model

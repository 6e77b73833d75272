#include "model/platform/SharedMemoryRegion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
            [&path] { shm_unlink (path.toRawUTF8()); }, numBytes);

        return fd >= 0 && mapPrivate (fd, numBytes, name);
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
    ::close (fd);

    if (mapped == MAP_FAILED)
    {
        lastError = errnoText ("mmap");
        return false;
    }

    data = mapped;
    size = numBytes;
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
        [&path] { ::unlink (path.toRawUTF8()); }, numBytes);

    return fd >= 0 && mapPrivate (fd, numBytes, file.getFileName());
}

bool SharedMemoryRegion::mapPrivate (int fd, size_t numBytes, const juce::String& name)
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
    return true;
}

template <typename OpenFn, typename RemoveFn>
int SharedMemoryRegion::openPrivateWith (OpenFn&& openFn, RemoveFn&& removeFn, size_t numBytes)
{
    // A region another process is still sizing reads as 0 bytes for a moment: try again a few times
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        int fd = openFn (true);

        if (fd >= 0)
        {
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
            return fd;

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
    if (data != nullptr)
        munmap (data, size);

    if (handle >= 0)
        ::close (handle);

    handle = -1;
    data = nullptr;
    size = 0;
    regionName.clear();
}

bool SharedMemoryRegion::remove (const juce::String& name)
{
    return isValidName (name) && shm_unlink (posixName (name).toRawUTF8()) == 0;
}
} // namespace platform

} // namespace velmora::model

#include "SharedMemoryRegion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
        created = std::exchange (other.created, false);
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

    if (mode == Mode::createOrOpenPrivate)
    {
        const int fd = openPrivate (name, numBytes);

        if (fd < 0)
            return false;

        void* mapped = mmap (nullptr, numBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close (fd);

        if (mapped == MAP_FAILED)
        {
            lastError = errnoText ("mmap");
            created = false;
            return false;
        }

        data = mapped;
        size = numBytes;
        regionName = name;
        return true;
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

int SharedMemoryRegion::openPrivate (const juce::String& name, size_t numBytes)
{
    const auto path = posixName (name);

    // A region another process is still sizing reads as 0 bytes for a moment: try again a few times
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        int fd = shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd >= 0)
        {
            // The umask may have taken bits away; nobody else gets any
            if (fchmod (fd, 0600) != 0 || ftruncate (fd, (off_t) numBytes) != 0)
            {
                lastError = errnoText ("ftruncate");
                ::close (fd);
                shm_unlink (path.toRawUTF8()); // ours alone: nobody can have mapped it yet
                return -1;
            }

            created = true;
            return fd;
        }

        if (errno != EEXIST)
        {
            lastError = errnoText ("shm_open");
            return -1;
        }

        fd = shm_open (path.toRawUTF8(), O_RDWR | O_CLOEXEC, 0);

        if (fd < 0)
        {
            if (errno == ENOENT)
                continue; // removed between the two calls

            lastError = errnoText ("shm_open");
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
            lastError = "shared memory: the region belongs to another user";
        else if ((info.st_mode & 077) != 0)
            lastError = "shared memory: the region is open to other users";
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

void SharedMemoryRegion::close()
{
    if (data != nullptr)
        munmap (data, size);

    data = nullptr;
    size = 0;
    regionName.clear();
}

bool SharedMemoryRegion::remove (const juce::String& name)
{
    return isValidName (name) && shm_unlink (posixName (name).toRawUTF8()) == 0;
}
} // namespace platform

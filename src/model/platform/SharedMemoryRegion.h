#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** A named region of memory shared between processes (POSIX shm_open and mmap).

    The writer side creates the region (or opens it when it already exists) and the reader side opens
    an existing one. Names may hold only letters, digits, '_' and '-'.

    Every open region keeps its handle with a shared lock (flock) on it, so the system knows who still uses
    it; a crashed process's lock goes with it. A private region (Mode::createOrOpenPrivate, openPrivateFile)
    is removed by the last of its users to close it: that one alone gets the exclusive lock, and removes the
    name while it holds it. An open that finds a region being removed waits for a fresh one. The other modes
    count as users while mapped but never remove the region, which outlives them.
*/
class SharedMemoryRegion
{
public:
    enum class Mode
    {
        createOrOpen, ///< make the region when missing, grow it to the asked size
        openExisting, ///< fail unless the region exists and is at least the asked size
        createOrOpenPrivate ///< make the region for this user alone (mode 0600), or open one that is exactly
            ///< the asked size, belongs to this user and grants nobody else any access
    };

    SharedMemoryRegion() = default;
    ~SharedMemoryRegion();

    SharedMemoryRegion (SharedMemoryRegion&&) noexcept;
    SharedMemoryRegion& operator= (SharedMemoryRegion&&) noexcept;
    SharedMemoryRegion (const SharedMemoryRegion&) = delete;
    SharedMemoryRegion& operator= (const SharedMemoryRegion&) = delete;

    /** Maps the region. Returns false with a short message in lastError on failure. */
    bool open (const juce::String& name, size_t numBytes, Mode mode);

    /** Maps a regular file inside a folder of this user alone (a tmpfs such as $XDG_RUNTIME_DIR) under the rules
        of Mode::createOrOpenPrivate: made with mode 0600 when missing, else opened only when it is ours, grants
        nobody else any access and has exactly the asked size. Symbolic links are refused.
    */
    bool openPrivateFile (const juce::File& file, size_t numBytes);

    /** Unmaps the region. A private region that no other process (nor other handle) has open is removed; any
        other stays for its other users.
    */
    void close();

    bool isOpen() const noexcept { return data != nullptr; }

    /** True when the last successful open made the region rather than finding it. */
    bool wasCreated() const noexcept { return created; }

    /** True when the last open failed because the region exists but belongs to another user or is open to
        other users (a private open only).
    */
    bool wasHeldByAnotherUser() const noexcept { return heldByAnotherUser; }

    /** The region's size as the system has it now (fstat on the handle an open keeps), -1 without a
        handle. Another process of this user may have cut the region short since it was mapped: what lies past
        the new size must not be touched. A system call: never on an audio thread.
    */
    std::int64_t getCurrentSize() const noexcept;
    void* getData() const noexcept { return data; }
    size_t getSize() const noexcept { return size; }
    const juce::String& getName() const noexcept { return regionName; }
    const juce::String& getLastError() const noexcept { return lastError; }

    /** Removes a named region from the system (its current users keep their mappings). */
    static bool remove (const juce::String& name);

    /** Removes a region that a crashed process left: only one of this user's that a private open of numBytes
        would take and that nobody has open. True when it was removed.
    */
    static bool removeIfUnused (const juce::String& name, size_t numBytes);

    /** The same for a private region in a file (openPrivateFile). */
    static bool removeFileIfUnused (const juce::File& file, size_t numBytes);

    /** True when the name is one this class accepts. */
    static bool isValidName (const juce::String& name);

private:
    void* data = nullptr;
    size_t size = 0;
    int handle = -1;
    bool created = false, heldByAnotherUser = false;
    juce::String regionName, lastError;
    juce::String removalPath; // a private region's name or file path, removed by its last user
    bool removalIsFile = false;

    enum
    {
        joined,
        joinRetry,
        joinFailed
    };

    /** Takes the shared lock of a user on fd, once the name still refers to it. */
    int joinUsers (int fd, const juce::String& path, bool isFile);

    template <typename OpenFn, typename RemoveFn>
    int openPrivateWith (OpenFn&& openFn, RemoveFn&& removeFn, const juce::String& path, bool isFile, size_t numBytes);
    bool mapPrivate (int fd, size_t numBytes, const juce::String& name, const juce::String& path, bool isFile);
};
} // namespace platform

} // namespace velmora::model

#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace platform
{
/** A named region of memory shared between processes (POSIX shm_open and mmap).

    The writer side creates the region (or opens it when it already exists) and the reader side opens
    an existing one. The region outlives the handles, so a reader that starts before a writer simply
    fails to open and tries again later. Names may hold only letters, digits, '_' and '-'.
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

    /** Unmaps the region; the region itself stays for other processes. */
    void close();

    bool isOpen() const noexcept { return data != nullptr; }

    /** True when the last successful open made the region rather than finding it. */
    bool wasCreated() const noexcept { return created; }

    /** True when the last open failed because the region exists but belongs to another user or is open to
        other users (a private open only).
    */
    bool wasHeldByAnotherUser() const noexcept { return heldByAnotherUser; }

    /** The region's size as the system has it now (fstat on the handle a private open keeps), -1 without a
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

    /** True when the name is one this class accepts. */
    static bool isValidName (const juce::String& name);

private:
    void* data = nullptr;
    size_t size = 0;
    int handle = -1;
    bool created = false, heldByAnotherUser = false;
    juce::String regionName, lastError;

    template <typename OpenFn, typename RemoveFn>
    int openPrivateWith (OpenFn&& openFn, RemoveFn&& removeFn, size_t numBytes);
    bool mapPrivate (int fd, size_t numBytes, const juce::String& name);
};
} // namespace platform

} // namespace velmora::model

#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
/** A FIFO in folder: an open() of it for reading blocks until someone opens it for writing. Its destructor opens it
    for writing once, so that a reader still blocked in open() goes on (and reads the end of the file).
*/
struct Fifo
{
    Fifo (const juce::File& folder, const juce::String& name)
        : file (folder.getChildFile (name))
    {
        made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
    }

    ~Fifo() { releaseReaders(); }

    /** Lets every reader blocked in open() go on; no effect when none is. */
    void releaseReaders() const
    {
        if (const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close (fd);
    }

    const juce::File file;
    bool made = false;

    JUCE_DECLARE_NON_COPYABLE (Fifo)
};

/** Makes every open() of a regular file block, as a network mount that stopped answering does: a write lease,
    which each open breaks and then waits for (up to the system's lease-break time, 45 s by default). The lease is
    given back when this goes. held is false where the file system takes no leases.
*/
struct HeldOpenFile
{
    explicit HeldOpenFile (const juce::File& fileToHold)
        : file (fileToHold)
    {
        // A broken lease signals its holder with SIGIO, which would end the process.
        previous = std::signal (SIGIO, SIG_IGN);
        fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR);
        held = fd >= 0 && ::fcntl (fd, F_SETLEASE, F_WRLCK) == 0;
    }

    ~HeldOpenFile()
    {
        release();
        std::signal (SIGIO, previous);
    }

    void release()
    {
        if (fd >= 0)
        {
            ::fcntl (fd, F_SETLEASE, F_UNLCK);
            ::close (fd);
            fd = -1;
        }
    }

    const juce::File file;
    int fd = -1;
    bool held = false;
    void (*previous) (int) = SIG_DFL;

    JUCE_DECLARE_NON_COPYABLE (HeldOpenFile)
};

/** Runs call on a thread of its own and says whether it returned within milliseconds. When it did not, release
    runs when this goes (it lets the call go on, say by opening a FIFO for writing), and then the thread is joined.
*/
struct BoundedCall
{
    BoundedCall (std::function<void()> call, int milliseconds, std::function<void()> releaseIfHeld)
        : release (std::move (releaseIfHeld))
    {
        std::packaged_task<void()> task (std::move (call));
        auto done = task.get_future();
        thread = std::thread (std::move (task));
        returned = done.wait_for (std::chrono::milliseconds (milliseconds)) == std::future_status::ready;
    }

    ~BoundedCall()
    {
        if (! returned && release != nullptr)
            release();

        thread.join();
    }

    std::function<void()> release;
    std::thread thread;
    bool returned = false;

    JUCE_DECLARE_NON_COPYABLE (BoundedCall)
};
} // namespace testsupport

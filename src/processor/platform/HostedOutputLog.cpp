#include "processor/platform/HostedOutputLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor::hostedoutput
{

namespace
{
constexpr juce::int64 logLimit = 4 * 1024 * 1024;

struct Diversion
{
    std::mutex lock;
    juce::File logFile;
    bool allowed = false;
    std::atomic<bool> diverted { false };
    int terminal = -1; ///< the standard output the process started with
};

Diversion& diversion()
{
    static Diversion d;
    return d;
}

/** Appends what the pipe brings to the log, moving a full log aside; runs for the rest of the process. */
void copyToLog (int from, juce::File log)
{
    char buffer[4096];
    int out = -1;
    juce::int64 written = 0;

    const auto open = [&]
    {
        out = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        written = log.getSize();
    };

    open();

    for (;;)
    {
        const auto got = ::read (from, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        if (written + got > logLimit)
        {
            if (out >= 0)
                ::close (out);

            log.moveFileTo (log.getSiblingFile (log.getFileNameWithoutExtension() + ".old.log"));
            open();
        }

        if (out >= 0)
            for (ssize_t done = 0; done < got;)
            {
                const auto put = ::write (out, buffer + done, (size_t) (got - done));

                if (put < 0 && errno == EINTR)
                    continue;

                if (put <= 0)
                    break;

                done += put;
            }

        written += got;
    }

    if (out >= 0)
        ::close (out);
}
} // namespace

void allowDiversion (const juce::File& logFile)
{
    auto& d = diversion();
    const std::lock_guard<std::mutex> held (d.lock);

    if (! d.diverted.load())
    {
        d.logFile = logFile;
        d.allowed = logFile != juce::File();
    }
}

bool divertBeforePluginLoads()
{
    auto& d = diversion();

    if (d.diverted.load())
        return true;

    const std::lock_guard<std::mutex> held (d.lock);

    if (d.diverted.load() || ! d.allowed)
        return d.diverted.load();

    d.logFile.getParentDirectory().createDirectory();
    int ends[2] = { -1, -1 };

    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return false;

    d.terminal = ::fcntl (STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    std::fflush (stdout);
    std::fflush (stderr);

    if (::dup2 (ends[1], STDOUT_FILENO) < 0 || ::dup2 (ends[1], STDERR_FILENO) < 0)
    {
        if (d.terminal >= 0)
        {
            ::dup2 (d.terminal, STDOUT_FILENO);
            ::close (d.terminal);
            d.terminal = -1;
        }

        ::close (ends[0]);
        ::close (ends[1]);
        return false;
    }

    ::close (ends[1]);
    std::thread (copyToLog, ends[0], d.logFile).detach();
    d.diverted.store (true);
    return true;
}

bool isDiverted() noexcept { return diversion().diverted.load(); }

void writeToTerminal (const juce::String& text)
{
    auto& d = diversion();
    const auto fd = d.diverted.load() && d.terminal >= 0 ? d.terminal : STDOUT_FILENO;
    std::fflush (stdout);
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    for (size_t done = 0; done < size;)
    {
        const auto put = ::write (fd, bytes + done, size - done);

        if (put < 0 && errno == EINTR)
            continue;

        if (put <= 0)
            break;

        done += (size_t) put;
    }
}

} // namespace velmora::processor::hostedoutput

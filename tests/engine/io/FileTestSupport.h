#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace iotest
{
/** A fresh temporary folder, removed with everything in it. */
struct Folder
{
    explicit Folder (const juce::String& prefix = "velmora-io-")
        : dir (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + juce::Uuid().toString()))
    {
        dir.createDirectory();
    }

    ~Folder() { dir.deleteRecursively(); }

    /** The names of the files in it, sorted. */
    juce::StringArray names() const
    {
        juce::StringArray result;

        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, "*"))
            result.add (f.getFileName());

        result.sort (false);
        return result;
    }

    juce::File dir;
};

/** Runs fn in a child process whose files may not grow past limit bytes (a real EFBIG, even for root); the
    child's answer.
*/
inline bool runWithFileSizeLimit (rlim_t limit, const std::function<bool()>& fn)
{
    const pid_t pid = fork();

    if (pid == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the child
        const rlimit r { limit, limit };
        setrlimit (RLIMIT_FSIZE, &r);
        _exit (fn() ? 0 : 1);
    }

    int status = 0;
    waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace iotest

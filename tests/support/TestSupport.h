#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

namespace testsupport
{
/** The build folder the tests were configured for (from the test environment). */
juce::File buildFolder();

/** The source tree the tests were configured from (from the test environment, else the build folder's parent). */
juce::File sourceFolder();

/** The contents of a file under tests/ of the source tree (e.g. "processor/plugin/fixtures/x.bin"); empty when missing. */
juce::MemoryBlock testDataFile (const juce::String& pathUnderTests);

/** The folder that holds the built plug-in formats of one plug-in target ("Velmora", "VelmoraAudioSend"). */
juce::File artefactsFolder (const juce::String& target);

/** A fresh temporary folder, deleted when the object goes. */
/** Creates a new folder in the system's temporary folder whose name starts with prefix, atomically: test
    processes running side by side never get the same one.
*/
juce::File createUniqueTemporaryFolder (const juce::String& prefix);

struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

/** Runs a tool with an argument list (never a shell) and waits up to 60 s; its stdout (and stderr unless
    withStdErr is false), empty when it could not start. exitCode, when given, receives its exit code.
*/
juce::String runTool (const juce::StringArray& args, int* exitCode = nullptr, bool withStdErr = true);

/** Makes a clip with ffmpeg (an argument list, no shell) named name in folder, from ffmpeg's options before the
    output file; adds a test failure when ffmpeg fails. The clip's file.
*/
juce::File makeFfmpegClip (const juce::File& folder, const juce::String& name, const juce::StringArray& options);

/** What `gio trash --list` shows for the desktop trash of the test's home (gio reads the trash through the GVfs
    daemon, which needs a session bus: a private one for the call).
*/
juce::String listDesktopTrash();

/** The desktop trash's copies of the file that stood at original, found by the path their restore records hold: a
    file trashed under a name the trash already knows is renamed ("Name.2.ext").
*/
juce::Array<juce::File> trashedCopiesOf (const juce::File& original);

/** Removes the trash's copies of the file and their restore records, so the trash forgets the name. */
void removeTrashedCopiesOf (const juce::File& original);

/** Sets an environment variable for the lifetime of the object, then restores it. */
struct ScopedEnvironmentVariable
{
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

    const juce::String name;
    bool hadValue = false;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** How long a wait for another thread may last before the test fails: far past what a passing run needs, so that
    it only bounds a run that would otherwise hang. */
constexpr int failureBoundMs = 20000;

/** A count that other threads raise, and a wait for it to reach a value. */
class CountWait
{
public:
    void add (int n = 1);

    /** False when the count is still below count at the failure bound. */
    bool waitForAtLeast (int count, int limitMs = failureBoundMs);

    int get();

private:
    std::mutex lock;
    std::condition_variable raised;
    int value = 0;
};

/** Checks a condition that another thread makes true until it holds, looking every millisecond; false when it
    still does not hold at the limit. For states that give no notice of their own. */
bool waitUntil (const std::function<bool()>& holds, int limitMs = failureBoundMs);

/** The kernel's ids of this process's threads (Linux: /proc/self/task). */
std::set<int> processThreadIds();

/** The kernel's id of the calling thread. */
int currentThreadKernelId();

/** True when the thread with this kernel id sleeps in the kernel: blocked on a lock, an event or a time-out. */
bool threadIsAsleep (int kernelId);
} // namespace testsupport

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport
{
juce::File buildFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_BUILD_DIR", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    // Test executables live in <build>/tests.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

juce::File sourceFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_SOURCE_DIR", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    // The source tree this build was configured from, wherever its build folder is.
    return juce::File (VELMORA_SOURCE_DIR);
}

juce::MemoryBlock testDataFile (const juce::String& pathUnderTests)
{
    juce::MemoryBlock data;
    sourceFolder().getChildFile ("tests").getChildFile (pathUnderTests).loadFileAsData (data);
    return data;
}

juce::File artefactsFolder (const juce::String& target)
{
    auto type = juce::SystemStats::getEnvironmentVariable ("VELMORA_BUILD_TYPE", "Release");

    if (type.isEmpty())
        type = "Release";

    return buildFolder().getChildFile (target + "_artefacts").getChildFile (type);
}

juce::File createUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile (prefix + "-XXXXXX")
                             .getFullPathName()
                             .toStdString();
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back (0);

    if (::mkdtemp (path.data()) == nullptr)
        return {};

    return juce::File (juce::String (path.data()));
}

juce::String runTool (const juce::StringArray& args, int* exitCode, bool withStdErr)
{
    juce::ChildProcess child;
    const auto streams = juce::ChildProcess::wantStdOut | (withStdErr ? juce::ChildProcess::wantStdErr : 0);

    if (! child.start (args, streams))
        return {};

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (exitCode != nullptr)
        *exitCode = (int) child.getExitCode();

    return output;
}

juce::String listDesktopTrash()
{
    return runTool ({ "dbus-run-session", "--", "gio", "trash", "--list" }, nullptr, false);
}

TemporaryFolder::TemporaryFolder()
    : folder (createUniqueTemporaryFolder ("velmora-test"))
{
}

TemporaryFolder::~TemporaryFolder() { folder.deleteRecursively(); }

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* n, const juce::String& value)
    : name (n)
{
    if (const char* old = std::getenv (n))
    {
        hadValue = true;
        previous = old;
    }

    setenv (n, value.toRawUTF8(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (hadValue)
        setenv (name.toRawUTF8(), previous.toRawUTF8(), 1);
    else
        unsetenv (name.toRawUTF8());
}
//==============================================================================
void CountWait::add (int n)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        value += n;
    }

    raised.notify_all();
}

bool CountWait::waitForAtLeast (int count, int limitMs)
{
    std::unique_lock<std::mutex> guard (lock);
    return raised.wait_for (guard, std::chrono::milliseconds (limitMs), [&] { return value >= count; });
}

int CountWait::get()
{
    const std::lock_guard<std::mutex> guard (lock);
    return value;
}

bool waitUntil (const std::function<bool()>& holds, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);

    while (! holds())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1)); // between looks only
    }

    return true;
}

std::set<int> processThreadIds()
{
    std::set<int> ids;

    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        ids.insert (entry.getFile().getFileName().getIntValue());

    return ids;
}

int currentThreadKernelId() { return (int) syscall (SYS_gettid); }

bool threadIsAsleep (int kernelId)
{
    // The state follows the command name, which is in parentheses and may hold any character.
    std::ifstream file ("/proc/self/task/" + std::to_string (kernelId) + "/stat");
    std::string stat;
    std::getline (file, stat);
    const auto nameEnd = stat.rfind (')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'S';
}
juce::File makeFfmpegClip (const juce::File& folder, const juce::String& name, const juce::StringArray& options)
{
    const auto file = folder.getChildFile (name);
    juce::StringArray args { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y" };
    args.addArray (options);
    args.add (file.getFullPathName());
    int exitCode = -1;
    const auto output = runTool (args, &exitCode);
    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_TRUE (file.existsAsFile()) << name;
    return file;
}

} // namespace testsupport

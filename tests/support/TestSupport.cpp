/*
 * Gives tests their folders, external tools, views of the desktop trash and waits on other
 * threads. Build and source paths come from the environment first, and otherwise from the
 * executable's place or a compiled-in path. Trash lookups start from the restore records, match
 * the decoded original path and go from there to the stored file. They use the data folder that
 * GLib keeps from its first read, so that read has to happen before a test changes HOME. Thread
 * waits have a time limit and report a timeout as false.
 */
#include "support/TestSupport.h"

#include <glib.h>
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
    // The quoted name is looked up in the environment at run time, while the bare
    // VELMORA_SOURCE_DIR below is a macro fixed when the tests are compiled.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_SOURCE_DIR", {});

    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);

    // The source tree this build was configured from, wherever its build folder is.
    return juce::File (VELMORA_SOURCE_DIR);
}

juce::MemoryBlock testDataFile (const juce::String& pathUnderTests)
{
    // The result of the load is not checked, so a missing file and an empty one both give an empty
    // block.
    juce::MemoryBlock data;
    sourceFolder().getChildFile ("tests").getChildFile (pathUnderTests).loadFileAsData (data);
    return data;
}

juce::File artefactsFolder (const juce::String& target)
{
    auto type = juce::SystemStats::getEnvironmentVariable ("VELMORA_BUILD_TYPE", "Release");

    // The default above only covers an unset variable. One that is set to empty text comes back
    // empty and is caught here.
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
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy of the pattern.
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

    // Reading to the end of the output comes before the wait, because a tool that writes more than
    // the pipe holds would block and never exit.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (exitCode != nullptr)
        *exitCode = (int) child.getExitCode();

    return output;
}

juce::String listDesktopTrash()
{
    // Standard error is left out so that warnings from the bus or gio don't mix with the listed
    // entries.
    return runTool ({ "dbus-run-session", "--", "gio", "trash", "--list" }, nullptr, false);
}

namespace
{
/** The desktop trash of the run's home: the one of the data folder the desktop library read first. */
juce::File desktopTrashFolder()
{
    return juce::File (juce::CharPointer_UTF8 (g_get_user_data_dir())).getChildFile ("Trash");
}

/** A restore record's path with its %XX escapes decoded. */
juce::String unescapedTrashPath (const juce::String& escaped)
{
    juce::MemoryOutputStream bytes;
    const auto* raw = escaped.toRawUTF8();

    for (size_t i = 0; raw[i] != 0; ++i)
    {
        // A '%' without two hex digits after it is kept as it stands. At the end of the text the
        // terminator is no hex digit, so the test stops before reading past it.
        if (raw[i] == '%' && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 1]) >= 0
            && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 2]) >= 0)
        {
            // Escapes stand for bytes, not characters: "%C3%A9" gives 12 * 16 + 3 = 195 and 10 *
            // 16 + 9 = 169, which together decode as one accented letter once all bytes are
            // collected.
            bytes.writeByte ((char) (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 1]) * 16
                                     + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) raw[i + 2])));
            i += 2;
        }
        else
        {
            bytes.writeByte (raw[i]);
        }
    }

    return bytes.toUTF8();
}

/** The restore records of the trash whose path is the original's. */
juce::Array<juce::File> trashRecordsOf (const juce::File& original)
{
    juce::Array<juce::File> records;

    for (const auto& entry : juce::RangedDirectoryIterator (desktopTrashFolder().getChildFile ("info"), false,
                                                            "*.trashinfo", juce::File::findFiles))
    {
        for (const auto& line : juce::StringArray::fromLines (entry.getFile().loadFileAsString()))
        {
            if (line.startsWith ("Path=") && unescapedTrashPath (line.substring (5)) == original.getFullPathName())
            {
                records.add (entry.getFile());
                // One match is enough; reading on could add the same record twice.
                break;
            }
        }
    }

    return records;
}

juce::File trashedFileOf (const juce::File& record)
{
    // Only the last extension is dropped, so the record "clip.2.wav.trashinfo" leads to the stored
    // file "clip.2.wav".
    return desktopTrashFolder().getChildFile ("files").getChildFile (record.getFileNameWithoutExtension());
}
} // namespace

juce::Array<juce::File> trashedCopiesOf (const juce::File& original)
{
    juce::Array<juce::File> copies;

    // A record whose stored file is gone is passed over.
    for (const auto& record : trashRecordsOf (original))
        if (trashedFileOf (record).exists())
            copies.add (trashedFileOf (record));

    return copies;
}

void removeTrashedCopiesOf (const juce::File& original)
{
    // Goes by the records rather than trashedCopiesOf, so a record left without its file is
    // removed too. The list is complete before the first deletion, so the directory isn't changed
    // while it is being walked.
    for (const auto& record : trashRecordsOf (original))
    {
        trashedFileOf (record).deleteRecursively();
        record.deleteFile();
    }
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
        // The flag tells an unset variable from one set to empty text. The old value is copied now
        // because the setenv below may invalidate the pointer from getenv.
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

    // The lock is already released here, so a woken thread can take it at once. All waiters are
    // woken because each may be waiting for a different count.
    raised.notify_all();
}

bool CountWait::waitForAtLeast (int count, int limitMs)
{
    std::unique_lock<std::mutex> guard (lock);
    // The count is tested before sleeping, so one reached earlier isn't missed, and once more at
    // the time limit. The lock is released during the sleep, which lets add() in.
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

    // The condition is tried before the clock, so it is looked at once even with a limit of 0.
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
    // In "12 (a) b) S 1" the last ')' closes the name and the state stands two characters after
    // it. A thread that has ended has no file to read, so the text stays empty and the answer is
    // false.
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'S';
}
juce::File makeFfmpegClip (const juce::File& folder, const juce::String& name, const juce::StringArray& options)
{
    const auto file = folder.getChildFile (name);
    juce::StringArray args { "ffmpeg", "-hide_banner", "-loglevel", "error", "-y" };
    args.addArray (options);
    args.add (file.getFullPathName());
    // Starts as a failure because runTool leaves it untouched when ffmpeg can't start. The checks
    // below record a failure without stopping, so the file is returned even if it was not made.
    int exitCode = -1;
    const auto output = runTool (args, &exitCode);
    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_TRUE (file.existsAsFile()) << name;
    return file;
}

} // namespace testsupport

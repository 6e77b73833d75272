/*
 * Keeps the on-disk traces of plug-in loading and the in-memory sets that go with them. The
 * breadcrumb writers append to one shared log under one mutex. The description cache ties each
 * saved description to the size and time of the plug-in's binary, so a changed binary drops its
 * entry. The dead-man file holds one record, written before a risky load and cleared by the token
 * it carries. A record still there at a restore, whose token is not live in this process, is read
 * as a load that never came back, and passesRestoreCheck then refuses that plug-in once.
 */
#include "processor/hosting/HostLoadFiles.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"

#include <mutex>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
// Tested only when writeHostBreadcrumb meets a log path it has not used yet, while the 1 MiB roll
// limit below is tested before each roll line.
constexpr juce::int64 maxBreadcrumbLogBytes = 2097152;
constexpr juce::int64 maxRollBreadcrumbLogBytes = 1024 * 1024;
constexpr juce::int64 maxCacheFileBytes = 1024 * 1024;
constexpr juce::int64 maxDeadmanBytes = 64 * 1024;

// Held by each log writer from opening the file to closing it. It is not recursive, so code that
// holds it must not call another of the writers.
std::mutex& breadcrumbMutex()
{
    static std::mutex mutex;
    return mutex;
}

/** A process-wide set of names, guarded by its own mutex. */
struct NameSet
{
    void add (const juce::String& name)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        names.insert (name);
    }

    void remove (const juce::String& name)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        names.erase (name);
    }

    // An empty name is never contained, even after add ({}), so a record without a token cannot
    // pass for a live load.
    bool contains (const juce::String& name)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return name.isNotEmpty() && names.count (name) > 0;
    }

private:
    std::mutex mutex;
    std::set<juce::String> names;
};

// Allocated once and not deleted, so code that runs during static destruction can still use the
// set.
NameSet& liveTokens()
{
    static auto* tokens = new NameSet(); // lives until the process ends
    return *tokens;
}

NameSet& hostedPaths()
{
    static auto* paths = new NameSet(); // lives until the process ends
    return *paths;
}

// Existing CRLF pairs become LF first, or their LF would gain a second CR: "a\r\nb\n" turns into
// "a\nb\n" and then "a\r\nb\r\n".
juce::String withCrLf (const juce::String& text) { return text.replace ("\r\n", "\n").replace ("\n", "\r\n"); }

// Sleeps 100 ms after each failed try, the fifth included, so a target that stays unwritable
// blocks the calling thread for about half a second before false comes back.
bool writeWithRetries (const juce::File& target, const juce::String& text)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (target.replaceWithText (text, false, false, "\r\n"))
            return true;

        juce::Thread::sleep (100);
    }

    return false;
}

/** Keeps the newer half of a log: its bytes from the first line that starts after the middle, through a
    temporary sibling (a failed write leaves the log as it was).
*/
void dropOlderHalfOfBreadcrumbLog (const juce::File& log)
{
    juce::MemoryBlock bytes;

    // With at least 2 bytes, start is at least 1, so data[start - 1] below stays inside the block.
    if (! log.loadFileAsData (bytes) || bytes.getSize() < 2)
        return;

    const auto* data = static_cast<const char*> (bytes.getData());
    auto start = bytes.getSize() / 2;

    // Stops just after a line feed, so neither a line nor a UTF-8 sequence is cut. For the 7 bytes
    // "abc\nde\n" start goes from 3 to 4 and "de\n" is kept. With no line feed from the middle on,
    // start reaches the end and the log becomes empty.
    while (start < bytes.getSize() && data[start - 1] != '\n')
        ++start;

    replaceFileWithTextSafely (log, juce::String::fromUTF8 (data + start, (int) (bytes.getSize() - start)));
}

juce::String hashText (const juce::String& path) { return juce::String (path.hashCode64()); }

// The lines are name, path, time and token, in that order. A missing or oversized file gives no
// lines, which is why callers test the size before they rely on an index.
juce::StringArray readDeadmanLines()
{
    const auto file = getDeadmanFile();

    if (! file.existsAsFile() || file.getSize() > maxDeadmanBytes)
        return {};

    juce::StringArray lines;
    lines.addLines (loadTextFileStrictly (file, maxDeadmanBytes));
    return lines;
}
} // namespace

juce::File getBreadcrumbLogFile() { return getAppDataFolder().getChildFile ("plugin_load_breadcrumbs.log"); }

juce::File getPluginCacheFolder() { return getAppDataFolder().getChildFile ("plugin_cache"); }

// Hashing turns a path with separators into one flat file name. The hash is written as a signed
// decimal, so the name may start with a minus sign.
juce::File getPluginCacheFile (const juce::String& path)
{
    return getPluginCacheFolder().getChildFile (hashText (path) + ".xml");
}

// Uses the same hash as the cache file but in hexadecimal, where a negative value has no sign: -1
// becomes sixteen f digits.
juce::File getScanSentinelFile (const juce::String& path)
{
    const auto hash = (juce::uint64) path.hashCode64();
    return getAppDataFolder().getChildFile ("scan_" + juce::String::toHexString ((juce::int64) hash) + ".inflight");
}

juce::File getDeadmanFile() { return getAppDataFolder().getChildFile ("plugin_load_inflight.deadman"); }

void writeHostBreadcrumb (const juce::String& text)
{
    const std::lock_guard<std::mutex> lock (breadcrumbMutex());
    // Starts as an empty File, so the first call takes the branch below, which creates the folder
    // and may rotate. The mutex guards it as well as the file.
    static juce::File log;

    // The first line into a log file rotates it (the app-data folder may move, as in tests)
    if (const auto current = getBreadcrumbLogFile(); log != current)
    {
        log = current;
        log.getParentDirectory().createDirectory();

        // Unlike the roll writer's halving, rotation here discards the whole content and leaves
        // one line that says so.
        if (log.existsAsFile() && log.getSize() > maxBreadcrumbLogBytes)
            log.replaceWithText ("(rotated - older breadcrumbs discarded)\r\n", false, false, "\r\n");
    }

    const auto now = juce::Time::getCurrentTime();
    // Milliseconds are padded to three digits, so 7 ms is written as ".007".
    const auto line =
        now.formatted ("%H:%M:%S.") + juce::String (now.getMilliseconds()).paddedLeft ('0', 3) + "  " + text + "\n";

    // JUCE opens an existing file with the position at its end, so this appends.
    juce::FileOutputStream out (log);

    if (out.openedOk())
        out.writeText (withCrLf (line), false, false, nullptr);
}

void appendRollBreadcrumb (const juce::String& text)
{
    // The audio thread never writes files: only the message thread's lines are kept
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const std::lock_guard<std::mutex> lock (breadcrumbMutex());
    const auto log = getBreadcrumbLogFile();

    if (! log.getParentDirectory().isDirectory())
        return;

    const auto line = withCrLf (juce::Time::getCurrentTime().formatted ("%H:%M:%S") + text + "\n");

    // The size is tested with the new line included, in UTF-8 bytes after the CRLF conversion, so
    // the log is cut before the write that would pass the limit.
    if (log.existsAsFile() && log.getSize() + (juce::int64) line.getNumBytesAsUTF8() > maxRollBreadcrumbLogBytes)
        dropOlderHalfOfBreadcrumbLog (log);

    juce::FileOutputStream out (log);

    if (out.openedOk())
        out.writeText (line, false, false, nullptr);
}

void appendHostBreadcrumb (const juce::String& text) { writeHostBreadcrumb ("  [host] " + text); }

void writeScanBreadcrumb (const juce::String& text)
{
    const std::lock_guard<std::mutex> lock (breadcrumbMutex());
    const auto log = getBreadcrumbLogFile();
    log.getParentDirectory().createDirectory();

    juce::FileOutputStream out (log);

    if (out.openedOk())
        out.writeText (withCrLf (juce::Time::getCurrentTime().formatted ("%H:%M:%S") + "  [scan] " + text + "\n"),
                       false, false, nullptr);
}

// For "/p/Foo.vst3" as a folder on x86-64 the result is
// "/p/Foo.vst3/Contents/x86_64-linux/Foo.so". A path that is not a folder comes back as it is,
// whether or not it exists.
juce::File getPluginBinary (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);

    if (! file.isDirectory())
        return file;

#if defined(__aarch64__)
    const auto arch = juce::String ("aarch64-linux");
#else
    const auto arch = juce::String ("x86_64-linux");
#endif

    const auto binaries = file.getChildFile ("Contents").getChildFile (arch);
    const auto named = binaries.getChildFile (file.getFileNameWithoutExtension() + ".so");

    if (named.existsAsFile())
        return named;

    // A bundle may have been renamed, so its library no longer matches the folder name; the first
    // .so found then stands in. With none, the expected name is returned although it does not
    // exist, and getPluginBinaryStamp turns that into a default stamp.
    const auto found = binaries.findChildFiles (juce::File::findFiles, false, "*.so");
    return found.isEmpty() ? named : found.getFirst();
}

PluginBinaryStamp getPluginBinaryStamp (const juce::String& path)
{
    const auto binary = getPluginBinary (path);

    if (binary == juce::File() || ! binary.existsAsFile())
        return {};

    return { binary.getSize(), binary.getLastModificationTime().toMilliseconds() };
}

std::unique_ptr<juce::PluginDescription> readCachedDescriptionText (const juce::String& text,
                                                                    const PluginBinaryStamp& current, bool& stale)
{
    const auto xml = readCachedDescriptionXml (text, current, stale);

    if (xml == nullptr)
        return {};

    auto description = std::make_unique<juce::PluginDescription>();

    // A description needs a name and a format to be of use. One without them gives null but leaves
    // stale as the reader set it.
    if (! description->loadFromXml (*xml) || description->name.isEmpty() || description->pluginFormatName.isEmpty())
        return {};

    return description;
}

std::unique_ptr<juce::PluginDescription> loadCachedDescription (const juce::String& path)
{
    const auto file = getPluginCacheFile (path);

    if (path.isEmpty() || ! file.existsAsFile())
        return {};

    // An oversized file is deleted unread, so the next save starts anew.
    if (file.getSize() > maxCacheFileBytes)
    {
        file.deleteFile();
        return {};
    }

    bool stale = false;
    auto description =
        readCachedDescriptionText (loadTextFileStrictly (file, maxCacheFileBytes), getPluginBinaryStamp (path), stale);

    if (stale)
        file.deleteFile();

    return description;
}

void saveCachedDescription (const juce::String& path, const juce::PluginDescription& description)
{
    const auto stamp = getPluginBinaryStamp (path);

    if (! stamp.isValid())
        return; // nothing to check a cached copy against: such plug-ins are described afresh each time

    const auto file = getPluginCacheFile (path);
    file.getParentDirectory().createDirectory();

    // The stamp goes into the description's own element as extra attributes. Size and time are
    // stored as text because the integer overload of setAttribute takes an int, too small for
    // milliseconds since 1970.
    auto xml = description.createXml();
    xml->setAttribute ("_cachedFileSize", juce::String (stamp.size));
    xml->setAttribute ("_cachedFileTime", juce::String (stamp.modified));
    xml->setAttribute ("_cachedFilePath", path);
    writeWithRetries (file, xml->toString());
}

void registerLoadToken (const juce::String& token) { liveTokens().add (token); }

bool isLiveLoadToken (const juce::String& token) { return liveTokens().contains (token); }

void rememberHostedPluginPath (const juce::String& path)
{
    if (path.isNotEmpty())
        hostedPaths().add (path);
}

bool wasHostedInThisProcess (const juce::String& path) { return hostedPaths().contains (path); }

// The token leaves the live set in any case, but the file goes only when its fourth line is this
// token. If load B has overwritten load A's record, the end of A leaves B's record in place.
void clearDeadmanFile (const juce::String& token)
{
    liveTokens().remove (token);
    const auto lines = readDeadmanLines();

    if (lines.size() > 3 && lines[3] == token)
        getDeadmanFile().deleteFile();
}

void writeDeadmanFile (const juce::PluginDescription& description, const juce::String& token)
{
    const auto file = getDeadmanFile();
    file.getParentDirectory().createDirectory();

    juce::StringArray lines;
    // Line breaks are removed so that each value keeps its line; a name with a line feed in it
    // would push the token from index 3 to 4, where it is not looked for.
    lines.add (description.name.removeCharacters ("\r\n"));
    lines.add (description.fileOrIdentifier.removeCharacters ("\r\n"));
    lines.add (juce::Time::getCurrentTime().toISO8601 (true));
    lines.add (token);
    writeWithRetries (file, lines.joinIntoString ("\n"));
}

// No file means nothing went wrong. A fresh process starts with no live tokens, so a record left
// by the last run falls through to the comparison, while a record of a load now running here
// passes and is kept.
bool passesRestoreCheck (const juce::String& name, const juce::String& path)
{
    const auto file = getDeadmanFile();

    if (! file.existsAsFile())
        return true;

    const auto lines = readDeadmanLines();

    if (lines.size() > 3 && lines[3].isNotEmpty() && isLiveLoadToken (lines[3]))
        return true; // another host of this process is loading right now

    // Deleted before the comparison, which makes the refusal happen once: the next try finds no
    // file and passes. A record that names another plug-in is used up here too.
    file.deleteFile();

    // A match on either name or path is enough, so a plug-in that was moved or renamed is still
    // recognised.
    if (lines.size() > 1 && (lines[0] == name || lines[1] == path))
    {
        writeHostBreadcrumb ("RESTORE REFUSED: '" + name
                             + "' crashed the process during its previous load - auto-reload skipped to break the "
                               "crash loop. Load it manually to retry.");
        return false;
    }

    return true;
}

} // namespace velmora::processor

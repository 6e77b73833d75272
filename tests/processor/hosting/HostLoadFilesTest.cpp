// The breadcrumb log, description cache, scan sentinel and dead-man record.

#include "processor/hosting/HostLoadFiles.h"

#include "engine/settings/AppFolders.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

namespace
{
juce::PluginDescription makeDescription (const juce::String& name, const juce::String& path)
{
    juce::PluginDescription description;
    description.name = name;
    description.fileOrIdentifier = path;
    description.pluginFormatName = "VST3";
    description.isInstrument = true;
    description.uniqueId = 1234;
    return description;
}

// Builds a VST3 bundle in the Linux layout, a folder with the library at Contents/x86_64-linux.
// The text's length becomes the binary's size. The bundle sits in a temporary folder of its own,
// so a test removes getParentDirectory() and not just the bundle.
juce::File makeBundle (const juce::String& name, const juce::String& binaryText)
{
    const auto bundle = juce::File::createTempFile ("bundles").getChildFile (name + ".vst3");
    const auto binary = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (name + ".so");
    binary.getParentDirectory().createDirectory();
    binary.replaceWithText (binaryText);
    return bundle;
}
} // namespace

TEST (HostLoadFiles, BreadcrumbLinesCarryMillisecondsAndCrLf)
{
    // A line feed inside the text becomes CR LF, and the time stands before the first line alone.
    writeHostBreadcrumb ("first\nsecond");
    const auto text = getBreadcrumbLogFile().loadFileAsString();
    EXPECT_TRUE (text.endsWith ("  first\r\nsecond\r\n")) << text;

    // "hh:mm:ss.mmm  " before the text.
    const auto line = text.fromLastOccurrenceOf ("\r\n", false, false);
    // Earlier lines may already be in the log, so the last match is sought and cut at the line
    // feed before it. That leaves hh:mm:ss.mmm, 12 characters with the dot at index 8.
    const auto last = text.upToLastOccurrenceOf ("  first", false, false).fromLastOccurrenceOf ("\n", false, false);
    EXPECT_EQ (last.length(), 12) << last;
    EXPECT_EQ (last[8], '.');
    juce::ignoreUnused (line);
}

TEST (HostLoadFiles, FileNamesFollowThePathsHash)
{
    const juce::String path = "/usr/lib/vst3/Some Synth.vst3";
    // The cache name is the signed decimal hash, the sentinel name the hexadecimal digits of the
    // same 64 bits. A hash of -1 gives -1.xml and scan_ffffffffffffffff.inflight. A change to
    // either form would orphan files already on disk.
    EXPECT_EQ (getPluginCacheFile (path).getFileName(), juce::String (path.hashCode64()) + ".xml");
    EXPECT_EQ (getPluginCacheFile (path).getParentDirectory(), getPluginCacheFolder());
    EXPECT_EQ (getScanSentinelFile (path).getFileName(),
               "scan_" + juce::String::toHexString ((juce::int64) (juce::uint64) path.hashCode64()) + ".inflight");
    EXPECT_EQ (getDeadmanFile().getFileName(), "plugin_load_inflight.deadman");
    EXPECT_EQ (getDeadmanFile().getParentDirectory(), getAppDataFolder());
}

TEST (HostLoadFiles, TheCacheIsKeyedByTheBundlesBinarySizeAndTime)
{
    const auto bundle = makeBundle ("Cached", "0123456789");
    const auto path = bundle.getFullPathName();
    // The path names a folder, so the stamp has to come from the library inside it: the folder's
    // own size and time need not change when its binary does.
    EXPECT_EQ (getPluginBinary (path).getFileName(), "Cached.so");
    EXPECT_EQ (getPluginBinaryStamp (path).size, 10);

    saveCachedDescription (path, makeDescription ("Cached", path));
    auto cached = loadCachedDescription (path);
    ASSERT_NE (cached, nullptr);
    EXPECT_EQ (cached->name, "Cached");
    EXPECT_EQ (cached->uniqueId, 1234);

    // Same size, new time: stale, and the cache file goes.
    const auto binary = getPluginBinary (path);
    // A full hour cannot be lost in the rounding of file times.
    binary.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1));
    EXPECT_EQ (loadCachedDescription (path), nullptr);
    EXPECT_FALSE (getPluginCacheFile (path).exists());

    // A path that names no file is never cached.
    saveCachedDescription ("http://example.org/plugin", makeDescription ("Uri", "http://example.org/plugin"));
    EXPECT_FALSE (getPluginCacheFile ("http://example.org/plugin").exists());
    bundle.getParentDirectory().deleteRecursively();
}

TEST (HostLoadFiles, HostileCacheFilesGiveNoDescriptionAndNoCrash)
{
    const auto bundle = makeBundle ("Hostile", "abc");
    const auto path = bundle.getFullPathName();
    // Taken from the real binary, so that text built by good matches it and the other cases fail
    // for the reason being tested.
    const auto stamp = getPluginBinaryStamp (path);
    const auto good = [&stamp] (const juce::String& extra)
    {
        return "<PLUGIN name=\"x\" format=\"VST3\" file=\"/x\" _cachedFileSize=\"" + juce::String (stamp.size)
               + "\" _cachedFileTime=\"" + juce::String (stamp.modified) + "\"" + extra + "/>";
    };

    struct Case
    {
        juce::String text;
        bool described;
        bool stale;
    };

    // A readable PLUGIN element whose stamp is absent or does not match is stale. Text that cannot
    // be parsed, another tag or a blank name gives no description and is not stale. The long run
    // of nines exceeds a 64-bit integer and has to end as a mismatch; the 5000 nested tags are
    // never closed and must be turned down without a crash.
    const Case cases[] = {
        { good (""), true, false },
        { "", false, false },
        { "<PLUGIN", false, false },
        { "<!DOCTYPE a [<!ENTITY x \"xx\">]><PLUGIN/>", false, false },
        { juce::String::repeatedString ("<a>", 5000), false, false },
        { "<PLUGIN name=\"x\" format=\"VST3\"/>", false, true },
        { "<PLUGIN name=\"x\" format=\"VST3\" _cachedFileSize=\"99999999999999999999\"/>", false, true },
        { good (" name2=\"\"").replace ("name=\"x\"", "name=\"\""), false, false },
        { good ("").replace ("PLUGIN", "OTHER"), false, false },
    };

    for (const auto& c : cases)
    {
        bool stale = false;
        const auto description = readCachedDescriptionText (c.text, stamp, stale);
        EXPECT_EQ (description != nullptr, c.described) << c.text.substring (0, 80);
        EXPECT_EQ (stale, c.stale) << c.text.substring (0, 80);
    }

    // Through the file: one that is not a description stays; a stale one goes.
    const auto file = getPluginCacheFile (path);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<PLUGIN");
    EXPECT_EQ (loadCachedDescription (path), nullptr);
    EXPECT_TRUE (file.existsAsFile());
    // Parses as a plug-in element but carries no stamp, so it counts as stale and the load deletes
    // it.
    file.replaceWithText ("<PLUGIN name=\"x\" format=\"VST3\"/>");
    EXPECT_EQ (loadCachedDescription (path), nullptr);
    EXPECT_FALSE (file.existsAsFile());
    bundle.getParentDirectory().deleteRecursively();
}

TEST (HostLoadFiles, TheDeadmanFileBelongsToItsToken)
{
    writeDeadmanFile (makeDescription ("Synth A", "/a.vst3"), "token1");
    juce::StringArray lines;
    lines.addLines (getDeadmanFile().loadFileAsString());
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "Synth A");
    EXPECT_EQ (lines[1], "/a.vst3");
    EXPECT_EQ (lines[3], "token1");
    EXPECT_TRUE (getDeadmanFile().loadFileAsString().contains ("\r\n"));

    // An older load's report leaves a later load's record alone.
    clearDeadmanFile ("token0");
    EXPECT_TRUE (getDeadmanFile().existsAsFile());
    clearDeadmanFile ("token1");
    EXPECT_FALSE (getDeadmanFile().exists());
}

TEST (HostLoadFiles, TheRestoreCheckRefusesACrashedPluginOnce)
{
    struct Case
    {
        const char* what;
        juce::String deadmanName, deadmanPath;
        bool live;
        juce::String restoreName, restorePath;
        bool passes;
        bool fileRemains;
    };

    // The path decides: A2 at /a.vst3 still counts as A. A record of another plug-in lets the
    // restore pass but is removed. The last case carries a token registered in this process, so
    // its load is still running and has not crashed; the record stays for that load to clear.
    const Case cases[] = {
        { "no record", {}, {}, false, "A", "/a.vst3", true, false },
        { "record of another plug-in", "B", "/b.vst3", false, "A", "/a.vst3", true, false },
        { "record of this plug-in", "A", "/a.vst3", false, "A", "/a.vst3", false, false },
        { "same path, other name", "A2", "/a.vst3", false, "A", "/a.vst3", false, false },
        { "a live load in this process", "A", "/a.vst3", true, "A", "/a.vst3", true, true },
    };

    for (const auto& c : cases)
    {
        getDeadmanFile().deleteFile();

        if (c.deadmanName.isNotEmpty())
        {
            if (c.live)
                registerLoadToken ("live");

            // The token dead is not registered here, as with a record left by a process that has
            // ended.
            writeDeadmanFile (makeDescription (c.deadmanName, c.deadmanPath), c.live ? "live" : "dead");
        }

        EXPECT_EQ (passesRestoreCheck (c.restoreName, c.restorePath), c.passes) << c.what;
        EXPECT_EQ (getDeadmanFile().exists(), c.fileRemains) << c.what;

        // Refused once, then the next restore goes ahead.
        EXPECT_TRUE (c.live || passesRestoreCheck (c.restoreName, c.restorePath)) << c.what;
        // Removes the record of the live case; in the others the check has already deleted it or
        // there was none.
        clearDeadmanFile ("live");
    }

    EXPECT_TRUE (getBreadcrumbLogFile().loadFileAsString().contains (
        "RESTORE REFUSED: 'A' crashed the process during its previous load - auto-reload skipped to break the crash "
        "loop. Load it manually to retry."));
}

//==============================================================================
/** The roll's breadcrumbs in a private app-data folder (the log of the other cases stays as it was). */
class RollBreadcrumbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is just a name: the folder does not exist yet, which the case without a folder
        // depends on.
        root = juce::File::createTempFile ("roll-breadcrumbs");
        setFolderOverrideRoot (root);
    }

    void TearDown() override
    {
        // The override is lifted before the folder goes, so later tests do not write below a
        // deleted root.
        setFolderOverrideRoot ({});
        root.deleteRecursively();
    }

    juce::File root;
};

TEST_F (RollBreadcrumbFixture, ALineIsTheTimeDirectlyFollowedByTheTextWithCrLf)
{
    // appendRollBreadcrumb does not create the folder, so a test that expects a line has to.
    ASSERT_TRUE (getBreadcrumbLogFile().getParentDirectory().createDirectory());

    appendRollBreadcrumb ("x");
    appendRollBreadcrumb ("two\nlines\r\nkept");

    const auto text = getBreadcrumbLogFile().loadFileAsString();
    juce::StringArray lines;
    // Splitting at the line feed alone leaves the carriage returns in place, so a missing one
    // shows.
    lines.addTokens (text, "\n", {});
    ASSERT_EQ (lines.size(), 5) << text; // four lines and the empty rest after the last line feed
    // hh:mm:ss is 8 characters, then x and the carriage return: 10. No milliseconds or spaces come
    // between, unlike writeHostBreadcrumb.
    EXPECT_EQ (lines[0].length(), 10) << lines[0];
    EXPECT_TRUE (lines[0].endsWith ("x\r"));
    EXPECT_EQ (lines[0][2], ':');
    EXPECT_EQ (lines[0][5], ':');
    EXPECT_TRUE (lines[1].endsWith ("two\r"));
    EXPECT_EQ (lines[2], "lines\r");
    EXPECT_EQ (lines[3], "kept\r");
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
}

TEST_F (RollBreadcrumbFixture, NothingIsWrittenWithoutTheFolderOrOffTheMessageThread)
{
    appendRollBreadcrumb ("no folder");
    EXPECT_FALSE (getBreadcrumbLogFile().getParentDirectory().exists());

    ASSERT_TRUE (getBreadcrumbLogFile().getParentDirectory().createDirectory());
    std::thread other ([] { appendRollBreadcrumb ("from another thread"); });
    // Joined before the check, so the missing file cannot be a matter of the thread not having run
    // yet.
    other.join();
    EXPECT_FALSE (getBreadcrumbLogFile().existsAsFile());
}

TEST_F (RollBreadcrumbFixture, ALogOverOneMebibyteDropsItsOlderHalf)
{
    const auto log = getBreadcrumbLogFile();
    ASSERT_TRUE (log.getParentDirectory().createDirectory());

    // 1 MiB less a few bytes, in numbered lines of 64 bytes
    juce::MemoryOutputStream text;
    // (1048576 - 40) / 64 gives 16383 lines of 8 digits, 54 dashes and CR LF, or 1048512 bytes: 64
    // below the limit.
    const int lineCount = (1024 * 1024 - 40) / 64;
    const auto dashes = juce::String::repeatedString ("-", 54);

    for (int i = 0; i < lineCount; ++i)
        text << juce::String (i).paddedLeft ('0', 8) << dashes << "\r\n";

    ASSERT_TRUE (log.replaceWithData (text.getData(), text.getDataSize()));
    const auto before = log.getSize();

    // Adds 8 + 5 + 2 = 15 bytes, for 1048527.
    appendRollBreadcrumb ("short"); // still fits
    EXPECT_GT (log.getSize(), before);
    EXPECT_TRUE (log.loadFileAsString().startsWith ("00000000-"));

    // Adds 8 + 100 + 2 = 110 bytes, for 1048637. The log before it was below the limit, so the new
    // line has to count towards the size.
    appendRollBreadcrumb (juce::String::repeatedString ("y", 100)); // does not: the older half goes

    const auto after = log.loadFileAsString();
    // Half of 1 MiB is 524288 bytes; the bounds of 512000 and 614400 leave room for cutting at a
    // line's end and for the new line.
    EXPECT_LT (log.getSize(), 600 * 1024);
    EXPECT_GT (log.getSize(), 500 * 1024);
    EXPECT_EQ (after.substring (8, 9), "-") << after.substring (0, 80); // a whole line begins the log
    EXPECT_TRUE (after.endsWith (juce::String::repeatedString ("y", 100) + "\r\n"));
    EXPECT_TRUE (after.contains ("short\r\n"));
    EXPECT_TRUE (after.contains (juce::String (lineCount - 1).paddedLeft ('0', 8)));
    EXPECT_FALSE (after.contains ("00000000-"));
    EXPECT_EQ (log.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
}

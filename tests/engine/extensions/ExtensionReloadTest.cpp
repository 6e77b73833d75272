/*
 * Tests the reload of extensions on real package folders under a temporary root: the folder stamp,
 * the stars and log lines written after a load, the search for replaced packages and the notices
 * that tell the user. The fixture writes a package, scans, approves what is pending and scans
 * again. The tests then edit files on disk without a new scan, so that the library and the disk
 * disagree. The star test at the end needs no folders and works on parsed settings alone.
 */
#include "engine/extensions/ExtensionTestSupport.h"

#include "engine/extensions/ExtensionReload.h"

using namespace velmora::engine;

using namespace extensions;

namespace
{
// Adds a library to the temporary folders. gtest builds a new fixture for each test, so neither
// loaded extensions nor files carry over from one test to the next.
class Reload : public ExtensionFolders
{
protected:
    // Takes a package from text to loaded in one call: the first scan makes it pending, and the
    // second runs after its approval. id and name go into the JSON unescaped, so they must not
    // hold quotes or backslashes. The folder is returned for later edits.
    juce::File writeApproved (const juce::String& id, const juce::String& name)
    {
        juce::StringPairArray files;
        files.set ("manifest.json", "{\"id\":\"" + id + "\",\"name\":\"" + name + "\",\"version\":\"1\"}");
        files.set ("main.js", "vlm.command({id:'c', run: function(){}});");
        const auto folder = writePackage (id, files);
        library.scan ({});

        // Walks a copy of pending, so a change that approve makes to the list cannot invalidate
        // the loop.
        for (const auto& item : std::vector<PendingExtension> (library.pending))
            library.approve (item);

        library.scan ({});
        return folder;
    }

    ExtensionLibrary library;
};
} // namespace

TEST_F (Reload, TheStampFollowsScriptsAndJsonOnly)
{
    EXPECT_EQ (extensionFolderStamp(), "");
    const auto folder = writeApproved ("one", "One");
    const auto stamp = extensionFolderStamp();
    EXPECT_TRUE (stamp.contains ("one/main.js:")) << stamp;
    // Equal files must give an equal stamp, or comparing two stamps would report a change where
    // none happened.
    EXPECT_EQ (extensionFolderStamp(), stamp);

    folder.getChildFile ("picture.png").replaceWithText ("png");
    folder.getChildFile ("notes.md").replaceWithText ("md");
    EXPECT_EQ (extensionFolderStamp(), stamp);
    folder.getChildFile ("main.js").appendText ("\n// more\n");
    EXPECT_NE (extensionFolderStamp(), stamp);
}

TEST_F (Reload, TheFirstLoadStarsWhatLoadedAndLogsFailures)
{
    writeApproved ("one", "One");
    juce::StringPairArray broken;
    // Without an id the package cannot load, and the log then names it by its folder, "broken",
    // not by the name "x".
    broken.set ("manifest.json", "{\"name\":\"x\"}");
    writePackage ("broken", broken);
    library.scan ({});
    finishExtensionLoad (library);

    EXPECT_EQ (starredExtensionIds (loadLibrarySettings()), juce::StringArray ({ "one" }));
    EXPECT_TRUE (getExtensionLogFile().loadFileAsString().contains (
        "broken did not load: manifest.json is missing an id, or is not valid JSON"));

    // An existing file is never rewritten.
    writeApproved ("two", "Two");
    finishExtensionLoad (library);
    EXPECT_EQ (starredExtensionIds (loadLibrarySettings()), juce::StringArray ({ "one" }));
    // A string in place of the array reads as no stars, not as one id.
    EXPECT_TRUE (starredExtensionIds (juce::JSON::parse ("{\"starred\":\"one\"}")).isEmpty());
}

TEST_F (Reload, WatchNoticesNameWhatWasReplaced)
{
    const auto one = writeApproved ("one", "One");
    const auto two = writeApproved ("two", "Two");
    // The second argument is developer mode: with false, an edited script is enough to count as
    // replaced.
    EXPECT_TRUE (findReplacedExtensions (library, false).isEmpty());

    auto notice = describeWatchReload ({}, library);
    EXPECT_EQ (notice.kind, ReloadNotice::Kind::status);
    EXPECT_EQ (notice.title, "Extensions reloaded (a file changed)");

    one.getChildFile ("main.js").appendText ("\n");
    two.getChildFile ("main.js").appendText ("\n");
    const auto replaced = findReplacedExtensions (library, false);
    // The list holds manifest names, not ids, since it goes straight into the notice title.
    EXPECT_EQ (replaced, juce::StringArray ({ "One", "Two" }));
    notice = describeWatchReload (replaced, library);
    EXPECT_EQ (notice.kind, ReloadNotice::Kind::toast);
    EXPECT_EQ (notice.title, "One, Two were replaced");
    EXPECT_EQ (notice.text, "Its files are different now - review it in the Extensions Library before it runs again.");
    EXPECT_EQ (describeWatchReload ({ "One" }, library).title, "One was replaced");

    // Developer mode keeps an edit with the same files, id, name and version; a new file still counts.
    EXPECT_TRUE (findReplacedExtensions (library, true).isEmpty());
    two.getChildFile ("extra.js").replaceWithText ("");
    // "one" is still edited too but has the same set of files, so it stays out. The new file is
    // empty: its presence counts, not its content.
    EXPECT_EQ (findReplacedExtensions (library, true), juce::StringArray ({ "Two" }));

    // A deleted folder never counts as replaced.
    two.deleteRecursively();
    EXPECT_TRUE (findReplacedExtensions (library, true).isEmpty());
}

TEST_F (Reload, FailureNoticesShowTheFirstLine)
{
    juce::StringPairArray files;
    files.set ("manifest.json", "{\"id\":\"bad\",\"name\":\"Bad\"}");
    files.set ("main.js", "throw new Error('" + juce::String::repeatedString ("x", 200) + "');");
    writePackage ("bad", files);
    library.scan ({});
    // writeApproved would write a script that loads, so the steps are done by hand here.
    // pending[0] relies on this being the only package.
    library.approve (library.pending[0]);
    library.scan ({});
    ASSERT_EQ (library.errors.size(), 1u);

    const auto notice = describeWatchReload ({}, library);
    EXPECT_EQ (notice.title, "bad didn't load");
    // The whole message is 7 + 200 characters. The cut at 160 keeps "Error: " and 153 of the x.
    EXPECT_EQ (notice.text, ("Error: " + juce::String::repeatedString ("x", 200)).substring (0, 160));
    EXPECT_EQ (describeMenuReload (library), "Extensions reloaded: 0 loaded, 1 with errors");
}

TEST (ExtensionStars, AToggleStarsAtTheEndAndUnstarsEveryCopy)
{
    auto settings = juce::JSON::parse ("{\"starred\": [\"a\", \"b\", \"a\"], \"devMode\": true}");

    // The result is the new state: false for unstarred, true for starred.
    EXPECT_FALSE (toggleStarredExtension (settings, "a")); // both copies go
    EXPECT_EQ (starredExtensionIds (settings), juce::StringArray ({ "b" }));
    EXPECT_TRUE (toggleStarredExtension (settings, "c"));
    EXPECT_EQ (starredExtensionIds (settings), juce::StringArray ({ "b", "c" }));

    // Twice in a row leaves the list as it was; other keys stay
    EXPECT_TRUE (toggleStarredExtension (settings, "Case"));
    EXPECT_FALSE (toggleStarredExtension (settings, "Case"));
    EXPECT_EQ (starredExtensionIds (settings), juce::StringArray ({ "b", "c" }));
    EXPECT_TRUE ((bool) settings["devMode"]);

    // A "starred" that is no array, or no settings object at all, starts a new list
    auto wrong = juce::JSON::parse ("{\"starred\": \"a\"}");
    EXPECT_TRUE (toggleStarredExtension (wrong, "a"));
    EXPECT_EQ (starredExtensionIds (wrong), juce::StringArray ({ "a" }));
    juce::var nothing;
    // The variable holds no object yet, so the call has to put a new one into it.
    EXPECT_TRUE (toggleStarredExtension (nothing, "x"));
    EXPECT_EQ (starredExtensionIds (nothing), juce::StringArray ({ "x" }));
}

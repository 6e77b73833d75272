/*
 * Checks the scan-paths menu of the plug-in browser from both ends: the items it builds and what
 * choosing one of them does. Menus are turned into lines of text and compared with expected lists,
 * while choices go straight to handleResult as item ids, with no menu on screen. A change is then
 * looked for in the settings in memory, in the deep-scan prompt and in the settings file, which
 * python3 reads so that the check does not rest on the code that wrote it. The steps of a test
 * build on the settings left by the steps before.
 */
#include "ui/editor/devices/PluginScanPathsMenu.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

#include "engine/settings/AppFolders.h"

using namespace velmora::ui;
using namespace editortest;

namespace
{
/** The menu's top level (and with sub set, one sub-menu) as lines: "id|text|enabled|ticked", "---" for a
    separator, "[header]" for a section header and "> title" for a sub-menu.
*/
juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    // next() has to run before the first getItem(). The iterator stays on this level and does not
    // enter sub-menus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // The special kinds are tested first, so an id and the on and ticked marks appear for
        // plain items alone. A ticked entry reads "302|Embedded|on|ticked".
        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("[" + item.text + "]");
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text);
        else
            lines.add (juce::String (item.itemID) + "|" + item.text + "|" + (item.isEnabled ? "on" : "off")
                       + (item.isTicked ? "|ticked" : ""));
    }

    return lines;
}

// Finds a sub-menu by its full title, or returns null. The menu owns the result, so the pointer is
// good only as long as that menu lives.
const juce::PopupMenu* subMenuTitled (const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return it.getItem().subMenu.get();

    return nullptr;
}

/** A key of the settings file as python3's json module reads it, dumped back as JSON ("null" when absent). */
juce::String settingsKeyAsPython (const juce::File& settingsFile, const juce::String& key)
{
    // With -c, sys.argv[0] is "-c" itself, so the file is argument 1 and the key argument 2. get()
    // yields None for a missing key, which is dumped as null.
    const char* script = "import json, sys\n"
                         "print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8')).get(sys.argv[2])))\n";
    const juce::File system ("/usr/bin/python3");
    // Without the system's python3 the bare name is used, which leaves the search to the PATH.
    const auto python = system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
    juce::ChildProcess process;

    // The arguments go as a list, so a path with spaces stays one argument. Failures return a text
    // in parentheses, which matches no expected value and shows up in the failed check.
    if (! process.start (juce::StringArray { python, "-c", script, settingsFile.getFullPathName(), key }))
        return "(python3 did not start)";

    // The output is read before the wait, because a child that fills its pipe would block until
    // someone reads it.
    const auto output = process.readAllProcessOutput().trim();
    return process.waitForProcessToFinish (30000) && process.getExitCode() == 0 ? output : "(python3 failed)";
}

// The expected side of the comparison with storedPaths(): both are written by juce on one line, so
// spacing and escapes agree.
juce::String jsonList (const juce::StringArray& items)
{
    juce::Array<juce::var> list;

    for (const auto& item : items)
        list.add (item);

    return juce::JSON::toString (juce::var (list), true);
}
} // namespace

class PluginScanPaths : public EditorFixture
{
protected:
    // Looked up through the editor at each call, so it must not be used after a test has reset the
    // editor.
    HostedPluginEditor& view() { return editor->getSoundPage().hostedPluginEditor; }
    juce::File settingsFile() { return getAppSettings().getSettingsFile(); }

    /** The settings file's "customScanPaths" as python reads it, in juce's JSON spelling for comparison. */
    juce::String storedPaths()
    {
        // Python and juce may space and escape the same list differently, so it is parsed and
        // written again. A missing key gives "null" and an emptied list "[]", which keeps the two
        // apart.
        const auto parsed = juce::JSON::parse (settingsKeyAsPython (settingsFile(), "customScanPaths"));
        return juce::JSON::toString (parsed, true);
    }

    // Declines the deep scan if it is offered and lets the message loop run, so that a prompt from
    // one step is not taken for the next one's. Without a prompt it just runs the loop.
    void dismissPrompt()
    {
        if (auto* prompt = dynamic_cast<ConfirmDialog*> (view().getScanStatus().getDeepScanPrompt()))
            prompt->answer (false);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};

TEST_F (PluginScanPaths, TheMenuListsTheDefaultsThenTheUsersFoldersThenTheDisplayMode)
{
    // The user's own VST3 folder is a default only while it exists
    const auto userVst3 = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    // Remembers whether the test made the folder, because the clean-up below deletes it with its
    // contents and must not touch one that was there before.
    const bool madeUserVst3 = ! userVst3.exists() && userVst3.createDirectory();
    ASSERT_TRUE (userVst3.isDirectory());
    EXPECT_EQ (linesOf (PluginScanPathsMenu::build())[1], "-1|" + userVst3.getFullPathName() + "  (default)|off");

    if (madeUserVst3)
        userVst3.deleteRecursively();

    // Built from what is on disk now: the menu has three defaults if the user's folder was there
    // before the test, otherwise two.
    juce::StringArray expected { "[Plugin Scan Paths]" };

    if (userVst3.isDirectory())
        expected.add ("-1|" + userVst3.getFullPathName() + "  (default)|off");

    expected.addArray ({ "-1|/usr/lib/vst3  (default)|off", "-1|/usr/local/lib/vst3  (default)|off" });

    // No folders of the user's: straight from the defaults to the separator before "Add scan path..."
    expected.addArray (
        { "---", "100|Add scan path...|on", "---", "[Plugin Display Mode]", "> Plugin Display Mode:  Auto" });
    EXPECT_EQ (linesOf (PluginScanPathsMenu::build()), expected);

    getAppSettings().setStringList ("customScanPaths", { "/opt/one", "/opt/two" });
    getAppSettings().setInt ("pluginHostingMode", 1);
    const auto menu = PluginScanPathsMenu::build();
    const auto lines = linesOf (menu);
    const int first = lines.indexOf ("> /opt/one");
    ASSERT_GE (first, 0);
    // The entry before the first "---" in expected is the last default, so this checks that the
    // user's folders follow the defaults directly.
    EXPECT_EQ (lines[first - 1], expected[expected.indexOf ("---") - 1]);
    EXPECT_EQ (lines[first + 1], "> /opt/two");
    EXPECT_EQ (lines[first + 2], "---");
    EXPECT_EQ (lines[lines.size() - 1], "> Plugin Display Mode:  Embedded");

    const auto* second = subMenuTitled (menu, "/opt/two");
    ASSERT_NE (second, nullptr);
    // Removal ids are 200 plus the place in the list, so the second folder has 201.
    EXPECT_EQ (linesOf (*second), juce::StringArray { "201|Remove this path|on" });

    const auto* modes = subMenuTitled (menu, "Plugin Display Mode:  Embedded");
    ASSERT_NE (modes, nullptr);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ (
        linesOf (*modes),
        (juce::StringArray { "301|Auto (recommended)|on", "302|Embedded|on|ticked", "303|Native Window|on", "---",
                             "-1|Auto: detects per-plugin (default)|off", "-1|Embedded: fixes black-screen plugins|off",
                             "-1|Native Window: fixes crashing plugins|off" }));
}

TEST_F (PluginScanPaths, AddingAndRemovingFoldersIsSavedAndOffersTheDeepScan)
{
    const auto one = temp.folder.getChildFile ("Plugins One");
    const auto two = temp.folder.getChildFile ("Plugins Two");
    // Differs from the first folder in case alone, to show that paths are compared with case and
    // this one is added as new.
    const auto oneInSmallLetters = temp.folder.getChildFile ("plugins one"); // another folder on this system
    one.createDirectory();
    two.createDirectory();
    oneInSmallLetters.createDirectory();
    ASSERT_TRUE (view().getCatalog() != nullptr);

    struct Step
    {
        // 100 adds a folder, 200 and up remove the entry at that place, and the ids from 300
        // belong to the display mode.
        int result;
        juce::File choice; ///< what the chooser answers (100 only)
        // The whole list after the step, which is also where the next step starts.
        juce::StringArray expectedPaths;
        bool expectPrompt;
    };

    // The order matters. After three folders are listed, 250 points past the end and removes
    // nothing. 200 then removes the first, 201 the second of the two left, and 200 the last one.
    // 304 and 0 match no entry and offer no scan.
    const Step steps[] = {
        { 100, one, { one.getFullPathName() }, true },
        { 100, one, { one.getFullPathName() }, true }, // listed already: nothing saved, the scan still offered
        { 100, juce::File(), { one.getFullPathName() }, false }, // cancelled
        { 100, temp.folder.getChildFile ("missing"), { one.getFullPathName() }, false },
        { 100, two, { one.getFullPathName(), two.getFullPathName() }, true },
        { 100,
          oneInSmallLetters,
          { one.getFullPathName(), two.getFullPathName(), oneInSmallLetters.getFullPathName() },
          true },
        { 250,
          {},
          { one.getFullPathName(), two.getFullPathName(), oneInSmallLetters.getFullPathName() },
          true }, // no such entry: the scan is offered all the same
        { 200, {}, { two.getFullPathName(), oneInSmallLetters.getFullPathName() }, true }, // the rest keep their order
        { 201, {}, { two.getFullPathName() }, true },
        { 200, {}, {}, true }, // the last one goes: an empty list
        { 304, {}, {}, false },
        { 0, {}, {}, false },
    };

    for (const auto& step : steps)
    {
        const auto what = juce::String (step.result) + " " + step.choice.getFullPathName();
        // Emptied so that the count below covers this step alone.
        choosers.clear();
        nextChoice = step.choice;
        PluginScanPathsMenu::handleResult (*editor, step.result);

        if (step.result == 100)
        {
            ASSERT_EQ (choosers.size(), 1u) << what;
            EXPECT_EQ (choosers[0].title, "Select plugin scan directory");
            EXPECT_TRUE (choosers[0].foldersOnly);
            EXPECT_FALSE (choosers[0].saveMode);
            EXPECT_TRUE (choosers[0].pattern.isEmpty());
        }
        else
        {
            // Removing a folder or choosing an unknown id must not open a chooser.
            EXPECT_TRUE (choosers.empty()) << what;
        }

        EXPECT_EQ (getAppSettings().getStringList ("customScanPaths"), step.expectedPaths) << what;
        EXPECT_EQ (view().getScanStatus().getDeepScanPrompt() != nullptr, step.expectPrompt) << what;

        // Read from disk, so the list has to be written by the time handleResult returns.
        EXPECT_EQ (storedPaths(), jsonList (step.expectedPaths)) << what;

        dismissPrompt();
    }
}

TEST_F (PluginScanPaths, TheDisplayModeIsStoredAndWithoutAPluginNothingElseHappens)
{
    struct Case
    {
        int result;
        int expectedMode;
    };

    // The mode is the id minus 301. 300 lies just below that range and comes after 303, so that an
    // unwanted change from 2 would show. The last case leaves mode 1 for the title checked at the
    // end.
    for (const auto& c : { Case { 302, 1 }, Case { 303, 2 }, Case { 300, 2 }, Case { 301, 0 }, Case { 302, 1 } })
    {
        PluginScanPathsMenu::handleResult (*editor, c.result);
        EXPECT_EQ (getAppSettings().getInt ("pluginHostingMode"), c.expectedMode) << c.result;
        EXPECT_EQ (settingsKeyAsPython (settingsFile(), "pluginHostingMode"), juce::String (c.expectedMode))
            << c.result;
        EXPECT_FALSE (view().hasPluginEditor());
        EXPECT_EQ (view().getScanStatus().getDeepScanPrompt(), nullptr);
    }

    // Joins the lines and keeps what follows the last line break, which is the menu's last entry.
    EXPECT_EQ (linesOf (PluginScanPathsMenu::build()).joinIntoString ("\n").fromLastOccurrenceOf ("\n", false, false),
               "> Plugin Display Mode:  Embedded");
}

TEST_F (PluginScanPaths, TheSettingsButtonAndTheRackBrowserOpenTheMenu)
{
    EXPECT_TRUE (view().getBrowser().scanSettingsButton.isEnabled());
    ASSERT_TRUE (view().getCallbacks().onOpenScanSettings != nullptr);
    // The rack's browser has a callback of its own for the same menu, so both are checked to be
    // set.
    EXPECT_TRUE (editor->getLoomworkPage().getParamPicker().onScanSettings != nullptr);

    // The view's status line is the window's
    ASSERT_TRUE (view().getCallbacks().onStatusMessage != nullptr);
    // Called as the view would call it: the text has to arrive unchanged in the window's status
    // list.
    view().getCallbacks().onStatusMessage ("Deep Scan could not start: no thread");
    EXPECT_EQ (statuses, juce::StringArray { "Deep Scan could not start: no thread" });
}

TEST_F (PluginScanPaths, AFolderChosenAfterTheWindowClosedChangesNothing)
{
    const auto folder = temp.folder.getChildFile ("Late");
    folder.createDirectory();
    // Keeps the chooser's answer back, so that the test can give it after the editor is gone.
    EditorServices::ChooserResult pending;
    services.launchChooser = [&pending] (const EditorServices::ChooserRequest&, EditorServices::ChooserResult onResult)
    { pending = std::move (onResult); };

    PluginScanPathsMenu::handleResult (*editor, PluginScanPathsMenu::addPathId);
    ASSERT_TRUE (pending != nullptr);
    editor.reset();
    // The folder exists and would be accepted with the window open, so the closed window is the
    // one reason for the list to stay empty. The callback must not reach for the destroyed editor.
    pending (folder);
    EXPECT_TRUE (getAppSettings().getStringList ("customScanPaths").isEmpty());
}

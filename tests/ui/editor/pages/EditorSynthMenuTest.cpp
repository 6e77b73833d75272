/*
 * Drives the sound page's synth menu, tiles, browser and title bar through their handlers, and
 * checks what reaches the processor and the window. Menu results are passed in as item ids: 1 to 3
 * are actions, 50 to 53 the built-in instruments, and detected synths start at 100. Loads finish
 * on the message thread, so tests that need the outcome run the message loop until it shows or a
 * limit is reached. Alerts, toasts, statuses and file choosers are recorded by the fixture and
 * read back from its lists.
 */
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
using Editor = VelmoraAudioProcessorEditor;
using Source = VelmoraAudioProcessor::InstrumentSource;

// Maps each item id to its text, so a test can ask for an entry by the id that
// handleSynthMenuResult takes. The iterator stays on the top level and does not go into sub-menus.
std::map<int, juce::String> menuItems (const juce::PopupMenu& menu)
{
    std::map<int, juce::String> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().text;

    return items;
}

// The bytes go through CharPointer_UTF8 because juce::String's plain char pointer constructor
// expects ASCII.
const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93 "));

struct SynthMenu : EditorFixture
{
    // Finds the hosted view among the page's direct children. It throws when there is none, which
    // GoogleTest reports as a failure of the running test, so callers can use the reference
    // unchecked.
    HostedPluginEditor& view()
    {
        for (auto* child : editor->getSoundPage().getChildren())
            if (auto* found = dynamic_cast<HostedPluginEditor*> (child))
                return *found;

        throw std::runtime_error ("no hosted view");
    }
};
} // namespace

TEST_F (SynthMenu, ListsTheBuiltInInstrumentsWithTheCurrentOneTickedAndNoDetectedSectionWhenEmpty)
{
    processor.getSoundSources().setInstrumentSource (Source::kit);
    const auto items = menuItems (editor->getSoundPage().buildSynthMenu());

    EXPECT_EQ (items.at (50), "Velmora Synth");
    // Only the playing instrument has the tick in front; the synth at 50 is compared without it.
    EXPECT_EQ (items.at (53), tick + "Velmora Kit");
    EXPECT_EQ (items.at (1), "Browse for VST3...");
    EXPECT_EQ (items.count (2), 0u) << "nothing to unload";
    EXPECT_TRUE (items.at (3).endsWith ("Scan for all plug-ins..."));
    // lower_bound gives the first id of 100 or more, so reaching the end means that no detected
    // synth is listed.
    EXPECT_EQ (items.lower_bound (100), items.end()) << "no detected synths";
}

TEST_F (SynthMenu, PickingABuiltInInstrumentSwitchesTheSourceAndShowsItsTab)
{
    struct Case
    {
        int id;
        Source source;
        int tab;
    };

    // Each case differs from the one before, so every pick has to cause a real switch. The tab is
    // the id less 50: 53 gives tab 3. The synth comes last, and the check after the loop relies on
    // that.
    for (const auto& c : { Case { 51, Source::sampler, 1 }, Case { 52, Source::soundFont, 2 },
                           Case { 53, Source::kit, 3 }, Case { 50, Source::builtInSynth, 0 } })
    {
        editor->getSoundPage().handleSynthMenuResult (c.id);
        EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), c.source) << c.id;

        for (auto* child : editor->getSoundPage().getChildren())
            if (auto* shell = dynamic_cast<BuiltInSynthShell*> (child))
            {
                EXPECT_TRUE (shell->isVisible()) << c.id;
                EXPECT_EQ (shell->getCurrentTab(), c.tab) << c.id;
            }
    }

    // 0 is what a popup menu returns when it is dismissed without a pick, so the source has to
    // stay.
    editor->getSoundPage().handleSynthMenuResult (0);
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), Source::builtInSynth);
}

TEST_F (SynthMenu, ADetectedSynthLoadsFromTheCatalogueBehindTheLoadingScreen)
{
    PluginListEntry entry;
    entry.name = "My.Synth";
    entry.path = juce::File ("/nonexistent/Synths/My.Synth.vst3");
    entry.tier = PluginListEntry::unknown;
    // The entry is put into the catalogue directly, so no scan has to find a plug-in on disk.
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });

    const auto items = menuItems (editor->getSoundPage().buildSynthMenu());
    // The first detected synth gets id 100. This has to hold before that id is picked below.
    ASSERT_EQ (items.at (100), "My.Synth");

    editor->getSoundPage().handleSynthMenuResult (100);
    EXPECT_TRUE (view().showsPlaceholder());
    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);

    // Only the .vst3 ending is dropped; the dot inside the name stays.
    EXPECT_EQ (view().getPlaceholderText(), "My.Synth");

    // The loading screen names the file as the file system does: a backslash is part of a name on Linux.
    PluginListEntry slashed;
    slashed.name = "Back";
    slashed.path = juce::File ("/nonexistent/Synths/Old\\Back.vst3");
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ slashed });
    editor->getSoundPage().loadHostedPluginFile (slashed.path.getFullPathName(), false);
    EXPECT_EQ (view().getPlaceholderText(), "Old\\Back");

    // A path the catalogue does not list is never loaded
    view().setPlaceholder (0, {});
    editor->getSoundPage().loadHostedPluginFile ("/nonexistent/Other.vst3", false);
    // The placeholder was cleared just before the call, so one seen here could only come from this
    // path.
    EXPECT_FALSE (view().showsPlaceholder());
}

TEST_F (SynthMenu, BrowseUnloadAndScanResultsReachTheChooserTheViewAndTheScanPrompt)
{
    // 1: the chooser takes bundle folders; the picked bundle joins the catalogue and loads behind the loading screen
    nextChoice = temp.folder.getChildFile ("Picked.vst3");
    // A VST3 bundle can be a folder, so the picked item is created as one and the chooser has to
    // accept folders.
    nextChoice.createDirectory();
    editor->getSoundPage().handleSynthMenuResult (1);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Select a plug-in");
    EXPECT_TRUE (choosers[0].foldersToo);
    EXPECT_FALSE (choosers[0].saveMode);
    // The bundle was in no delivered list; picking it is what puts it into the catalogue, and only
    // listed paths are loaded.
    EXPECT_TRUE (processor.getSoundSources().getPluginCatalog().listsPath (nextChoice.getFullPathName()));
    EXPECT_TRUE (view().showsPlaceholder());
    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);
    view().setPlaceholder (0, {});

    // 2: the docked editor goes and the sound is named "Sound" again
    view().setPluginEditor (std::make_unique<juce::Component>(), "Some Synth");
    // The docked editor is a plain component, since the view needs only something to let go of.
    editor->getSoundPage().handleSynthMenuResult (2);
    EXPECT_FALSE (view().hasPluginEditor());
    EXPECT_FALSE (processor.getSoundSources().getSynthHost().isPluginReady());

    // 3: the deep scan asks first
    editor->getSoundPage().handleSynthMenuResult (3);
    EXPECT_NE (view().getScanStatus().getDeepScanPrompt(), nullptr);
}

TEST_F (SynthMenu, ADetectedSynthThatFailsToLoadLeavesItsBreadcrumbsAndTheBrowser)
{
    PluginListEntry entry;
    entry.name = "Gone Synth";
    // Nothing is created at this path in the temporary folder, so the load is bound to fail.
    entry.path = temp.folder.getChildFile ("Gone Synth.vst3");
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });

    editor->getSoundPage().handleSynthMenuResult (100);
    ASSERT_TRUE (view().showsPlaceholder());

    // The failure is reported on the message thread, so the loop has to run for the loading screen
    // to go. It stops as soon as that happens and gives up after 500 rounds of 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && view().showsPlaceholder(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (view().showsPlaceholder()) << "the loading screen goes when the load has failed";
    EXPECT_FALSE (view().hasPluginEditor());
    EXPECT_TRUE (view().getBrowser().searchBox.isVisible()) << "the browser is back";

    const auto log = getBreadcrumbLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("[0] Load-from-file requested: " + entry.path.getFullPathName()));
    EXPECT_TRUE (log.contains ("[8b] callAsync callback entered (success=false)"));
    ASSERT_EQ (alerts.size(), 1);
    // An alert is recorded as its title and message with a bar between them. The title is fixed,
    // and the message is left open.
    EXPECT_TRUE (alerts[0].startsWith ("Failed to load plugin|")) << alerts[0];
    EXPECT_FALSE (log.contains ("[9] createHostedEditor()")) << "a failed load asks for no editor";

    // The browser's own load (no synth menu) marks no arrival
    getBreadcrumbLogFile().deleteFile();
    editor->getSoundPage().loadHostedPluginFile (entry.path.getFullPathName(), false);

    // The second alert shows that this load has failed too. Without the wait, the log could lack
    // the [8b] mark only because the callback had not run yet.
    for (int i = 0; i < 500 && alerts.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_EQ (alerts.size(), 2);
    EXPECT_FALSE (getBreadcrumbLogFile().loadFileAsString().contains ("[8b]"));
}

TEST_F (SynthMenu, ASynthThatCrashesWhilePlayingIsNamedToTheUserUntilTheWindowCloses)
{
    auto& host = processor.getSoundSources().getSynthHost();
    ASSERT_TRUE (host.onAudioFault != nullptr);

    // The test calls the hook itself with a fault line. The synth's name stands in single quotes
    // and has an apostrophe of its own, so cutting it at the next quote would lose its second
    // half.
    host.onAudioFault ("[AUDIO-AV] 'Surge's Pad' faulted inside processBlock at pad.so+0x1a2b (sr=48000 block=64 "
                       "outs=2) - unloading, instance kept alive");
    ASSERT_EQ (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "Surge's Pad crashed and was unloaded|The project keeps it as it was loaded. Load it again "
                          "to play it.");

    editor.reset();
    // The host belongs to the processor and outlives the window. A hook left behind would call
    // into a destroyed editor at the next fault.
    EXPECT_TRUE (host.onAudioFault == nullptr);
}

TEST_F (SynthMenu, TheSoundPagesKitPanelFollowsTheHostsOutputBuses)
{
    auto& kitPanel = editor->getSoundPage().builtInKitPanel;
    ASSERT_TRUE (kitPanel.isOutputBusActive != nullptr);
    ASSERT_TRUE (kitPanel.onKitChanged != nullptr);
    EXPECT_TRUE (kitPanel.isOutputBusActive (0));
    EXPECT_FALSE (kitPanel.isOutputBusActive (1)) << "the host has not enabled Out 3-4";
    // false asks for an output bus, and index 1 is the second one, Out 3-4. Enabling it has to
    // show in the panel's next answer without any refresh.
    ASSERT_TRUE (processor.getBus (false, 1)->enable (true));
    EXPECT_TRUE (kitPanel.isOutputBusActive (1));
    // An index beyond the last bus counts as inactive.
    EXPECT_FALSE (kitPanel.isOutputBusActive (99));
}

TEST_F (SynthMenu, ABuiltInInstrumentNamesItselfInTheStripAndOnlyTheSynthDropsTheMappings)
{
    auto& page = editor->getSoundPage();
    auto& mapping = processor.getHostParameters().getParameterMapping();
    // One mapping is made before the loop and shared by all the cases, so each switch is judged by
    // whether it survives.
    mapping.mapParameter (40, 3, "Cutoff", -1);
    ASSERT_EQ (mapping.mappedParameterName (40), "Cutoff");

    struct Case
    {
        int kind;
        const char* name;
        bool mappingKept;
    };

    // The synth has to come last: it drops the mapping and nothing makes it again, so a case after
    // it that expects "Cutoff" would fail.
    for (const auto& c : { Case { 1, "Velmora Sampler", true }, Case { 2, "Velmora SF Loader", true },
                           Case { 3, "Velmora Kit", true }, Case { 0, "Velmora Synth", false } })
    {
        page.useBuiltInInstrument (c.kind, false);
        EXPECT_EQ (page.paramMappingStrip.headerName, c.name);
        EXPECT_EQ (page.paramMappingStrip.headerNote, "Fully MPE compatible out of the box");
        EXPECT_EQ (mapping.mappedParameterName (40) == "Cutoff", c.mappingKept) << c.name;
        EXPECT_FALSE (page.paramMappingStrip.isVisible());
    }
}

TEST_F (SynthMenu, SwitchSynthAsksFirstAndOnlyASwitchEmptiesTheSynthView)
{
    auto& page = editor->getSoundPage();
    editor->setEditorView (Editor::Page::sound);
    page.useBuiltInInstrument (1, false);
    // The header and the sound name get known values, so the checks below can tell an untouched
    // page from an emptied one.
    page.paramMappingStrip.setPluginHeader ("Velmora Sampler", "note", 0);
    editor->setSoundName ("Sampler");

    ASSERT_TRUE (view().getCallbacks().onCloseSynth != nullptr);
    // The question is a card inside the window, not a blocking dialog. The call returns at once
    // and the test answers the card itself.
    view().getCallbacks().onCloseSynth(); // the title bar's x
    auto* card = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    // The cast gives null both when no alert is up and when it is of another kind, so this also
    // proves that the card is a ConfirmDialog.
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Switch Synth?");
    EXPECT_EQ (card->getMessage(), "Your current synth settings will be lost.");
    EXPECT_EQ (card->getConfirmButton()->getButtonText(), "Switch");
    EXPECT_EQ (card->getCancelButton()->getButtonText(), "Cancel");

    card->answer (false);
    EXPECT_EQ (editor->getInWindowAlert(), nullptr);
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), Source::sampler) << "Cancel changes nothing";
    EXPECT_EQ (page.paramMappingStrip.headerName, "Velmora Sampler");

    view().getCallbacks().onCloseSynth();
    // The first card went away with its answer, so the new one has to be fetched from the editor
    // again.
    dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert())->answer (true);
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), Source::hostedPlugin);
    EXPECT_TRUE (view().isVisible()) << "the empty synth view with its browser";
    EXPECT_EQ (page.paramMappingStrip.headerName, "");
    EXPECT_EQ (page.paramMappingStrip.headerNote, "");
    EXPECT_EQ (editor->getSoundName(), "Sound");
}

TEST_F (SynthMenu, WithoutASynthTheSoundMenuIsEmptyAndTheNoteSaysMayOrMayNot)
{
    auto& page = editor->getSoundPage();
    EXPECT_EQ (menuItems (page.buildSoundMenu()).size(), 0u);

    page.refreshMpeCompatibilityNote();
    // The text is built around the synth's name. With no synth that place stays blank, hence the
    // leading space and the bare 's.
    EXPECT_EQ (page.getMpeCompatibilityNote(),
               " may or may not be MPE compatible.\nPlease refer to 's documentation for MPE setup instructions.");
    EXPECT_EQ (page.paramMappingStrip.headerTier, 3);
}

TEST_F (SynthMenu, TheLoomworkTileTurnsTheRackOnWithoutASynthAndOffAgain)
{
    auto& page = editor->getSoundPage();
    auto& doc = processor.getRacks().getRackDocument();
    // Read before the first click, because doc is the live document and a later read could not
    // show a change.
    const int copies = doc.mainCopies;

    page.chooseInstrumentTile (4);
    EXPECT_TRUE (doc.rackDrivesSound.load());
    EXPECT_TRUE (page.isLoomworkTileLit());
    EXPECT_EQ (doc.mainCopies, copies) << "no synth: the copy count is left as it was";
    ASSERT_FALSE (statuses.isEmpty());
    // Only the newest status is compared, as the fixture keeps the earlier ones too. The number in
    // it is the copy count read at the start.
    EXPECT_EQ (statuses[statuses.size() - 1],
               "Loomwork on  |  choose a synth - it becomes " + juce::String (copies) + " linked copies");

    // The same tile switches the rack off again, as its state decides which way a click goes.
    page.chooseInstrumentTile (4);
    EXPECT_FALSE (doc.rackDrivesSound.load());
    EXPECT_FALSE (page.isLoomworkTileLit());
    EXPECT_EQ (statuses[statuses.size() - 1], "Loomwork off  |  the synth plays as itself again");

    // Tile 2 picks an instrument, whereas tile 4 only toggled the rack.
    page.chooseInstrumentTile (2);
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(), Source::soundFont);
}

TEST_F (SynthMenu, APickInTheBrowserReplacesALoadedSynthOnlyAfterSwitchSynth)
{
    editor->setEditorView (Editor::Page::sound);
    auto& host = processor.getSoundSources().getSynthHost();
    bool finished = false;
    // This identifier loads a synth without a plug-in file on disk. The load ends in the callback,
    // so the loop below runs messages until the flag is set, for at most 2000 rounds of 5 ms,
    // about 10 seconds.
    host.loadPluginFromFile ("velmora:soundfont", [&finished] (bool, const juce::String&) { finished = true; });

    for (int i = 0; i < 2000 && ! finished; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (host.isPluginReady()) << "a synth is loaded";

    // A synth the catalogue lists, picked in the browser's list
    const auto bundle = juce::File::createTempFile (".vst3");
    // createTempFile only chooses an unused name, so the bundle's folder still has to be made.
    bundle.createDirectory();
    PluginListEntry entry;
    entry.name = bundle.getFileNameWithoutExtension();
    entry.path = bundle;
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });
    // Calls the list's own pick handler with the bundle's path. It is used twice, once for each
    // answer to the card.
    const auto pick = [&] { view().getBrowser().mpeColumn.list.onPick (bundle.getFullPathName()); };

    pick();
    auto* card = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (card, nullptr) << "the loaded synth's settings would be lost";
    EXPECT_EQ (card->getTitle(), "Switch Synth?");
    card->answer (false);
    EXPECT_EQ (editor->getInWindowAlert(), nullptr);
    EXPECT_TRUE (host.isPluginReady()) << "Cancel keeps the loaded synth";
    // The loading screen would carry the picked synth's name, so a different text shows that no
    // load began.
    EXPECT_NE (view().getPlaceholderText(), entry.name) << "and loads nothing";

    pick();
    card = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
    ASSERT_NE (card, nullptr);
    card->answer (true);
    // Checked straight after the answer: the screen names the synth as soon as the load is asked
    // for, before its outcome is known.
    EXPECT_EQ (view().getPlaceholderText(), entry.name) << "Switch loads the picked synth";

    // The bundle lies in the system's temporary folder, not in the fixture's own, so the test
    // removes it itself.
    bundle.deleteRecursively();
}

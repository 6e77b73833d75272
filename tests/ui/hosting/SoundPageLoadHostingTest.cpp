// The Sound page loads a real outside synth (the test sine, a VST3 built from tests/plugins): its editor shows in the
// synth view, a second report of the same load keeps that editor, the load log gains the editor's steps, the roll's
// advice names a synth the MPE list lacks, and a failing load leaves the synth that played before.

#include "support/GuiTestHelpers.h"
#include "support/SynthHostTestSupport.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "model/plugins/MpeCompatibility.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollToast.h"

#include <algorithm>

using namespace velmora::ui;
using namespace editortest;

namespace soundpageloadhostingtest
{
namespace
{
using Editor = VelmoraAudioProcessorEditor;

/** The lines of the load log as python3 reads them with universal newlines: "[n] text" without the time. */
juce::StringArray logStepsByPython()
{
    juce::ChildProcess python;
    const juce::StringArray args { "python3", "-c",
                                   "import sys\n"
                                   "raw = open(sys.argv[1], 'rb').read()\n"
                                   "lines = raw.decode('utf-8').split('\\r\\n')\n"
                                   "assert lines[-1] == '' and all('\\n' not in l for l in lines), 'not CR LF'\n"
                                   "for l in lines[:-1]:\n"
                                   "    print(l.split('  ', 1)[1].strip())\n",
                                   getBreadcrumbLogFile().getFullPathName() };

    if (! python.start (args))
        return { "python3 did not start" };

    const auto output = python.readAllProcessOutput();
    python.waitForProcessToFinish (20000);
    return juce::StringArray::fromLines (output.trim());
}

struct SoundPageLoad : EditorFixture
{
    SoundPage& page() { return editor->getSoundPage(); }

    void SetUp() override
    {
        EditorFixture::SetUp();
        const auto folder = juce::File (VELMORA_TEST_PLUGIN_DIR);
        processor.getSoundSources().getSynthHost().getScanFolders = [folder]
        { return juce::Array<juce::File> { folder }; };
        editor->setSize (1200, 800);
    }

    /** Lists a bundle in the catalogue under a column and loads it from the synth menu's detected list. */
    bool loadFromMenu (const juce::File& bundle, int tier)
    {
        PluginListEntry entry;
        entry.name = bundle.getFileNameWithoutExtension();
        entry.path = bundle;
        entry.tier = tier;
        processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });
        const int before = processor.getSoundSources().getSynthHost().loadCount.load();
        const int alertsBefore = alerts.size();
        page().handleSynthMenuResult (100);
        return testsupport::pumpUntil (
            [&]
            {
                return ! page().hostedPluginEditor.showsPlaceholder()
                       && (processor.getSoundSources().getSynthHost().loadCount.load() != before
                           || alerts.size() != alertsBefore);
            });
    }
};
} // namespace

TEST_F (SoundPageLoad, ALoadedSynthShowsItsEditorOnceAndTheLogGainsTheEditorsSteps)
{
    const auto sine = testsupport::testPlugin ("Velmora Test Sine");
    getBreadcrumbLogFile().deleteFile();
    ASSERT_TRUE (loadFromMenu (sine, PluginListEntry::unknown));
    testsupport::pumpUntil ([&] { return page().hostedPluginEditor.hasPluginEditor(); }, 5000);

    auto& host = processor.getSoundSources().getSynthHost();
    ASSERT_TRUE (host.isPluginReady());
    ASSERT_TRUE (page().hostedPluginEditor.hasPluginEditor());
    auto* shown = page().hostedPluginEditor.getPluginEditor();
    EXPECT_EQ (processor.getSoundSources().getInstrumentSource(),
               VelmoraAudioProcessor::InstrumentSource::hostedPlugin);
    EXPECT_EQ (editor->getSoundName(), host.getPluginName());
    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);
    EXPECT_EQ (editor->getHeader().synthTabButton.label, "Piano Roll");
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");

    // The steps, in order, read by python3 with their CR LF line ends
    const auto steps = logStepsByPython();
    const auto indexOf = [&steps] (const juce::String& start)
    {
        for (int i = 0; i < steps.size(); ++i)
            if (steps[i].startsWith (start))
                return i;

        return -1;
    };

    // The editor is made once, by the load's report or by the page's timer if that adopts the plug-in first
    EXPECT_GE (indexOf ("[8b] callAsync callback entered (success=true)"), 0) << steps.joinIntoString ("\n");
    EXPECT_GE (indexOf ("[9] createHostedEditor()..."), 0) << steps.joinIntoString ("\n");
    EXPECT_EQ (std::count_if (steps.begin(), steps.end(), [] (const juce::String& s) { return s.startsWith ("[9]"); }),
               1)
        << steps.joinIntoString ("\n");
    EXPECT_GT (indexOf ("[10] createHostedEditor() returned OK ("), indexOf ("[9]"));
    EXPECT_GT (indexOf (juce::String::fromUTF8 ("[11] setEditor() \xe2\x80\x94 hosting mode: ") + host.getPluginName()),
               indexOf ("[10]"));
    EXPECT_GT (indexOf ("[12] setEditor() complete"), indexOf ("[11]"));

    // The same load reported again: the editor stays and nothing more is logged
    getBreadcrumbLogFile().deleteFile();
    page().onPluginLoadFinished (true, {});
    EXPECT_EQ (page().hostedPluginEditor.getPluginEditor(), shown);
    EXPECT_FALSE (getBreadcrumbLogFile().loadFileAsString().contains ("[9]"));

    // Its note: the test sine is in no table
    EXPECT_EQ (page().getMpeCompatibilityNote(), velmora::model::unknownMpeNote (host.getPluginName()));
    EXPECT_EQ (page().paramMappingStrip.headerName, host.getPluginName());
    EXPECT_EQ (page().paramMappingStrip.headerTier, 3);

    // The roll's advice waits for the Piano Roll page: the sine is listed only as unknown
    auto& toast = editor->getPianoRoll().getToast();
    EXPECT_FALSE (toast.isVisible());
    editor->setEditorView (Editor::Page::pianoRoll);
    ASSERT_TRUE (toast.isVisible());
    EXPECT_EQ (toast.getTitle(), host.getPluginName() + " is not in the MPE list");
    EXPECT_EQ (toast.getText(), "If bends don't sound: switch the output to PW (MPE pill) and match the pitch bend "
                                "range.");

    // The page switch's menu unloads it
    juce::StringArray items;

    const auto menu = page().buildSoundMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);

    EXPECT_EQ (items.joinIntoString ("|"),
               "0:" + host.getPluginName() + "|0:|2:Open in Loomwork  (linked copies, settings kept)|1:Unload Synth");
    page().handleSoundMenuResult (1);
    EXPECT_FALSE (host.isPluginReady());
    EXPECT_FALSE (page().hostedPluginEditor.hasPluginEditor());
    EXPECT_EQ (editor->getSoundName(), "Sound");
}

TEST_F (SoundPageLoad, AFailingLoadKeepsTheSynthThatPlayedAndSaysWhy)
{
    ASSERT_TRUE (loadFromMenu (testsupport::testPlugin ("Velmora Test Sine"), PluginListEntry::mpeCompatible));
    auto& host = processor.getSoundSources().getSynthHost();
    ASSERT_TRUE (host.isPluginReady());
    const auto name = host.getPluginName();

    // A bundle that is no plug-in
    const auto broken = temp.folder.getChildFile ("Broken.vst3");
    broken.getChildFile ("Contents").createDirectory();
    ASSERT_TRUE (loadFromMenu (broken, PluginListEntry::unknown));
    testsupport::pumpUntil ([&] { return ! alerts.isEmpty(); }, 5000);

    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Failed to load plugin|")) << alerts[0];
    EXPECT_TRUE (host.isPluginReady());
    EXPECT_EQ (host.getPluginName(), name);
    EXPECT_TRUE (page().hostedPluginEditor.hasPluginEditor()) << "the earlier synth's editor shows again";
}

// The page switch's menu over a loaded synth, item by item, each on a fresh load: "Unload Synth" unloads it and
// "Open in Loomwork" hands the synth to the rack, after which the menu no longer offers it
TEST_F (SoundPageLoad, EveryEnabledItemOfTheSoundMenuAnswers)
{
    const auto sine = testsupport::testPlugin ("Velmora Test Sine");
    auto& host = processor.getSoundSources().getSynthHost();
    auto& rack = processor.getRacks().getRackDocument();
    ASSERT_TRUE (loadFromMenu (sine, PluginListEntry::unknown));
    ASSERT_TRUE (host.isPluginReady());
    const auto items = testsupport::walkableMenuItems (page().buildSoundMenu());
    ASSERT_EQ (items.size(), 2u);
    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        if (! host.isPluginReady())
            ASSERT_TRUE (loadFromMenu (sine, PluginListEntry::unknown)) << text;

        ASSERT_TRUE (host.isPluginReady()) << text;
        const auto before = juce::String ((int) host.isPluginReady()) + juce::String ((int) rack.rackDrivesSound.load())
                            + editor->getSoundName();
        page().handleSoundMenuResult (id);
        const auto after = juce::String ((int) host.isPluginReady()) + juce::String ((int) rack.rackDrivesSound.load())
                           + editor->getSoundName();

        if (after == before)
            silent.add (juce::String (id) + " " + text);

        if (text == "Unload Synth")
            EXPECT_FALSE (host.isPluginReady());
        else
            EXPECT_TRUE (rack.rackDrivesSound.load()) << text;
    }

    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");

    if (host.isPluginReady())
        for (const auto& [id, text] : testsupport::walkableMenuItems (page().buildSoundMenu()))
            EXPECT_EQ (text, "Unload Synth") << "the rack drives the sound already";
}

} // namespace soundpageloadhostingtest

// The rack's preset files on a real processor: the presets menu, preset names as file names, saving and loading a
// preset, Init and leaving the rack.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "support/SoundFontSynthTestSupport.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkrackfilestest
{
/** A prepared processor whose rack makes recorders, its actions with a presets folder of its own, and what the
    actions asked of the page. */
struct FilesRack
{
    // Declared before the processor because members are destroyed in reverse order: the processor,
    // which is handed a raw pointer to this factory, goes first.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    // Supplies a unique path that becomes a directory here, not a file. The folder member copies
    // that path, so it has to stay declared after this one.
    juce::TemporaryFile folderName;
    juce::File folder { folderName.getFile() };
    // The hooks append here in the order they run, as a word and an argument such as "editor 1",
    // so a test can check both which calls were made and their order by joining the list.
    juce::StringArray statuses, calls;

    FilesRack()
    {
        // The path has to match the one startRack() adds a layer from, or the factory has no
        // description to offer for it.
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);
        folder.createDirectory();
        files().setPresetsFolder (folder);
        actions.hooks.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        actions.hooks.closeLayerWindows = [this] (int layer) { calls.add ("windows " + juce::String (layer)); };
        actions.hooks.closeLayerEditor = [this] (int layer) { calls.add ("editor " + juce::String (layer)); };
        // Only notes the path. No synth is loaded by this hook, so whatever the processor hosts
        // stays as it was.
        actions.hooks.loadMainSynth = [this] (const juce::String& path) { calls.add ("load " + path); };
    }

    ~FilesRack()
    {
        // Processing stops first, then the pointer to the factory is dropped while both objects
        // still exist, and the folder goes last with the presets the test wrote.
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
        folder.deleteRecursively();
    }

    LoomworkRackFiles& files() { return actions.getRackFiles(); }
    rack::RackDocument& doc() { return p.getRacks().getRackDocument(); }

    /** The hosted synth on the rack with a recorder layer; its index. */
    int startRack()
    {
        // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void
        // and this one returns the layer index. A failure here therefore doesn't stop the calling
        // test.
        EXPECT_TRUE (proctest::loadSoundFontSynth (p));
        actions.useSingleSynthInstance();
        juce::String message;
        const auto layer = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        // Messages from the setup are dropped, so that tests compare only the statuses of the step
        // they are about.
        statuses.clear();
        return layer;
    }

    // Writes the rack under a scratch parent and returns a copy of the "Loomwork" child, because
    // the parent and its children die at the return. The result is null when no such child was
    // written, so callers check it before comparing.
    std::unique_ptr<juce::XmlElement> rackState()
    {
        juce::XmlElement parent ("Velmora");
        p.writeRackState (parent, false);
        const auto* element = parent.getChildByName ("Loomwork");
        return element != nullptr ? std::make_unique<juce::XmlElement> (*element) : nullptr;
    }

    // Flattens a menu to its row texts, with "-" for a separator, so one joined string checks
    // wording, order and grouping together.
    static juce::StringArray texts (const LoomworkMenu& menu)
    {
        juce::StringArray result;

        for (const auto& item : menu.items)
            result.add (item.kind == LoomworkMenu::Item::Kind::separator ? "-" : item.text);

        return result;
    }
};
} // namespace loomworkrackfilestest

using namespace loomworkrackfilestest;

TEST (LoomworkRackFiles, TheMenuListsThePresetsIgnoringCaseAndItsItemsFollowTheRack)
{
    FilesRack r;
    const auto empty = r.files().buildPresetsMenu (r.files().listPresets());
    EXPECT_EQ (FilesRack::texts (empty).joinIntoString ("|"),
               "Save this rack as a preset...|-|(no presets yet)|-|Open the presets folder|-|"
               "Init  (back to the default rack)...");
    EXPECT_FALSE (empty.find (LoomworkRackFiles::noPresetsId)->enabled);
    EXPECT_FALSE (empty.find (LoomworkRackFiles::saveId)->enabled) << "no synth loaded";
    EXPECT_FALSE (empty.find (LoomworkRackFiles::initId)->enabled) << "rack off, layer 0 not in use";

    // Five files, three of which count: "d.txt" has another extension and "sub/e.loomwork" lies in
    // a subfolder. The parent directory is created first because the last name needs "sub" to
    // exist.
    for (const auto* name : { "b.loomwork", "A.loomwork", "c.loomwork", "d.txt", "sub/e.loomwork" })
    {
        r.folder.getChildFile (name).getParentDirectory().createDirectory();
        ASSERT_TRUE (r.folder.getChildFile (name).replaceWithText ("x"));
    }

    r.startRack();
    const auto presets = r.files().listPresets();
    const auto menu = r.files().buildPresetsMenu (presets);
    ASSERT_EQ (presets.size(), 3);
    EXPECT_EQ (FilesRack::texts (menu).joinIntoString ("|"),
               "Save this rack as a preset...|-|A|b|c|-|Open the presets folder|-|Init  (back to the default rack)...");
    // A preset's menu id is firstPresetId plus its index in the list the menu was built from.
    // Index 1 is "b" in both, which is how a chosen id leads back to its file.
    EXPECT_EQ (menu.find (LoomworkRackFiles::firstPresetId + 1)->text, "b");
    EXPECT_EQ (presets[1].getFileName(), "b.loomwork");
    EXPECT_TRUE (menu.find (LoomworkRackFiles::saveId)->enabled);
    EXPECT_TRUE (menu.find (LoomworkRackFiles::initId)->enabled);
    EXPECT_EQ (menu.find (LoomworkRackFiles::noPresetsId), nullptr);
    EXPECT_EQ (r.files().getSuggestedName(), r.p.getSoundSources().getSynthHost().getPluginName() + " rack");
}

TEST (LoomworkRackFiles, TypedNamesBecomeLegalFileNames)
{
    // Illegal characters are removed, not replaced, and spaces are trimmed at the ends but kept
    // inside: "My: rack?" gives "My rack", while "  My:Rack?  " gives "MyRack". Input with nothing
    // legal left gives an empty name, and 200 characters are cut to 128.
    const struct
    {
        juce::String typed, name;
    } cases[] = {
        { "My: rack?", "My rack" },
        { "  My:Rack?  ", "MyRack" },
        { "   ", "" },
        { "?:*", "" },
        { "a/b\\c\"d", "abcd" },
        { "Lead <1>|2", "Lead 12" },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LoomworkRackFiles::makePresetName (c.typed), c.name) << c.typed;
}

TEST (LoomworkRackFiles, ASavedPresetLoadsBackAsTheSameRack)
{
    FilesRack r;
    // Without a synth the save returns false, reports why and leaves no file behind.
    EXPECT_FALSE (r.files().savePreset ("Nothing"));
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: nothing to save - load a synth in Loomwork first");
    EXPECT_FALSE (r.files().getPresetFile ("Nothing").exists());

    r.startRack();
    r.statuses.clear();
    // The typed text is made legal before the save, so the status and the file both carry "My
    // rack" without the colon and question mark.
    const auto name = LoomworkRackFiles::makePresetName ("My: rack?");
    ASSERT_TRUE (r.files().savePreset (name));
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork preset saved: My rack");
    const auto file = r.folder.getChildFile ("My rack.loomwork");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (r.files().listPresets(), juce::Array<juce::File> { file });
    // Taken before the rack is altered; the state after loading is compared with this one.
    const auto before = r.rackState();
    ASSERT_NE (before, nullptr);

    // Saved again under the name: the file is written anew (the page asks first).
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (r.files().savePreset (name));
    EXPECT_TRUE (file.loadFileAsString().contains ("LoomworkPreset"));

    // The rack is changed in two separate ways, a layer gone and a card moved, so a load that
    // restored only one of them would still show a difference below.
    r.p.getRacks().removeLayer (1);
    r.doc().cardPositions["L0"] = { 5.0f, 6.0f };
    r.statuses.clear();
    r.files().loadRackPresetFile (file);
    // Lets the message loop run for 50 ms, so work posted to the message thread by the load is
    // done before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork preset: My rack");
    EXPECT_TRUE (r.calls.isEmpty()) << "the hosted synth is the preset's: " << r.calls.joinIntoString ("|");
    const auto after = r.rackState();
    ASSERT_NE (after, nullptr);
    // An empty description means no differences between the two trees; otherwise the failure
    // output shows what differs.
    EXPECT_EQ (rack::graph::describeTreeDifferences (*before, *after, {}), "");

    // A file without an extension is named whole; a file that is no preset says why and changes nothing.
    const auto plain = r.folder.getChildFile ("Plain");
    ASSERT_TRUE (file.copyFileTo (plain));
    const auto broken = r.folder.getChildFile ("Broken.loomwork");
    ASSERT_TRUE (broken.replaceWithText ("garbage"));
    r.statuses.clear();
    r.files().loadRackPresetFile (plain);
    r.files().loadRackPresetFile (broken);
    // A file that doesn't exist ends in the same message as one with unreadable content, which is
    // why that text appears twice below.
    r.files().loadRackPresetFile (r.folder.getChildFile ("Gone.loomwork"));
    EXPECT_EQ (r.statuses.joinIntoString ("|"),
               "Loomwork preset: Plain|Loomwork: not a Loomwork preset|Loomwork: not a Loomwork preset");
}

TEST (LoomworkRackFiles, APresetOfAnotherSynthLoadsItOnlyThroughTheGuardedHook)
{
    FilesRack r;
    r.startRack();
    ASSERT_TRUE (r.files().savePreset ("Other"));
    const auto file = r.files().getPresetFile ("Other");
    // The saved preset is edited as XML to name another synth file, which avoids needing a second
    // real plugin.
    auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);

    // The file has to exist on disk, but its content is never a plugin: the hook only records the
    // path it is given.
    const juce::TemporaryFile otherSynth (".vst3");
    ASSERT_TRUE (otherSynth.getFile().replaceWithText ("x"));
    saved->getChildByName ("Layer1Synth")
        ->getChildByName ("PLUGIN")
        ->setAttribute ("file", otherSynth.getFile().getFullPathName());
    ASSERT_TRUE (file.replaceWithText (saved->toString()));

    // Outside every scan folder and the catalogue: refused, nothing loads.
    r.statuses.clear();
    r.files().loadRackPresetFile (file);
    EXPECT_TRUE (r.calls.isEmpty()) << r.calls.joinIntoString ("|");
    ASSERT_EQ (r.statuses.size(), 1);
    EXPECT_TRUE (r.statuses[0].endsWith ("is not in a scan folder or the catalogue - scan it first")) << r.statuses[0];

    // The same preset is loaded again with one thing changed: the synth's folder now counts as a
    // scan folder. That alone turns the refusal into a single "load" call with the path from the
    // preset.
    const auto synthFolder = otherSynth.getFile().getParentDirectory();
    r.p.getSoundSources().getSynthHost().getScanFolders = [synthFolder]
    { return juce::Array<juce::File> { synthFolder }; };
    r.statuses.clear();
    r.files().loadRackPresetFile (file);
    EXPECT_EQ (r.calls.joinIntoString ("|"), "load " + otherSynth.getFile().getFullPathName());
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork preset: Other");
}

TEST (LoomworkRackFiles, InitEmptiesTheRackKeepsItOnEndsTheLearnAndUnloadsTheSynth)
{
    FilesRack r;
    const auto layer = r.startRack();
    {
        auto& doc = r.doc();
        // The document is edited directly here, so the rack lock is held. The enclosing block
        // releases it before the actions below run.
        const juce::ScopedLock sl (r.p.getRacks().getRackLock());
        doc.cardPositions["L1"] = { 10.0f, 20.0f };
        doc.outNodes.add ("out_p2");
        doc.monitors.push_back ({ 1, "L1", 0, 0 });
        doc.zoneCards.emplace_back();
        doc.byChan = true;
        doc.layers[(size_t) layer].flags.modeSet = true;
    }
    r.actions.moveCard ("L1", { 30.0f, 40.0f }); // something to undo
    r.actions.startLayerParamLearn (layer, 3, -1, 0.0);
    // Proves that a learn is running, so the later check that it has ended means something.
    ASSERT_TRUE (r.actions.isLearning());
    r.statuses.clear();
    r.calls.clear();

    r.files().initLoomwork();

    EXPECT_FALSE (r.actions.isLearning());
    // The learning layer's editor closes first, then a single windows call is made with -1 in
    // place of a layer index. With layer 1 this reads "editor 1|windows -1".
    EXPECT_EQ (r.calls.joinIntoString ("|"), "editor " + juce::String (layer) + "|windows -1");
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: empty - choose a synth to start");
    EXPECT_TRUE (r.doc().rackDrivesSound.load());
    EXPECT_FALSE (r.p.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_EQ (r.doc().mainCopies, 1);
    EXPECT_TRUE (r.doc().cardPositions.empty());
    EXPECT_TRUE (r.doc().outNodes.isEmpty());
    EXPECT_TRUE (r.doc().monitors.empty());
    EXPECT_TRUE (r.doc().zoneCards.empty());
    EXPECT_FALSE (r.doc().byChan);

    // Goes through every layer, including layer 0, since both the in-use state and the flags have
    // to be reset.
    for (int i = 0; i < rack::RackDocument::numLayers; ++i)
    {
        EXPECT_FALSE (r.doc().layers[(size_t) i].inUse) << i;
        EXPECT_FALSE (r.doc().layers[(size_t) i].flags.modeSet) << i;
    }

    EXPECT_EQ (proctest::countRackUndoSteps (r.p), 0) << "Init can't be undone";
    // Saving and Init part ways here: with the synth gone there is nothing to save, yet Init stays
    // available because the rack is on.
    EXPECT_FALSE (r.files().canSave());
    EXPECT_TRUE (r.files().canInit()) << "the rack stays on";

    // Unloading goes through the editor's hook when it has one.
    int unloads = 0;
    r.files().unloadMainSynth = [&unloads] { ++unloads; };
    // This Init starts from a rack that is already empty, and still asks for the unload exactly
    // once.
    r.files().initLoomwork();
    EXPECT_EQ (unloads, 1);
}

TEST (LoomworkRackFiles, LeavingTheRackAndTheTileShareOneWayOff)
{
    FilesRack r;
    const auto layer = r.startRack();

    r.files().exitLoomwork();
    EXPECT_EQ (r.statuses.joinIntoString ("|"),
               "Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)");
    EXPECT_FALSE (r.doc().rackDrivesSound.load());
    EXPECT_FALSE (r.doc().layers[(size_t) layer].inUse);
    EXPECT_TRUE (r.p.getSoundSources().getSynthHost().isPluginReady()) << "the synth stays and plays as itself";

    r.statuses.clear();
    // Leaving a second time does nothing: leaveRack() returns false and no status is shown.
    r.files().exitLoomwork();
    EXPECT_FALSE (r.files().leaveRack());
    EXPECT_TRUE (r.statuses.isEmpty()) << "already off: " << r.statuses.joinIntoString ("|");

    // The tile returns the state it switched to, true for on and false for off. Its message when
    // switching off leaves out the hint about the tile that exitLoomwork() adds.
    EXPECT_TRUE (r.actions.toggleRackFromTile());
    EXPECT_FALSE (r.actions.toggleRackFromTile());
    EXPECT_FALSE (r.doc().rackDrivesSound.load());
    EXPECT_EQ (r.statuses[r.statuses.size() - 1], "Loomwork off  |  the synth plays as itself again");
}

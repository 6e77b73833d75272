// The rack page's actions on a real processor and rack: the layer menu, the Add menu, the layer hooks, where
// layers play and the zone cards.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "support/SoundFontSynthTestSupport.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A prepared processor whose rack makes recorders from "/plugins/Recorder.vst3", with the actions and a record
    of what they asked of the page. */
struct ActionRack
{
    // The factory is declared before the processor, which holds a pointer to it, so it is
    // destroyed after the processor. The actions refer to the processor and therefore come after
    // it.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    juce::StringArray statuses, calls;

    ActionRack()
    {
        // The factory has to know the file and be installed before a layer is added, since adding
        // a layer creates its instances through it.
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        // The hooks stand in for the page. Each writes a short line into a list, so tests can
        // compare which requests were made and in what order, without a window.
        actions.hooks.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        actions.hooks.closeLayerWindows = [this] (int layer) { calls.add ("windows " + juce::String (layer)); };
        actions.hooks.closeLayerEditor = [this] (int layer) { calls.add ("editor " + juce::String (layer)); };
        actions.hooks.askLayerConnections = [this] (int layer) { calls.add ("connect " + juce::String (layer)); };
        actions.hooks.setLayerInput = [this] (int layer, int input, bool on)
        { calls.add ("input " + juce::String (layer) + " " + juce::String (input) + (on ? " on" : " off")); };
    }

    ~ActionRack()
    {
        // Playback is released first and the factory pointer cleared after it, while both objects
        // still exist.
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }

    /** A recorder layer with this many copies; its index. */
    int addLayer (int copies)
    {
        // Index 0 is the main layer, so an added layer has index 1 or more. The checks are EXPECT
        // because gtest's ASSERT returns without a value and cannot be used in a function that
        // returns an int.
        juce::String message;
        const auto layer = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        EXPECT_TRUE (p.getRacks().setLayerCopies (layer, copies, message)) << message;
        return layer;
    }

    // Returns a reference to the live settings, whose fields are atomics. Settings exist for
    // layers not in use as well, which several tests rely on to store values without adding a
    // layer.
    rack::LayerSettings& settings (int layer) { return p.getRacks().getRackLayer (layer).settings; }

    // Counts the steps in the rack's undo history. Tests that add layers first reset the graph or
    // clear the history, or compare with an earlier count, so that the set-up is not counted.
    int undoSteps() { return proctest::countRackUndoSteps (p); }
};
} // namespace

//==================================================================================================================
// The layer menu

TEST (LoomworkLayerMenu, UnlinkItemsFollowTheCopyCountAndTheRemoveItemOfTheMainLayerItsCompany)
{
    // Remove has id 81 on the main layer and 80 on the others. The main layer can go only if
    // another can take its place, so its item is disabled while it is alone and changes its text
    // once layers exist.
    ActionRack r;
    EXPECT_TRUE (r.actions.buildLayerMenu (3, false).isEmpty()); // not in use

    const auto main = r.actions.buildLayerMenu (0, false);
    ASSERT_NE (main.find (81), nullptr);
    EXPECT_FALSE (main.find (81)->enabled);
    EXPECT_EQ (main.find (81)->text, "Remove layer  (it's the only one - SWAP changes its synth)");

    // With one copy there is nothing to split off, so both direct unlink items and the submenu are
    // disabled. The header says "Layer 2" for index 1, because texts count layers from one.
    const auto one = r.addLayer (1);
    const auto single = r.actions.buildLayerMenu (one, false);
    EXPECT_FALSE (single.find (1)->enabled);
    EXPECT_FALSE (single.find (2)->enabled);
    EXPECT_FALSE (single.findTitled ("Unlink...")->enabled);
    EXPECT_EQ (single.findTitled ("Layer 2  -  Recorder")->kind, LoomworkMenu::Item::Kind::header);
    EXPECT_EQ (single.find (80)->text, "Remove layer");

    // Of three copies, two can leave together and one stays behind, so the submenu has a single
    // entry. Its id is 10 plus the number of copies, here 12.
    const auto three = r.addLayer (3);
    const auto menu = r.actions.buildLayerMenu (three, true);
    EXPECT_TRUE (menu.find (1)->enabled);
    const auto* unlink = menu.findTitled ("Unlink...");
    ASSERT_EQ (unlink->items.size(), 1u);
    EXPECT_EQ (unlink->items[0].id, 12);
    EXPECT_EQ (unlink->items[0].text, "2 copies  (their own layer, sharing the voices)");
    EXPECT_NE (menu.find (90), nullptr);
    EXPECT_FALSE (menu.find (94)->enabled); // Pressure has no route yet
    EXPECT_NE (menu.find (45), nullptr);

    EXPECT_EQ (r.actions.buildLayerMenu (0, false).find (81)->text,
               "Remove layer  (the next layer moves up into its place)");
    EXPECT_TRUE (r.actions.buildLayerMenu (0, false).find (81)->enabled);
}

TEST (LoomworkLayerMenu, LevelTransposeAndPanShowTheLayersValues)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    auto& s = r.settings (layer);
    // A gain of 0.5 is -6.02 dB. The menu still ticks the -6 dB item, whose exact gain is 0.501,
    // so the match has a tolerance.
    s.gain.store (0.5f);
    s.tr.store (0);
    s.pan.store (0.25f);
    s.vlo.store (20);

    // A menu is a snapshot of the settings at the time it is built. It has to be built again after
    // the stores below for the ticks and titles to follow.
    auto menu = r.actions.buildLayerMenu (layer, false);
    EXPECT_TRUE (menu.find (54)->ticked); // -6 dB
    EXPECT_EQ (menu.find (54)->text, "-6 dB");
    EXPECT_EQ (menu.find (50)->text, "+6 dB");
    EXPECT_EQ (menu.find (52)->text, "0 dB");
    EXPECT_NE (menu.findTitled ("Transpose"), nullptr);
    EXPECT_EQ (menu.findTitled ("Transpose")->text, "Transpose");
    EXPECT_EQ (menu.find (604)->text, "None");
    EXPECT_EQ (menu.find (600)->text, "-24 semitones  (two octaves)");
    EXPECT_EQ (menu.find (605)->text, "+5 semitones");
    EXPECT_EQ (menu.find (607)->text, "+12 semitones  (octave up)");
    EXPECT_TRUE (menu.find (704)->ticked);
    // findTitled finds an item by the start of its text, so "Velocities" matches although the
    // current range is appended. The key range has an en dash, which needs CharPointer_UTF8
    // because a plain literal is taken as ASCII.
    EXPECT_EQ (menu.findTitled ("Velocities")->text, "Velocities  (20-127)");
    EXPECT_EQ (menu.findTitled ("Keys")->text, juce::String (juce::CharPointer_UTF8 ("Keys  (C-1 \xe2\x80\x93 G9)")));

    // A gain of zero is silence and matches none of the listed levels, so no level item from 50 to
    // 56 may be ticked. A transpose of 7 is added to the submenu's title, while 0 leaves the title
    // bare.
    s.gain.store (0.0f);
    s.tr.store (7);
    menu = r.actions.buildLayerMenu (layer, false);

    for (int id = 50; id <= 56; ++id)
        EXPECT_FALSE (menu.find (id)->ticked) << id;

    EXPECT_EQ (menu.findTitled ("Transpose")->text, "Transpose  (+7)");
    EXPECT_TRUE (menu.find (606)->ticked);
}

TEST (LoomworkLayerMenu, EachSettingPickIsOneUndoStep)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    auto& s = r.settings (layer);
    // Adding the layer must not count as a step, so the graph is taken anew before the picks.
    r.p.getRacks().resetRackGraph();

    // The order of the cases matters, since each pick must change something to record a step:
    // transpose goes to 24 first, so that "None" has a value to reset. The first gain is +6 dB as
    // a factor, 10^(6/20) = 1.9953.
    const struct
    {
        int id;
        std::function<bool()> holds;
    } cases[] = {
        { 50, [&] { return std::abs (s.gain.load() - 1.9953f) < 0.001f; } },
        { 608, [&] { return s.tr.load() == 24; } },
        { 604, [&] { return s.tr.load() == 0; } },
        { 700, [&] { return s.pan.load() == -1.0f; } },
        { 40, [&] { return s.mute.load(); } },
    };

    int steps = 0;

    for (const auto& c : cases)
    {
        r.actions.handleLayerMenuResult (layer, c.id);
        EXPECT_TRUE (c.holds()) << c.id;
        EXPECT_EQ (r.undoSteps(), ++steps) << c.id;
    }

    // Undo puts the last one back.
    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_FALSE (s.mute.load());

    // A pick that changes nothing records nothing.
    r.p.getRacks().getRackUndoManager().clearUndoHistory();
    r.actions.handleLayerMenuResult (layer, 700);
    EXPECT_EQ (r.undoSteps(), 0);
}

TEST (LoomworkLayerMenu, UnlinkingAndDuplicatingReportTheNewLayerOrTheRefusal)
{
    ActionRack r;
    const auto one = r.addLayer (1);
    // A refused pick still tells the user why through the status line; it does not fail silently.
    r.actions.handleLayerMenuResult (one, 1);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: it has one copy - nothing to unlink");

    const auto three = r.addLayer (3);
    r.statuses.clear();
    // The rack holds layers 0 to 2 here, so the split-off copy becomes index 3 and is reported as
    // layer 4.
    r.actions.handleLayerMenuResult (three, 1);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: layer 4 added");

    // Duplicate with a fresh setup drops the keys and the level; with mappings it keeps them.
    r.settings (one).zlo.store (40);
    r.settings (one).gain.store (0.25f);
    r.settings (one).copyAudio[2].out.store (-3);
    r.statuses.clear();
    // Item 71 duplicates with a fresh setup and becomes index 4; item 70 keeps the mappings and
    // becomes index 5. The fresh one has the full key range, gain 1 and a copy output of -1,
    // whereas the other carries over 40, 0.25 and -3.
    r.actions.handleLayerMenuResult (one, 71);
    r.actions.handleLayerMenuResult (one, 70);
    ASSERT_EQ (r.statuses, juce::StringArray ({ "Loomwork: layer 5 added", "Loomwork: layer 6 added" }));
    EXPECT_EQ (r.settings (4).zlo.load(), 0);
    EXPECT_EQ (r.settings (4).gain.load(), 1.0f);
    EXPECT_EQ (r.settings (4).copyAudio[2].out.load(), -1);
    EXPECT_EQ (r.settings (5).zlo.load(), 40);
    EXPECT_EQ (r.settings (5).gain.load(), 0.25f);
    EXPECT_EQ (r.settings (5).copyAudio[2].out.load(), -3);
}

TEST (LoomworkLayerMenu, RemovingALayerClosesItsWindowsAndEndsItsLearn)
{
    ActionRack r;
    const auto layer = r.addLayer (2);
    const auto other = r.addLayer (1);
    // The learn is armed on the layer about to be removed. It must end with the layer, or a later
    // parameter move would be written to a route of a layer that is gone.
    r.actions.startLayerParamLearn (layer, 3, 1, 0.0);

    r.actions.handleLayerMenuResult (layer, 80);
    EXPECT_FALSE (r.p.getRacks().getRackDocument().layers[(size_t) layer].inUse);
    EXPECT_EQ (r.calls, juce::StringArray ({ "windows 1", "editor 1" }));
    EXPECT_FALSE (r.actions.isLearning());

    // A learn on another layer goes on.
    r.calls.clear();
    // This learn belongs to another layer. The second removal hits an index no longer in use, so
    // it must neither cancel the learn nor call a hook.
    r.actions.startLayerParamLearn (other, 3, 1, 0.0);
    r.actions.handleLayerMenuResult (layer, 80); // no longer in use: nothing
    EXPECT_TRUE (r.actions.isLearning());
    EXPECT_TRUE (r.calls.isEmpty());
}

TEST (LoomworkLayerMenu, RemovingTheMainLayerPassesThroughAFileOfItsOwnAndNeverReadsTheSharedName)
{
    ActionRack r;
    const juce::TemporaryFile synthFile (".vst3");
    ASSERT_TRUE (synthFile.getFile().replaceWithText ("x"));
    const auto path = synthFile.getFile().getFullPathName();
    // The added layer uses a real file on disk, unlike the other tests, and the synth host's scan
    // folder is set to the file's folder. When the main layer goes, this synth has to be loaded as
    // the new main one.
    r.factory.known.add (path);
    r.factory.typesByFile[path] = { racktest::describe ("Recorder", path) };
    const auto synthFolder = synthFile.getFile().getParentDirectory();
    r.p.getSoundSources().getSynthHost().getScanFolders = [synthFolder]
    { return juce::Array<juce::File> { synthFolder }; };
    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    juce::String message;
    ASSERT_EQ (r.p.getRacks().addLayer (path, message), 1) << message;

    // Someone else's file at the old fixed name is neither read nor replaced.
    const auto shared =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-rack-remove1.xml");
    // Planting this file lets the test detect both a read and an overwrite of the shared name. It
    // is created before the temp entries are counted, so it is part of both counts and only a
    // leftover of the removal would change the number.
    ASSERT_TRUE (shared.replaceWithText ("<LoomworkPreset planted=\"1\"/>"));
    const auto tempsBefore = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .findChildFiles (juce::File::findFilesAndDirectories, false, "velmora-rack-*")
                                 .size();

    juce::String loaded;
    // The hook records the path and loads nothing, so the preset for the rest of the rack is still
    // pending when it is checked at the end.
    r.actions.hooks.loadMainSynth = [&loaded] (const juce::String& synth) { loaded = synth; };
    r.actions.handleLayerMenuResult (0, 81);

    EXPECT_EQ (loaded, path) << r.statuses.joinIntoString ("|");
    EXPECT_TRUE (r.calls.contains ("windows -1"));
    EXPECT_EQ (shared.loadFileAsString(), "<LoomworkPreset planted=\"1\"/>");
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .findChildFiles (juce::File::findFilesAndDirectories, false, "velmora-rack-*")
                   .size(),
               tempsBefore); // the private folder is gone again
    EXPECT_TRUE (r.p.getRacks().getRackPresets().hasPendingPreset());
    shared.deleteFile();
}

TEST (LoomworkLayerMenu, RemovingAnOutputPortSendsOnlyItsLayersBackToMain)
{
    ActionRack r;
    // "out" and "G7" are not ports that can be added, and a second "out_each" is ignored, so six
    // calls leave three ports.
    r.actions.addOutputPort ("out");
    r.actions.addOutputPort ("out_each");
    r.actions.addOutputPort ("out_each");
    r.actions.addOutputPort ("out_p3");
    r.actions.addOutputPort ("out_midi2");
    r.actions.addOutputPort ("G7");
    EXPECT_EQ (r.p.getRacks().getRackDocument().outNodes, juce::StringArray ({ "out_each", "out_p3", "out_midi2" }));

    // An out of 3 belongs to "out_p3" and a midi of 2 to "out_midi2". Layer 3 has both; as MIDI
    // decides where it plays, removing the audio port must leave its out value alone.
    r.settings (1).out.store (3);
    r.settings (2).out.store (4);
    r.settings (3).out.store (3);
    r.settings (3).midi.store (2);
    r.settings (4).out.store (5);
    r.settings (4).midi.store (2);

    r.actions.removeOutputPort ("out_p3");
    EXPECT_EQ (r.settings (1).out.load(), 0);
    EXPECT_EQ (r.settings (2).out.load(), 4);
    EXPECT_EQ (r.settings (3).out.load(), 3); // plays MIDI, not into out_p3

    // Removing the MIDI port clears the layer's MIDI target but keeps its out of 5, so the layer
    // goes back to the audio output it had.
    r.actions.removeOutputPort ("out_midi2");
    EXPECT_EQ (r.settings (4).midi.load(), 0);
    EXPECT_EQ (r.settings (4).out.load(), 5);
    EXPECT_EQ (r.p.getRacks().getRackDocument().outNodes, juce::StringArray ({ "out_each" }));
}

//==================================================================================================================
// The learn and the rack step

TEST (LoomworkRackStep, ALearnFillsTheRouteSlotOrEndsAfterAMinute)
{
    ActionRack r;
    const auto layer = r.addLayer (1);

    // The arguments are layer, route slot, source and the current time in milliseconds. Time is
    // passed in, so the tests can step over a minute without waiting.
    r.actions.startLayerParamLearn (layer, 4, 2, 1000.0);
    r.actions.runRackStep (2000.0);
    EXPECT_TRUE (r.actions.isLearning());
    // A moved parameter is only noted here; the next rack step writes it into the route and ends
    // the learn. The slot then holds parameter 7 with source 2, and fx is -1 because it is the
    // synth's own parameter.
    r.actions.noteLayerParameterMoved (7);
    r.actions.runRackStep (3000.0);
    EXPECT_FALSE (r.actions.isLearning());
    rack::RouteSet routes;
    r.p.getRacks().getRackLayer (layer).readRouteSet (routes);
    EXPECT_EQ (routes[4].dest, rack::Route::parameter);
    EXPECT_EQ (routes[4].param, 7);
    EXPECT_EQ (routes[4].src, 2);
    EXPECT_EQ (routes[4].fx, -1);
    EXPECT_EQ (r.calls, juce::StringArray ({ "editor 1" }));

    r.calls.clear();
    r.actions.startLayerParamLearn (layer, 99, -1, 0.0);
    // The limit is passed only after more than 60000 ms: at exactly one minute the learn goes on,
    // one millisecond later it ends. The layer's editor is closed in this case too.
    r.actions.runRackStep (60000.0);
    EXPECT_TRUE (r.actions.isLearning());
    r.actions.runRackStep (60001.0);
    EXPECT_FALSE (r.actions.isLearning());
    EXPECT_EQ (r.calls, juce::StringArray ({ "editor 1" }));
}

TEST (LoomworkRackStep, ALearnOnTheHostedSynthWaitsAsLongAsItsOwnLearnRuns)
{
    ActionRack r;
    // For layer 0 the hosted synth does the learning. With no synth loaded no such learn is
    // active, so the first step ends it at once.
    r.actions.startLayerParamLearn (0, 99, -1, 0.0);
    r.actions.runRackStep (1.0); // the hosted synth learns nothing
    EXPECT_FALSE (r.actions.isLearning());

    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    auto& host = r.p.getSoundSources().getSynthHost();
    host.startParamLearn();
    r.actions.startLayerParamLearn (0, 99, -1, 0.0);
    // The time is far beyond the minute allowed to other layers. On the main layer the learn lasts
    // as long as the synth host's own learn, so stopping that one is what ends it here.
    r.actions.runRackStep (1.0e7); // no time limit
    EXPECT_TRUE (r.actions.isLearning());

    juce::String name;
    host.stopParamLearn (name);
    r.actions.runRackStep (1.0e7);
    EXPECT_FALSE (r.actions.isLearning());
    EXPECT_TRUE (r.calls.isEmpty()); // the synth's view stays
}

TEST (LoomworkRackStep, ArmingALearnRestartsItsListenerAndOnTheHostedSynthStartsTheSynthsOwnLearn)
{
    ActionRack r;
    juce::StringArray restarts;
    r.actions.hooks.restartLeadLearn = [&restarts] (int layer) { restarts.add (juce::String (layer)); };
    const auto layer = r.addLayer (1);
    r.actions.startLayerParamLearn (layer, 3, 1, 0.0);
    // Arming again without cancelling is allowed and moves the learn to another slot. The listener
    // is restarted each time, so a move noted for the earlier slot is not taken for the new one.
    r.actions.startLayerParamLearn (layer, 4, 1, 0.0);
    EXPECT_EQ (restarts.joinIntoString (" "), juce::String (layer) + " " + juce::String (layer));
    r.actions.cancelLearn (layer);

    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    auto& host = r.p.getSoundSources().getSynthHost();
    ASSERT_FALSE (host.isParamLearnActive());
    // Arming layer 0 starts the host's own learn as well, unlike the test above, which started it
    // by hand. The listener is restarted here too, which makes three restarts in all.
    r.actions.startLayerParamLearn (0, 99, -1, 0.0);
    EXPECT_TRUE (host.isParamLearnActive());
    EXPECT_EQ (restarts.size(), 3);
    r.actions.runRackStep (1.0e7);
    EXPECT_TRUE (r.actions.isLearning()) << "it waits for the synth's own learn";

    juce::String name;
    host.stopParamLearn (name);
    r.actions.runRackStep (1.0e7);
    EXPECT_FALSE (r.actions.isLearning());
}

TEST (LoomworkRackStep, TheGraphIsTakenFromTheRunningRackAtMostEvery250Ms)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    // The graph is compared as XML text, so a change of any value in it shows up.
    const auto graph = [&r] { return r.p.getRacks().getRackGraph().toXmlString(); };
    EXPECT_TRUE (r.actions.refreshGraphWhenDue (1000.0)) << "the first call always refreshes";
    const auto before = graph();

    // Two changes within the 250 ms reach the graph together, with the first call after them
    const struct
    {
        double at;
        std::function<void()> change;
        bool refreshed;
    } steps[] = {
        { 1100.0, [&r, layer] { r.settings (layer).gain.store (0.5f); }, false },
        { 1250.0, [&r, layer] { r.settings (layer).pan.store (0.25f); }, false },
        { 1251.0, {}, true },
        { 1400.0, {}, false },
        { 1502.0, {}, true },
    };

    for (const auto& s : steps)
    {
        // Steps without a change hold an empty std::function, and calling that would throw. The
        // refresh at 1502 still returns true, so the result says that a refresh ran, not that
        // something changed.
        if (s.change)
            s.change();

        EXPECT_EQ (r.actions.refreshGraphWhenDue (s.at), s.refreshed) << s.at;

        if (s.at < 1251.0)
            EXPECT_EQ (graph(), before) << s.at;
    }

    EXPECT_NE (graph(), before);
    EXPECT_FALSE (r.p.getRacks().refreshRackGraph()) << "both changes are in the graph already";
}

TEST (LoomworkRackStep, ANewSynthUnknownAsMpeReadyGetsABendRangeOfTwoAndSkippedPluginsAreToldOnce)
{
    ActionRack r;
    // The layer's synth is called "Recorder", so the hook does not recognise it as ready for MPE
    // and the step sets its bend range to 2.
    r.actions.hooks.isMpeReadySynth = [] (const juce::String& name) { return name == "Known"; };
    const auto layer = r.addLayer (1);
    r.actions.runRackStep (0.0);
    EXPECT_EQ (r.settings (layer).bend.load(), 2);

    // The range is set once per new synth. A value the user picks later must survive the next
    // step, or the menu choice would be undone on every tick.
    r.settings (layer).bend.store (0);
    r.actions.runRackStep (0.0); // the same synth: left alone
    EXPECT_EQ (r.settings (layer).bend.load(), 0);

    juce::StringArray toasts;
    // Only the first word of the text is kept, so the check does not depend on the full wording.
    // Two steps run with the same skipped names, and one toast is expected.
    r.actions.hooks.showToast = [&toasts] (const juce::String& title, const juce::String& text)
    { toasts.add (title + "|" + text.upToFirstOccurrenceOf (" ", false, false)); };
    r.p.getRacks().getRackDocument().skippedRackPlugins = { "A", "B" };
    r.actions.runRackStep (0.0);
    r.actions.runRackStep (0.0);
    EXPECT_EQ (toasts, juce::StringArray ({ "Loomwork skipped A, B|It" }));
}

//==================================================================================================================
// The Add menu, the wheel and turning the rack on

TEST (LoomworkAddMenu, APickTakesTheModuleFileOrPortListedWhenTheMenuOpened)
{
    ActionRack r;
    const juce::TemporaryFile moduleFile (".vlmodule"), notModule (".vlmodule");
    ASSERT_TRUE (moduleFile.getFile().replaceWithText (
        "<VelmoraModule><Def id=\"D1\" name=\"Empty\"><Node id=\"in\" type=\"in\"/><Node id=\"out\" type=\"out\"/>"
        "</Def></VelmoraModule>"));
    ASSERT_TRUE (notModule.getFile().replaceWithText ("<Something/>"));

    // Ids count from a base per list: 7500 is the first module file, 7700 the first MIDI input.
    // The pick is resolved in the listing made when the menu opened, so a folder or port list that
    // changes meanwhile cannot shift it to another entry.
    LoomworkActions::AddMenuListing listing;
    listing.moduleFiles = { notModule.getFile(), moduleFile.getFile() };
    listing.midiInputs = { "Port A" };

    // The first file is valid XML with a different root, so it is refused with a message. An index
    // past the list, as 7502 is below, does nothing and says nothing.
    r.actions.handleAddMenuPick (7500, listing);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: not a Velmora module");
    r.statuses.clear();
    r.actions.handleAddMenuPick (7501, listing);
    EXPECT_TRUE (r.statuses.isEmpty()) << r.statuses.joinIntoString ("|");
    r.actions.handleAddMenuPick (7502, listing); // past what was listed: nothing
    EXPECT_TRUE (r.statuses.isEmpty());

    r.actions.handleAddMenuPick (7700, listing);
    r.actions.handleAddMenuPick (7701, listing); // not listed: nothing
    rack::graph::Graph g (nullptr);
    g.tree = r.p.getRacks().getRackGraph();
    int devices = 0;

    // Counts the device cards in the graph. Exactly one proves that the pick outside the list
    // added no card.
    for (const auto node : g.tree)
    {
        if (node.hasType ("Node") && node["type"].toString() == "devin")
        {
            EXPECT_EQ (node["dev"].toString(), "Port A");
            ++devices;
        }
    }

    EXPECT_EQ (devices, 1);
    EXPECT_EQ (g.tree.getChildWithProperty ("type", "module")["def"].toString(), "D1");
    EXPECT_EQ (r.statuses.joinIntoString ("|"),
               "Its own card, still into Velmora's - drag its wire to a synth to give it its own sound");
}

TEST (LoomworkAddMenu, OutputPortsNotesNodesAndLanesEachAddOnce)
{
    ActionRack r;
    const LoomworkActions::AddMenuListing none;
    // Id 6000 adds no port, 6050 adds "out_each" once even when picked twice, and 6102 adds
    // "out_midi2".
    r.actions.handleAddMenuPick (6000, none);
    r.actions.handleAddMenuPick (6050, none);
    r.actions.handleAddMenuPick (6050, none);
    r.actions.handleAddMenuPick (6102, none);
    EXPECT_EQ (r.p.getRacks().getRackDocument().outNodes, juce::StringArray ({ "out_each", "out_midi2" }));

    // Resetting the graph makes the next three picks the only steps in the history, one for each
    // card added.
    r.p.getRacks().resetRackGraph();
    r.actions.handleAddMenuPick (7420, none);
    r.actions.handleAddMenuPick (7431, none);
    r.actions.handleAddMenuPick (7603, none);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "A lane card - wire its VALUE into a module's macro");
    EXPECT_EQ (r.undoSteps(), 3);

    // A result of -1 means that no macro lane is free. The pick then reports it and leaves both
    // graph and history untouched, so the count stays at three.
    r.actions.hooks.findFreeMacroLane = [] { return -1; };
    r.statuses.clear();
    r.actions.handleAddMenuPick (7599, none);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: all 100 macro lanes are in use");
    EXPECT_EQ (r.undoSteps(), 3);
}

TEST (LoomworkAddMenu, ANewLayerAsksHowToConnectAndAFullRackSaysSo)
{
    ActionRack r;

    // The main layer and these six take seven of the eight places. The next pick gets index 7 and
    // asks how to connect it; the one after finds the rack full and must not ask.
    for (int i = 1; i < 7; ++i)
        r.addLayer (1);

    r.actions.addPickedLayer ("/plugins/Recorder.vst3");
    EXPECT_EQ (r.calls, juce::StringArray ({ "connect 7" }));
    r.calls.clear();
    r.actions.addPickedLayer ("/plugins/Recorder.vst3");
    EXPECT_TRUE (r.calls.isEmpty());
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: all 8 layers are in use");

    r.statuses.clear();
    // Choosing no connection turns off each of the layer's six inputs, 0 to 5. The hook gets the
    // index 2, while the message calls it layer 3.
    r.actions.finishLayerConnections (2, false);
    EXPECT_EQ (r.calls, juce::StringArray ({ "input 2 0 off", "input 2 1 off", "input 2 2 off", "input 2 3 off",
                                             "input 2 4 off", "input 2 5 off" }));
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: layer 3 - Recorder, unconnected - wire it on the canvas");
}

TEST (LoomworkAddMenu, TheWheelSendsLayerItemsToTheLayerMenuAndTheRestToTheAddMenu)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    int filtered = -1;
    r.actions.hooks.setNoteFilterOn = [&filtered] (int l, bool) { filtered = l; };
    const LoomworkActions::AddMenuListing none;

    // A card name of "L" and an index sends the pick to that layer's menu, where 40 is mute. An
    // empty name goes to the Add menu, where 9003 is the note filter of layer 3, that is 9000 plus
    // the index.
    r.actions.runCardWheelPick ("L" + juce::String (layer), 40, none);
    EXPECT_TRUE (r.settings (layer).mute.load());
    r.actions.runCardWheelPick ({}, 9003, none);
    EXPECT_EQ (filtered, 3);
    r.actions.runCardWheelPick ({}, 6050, none);
    EXPECT_EQ (r.p.getRacks().getRackDocument().outNodes, juce::StringArray ({ "out_each" }));
}

TEST (LoomworkAddMenu, TurningTheRackOnMakesOneCopyOfTheHostedSynthAndReportsTheModeChanges)
{
    ActionRack r;
    r.p.getRacks().getRackDocument().rackDrivesSound.store (false);
    int shown = 0;
    r.actions.hooks.showSoundPage = [&shown] { ++shown; };
    // Without a hosted synth there is nothing to make a layer from, so the rack stays off and the
    // page is not opened.
    r.actions.useSingleSynthInstance(); // no synth: nothing
    EXPECT_EQ (shown, 0);

    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    // The rack makes its copy of the synth through the factory, which has to know the built-in
    // identifier first.
    r.factory.known.add (builtin::Format::soundFontIdentifier);
    // These settings are from playing without the rack. Turning it on changes the output mode from
    // 1 to 0, switches multi-channel off and takes the bend range of 12 over to layer 0; the
    // single status line reports all of it.
    r.p.getSettings().midiOutputMode.store (1);
    r.p.getSettings().multiChannelOut.store (true);
    r.p.getSettings().monoBendRange.store (12);
    r.actions.useSingleSynthInstance();
    ASSERT_TRUE (r.p.getRacks().getRackDocument().rackDrivesSound.load()) << r.statuses.joinIntoString ("|");
    EXPECT_EQ (shown, 1);
    ASSERT_EQ (r.statuses.size(), 1);
    EXPECT_TRUE (r.statuses[0].startsWith ("Loomwork  |  ")) << r.statuses[0];
    EXPECT_TRUE (r.statuses[0].endsWith (juce::String (juce::CharPointer_UTF8 ("bend \xc2\xb1"))
                                         + "12  |  output Pitch Wheel -> MPE, multi-channel off"))
        << r.statuses[0];
    EXPECT_EQ (r.p.getSettings().midiOutputMode.load(), 0);
    EXPECT_FALSE (r.p.getSettings().multiChannelOut.load());
    EXPECT_EQ (r.settings (0).bend.load(), 12);

    // On already: only the page.
    r.actions.useSingleSynthInstance();
    EXPECT_EQ (shown, 2);
    EXPECT_EQ (r.statuses.size(), 1);

    // The same sound split: the new layer plays the top, the main layer the bottom.
    r.statuses.clear();
    const LoomworkActions::AddMenuListing none;
    // The split is at key 60 without overlap: the new layer gets 60 to 127 and the main layer ends
    // at 59, so no key sounds both.
    r.actions.handleAddMenuPick (3, none);
    EXPECT_EQ (r.statuses.joinIntoString ("|"), "Loomwork: layer 2 added");
    EXPECT_EQ (r.settings (1).zlo.load(), 60);
    EXPECT_EQ (r.settings (1).zhi.load(), 127);
    EXPECT_EQ (r.settings (0).zhi.load(), 59);
}

//==================================================================================================================
// The layer hooks of the page and the mixer

TEST (LoomworkLayerHooks, TheBendMenuLeavesOutTheMpeRangeAndStoresThePick)
{
    ActionRack r;
    // Item ids are 100 plus the range, and item 1 is "as sent", stored as 0. A range equal to the
    // MPE range would do the same as item 1, so 48 has no entry of its own here.
    r.p.getSettings().mpePitchBendRange.store (48);
    const auto menu = r.actions.buildBendRangeMenu (2);
    EXPECT_EQ (menu.find (1)->text, juce::String (juce::CharPointer_UTF8 ("As sent - I set the synth to \xc2\xb1"))
                                        + "48 (Velmora's MPE range)");
    EXPECT_TRUE (menu.find (1)->ticked);
    EXPECT_EQ (menu.find (148), nullptr);

    for (const auto v : { 1, 2, 3, 5, 7, 12, 24, 36, 96 })
        EXPECT_NE (menu.find (100 + v), nullptr) << v;

    EXPECT_TRUE (menu.find (102)->text.endsWith ("semitones  (most synths' default)"));
    r.actions.handleBendRangeResult (2, 124);
    EXPECT_EQ (r.settings (2).bend.load(), 24);
    r.actions.handleBendRangeResult (2, 1);
    EXPECT_EQ (r.settings (2).bend.load(), 0);
}

TEST (LoomworkLayerHooks, TheBendMenuListsEveryRangeBesideTheMpeRangeAndTicksOnlyTheStoredOne)
{
    // The menu knows ten ranges. An MPE range of 4 is not among them, so all ten are listed; 48
    // is, so nine remain.
    const struct
    {
        int mpeRange, stored, listed;
        std::vector<int> ticked;
    } cases[] = {
        { 4, 0, 10, { 1 } },
        { 4, 12, 10, { 112 } },
        { 48, 48, 9, {} }, // as sent and ±48 are the same: no item to tick
        { 48, 2, 9, { 102 } },
    };

    for (const auto& c : cases)
    {
        ActionRack r;
        r.p.getSettings().mpePitchBendRange.store (c.mpeRange);
        r.settings (3).bend.store (c.stored);
        const auto menu = r.actions.buildBendRangeMenu (3);
        int listed = 0;
        std::vector<int> ticked;

        for (const auto& item : menu.items)
        {
            // Ids above 100 are the ranges, so this leaves out "as sent" and other entries.
            listed += item.id > 100 ? 1 : 0;

            if (item.ticked)
                ticked.push_back (item.id);
        }

        EXPECT_EQ (listed, c.listed) << c.mpeRange << " " << c.stored;
        EXPECT_EQ (ticked, c.ticked) << c.mpeRange << " " << c.stored;
    }
}

TEST (LoomworkLayerHooks, MixerGainsStayInRangeAndTheRackOffShowsNoRows)
{
    ActionRack r;

    // Gains are clamped to 0 to 4 as they are stored: 5 becomes 4 and -1 becomes 0, while 2.5
    // passes unchanged.
    for (const auto [gain, stored] : { std::pair { 5.0f, 4.0f }, std::pair { -1.0f, 0.0f }, std::pair { 2.5f, 2.5f } })
    {
        r.actions.setLayerGain (2, gain);
        EXPECT_EQ (r.settings (2).gain.load(), stored) << gain;
    }

    // Layer indices run from 0 to 7, so 8 and -1 are ignored. Without that check they would reach
    // outside the layer array.
    r.actions.setLayerGain (8, 2.0f);
    r.actions.toggleLayerMute (8);
    r.actions.toggleLayerMute (-1);

    const auto layer = r.addLayer (1);
    // There is one row, not two, because the main layer has no synth. With the rack off the list
    // is empty although the layer itself is still active.
    EXPECT_EQ (r.actions.getSourceRows().size(), 1u);
    r.p.getRacks().getRackDocument().rackDrivesSound.store (false);
    EXPECT_TRUE (r.p.getRacks().isLayerActive (layer));
    EXPECT_TRUE (r.actions.getSourceRows().empty()) << "the rack is off";
}

TEST (LoomworkLayerHooks, OutputsMenuOfAOneBusSynthAndChannelTargets)
{
    ActionRack r;
    EXPECT_TRUE (r.actions.buildOutputsMenu (3).isEmpty()); // no synth

    const auto layer = r.addLayer (1);
    const auto menu = r.actions.buildOutputsMenu (layer);
    // With a single bus there are no separate outputs to list, so just the four fixed entries
    // remain.
    ASSERT_EQ (menu.items.size(), 4u);
    EXPECT_EQ (menu.items[0].text, "Give an output its own port");
    EXPECT_EQ (menu.items[2].text, "Show all");
    EXPECT_EQ (menu.items[3].text, "Hide all  (back into AUDIO)");

    auto& rack = r.p.getRacks().getRackLayer (layer);
    // A target above 15 is clamped to 15, while -3 is kept as a special value. Channel 16 and
    // layer 9 are out of range and change nothing, which the last check shows.
    r.actions.setChannelTarget (layer, 3, 40);
    EXPECT_EQ (rack.getBusDest (3), 15);
    r.actions.setChannelTarget (layer, 3, -3);
    EXPECT_EQ (rack.getBusDest (3), -3);
    r.actions.setChannelTarget (layer, 16, 1);
    r.actions.setChannelTarget (9, 3, 1);
    EXPECT_EQ (rack.getBusDest (3), -3);
}

TEST (LoomworkLayerHooks, TheFxReturnOffZeroesEverySendAndSendsRecordedOnce)
{
    ActionRack r;

    // Sends are stored on all eight layers, in use or not. Switching the return off must clear
    // each of them, or an old send would come back when it is switched on again.
    for (int i = 0; i < 8; ++i)
        r.settings (i).send.store (0.5f);

    r.actions.setFxReturn (true);
    EXPECT_TRUE (r.p.getRacks().getRackDocument().fxReturn);
    r.actions.setFxReturn (false);
    EXPECT_FALSE (r.p.getRacks().getRackDocument().fxReturn);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (r.settings (i).send.load(), 0.0f) << i;

    // The send is clamped to 1, whereas the gain below is clamped to 4. Disabling a layer is
    // stored as its mute, so the mute toggle at the end turns it on again.
    r.actions.setLayerSend (1, 7.0f);
    EXPECT_EQ (r.settings (1).send.load(), 1.0f);
    r.actions.setLayerEnabled (1, false);
    EXPECT_TRUE (r.settings (1).mute.load());
    r.actions.setLayerGain (1, 9.0f);
    EXPECT_EQ (r.settings (1).gain.load(), 4.0f);
    r.actions.toggleLayerMute (1);
    EXPECT_FALSE (r.settings (1).mute.load());
}

TEST (LoomworkLayerHooks, MixerRowsListLayersInUseWithASynthAndCardsKeepTheirPlace)
{
    ActionRack r;
    EXPECT_TRUE (r.actions.getSourceRows().empty()); // the main layer has no synth
    const auto layer = r.addLayer (1);
    r.settings (layer).gain.store (0.5f);
    const auto rows = r.actions.getSourceRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].layer, layer);
    // The label counts from one and the card name from zero, so "L2" in the mixer and "L1" on the
    // canvas are the same layer, index 1.
    EXPECT_EQ (rows[0].label, "L2  Recorder");
    EXPECT_EQ (rows[0].gain, 0.5f);

    r.actions.moveCard ("L1", { 120.0f, 40.0f });
    EXPECT_EQ (r.actions.getCardPositions().at ("L1"), juce::Point<float> (120.0f, 40.0f));
}

TEST (LoomworkLayerHooks, CardsMovedTogetherAreOneUndoStep)
{
    ActionRack r;
    r.actions.moveCard ("L1", { 0.0f, 0.0f }); // the history takes in the new rack first
    r.p.getRacks().getRackUndoManager().clearUndoHistory();
    // Both cards go into one call and so one undo step. Moving them one at a time could leave the
    // user undoing a group drag card by card.
    r.actions.moveCards ({ { "L1", { 10.0f, 20.0f } }, { "in", { 300.0f, 20.0f } } });
    EXPECT_EQ (r.actions.getCardPositions().at ("L1"), juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (r.actions.getCardPositions().at ("in"), juce::Point<float> (300.0f, 20.0f));
    EXPECT_EQ (r.undoSteps(), 1);

    r.p.getRacks().getRackUndoManager().clearUndoHistory();
    r.actions.moveCards ({});
    EXPECT_EQ (r.undoSteps(), 0) << "no cards, no step";
}

//==================================================================================================================
// Where layers and copies play

TEST (LoomworkOutputs, RoutingAndCopyOutputsKeepTheirRanges)
{
    ActionRack r;
    // Values are checked one by one: 40 is too high and becomes 15, -7 is too low and becomes 0,
    // while 35 and -1 are accepted as they stand. A simple clamp to 0 to 15 would lose those two.
    const struct
    {
        int out, stored;
    } outs[] = { { 40, 15 }, { 35, 35 }, { -1, -1 }, { -7, 0 }, { 3, 3 } };

    for (const auto& c : outs)
    {
        r.actions.setLayerRouting (2, c.out, 0);
        EXPECT_EQ (r.settings (2).out.load(), c.stored) << c.out;
    }

    // MIDI channels are clamped to 16. Setting the routing also turns the layer's audio back on,
    // and as MIDI output is off, the user is told why the DAW would hear nothing.
    r.p.getSettings().midiOutputEnabled.store (false);
    r.settings (2).audio.store (false);
    r.actions.setLayerRouting (2, 0, 20);
    EXPECT_EQ (r.settings (2).midi.load(), 16);
    EXPECT_TRUE (r.settings (2).audio.load());
    EXPECT_EQ (r.statuses.joinIntoString ("|"),
               "Loomwork: layer 3 sends MIDI - turn on Velmora's MIDI output to hear it in your DAW");

    auto& copies = r.settings (2).copyAudio;
    // For a copy, -2 is not a valid output and falls back to -1, but -3 is kept. Copies have
    // indices 0 to 13, so the call for copy 14 is ignored.
    r.actions.setCopyOutput (2, 13, -2);
    EXPECT_EQ (copies[13].out.load(), -1);
    r.actions.setCopyOutput (2, 13, -3);
    EXPECT_EQ (copies[13].out.load(), -3);
    r.actions.setCopyOutput (2, 0, 30);
    EXPECT_EQ (copies[0].out.load(), 15);
    r.actions.setCopyOutput (2, 14, 4); // no such copy: nothing
}

TEST (LoomworkOutputs, TheMenuTicksWhereTheLayerPlaysAndItsPicksSetIt)
{
    ActionRack r;
    // A layer that sends MIDI ticks its MIDI item, 59 plus the channel, and no audio output,
    // although its out value still names one.
    r.settings (1).midi.store (1);
    r.p.getSettings().midiOutputEnabled.store (false);
    auto menu = r.actions.buildLayerOutputMenu (1);
    EXPECT_EQ (menu.items[0].text, "Where layer 2 plays");

    for (int id = 1; id <= 16; ++id)
        EXPECT_FALSE (menu.find (id)->ticked) << id;

    EXPECT_TRUE (menu.find (60)->ticked);
    EXPECT_TRUE (menu.find (60)->text.endsWith ("   (MIDI output is off)"));
    EXPECT_EQ (menu.find (2)->text, "Out 3-4   (off in the DAW - plays on Main)");

    // Item 50 stores an out of -1 and ends the MIDI routing. Items from 1 up store the id less
    // one, so 4 gives 3, and 61 stores MIDI channel 2.
    r.actions.handleLayerOutputResult (1, 50);
    EXPECT_EQ (r.settings (1).midi.load(), 0);
    EXPECT_EQ (r.settings (1).out.load(), -1);
    EXPECT_TRUE (r.actions.buildLayerOutputMenu (1).find (50)->ticked);
    r.actions.handleLayerOutputResult (1, 4);
    EXPECT_EQ (r.settings (1).out.load(), 3);
    r.actions.handleLayerOutputResult (1, 61);
    EXPECT_EQ (r.settings (1).midi.load(), 2);
    // Item 100 changes no routing: it returns the guide text for the page to show.
    EXPECT_EQ (r.actions.handleLayerOutputResult (1, 100), LoomworkActions::getOutputsGuideText());
    EXPECT_TRUE (LoomworkActions::getOutputsGuideText().startsWith ("A layer can play on its own output"));
    EXPECT_FALSE (r.actions.isOutputBusEnabled (99));
}

//==================================================================================================================
// Zone cards

TEST (LoomworkZoneCards, CardsAreMadeMovedBetweenAndDeleted)
{
    ActionRack r;
    auto& doc = r.p.getRacks().getRackDocument();
    doc.nextCardId = 5;

    // The arguments are card, op, index and two values whose meaning depends on the op. Op 5 makes
    // a card from the layer in the first value; the check on nextCardId ensures that a refused
    // call does not use up an id.
    r.actions.applyZoneCommand (0, 5, 0, 9, 0); // no such layer: no card, no id used
    EXPECT_TRUE (doc.zoneCards.empty());
    EXPECT_EQ (doc.nextCardId, 5);

    r.settings (1).zlo.store (30);
    r.settings (1).zhi.store (80);
    doc.layers[1].flags.noteFilter = true;
    // The new card takes over the layer's own key range, 30 to 80, and switches off its note
    // filter flag, since the card now does the filtering. The two cards get ids 5 and 6.
    r.actions.applyZoneCommand (0, 5, 0, 1, 0);
    r.actions.applyZoneCommand (0, 5, 0, 4, 0);
    ASSERT_EQ (doc.zoneCards.size(), 2u);
    EXPECT_EQ (doc.zoneCards[0].id, 5);
    EXPECT_EQ (doc.zoneCards[0].leaves[0].lo, 30);
    EXPECT_EQ (doc.zoneCards[0].leaves[0].hi, 80);
    EXPECT_EQ (doc.zoneCards[0].zones[0], std::vector<int> ({ 1 }));
    EXPECT_FALSE (doc.layers[1].flags.noteFilter);

    // Layer 4 moves into card 5's zone; an index past the zones changes nothing.
    r.actions.applyZoneCommand (5, 3, 0, 4, 0);
    EXPECT_EQ (doc.zoneCards[0].zones[0], std::vector<int> ({ 1, 4 }));
    EXPECT_TRUE (doc.zoneCards[1].zones[0].empty());
    EXPECT_EQ (r.settings (4).zlo.load(), 30); // the card's zone now filters it
    r.actions.applyZoneCommand (5, 3, 1, 2, 0);
    EXPECT_EQ (doc.zoneCards[0].zones.size(), 1u);

    r.actions.applyZoneCommand (42, 6, 0, 0, 0); // no such card
    EXPECT_EQ (doc.zoneCards.size(), 2u);

    // Op 6 deletes the card. Its layers must then play over the full range again, keys 0 to 127
    // and velocities 1 to 127, or they would keep a filter that no card shows.
    r.actions.applyZoneCommand (5, 6, 0, 0, 0);
    ASSERT_EQ (doc.zoneCards.size(), 1u);

    for (const auto layer : { 1, 4 })
    {
        EXPECT_EQ (r.settings (layer).zlo.load(), 0) << layer;
        EXPECT_EQ (r.settings (layer).zhi.load(), 127) << layer;
        EXPECT_EQ (r.settings (layer).vlo.load(), 1) << layer;
        EXPECT_EQ (r.settings (layer).vhi.load(), 127) << layer;
    }
}

TEST (LoomworkZoneCards, LineEditsReachTheLayersFilters)
{
    ActionRack r;
    auto& doc = r.p.getRacks().getRackDocument();
    r.actions.applyZoneCommand (0, 5, 0, 1, 0); // card 0, layer 1 over every key
    // For op 1 the first value picks the axis, 0 for keys and 1 for velocities, and the second is
    // where the upper part starts. A split at 60 gives 0 to 59 and 60 to 127.
    r.actions.applyZoneCommand (0, 1, 0, 0, 60); // split at key 60
    r.actions.applyZoneCommand (0, 3, 1, 2, 0); // layer 2 plays the upper zone
    EXPECT_EQ (r.settings (1).zhi.load(), 59);
    EXPECT_EQ (r.settings (2).zlo.load(), 60);

    // Op 0 moves a line, here the upper key edge of leaf 0. Both neighbours follow, so 70 gives 69
    // and 70 without a gap or an overlap.
    r.actions.applyZoneCommand (0, 0, 0, 1, 70);
    EXPECT_EQ (r.settings (1).zhi.load(), 69);
    EXPECT_EQ (r.settings (2).zlo.load(), 70);

    // Once the line is unlinked, its sides move apart: the lower zone ends at 49 while the upper
    // still starts at 70, and keys between are silent. Op 10 joins them again, here at 60.
    r.actions.applyZoneCommand (0, 9, 0, 1, 0); // unlinked: only the left side moves
    r.actions.applyZoneCommand (0, 0, 0, 1, 50);
    EXPECT_EQ (r.settings (1).zhi.load(), 49);
    EXPECT_EQ (r.settings (2).zlo.load(), 70);
    r.actions.applyZoneCommand (0, 10, 0, 1, 0);
    EXPECT_EQ (r.settings (1).zhi.load(), 59);
    EXPECT_EQ (r.settings (2).zlo.load(), 60);

    // Removing the line merges the zones, so both layers share one zone and each plays every key.
    r.actions.applyZoneCommand (0, 2, 0, 1, 0);
    ASSERT_EQ (doc.zoneCards[0].zones.size(), 1u);
    EXPECT_EQ (doc.zoneCards[0].zones[0], std::vector<int> ({ 1, 2 }));
    EXPECT_EQ (r.settings (2).zlo.load(), 0);
    EXPECT_EQ (r.settings (1).zhi.load(), 127);
}

namespace
{
/** The layers (1..3) whose copies heard a note-on of this pitch and velocity played through the processor. */
juce::String layersSounding (VelmoraAudioProcessor& p, int note, int velocity)
{
    // Sums the note-ons heard by all copies of a layer. A layer without a copy set, or a copy that
    // is not a recorder, counts as zero.
    const auto heard = [&p] (int layer)
    {
        int n = 0;

        if (const auto* set = p.getRacks().getRackLayer (layer).getCopySet())
            for (const auto& copy : set->copies)
                if (const auto* recorder = dynamic_cast<racktest::NoteRecorder*> (copy->instance.get()))
                    n += recorder->noteOns.load();

        return n;
    };

    // The recorders add up over the whole test, so a layer counts as sounding only if its number
    // grew during this call. Entry 0 is not used.
    int before[4] {};

    for (int layer = 1; layer <= 3; ++layer)
        before[layer] = heard (layer);

    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), 256);
    auto midi = proctest::messages ({ juce::MidiMessage::noteOn (2, note, (juce::uint8) velocity) });
    p.processBlock (audio, midi);
    // The note is released in a block of its own, so that it does not stay held into the next
    // call.
    midi = proctest::messages ({ juce::MidiMessage::noteOff (2, note) });
    p.processBlock (audio, midi);

    juce::StringArray layers;

    for (int layer = 1; layer <= 3; ++layer)
        if (heard (layer) > before[layer])
            layers.add ("L" + juce::String (layer));

    return layers.joinIntoString (" ");
}
} // namespace

TEST (LoomworkZoneCards, AReadStatePlaysEveryZoneOfItsCardsOnTheirLayers)
{
    ActionRack r;

    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (r.addLayer (1), i + 1);

    // Layer 1 over the soft notes, layer 2 over the loud low keys, layer 3 over the loud high keys; then the
    // velocity line of layer 3's zone goes down to 40 on its own keys, which leaves layer 1's zone two leaves:
    // the soft low keys and the softest high keys.
    auto& doc = r.p.getRacks().getRackDocument();
    r.actions.applyZoneCommand (0, 5, 0, 1, 0);
    ASSERT_EQ (doc.zoneCards.size(), 1u);
    const auto card = doc.zoneCards[0].id;
    // First a velocity split at 64, with layer 2 in the louder zone, then a key split of that zone
    // at 60, with layer 3 in its upper half. Each index refers to the card as the call before left
    // it, so the order cannot change.
    r.actions.applyZoneCommand (card, 1, 0, 1, 64);
    r.actions.applyZoneCommand (card, 3, 1, 2, 0);
    r.actions.applyZoneCommand (card, 1, 1, 0, 60);
    r.actions.applyZoneCommand (card, 3, 2, 3, 0);
    // Types 40 into the lower velocity edge of leaf 2, which was 64. The zone count stays at
    // three, but layer 1's zone now needs two leaves: keys 0 to 59 with velocities 1 to 63, and
    // keys 60 to 127 with 1 to 39.
    r.actions.applyZoneCommand (card, 11, 2, 2, 40);
    ASSERT_EQ (doc.zoneCards[0].zoneCount(), 3);
    ASSERT_EQ (doc.zoneCards[0].leaves.size(), 4u);

    // The notes lie on both sides of each line. Key 80 at velocity 50 tells the moved line from
    // the old one, as it would have gone to layer 1 before; key 59 at 63 is the corner of the soft
    // low leaf.
    const struct
    {
        int note, velocity;
        const char* layers;
    } notes[] = { { 30, 30, "L1" }, { 30, 100, "L2" }, { 80, 30, "L1" },
                  { 80, 50, "L3" }, { 80, 100, "L3" }, { 59, 63, "L1" } };

    for (const auto& n : notes)
        EXPECT_EQ (layersSounding (r.p, n.note, n.velocity), juce::String (n.layers))
            << "before the save: " << n.note << " " << n.velocity;

    juce::MemoryBlock state;
    r.p.getStateInformation (state);

    ActionRack reloaded;
    reloaded.p.setStateInformation (state.getData(), (int) state.getSize());

    // The layers are rebuilt from the state through the message loop, so it is run in slices of 50
    // ms, at most 10 seconds in all, until layer 3 is there.
    for (int turn = 0; turn < 200 && ! reloaded.p.getRacks().getRackDocument().layers[3].inUse; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    ASSERT_TRUE (reloaded.p.getRacks().getRackDocument().layers[3].inUse);
    ASSERT_EQ (reloaded.p.getRacks().getRackDocument().zoneCards.size(), 1u);

    for (const auto& n : notes)
        EXPECT_EQ (layersSounding (reloaded.p, n.note, n.velocity), juce::String (n.layers))
            << "after the read: " << n.note << " " << n.velocity;
}

TEST (LoomworkLayerHooks, TheEditorHearsOfEffectsBeforeTheyGo)
{
    ActionRack r;
    juce::StringArray heard;
    // Two callbacks cover two cases: an effect in a layer's chain is announced by its target, here
    // layer 1, and an effect card on the canvas by its instance. The comparisons also show that
    // just one of them fires for each removal.
    r.p.getRacks().onEffectsRemoving = [&heard] (int target) { heard.add ("target " + juce::String (target)); };
    r.p.getRacks().onEffectInstanceRemoving = [&heard] (juce::AudioProcessor* instance)
    { heard.add (instance != nullptr ? "instance" : "null"); };

    const auto layer = r.addLayer (1);
    rack::EffectSlot slot;
    slot.instance = std::make_shared<racktest::TestEffect>();
    r.p.getRacks().getRackDocument().layers[(size_t) layer].effects.push_back (std::move (slot));
    r.p.getRacks().getRackEffects().removeEffect (layer, 0);
    EXPECT_EQ (heard, juce::StringArray ({ "target 1" }));

    auto echo = racktest::describe ("Echo");
    // The description is marked as an effect, not an instrument, before the factory gets it, since
    // it is added as an "fx" node.
    echo.isInstrument = false;
    r.factory.typesByFile["/plugins/Echo.vst3"] = { echo };
    juce::String message;
    const auto card = r.p.getRacks().getRackCommands().addRackNode ("fx", "/plugins/Echo.vst3", message);
    ASSERT_TRUE (card.isNotEmpty()) << message;
    // Drops what adding the card may have reported, so that only its removal is compared.
    heard.clear();
    r.p.getRacks().getRackCommands().removeRackNode (card);
    EXPECT_EQ (heard, juce::StringArray ({ "instance" }));
}

TEST (LoomworkLayerHooks, AGainDragIsOneUndoStep)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    r.p.getRacks().resetRackGraph();

    // The refresh after each value is what a running page does during a drag. The steps must still
    // merge into one, so a single undo goes back to 1.0, the gain before the drag, and not to 0.7.
    for (const auto gain : { 0.9f, 0.7f, 0.5f })
    {
        r.actions.setLayerGain (layer, gain);
        r.p.getRacks().refreshRackGraph();
    }

    EXPECT_EQ (r.undoSteps(), 1);
    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_EQ (r.settings (layer).gain.load(), 1.0f);
}

TEST (LoomworkZoneCards, EachLineOpIsOneUndoStepAndReachesTheFilters)
{
    // Card 0 split at key 60: layer 1 plays keys 0..59, layer 2 keys 60..127.
    struct Case
    {
        const char* what;
        int card, op, index, a, b;
        bool unlinkFirst;
        int zones, layer1Hi, layer2Lo, undoSteps;
    };

    // Steps are counted from after the set-up. Edits that change the card cost one; compacting a
    // compact card, an unknown op, a missing card and a missing leaf cost none. Splitting the
    // upper zone at 100 leaves both checked edges at 59 and 60, and a typed 40 on an unlinked line
    // moves only layer 1, to 39.
    const Case cases[] = {
        { "move the line", 0, 0, 0, 1, 50, false, 2, 49, 50, 1 },
        { "split the upper zone", 0, 1, 1, 0, 100, false, 3, 59, 60, 1 },
        { "remove the line", 0, 2, 0, 1, 0, false, 1, 127, 0, 1 },
        { "remove the line by its packed id", 0, 7, 0, 1, 0, false, 1, 127, 0, 1 },
        { "compact a compact card", 0, 8, 0, 0, 0, false, 2, 59, 60, 0 },
        { "unlink", 0, 9, 0, 1, 0, false, 2, 59, 60, 1 },
        { "link again", 0, 10, 0, 1, 0, true, 2, 59, 60, 1 },
        { "typed value for the line", 0, 11, 0, 1, 70, false, 2, 69, 70, 1 },
        { "typed value across an unlinked line", 0, 11, 0, 1, 40, true, 2, 39, 60, 1 },
        { "an op the card does not know", 0, 99, 0, 1, 50, false, 2, 59, 60, 0 },
        { "a card that is not there", 42, 0, 0, 1, 50, false, 2, 59, 60, 0 },
        { "a leaf that is not there", 0, 11, 7, 1, 50, false, 2, 59, 60, 0 },
    };

    for (const auto& c : cases)
    {
        // Each case gets a new rack, so no case depends on the edits of another.
        ActionRack r;
        auto& doc = r.p.getRacks().getRackDocument();
        r.actions.applyZoneCommand (0, 5, 0, 1, 0);
        r.actions.applyZoneCommand (0, 1, 0, 0, 60);
        r.actions.applyZoneCommand (0, 3, 1, 2, 0);

        // Unlinking comes before the graph is reset, so it belongs to the set-up and not to the
        // counted steps.
        if (c.unlinkFirst)
            r.actions.applyZoneCommand (0, 9, 0, 1, 0);

        r.p.getRacks().resetRackGraph();
        const auto before = r.undoSteps();
        r.actions.applyZoneCommand (c.card, c.op, c.index, c.a, c.b);

        ASSERT_EQ (doc.zoneCards.size(), 1u) << c.what;
        EXPECT_EQ (doc.zoneCards[0].zoneCount(), c.zones) << c.what;
        EXPECT_EQ (r.settings (1).zhi.load(), c.layer1Hi) << c.what;
        EXPECT_EQ (r.settings (2).zlo.load(), c.layer2Lo) << c.what;
        EXPECT_EQ (r.undoSteps() - before, c.undoSteps) << c.what;

        if (c.op == 10)
            EXPECT_TRUE (doc.zoneCards[0].unlinked.empty()) << c.what;
    }
}

//==================================================================================================================
// Port toggles and card options of a layer

TEST (LoomworkPortOptions, SwitchingOffPutsTheLayerBack)
{
    ActionRack r;
    const auto layer = r.addLayer (2);
    auto& s = r.settings (layer);
    auto& flags = r.p.getRacks().getRackDocument().layers[(size_t) layer].flags;

    r.actions.setNoteFilterOn (layer, true);
    EXPECT_TRUE (flags.noteFilter);
    // All five filter values are moved from their defaults, so the check after switching off would
    // catch one that is not reset. 0xffff has a bit set for each of the 16 channels.
    s.zlo.store (20);
    s.zhi.store (90);
    s.vlo.store (30);
    s.vhi.store (100);
    s.chans.store (0x3u);
    r.actions.setNoteFilterOn (layer, false);
    EXPECT_FALSE (flags.noteFilter);
    EXPECT_EQ (s.zlo.load(), 0);
    EXPECT_EQ (s.zhi.load(), 127);
    EXPECT_EQ (s.vlo.load(), 1);
    EXPECT_EQ (s.vhi.load(), 127);
    EXPECT_EQ (s.chans.load(), 0xffffu);

    r.actions.setTransposeOn (layer, true);
    // The transpose is clamped to 48 semitones either way, so -60 becomes -48 and 99 becomes 48.
    // Switching the transposer off sets it to 0, or the layer would stay shifted without a control
    // that shows it.
    for (const auto [typed, kept] : { std::pair { 7, 7 }, { -60, -48 }, { 99, 48 } })
    {
        r.actions.setTranspose (layer, typed);
        EXPECT_EQ (s.tr.load(), kept) << typed;
    }
    EXPECT_TRUE (flags.transposer);
    r.actions.setTransposeOn (layer, false);
    EXPECT_FALSE (flags.transposer);
    EXPECT_EQ (s.tr.load(), 0);

    r.actions.setExpressionSplit (layer, true);
    EXPECT_TRUE (flags.split);

    // Giving each copy its own output stores -1 as the layer's out. Switching it off returns the
    // layer to 0 and resets the gain and output of the copies too.
    r.actions.setEachCopyOwnOutput (layer, true);
    EXPECT_EQ (s.out.load(), -1);
    s.copyAudio[1].gain.store (0.5f);
    s.copyAudio[1].out.store (3);
    r.actions.setEachCopyOwnOutput (layer, false);
    EXPECT_EQ (s.out.load(), 0);
    EXPECT_EQ (s.copyAudio[1].gain.load(), 1.0f);
    EXPECT_EQ (s.copyAudio[1].out.load(), -1);

    // A copy index of -1 means the layer itself; other indices are a bit in copyUtil, so copy 1
    // sets the value 2. Each override resets only its own gain and pan when switched off.
    r.actions.setMixOverride (layer, -1, true);
    r.actions.setMixOverride (layer, 1, true);
    EXPECT_TRUE (flags.util);
    EXPECT_EQ (flags.copyUtil, 2);
    s.gain.store (0.3f);
    s.pan.store (-0.5f);
    s.copyAudio[1].gain.store (0.2f);
    s.copyAudio[1].pan.store (0.7f);
    r.actions.setMixOverride (layer, 1, false);
    EXPECT_EQ (flags.copyUtil, 0);
    EXPECT_EQ (s.copyAudio[1].gain.load(), 1.0f);
    EXPECT_EQ (s.copyAudio[1].pan.load(), 0.0f);
    EXPECT_EQ (s.gain.load(), 0.3f); // the layer keeps its own mix
    r.actions.setMixOverride (layer, -1, false);
    EXPECT_FALSE (flags.util);
    EXPECT_EQ (s.gain.load(), 1.0f);
    EXPECT_EQ (s.pan.load(), 0.0f);

    // The hint appears only when glide is switched on, as the synth has to be set up for it;
    // switching off is silent.
    r.actions.setGlideNotes (layer, true);
    EXPECT_TRUE (s.glide.load());
    ASSERT_FALSE (r.statuses.isEmpty());
    EXPECT_EQ (r.statuses.strings.getLast(), "Loomwork: GLIDE NOTES - bends play as legato notes; set the synth's "
                                             "glide / portamento (and legato / mono if it has it)");
    r.statuses.clear();
    r.actions.setGlideNotes (layer, false);
    EXPECT_FALSE (s.glide.load());
    EXPECT_TRUE (r.statuses.isEmpty());

    // Nothing happens for a layer that is not there.
    r.actions.setTranspose (8, 5);
    // Copy 14 is past the last one, so no bit may be set for it.
    r.actions.setMixOverride (layer, 14, true);
    EXPECT_EQ (flags.copyUtil, 0);
}

TEST (LoomworkPortOptions, EachSwitchIsOneUndoStep)
{
    ActionRack r;
    const auto layer = r.addLayer (1);
    r.p.getRacks().resetRackGraph();
    const auto before = r.undoSteps();
    // Switching on and the first transpose are a step each; the repeated value adds none. The undo
    // takes back only the transpose, from 5 to 0.
    r.actions.setTransposeOn (layer, true);
    r.actions.setTranspose (layer, 5);
    r.actions.setTranspose (layer, 5); // no change: no step
    EXPECT_EQ (r.undoSteps() - before, 2);
    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_EQ (r.settings (layer).tr.load(), 0);
}

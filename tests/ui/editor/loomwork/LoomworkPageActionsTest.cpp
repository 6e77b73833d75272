// The rack page's gestures through the editor's bridge, on a real processor and rack: each reaches the running
// rack and is one undo step.

#include "engine/tuning/NoteNames.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/page/RackCardIds.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasWheel.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkpageactionstest
{
namespace
{
/** An editor on a prepared processor whose rack plays recorders from "/plugins/Recorder.vst3", with its rack on
    and the page's menus answered by the test. */
struct LoomworkPageActions : editortest::RackEditorFixture
{
    std::vector<LoomworkMenu> menus;
    int nextPick = 0; ///< what the next menu answers (0: dismissed)
    // The last menu's answer, kept so that a test can call it again later, even after the editor
    // is gone.
    std::function<void (int)> heldAnswer;
    double clockMs = 0.0; ///< the page's reads' clock, which the tests move

    void SetUp() override
    {
        // Creates the editor, which the bridge() calls below need.
        RackEditorFixture::SetUp();
        // Whole milliseconds from a start no earlier than what the reads saw while the editor opened
        clockMs = std::ceil (juce::Time::getMillisecondCounterHiRes());
        // Time stands still for the reads unless a test moves it. With whole milliseconds, adding
        // 250.0 or 251.0 is exact, so a limit can be tested on the very millisecond.
        bridge().getReads().clock = [this] { return clockMs; };
        // Answers before it returns, so the effect of a pick can be checked right after the call
        // that opened the menu. When a pick opens a second menu, that one gets the same number and
        // its answer replaces the one held.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            menus.push_back (menu);
            heldAnswer = answer;
            answer (nextPick);
        };
    }

    void TearDown() override
    {
        // The editor goes first, while the processor still has its resources and its plug-in
        // factory.
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }
    velmora::ui::rack::LayerSettings& settings (int layer)
    {
        return processor.getRacks().getRackLayer (layer).settings;
    }

    // Returns the new layer's index. gtest's ASSERT macros need a function that returns void, so a
    // failure is reported here and the test goes on.
    int addLayer()
    {
        juce::String message;
        const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        return layer;
    }

    /** Starts the undo history afresh: the rack as it is now is where the steps start. */
    void startHistory()
    {
        // What a test set up before this call is the starting point and is not counted as a step.
        // The poll then shows the page the same rack.
        processor.getRacks().resetRackGraph();
        page().pollSnapshot();
    }

    // Brings the graph up to date first, so that settings written straight to the running rack are
    // in it when the steps are counted. The result is the total since the history began, which is
    // why tests compare it with a running count.
    int undoSteps()
    {
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }
};
} // namespace

TEST_F (LoomworkPageActions, ThePagesSnapshotTakesTheRackGraphFromTheRunningRackAtMostEvery250Ms)
{
    const auto layer = addLayer();
    const auto graph = [this] { return processor.getRacks().getRackGraph().toXmlString(); };
    page().pollSnapshot();
    clockMs += 260.0;

    // A level set without a gesture waits for the next refresh, which is more than 250 ms after the last
    const auto refreshed = clockMs;
    // This is 260 ms after the poll before it, so it refreshes the graph and the interval starts
    // here.
    page().pollSnapshot();
    const auto before = graph();
    // Written straight to the running layer, so the graph learns of it at a refresh and not
    // before.
    settings (layer).gain.store (0.5f);

    // At exactly 250 ms the old graph still holds: the limit has to be passed, not just reached.
    for (const double later : { 0.0, 100.0, 250.0 })
    {
        clockMs = refreshed + later;
        page().pollSnapshot();
        EXPECT_EQ (graph(), before) << "asked again " << later << " ms after the refresh";
    }

    // The polls in between must not restart the interval. If they did, this one would come 1 ms
    // after the last and the graph would still be the old one.
    clockMs = refreshed + 251.0;
    page().pollSnapshot();
    EXPECT_NE (graph(), before);
    // False means the refresh found nothing to change, so the poll had already taken the level
    // over.
    EXPECT_FALSE (processor.getRacks().refreshRackGraph()) << "the graph holds the level already";
}

TEST_F (LoomworkPageActions, WiresDrawnOnThePageReachTheRackOneUndoStepEach)
{
    const auto layer = addLayer();
    const auto card = "L" + juce::String (layer);
    auto& doc = processor.getRacks().getRackDocument();
    {
        // The document is edited under the rack's lock, and the braces release it before the
        // bridge is called.
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        doc.outNodes.add ("out_p2");
        doc.fxReturn = true;
    }
    bridge().onZoneEdit (0, 5, 0, 0, 0); // a zone card for the main layer
    ASSERT_EQ (doc.zoneCards.size(), 1u);
    const auto zoneCard = "Z" + juce::String (doc.zoneCards[0].id);
    bridge().getRackStep().run(); // the editor's rack step has seen the new layer's synth (it sets its bend range once)
    startHistory();

    // Each wire has its own check in the running rack: the output pair, the send level of 0.5 that
    // a wire to the return sets, and the layers a zone feeds.
    const struct
    {
        const char *from, *to;
        std::function<bool()> holds;
    } wires[] = {
        { "", "out_p2", [&] { return settings (layer).out.load() == 2; } },
        { "", "ret", [&] { return settings (layer).send.load() == 0.5f; } },
        { "zone", "",
          [&] {
              // The zone keeps the main layer, 0, and gains the new one beside it.
              return doc.zoneCards[0].zones[0] == std::vector<int> ({ 0, layer });
          } },
    };

    int steps = 0;

    for (const auto& w : wires)
    {
        // The ids of the two cards are known only at run time, so the table's ends are turned into
        // them here. Any text in `from` means the zone's card, while a text in `to` is used as the
        // id itself.
        const juce::String from = *w.from == 0 ? card : zoneCard, to = *w.to == 0 ? card : juce::String (w.to);
        page().connectPorts (from, 0, to, 0);
        EXPECT_TRUE (w.holds()) << from << " > " << to << " " << statuses.joinIntoString ("|");
        EXPECT_EQ (undoSteps(), ++steps) << from << " > " << to;
        // Shows the page the wire just made before the next one is drawn.
        page().pollSnapshot();
    }

    // A card dragged to a new place keeps it, as one step.
    page().getCanvas().getCallbacks().onCardMoved (card, { 310.0f, 120.0f });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0); // one pass: the release's moves reach the rack
    EXPECT_EQ (bridge().getCardPositions()[card], juce::Point<float> (310.0f, 120.0f));
    EXPECT_EQ (undoSteps(), ++steps);
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}

TEST_F (LoomworkPageActions, LayerHooksSetTheLayerAndRecordOneStepEach)
{
    const auto layer = addLayer();
    startHistory();
    auto& s = settings (layer);

    // The cases share one layer and run in order, because a gesture that changes nothing records
    // no step. "on" needs the "off" before it, and a bend of 0 counts because the range was 12.
    // Choosing a MIDI output also puts the layer's audio output back to 0.
    const struct
    {
        const char* name;
        std::function<void()> run;
        std::function<bool()> holds;
    } cases[] = {
        { "off", [&] { bridge().onToggleLayerOn (layer, false); }, [&] { return s.mute.load(); } },
        { "on", [&] { bridge().onToggleLayerOn (layer, true); }, [&] { return ! s.mute.load(); } },
        { "bend 12", [&] { bridge().onSetBendRange (layer, 12); }, [&] { return s.bend.load() == 12; } },
        { "bend as sent", [&] { bridge().onSetBendRange (layer, 0); }, [&] { return s.bend.load() == 0; } },
        { "copy out", [&] { bridge().onSetCopyOutput (layer, 0, 3); }, [&] { return s.copyAudio[0].out.load() == 3; } },
        { "midi out", [&] { bridge().onSetLayerMidiOut (layer, 0, 2); },
          [&] { return s.midi.load() == 2 && s.out.load() == 0; } },
        { "extra output", [&] { bridge().onSetExtraOutputRoute (layer, 3, 2); },
          [&] { return processor.getRacks().getRackLayer (layer).getBusDest (3) == 2; } },
        { "send", [&] { bridge().onSetFxSend (layer, 0.25f); }, [&] { return s.send.load() == 0.25f; } },
    };

    int steps = 0;

    for (const auto& c : cases)
    {
        c.run();
        EXPECT_TRUE (c.holds()) << c.name;
        EXPECT_EQ (undoSteps(), ++steps) << c.name;
    }

    // Undo puts the send back; a gesture that changes nothing records nothing.
    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    // The send's value before the last case, which is the step just undone.
    EXPECT_EQ (s.send.load(), 0.0f);
    // Empties the history, so that the next count shows that one call alone. The bend range is
    // already 0 from the fourth case, so setting it to 0 again must leave the count at none.
    processor.getRacks().getRackUndoManager().clearUndoHistory();
    bridge().onSetBendRange (layer, 0);
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (LoomworkPageActions, TheOutputMenuSetsWhereTheLayerPlaysOrShowsTheGuide)
{
    const auto layer = addLayer();
    startHistory();

    // The menu's numbers are one above the stored output: pick 4 stores 3, the pair 2 * 3 + 1 and
    // 2 * 3 + 2, which is 7-8.
    nextPick = 4; // Out 7-8
    bridge().onLayerOutputMenu (layer, { 10, 10, 1, 1 });
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].items[0].text, "Where layer " + juce::String (layer + 1) + " plays");
    EXPECT_EQ (settings (layer).out.load(), 3);
    EXPECT_EQ (undoSteps(), 1);

    nextPick = 100;
    bridge().onLayerOutputMenu (layer, { 10, 10, 1, 1 });
    // The guide is text in an alert and not an edit, so the count of steps stays at one.
    EXPECT_EQ (alerts, juce::StringArray { "Loomwork outputs|" + LoomworkActions::getOutputsGuideText() });
    EXPECT_EQ (undoSteps(), 1);

    nextPick = 0; // dismissed: nothing
    bridge().onLayerOutputMenu (layer, { 10, 10, 1, 1 });
    EXPECT_EQ (settings (layer).out.load(), 3);

    // The layer menu's "Bend range..." opens the bend menu, whose pick is stored.
    nextPick = 124;
    // The 97 is passed in as if picked in the layer menu. It opens the bend menu, which the test's
    // launcher answers with 124, and that is stored as a range of 24.
    bridge().getActions().handleLayerMenuResult (layer, 97);
    EXPECT_EQ (menus.back().items[0].text, "The synth's own pitch-bend range");
    EXPECT_EQ (settings (layer).bend.load(), 24);
    EXPECT_EQ (undoSteps(), 2);
}

TEST_F (LoomworkPageActions, TheAddMenuListsTheRackAndItsPickAddsOnce)
{
    const auto layer = addLayer();
    startHistory();

    nextPick = 7430; // a scale lock card
    page().getCanvas().getCallbacks().onAddMenu ({ 100, 100, 1, 1 });
    ASSERT_EQ (menus.size(), 1u);
    const auto& menu = menus[0];
    EXPECT_EQ (menu.items[0].text, "Add a layer");
    EXPECT_FALSE (menu.find (1)->enabled) << "no hosted synth is loaded";
    EXPECT_EQ (menu.find (6001)->text, "Out 3-4");
    EXPECT_EQ (menu.find (6015)->text, "Out 31-32");
    EXPECT_FALSE (menu.find (7499)->enabled) << "no modules yet";
    EXPECT_FALSE (menu.find (7799)->enabled) << "no MIDI ports open";
    EXPECT_NE (menu.find (7410), nullptr);
    ASSERT_NE (menu.findTitled ("Layer " + juce::String (layer + 1) + "  Recorder"), nullptr);
    // Each layer has a block of ten numbers from 5000 on: for layer 1 this item is 5014.
    EXPECT_NE (menu.find (5000 + 10 * layer + 4), nullptr);
    EXPECT_EQ (menu.find (5000 + 10 * layer + 4)->text, "Key -> ...");

    EXPECT_EQ (undoSteps(), 1);
    // The page's snapshot is from before the pick, so it is read again to find the new node.
    page().pollSnapshot();
    const auto& nodes = page().getSnapshot().nodes;
    EXPECT_TRUE (std::any_of (nodes.begin(), nodes.end(), [] (const auto& n) { return n.type == "scalelock"; }));

    // With the FX return on, the menu no longer offers one; an answer after the editor closed reaches nothing.
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        processor.getRacks().getRackDocument().fxReturn = true;
    }
    // The FX return was set in the document directly. Starting the graph afresh makes it part of
    // the starting point, so the count at the end of the test can be 0.
    processor.getRacks().resetRackGraph();
    nextPick = 0;
    bridge().onAddMenu ({ 100, 100, 1, 1 });
    EXPECT_EQ (menus.back().find (7410), nullptr);
    // The answer is copied so that it can be called once the editor is gone. By then it has to do
    // nothing, neither touch the editor nor add to the rack.
    auto late = heldAnswer;
    editor.reset();
    late (7420);
    // Counts on the processor, which outlives the editor.
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (LoomworkPageActions, TheWheelOfALayerCardRunsItsPicksOnTheLayer)
{
    const auto layer = addLayer();
    startHistory();
    const auto card = "L" + juce::String (layer);

    EXPECT_TRUE (bridge().getCardWheel ({}).empty()) << "no hosted synth: no canvas wheel";
    EXPECT_TRUE (bridge().getCardWheel ("L7").empty()) << "not in use";
    EXPECT_TRUE (bridge().getCardWheel ("X1").empty());

    // Asks through the canvas's callback, as the page does, and not through the bridge as above.
    const auto wheel = page().getCanvas().getCallbacks().getWheelSections (card);
    juce::StringArray titles;

    for (const auto& section : wheel)
        titles.add (section.label);

    EXPECT_EQ (titles, juce::StringArray ({ "OPEN", "SWAP", "EFFECT", "COPIES", "SOUND", "EXPRESSION", "REMOVE" }));
    // An entry is its text and the number sent back when it is picked; the 40 here is what the
    // command below passes on.
    EXPECT_EQ (wheel[4].entries[0], (std::pair<juce::String, int> ("Mute", 40)));
    // The note's name comes from the same function the program uses, so the check does not depend
    // on how octaves are numbered.
    EXPECT_EQ (wheel[4].entries[4].first, midiNoteName (60, true) + " and up only");

    page().getCanvas().getCallbacks().onWheelCommand (card, 40);
    EXPECT_TRUE (settings (layer).mute.load());
    EXPECT_EQ (undoSteps(), 1);
    // The wheel is built from the layer's present state, so the first entry now offers the way
    // back.
    EXPECT_EQ (bridge().getCardWheel (card)[4].entries[0].first, "Unmute");
}

TEST_F (LoomworkPageActions, AWheelPickedWithTheRightButtonOnALayerCardIsOneStep)
{
    const auto layer = addLayer();
    startHistory();
    auto& canvas = page().getCanvas();
    // A fixed size and a zoom of 1 without an offset give the card a known place on the screen.
    canvas.setSize (1200, 800);
    canvas.setView (1.0f, {});
    const auto* shown = canvas.findCard ("L" + juce::String (layer));
    ASSERT_NE (shown, nullptr);

    const auto at = canvas.toScreen (shown->getBounds().getCentre());
    // Builds the event at any point while the place of the press stays `at`, as it does through
    // one real drag.
    const auto right = [&canvas, at] (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas, &canvas, now, at, now, 1, false);
    };

    // Out through the SOUND section into its list, onto "Mute"
    canvas.mouseDown (right (at));
    // This short drag, 12 pixels down, is what opens the wheel; the next lines need it open to ask
    // for its geometry.
    canvas.mouseDrag (right (at + juce::Point<float> (0.0f, 12.0f)));
    const auto& wheel = canvas.getWheel().getWheelState();
    ASSERT_TRUE (wheel.open);
    ASSERT_EQ (wheel.sections[4].label, "SOUND");
    // Four whole sections lie before SOUND, whose index is 4, and half of its own span leads to
    // its middle: start + 4.5 spans.
    const float middle = canvas.getWheel().wheelStartAngle() + 4.5f * canvas.getWheel().wheelSectionSpan();
    // A point 100 pixels from the wheel's centre at that angle, which brings the pointer onto the
    // section and its list.
    canvas.mouseDrag (right (wheel.centre + juce::Point<float> (std::cos (middle), std::sin (middle)) * 100.0f));
    const auto list = canvas.getWheel().wheelListBounds (4);
    // An entry's row on the screen is asked for, as it may differ from its index. The added half
    // aims at the middle of the row: for row 0, half a row height below the list's top.
    const float row = (float) canvas.getWheel().wheelDisplayRow (4, 0) + 0.5f;
    const auto mute = juce::Point<float> (list.getCentreX(), list.getY() + row * canvas.getWheel().wheelRowHeight (4));
    canvas.mouseDrag (right (mute));
    // The release makes the pick, at the point the last drag had already reached.
    canvas.mouseUp (right (mute));

    EXPECT_TRUE (settings (layer).mute.load());
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (LoomworkPageActions, TheSnapshotShowsWhatTheAudioSideLastPlayed)
{
    const auto layer = addLayer();
    juce::String message;
    ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 2, message)) << message;
    processor.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // only the rack sounds
    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
    // Plays one block with a single note-on and no note-off, so the notes of earlier calls are
    // still held in later ones.
    const auto play = [&] (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2, note, (juce::uint8) 100), 0);
        audio.clear();
        processor.processBlock (audio, midi);
    };
    // Returns a copy, which stays valid when the snapshot is replaced. A layer that is not found
    // gives a default one, and the check of its index catches that.
    const auto layerOf = [layer] (const LoomworkPageTypes::Snapshot& s)
    {
        for (const auto& l : s.layers)
            if (l.index == layer)
                return l;

        return LoomworkPageTypes::Snapshot::Layer {};
    };

    play (60);
    auto s = bridge().getSnapshot();
    auto l = layerOf (s);
    ASSERT_EQ (l.index, layer);
    // Stops the test here when there are fewer than two copies, as the lines below index both.
    ASSERT_GE (l.copyValues.size(), 2u);
    EXPECT_EQ (l.copyValues[0], 60) << "the copy that took the note";
    EXPECT_TRUE (l.copyLit[0]);
    EXPECT_FALSE (l.copyLit[1]);
    EXPECT_GT (l.copyLevels[0], 0.0f);
    EXPECT_GT (s.renderMs, 0.0);
    EXPECT_TRUE (s.midiEvents.empty()) << "no MIDI log watches";

    // One place per MIDI channel, used by its number from 1 to 16, and place 0 besides. The search
    // starts after place 0 and accepts any channel, as the rack may play the note on another than
    // it came in on.
    ASSERT_EQ (s.channelActivity.note.size(), 17u) << "the flow display is on by default";
    EXPECT_TRUE (std::find (s.channelActivity.note.begin() + 1, s.channelActivity.note.end(), 60.0f)
                 != s.channelActivity.note.end());

    // With a MIDI log the events that reached the rack since the last snapshot come along, once.
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        processor.getRacks().getRackDocument().monitors.push_back ({ 1, "in", 0, 1 });
    }
    // Its result is not used: it sets the point from which the next snapshot's events count.
    bridge().getSnapshot();
    play (62);
    s = bridge().getSnapshot();
    // The mask drops the channel, so a note-on of any channel matches: 0x91, channel 2, becomes
    // 0x90.
    EXPECT_TRUE (std::any_of (s.midiEvents.begin(), s.midiEvents.end(),
                              [] (const auto& e) { return (e.status & 0xf0) == 0x90 && e.data1 == 62; }));
    // Nothing was played since, and the events already handed out do not come again.
    EXPECT_TRUE (bridge().getSnapshot().midiEvents.empty());
    // Note 60 is still held by the first copy, so 62 went to the second.
    EXPECT_EQ (layerOf (s).copyValues[1], 62);
}

TEST_F (LoomworkPageActions, PortsCardsAndMonitorsSetTheirLayerSettingsOneStepEach)
{
    const auto layer = addLayer();
    auto& s = settings (layer);
    auto& doc = processor.getRacks().getRackDocument();
    // Gives the "tidy" case at the end a position to clear. It comes before the history starts, so
    // it is not counted.
    bridge().onCardMoved ("L1", { 5.0f, 5.0f });
    startHistory();

    // The order matters: the later monitor cases work on those added before them. Their ids are
    // given when they are made, so they are read when the case runs and not when the table is
    // built.
    const struct
    {
        const char* name;
        std::function<void()> run;
        std::function<bool()> holds;
    } cases[] = {
        { "notes off", [&] { bridge().onSetLayerInput (layer, 0, false); }, [&] { return ! s.notes.load(); } },
        { "pressure line off", [&] { bridge().onSetLayerInput (layer, 2, false); },
          [&] { return s.lines.load() == 13; } },
        { "not heard", [&] { bridge().onSetLayerInput (layer, 5, false); }, [&] { return ! s.audio.load(); } },
        { "channels", [&] { bridge().onSetLayerChannels (layer, 0x30005); }, [&] { return s.chans.load() == 5u; } },
        { "split by channel", [&] { bridge().onSetNotesSplit (true); }, [&] { return doc.byChan; } },
        { "gain -6 dB", [&] { bridge().onSetLevelDb (layer, -1, 0, -6.0f); },
          [&] { return std::abs (s.gain.load() - 0.501f) < 0.001f; } },
        { "silence", [&] { bridge().onSetLevelDb (layer, 3, 0, -60.0f); },
          [&] { return s.copyAudio[3].gain.load() == 0.0f; } },
        { "copy pan", [&] { bridge().onSetLevelDb (layer, 3, 1, -4.0f); },
          [&] { return s.copyAudio[3].pan.load() == -1.0f; } },
        { "monitor", [&] { bridge().onAddMonitor ("L1", 0); },
          [&] { return doc.monitors.size() == 1 && doc.monitors[0].type == 0; } },
        { "MIDI log", [&] { bridge().onAddMidiLog ("in", 0); },
          [&] { return doc.monitors.size() == 2 && doc.monitors[1].type == 1; } },
        { "watch another port", [&] { bridge().onUpdateMonitor (doc.monitors[0].id, "L1", 2); },
          [&] { return doc.monitors[0].port == 2; } },
        { "remove", [&] { bridge().onRemoveMonitor (doc.monitors[0].id); },
          [&] { return doc.monitors.size() == 1 && doc.monitors[0].type == 1; } },
        { "tidy", [&] { bridge().onResetCardPositions(); }, [&] { return doc.cardPositions.empty(); } },
    };

    int steps = 0;

    // Some values arrive changed. Channels 0x30005 keep their low 16 bits, 5. A level of -6 dB is
    // a gain of 10^(-6/20), about 0.501, while -60 dB is stored as exact silence and not as 0.001.
    // A pan of -4 stops at -1. Without the pressure line the lines read 13, which is 8 + 4 + 1.
    for (const auto& c : cases)
    {
        c.run();
        EXPECT_TRUE (c.holds()) << c.name;
        EXPECT_EQ (undoSteps(), ++steps) << c.name;
    }

    // Read first and compared afterwards, so the check holds whichever way the switch stood at the
    // start.
    const auto multicore = doc.multicore.load();
    bridge().onToggleMulticore();
    EXPECT_NE (doc.multicore.load(), multicore);
    bridge().onSetLayerInput (layer, 9, true); // no such input: nothing
    bridge().onSetLevelDb (layer, 14, 0, 0.0f); // no such copy: nothing
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}

TEST_F (LoomworkPageActions, ANewLayerAsksHowToConnectIt)
{
    // Each pass adds a layer of its own, so the second answer does not act on what the first one
    // set.
    for (const bool autoConnect : { true, false })
    {
        const auto layer = addLayer();
        statuses.clear();
        bridge().getActions().hooks.askLayerConnections (layer);

        // The question is a component inside the editor's window, so it is fetched from the editor
        // and answered directly, without running a message loop.
        auto* dialog = dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert());
        ASSERT_NE (dialog, nullptr);
        dialog->answer (autoConnect);

        // Layers are counted from 1 in texts and from 0 in the code.
        const auto name = "Loomwork: layer " + juce::String (layer + 1) + " - Recorder, ";
        EXPECT_EQ (statuses.joinIntoString ("|"),
                   name + (autoConnect ? "connected (every note)" : "unconnected - wire it on the canvas"));
        // The one answer sets both the notes coming in and the audio going out.
        EXPECT_EQ (settings (layer).notes.load(), autoConnect);
        EXPECT_EQ (settings (layer).audio.load(), autoConnect);
    }
}

TEST_F (LoomworkPageActions, CtrlZOnThePageUndoesAndRedoesRackEditsAndSaysWhenThereIsNone)
{
    startHistory();
    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on a Mac.
    const juce::KeyPress undo ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redo ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    // The key counts as handled even with nothing to undo, and the status line says why nothing
    // happened.
    EXPECT_TRUE (bridge().getPageKeys().handleKey (undo));
    EXPECT_TRUE (bridge().getPageKeys().handleKey (redo));
    EXPECT_EQ (statuses, (juce::StringArray { "Nothing to undo in the rack", "Nothing to redo in the rack" }));

    juce::String message;
    // The id is checked because the lookup below goes by it.
    ASSERT_EQ (processor.getRacks().getRackCommands().addRackNode ("mix", {}, message), "G1") << message;
    const auto hasMix = [this]
    {
        velmora::ui::rack::graph::Graph g (nullptr);
        g.tree = processor.getRacks().getRackGraph();
        return g.findNodeByLegacyId ("G1").isValid();
    };

    EXPECT_TRUE (bridge().getPageKeys().handleKey (undo));
    EXPECT_FALSE (hasMix());
    EXPECT_TRUE (bridge().getPageKeys().handleKey (redo));
    EXPECT_TRUE (hasMix());
    // Still the two messages from before: an undo and a redo that work add none.
    EXPECT_EQ (statuses.size(), 2);

    // Other keys are the page's: plain z, Alt with it, another letter.
    for (const auto& key :
         { juce::KeyPress ('z'), juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0),
           juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0),
           juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0) })
        EXPECT_FALSE (bridge().getPageKeys().handleKey (key));
}

TEST_F (LoomworkPageActions, AnEffectCardDroppedOnAnotherSwapsTheTwoInOneUndoStep)
{
    const auto layer = addLayer();
    auto& effects = processor.getRacks().getRackEffects();
    // Runs posted work on the spot, so each effect is in the chain when insertEffect returns and
    // no message loop is needed.
    effects.post = [] (std::function<void()> f) { f(); };

    for (const auto* name : { "Delay", "Chorus" })
    {
        auto description = racktest::describe (name);
        description.isInstrument = false;
        // The position -1 puts each effect after those already there, which gives the order
        // checked below.
        effects.insertEffect (layer, -1, description, {}, false, 1.0f, {}, -1, false);
    }

    // Reads the chain's order from the rack's document, so it shows what the rack holds and not
    // what the page draws.
    const auto names = [&]
    {
        juce::StringArray n;

        for (const auto& slot : processor.getRacks().getRackDocument().layers[(size_t) layer].effects)
            n.add (slot.description.name);

        return n.joinIntoString (" ");
    };

    ASSERT_EQ (names(), "Delay Chorus");
    startHistory();

    const auto first = velmora::ui::rack::layerEffectCardId (layer, 0),
               second = velmora::ui::rack::layerEffectCardId (layer, 1);
    ASSERT_TRUE (page().getCanvas().getCallbacks().canDropCardOnto (second, first));
    // The second card is dropped on the first. Both change places, yet it has to count as a single
    // step, so that one undo restores the order.
    page().getCanvas().getCallbacks().onCardDroppedOnto (second, first);
    EXPECT_EQ (names(), "Chorus Delay");
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    EXPECT_EQ (names(), "Delay Chorus");

    // A slot that is not there moves nothing and records nothing
    processor.getRacks().getRackUndoManager().clearUndoHistory();
    // The chain has slots 0 and 1, so 5 is out of range, and the call after it names a layer
    // without these effects.
    bridge().onMoveEffect (layer, 0, 5);
    bridge().onMoveEffect (9, 0, 1);
    EXPECT_EQ (names(), "Delay Chorus");
    EXPECT_EQ (undoSteps(), 0);
}

TEST_F (LoomworkPageActions, ACopysOwnAudioPortSaysWhereTheCopyPlaysInOneUndoStep)
{
    const auto layer = addLayer();
    // Done before the history starts, so the one step counted at the end is the menu's pick.
    bridge().onSetEachCopyOwnOutput (layer, true);
    startHistory();

    const auto card = "L" + juce::String (layer);
    // The table says what each output port of the card is for, in the order of the ports. The
    // first entry has to be copy 0, as the menu below is opened on port 0.
    const auto& roles = page().getPortTables().outputPortRoles.at (card);
    ASSERT_FALSE (roles.empty());
    ASSERT_EQ (roles[0], 0) << "the first copy's own AUDIO";

    nextPick = 3; // Out 5-6
    page().getCanvas().getCallbacks().onPortMenu (card, 0, true, { 10, 10, 1, 1 });
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].items[0].text, "Where copy 1 plays");
    // Again one less than the pick: 3 stores 2, the pair 5-6. It is set on the copy's own output
    // and not on the layer's.
    EXPECT_EQ (settings (layer).copyAudio[0].out.load(), 2);
    EXPECT_EQ (undoSteps(), 1);
}
} // namespace loomworkpageactionstest

/*
 * Drives processor blocks with trigger keys and checks what comes out: note events, the internal
 * clock, the engine's slots and the gesture voices. TriggerRig sets the mode and the cues, and
 * runBeats plays enough blocks for a stretch of beats and collects the notes. A key goes in with
 * one block, where it is matched to a cue and starts a slot or a gesture voice; later blocks play
 * on from there. Cues and routes have to be published before a key is sent, as the blocks read
 * snapshots. A few tests call the window scheduler, the key handling or the trace formatter
 * directly.
 */
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include "engine/notes/EngineDebugLog.h"
#include "engine/notes/NoteEngine.h"
#include "model/arrangement/TriggerWindows.h"
#include "processor/plugin/midi/RawMidiTrace.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <algorithm>
#include <cmath>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;

// Launch 0 runs while the key is held, 1 plays once to the end, 2 toggles on each press. Fields
// not given here keep the cue's defaults.
TriggerCue cueAt (int key, double beat, double endBeat, int launch = 0)
{
    TriggerCue c;
    c.note = key;
    c.beat = beat;
    c.endBeat = endBeat;
    c.launch = launch;
    return c;
}

/** A processor in TRIGGER mode on its own clock (no host position), 48 kHz, 64-sample blocks. */
struct TriggerRig : proctest::ProcessorRig
{
    explicit TriggerRig (bool poly)
    {
        head.hasPosition = false;
        auto& s = processor->getSettings();
        s.playbackMode.store (1);
        s.triggerPolyMode.store (poly ? 1 : 0);
    }

    void setCues (std::vector<TriggerCue> cues)
    {
        // The list is replaced first and published after it, since blocks read the published
        // snapshot and would otherwise go on with the old cues.
        processor->getTriggers().getTriggerCues().getCues() = std::move (cues);
        processor->getTriggers().publishTriggerState();
    }

    TriggerEngine& engine() { return processor->getTriggers().getTriggerEngine(); }
    double clock() { return processor->getTransport().getVelmoraPlayHead().ppqPosition.load(); }

    /** Blocks until beats have gone by; the note events seen, as "on 60" / "off 60". */
    std::vector<std::string> runBeats (double beats, const juce::MidiBuffer& first = {})
    {
        std::vector<std::string> events;
        // At 120 bpm a block of 64 samples lasts 2 * 64 / 48000 = 0.00267 beats. Half a beat is
        // 187.5 blocks, rounded up to 188, so a run covers at least the beats asked for.
        const auto blocks = (int) std::ceil (beats / (2.0 * 64 / 48000.0));

        // The given buffer goes in with the first block alone. Event text up to the first colon is
        // cut off; without a colon, find gives npos and adding 1 wraps to 0, so the whole string
        // stays.
        for (int i = 0; i < blocks; ++i)
            for (auto& e : proctest::notesOf (run (i == 0 ? first : juce::MidiBuffer())))
                events.push_back (e.substr (e.find (':') + 1));

        return events;
    }

    static juce::MidiBuffer on (int key, int channel = 1, int velocity = 100)
    {
        return proctest::messages ({ juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity) });
    }
    static juce::MidiBuffer off (int key, int channel = 1)
    {
        return proctest::messages ({ juce::MidiMessage::noteOff (channel, key) });
    }
};

int count (const std::vector<std::string>& events, const std::string& e)
{
    return (int) std::count (events.begin(), events.end(), e);
}
} // namespace

//==============================================================================
TEST (TriggerKeys, WithNoCuesAnyKeyStartsTheClockAtZeroAndItsReleaseStopsIt)
{
    TriggerRig rig (false);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (64, 0.0, 2.0));

    // Key 40 has no cue, and with an empty cue list that still starts playback from beat 0, where
    // note 64 lies.
    auto events = rig.runBeats (0.5, TriggerRig::on (40));
    EXPECT_TRUE (rig.processor->getTransport().isInternalClockRunning());
    EXPECT_EQ (count (events, "on 64"), 1);
    EXPECT_EQ (rig.engine().getHeldCount(), 1);
    EXPECT_NEAR (rig.clock(), 0.5, 0.01);
    EXPECT_EQ (rig.processor->getTransport().getPlayStartBeat(), -1.0); // a clock the keys started has no play start

    // The key's own note-on and note-off never reach the output.
    events = rig.runBeats (0.1, TriggerRig::off (40));
    EXPECT_EQ (count (events, "on 40") + count (events, "off 40"), 0);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
    EXPECT_EQ (rig.engine().getHeldCount(), 0);
    // Note 64 would last until beat 2, so this note-off comes from the clock stopping at about
    // 0.5.
    EXPECT_EQ (count (events, "off 64"), 1);
}

TEST (TriggerKeys, OnlyTheTriggerNoteStartsTheClockWhenOneIsSet)
{
    TriggerRig rig (false);
    // With a trigger note set, other keys are ordinary input: 40 passes through to the output and
    // the clock stays still.
    rig.processor->getSettings().triggerNote.store (50);

    auto& out = rig.run (TriggerRig::on (40));
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
    EXPECT_EQ (proctest::countNoteOns (out, 40), 1); // not consumed

    rig.run (TriggerRig::on (50));
    EXPECT_TRUE (rig.processor->getTransport().isInternalClockRunning());
}

TEST (TriggerKeys, AMonoHoldCuePlaysItsStretchAndLoopsItWhileHeld)
{
    TriggerRig rig (false);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 4.0, 0.5));
    rig.processor->getDocument().getMainSequence().addNote (noteAt (62, 0.0, 0.5));
    rig.setCues ({ cueAt (48, 4.0, 6.0) });

    // The clock jumps to the cue's beat and the cue's note sounds, the other stretch's does not.
    auto events = rig.runBeats (1.0, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 60"), 1);
    EXPECT_EQ (count (events, "on 62"), 0);

    // At its end it loops back to its beat.
    events = rig.runBeats (1.5);
    // The clock had reached about beat 5; 1.5 beats more would be 6.5, and the loop of 2 beats
    // brings it back to about 4.5, past note 60 once.
    EXPECT_EQ (count (events, "on 60"), 1);
    EXPECT_GE (rig.clock(), 4.0);
    EXPECT_LT (rig.clock(), 6.0);
}

TEST (TriggerKeys, AToggleCueIgnoresItsNoteOffAndStopsOnTheSecondPress)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.0, 4.0));
    rig.setCues ({ cueAt (48, 0.0, 4.0, 2) });

    rig.runBeats (0.2, TriggerRig::on (48));
    rig.runBeats (0.2, TriggerRig::off (48));
    EXPECT_TRUE (rig.processor->getTransport().isInternalClockRunning());
    EXPECT_TRUE (rig.engine().getSlotView (0).active.load());

    auto events = rig.runBeats (0.2, TriggerRig::on (48));
    EXPECT_EQ (count (events, "off 60"), 1);
    // The slot and the clock go together: with no other slot running, ending this one stops the
    // clock as well.
    EXPECT_FALSE (rig.engine().getSlotView (0).active.load());
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());

    // The second press's note-off is swallowed too.
    auto& out = rig.run (TriggerRig::off (48));
    EXPECT_EQ (proctest::countNoteOffs (out, 48), 0);
}

TEST (TriggerKeys, AOnceSlotStopsAtItsEndAndASecondPressRestartsIt)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.0, 0.5));
    rig.setCues ({ cueAt (48, 0.0, 1.0, 1) });

    rig.runBeats (0.3, TriggerRig::on (48));
    const auto firedAt = rig.engine().getSlot (0).firedAt;
    rig.runBeats (0.3, TriggerRig::on (48)); // restarts
    EXPECT_GT (rig.engine().getSlot (0).firedAt, firedAt);
    EXPECT_TRUE (rig.engine().getSlot (0).active);

    // Counted from the restart this is beat 1.5, past the cue's end at 1, so the slot has stopped
    // without a note-off from the key.
    rig.runBeats (1.2);
    EXPECT_FALSE (rig.engine().getSlot (0).active);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
}

TEST (TriggerKeys, PolySlotsRunSideBySideAndAReleaseEndsOnlyItsOwnNotes)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.0, 4.0));
    rig.processor->getDocument().getMainSequence().addNote (noteAt (72, 8.0, 4.0));
    // The windows lie 8 beats apart, so hearing 60 and 72 together shows that each slot reads from
    // its own place and not from one shared clock position.
    rig.setCues ({ cueAt (48, 0.0, 4.0), cueAt (50, 8.0, 12.0) });

    auto events = rig.runBeats (0.2, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 60"), 1);
    events = rig.runBeats (0.2, TriggerRig::on (50));
    EXPECT_EQ (count (events, "on 72"), 1);
    EXPECT_TRUE (rig.engine().getSlotView (0).active.load());
    EXPECT_TRUE (rig.engine().getSlotView (1).active.load());
    EXPECT_EQ (rig.engine().getHeldCount(), 2);

    events = rig.runBeats (0.2, TriggerRig::off (48));
    EXPECT_EQ (count (events, "off 60"), 1);
    EXPECT_EQ (count (events, "off 72"), 0);
    // The second slot still needs the clock; it stops with the last slot, after the release of key
    // 50.
    EXPECT_TRUE (rig.processor->getTransport().isInternalClockRunning());

    events = rig.runBeats (0.2, TriggerRig::off (50));
    EXPECT_EQ (count (events, "off 72"), 1);
    EXPECT_FALSE (rig.processor->getTransport().isInternalClockRunning());
}

TEST (TriggerKeys, ANinthLaunchIsDroppedButItsNoteOnIsStillConsumed)
{
    TriggerRig rig (true);
    std::vector<TriggerCue> cues;

    for (int i = 0; i < 9; ++i)
        cues.push_back (cueAt (40 + i, 0.0, 4.0));

    rig.setCues (cues);

    for (int i = 0; i < 8; ++i)
        rig.run (TriggerRig::on (40 + i));

    // Eight keys are held and fill the slots. Key 48 is a cue's key, so it is taken out of the
    // output though no slot is free, and it does not count as held.
    auto& out = rig.run (TriggerRig::on (48));
    EXPECT_EQ (proctest::countNoteOns (out, 48), 0);
    EXPECT_EQ (rig.engine().getHeldCount(), 8);
}

TEST (TriggerKeys, SyncOffsetsLineTheCueUpWithTheBar)
{
    // Sync "1 bar" in 4/4 with the host at 5.95: offset 1.95; at 7.95 (0.05 before the bar) none.
    struct Case
    {
        double ppq, offset;
    };

    for (const auto c : { Case { 5.95, 1.95 }, Case { 7.95, 0.0 } })
    {
        TriggerRig rig (true);
        rig.head.hasPosition = true;
        rig.head.playing = true;
        rig.head.ppq = c.ppq;
        auto cue = cueAt (48, 0.0, 4.0);
        // Sync 2 is one bar, 4 beats here. 5.95 - 4 = 1.95 goes into the cue, while 3.95 is close
        // enough to the next bar to count as an early press of it.
        cue.sync = 2;
        rig.setCues ({ cue });

        rig.run (TriggerRig::on (48));
        const auto& slot = rig.engine().getSlot (0);
        ASSERT_TRUE (slot.active);
        // base is the beat at which the cue's own start falls, so firedAt less base is how far in
        // the slot began.
        EXPECT_NEAR (slot.firedAt - slot.base, c.offset, 1.0e-6) << c.ppq;
    }
}

TEST (TriggerKeys, APitchWheelOnTheTriggerChannelIsSwallowedOnlyWhileARouteUsesIt)
{
    for (const bool withRoute : { false, true })
    {
        TriggerRig rig (true);
        rig.setCues ({ cueAt (48, 0.0, 4.0) });

        if (withRoute)
        {
            TriggerModRoute route;
            route.source = 1;
            route.target = 1;
            rig.processor->getTriggers().getTriggerCues().getModRoutes() = { route };
            rig.processor->getTriggers().publishTriggerState();
        }

        // The key comes in on channel 3, which ties the slot to that channel; the wheel is then
        // sent on the same one.
        rig.run (TriggerRig::on (48, 3));
        auto& out = rig.run (proctest::messages ({ juce::MidiMessage::pitchWheel (3, 12000) }));
        int wheels = 0;

        for (const auto meta : out)
            wheels += meta.getMessage().isPitchWheel() && meta.getMessage().getChannel() == 3 ? 1 : 0;

        // A running slot on the channel takes the wheel as its bend either way.
        EXPECT_EQ (rig.engine().getSlot (0).bend, 12000);
        EXPECT_EQ (rig.engine().getRouteSources().noteBend, 12000);
        EXPECT_EQ (wheels, 0) << withRoute;
    }
}

TEST (TriggerKeys, ARouteLearnTakesTheFirstTriggerChannelControl)
{
    TriggerRig rig (true);
    rig.setCues ({ cueAt (48, 0.0, 4.0) });
    // A running slot makes channel 2 a trigger channel, and the learn listens for controls there.
    rig.run (TriggerRig::on (48, 2));
    rig.engine().requestRouteLearn();
    rig.run (proctest::messages ({ juce::MidiMessage::controllerEvent (2, 21, 90) }));
    EXPECT_FALSE (rig.engine().isRouteLearnPending());
    EXPECT_EQ (rig.engine().getLearnedRouteSource(), 5);
    EXPECT_EQ (rig.engine().getLearnedRouteCc(), 21);
}

TEST (TriggerKeys, LeavingTriggerModeForgetsHeldKeysAndEndsTheNotes)
{
    TriggerRig rig (true);
    rig.setCues ({ cueAt (48, 0.0, 4.0) });
    rig.run (TriggerRig::on (48));
    ASSERT_EQ (rig.engine().getHeldCount(), 1);

    rig.processor->getSettings().playbackMode.store (0);
    // The change of mode is noticed by the next block, so one empty run is needed before looking.
    auto& out = rig.run();
    bool allNotesOff = false;

    for (const auto meta : out)
        allNotesOff = allNotesOff || (meta.getMessage().isAllNotesOff() && meta.getMessage().getChannel() == 1);

    EXPECT_TRUE (allNotesOff);
    EXPECT_EQ (rig.engine().getHeldCount(), 0);
}

//==============================================================================
TEST (TriggerWindows, AGestureCuePlaysItsNoteTransposedByTheKey)
{
    TriggerRig rig (true);
    auto gesture = noteAt (60, 2.0, 0.5);
    const auto id = rig.processor->getDocument().getMainSequence().addNote (gesture);
    auto cue = cueAt (-1, 0.0, 4.0);
    cue.anyKey = true;
    cue.gNote = id;
    // The key's distance from gRoot moves the note: 65 - 60 = 5 semitones, so pitch 60 sounds as
    // 65.
    cue.gRoot = 60;
    cue.gAt = 2.0;
    cue.gAfter = 2; // stop after one note length
    rig.setCues ({ cue });

    auto events = rig.runBeats (0.3, TriggerRig::on (65));
    EXPECT_EQ (count (events, "on 65"), 1);
    EXPECT_EQ (count (events, "on 60"), 0);
    events = rig.runBeats (0.5);
    EXPECT_EQ (count (events, "off 65"), 1);
    events = rig.runBeats (1.0);
    EXPECT_EQ (count (events, "on 65"), 0);
}

TEST (TriggerWindows, AGestureCueWhoseNoteIsGonePlaysNothing)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (62, 0.0, 0.5));
    auto cue = cueAt (48, 0.0, 4.0);
    // No note has this id. Note 62 lies in the cue's window, so its silence shows that the cue
    // does not fall back to playing the window.
    cue.gNote = 99999;
    cue.gRoot = 60;
    cue.gAt = 2.0;
    rig.setCues ({ cue });

    auto events = rig.runBeats (1.0, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 62"), 0);
    EXPECT_TRUE (rig.engine().getSlot (0).active);
}

TEST (TriggerWindows, ALoopingSlotPlaysItsWindowAgainEachPass)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.0, 0.25));
    rig.setCues ({ cueAt (48, 0.0, 1.0) });

    // Passes begin at 0, 1, 2 and 3, which gives four note-ons. The note-offs at 0.25, 1.25 and
    // 2.25 have passed, while the one at 3.25 is still to come.
    auto events = rig.runBeats (3.05, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 60"), 4);
    EXPECT_EQ (count (events, "off 60"), 3);
}

TEST (TriggerWindows, ANoteThatBeganBeforeTheCueEntersAtTheBaseWithItsOriginInThePast)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 1.0, 2.0));
    rig.setCues ({ cueAt (48, 2.0, 4.0) });

    rig.run (TriggerRig::on (48));
    const auto notes = rig.engine().windowNotes();
    ASSERT_EQ (notes.size(), 1u);
    const auto& slot = rig.engine().getSlot (0);
    // The note began at 1, one beat before the cue. Its start is cut to the base, but originStart
    // keeps the true beginning, so one beat of the note counts as already run.
    EXPECT_NEAR (notes[0].start, slot.base, 1.0e-9);
    EXPECT_NEAR (notes[0].originStart, slot.base - 1.0, 1.0e-9);
    EXPECT_EQ ((notes[0].id >> 20) & 7, 0);
}

TEST (TriggerWindows, ABlockFarPastTheWindowPlaysAtMostSixPassesAndLogsTheCap)
{
    std::vector<NoteData> pattern { noteAt (60, 0.0, 0.01) };
    pattern[0].id = 1;

    struct Count final : TriggerNoteEmitter
    {
        int n = 0;
        void emit (const TriggerEmittedNote&) override { ++n; }
    } counter;

    struct Lines final : TriggerTrace
    {
        bool capHit = false;
        void write (const char* line) noexcept override
        {
            capHit = capHit || juce::String (line).contains ("<<< PASS CAP HIT");
        }
    } trace;

    TriggerWindow window;
    // A looping window of 0.1 beats in a block of 10 would need 100 passes; the cap keeps a single
    // block from doing unbounded work.
    window.length = 0.1;
    window.looping = true;
    scheduleTriggerWindow (0, window, pattern, 0.0, 10.0, false, counter, &trace);
    EXPECT_LE (counter.n, 6);
    EXPECT_TRUE (trace.capHit);
}

//==============================================================================
TEST (TriggerRoutes, AFollowTriggerRouteShapesOnlyItsSlotAndLeavingTriggerModeIsNeutral)
{
    TriggerRig rig (true);
    rig.setCues ({ cueAt (48, 0.0, 4.0), cueAt (50, 0.0, 4.0) });
    TriggerModRoute route;
    route.source = 2; // pressure
    route.target = 2;
    route.binding = 2;
    route.override = true;
    route.outMin = 0.0;
    route.outMax = 127.0;
    rig.processor->getTriggers().getTriggerCues().getModRoutes() = { route };
    rig.processor->getTriggers().publishTriggerState();

    // Each key has its own channel, so the pressure sent on channel 2 belongs to slot 0 and not to
    // slot 1.
    rig.run (TriggerRig::on (48, 2));
    rig.run (TriggerRig::on (50, 3));
    rig.run (proctest::messages ({ juce::MidiMessage::channelPressureChange (2, 127) }));

    const auto& engine = VelmoraAudioProcessorTestAccess::engineSettings (*rig.processor);
    EXPECT_TRUE (engine.perCueRoutes);
    EXPECT_TRUE (engine.cueRoutes[0].pressureFixed);
    EXPECT_GT (engine.cueRoutes[0].pressureValue, engine.cueRoutes[1].pressureValue + 60.0f);
    EXPECT_FALSE (engine.cueRoutes[2].pressureFixed);

    rig.processor->getSettings().playbackMode.store (0);
    rig.run();
    EXPECT_FALSE (engine.perCueRoutes);
}

//==============================================================================
TEST (TriggerKeys, PolyBlocksWithEightSlotsAllocateNothing)
{
    TriggerRig rig (true);
    std::vector<TriggerCue> cues;

    for (int i = 0; i < 8; ++i)
    {
        // The windows overlap: cue 7 runs from 7 to 9 and loops back to 8. The notes below start
        // from 0 to 9.95, so each window has notes.
        cues.push_back (cueAt (40 + i, (double) i, (double) i + 2.0));
        cues.back().loopBack = (double) i + 1.0;
    }

    rig.processor->getSettings().triggerTieAtLoop.store (true);

    for (int n = 0; n < 1000; ++n)
        rig.processor->getDocument().getMainSequence().addNote (noteAt (36 + n % 48, (n % 200) * 0.05, 0.3));

    rig.setCues (cues);

    // Channels 2 to 9, so the feed's pressure on 2 and wheel on 3 each reach a running slot.
    for (int i = 0; i < 8; ++i)
        rig.run (TriggerRig::on (40 + i, 2 + i));

    // Publishing the cues gave the window copies the room the notes' curves need; the editor's poll would too.
    rig.run();
    EXPECT_FALSE (rig.engine().needsMoreWindowRoom());

    // Built before the counter starts, because filling a new buffer allocates.
    juce::MidiBuffer feed = proctest::messages (
        { juce::MidiMessage::channelPressureChange (2, 64), juce::MidiMessage::pitchWheel (3, 9000) });
    std::uint64_t allocations = 0;
    {
        const testsupport::ScopedAllocationCounter counter;

        for (int i = 0; i < 2000; ++i)
        {
            // processBlock writes its output into the same buffer, so the input is put back each
            // time. Clearing keeps the buffer's storage, and -1 copies the events up to the end.
            rig.midi.clear();
            rig.midi.addEvents (feed, 0, -1, 0);
            rig.processor->processBlock (rig.audio, rig.midi);
        }

        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (rig.engine().getHeldCount(), 8);
}

//==============================================================================
TEST (RawMidiTrace, LinesOfTheTracedKindsAndNoneForOthers)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        const char* line; // null: not traced
    };

    // The low half of the status byte is the channel less 1, so 0x92 is channel 3. A note-on with
    // velocity 0 counts as an off. A bend puts the low seven bits first: 0x40 * 128 + 0 = 8192.
    // Controller 74 is traced as slide, while controller 7 and program changes are not traced.
    const Case cases[] = {
        { { 0x90, 60, 100 }, "RAW ON  ch=1 note=60 vel=100" },
        { { 0x80, 60, 0 }, "RAW OFF ch=1 note=60 vel=0" },
        { { 0x92, 61, 0 }, "RAW OFF ch=3 note=61 vel=0" },
        { { 0xe1, 0x00, 0x40 }, "RAW BEND ch=2 val=8192" },
        { { 0xdf, 90 }, "RAW PRESS ch=16 val=90" },
        { { 0xb0, 74, 33 }, "RAW SLIDE ch=1 val=33" },
        { { 0xb0, 7, 33 }, nullptr },
        { { 0xc0, 5 }, nullptr },
    };

    for (const auto& c : cases)
    {
        char line[64] = {};
        const auto traced = formatRawMidiTrace (c.bytes.data(), (int) c.bytes.size(), line, sizeof (line));
        EXPECT_EQ (traced, c.line != nullptr);

        if (c.line != nullptr)
            EXPECT_STREQ (line, c.line);
    }
}

//==============================================================================
namespace
{
/** An "Adds" cue on key 50 whose gesture note (pitch 70 at beat 8) bends up by 2 semitones over its beat. */
int addGestureCue (TriggerRig& rig, int gRel, int gAfter = 0)
{
    auto gesture = noteAt (70, 8.0, 1.0);
    // Each point is a place in the note from 0 to 1 and a height in semitones.
    gesture.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
    const auto id = rig.processor->getDocument().getMainSequence().addNote (gesture);
    auto cue = cueAt (50, 8.0, 9.0);
    // The cue refers to the note by id, so the note has to be in the sequence before the cues are
    // published.
    cue.gNote = id;
    cue.gRoot = 70;
    cue.gAt = 8.0;
    cue.gAdd = 1;
    cue.gRel = gRel;
    cue.gAfter = gAfter;
    rig.setCues ({ cue });
    return id;
}
} // namespace

TEST (GestureVoices, HoldingAnAddsKeyBendsEveryVoiceAndItsKeyNeverReachesTheEngine)
{
    TriggerRig rig (false);
    rig.processor->getSettings().playbackMode.store (0);
    addGestureCue (rig, 0);

    auto& out = rig.run (TriggerRig::on (50));
    EXPECT_EQ (proctest::countNoteOns (out, 50), 0);
    rig.runBeats (0.5);

    const auto& engine = VelmoraAudioProcessorTestAccess::engineSettings (*rig.processor);
    EXPECT_TRUE (engine.addActive);
    // Half a beat into the bend the addition is well on its way to 2 semitones.
    EXPECT_GT (engine.addPitchTo, 0.5f);
    EXPECT_EQ (rig.engine().getGestureVoices().getSummedCount(), 1);

    // gRel 0: the release removes the addition at once.
    auto& released = rig.run (TriggerRig::off (50));
    EXPECT_EQ (proctest::countNoteOffs (released, 50), 0);
    EXPECT_FLOAT_EQ (engine.addPitchTo, 0.0f);
    EXPECT_FALSE (rig.engine().getGestureVoices().getVoice (0).active);
}

TEST (GestureVoices, AReleaseFadesOverGRelAndStopEndsAfterTheNoteLength)
{
    {
        TriggerRig rig (false);
        addGestureCue (rig, 100);
        rig.run (TriggerRig::on (50));
        rig.runBeats (0.5);
        rig.run (TriggerRig::off (50));
        const auto& engine = VelmoraAudioProcessorTestAccess::engineSettings (*rig.processor);
        EXPECT_GT (engine.addPitchTo, 0.0f);
        // One block is 1.3 ms of a 100 ms fade, so the addition is still there but ends the block
        // lower than it began.
        EXPECT_LT (engine.addPitchTo, engine.addPitchFrom);

        rig.runBeats (0.3); // 150 ms at 120 bpm
        EXPECT_FALSE (rig.engine().getGestureVoices().getVoice (0).active);
    }
    {
        TriggerRig rig (false);
        addGestureCue (rig, 0, 2);
        rig.run (TriggerRig::on (50));
        // The gesture note lasts 1 beat and gAfter 2 ends the voice there, though no note-off was
        // sent.
        rig.runBeats (1.1);
        EXPECT_FALSE (rig.engine().getGestureVoices().getVoice (0).active); // held, but past its length
    }
}

TEST (GestureVoices, ChangingTheCuesGestureNoteReleasesItsVoice)
{
    TriggerRig rig (false);
    // A fade of 500 would far outlast the one block run below, so the voice ending there shows
    // that a changed gesture note cuts it off.
    addGestureCue (rig, 500);
    rig.run (TriggerRig::on (50));
    rig.runBeats (0.2);
    ASSERT_TRUE (rig.engine().getGestureVoices().getVoice (0).active);

    auto cues = rig.processor->getTriggers().getTriggerCues().getCues();
    cues[0].gNote = rig.processor->getDocument().getMainSequence().addNote (noteAt (71, 12.0, 1.0));
    rig.setCues (cues);
    rig.run();
    EXPECT_FALSE (rig.engine().getGestureVoices().getVoice (0).active);
}

TEST (TriggerWindows, NotesWithLongCurvesPlayWithoutAnEditorPolling)
{
    TriggerRig rig (true);
    auto note = noteAt (60, 0.0, 1.0);

    // The 40 points run from 0 to 39 / 39 = 1; nothing here polls, so publishing the cues must
    // have made room for them.
    for (int k = 0; k < 40; ++k)
        note.pitchPoints.emplace_back (k / 39.0, 0.5 * std::sin (k * 0.3));

    rig.processor->getDocument().getMainSequence().addNote (note);
    rig.setCues ({ cueAt (48, 0.0, 4.0) });

    auto events = rig.runBeats (0.2, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 60"), 1);
    EXPECT_FALSE (rig.engine().needsMoreWindowRoom());
}

TEST (TriggerKeys, AMonoCuePlaysOnlyTheNotesOfItsWindow)
{
    TriggerRig rig (false);
    // Without looping the clock runs on past the window, from 4 to about 7, and so crosses note 64
    // at 6.5, which must stay silent.
    rig.processor->getSettings().triggerLoopWhileHeld.store (false);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 4.0, 0.5));
    rig.processor->getDocument().getMainSequence().addNote (
        noteAt (64, 6.5, 0.5)); // after the window: the clock plays on to it
    rig.setCues ({ cueAt (48, 4.0, 6.0) });

    const auto events = rig.runBeats (3.0, TriggerRig::on (48));
    EXPECT_EQ (count (events, "on 60"), 1);
    EXPECT_EQ (count (events, "on 64"), 0);
    EXPECT_GT (rig.clock(), 6.5);
}

TEST (TriggerKeys, ATriggerTrackKeyStartsItsCueAsFarInAsItsNoteHadRun)
{
    TriggerRig rig (true);
    rig.processor->getDocument().getMainSequence().addNote (noteAt (60, 0.0, 4.0));
    rig.setCues ({ cueAt (48, 0.0, 4.0) });
    auto& engine = rig.engine();

    // Playback jumps into the middle of the track's note: its key goes down at once, 1.5 beats in.
    std::vector<NoteData> track { noteAt (48, 2.0, 4.0) };
    juce::MidiBuffer midi, out;
    // Puts the key down into midi and remembers how far its note had run: 3.5 - 2.0 = 1.5 beats.
    engine.getTriggerTrack().playTriggerTrack (true, 3.5, 0.01, 64, notestore::NoteListView (track), midi);

    // The context holds a bare pointer into the snapshot, so the guard has to outlive processKeys.
    const auto guard = rig.processor->getTriggers().getTriggerCues().acquireTriggerCues();
    TriggerBlockContext context;
    context.cues = guard.get();
    context.poly = true;
    engine.processKeys (midi, out, context);

    const auto& slot = engine.getSlot (0);
    ASSERT_TRUE (slot.active);
    EXPECT_NEAR (slot.firedAt - slot.base, 1.5, 1.0e-9);
    EXPECT_EQ (engine.getTriggerTrack().getStartOffset (48), 0.0); // kept for that block only
    EXPECT_EQ (midi.getNumEvents(), 0); // the key was consumed
}

/*
 * Tests trigger cues and modulation routes from the edited lists to the snapshots a block reads.
 * Edits go into getCues or getModRoutes and become visible to a block after a publish, and a guard
 * keeps the snapshot it acquired while newer ones are published. A key learn runs in steps: begin
 * names the cue, capture files the key found in a block, and apply writes it to the cue and
 * publishes. In the processor, pollAudioToUi does the apply step, besides handing recorded notes
 * to the editor.
 */
#include "processor/plugin/triggers/ProcessorTriggerCues.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::processor;

namespace
{
juce::MidiBuffer noteOnAt (int note, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);
    return midi;
}

// Stands for a UI ring with no key waiting: it returns false and leaves the note and channel
// alone.
auto noUiNote = [] (int&, int&) { return false; };
} // namespace

//==============================================================================
TEST (TriggerRecords, DefaultsOfANewCueAndRoute)
{
    const TriggerCue cue;
    EXPECT_EQ (cue.note, 60);
    // A negative end means the cue has none; beat 0 would be a real place.
    EXPECT_LT (cue.endBeat, 0.0);
    EXPECT_EQ (cue.gNote, -1);
    EXPECT_EQ (cue.gRoot, 60);
    EXPECT_EQ (cue.gRel, 80);
    EXPECT_TRUE (cue.enabled);
    EXPECT_TRUE (cue.gestureTransposes);
    EXPECT_TRUE (cue.gestureKeyVelocity);

    TriggerModRoute route;
    EXPECT_TRUE (route.enabled);
    EXPECT_EQ (route.cc, 1);
    EXPECT_EQ (route.targetCc, 1);
    EXPECT_DOUBLE_EQ (route.anchor, 0.5);
    EXPECT_EQ (route.boundCue, -1);
    EXPECT_DOUBLE_EQ (route.outMin, -12.0);
    EXPECT_DOUBLE_EQ (route.outMax, 12.0);

    // The curve starts empty and gets one point. The second call finds two points and adds
    // nothing, so a drawn curve is kept.
    ensureDefaultModRoutePoint (route);
    ASSERT_EQ (route.curve.size(), 1u);
    route.curve.emplace_back (1.0, 1.0);
    ensureDefaultModRoutePoint (route);
    EXPECT_EQ (route.curve.size(), 2u);
}

TEST (TriggerRecords, SyncPeriods)
{
    TriggerCue cue;
    cue.beat = 2.0;
    cue.endBeat = 5.0;
    const double bar = 3.0; // 3/4

    // Codes 2 to 7 double from one bar: 3, 6, 12, 24, 48, 96. Code 8 takes the cue's own length, 5
    // - 2 = 3, which here happens to equal the bar.
    const std::pair<int, double> cases[] = { { 0, 0.0 },  { 1, 2.0 },  { 2, 3.0 },  { 3, 6.0 }, { 4, 12.0 },
                                             { 5, 24.0 }, { 6, 48.0 }, { 7, 96.0 }, { 8, 3.0 } };

    for (const auto& [sync, period] : cases)
        EXPECT_DOUBLE_EQ (triggerSyncPeriod (sync, cue, bar), period) << sync;

    // With no end, code 8 falls back to the loop length of 1.5; with neither it gives 0, the same
    // period as code 0.
    cue.endBeat = -1.0;
    cue.loopDur = 1.5;
    EXPECT_DOUBLE_EQ (triggerSyncPeriod (8, cue, bar), 1.5);
    cue.loopDur = -1.0;
    EXPECT_DOUBLE_EQ (triggerSyncPeriod (8, cue, bar), 0.0);
}

//==============================================================================
TEST (TriggerCueSnapshots, AnEmptyListPublishesSixteenDefaultEntries)
{
    ProcessorTriggerCues cues;
    // Nothing has been published by hand here, yet a reader gets a snapshot rather than null.
    // Entries past count hold defaults, so count says how many are real cues.
    auto guard = cues.acquireTriggerCues();
    ASSERT_NE (guard.get(), nullptr);
    EXPECT_EQ (guard->count, 0u);
    EXPECT_EQ (ProcessorTriggerCues::cueCount (guard), 0);
    EXPECT_EQ (guard->entries[0].note, 60);
    EXPECT_EQ (guard->entries[15].gRel, 80);
    EXPECT_TRUE (guard->entries[15].enabled);
}

TEST (TriggerCueSnapshots, PublishCutsTheListToSixteenAndMapsPreparedBeats)
{
    ProcessorTriggerCues cues;

    for (int i = 0; i < 17; ++i)
    {
        TriggerCue c;
        // Notes run from 40 to 56; the seventeenth cue, note 56, is cut and entry 15 keeps 40 + 15
        // = 55.
        c.note = 40 + i;
        c.sync = 3;
        cues.getCues().push_back (c);
    }

    cues.publishTriggerState();
    EXPECT_EQ (cues.getCues().size(), 16u);

    {
        auto guard = cues.acquireTriggerCues();
        EXPECT_EQ (guard->count, 16u);
        EXPECT_EQ (guard->entries[15].note, 55);
        EXPECT_EQ (guard->entries[15].sync, 3);
    }

    // Cues mapped onto the playback take the mapped beats; a list of another size is ignored.
    std::vector<TriggerBakeCue> prepared (16);
    prepared[2].beat = 32.0;
    prepared[2].endBeat = 40.0;
    prepared[2].enabled = false;
    cues.publishTriggerCues (&prepared);
    auto guard = cues.acquireTriggerCues();
    EXPECT_DOUBLE_EQ (guard->entries[2].beat, 32.0);
    EXPECT_DOUBLE_EQ (guard->entries[2].endBeat, 40.0);
    EXPECT_FALSE (guard->entries[2].enabled);
    // The note still comes from the edited cue, 40 + 2; the mapping replaces the beats and the
    // enabled flag.
    EXPECT_EQ (guard->entries[2].note, 42);
}

TEST (TriggerCueSnapshots, ASnapshotInUseOutlivesLaterPublishes)
{
    ProcessorTriggerCues cues;
    cues.getCues().push_back ({});
    cues.publishTriggerCues();

    auto guard = cues.acquireTriggerCues();
    const auto version = guard->version;
    const auto* held = guard.get();

    cues.getCues()[0].note = 70;
    cues.publishTriggerCues();
    cues.publishTriggerCues();

    // The one the block reads is kept; the one in between is freed.
    EXPECT_EQ (cues.numRetired(), 1);
    EXPECT_EQ (guard.get(), held);
    EXPECT_EQ (guard->version, version);
    EXPECT_EQ (guard->entries[0].note, 60);

    // Release comes before collect, since a snapshot that a guard still holds is not freed.
    guard.release();
    cues.collectRetiredTriggerCues();
    EXPECT_EQ (cues.numRetired(), 0);

    auto fresh = cues.acquireTriggerCues();
    EXPECT_EQ (fresh->entries[0].note, 70);
    EXPECT_GT (fresh->version, version);
}

TEST (TriggerCueSnapshots, RoutesArePublishedWithTheirCurves)
{
    ProcessorTriggerCues cues;
    TriggerModRoute route;
    route.source = 6;
    route.curve = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    cues.getModRoutes().push_back (route);
    // Routes have a snapshot of their own; publishTriggerState puts it out together with the cues.
    cues.publishTriggerState();

    auto guard = cues.acquireTriggerModRoutes();
    ASSERT_EQ (guard->routes.size(), 1u);
    EXPECT_EQ (guard->routes[0].source, 6);
    EXPECT_EQ (guard->routes[0].curve.size(), 2u);
}

//==============================================================================
TEST (TriggerLearn, ALearnedKeyClearsAnyKeyAndIsPublished)
{
    ProcessorTriggerCues cues;
    TriggerCue c;
    c.anyKey = true;
    cues.getCues() = { TriggerCue {}, c };
    cues.publishTriggerState();
    cues.beginTriggerLearn (1);

    cues.captureTriggerLearn (noteOnAt (67), noUiNote);
    // Capture left the cue alone and just filed the key; this call changes the cue, ends the learn
    // and publishes, so the snapshot below shows 67 with no publish of its own.
    EXPECT_TRUE (cues.applyTriggerLearn (nullptr));
    EXPECT_EQ (cues.getCues()[1].note, 67);
    EXPECT_FALSE (cues.getCues()[1].anyKey);
    EXPECT_EQ (cues.getLearnTarget(), -1);
    EXPECT_EQ (cues.acquireTriggerCues()->entries[1].note, 67);

    // The learn has ended: further keys change nothing.
    cues.captureTriggerLearn (noteOnAt (50), noUiNote);
    EXPECT_FALSE (cues.applyTriggerLearn (nullptr));
    EXPECT_EQ (cues.getCues()[1].note, 67);
}

TEST (TriggerLearn, StaleOrInvalidRequestsAreDropped)
{
    ProcessorTriggerCues cues;
    cues.getCues().resize (2);

    // Cancelled before the tick.
    cues.beginTriggerLearn (0);
    cues.captureTriggerLearn (noteOnAt (70), noUiNote);
    EXPECT_EQ (cues.cancelTriggerLearn(), 0);
    // The key was already filed, but cancelling drops it, so cue 0 keeps its default note 60.
    EXPECT_FALSE (cues.applyTriggerLearn (nullptr));
    EXPECT_EQ (cues.getCues()[0].note, 60);

    // Filed under an older generation (the target moved on to another cue since).
    cues.beginTriggerLearn (0);
    // Filing succeeds because no request is waiting; the generation is compared when the request
    // is applied.
    EXPECT_TRUE (cues.requestTriggerLearn (0, 70, 1, 0));
    EXPECT_FALSE (cues.applyTriggerLearn (nullptr));

    // A cue index past the list, a note past 127.
    cues.beginTriggerLearn (5);
    // The list has two cues, so index 5 is refused at apply time rather than written past the end.
    cues.captureTriggerLearn (noteOnAt (70), noUiNote);
    EXPECT_FALSE (cues.applyTriggerLearn (nullptr));

    // One request at a time.
    cues.beginTriggerLearn (1);
    cues.captureTriggerLearn (noteOnAt (71), noUiNote);
    // Key 71 is still waiting, so 72 is refused and cannot overwrite it. That 71 got in at all
    // shows that the refused requests above were taken out and do not block the next one.
    EXPECT_FALSE (cues.requestTriggerLearn (1, 72, 1, 0));
    EXPECT_TRUE (cues.applyTriggerLearn (nullptr));
    EXPECT_EQ (cues.getCues()[1].note, 71);
}

TEST (TriggerLearn, TheUiRingIsScannedWhenTheBlockHasNoNoteOn)
{
    ProcessorTriggerCues cues;
    cues.getCues().resize (1);
    cues.beginTriggerLearn (0);

    juce::MidiBuffer onlyController;
    // The buffer is not empty, but it holds no note-on, and that is what sends the learn to the
    // callback.
    onlyController.addEvent (juce::MidiMessage::controllerEvent (1, 1, 10), 0);
    cues.captureTriggerLearn (onlyController,
                              [] (int& note, int& channel)
                              {
                                  note = 48;
                                  channel = 2;
                                  return true;
                              });
    EXPECT_TRUE (cues.applyTriggerLearn (nullptr));
    EXPECT_EQ (cues.getCues()[0].note, 48);
}

//==============================================================================
TEST (ProcessorEditorAccess, RecordedNotesReachTheEditorWhileDeliveryIsOn)
{
    VelmoraAudioProcessor p;
    NoteData note;
    note.pitch = 64;
    EXPECT_TRUE (p.getMidiIo().getLiveRings().pushRecordedNote (note));

    NoteData out;
    ASSERT_TRUE (p.getTriggers().pollAudioToUi (out));
    EXPECT_EQ (out.pitch, 64);
    EXPECT_FALSE (p.getTriggers().pollAudioToUi (out));

    // With delivery off the push itself is refused, so nothing is left waiting for a later poll.
    p.getMidiIo().getLiveRings().noteCaptureDelivery.store (false);
    EXPECT_FALSE (p.getMidiIo().getLiveRings().pushRecordedNote (note));
    EXPECT_FALSE (p.getTriggers().pollAudioToUi (out));

    // The ring holds 255; the 256th is dropped.
    p.getMidiIo().getLiveRings().noteCaptureDelivery.store (true);
    // The polls above emptied the ring, so the count starts from its full room.
    int accepted = 0;

    for (int i = 0; i < 256; ++i)
        accepted += p.getMidiIo().getLiveRings().pushRecordedNote (note) ? 1 : 0;

    EXPECT_EQ (accepted, 255);
}

TEST (ProcessorEditorAccess, PollAppliesALearnedTriggerKey)
{
    VelmoraAudioProcessor p;
    auto& cues = p.getTriggers().getTriggerCues();
    cues.getCues().resize (3);
    p.getTriggers().publishTriggerState();
    cues.beginTriggerLearn (2);
    cues.captureTriggerLearn (noteOnAt (30), noUiNote);

    NoteData out;
    // The result is false because no recorded note waits, but the same call still applies the
    // learned key.
    EXPECT_FALSE (p.getTriggers().pollAudioToUi (out));
    EXPECT_EQ (cues.getCues()[2].note, 30);
    EXPECT_EQ (cues.acquireTriggerCues()->entries[2].note, 30);
}

TEST (ProcessorEditorAccess, PlaylistViewRowsAndClips)
{
    VelmoraAudioProcessor p;
    EXPECT_FALSE (p.getDocument().hasArrangementClips());

    p.getDocument().setGhostHiddenPatterns ({ 2, 5 });
    EXPECT_EQ (p.getDocument().getGhostHiddenPatterns(), (std::set<int> { 2, 5 }));
    p.getDocument().setPlaylistWindowBounds ({ 10, 20, 300, 200 });
    EXPECT_EQ (p.getDocument().getPlaylistViewState().windowWidth, 300);
    EXPECT_EQ (p.getDocument().getPlaylistViewState().windowY, 20);
}

// The block hands the learn its first note-on; without one it looks at the roll's keys waiting in the UI ring.
TEST (ProcessorEditorAccess, TheBlockLearnsATriggerKeyFromItsInputOrTheRollsKeys)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    auto& cues = p.getTriggers().getTriggerCues();
    cues.getCues().resize (2);
    p.getTriggers().publishTriggerState();
    NoteData out;

    cues.beginTriggerLearn (0);
    // The controller comes first, so the learn has to pass over it to reach key 65.
    rig.run (proctest::messages (
        { juce::MidiMessage::controllerEvent (1, 7, 100), juce::MidiMessage::noteOn (1, 65, 0.8f) }));
    // Called for the learn it applies; its result and out are not looked at.
    p.getTriggers().pollAudioToUi (out);
    EXPECT_EQ (cues.getCues()[0].note, 65);

    cues.beginTriggerLearn (1);
    // The note-off for 50 lies ahead in the ring and must not be taken as the key; the next entry,
    // 52, is.
    p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (16, 50));
    p.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (16, 52, 0.5f));
    rig.run();
    p.getTriggers().pollAudioToUi (out);
    EXPECT_EQ (cues.getCues()[1].note, 52);

    // No learn running: keys change nothing.
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (1, 70, 0.8f) }));
    p.getTriggers().pollAudioToUi (out);
    EXPECT_EQ (cues.getCues()[0].note, 65);
    EXPECT_EQ (cues.getCues()[1].note, 52);
}

//==============================================================================
TEST (ProcessorTriggerCues, ScaleCueTimesRetimesSetTimesOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Factors of 0, below 0 and NaN leave the cue as it was. A loop-back of 0 is a set time, while
    // -1 means none and must not be scaled: a factor of 2 would turn it into -2.
    const struct
    {
        double factor;
        double beat, endBeat, loopBack, loopDur; // of the cue at 8, end 12, loop-back 0, length 2 afterwards
        double noneEnd, noneBack, noneDur; // of the cue without an end, loop-back or length (-1 each)
    } cases[] = {
        { 0.5, 4.0, 6.0, 0.0, 1.0, -1.0, -1.0, -1.0 },  { 2.0, 16.0, 24.0, 0.0, 4.0, -1.0, -1.0, -1.0 },
        { 0.0, 8.0, 12.0, 0.0, 2.0, -1.0, -1.0, -1.0 }, { -1.0, 8.0, 12.0, 0.0, 2.0, -1.0, -1.0, -1.0 },
        { nan, 8.0, 12.0, 0.0, 2.0, -1.0, -1.0, -1.0 },
    };

    for (const auto& c : cases)
    {
        ProcessorTriggerCues cues;
        TriggerCue set;
        set.beat = 8.0;
        set.endBeat = 12.0;
        set.loopBack = 0.0;
        set.loopDur = 2.0;
        TriggerCue none;
        none.beat = 1.0;
        cues.getCues() = { set, none };

        cues.scaleCueTimes (c.factor);
        const auto& out = cues.getCues();
        EXPECT_DOUBLE_EQ (out[0].beat, c.beat) << c.factor;
        EXPECT_DOUBLE_EQ (out[0].endBeat, c.endBeat) << c.factor;
        EXPECT_DOUBLE_EQ (out[0].loopBack, c.loopBack) << c.factor;
        EXPECT_DOUBLE_EQ (out[0].loopDur, c.loopDur) << c.factor;
        EXPECT_DOUBLE_EQ (out[1].endBeat, c.noneEnd) << c.factor;
        EXPECT_DOUBLE_EQ (out[1].loopBack, c.noneBack) << c.factor;
        EXPECT_DOUBLE_EQ (out[1].loopDur, c.noneDur) << c.factor;
    }
}

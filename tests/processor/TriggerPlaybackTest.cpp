/*
 * Plays stored notes through cue windows launched by keys and checks the note-ons and note-offs
 * that come out on channel 14. TriggerRig advances a whole processor a quarter beat at a time, so
 * each call of next() stands for a known stretch of beats and the expected lines can be worked out
 * by counting calls. The last test drives TriggerPlayback on its own, to watch its allocations and
 * what it leaves in the input buffer.
 */
#include "processor/TriggerPlayback.h"
#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using proctest::messages;
using proctest::notesOf;

namespace
{
/** 6000-sample blocks at 48 kHz and 120 bpm: a quarter beat a block. */
struct TriggerRig : proctest::ProcessorRig
{
    TriggerRig()
        : ProcessorRig (6000)
    {
        // Mode 1 makes keys launch cues. Going back to 0 while a slot plays ends it, which a later
        // test relies on.
        processor->getSettings().playbackMode.store (1);
    }

    // The launch values used here are 0 for a key that plays while held, 1 for one that plays its
    // window once and 2 for one that toggles.
    void addCue (int key, double beat, double endBeat, int launch = 0)
    {
        TriggerCue cue;
        cue.note = key;
        cue.beat = beat;
        cue.endBeat = endBeat;
        cue.launch = launch;
        processor->getTriggerCues().getCues().push_back (cue);
        // Publishing has to follow the push_back, so that the published state includes the new
        // cue.
        processor->publishTriggerState();
    }

    /** The channel-14 notes of the next block. */
    std::vector<std::string> next (const juce::MidiBuffer& input = {})
    {
        // Only channel 14 is kept and its five-character prefix cut, so "ch14:on 64" becomes "on
        // 64". A key that leaked through on another channel would not show here; a test that cares
        // about that has to read run() directly.
        std::vector<std::string> out;

        for (auto& text : notesOf (run (input)))
            if (text.rfind ("ch14:", 0) == 0)
                out.push_back (text.substr (5));

        return out;
    }
};

using Lines = std::vector<std::string>;

juce::MidiBuffer on (int key, int sample = 0)
{
    juce::MidiBuffer b;
    b.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), sample);
    return b;
}

juce::MidiBuffer off (int key, int sample = 0)
{
    juce::MidiBuffer b;
    b.addEvent (juce::MidiMessage::noteOff (1, key), sample);
    return b;
}
} // namespace

//==============================================================================
TEST (TriggerPlayback, AHeldKeyPlaysItsWindowOnChannel14AndItsReleaseEndsWhatSounds)
{
    TriggerRig rig;
    auto& notes = rig.processor->getMainSequence();
    notes.addNoteAt (64, 0.0, 0.3);
    notes.addNoteAt (67, 0.75, 1.0);
    notes.addNoteAt (72, 3.0, 0.5); // after the window
    rig.addCue (48, 0.0, 2.0);

    // The key is taken: it does not reach the output itself.
    const auto& first = rig.run (on (48));
    // Read from run() and not next(), so an echo of key 48 on any channel would fail the
    // comparison.
    EXPECT_EQ (notesOf (first), (Lines { "ch14:on 64" }));
    EXPECT_EQ (rig.next(), (Lines { "off 64" })); // beats 0.25..0.5: it ends at 0.3
    EXPECT_EQ (rig.next(), Lines {});
    // The fourth block covers beats 0.75 to 1.0. Note 67 would last until 1.75, so the note-off in
    // the fifth block can only come from the release.
    EXPECT_EQ (rig.next(), (Lines { "on 67" })); // 0.75
    EXPECT_EQ (rig.next (off (48)), (Lines { "off 67" })); // released at 1.0, still sounding
    EXPECT_FALSE (rig.processor->getTriggerPlayback().anySlotActive());

    // Twenty blocks are five beats, well past beat 3.0 where note 72 is stored, so a slot that
    // went on playing would be heard.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (rig.next(), Lines {});
}

TEST (TriggerPlayback, AHeldWindowRepeatsAndEveryPassEndsItsNotes)
{
    TriggerRig rig;
    rig.processor->getMainSequence().addNoteAt (60, 0.0, 5.0); // cut at the end of each pass
    rig.addCue (48, 0.0, 1.0);

    int ons = 0, offs = 0;
    auto count = [&] (const Lines& lines)
    {
        // Every line that does not begin with "on" is counted as a note-off.
        for (auto& l : lines)
            (l.rfind ("on", 0) == 0 ? ons : offs) += 1;
    };

    count (rig.next (on (48)));

    // With the first block these three cover beats 0 to 1, so the next block begins exactly where
    // the window repeats.
    for (int i = 0; i < 3; ++i)
        count (rig.next());

    // At the seam the first pass's copy ends before the repeat starts the key again.
    const auto seam = rig.next();
    EXPECT_EQ (seam, (Lines { "off 60", "on 60" }));
    count (seam);

    for (int i = 0; i < 7; ++i) // on to beat 3: three passes
        count (rig.next());

    // Twelve blocks have run, up to beat 3.0. Note-ons came at beats 0, 1 and 2, note-offs at 1
    // and 2. The third pass ends exactly where the next block begins, so its note-off is still
    // due.
    EXPECT_EQ (ons, 3);
    EXPECT_EQ (offs, 2);

    // Released right at the next pass: the copy whose pass ended exactly at the block's start still gets its
    // note-off, and the next pass never starts.
    count (rig.next (off (48)));
    EXPECT_EQ (ons, 3);
    EXPECT_EQ (offs, 3);
}

TEST (TriggerPlayback, ToggleAndOnceKeys)
{
    {
        // Toggle: the release does nothing, the next press stops it.
        TriggerRig rig;
        rig.processor->getMainSequence().addNoteAt (62, 0.0, 4.0);
        rig.addCue (50, 0.0, 4.0, 2);
        EXPECT_EQ (rig.next (on (50)), (Lines { "on 62" }));
        EXPECT_EQ (rig.next (off (50)), Lines {});
        EXPECT_EQ (rig.next(), Lines {});
        // The same key's second note-on is what stops the slot. The note itself would last until
        // beat 4, so this note-off does not come from its length.
        EXPECT_EQ (rig.next (on (50)), (Lines { "off 62" }));
        EXPECT_EQ (rig.next (off (50)), Lines {});
        EXPECT_FALSE (rig.processor->getTriggerPlayback().anySlotActive());
    }
    {
        // Once: plays its window to the end whatever the key does, then stops.
        TriggerRig rig;
        rig.processor->getMainSequence().addNoteAt (62, 0.0, 4.0);
        // The window of 0.5 beats fills two blocks. The key is released in the second without
        // effect, and the third block, starting at 0.5, brings the note-off.
        rig.addCue (50, 0.0, 0.5, 1);
        EXPECT_EQ (rig.next (on (50)), (Lines { "on 62" }));
        EXPECT_EQ (rig.next (off (50)), Lines {});
        EXPECT_EQ (rig.next(), (Lines { "off 62" })); // the window ends at 0.5
        EXPECT_FALSE (rig.processor->getTriggerPlayback().anySlotActive());
        EXPECT_EQ (rig.next(), Lines {});
    }
}

TEST (TriggerPlayback, ABurstOfNotesNeverLosesANoteOff)
{
    TriggerRig rig;

    // All 24 notes start on the same beat. A slot starts only as many as it can hold, so the other
    // 8 stay silent instead of sounding without a note-off to come.
    for (int i = 0; i < 24; ++i) // more than a slot's 16 held notes
        rig.processor->getMainSequence().addNoteAt (40 + i, 0.0, 3.0);

    rig.addCue (30, 0.0, 4.0);
    rig.addCue (31, 0.0, 4.0);
    const auto started = rig.next (messages (
        { juce::MidiMessage::noteOn (1, 30, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 31, (juce::uint8) 90) }));
    EXPECT_EQ (started.size(), 32u); // two slots, 16 notes each

    rig.next();
    const auto stopped =
        rig.next (messages ({ juce::MidiMessage::noteOff (1, 30), juce::MidiMessage::noteOff (1, 31) }));
    // The 32 notes come from only 24 pitches, so some pitches sound in both slots at once. Each of
    // those copies still needs a note-off of its own.
    EXPECT_EQ (stopped.size(), 32u);

    for (auto& line : stopped)
        EXPECT_EQ (line.rfind ("off", 0), 0u) << line;
}

TEST (TriggerPlayback, LeavingTriggerModeOrAStopRequestEndsEverySlot)
{
    for (const bool leaveMode : { true, false })
    {
        TriggerRig rig;
        rig.processor->getMainSequence().addNoteAt (65, 0.0, 4.0);
        rig.addCue (48, 0.0, 4.0);
        EXPECT_EQ (rig.next (on (48)), (Lines { "on 65" }));

        if (leaveMode)
            rig.processor->getSettings().playbackMode.store (0);
        else
            rig.processor->getTriggerPlayback().requestStop();

        // The note would last four beats and its key is still held, so a note-off in the second
        // block can only come from the mode change or the stop request.
        EXPECT_EQ (rig.next(), (Lines { "off 65" }));
        EXPECT_EQ (rig.next(), Lines {});
    }
}

TEST (TriggerPlayback, KeysWithoutACuePassThroughAndABlockAllocatesNothing)
{
    PublishedTriggerCues cues;
    cues.count = 1;
    cues.entries[0].note = 48;
    cues.entries[0].endBeat = 2.0;
    NoteSequence::NoteList notes;

    for (int i = 0; i < 8; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 60 + i;
        n.start = 0.1 * i;
        n.length = 0.25;
        notes.push_back (n);
    }

    TriggerPlayback playback;
    TriggerPlayback::Block block;
    block.cues = &cues;
    block.notes = notes;
    block.blockBeats = 0.05;
    block.numSamples = 512;

    juce::MidiBuffer input, out;
    // Both buffers get their room before the counter starts. Otherwise their own growth would be
    // counted as allocations of the block.
    input.ensureSize (4096);
    out.ensureSize (64 * 1024);
    input.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    input.addEvent (juce::MidiMessage::noteOn (1, 49, (juce::uint8) 100), 10);
    input.addEvent (juce::MidiMessage::noteOn (16, 48, (juce::uint8) 100), 20);

    // Counting starts after all the setup, so the total covers the first block, which launches the
    // cue, and the hundred after it.
    testsupport::ScopedAllocationCounter counter;
    playback.processBlock (block, input, out);

    for (int i = 0; i < 100; ++i)
    {
        input.clear();
        playback.processBlock (block, input, out);
    }

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (notesOf (input), Lines {});
    // The hundred blocks of 0.05 beats add up to five beats, more than twice the 2-beat window,
    // and no release was sent, so the slot is still active.
    EXPECT_TRUE (playback.anySlotActive());

    // The count has already been checked, so the vectors and strings built from here on do not
    // matter to it. Events that playback does not take must stay in the input buffer: key 49 has
    // no cue, and note 48 has one but does not act as its key when it arrives on channel 16.
    input.clear();
    input.addEvent (juce::MidiMessage::noteOn (1, 49, (juce::uint8) 100), 10);
    input.addEvent (juce::MidiMessage::noteOn (16, 48, (juce::uint8) 100), 20);
    playback.processBlock (block, input, out);
    EXPECT_EQ (notesOf (input), (Lines { "ch1:on 49", "ch16:on 48" }));
}

/*
 * Tests the small helpers a processing block calls: range overlap, the note lookup by channel,
 * bounded note collection, the copy of outgoing MIDI, sample playback for the voice kit, and
 * tracking of received controllers. Each is driven directly, without a processor. The voice kit
 * tests depend on order: requests start sounds only when they are taken, and mixing moves the
 * playbacks on, which decides the one that gives way when none is free.
 */
#include <gtest/gtest.h>

#include "engine/notes/NoteEngine.h"
#include "processor/plugin/block/BlockCallables.h"

#include <climits>

using namespace velmora::processor;

TEST (BlockCallables, ANoteOverlapsARangeWhenTheySharePartOfABeat)
{
    NoteData note;
    note.start = 2.0;
    note.length = 1.0;

    struct Case
    {
        double start, end;
        bool overlaps;
    };

    // The note covers beats 2.0 to 3.0. Ranges that only touch an end, 0.0 to 2.0 or 3.0 to 4.0,
    // don't overlap it, while one ending at 2.001 does.
    for (const auto& c : { Case { 0.0, 2.0, false }, Case { 3.0, 4.0, false }, Case { 2.5, 2.6, true },
                           Case { 1.0, 2.001, true }, Case { 2.999, 5.0, true }, Case { 0.0, 10.0, true } })
        EXPECT_EQ (noteOverlaps (c.start, c.end, note), c.overlaps) << c.start << ".." << c.end;
}

TEST (BlockCallables, AnIdleOrNonMemberChannelPlaysNoNote)
{
    NoteEngine engine;

    // INT_MIN stands for no note, so it can't be mistaken for a pitch. 0 and 17 lie just outside
    // the MIDI channels, and the others are idle in a fresh engine.
    for (const auto channel : { 0, 1, 2, 15, 16, 17 })
        EXPECT_EQ (noteOnMemberChannel (engine, channel), INT_MIN) << channel;
}

TEST (BlockCallables, CollectedNotesStayWithinTheirReservedRoom)
{
    CollectedNotes collected;
    collected.reserve (2);
    NoteData note;
    note.pitch = 64;
    note.start = 1.5;

    EXPECT_TRUE (collected.collectNote (note));
    EXPECT_TRUE (collected.collectNote (note));
    // With room for two, the third note is refused and the list doesn't grow.
    EXPECT_FALSE (collected.collectNote (note));
    ASSERT_EQ (collected.notes.size(), 2u);
    EXPECT_EQ (collected.notes[1].pitch, 64);
    EXPECT_EQ (collected.notes[1].start, 1.5);
}

TEST (BlockCallables, TheOutputCopyHoldsTheBlocksEventsWhileSwitchedOn)
{
    OutputMidiCopy copy;
    copy.prepare (1024);
    juce::MidiBuffer out;
    out.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 5);
    out.addEvent (juce::MidiMessage::noteOff (1, 60), 40);

    copy.copyOutputMidi (out);
    EXPECT_TRUE (copy.copy.isEmpty());

    copy.enabled.store (true);
    copy.copy.addEvent (juce::MidiMessage::allNotesOff (1), 0); // last block's
    // The copy replaces what it held: had the old event stayed, there would be three events, the
    // first at 0 and not at 5.
    copy.copyOutputMidi (out);
    ASSERT_EQ (copy.copy.getNumEvents(), 2);
    EXPECT_EQ (copy.copy.getFirstEventTime(), 5);
    EXPECT_EQ (copy.copy.getLastEventTime(), 40);
}

TEST (BlockCallables, VoiceKitShotsChokeAndTakeTheFurthestPlaybackWhenFull)
{
    VoiceKitShots shots;
    shots.startVoiceKitShot (3, 0.5f, false);
    // The choke frees playback 0 before the new shot looks for a place, so the shot lands there
    // again and playback 1 stays empty.
    shots.startVoiceKitShot (3, 0.5f, true); // the choke stops the first
    EXPECT_EQ (shots.getPlayback (0).sound, 3);
    EXPECT_EQ (shots.getPlayback (1).sound, -1);

    // With playback 0 in use, seven more shots take the remaining places.
    for (int i = 0; i < 7; ++i)
        shots.startVoiceKitShot (i == 0 ? 1 : 2, 0.5f, false);

    for (int i = 0; i < VoiceKitShots::numPlaybacks; ++i)
        ASSERT_GE (shots.getPlayback (i).sound, 0) << i;

    // Positions: give them unequal progress by mixing sounds of different lengths.
    for (int s = 0; s < VoiceKitShots::numSounds; ++s)
        shots.setSound (s, std::vector<float> (1000, 0.1f)); // setting a sound frees its playbacks

    EXPECT_EQ (shots.getPlayback (0).sound, -1);
    shots.startVoiceKitShot (5, 1.0f, false);
    EXPECT_EQ (shots.getPlayback (0).sound, 5);
    shots.startVoiceKitShot (6, 1.0f, false);
    juce::AudioBuffer<float> audio (2, 100);
    audio.clear();
    shots.mix (audio); // both advance 100
    // Each sound adds 0.1 times its gain of 1, and the mono samples go to both channels, so the
    // sum is 0.2.
    EXPECT_NEAR (audio.getSample (1, 10), 0.2f, 1e-6f); // both sounds at gain 1 in every channel

    for (int s = 0; s < 6; ++s)
        shots.startVoiceKitShot (7, 0.5f, false); // fills the rest at position 0

    // Playbacks 0 and 1 are both at 100 and the other six at 0, so the tie is between the first
    // two.
    shots.startVoiceKitShot (8, 0.5f, false); // the furthest on, the lowest index on a tie: playback 0
    EXPECT_EQ (shots.getPlayback (0).sound, 8);
    EXPECT_EQ (shots.getPlayback (1).sound, 6);

    // A sound plays to its end and frees its playback.
    for (int block = 0; block < 10; ++block)
    {
        // Ten blocks of 100 samples cover the 1000 of a sound started at 0; sound 6, already at
        // 100, ends a block earlier.
        audio.clear();
        shots.mix (audio);
    }

    for (int i = 0; i < VoiceKitShots::numPlaybacks; ++i)
        EXPECT_EQ (shots.getPlayback (i).sound, -1) << i;
}

TEST (BlockCallables, AuditionsAndHitsStartTheirSoundsOnce)
{
    VoiceKitShots shots;
    shots.setSound (8, std::vector<float> (64, 1.0f));
    shots.setSound (7, std::vector<float> (64, 1.0f));

    shots.requestAudition (12); // capped at 8
    shots.takeRequests();
    EXPECT_EQ (shots.getPlayback (0).sound, 8);
    EXPECT_FLOAT_EQ (shots.getPlayback (0).gain, 0.9f);

    shots.requestAudition (8); // the second audition chokes the first
    shots.takeRequests();
    EXPECT_EQ (shots.getPlayback (0).sound, 8);
    EXPECT_EQ (shots.getPlayback (1).sound, -1);

    shots.noteHit (9, 127, false); // clamped to 7
    shots.takeRequests();
    shots.takeRequests(); // the same hit counter starts nothing more
    EXPECT_EQ (shots.getPlayback (1).sound, 7);
    EXPECT_FLOAT_EQ (shots.getPlayback (1).gain, 1.0f);
    EXPECT_EQ (shots.getPlayback (2).sound, -1);

    shots.requestAudition (2); // an empty sound is not started
    shots.takeRequests();
    EXPECT_EQ (shots.getPlayback (2).sound, -1);

    // Every hit between two blocks plays, oldest first; of more than sixteen, the newest sixteen.
    shots.setSound (1, std::vector<float> (64, 1.0f));
    // Velocity 0 still sounds, at gain 0.25, while 127 gives the full 1.0. Playbacks 0 and 1 are
    // busy, so this hit gets playback 2, and the choke by sound 7 leaves it running.
    shots.noteHit (1, 0, false);
    shots.noteHit (7, 127, true); // chokes playback 1 and takes it again
    shots.takeRequests();
    EXPECT_EQ (shots.getPlayback (1).sound, 7);
    EXPECT_EQ (shots.getPlayback (2).sound, 1);
    EXPECT_FLOAT_EQ (shots.getPlayback (2).gain, 0.25f);
    EXPECT_EQ (shots.getPlayback (3).sound, -1);

    for (int i = 0; i < 20; ++i)
        shots.noteHit (i < 4 ? 7 : 1, 127, false); // the four hits of 7 are the oldest, left out

    shots.takeRequests();

    // Of the sixteen hits of sound 1, five fill playbacks 3 to 7. The other eleven find everything
    // at position 0, so the tie sends them to playback 0 in turn. Playback 1 therefore keeps its
    // 7.
    for (int i = 0; i < VoiceKitShots::numPlaybacks; ++i)
        EXPECT_EQ (shots.getPlayback (i).sound, i == 1 ? 7 : 1) << i;
}

TEST (BlockCallables, ControllersFeedTheRackTableAndTheLastReceivedControl)
{
    ReceivedControls controls;
    auto values = std::make_unique<rack::ControllerValues>();

    // -1 lies outside the 0 to 1 that controllers produce, so an untouched slot can be told from
    // one that received 0.
    for (auto& v : *values)
        v.store (-1.0f);

    EXPECT_EQ (controls.lastControllerNumber(), -1); // nothing received yet

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 74, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 90), 1);
    controls.follow (midi, values.get());
    // Controller n goes to slot 100 + n, scaled by 127: controller 74 at 127 puts 1.0 in slot 174.
    EXPECT_FLOAT_EQ ((*values)[100 + 74].load(), 1.0f);
    EXPECT_FLOAT_EQ ((*values)[74].load(), -1.0f); // lane slots are left alone
    EXPECT_EQ (controls.lastControllerNumber(), 74);
    EXPECT_EQ (controls.lastChannel.load(), 3);
    EXPECT_EQ (controls.counter.load(), 1); // the note is no control

    struct Case
    {
        juce::MidiMessage message;
        int number, lastController;
    };

    // Pitch wheel and channel pressure are stored as -1 and -2, and both read as -1 when a
    // controller number is asked for. Controller 0 is a real number and must not be taken for
    // none.
    for (const auto& c : { Case { juce::MidiMessage::pitchWheel (5, 9000), -1, -1 },
                           Case { juce::MidiMessage::channelPressureChange (6, 9), -2, -1 },
                           Case { juce::MidiMessage::controllerEvent (7, 0, 0), 0, 0 } })
    {
        midi.clear();
        midi.addEvent (c.message, 0);
        controls.follow (midi, values.get());
        EXPECT_EQ (controls.lastNumber.load(), c.number) << c.message.getDescription();
        EXPECT_EQ (controls.lastControllerNumber(), c.lastController) << c.message.getDescription();
        EXPECT_EQ (controls.lastChannel.load(), c.message.getChannel());
    }

    // One controller from the first block and three controls from the cases make four; the note-on
    // never counted.
    EXPECT_EQ (controls.counter.load(), 4);
    EXPECT_FLOAT_EQ ((*values)[100].load(), 0.0f);
}

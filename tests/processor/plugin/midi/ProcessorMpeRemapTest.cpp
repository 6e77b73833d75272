// Live input re-channelled onto MPE member channels while patterns play on the same zone.

#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace velmora::processor;

namespace processormperemaptest
{
namespace
{
using proctest::messages;

/** The channel of each note-on of the buffer, by note. */
std::map<int, int> noteOnChannels (const juce::MidiBuffer& b)
{
    // A note that starts twice in one buffer keeps the channel of its last note-on, because the
    // assignment overwrites the earlier entry.
    std::map<int, int> channels;

    for (const auto meta : b)
        if (const auto m = meta.getMessage(); m.isNoteOn())
            channels[m.getNoteNumber()] = m.getChannel();

    return channels;
}

// Notes that are not in the map are skipped, and equal channels fall together in the set. A result
// as large as the list of notes therefore proves two things at once: each note started, and no two
// of them share a channel.
std::set<int> channelsOf (const std::map<int, int>& channels, std::initializer_list<int> notes)
{
    std::set<int> set;

    for (const auto note : notes)
        if (const auto it = channels.find (note); it != channels.end())
            set.insert (it->second);

    return set;
}

// Also true when a set is empty, so a caller has to check the sizes first for the answer to mean
// anything.
bool disjoint (const std::set<int>& a, const std::set<int>& b)
{
    for (const auto c : a)
        if (b.count (c) != 0)
            return false;

    return true;
}

TEST (ProcessorMpeRemap, LiveNotesAndPatternNotesNeverShareAMemberChannel)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    // Set before the first block, so that the channel-1 chord is already spread over member
    // channels when it arrives.
    p.getOutputCopies().mpeAllocForced.store (true);

    // Three pattern notes from the start, a fourth that starts while the live notes are held.
    for (const auto pitch : { 67, 71, 74 })
        p.getDocument().getMainSequence().addNote (proctest::noteAt (pitch, 0.0, 8.0));

    // Beat 0.25 lies inside the three 8-beat notes, so their channels and those of the held chord
    // are still taken when this note starts.
    p.getDocument().getMainSequence().addNote (proctest::noteAt (79, 0.25, 4.0));
    rig.head.playing = true;

    // The pattern's notes and a live chord on channel 1 start in the same block.
    const auto first = noteOnChannels (rig.run (messages ({ juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100),
                                                            juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100),
                                                            juce::MidiMessage::noteOn (1, 55, (juce::uint8) 100) })));
    const auto pattern = channelsOf (first, { 67, 71, 74 });
    const auto live = channelsOf (first, { 48, 52, 55 });
    // These must hold before the comparison below, since two empty sets would count as disjoint.
    ASSERT_EQ (pattern.size(), 3u);
    ASSERT_EQ (live.size(), 3u);
    EXPECT_TRUE (disjoint (pattern, live));

    // The range leaves out channels 1 and 16, which MPE uses as the master channels of the lower
    // and the upper zone.
    for (const auto c : live)
        EXPECT_TRUE (c >= 2 && c <= 15) << c;

    // The live channel-1 bend moves the live notes only: 1 semitone of the 2-semitone range, at 48 per note.
    rig.advance();
    const auto& bent = rig.run (messages ({ juce::MidiMessage::pitchWheel (1, 8192 + 4096) }));
    std::set<int> bentChannels;

    // A wheel 4096 above the centre is half of 8192, so half of 2 semitones. On a member channel
    // with a range of 48, one semitone is 8192 / 48 = 170.67, rounded to 171, and 8192 + 171 =
    // 8363.
    for (const auto meta : bent)
        if (const auto m = meta.getMessage(); m.isPitchWheel() && m.getPitchWheelValue() == 8363)
            bentChannels.insert (m.getChannel());

    // Equality checks both directions: each live channel got the bend, and no pattern channel did.
    EXPECT_EQ (bentChannels, live);

    // A pattern note that starts while the live notes sound keeps off their channels too.
    std::map<int, int> later;

    // The limit of 400 blocks makes a note that never starts fail at the assertion below instead
    // of looping forever.
    for (int block = 0; block < 400 && later.count (79) == 0; ++block)
    {
        rig.advance();
        // The map is replaced in each block, so after the loop it holds the note-ons of the block
        // in which 79 started.
        later = noteOnChannels (rig.run());
    }

    ASSERT_EQ (later.count (79), 1u);
    EXPECT_EQ (live.count (later[79]), 0u) << later[79];
    EXPECT_EQ (pattern.count (later[79]), 0u) << later[79];
}

TEST (ProcessorMpeRemap, LiveNoteOffsGoToTheChannelsTheirNotesTook)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getOutputCopies().mpeAllocForced.store (true);
    // This note lasts 8 beats, so its own note-off does not fall into the second block and the
    // list expected there has a single entry.
    p.getDocument().getMainSequence().addNote (proctest::noteAt (67, 0.0, 8.0));
    rig.head.playing = true;

    const auto started = noteOnChannels (rig.run (messages ({ juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) })));
    ASSERT_EQ (started.count (48), 1u);

    rig.advance();
    const auto& ended = rig.run (messages ({ juce::MidiMessage::noteOff (1, 48) }));
    // The whole list is compared, so a second note-off on channel 1 would fail the test as well as
    // one on the wrong channel.
    EXPECT_EQ (proctest::notesOf (ended),
               (std::vector<std::string> { "ch" + std::to_string (started.at (48)) + ":off 48" }));
}
TEST (ProcessorMpeRemap, TheRecorderKeepsWhatWasPlayedNotWhereItWasSent)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getOutputCopies().mpeAllocForced.store (true);
    auto& recorder = p.getMidiCapture().getMidiRecorder();
    recorder.setRecording (true);

    const auto& started = rig.run (messages ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) }));
    EXPECT_EQ (noteOnChannels (started), (std::map<int, int> { { 60, 2 } })); // sent on a member channel
    EXPECT_TRUE (p.getMidiCapture().getRecordingVoices()[0].active); // recorded as played, on channel 1
    // Voices are indexed by channel minus one, so this is the voice of channel 2, on which the
    // note was sent.
    EXPECT_FALSE (p.getMidiCapture().getRecordingVoices()[1].active);

    // The note-off is played while recording is still on, so the note ends where it was released
    // and not where recording stopped.
    rig.run (messages ({ juce::MidiMessage::noteOff (1, 60) }));
    recorder.setRecording (false);
    rig.run();

    NoteSequence store;
    ASSERT_EQ (recorder.addFinishedNotesTo (store), 1);
    const auto notes = store.copyNotes();
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[0].velocity, 90);
}

TEST (ProcessorMpeRemap, BlocksOfRemappedLiveInputAllocateNothing)
{
    proctest::ProcessorRig rig;
    auto& p = *rig.processor;
    p.getOutputCopies().mpeAllocForced.store (true);

    for (int n = 0; n < 8; ++n)
        p.getDocument().getMainSequence().addNote (proctest::noteAt (70 + n, n * 0.5, 0.75));

    rig.head.playing = true;

    // Chords held and released, with the wheel, pressure and CC 74 moving under them.
    const auto input = [&] (int block)
    {
        // processBlock uses this buffer for its output too, so what the last block left there is
        // removed before new input goes in.
        rig.midi.clear();

        for (int k = 0; k < 4; ++k)
        {
            // Notes stay within 40 to 63. In block 4 with k = 0 this gives 44, which starts. In
            // block 5 it gives 45, and the note-off goes to (45 + 7) % 24 + 40 = 44, the note
            // started one block earlier on the same channel.
            const auto note = 40 + (block + k * 5) % 24;
            rig.midi.addEvent (block % 4 == 0 ? juce::MidiMessage::noteOn (1 + k % 2, note, (juce::uint8) 90)
                                              : juce::MidiMessage::noteOff (1 + k % 2, (note + 7) % 24 + 40),
                               k * 8);
        }

        for (int k = 0; k < 8; ++k)
            rig.midi.addEvent (k % 2 == 0 ? juce::MidiMessage::pitchWheel (1, 8192 + (block * 37 + k) % 4000)
                                          : juce::MidiMessage::channelPressureChange (2, (block + k) % 128),
                               32 + k * 4);

        // The offsets run upwards from 0 to 63, so the events are in time order and fit a block of
        // 64 samples.
        rig.midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, block % 128), 63);
        rig.audio.clear();
    };

    // These 50 blocks are not counted, which gives buffers that grow on first use the chance to
    // reach their size.
    for (int block = 0; block < 50; ++block)
    {
        input (block);
        p.processBlock (rig.audio, rig.midi);
        rig.advance();
    }

    std::uint64_t allocations = 0, locks = 0;

    for (int block = 50; block < 1050; ++block)
    {
        input (block);
        // Created after the input is filled, because adding MIDI events may itself allocate. Both
        // counts are read before the head advances, so they cover processBlock alone.
        const testsupport::ScopedAllocationCounter counter (testsupport::ScopedAllocationCounter::Calls::newAndMalloc);
        p.processBlock (rig.audio, rig.midi);
        allocations += counter.count();
        locks += counter.lockCount();
        rig.advance();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}
} // namespace
} // namespace processormperemaptest

/*
 * Checks how held notes and MIDI input turn into CLAP events, by passing a recording output list
 * to the tracker's functions and inspecting what was pushed. Some tests fill the per-channel note
 * tables by hand and call the ending and expression functions directly; another sends a MIDI
 * buffer through the whole conversion. The recorder keeps notes and expressions apart, plus one
 * list of event types that preserves the order across both. The last test covers the platform
 * values of a build without CLAP hosting.
 */
#include "processor/plugin/midi/ClapNoteTracker.h"
#include "model/platform/NotAvailableHere.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace velmora::processor;

namespace
{
/** An output event list that keeps copies of what it is given. */
struct Recorded
{
    std::vector<velmora::processor::platform::ClapEventNote> notes;
    std::vector<velmora::processor::platform::ClapEventNoteExpression> expressions;
    std::vector<std::uint16_t> types;
    // Holds a pointer to this very object, so a copied Recorded would still push into the
    // original. The tests use each one where it was made.
    velmora::processor::platform::ClapOutputEvents list { this, &push };

    // Static because the list takes a plain function pointer; the object is found again through
    // ctx. Events are copied, so the tests don't depend on how long the sender keeps them.
    static bool push (const velmora::processor::platform::ClapOutputEvents* l,
                      const velmora::processor::platform::ClapEventHeader* e)
    {
        auto& self = *static_cast<Recorded*> (l->ctx);
        self.types.push_back (e->type);

        // The header's type decides how many bytes are copied. Anything that isn't an expression
        // is read as a note, so another kind of event would need a branch of its own.
        if (e->type == velmora::processor::platform::clapNoteExpression)
        {
            velmora::processor::platform::ClapEventNoteExpression x;
            std::memcpy (&x, e, sizeof (x));
            self.expressions.push_back (x);
        }
        else
        {
            velmora::processor::platform::ClapEventNote n;
            std::memcpy (&n, e, sizeof (n));
            self.notes.push_back (n);
        }

        return true;
    }
};

// Fills a channel's table as if notes had been played, with ids from firstId and keys from 40. For
// example, count 3 and firstId 10 give ids 10, 11, 12 on keys 40, 41, 42. The count must fit the
// channel's array.
void track (ClapChannelStates& channels, int channel, int count, int firstId)
{
    auto& c = channels[(size_t) channel];

    for (int i = 0; i < count; ++i)
        c.notes[(size_t) i] = { firstId + i, (std::int16_t) (40 + i) };

    c.noteCount = count;
}
} // namespace

TEST (ClapNoteTracker, EndingAllNotesGoesChannelByChannelOldestFirst)
{
    ClapChannelStates channels {};
    Recorded out;
    endAllClapNotes (channels, out.list, 7);
    EXPECT_TRUE (out.types.empty());

    for (int c = 0; c < 16; ++c)
        track (channels, c, 16, c * 100);

    endAllClapNotes (channels, out.list, 7);
    // 16 channels with 16 notes each make 256 events. Index 16 is therefore the first note of
    // channel 1, whose ids start at 100.
    ASSERT_EQ (out.notes.size(), 256u);
    EXPECT_EQ (out.notes.front().channel, 0);
    EXPECT_EQ (out.notes.front().noteId, 0);
    EXPECT_EQ (out.notes[16].channel, 1);
    EXPECT_EQ (out.notes[16].noteId, 100);

    for (const auto& n : out.notes)
    {
        EXPECT_EQ (n.header.type, velmora::processor::platform::clapNoteOff);
        EXPECT_EQ (n.header.size, 40u);
        EXPECT_EQ (n.header.time, 7u);
        EXPECT_EQ (n.velocity, 0.0);
        EXPECT_EQ (n.portIndex, 0);
    }

    for (const auto& c : channels)
        EXPECT_EQ (c.noteCount, 0);
}

TEST (ClapNoteTracker, ChannelExpressionsReachEveryNoteOfTheirChannelOnly)
{
    ClapChannelStates channels {};
    Recorded out;
    track (channels, 3, 3, 10);
    track (channels, 5, 2, 20);

    pushClapChannelExpression (channels, out.list, 4, 3, 6, 0.25);
    pushClapChannelExpression (channels, out.list, 4, 3, 6, 0.25);
    // Two calls for the three notes of channel 3 give six events. Channel 5 holds notes too but
    // adds none.
    ASSERT_EQ (out.expressions.size(), 6u);
    EXPECT_EQ (out.expressions[0].noteId, 10);
    EXPECT_EQ (out.expressions[2].noteId, 12);
    EXPECT_EQ (out.expressions[2].key, 42);
    EXPECT_EQ (out.expressions[1].value, 0.25);
    EXPECT_EQ (out.expressions[1].expressionId, 6);
    EXPECT_EQ (channels[3].noteCount, 3);

    // Ends channel 5 alone: its two notes produce two events, and channel 3 keeps its three.
    endClapChannelNotes (channels, out.list, 0, 5);
    EXPECT_EQ (channels[5].noteCount, 0);
    EXPECT_EQ (channels[3].noteCount, 3);
    EXPECT_EQ (out.notes.size(), 2u);
}

TEST (ClapNoteTracker, TheConversionGivesNotesIdsAndEndsAReplayedKey)
{
    ClapNoteTracker output;
    Recorded out;
    juce::MidiBuffer midi;
    // JUCE counts MIDI channels from 1, so channel 2 here is channel 1 in the events and in the
    // tracker's table.
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 64), 5);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 16383), 6);
    midi.addEvent (juce::MidiMessage::noteOff (2, 60), 8);
    // The 10 is added to each event's position, so the second note-on at 5 comes out at time 15.
    // The 48 is the bend range: a wheel at its maximum of 16383 gives about 48.
    output.convert (midi, out.list, 10, 48);

    const std::vector<std::uint16_t> types { velmora::processor::platform::clapNoteOn,
                                             velmora::processor::platform::clapNoteOff,
                                             velmora::processor::platform::clapNoteOn,
                                             velmora::processor::platform::clapNoteExpression,
                                             velmora::processor::platform::clapNoteOff };
    EXPECT_EQ (out.types, types);
    ASSERT_EQ (out.notes.size(), 4u);
    EXPECT_EQ (out.notes[0].noteId, 0);
    EXPECT_EQ (out.notes[0].channel, 1);
    EXPECT_EQ (out.notes[0].velocity, 1.0);
    EXPECT_EQ (out.notes[1].noteId, 0); // the replayed key ends the first note
    EXPECT_EQ (out.notes[2].noteId, 1);
    EXPECT_EQ (out.notes[2].header.time, 15u);
    EXPECT_EQ (out.notes[3].noteId, 1);
    EXPECT_NEAR (out.expressions[0].value, 48.0, 0.01);
    EXPECT_EQ (output.getChannels()[1].noteCount, 0);
}

TEST (ClapNoteTracker, NoHostTakesClapEventsInThisBuild)
{
    EXPECT_EQ (velmora::processor::platform::hostClapOutputEvents(), nullptr);
    EXPECT_STREQ (velmora::model::platform::notAvailableHere, "not available here");
}

#include "processor/plugin/triggers/TriggerNotePlayer.h"
#include "model/arrangement/TriggerWindows.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace velmora::processor;

TEST (TriggerNotePlayer, BeatsMapToSamplesOfTheBlock)
{
    const struct
    {
        double beat, start, length;
        int samples, expected;
    } cases[] = {
        { 1.5, 1.0, 1.0, 100, 50 }, { 0.5, 1.0, 1.0, 100, 0 }, { 3.0, 1.0, 1.0, 100, 99 },
        { 1.5, 1.0, 0.0, 100, 0 },  { 1.5, 1.0, 1.0, 1, 0 },   { 1.999, 1.0, 1.0, 100, 99 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (triggerBeatToSample (c.beat, c.start, c.length, c.samples), c.expected) << c.beat;
}

TEST (TriggerNotePlayer, EndedNotesOfThisBlockAreReleasedOnChannel14)
{
    TriggerNotePlayer player;
    player.held[0] = { true, 60, 0.0, 0.5, true }; // ended before the block: note-off at sample 0
    player.held[1] = { true, 62, 1.0, 1.5, true };
    player.held[2] = { true, 64, 1.0, 2.0, true }; // ends at the block end: kept unless inclusive
    player.held[3] = { true, 65, 1.0, 1.2, false }; // not marked this block
    player.held[4] = { true, 200, 1.0, 1.2, true }; // no such note: freed without a message

    juce::MidiBuffer midi;
    player.release (2.0, false, 1.0, 1.0, 100, midi);

    std::vector<std::pair<int, int>> offs;

    for (const auto m : midi)
    {
        EXPECT_TRUE (m.getMessage().isNoteOff());
        EXPECT_EQ (m.getMessage().getChannel(), 14);
        EXPECT_EQ (m.getMessage().getVelocity(), 0);
        offs.emplace_back (m.getMessage().getNoteNumber(), m.samplePosition);
    }

    EXPECT_EQ (offs, (std::vector<std::pair<int, int>> { { 60, 0 }, { 62, 50 } }));
    EXPECT_FALSE (player.held[0].sounding);
    EXPECT_EQ (player.held[0].note, -1);
    EXPECT_TRUE (player.held[2].sounding);
    EXPECT_TRUE (player.held[3].sounding);
    EXPECT_FALSE (player.held[4].sounding);

    player.release (2.0, true, 1.0, 1.0, 100, midi);
    EXPECT_FALSE (player.held[2].sounding);
}

TEST (TriggerNotePlayer, EmittedCopiesComposeTheirIdsFromSlotPassAndNote)
{
    EXPECT_EQ (triggerNoteId (2, 3, 5), 27262981); // 5 + 2 × 2^20 + 3 × 2^23
    EXPECT_GT (triggerNoteId (7, 256 + 255, 0xfffff), 0); // passes past 255 never overflow the id
    EXPECT_EQ (triggerNoteId (1, 256, 9), triggerNoteId (1, 0, 9));
}

TEST (TriggerNotePlayer, EmittedCopiesStartOnceOnChannel14AndAtMostSixteenSound)
{
    TriggerNotePlayer player;
    juce::MidiBuffer midi;

    // Block 1..2 beats, 100 samples.
    player.beginBlock();
    EXPECT_TRUE (player.play (60, 0, 1.25, 3.0, 1.0, 1.0, 100, midi)); // velocity clamped up to 1
    EXPECT_TRUE (player.play (62, 300, 0.5, 1.5, 1.0, 1.0, 100, midi)); // started before the block: sample 0
    EXPECT_FALSE (player.play (128, 100, 1.0, 2.0, 1.0, 1.0, 100, midi));

    std::vector<std::tuple<int, int, int>> ons;

    for (const auto m : midi)
    {
        EXPECT_EQ (m.getMessage().getRawData()[0], 0x9D);
        ons.emplace_back (m.getMessage().getNoteNumber(), m.getMessage().getVelocity(), m.samplePosition);
    }

    EXPECT_EQ (ons, (std::vector<std::tuple<int, int, int>> { { 62, 127, 0 }, { 60, 1, 25 } })); // in sample order
    player.release (2.0, false, 1.0, 1.0, 100, midi);

    // The next block: the copy that still sounds is emitted again and only marked; no second note-on.
    midi.clear();
    player.beginBlock();
    EXPECT_TRUE (player.play (60, 90, 1.25, 3.0, 2.0, 1.0, 100, midi));
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (player.held[1].sounding); // 62 ended in the first block

    for (int n = 0; n < TriggerNotePlayer::maxHeld - 1; ++n)
        EXPECT_TRUE (player.play (70 + n, 100, 2.0, 4.0, 2.0, 1.0, 100, midi));

    EXPECT_FALSE (player.play (100, 100, 2.0, 4.0, 2.0, 1.0, 100, midi)); // all 16 sound
    EXPECT_EQ (midi.getNumEvents(), TriggerNotePlayer::maxHeld - 1);
}

/*
 * Arms note learn on a pad, plays notes into the kit through a rendered MIDI block, and polls for
 * the outcome. The learner takes its time from a variable of the fixture, so the timeout is tested
 * without waiting. A poll returns an empty text until a note has arrived or the time is up.
 */
#include "ui/instruments/KitNoteLearn.h"

#include "engine/tuning/NoteNames.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct KitNoteLearnTest : ::testing::Test
{
    KitPlayer kit;
    juce::uint32 now = 50000;
    KitNoteLearn learn { [this] { return now; } };

    void SetUp() override { kit.prepareToPlay (48000.0, 256); }

    void playNote (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        kitpagetests::renderKitMidi (kit, midi);
    }
};
} // namespace

TEST_F (KitNoteLearnTest, ALearnedNoteNamesThePadItLayersWith)
{
    // Spreads the pads over notes 80 to 95 first, so that note 60 belongs to pad 6 alone and the
    // text can name just one layer.
    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
        kit.getPad (pad).note = 80 + pad;

    kit.getPad (6).note = 60;
    kit.getPad (6).keyMode = 0;
    kit.getPad (2).note = 38;

    learn.start (kit, 2);
    EXPECT_TRUE (learn.isLearning (2));
    EXPECT_EQ (learn.poll (kit), juce::String());

    playNote (60);
    const auto expected = kit.getPad (2).name + " is now on " + velmora::engine::midiNoteName (60, true)
                          + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + "layered with "
                          + kit.getPad (6).name;
    EXPECT_EQ (learn.poll (kit), expected);
    EXPECT_EQ (kit.getPad (2).note, 60);
    EXPECT_EQ (learn.getLearnPad(), -1);
    // The audio side reads the snapshot, so the learned note must be published too.
    EXPECT_EQ (kit.getPublishedSnapshot()->at (2).note, 60);
}

TEST_F (KitNoteLearnTest, LearnTimesOutAfterEightSecondsAndKeepsTheNote)
{
    kit.getPad (4).note = 41;
    learn.start (kit, 4);

    now += 7999;
    EXPECT_EQ (learn.poll (kit), juce::String());
    EXPECT_TRUE (learn.isLearning (4));

    // 8001 ms after the start, just past the limit.
    now += 2;
    EXPECT_EQ (learn.poll (kit), "Note learn timed out");
    EXPECT_EQ (learn.getLearnPad(), -1);

    // A note played after the timeout must not be learned.
    playNote (70);
    EXPECT_EQ (learn.poll (kit), juce::String());
    EXPECT_EQ (kit.getPad (4).note, 41);
}

TEST_F (KitNoteLearnTest, StartingAgainReplacesTheFirstPad)
{
    learn.start (kit, 1);
    learn.start (kit, 9);
    playNote (50);
    EXPECT_TRUE (learn.poll (kit).contains (" is now on "));
    EXPECT_EQ (kit.getPad (9).note, 50);
    EXPECT_NE (kit.getPad (1).note, 50);
}

/*
 * Tests the fragment of notes a roll holds ready for placing, and the audition that plays it. A
 * fake host takes the place of the preview transport: the tests tell it whether it is playing, and
 * it counts the starts and stops it receives. Most tests set the fragment's public fields
 * directly, call one action and then compare these counts, the notes handed over and the trace
 * lines. Starting and stopping does not change the fake's playing flag, so a test keeps control of
 * that state.
 */
#include "ui/roll/document/RollHeldFragment.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/view/RollViewport.h"

#include <memory>
#include <vector>

using namespace velmora::ui;

namespace
{
/** An owner whose preview transport is watched: playing as told, the calls counted. */
struct AuditionOwner : PianoRollEditor::NullHost
{
    // startResult is what the roll gets back from a start, and it appears as ok in the trace.
    bool playing = false, startResult = true;
    int starts = 0, stops = 0;
    std::vector<NoteData> startedNotes;

    bool onStartPreview (const std::vector<NoteData>& notes, double, double) override
    {
        ++starts;
        // Keeps the notes of the latest start only, while the counters add up over the whole test.
        startedNotes = notes;
        return startResult;
    }
    void onStopPreview() override { ++stops; }
    bool isPreviewPlaying() override { return playing; }
};

class RollHeldFragmentTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setHost (&owner);
        fragment().writeTrace = [this] (const juce::String& line) { trace.add (line); };
    }

    void TearDown() override
    {
        // The owner belongs to this derived fixture and is destroyed before the roll in the base,
        // so the roll must let go of it here.
        roll.setHost (nullptr);
        PianoRollFixture::TearDown();
    }

    RollHeldFragment& fragment() { return roll.getTools().getHeldFragment(); }

    // Lays the notes end to end, half a beat each. The ids start at 7 so that a test can tell
    // whether they were carried over or reset. An empty list gives a fragment without notes, which
    // is not the same as having none.
    static std::shared_ptr<const HeldFragment> makeFragment (std::vector<int> pitches)
    {
        auto held = std::make_shared<HeldFragment>();
        held->name = "riff";
        held->lengthBeats = 2.0;

        for (size_t i = 0; i < pitches.size(); ++i)
        {
            NoteData n;
            n.id = 7 + (int) i;
            n.pitch = pitches[i];
            n.start = 0.5 * (double) i;
            n.length = 0.5;
            held->notes.push_back (n);
        }

        return held;
    }

    AuditionOwner owner;
    juce::StringArray trace;
};
} // namespace

TEST_F (RollHeldFragmentTest, WithNoFragmentARestartOnlyWritesItsLineAndStopsAPlayingAudition)
{
    fragment().restartAudition();
    EXPECT_EQ (trace, juce::StringArray ("restartAudition: playing=0 preview=null beat=0.00 semis=0"));
    // With nothing playing there is nothing to stop, so the host is not called at all.
    EXPECT_EQ (owner.stops + owner.starts, 0);

    trace.clear();
    owner.playing = true;
    fragment().heldBeat = 1.5;
    fragment().restartAudition();
    EXPECT_EQ (trace, juce::StringArray ("restartAudition: playing=1 preview=null beat=1.50 semis=0"));
    EXPECT_EQ (owner.stops, 1);
    EXPECT_EQ (owner.starts, 0);
}

TEST_F (RollHeldFragmentTest, ARestartPlaysTheMovedFragmentWithItsPitchesKeptInRange)
{
    owner.playing = true;
    fragment().heldFragment = makeFragment ({ 120, 10 });
    fragment().heldBeat = 4.0;
    fragment().heldSemitones = 12;
    // 120 + 12 = 132 is held at 127, and the second note starts at 4.0 + 0.5 = 4.5. The ids arrive
    // as 0, so the played notes are copies and not the fragment's own.
    fragment().restartAudition();

    ASSERT_EQ (owner.starts, 1);
    ASSERT_EQ (owner.startedNotes.size(), 2u);
    EXPECT_EQ (owner.startedNotes[0].pitch, 127);
    EXPECT_DOUBLE_EQ (owner.startedNotes[1].start, 4.5);
    EXPECT_EQ (owner.startedNotes[0].id, 0);
    EXPECT_EQ (trace[1], "restartAudition: notes=2 ok=1");
    // A restart that has notes goes straight to a new start, without a stop before it.
    EXPECT_EQ (owner.stops, 0);

    fragment().heldSemitones = -48;
    fragment().restartAudition();
    // 10 - 48 = -38 is held at 0.
    EXPECT_EQ (owner.startedNotes[1].pitch, 0);

    // An empty fragment never starts: it reports 0 notes and stops the audition
    fragment().heldFragment = makeFragment ({});
    trace.clear();
    fragment().restartAudition();
    EXPECT_EQ (owner.starts, 2);
    EXPECT_EQ (trace[1], "restartAudition: notes=0 ok=0");
    EXPECT_EQ (owner.stops, 1);
}

TEST_F (RollHeldFragmentTest, TranspositionStopsAtFortyEightAndPlacementNeedsTheNoteArea)
{
    fragment().heldFragment = makeFragment ({ 60 });

    for (int i = 0; i < 60; ++i)
        fragment().transposeHeldFragment (1);

    // Sixty single steps end at 48, so the steps past the limit are dropped and not saved up.
    EXPECT_EQ (fragment().heldShift, 48);
    EXPECT_EQ (fragment().heldSemitones, 48);

    const auto area = roll.getViewport().getNoteArea();
    fragment().heldBeat = 3.0;
    // Five pixels left of the note area the call is ignored, and the beat of 3 stays.
    fragment().placeHeldFragmentAt (area.getX() - 5.0f, area.getCentreY());
    EXPECT_DOUBLE_EQ (fragment().heldBeat, 3.0);

    fragment().placeHeldFragmentAt (area.getX() + 1.0f, area.getCentreY());
    EXPECT_GE (fragment().heldBeat, 0.0);
    EXPECT_LT (fragment().heldBeat, 3.0);
    // Placing by the pointer moves the fragment in whole octaves, unlike the single semitones of
    // the keys.
    EXPECT_EQ (fragment().heldShift % 12, 0);
}

TEST_F (RollHeldFragmentTest, CtrlShiftUpTransposesARunningAuditionUpToFortyEight)
{
    const juce::KeyPress up (juce::KeyPress::upKey,
                             juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    auto& component = static_cast<juce::Component&> (roll);

    // Without a running audition the keys are not the audition's
    fragment().heldFragment = makeFragment ({ 60 });
    component.keyPressed (up);
    EXPECT_EQ (fragment().heldShift, 0);

    owner.playing = true;

    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE (component.keyPressed (up));

    EXPECT_EQ (fragment().heldShift, 48);
    EXPECT_EQ (owner.starts, 50) << "every press restarts the audition, also at the limit";
    // 60 + 48 = 108 is what the last start received, although 50 presses were made.
    EXPECT_EQ (owner.startedNotes.front().pitch, 108);

    component.keyPressed (juce::KeyPress (juce::KeyPress::downKey,
                                          juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    // One press down takes effect at once, because the two presses beyond the limit left nothing
    // to work off.
    EXPECT_EQ (fragment().heldShift, 47);
}

TEST_F (RollHeldFragmentTest, EndingTheModeStopsAPlayingAuditionAndKeepsTheFragment)
{
    fragment().heldFragment = makeFragment ({ 60 });
    fragment().heldFragmentMode = fragment().heldArrowKeysFirst = true;
    EXPECT_TRUE (fragment().takesArrowKeys());

    owner.playing = true;
    fragment().endHeldFragmentMode();
    EXPECT_EQ (owner.stops, 1);
    EXPECT_FALSE (fragment().heldFragmentMode);
    EXPECT_FALSE (fragment().heldArrowKeysFirst);
    EXPECT_NE (fragment().heldFragment, nullptr);
    // The fragment is still held at this point, so it is the mode that decides who gets the arrow
    // keys.
    EXPECT_FALSE (fragment().takesArrowKeys());
}

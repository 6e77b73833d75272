/*
 * Runs synthetic voice lines through printVoiceTake and checks the notes, curves and undo steps it
 * leaves. line() turns pitch and amplitude functions into frames, and printed() prints them into a
 * fresh store and hands back the notes in start order, so most tests are one call and its
 * expectations. A test that needs two prints in the same store calls printVoiceTake itself. The
 * fixture switches the polish pass off before each test and on again after it, because that
 * setting outlives the test.
 */
#include "ui/roll/playback/VoicePrint.h"
#include "engine/settings/AppSettings.h"
#include "ui/roll/expression/RecordedCurveCleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::ui;

namespace
{
// 128-sample hops at 48 kHz and 120 BPM
constexpr double hopSeconds = 128.0 / 48000.0;
constexpr double hopBeats = hopSeconds * 2.0;

/** Frames of a line: its pitch (0 = silence) and amplitude as functions of the time in seconds. */
std::vector<VoiceFrameIn> line (
    double seconds, const std::function<double (double)>& pitch,
    const std::function<double (double)>& amplitude = [] (double) { return 0.3; })
{
    std::vector<VoiceFrameIn> frames;

    for (int i = 0; i * hopSeconds < seconds; ++i)
    {
        const double t = i * hopSeconds;
        VoiceFrameIn f;
        f.beat = i * hopBeats;
        f.pitch = (float) pitch (t);
        // Silence gets a small amplitude because log10 of 0 would be minus infinity; 0.0001 gives
        // -80 dB, against about -10.5 dB for the default 0.3.
        const double amp = f.pitch > 0.0f ? amplitude (t) : 0.0001;
        f.amplitude = (float) amp;
        f.levelDb = (float) (20.0 * std::log10 (amp));
        f.confidence = f.pitch > 0.0f ? 0.9f : 0.1f;
        f.slideFeature = 0.4f;
        frames.push_back (f);
    }

    return frames;
}

// The store dies with the call, so the undo steps have to be counted here, as the difference from
// the depth before the print. made and undoSteps are optional outputs; null skips them.
NoteSequence::NoteList printed (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args = {},
                                const VoicePrintSettings& settings = {}, int* made = nullptr, int* undoSteps = nullptr)
{
    NoteSequence store;
    const int before = store.undoDepth();
    const int count = printVoiceTake (store, frames, args, settings);

    if (made != nullptr)
        *made = count;

    if (undoSteps != nullptr)
        *undoSteps = store.undoDepth() - before;

    auto notes = store.copyNotes();
    std::sort (notes.begin(), notes.end(), [] (const NoteData& x, const NoteData& y) { return x.start < y.start; });
    return notes;
}
/** The prints as the reduction leaves them, unless a test turns the polish pass on. */
struct VoicePrint : ::testing::Test
{
    void SetUp() override { getAppSettings().setBool ("voicePolishPass", false, false); }
    void TearDown() override { getAppSettings().setBool ("voicePolishPass", true, false); }
};
} // namespace

TEST_F (VoicePrint, TooFewFramesOrFramesOnOneBeatMakeNothingAndNoUndoStep)
{
    int made = -1, steps = -1;
    auto frames = line (0.008, [] (double) { return 60.0; });
    ASSERT_LE (frames.size(), 3u);
    EXPECT_TRUE (printed (frames, {}, {}, &made, &steps).empty());
    EXPECT_EQ (made, 0);
    EXPECT_EQ (steps, 0);

    frames = line (0.5, [] (double) { return 60.0; });

    for (auto& f : frames)
        f.beat = 1.0;

    EXPECT_TRUE (printed (frames, {}, {}, &made, &steps).empty());
    EXPECT_EQ (steps, 0);
}

TEST_F (VoicePrint, AHeldVowelIsOneNoteInOneUndoStepWithItsCurveVelocityAndLanes)
{
    int made = 0, steps = 0;
    const auto notes = printed (line (0.6, [] (double) { return 64.2; }), {}, {}, &made, &steps);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (made, 1);
    EXPECT_EQ (steps, 1);
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_NEAR (notes[0].start, 0.0, 1.0e-9);
    EXPECT_NEAR (notes[0].length, 1.2, 0.02); // 0.6 s at 2 beats a second
    ASSERT_GE (notes[0].pitchPoints.size(), 2u);
    // Curve values are semitones from the note's number: 64.2 sung on note 64 leaves 0.2.
    EXPECT_NEAR (notes[0].pitchPoints.back().value, 0.2, 1.0e-4);
    EXPECT_LE (notes[0].pitchPoints.size(), 3u) << "a steady pitch reduces to its ends";
    EXPECT_GE (notes[0].velocity, 25);
    EXPECT_TRUE (notes[0].pressureEdited && notes[0].slideEdited);
    EXPECT_NEAR (notes[0].slidePoints[0].value, 0.4, 1.0e-6);
    // Curve time is a fraction of the note and not beats: the note is about 1.2 beats long, yet
    // its last point sits at 1.0.
    EXPECT_EQ (notes[0].slidePoints.back().t, 1.0);
}

TEST_F (VoicePrint, AGapShorterThanATenthOfASecondKeepsOneNoteALongerOneMakesTwo)
{
    const auto withGap = [] (double gapSeconds)
    { return line (1.0, [gapSeconds] (double t) { return (t > 0.4 && t < 0.4 + gapSeconds) ? 0.0 : 60.0; }); };

    EXPECT_EQ (printed (withGap (0.06)).size(), 1u);
    const auto two = printed (withGap (0.25));
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0].pitch, 60);
    EXPECT_EQ (two[1].pitch, 60);
}

TEST_F (VoicePrint, ALoudOctaveJumpIsFollowedAndAQuietOneIsIgnored)
{
    // An octave up for 80 ms in the middle of a held A3
    const auto jump = [] (double amplitudeUp)
    {
        // The jump lasts 30 hops, far beyond the three loud frames needed to follow it, so only
        // the amplitude decides between the two outcomes.
        return printed (line (
            1.0, [] (double t) { return t >= 0.5 && t < 0.58 ? 69.0 : 57.0; },
            [amplitudeUp] (double t) { return t >= 0.5 && t < 0.58 ? amplitudeUp : 0.3; }));
    };
    const auto highest = [] (const NoteData& note)
    {
        double top = -100.0;

        for (const auto& p : note.pitchPoints)
            top = std::max (top, p.value + note.pitch);

        return top;
    };

    const auto loud = jump (0.3);
    ASSERT_EQ (loud.size(), 1u);
    EXPECT_NEAR (highest (loud[0]), 69.0, 0.05) << "followed after three loud frames";

    const auto quiet = jump (0.12);
    ASSERT_EQ (quiet.size(), 1u);
    EXPECT_NEAR (highest (quiet[0]), 57.0, 0.06) << "quiet frames keep the hold";
}

TEST_F (VoicePrint, AScoopFromBelowTakesTheNumberItSettlesOnAndTransposeMovesOnlyTheNumber)
{
    // Rises from 59 to 62 in the first 80 ms, passing 60.5 at 40 ms, then holds 62 for 720 ms; a
    // number taken from the first frame would be 59.
    const auto scoop = line (0.8, [] (double t) { return t < 0.08 ? 59.0 + t / 0.08 * 3.0 : 62.0; });
    const auto plain = printed (scoop);
    ASSERT_EQ (plain.size(), 1u);
    EXPECT_EQ (plain[0].pitch, 62);

    VoicePrintArgs up;
    up.transpose = 12;
    const auto raised = printed (scoop, up);
    ASSERT_EQ (raised.size(), 1u);
    EXPECT_EQ (raised[0].pitch, 74);
    ASSERT_EQ (raised[0].pitchPoints.size(), plain[0].pitchPoints.size());

    // The values compare exactly: the curve is measured from the untransposed number, so 12
    // semitones up turns 62 into 74 and moves no point.
    for (size_t i = 0; i < plain[0].pitchPoints.size(); ++i)
        EXPECT_EQ (raised[0].pitchPoints[i].value, plain[0].pitchPoints[i].value);
}

TEST_F (VoicePrint, AutoTuneBendsTheCurveTowardTheScaleAndZeroLeavesItAlone)
{
    const auto sharp = line (1.0, [] (double) { return 60.3; });
    const auto untouched = printed (sharp);
    ASSERT_EQ (untouched.size(), 1u);
    EXPECT_NEAR (untouched[0].pitchPoints.back().value, 0.3, 1.0e-4);

    VoicePrintArgs tune;
    tune.autoTuneAmount = 1.0f;
    tune.autoTuneMs = 200.0f;
    const auto tuned = printed (sharp, tune);
    ASSERT_EQ (tuned.size(), 1u);
    // 60.3 pulled fully onto 60 leaves no offset. Only the last point is checked, since earlier
    // ones may still be on their way during the 200 ms correction; the line lasts a full second.
    EXPECT_NEAR (tuned[0].pitchPoints.back().value, 0.0, 0.01);

    VoicePrintArgs flat = tune;
    flat.flatNotes = true;
    EXPECT_TRUE (printed (sharp, flat)[0].pitchPoints.empty());
}

TEST_F (VoicePrint, SplittingOnPitchChangeMakesANoteForEachStep)
{
    VoicePrintSettings split;
    split.splitOnPitchChange = true;
    int made = 0;
    const auto notes = printed (line (1.3, [] (double t) { return t < 1.0 ? 60.0 : 62.0; }), {}, split, &made);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (made, 1) << "split-off notes are not counted";
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_EQ (notes[1].pitch, 62);
    // The tolerance of 0.02 beats is nearly four hops, so the joint is checked to within a few
    // frames and not to the exact hop.
    EXPECT_NEAR (notes[0].start + notes[0].length, notes[1].start + hopBeats, 0.02) << "legato meets the next";
    EXPECT_EQ (notes[1].velocity, notes[0].velocity);
    // Bits 0 and 2 of the mask are set and bit 1 is clear, so 61 is one semitone from both 60 and
    // 62 and the tie goes to 60. With the last argument false the mask is not applied, and 61.4
    // just rounds to 61.
    EXPECT_EQ (nearestScalePitch (61.0, 0x0AB5, 0, true), 60) << "the first at the smallest distance";
    EXPECT_EQ (nearestScalePitch (61.4, 0x0AB5, 0, false), 61);
}

TEST_F (VoicePrint, BlocksThatContinueALiveTakeStayInItsOneUndoStep)
{
    NoteSequence store;
    const auto frames = line (0.6, [] (double) { return 60.0; });
    const int before = store.undoDepth();
    EXPECT_EQ (printVoiceTake (store, frames, {}, {}), 1);

    // The first block ends near beat 1.2; moved by 4 beats, the second cannot touch it.
    auto later = frames;

    for (auto& f : later)
        f.beat += 4.0;

    EXPECT_EQ (printVoiceTake (store, later, {}, {}, false), 1);
    EXPECT_EQ (store.undoDepth() - before, 1);
    EXPECT_EQ (store.copyNotes().size(), 2u);
}

TEST_F (VoicePrint, ThePolishPassCapturesSteadyVibratoAsAPitchLfoInThePrintsOneStep)
{
    // Eight cycles of 5 Hz, half a semitone either way: the pitch stays between 59.5 and 60.5 and
    // prints as one note.
    const auto frames =
        line (1.6, [] (double t) { return 60.0 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 5.0 * t); });
    const auto raw = printed (frames);
    ASSERT_EQ (raw.size(), 1u);
    EXPECT_TRUE (raw[0].lfos.empty()) << "off: the curve stays as the reduction left it";

    getAppSettings().setBool ("voicePolishPass", true, false);
    getAppSettings().setBool ("recordCaptureLFOs", true, false);
    int steps = 0;
    const auto polished = printed (frames, {}, {}, nullptr, &steps);
    ASSERT_EQ (polished.size(), 1u);
    EXPECT_EQ (steps, 1) << "the clean-up is part of the print's one step";
    EXPECT_FALSE (polished[0].lfos.empty());

    // A note that is gone is left alone
    NoteSequence store;
    EXPECT_EQ (cleanNoteCurve (store, 12345, true, true), 0);
}

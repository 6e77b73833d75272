/*
 * Feeds hand-built extraction results through shapeExtractedNotes and checks the preview notes and
 * warnings that come back. The tests that shape notes do so through one local wrapper, which fixes
 * the grid at whole beats and takes the bend range in semitones. Most start from settings with the
 * curve and tuning features off and turn on the one under test, so a changed result points at that
 * feature. The last shaping test starts from the default settings instead, because it needs curve
 * fitting and vibrato detection together.
 */
#include "ui/roll/scan/PreviewShaping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora::ui;

// Shaping an audio-to-notes result into preview notes.

using velmora::engine::extract::ExtractedNote;
using velmora::engine::extract::ExtractionResult;

namespace
{
ExtractedNote noteOf (int pitch, double start, double length, int velocity)
{
    ExtractedNote note;
    note.pitch = pitch;
    note.startBeat = start;
    note.lengthBeats = length;
    note.velocity = velocity;
    return note;
}

// A neutral starting point: bends pass at full depth, while tuning, curve fitting and the vibrato
// LFO are off. Fields not set here keep their defaults, so a changed default can still reach these
// tests.
PreviewShaping plain()
{
    PreviewShaping shaping;
    shaping.keepBends = 1.0;
    shaping.keepTuning = false;
    shaping.fitCurves = false;
    shaping.vibratoAsLfo = false;
    return shaping;
}

std::vector<NoteData> shape (const ExtractionResult& result, const PreviewShaping& shaping,
                             std::vector<std::string>& warnings, double bendRange = 48.0)
{
    // The snap function rounds to whole beats, which gives the quantize test its grid: a start of
    // 1.1 snaps to 1.0.
    return shapeExtractedNotes (
        result, shaping, bendRange, {}, [] (double b) { return std::round (b); }, warnings);
}
} // namespace

TEST (ScanPreviewShaping, TheCentreIsTheMedianOfTheNotesMiddle)
{
    auto note = noteOf (60, 0.0, 1.0, 100);
    note.centsOffset = 12.0;
    EXPECT_DOUBLE_EQ (note.centreCents(), 12.0) << "no track: the offset";
    note.pitchCurve = { { 0.5, 30.0, 1.0 } };
    EXPECT_DOUBLE_EQ (note.centreCents(), 30.0);

    // A scoop in the attack and a fall in the release do not count
    note.pitchCurve = { { 0.0, -200.0, 1.0 }, { 0.19, 20.0, 1.0 }, { 0.81, 20.0, 1.0 }, { 1.0, -300.0, 1.0 } };
    // A median over all four points would be (-200 + 20) / 2 = -90 cents, so 20 proves that the
    // note's edges are left out.
    EXPECT_NEAR (note.centreCents(), 20.0, 1.0e-9);
}

TEST (ScanPreviewShaping, QuietNotesAreDroppedBelowTheVelocityFloor)
{
    ExtractionResult result;
    result.notes = { noteOf (60, 0.0, 1.0, 100), noteOf (62, 1.0, 1.0, 96), noteOf (64, 2.0, 1.0, 94),
                     noteOf (65, 3.0, 1.0, 10) };
    // The kept counts bracket the floor: at 0.5 it lies between velocities 10 and 94, at 1.0
    // between 94 and 96.
    const struct
    {
        double ignoreQuiet;
        size_t kept;
    } cases[] = { { 0.0, 4 }, { 0.5, 3 }, { 1.0, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ignoreQuiet);
        auto shaping = plain();
        shaping.ignoreQuiet = c.ignoreQuiet;
        std::vector<std::string> warnings;
        EXPECT_EQ (shape (result, shaping, warnings).size(), c.kept);
    }
}

TEST (ScanPreviewShaping, TuningAndBendsFollowTheToggles)
{
    ExtractionResult result;
    auto sharp = noteOf (60, 0.0, 1.0, 100);
    sharp.centsOffset = 70.0;
    sharp.pitchCurve = { { 0.1, 70.0, 1.0 }, { 0.5, 90.0, 1.0 }, { 0.9, 50.0, 1.0 } };
    result.notes = { sharp };
    std::vector<std::string> warnings;

    // No bends, tuning kept: a flat curve and the offset as micro, at most half a semitone
    auto shaping = plain();
    shaping.keepBends = 0.0;
    shaping.keepTuning = true;
    auto notes = shape (result, shaping, warnings);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitchPoints.size(), 2u);
    // The offset of 70 cents would be 0.7 semitone, so this result shows the limit at work.
    EXPECT_DOUBLE_EQ (notes[0].micro, 0.5);

    // Bends kept, tuning not: the curve sits around 0, with end points added at t 0 and 1
    shaping = plain();
    notes = shape (result, shaping, warnings);
    const auto& curve = notes[0].pitchPoints;
    ASSERT_EQ (curve.size(), 5u);
    EXPECT_DOUBLE_EQ (curve.front().t, 0.0);
    EXPECT_DOUBLE_EQ (curve.front().value, curve[1].value) << "the first sample's value";
    EXPECT_DOUBLE_EQ (curve.back().t, 1.0);
    // Index 2 is the second sample, because the added start point shifts the samples by one. Curve
    // values are semitones, hence the division by 100.
    EXPECT_NEAR (curve[2].value, (90.0 - sharp.centreCents()) / 100.0, 1.0e-12);
    EXPECT_DOUBLE_EQ (notes[0].micro, 0.0);
}

TEST (ScanPreviewShaping, ABendBeyondTheRangeWarnsOnce)
{
    ExtractionResult result;
    auto bend = noteOf (60, 0.0, 1.0, 100);
    // The flat samples hold the centre at 0, so the last point counts as a bend of the full 200
    // cents.
    bend.pitchCurve = { { 0.0, 0.0, 1.0 },
                        { 0.2, 0.0, 1.0 },
                        { 0.5, 0.0, 1.0 },
                        { 0.8, 0.0, 1.0 },
                        { 1.0, 200.0, 1.0 } };
    // Two identical offenders must still give a single warning.
    result.notes = { bend, bend };

    std::vector<std::string> warnings;
    auto shaping = plain();
    shape (result, shaping, warnings, 1.0);
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0],
               "a note bends 200 cents, beyond the synth's 100 - lower Keep bends or raise the bend range");

    warnings.clear();
    shaping.keepBends = 0.4;
    shape (result, shaping, warnings, 1.0);
    EXPECT_TRUE (warnings.empty()) << "80 cents fit";
}

TEST (ScanPreviewShaping, QuantizeMovesTheStartAndKeepsTheEnd)
{
    ExtractionResult result;
    result.notes = { noteOf (60, 1.1, 1.0, 100) };
    auto shaping = plain();
    // Half strength moves the start halfway to the grid: 1.1 to 1.05. The end stays at 2.1, so the
    // length grows from 1.0 to 1.05.
    shaping.quantize = 0.5;
    std::vector<std::string> warnings;
    const auto notes = shape (result, shaping, warnings);
    EXPECT_NEAR (notes[0].start, 1.05, 1.0e-12);
    EXPECT_NEAR (notes[0].start + notes[0].length, 2.1, 1.0e-12);
}

TEST (ScanPreviewShaping, PressureHangsFromTheLoudestLevelOfTheResult)
{
    ExtractionResult result;
    auto loud = noteOf (60, 0.0, 1.0, 100);
    loud.levelCurve = { { 0.0, -6.0 }, { 1.0, -6.0 } };
    auto quiet = noteOf (62, 1.0, 1.0, 100);
    quiet.levelCurve = { { 0.0, -50.0 }, { 0.5, -42.0 }, { 1.0, -60.0 } };
    result.notes = { loud, quiet };
    auto shaping = plain();
    // The depth sets how far pressure may fall: 1 - 0.4 = 0.6. The quiet note peaks at -42 dB, 36
    // below the loud note's -6, and its softer points go no lower than that peak.
    shaping.pressureFromLoudness = 0.4;
    std::vector<std::string> warnings;
    const auto notes = shape (result, shaping, warnings);

    for (const auto& p : notes[1].pressurePoints)
        EXPECT_NEAR (p.value, 0.6, 1.0e-12) << "36 dB or more below the loudest";

    EXPECT_NEAR (notes[0].pressurePoints[0].value, 1.0, 1.0e-12);
    EXPECT_TRUE (notes[1].pressureEdited);
    EXPECT_EQ (notes[1].slidePoints.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[1].panPoints[0].value, 0.5);
}

TEST (ScanPreviewShaping, SampledCurvesAreThinnedAndVibratoBecomesAnLfo)
{
    ExtractionResult result;
    auto sung = noteOf (67, 0.0, 4.0, 100);

    for (int k = 0; k <= 200; ++k)
    {
        const double x = k / 200.0;
        sung.pitchCurve.push_back ({ x, 40.0 * std::sin (2.0 * M_PI * 12.0 * x), 1.0 });
    }

    auto glide = noteOf (60, 4.0, 2.0, 100);

    for (int k = 0; k <= 100; ++k)
        glide.pitchCurve.push_back ({ k / 100.0, 200.0 * k / 100.0, 1.0 });

    result.notes = { sung, glide };
    PreviewShaping shaping;
    shaping.keepTuning = false;
    // Four beats at 0.5 s last 2 s, so the 12 cycles make a vibrato of 6 Hz.
    shaping.secondsPerBeat = 0.5;
    std::vector<std::string> warnings;
    const auto notes = shape (result, shaping, warnings);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_FALSE (notes[0].lfos.empty()) << "12 cycles of vibrato become a pitch LFO";
    EXPECT_LT (notes[1].pitchPoints.size(), 6u) << "a straight glide needs few points";
    EXPECT_NEAR (notes[1].pitchPoints.back().value - notes[1].pitchPoints.front().value, 2.0, 0.1);
}

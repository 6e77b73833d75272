/*
 * Drives the monophonic decoder along two routes and checks the notes it returns. Most tests
 * synthesise audio, track its pitch with YIN and decode the resulting evidence; where exact frames
 * matter, the evidence is built by hand and given to the same decoder. The last test takes neither
 * route and merges hand-made notes directly. Positions are compared at 60 BPM, so a beat equals a
 * second and segment lengths simply add up to the expected beats.
 */
#include "engine/analysis/extract/MonophonicDecoder.h"
#include "engine/analysis/extract/YinTracker.h"
#include "support/AnalysisTestSignals.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace velmora::engine::extract;
using analysistest::Segment;

namespace
{
constexpr double rate = 44100.0;

std::vector<ExtractedNote> decode (const std::vector<Segment>& segments, ExtractSettings settings = {})
{
    const auto samples = analysistest::synthesise (segments, rate);
    const auto evidence = trackPitchYin (samples.data(), (std::int64_t) samples.size(), rate, {}, nullptr);
    return decodeMonophonicNotes (evidence, settings, 60.0, 0.0, nullptr); // 60 BPM: one beat per second
}

// Comparing the whole list checks the number of notes, their order and their pitches in one
// assertion.
std::vector<int> pitchesOf (const std::vector<ExtractedNote>& notes)
{
    std::vector<int> pitches;

    for (const auto& n : notes)
        pitches.push_back (n.pitch);

    return pitches;
}

/** Evidence as the tracker would give it at 44.1 kHz: one candidate per voiced frame at the path's pitch
    (a pitch of 0 is an unvoiced frame), fully confident, at -10 dB.
*/
PitchEvidence evidenceOfPath (const std::vector<double>& pitches)
{
    PitchEvidence evidence;
    evidence.hopSize = 256;
    evidence.frameSize = 8192;
    evidence.shortFrameSize = 2048;
    evidence.halfFrame = 4096;
    evidence.sampleRate = rate;
    // Minus halfFrame, so the two cancel: 4096 - 4096 = 0. With a hop of 256 samples a frame lasts
    // about 5.8 ms.
    evidence.startOffset = -4096;
    evidence.sampleCount = (std::int64_t) pitches.size() * 256;
    evidence.backend = "native-yin/2";

    for (double pitch : pitches)
    {
        PitchEvidence::Frame f;

        if (pitch > 0.0)
        {
            f.candidates[0] = { (float) analysistest::hzOf (pitch), 1.0f };
            f.candidateCount = 1;
            f.confidence = 1.0f;
            f.periodicity = 1.0f;
            f.levelDb = f.blockLevelDb = -10.0f;
            f.flatness = 0.0f;
            f.shortWindow = 1;
        }

        // Unvoiced frames are pushed too, with their default values, since a frame's place in the
        // list is its time.
        evidence.frames.push_back (f);
    }

    return evidence;
}

// Expands runs of (frame count, pitch) into one pitch per frame, ready for evidenceOfPath. A run
// of { 40, 0.0 } is 40 unvoiced frames, 40 * 256 / 44100 = 0.23 s of silence.
std::vector<double> framesOf (std::initializer_list<std::pair<int, double>> runs)
{
    std::vector<double> pitches;

    for (const auto& [count, pitch] : runs)
        pitches.insert (pitches.end(), (size_t) count, pitch);

    return pitches;
}

ExtractedNote noteAt (int pitch, double start, double length, double peakDb)
{
    ExtractedNote note;
    note.pitch = pitch;
    note.startBeat = start;
    note.lengthBeats = length;
    // The curve falls by 3 dB from its first point, so peakDb is the loudest level in the note.
    note.levelCurve = { { 0.0, peakDb }, { 1.0, peakDb - 3.0 } };
    return note;
}
} // namespace

TEST (MonophonicDecoder, ASungScaleWithBreathsGivesOneNotePerStep)
{
    std::vector<Segment> scale { { 0.3, 0, 0, 0.0 } };

    for (int pitch : { 60, 62, 64, 65, 67 })
    {
        scale.push_back ({ 0.4, (double) pitch, (double) pitch, 0.4 });
        scale.push_back ({ 0.12, 0, 0, 0.0 });
    }

    const auto notes = decode (scale);
    // Stops the test on a wrong count, since the loop below takes note i to be step i of the
    // scale.
    ASSERT_EQ (pitchesOf (notes), (std::vector<int> { 60, 62, 64, 65, 67 }));

    for (size_t i = 0; i < notes.size(); ++i)
    {
        // Each step is 0.4 s of tone and 0.12 s of silence after a 0.3 s lead-in, so note 2 is due
        // at 0.3 + 2 * 0.52 = 1.34.
        const double expectedStart = 0.3 + (double) i * 0.52;
        EXPECT_NEAR (notes[i].startBeat, expectedStart, 0.04) << i;
        EXPECT_NEAR (notes[i].lengthBeats, 0.4, 0.08) << i;
        EXPECT_NEAR (notes[i].centsOffset, 0.0, 5.0) << i;
        EXPECT_GE (notes[i].pitchCurve.size(), 2u);
        // Curve positions are fractions of the note's length, so the end points must be exactly 0
        // and 1 however long the note is.
        EXPECT_EQ (notes[i].pitchCurve.front().x, 0.0);
        EXPECT_EQ (notes[i].pitchCurve.back().x, 1.0);
        EXPECT_GE (notes[i].levelCurve.size(), 2u);
    }
}

TEST (MonophonicDecoder, LegatoStepsSplitWhileVibratoAndGlidesStayOneNote)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> segments;
        std::vector<int> pitches;
    };

    // The legato steps have no silence between them, so pitch alone must split them. The slide
    // moves two semitones in 0.2 s between equally long held pitches, and the single note expected
    // takes the pitch it started on.
    const std::vector<Case> cases {
        { "legato steps",
          { { 0.2, 0, 0, 0.0 }, { 0.5, 60, 60, 0.4 }, { 0.5, 63, 63, 0.4 }, { 0.5, 58, 58, 0.4 }, { 0.2, 0, 0, 0.0 } },
          { 60, 63, 58 } },
        { "vibrato of 0.7", { { 0.2, 0, 0, 0.0 }, { 1.5, 64, 64, 0.4, 0.7, 5.5 }, { 0.2, 0, 0, 0.0 } }, { 64 } },
        { "slow slide",
          { { 0.2, 0, 0, 0.0 }, { 0.5, 60, 60, 0.4 }, { 0.2, 60, 62, 0.4 }, { 0.5, 62, 62, 0.4 }, { 0.2, 0, 0, 0.0 } },
          { 60 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pitchesOf (decode (c.segments)), c.pitches) << c.name;
}

TEST (MonophonicDecoder, LegatoSplitsKeepTheNotesAdjacent)
{
    const auto notes = decode ({ { 0.2, 0, 0, 0.0 }, { 0.5, 60, 60, 0.4 }, { 0.5, 63, 63, 0.4 }, { 0.2, 0, 0, 0.0 } });
    ASSERT_EQ (notes.size(), 2u);
    // The pitch changes at 0.2 + 0.5 = 0.7. The next two checks bound the first note's end: no
    // overlap beyond rounding error, and a gap under 0.08 beats.
    EXPECT_NEAR (notes[1].startBeat, 0.7, 0.05);
    EXPECT_LE (notes[0].startBeat + notes[0].lengthBeats, notes[1].startBeat + 1e-9);
    EXPECT_GT (notes[0].startBeat + notes[0].lengthBeats, notes[1].startBeat - 0.08);
}

TEST (MonophonicDecoder, TuningOffTheSemitoneIsTheCentsOffset)
{
    const auto notes = decode ({ { 0.2, 0, 0, 0.0 }, { 0.8, 68.6, 68.6, 0.4 }, { 0.2, 0, 0, 0.0 } });
    ASSERT_EQ (notes.size(), 1u);
    // 68.6 rounds to 69, and 68.6 - 69 = -0.4 semitones leaves -40 cents. Rounding down would give
    // 68 and +60 instead.
    EXPECT_EQ (notes[0].pitch, 69);
    EXPECT_NEAR (notes[0].centsOffset, -40.0, 3.0);
}

TEST (MonophonicDecoder, ScoopsStayOneNoteAndCurvesKeepOnlyTheirShape)
{
    // A scoop: rising through the first frames, settled a semitone higher within 120 ms.
    auto scoop = framesOf ({ { 40, 0.0 } });

    // Ten frames, about 58 ms, climb from 65.9 to 65.9 + 0.12 * 9 = 66.98. They pass through
    // pitches that round to 66, yet only the settled 67 may come out.
    for (int k = 0; k < 10; ++k)
        scoop.push_back (65.9 + 0.12 * k);

    const auto settled = framesOf ({ { 120, 67.0 }, { 40, 0.0 } });
    scoop.insert (scoop.end(), settled.begin(), settled.end());
    const auto scooped = decodeMonophonicNotes (evidenceOfPath (scoop), {}, 60.0, 0.0, nullptr);
    ASSERT_EQ (pitchesOf (scooped), (std::vector<int> { 67 }));

    // A perfectly flat pitch keeps only the curve's end points; one 10-cent wiggle keeps its extreme.
    const auto flat = decodeMonophonicNotes (evidenceOfPath (framesOf ({ { 40, 0.0 }, { 150, 62.0 }, { 40, 0.0 } })),
                                             {}, 60.0, 0.0, nullptr);
    ASSERT_EQ (flat.size(), 1u);
    EXPECT_EQ (flat[0].pitchCurve.size(), 2u);

    // Six frames, about 35 ms, sit 0.1 semitone above the other 144, so the curve must peak near
    // 10 cents. The limit of six points below shows that the steady frames are thinned out.
    auto wiggle = framesOf ({ { 40, 0.0 }, { 70, 62.0 }, { 6, 62.1 }, { 74, 62.0 }, { 40, 0.0 } });
    const auto wiggled = decodeMonophonicNotes (evidenceOfPath (wiggle), {}, 60.0, 0.0, nullptr);
    ASSERT_EQ (wiggled.size(), 1u);
    const auto highest = std::max_element (wiggled[0].pitchCurve.begin(), wiggled[0].pitchCurve.end(),
                                           [] (const auto& a, const auto& b) { return a.cents < b.cents; });
    EXPECT_NEAR (highest->cents, 10.0, 0.5);
    EXPECT_LE (wiggled[0].pitchCurve.size(), 6u);
}

TEST (MonophonicDecoder, LouderAttacksGiveHigherVelocities)
{
    // Starts below the lowest velocity allowed, so the first comparison holds. The comparison is
    // strict, so two amplitudes may not share a velocity, and only the loudest can reach 127.
    int previous = 0;

    for (double amplitude : { 0.01, 0.05, 0.2, 0.9 })
    {
        const auto notes = decode ({ { 0.3, 0, 0, 0.0 }, { 0.6, 62, 62, amplitude }, { 0.2, 0, 0, 0.0 } });
        ASSERT_EQ (notes.size(), 1u) << amplitude;
        EXPECT_GT (notes[0].velocity, previous) << amplitude;
        EXPECT_GE (notes[0].velocity, 40);
        EXPECT_LE (notes[0].velocity, 127);
        previous = notes[0].velocity;
    }

    EXPECT_EQ (previous, 127);
}

TEST (MonophonicDecoder, UnusableEvidenceAndCancelGiveNoNotes)
{
    const auto samples = analysistest::synthesise ({ { 0.2, 0, 0, 0.0 }, { 0.6, 62, 62, 0.4 } }, rate);

    YinOptions coarse;
    coarse.hopSize = 1024; // 23 ms: over the 12 ms limit
    const auto coarseEvidence = trackPitchYin (samples.data(), (std::int64_t) samples.size(), rate, coarse, nullptr);
    // Rules out empty evidence as the cause: the missing notes must come from the coarse hop.
    ASSERT_FALSE (coarseEvidence.frames.empty());
    EXPECT_TRUE (decodeMonophonicNotes (coarseEvidence, {}, 120.0, 0.0, nullptr).empty());

    const auto evidence = trackPitchYin (samples.data(), (std::int64_t) samples.size(), rate, {}, nullptr);
    // The control for the cancelled calls below: the same evidence does give notes when nothing
    // stops the decoder.
    ASSERT_FALSE (decodeMonophonicNotes (evidence, {}, 120.0, 0.0, nullptr).empty());

    // Set before the call, so the decoder meets the request from the start.
    CancelFlag cancel { 1 };
    EXPECT_TRUE (decodeMonophonicNotes (evidence, {}, 120.0, 0.0, &cancel).empty());

    const auto path = choosePitchPath (evidence, &cancel);
    // A cancelled path still holds one entry per frame, each -1, so callers can index it by frame.
    ASSERT_EQ (path.size(), evidence.frames.size());
    EXPECT_TRUE (std::all_of (path.begin(), path.end(), [] (double p) { return p == -1.0; }));
    EXPECT_TRUE (decodeMonophonicNotes (PitchEvidence {}, {}, 120.0, 0.0, nullptr).empty());
}

TEST (MonophonicDecoder, ANoteOpenAtTheEndStopsAtTheLastFrame)
{
    ExtractSettings noGap;
    noGap.joinGapMs = 0.0; // still one unvoiced frame ends a note
    const auto notes =
        decode ({ { 0.2, 0, 0, 0.0 }, { 0.5, 60, 60, 0.4 }, { 0.1, 0, 0, 0.0 }, { 0.5, 64, 64, 0.4 } }, noGap);
    ASSERT_EQ (pitchesOf (notes), (std::vector<int> { 60, 64 }));
    // The audio ends while the second note still sounds, with no unvoiced frame to close it. Its
    // end is the sum of the segments: 0.2 + 0.5 + 0.1 + 0.5 = 1.3.
    EXPECT_NEAR (notes[1].startBeat + notes[1].lengthBeats, 1.3, 0.05);
}

TEST (MonophonicDecoder, QuietRepeatsTrailingALouderNoteMerge)
{
    struct Case
    {
        const char* name;
        std::vector<ExtractedNote> notes;
        size_t kept;
    };

    // Gaps run from one note's end to the next one's start: 0.6 - 0.5 = 0.1 merges, 0.8 - 0.5 =
    // 0.3 does not. In the last case the second echo starts 0.4 after the loud note's own end, so
    // it can only merge if the first echo's end at 0.8 counts.
    const std::vector<Case> cases {
        { "echo 20 dB quieter", { noteAt (60, 0.0, 0.5, -10.0), noteAt (60, 0.6, 0.2, -30.0) }, 1 },
        { "echo 10 dB quieter", { noteAt (60, 0.0, 0.5, -10.0), noteAt (60, 0.6, 0.2, -20.0) }, 2 },
        { "equal repeats", { noteAt (60, 0.0, 0.5, -10.0), noteAt (60, 0.6, 0.5, -10.0) }, 2 },
        { "another pitch", { noteAt (60, 0.0, 0.5, -10.0), noteAt (62, 0.6, 0.2, -30.0) }, 2 },
        { "too late", { noteAt (60, 0.0, 0.5, -10.0), noteAt (60, 0.8, 0.2, -30.0) }, 2 },
        { "two echoes",
          { noteAt (60, 0.0, 0.5, -10.0), noteAt (60, 0.6, 0.2, -30.0), noteAt (60, 0.9, 0.2, -30.0) },
          1 },
    };

    // Copies each case, because the merge edits the vector in place and the table is const.
    for (auto c : cases)
    {
        mergeQuietRepeats (c.notes, 60.0); // one beat per second: 0.1 beat gaps are 0.1 s
        EXPECT_EQ (c.notes.size(), c.kept) << c.name;
    }
}

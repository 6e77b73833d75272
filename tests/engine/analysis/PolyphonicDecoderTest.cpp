/*
 * Checks how posteriorgrams, the per-frame probabilities of notes, onsets and contour, are decoded
 * into notes with beats, velocity and curves. A small builder paints held notes into otherwise
 * zero grids, and a wrapper decodes them at 60 BPM from beat 10, so that one beat equals one
 * second. The cases cover a single note, the confidence limit, octave ghosts over bass notes and
 * clipping to the selection.
 */
#include "engine/analysis/extract/PolyphonicDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace velmora::engine::extract;

namespace
{
/** Posteriorgrams of a few held notes: activation from start to end at a level, an onset peak at the start,
    and a contour ridge at the note's centre bin.
*/
struct Gram
{
    // The grids are flat arrays, frame after frame, with 88 values a frame for notes and onsets
    // and 264, three bins a note, for the contour.
    explicit Gram (int frameCount)
    {
        p.frames = frameCount;
        p.notes.assign ((size_t) frameCount * 88, 0);
        p.onsets.assign ((size_t) frameCount * 88, 0);
        p.contour.assign ((size_t) frameCount * 264, 0);
    }

    // The end frame is exclusive and the onset is written at the start frame, so start must lie
    // inside the grid. Returning the object itself lets calls be chained.
    Gram& note (int midi, int start, int end, float level, float onset = 0.9f)
    {
        // Column 0 is MIDI 21, so midi must be from 21 to 108. MIDI 60 gives column 39 and contour
        // bin 3 * 39 + 1 = 118, the middle of its three.
        const int k = midi - 21;

        for (int t = start; t < end; ++t)
        {
            p.notes[(size_t) t * 88 + (size_t) k] = basicpitch::quantiseProbability (level);
            p.contour[(size_t) t * 264 + (size_t) (3 * k + 1)] = basicpitch::quantiseProbability (level);
        }

        p.onsets[(size_t) start * 88 + (size_t) k] = basicpitch::quantiseProbability (onset);
        return *this;
    }

    basicpitch::Posteriors p;
};

// Sorted, so that comparisons do not depend on the order in which the decoder emits notes.
std::vector<int> pitchesOf (const std::vector<ExtractedNote>& notes)
{
    std::vector<int> pitches;

    for (const auto& n : notes)
        pitches.push_back (n.pitch);

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}

// The default duration of 100 s is far longer than the 2.3 s that 200 frames last, so nothing is
// clipped unless a case asks for it.
std::vector<ExtractedNote> decode (const Gram& g, ExtractSettings settings = {}, double duration = 100.0)
{
    return decodePolyphonic (g.p, settings, 60.0, 10.0, duration, nullptr, nullptr, nullptr);
}
} // namespace

TEST (PolyphonicDecoder, AHeldNoteBecomesOneNoteWithItsCurves)
{
    const auto notes = decode (Gram (200).note (60, 20, 80, 0.8f));
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes[0];
    EXPECT_EQ (n.pitch, 60);
    EXPECT_NEAR (n.startBeat, 10.0 + polyFrameSeconds (20), 1e-9); // 60 BPM: beats are seconds
    EXPECT_NEAR (n.startBeat + n.lengthBeats, 10.0 + polyFrameSeconds (80), 0.03);
    // The level sets the velocity: 0.8 * 127 = 101.6, rounded to 102. The same level maps to (0.8
    // - 1.0) * 36 = -7.2 dB in the curve.
    EXPECT_EQ (n.velocity, (int) std::lround (0.8 * 127));
    EXPECT_NEAR (n.centsOffset, 0.0, 1e-6);
    ASSERT_FALSE (n.levelCurve.empty());
    EXPECT_NEAR (n.levelCurve.front().levelDb, (0.8 - 1.0) * 36.0, 0.01);
    EXPECT_EQ (n.pitchCurve.size(), n.levelCurve.size());

    EXPECT_NEAR (polyFrameSeconds (142), 142.0 * 256.0 / 22050.0, 1e-12);
}

TEST (PolyphonicDecoder, QuietNotesAndBassGhostsAreDropped)
{
    ExtractSettings strict;
    strict.confidenceNeeded = 0.9;
    // Held by value on purpose: note returns a reference to the temporary, which is gone after
    // this statement.
    const Gram chord = Gram (200).note (60, 20, 80, 0.95f).note (64, 20, 80, 0.6f);
    EXPECT_EQ (pitchesOf (decode (chord, strict)), (std::vector<int> { 60 }));

    ExtractSettings open;
    open.confidenceNeeded = 0.0;
    EXPECT_EQ (pitchesOf (decode (chord, open)), (std::vector<int> { 60, 64 }));

    // An octave moving with a bass note below MIDI 40 is its harmonic; above a higher note it is a note.
    EXPECT_EQ (pitchesOf (decode (Gram (200).note (33, 20, 90, 0.9f).note (45, 20, 90, 0.6f), open)),
               (std::vector<int> { 33 }));
    // The interval and levels match the pair before; only the lower note's pitch differs, so the
    // octave is kept.
    EXPECT_EQ (pitchesOf (decode (Gram (200).note (45, 20, 90, 0.9f).note (57, 20, 90, 0.6f), open)),
               (std::vector<int> { 45, 57 }));
}

TEST (PolyphonicDecoder, NotesAreClippedToTheSelection)
{
    // The selection ends at frame 60: the first note, frames 20 to 80, is cut there, and the
    // second starts at frame 150 and is dropped.
    const Gram g = Gram (200).note (60, 20, 80, 0.8f).note (67, 150, 190, 0.8f);
    const double duration = polyFrameSeconds (60);
    const auto notes = decode (g, {}, duration);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_NEAR (notes[0].startBeat + notes[0].lengthBeats, 10.0 + duration, 1e-9);

    // Two frames are too few to make a note, however high the level.
    EXPECT_TRUE (decode (Gram (2).note (60, 0, 2, 0.9f)).empty());
}

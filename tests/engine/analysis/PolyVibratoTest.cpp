/*
 * Checks that the polyphonic vibrato pass turns movement heard in the audio into each note's cents
 * curve, and that grace notes and slides are folded into the note they lead to. The cases build
 * note events with flat curves, synthesise matching audio where it is needed and compare start
 * times and curves afterwards. Vibrato and slide results go into a cache that the caller owns, so
 * one case runs a second pass against the same cache.
 */
#include "engine/analysis/extract/PolyVibrato.h"
#include "support/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace velmora::engine::extract;
using analysistest::Segment;

namespace
{
// Curve frames per second, about 86.13: a hop of 256 samples at 22050 Hz.
constexpr double frameRate = 22050.0 / 256.0;

// The curve starts flat at zero cents, so any movement found later was put there by the function
// under test. The length is rounded to whole frames: 0.5 to 1.7 s gives 1.2 * 86.13 = 103.4, so
// 103 frames.
PolyNoteEvent eventOf (int midi, double start, double end)
{
    PolyNoteEvent e;
    e.midiPitch = midi;
    e.startSeconds = start;
    e.endSeconds = end;
    const auto frames = (size_t) std::llround ((end - start) * frameRate);
    e.centsCurve.assign (frames, 0.0f);
    e.activation.assign (frames, 0.8f);
    return e;
}

// The vector must not be empty, because both iterators are dereferenced.
float rangeOf (const std::vector<float>& v)
{
    const auto [lo, hi] = std::minmax_element (v.begin(), v.end());
    return *hi - *lo;
}
} // namespace

TEST (PolyVibrato, VibratoInTheAudioJoinsTheCurve)
{
    struct Case
    {
        const char* name;
        double seconds, depthSemitones, rateHz;
        bool found;
    };

    // The last three rows each change one value of the first, the rate, the depth or the length,
    // and that alone must keep the vibrato from being found.
    for (const auto& c : { Case { "6 Hz, 30 cents", 1.2, 0.3, 6.0, true }, Case { "2 Hz wobble", 1.2, 0.3, 2.0, false },
                           Case { "10 cents", 1.2, 0.1, 6.0, false }, Case { "too short", 0.3, 0.3, 6.0, false } })
    {
        // The tone sounds from 0.3 s and outlasts the event by 0.2 s at both ends, so the note's
        // edges never fall on silence.
        const auto audio = analysistest::synthesise (
            { { 0.3, 0, 0, 0.0 }, { c.seconds + 0.4, 69, 69, 0.4, c.depthSemitones, c.rateHz } }, 22050.0);
        std::vector<PolyNoteEvent> events { eventOf (69, 0.5, 0.5 + c.seconds) };
        polyvibrato::Cache cache;
        polyvibrato::applyVibrato (events, audio, cache, nullptr);

        EXPECT_EQ (rangeOf (events[0].centsCurve) > 30.0f, c.found) << c.name << ": " << rangeOf (events[0].centsCurve);
        // A rejected note leaves an entry too, so the negative answer is also remembered.
        EXPECT_EQ (cache.vibratoCurves.size(), 1u) << c.name;

        // A second decode of the same evidence takes the stored curve.
        std::vector<PolyNoteEvent> again { eventOf (69, 0.5, 0.5 + c.seconds) };
        // The audio is empty here, so a curve with vibrato can only have come from the cache.
        polyvibrato::applyVibrato (again, {}, cache, nullptr);
        EXPECT_EQ (again[0].centsCurve, events[0].centsCurve) << c.name;
    }
}

TEST (PolyVibrato, AGraceNoteBecomesAGlideIntoTheNextNote)
{
    auto grace = eventOf (67, 0.5, 0.6);
    // The two notes overlap by 20 ms, from 0.58 to 0.6 s.
    std::vector<PolyNoteEvent> events { grace, eventOf (69, 0.58, 1.6) };
    polyvibrato::absorbGraceNotes (events);

    ASSERT_EQ (events.size(), 1u);
    const auto& note = events[0];
    // The glide covers whole frames: 0.08 * 86.13 = 6.9 rounds to 7, which puts the new start at
    // about 0.4987 s rather than exactly 0.5.
    const auto frames = (size_t) std::llround (0.08 * frameRate);
    EXPECT_NEAR (note.startSeconds, 0.58 - (double) frames / frameRate, 1e-9);
    // Cents are relative to the surviving note, so 67 seen from 69 is -200. The glide's last frame
    // comes close to zero without reaching it.
    EXPECT_FLOAT_EQ (note.centsCurve.front(), -200.0f);
    EXPECT_LT (note.centsCurve[frames - 1], 0.0f);
    EXPECT_GT (note.centsCurve[frames - 1], -30.0f);
    EXPECT_EQ (note.activation.size(), note.centsCurve.size());

    // A grace note too far from the next note stays a note of its own.
    std::vector<PolyNoteEvent> apart { grace, eventOf (74, 0.58, 1.6) };
    // The times are as above, but the gap is seven semitones instead of two, so the pitch distance
    // alone decides.
    polyvibrato::absorbGraceNotes (apart);
    EXPECT_EQ (apart.size(), 2u);
}

TEST (PolyVibrato, AGlideInTheAudioMovesTheStartEarlier)
{
    // The voice rises from a semitone and a half below for 150 ms before the note the model found.
    const auto audio = analysistest::synthesise ({ { 0.3, 0, 0, 0.0 },
                                                   { 0.05, 67.5, 67.5, 0.4 },
                                                   { 0.15, 67.5, 69, 0.4 },
                                                   { 1.2, 69, 69, 0.4 },
                                                   { 0.3, 0, 0, 0.0 } },
                                                 22050.0);
    std::vector<PolyNoteEvent> events { eventOf (69, 0.5, 1.6) };
    polyvibrato::Cache cache;
    polyvibrato::traceSlides (events, audio, cache, nullptr);

    ASSERT_EQ (events.size(), 1u);
    // Sound begins at 0.3 s and the rise at 0.35 s, so the new start has to fall well inside the
    // glide's lead-in but not in the silence.
    EXPECT_LT (events[0].startSeconds, 0.42);
    EXPECT_GT (events[0].startSeconds, 0.3);
    EXPECT_LT (events[0].centsCurve.front(), -100.0f);
    EXPECT_EQ (events[0].activation.size(), events[0].centsCurve.size());
    EXPECT_EQ (cache.slideResults.size(), 1u);

    // A steady note keeps its times.
    const auto steady = analysistest::synthesise ({ { 0.3, 0, 0, 0.0 }, { 1.6, 69, 69, 0.4 } }, 22050.0);
    // This tone also sounds from 0.3 s, before the event. Earlier sound at the same pitch is no
    // slide and must not pull the start back.
    std::vector<PolyNoteEvent> plain { eventOf (69, 0.5, 1.6) };
    polyvibrato::Cache other;
    polyvibrato::traceSlides (plain, steady, other, nullptr);
    EXPECT_DOUBLE_EQ (plain[0].startSeconds, 0.5);
}

/*
 * Checks the way from a spectrogram to notes, first stage by stage and then as a whole, on
 * spectrograms drawn by hand. The stages follow the data: magnitudes give spectral peaks, peaks
 * give pitch candidates, candidates are joined into tracks over the frames, and tracks are cut
 * into segments that become notes with a pitch curve. The later cases run the full conversion, the
 * trace along a drawn path, and the job that converts on a thread. The job's completions arrive
 * through the message loop, so those cases must pump it before they look at the outcome.
 */
#include "engine/analysis/spectral/HeatmapConversion.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cmath>

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace heatmapconversiontest
{
using namespace velmora::engine::heatmap;
using velmora::model::NoteData;

/** A synthetic spectrogram: frames of 10 ms (0.02 beat at 120 BPM) with a faint floor, and tones drawn as their
    harmonics (amplitude 1 / h, each a peak with two lower neighbours).
*/
struct Fixture
{
    int frames = 0;
    std::vector<float> magnitudes;
    // Points into the vector above, so the vector must not be resized, and a copied fixture would
    // still have its view on the first one's data.
    SpectrogramFrames view;

    // The 348 bins are four to a semitone from pitch 21 upwards, so bin 0 is pitch 21 and bin 347
    // is pitch 107.75.
    explicit Fixture (int frameCount, float floor = 0.001f)
        : frames (frameCount)
        , magnitudes ((size_t) frameCount * 348u, floor)
    {
        view.magnitudes = magnitudes.data();
        view.frames = frames;
        view.startBeat = 0.0;
        // The end is that of the last frame: 60 frames end at beat 1.2.
        view.endBeat = frames * 0.02;
        view.tempo = 120.0;
    }

    // Frames lie one after another, 348 bins each. The indices are not checked, so a caller has to
    // stay within the view.
    float& at (int frame, int bin) { return magnitudes[(size_t) frame * 348u + (size_t) bin]; }

    // Adds one tone to one frame. It can be called repeatedly on a frame to build a chord.
    void tone (int frame, double pitch, int harmonics = 6, float level = 1.0f)
    {
        for (int h = 1; h <= harmonics; ++h)
        {
            // Harmonic h lies 12 * log2(h) semitones above the fundamental. For pitch 69 the
            // fundamental is bin 48 * 4 = 192 and the second harmonic bin 60 * 4 = 240.
            const int bin = (int) std::lround ((pitch + 12.0 * std::log2 ((double) h) - 21.0) * 4.0);

            // The first and last bin are left out as well, because a peak also writes the bins on
            // both sides of it.
            if (bin < 1 || bin > 346)
                continue;

            const float m = level / (float) h;
            // Taking the larger value keeps a weak harmonic of one tone from lowering a strong
            // peak of another already drawn there.
            at (frame, bin) = std::max (at (frame, bin), m);
            at (frame, bin - 1) = std::max (at (frame, bin - 1), m * 0.3f);
            at (frame, bin + 1) = std::max (at (frame, bin + 1), m * 0.3f);
        }
    }
};

HeatmapSettings defaults() { return {}; }

// Runs the message loop in steps of 10 ms until the condition holds, for at most 500 steps or
// about 5 s. It gives no sign of running out of time, so callers check their condition again
// afterwards.
void pumpUntil (const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

//==============================================================================
TEST (HeatmapCandidates, MagnitudeBlendsBetweenBinsAndReadsZeroOutside)
{
    Fixture f (2, 0.0f);
    f.at (0, 347) = 0.8f;
    f.at (0, 10) = 0.2f;
    f.at (0, 11) = 0.6f;

    struct Case
    {
        int frame;
        double bin;
        float expected;
    };

    // Bin 10.25 is three quarters of 0.2 plus one quarter of 0.6, which is 0.3. Bin 347.5 blends
    // the last bin with a zero beyond the edge, half of 0.8. The last two rows ask for frames
    // outside the two that exist.
    for (const auto& c : { Case { 0, 347.5, 0.4f }, Case { 0, 10.25, 0.3f }, Case { 0, -0.5, 0.0f },
                           Case { 0, 400.0, 0.0f }, Case { 5, 10.0, 0.0f }, Case { -1, 10.0, 0.0f } })
        EXPECT_NEAR (f.view.magnitudeAt (c.frame, c.bin), c.expected, 1.0e-6) << c.frame << " " << c.bin;
}

TEST (HeatmapCandidates, FlatnessOfEqualAndSingleBinFrames)
{
    Fixture f (3, 0.0f);

    // Frame 0 is level, frame 1 gets a single line below, and frame 2 is left at zero, where a
    // ratio of means would otherwise be zero over zero.
    for (int b = 0; b < 348; ++b)
        f.at (0, b) = 0.5f;

    f.at (1, 100) = 1.0f;
    const auto context = makeFrameContext (f.view, defaults());
    EXPECT_NEAR (spectralFlatness (context, 0), 1.0, 1.0e-9);
    EXPECT_LT (spectralFlatness (context, 1), 1.0e-6);
    EXPECT_NEAR (spectralFlatness (context, 2), 1.0, 1.0e-9) << "an empty frame counts as noise";
}

TEST (HeatmapCandidates, PeaksOfEqualNeighboursAndTheirSpacing)
{
    struct Case
    {
        // The bins set in an otherwise silent frame, with their magnitudes.
        std::vector<std::pair<int, float>> bins;
        std::vector<int> peaks;
    };

    const std::vector<Case> cases {
        { { { 100, 0.5f }, { 101, 0.5f }, { 102, 0.1f } }, { 101 } }, // the left of two equal bins is no peak
        { { { 100, 0.5f }, { 103, 0.8f } }, { 103 } }, // 3 bins apart: only the stronger
        { { { 100, 0.5f }, { 104, 0.8f } }, { 100, 104 } }, // 4 bins apart: both
        { { { 100, 0.03f } }, {} }, // below the floor
    };

    for (const auto& c : cases)
    {
        Fixture f (1, 0.0f);

        for (auto [bin, m] : c.bins)
            f.at (0, bin) = m;

        const auto context = makeFrameContext (f.view, defaults());
        const auto peaks = pickSpectralPeaks (context, 0);
        // Must stop the case on a mismatch, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ (peaks.size(), c.peaks.size());

        // Half a bin of tolerance allows a peak position refined between bins.
        for (size_t i = 0; i < peaks.size(); ++i)
            EXPECT_NEAR (peaks[i].bin, c.peaks[i], 0.5);
    }
}

TEST (HeatmapCandidates, OctaveSuspectRuleAndMonophonicPick)
{
    // A tone with a strong second harmonic: nothing below the fundamental, so it is no suspect and wins
    Fixture f (2);
    f.tone (0, 57.0);
    // Bin 192 is the second harmonic of pitch 57; this raises it from 0.5 to 0.9, close to the
    // fundamental's 1.0, which tempts the pick to jump an octave up.
    f.at (0, (69 - 21) * 4) = 0.9f;
    const auto context = makeFrameContext (f.view, defaults());
    const auto peaks = pickSpectralPeaks (context, 0);
    const auto mono = pickMonoCandidate (context, 0, peaks);
    ASSERT_EQ (mono.size(), 1u);
    // One bin is a quarter of a semitone, so 0.26 admits an error of one bin and no more.
    EXPECT_NEAR (mono[0].pitch, 57.0, 0.26);

    // Its second harmonic is a suspect: the octave below carries energy and its third harmonic too
    const double second = (69.0 - 21.0) * 4.0;
    EXPECT_TRUE (isOctaveUpSuspect (context, 0, second, harmonicSalience (context, 0, second)));
    const double fundamental = (57.0 - 21.0) * 4.0;
    EXPECT_FALSE (isOctaveUpSuspect (context, 0, fundamental, harmonicSalience (context, 0, fundamental)));

    // A suspect alone is chosen: with no plain candidate strong enough, the group of suspects wins
    const std::vector<SpectralPeak> onlySecond { { second, 0.9f } };
    const auto alone = pickMonoCandidate (context, 0, onlySecond);
    ASSERT_EQ (alone.size(), 1u);
    EXPECT_NEAR (alone[0].pitch, 69.0, 1.0e-9);
}

TEST (HeatmapCandidates, PolyphonyOnOneHarmonicToneGivesOneCandidate)
{
    Fixture f (1);
    // Eight harmonics leave peaks up to three octaves above the fundamental, and none of them may
    // be reported as a pitch of its own.
    f.tone (0, 50.0, 8);
    auto settings = defaults();
    settings.monophonic = false;
    const auto context = makeFrameContext (f.view, settings);
    const auto picked = pickPolyCandidates (context, 0, pickSpectralPeaks (context, 0));
    ASSERT_EQ (picked.size(), 1u);
    EXPECT_NEAR (picked[0].pitch, 50.0, 0.26);
}

TEST (HeatmapCandidates, MinimumSalienceIsAcceptedInMonoAndRejectedInPoly)
{
    Fixture f (1);
    f.tone (0, 60.0);
    auto settings = defaults();
    auto context = makeFrameContext (f.view, settings);
    const auto peaks = pickSpectralPeaks (context, 0);
    ASSERT_FALSE (peaks.empty());
    // One peak is enough, and leaves no other candidate that could fill the result.
    const std::vector<SpectralPeak> one { peaks.front() };
    // The limit is set to exactly the salience of this peak. The monophonic pick accepts equality,
    // the polyphonic one needs a salience above the limit.
    settings.minimumSalience = harmonicSalience (context, 0, one[0].bin);
    // The context has to be made again for the new limit to reach the picks.
    context = makeFrameContext (f.view, settings);
    EXPECT_EQ (pickMonoCandidate (context, 0, one).size(), 1u);
    EXPECT_TRUE (pickPolyCandidates (context, 0, one).empty());
}

//==============================================================================
TEST (HeatmapTracks, GapsAreFilledAndShortTracksNeverConfirm)
{
    // No tone is drawn: candidates are passed in directly, and the view serves to give the frame
    // context its timing.
    Fixture f (40);
    const auto context = makeFrameContext (f.view, defaults());
    std::vector<PitchTrack> live, finished;
    const std::vector<PitchCandidate> heard { { 60.0, 0.5f } }, none;
    int frame = 0;

    // The pitch is heard in frames 0, 1 and 4. The two silent frames are bridged, so the track has
    // five entries, and the filled ones carry salience 0 to mark that nothing was heard there.
    for (const auto* c : { &heard, &heard, &none, &none, &heard })
        advancePitchTracks (context, frame++, *c, live, finished);

    ASSERT_EQ (live.size(), 1u);
    EXPECT_EQ (live[0].pitches.size(), 5u);
    EXPECT_EQ (live[0].saliences[2], 0.0f);
    EXPECT_EQ (live[0].saliences[3], 0.0f);
    EXPECT_TRUE (live[0].confirmed);

    // Matched in only two frames, then silent past the gap: dropped
    live.clear();

    for (int i = 0; i < 2; ++i)
        advancePitchTracks (context, i, heard, live, finished);

    // One silent frame more than the longest gap allowed, just enough to end the track.
    for (int i = 2; i < 2 + context.maximumGapFrames + 1; ++i)
        advancePitchTracks (context, i, none, live, finished);

    EXPECT_TRUE (live.empty());
    // A track that ends unconfirmed is thrown away instead of being handed on as finished.
    EXPECT_TRUE (finished.empty());
}

TEST (HeatmapTracks, MedianFilterTable)
{
    struct Case
    {
        std::vector<double> in;
        int window;
        std::vector<double> out;
    };

    // The window is cut short at the ends, and an even number of values yields the upper of the
    // two middle ones. In the first row the window at index 0 holds 1 and 9 and gives 9, at index
    // 1 it holds 1, 9, 2 and gives 2, and at the last index it holds 3 and 4 and gives 4.
    for (const auto& c :
         { Case { { 1, 9, 2, 3, 4 }, 3, { 9, 2, 3, 3, 4 } }, Case { { 5, 1, 7 }, 1, { 5, 1, 7 } }, Case { {}, 5, {} },
           Case { { 4, 8, 6, 2 }, 5, { 6, 6, 6, 6 } }, Case { { 4, 8 }, 3, { 8, 8 } } })
        EXPECT_EQ (medianFilter (c.in, c.window), c.out);
}

TEST (HeatmapTracks, SimplifyKeepsOnlyWhatLeavesTheChord)
{
    const std::vector<std::pair<double, double>> line { { 0, 0 }, { 0.25, 0.25 }, { 0.5, 0.5 }, { 1, 1 } };
    std::vector<bool> retain (4, false);
    // The caller marks both end points itself; the function then adds the inner points worth
    // keeping.
    retain.front() = retain.back() = true;
    simplifyCurvePoints (line, 0, 3, 0.05, retain);
    EXPECT_EQ (retain, (std::vector<bool> { true, false, false, true }));

    const std::vector<std::pair<double, double>> vee { { 0, 0 }, { 0.25, 0.5 }, { 0.5, 1 }, { 0.75, 0.5 }, { 1, 0 } };
    std::vector<bool> apex (5, false);
    apex.front() = apex.back() = true;
    // The apex is 1.0 away from the chord between the ends, far beyond 0.05, so it stays. The
    // points at 0.25 and 0.75 then lie exactly on the two new chords and go.
    simplifyCurvePoints (vee, 0, 4, 0.05, apex);
    EXPECT_EQ (apex, (std::vector<bool> { true, false, true, false, true }));
}

TEST (HeatmapTracks, SegmentsAndShortNotes)
{
    Fixture f (100);
    auto settings = defaults();
    const auto context = makeFrameContext (f.view, settings);

    // A clean step from 60 to 62 holding steady on both sides: two segments
    PitchTrack step;
    step.confirmed = true;

    // Twenty frames on each side are 200 ms, and the jump of two semitones between them falls in a
    // single frame.
    for (int i = 0; i < 40; ++i)
        step.pitches.push_back (i < 20 ? 60.0 : 62.0), step.saliences.push_back (0.5f);

    const auto pieces = segmentPitchTrack (context, step);
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_EQ (buildExtractedNote (context, pieces[0]).pitch, 60);
    EXPECT_EQ (buildExtractedNote (context, pieces[1]).pitch, 62);

    // A single frame: a one-point curve at t 0, one frame long
    PitchTrack single;
    // The note starts at the centre of its frame, (10 + 0.5) * 0.02 = 0.21 beat, and is 0.02 beat
    // long.
    single.startFrame = 10;
    single.pitches = { 61.2 };
    single.saliences = { 0.4f };
    const auto note = buildExtractedNote (context, single);
    ASSERT_EQ (note.curve.size(), 1u);
    EXPECT_EQ (note.curve[0].t, 0.0);
    EXPECT_NEAR (note.length, 0.02, 1.0e-12);
    EXPECT_NEAR (note.start, 10.5 * 0.02, 1.0e-12);

    // Pitch choice 2 with a window of 3 frames on two frames reads the second
    settings.pitchChoice = 2;
    // 25 ms are 2.5 frames of 10 ms, which become a window of 3.
    settings.medianWindowMs = 25.0;
    const auto choice = makeFrameContext (f.view, settings);
    ASSERT_EQ (choice.medianWindowFrames, 3);
    PitchTrack two;
    two.pitches = { 60.0, 63.1 };
    two.saliences = { 0.5f, 0.5f };
    // 63.1 rounds to 63. The mean of the two frames is 61.55 and would have given 62, so the
    // expected value tells the two apart.
    EXPECT_EQ (buildExtractedNote (choice, two).pitch, 63);
}

//==============================================================================
TEST (HeatmapConversion, SteadyToneGlideAndTwoTones)
{
    // A steady tone: one note with a flat two-point curve (two points keep no handles)
    {
        Fixture f (60);

        // The frames before 5 and from 55 on hold just the floor, so the note has to begin and end
        // inside the view.
        for (int i = 5; i < 55; ++i)
            f.tone (i, 69.0);

        const auto notes = convertSpectrogramToNotes (f.view, defaults(), nullptr, {});
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].pitch, 69);
        // The tolerance of 0.05 beat is two and a half frames.
        EXPECT_NEAR (notes[0].start, 5.5 * 0.02, 0.05);
        EXPECT_EQ (notes[0].velocity, defaults().minimumVelocity) << "one note: its salience is the lowest";
        ASSERT_EQ (notes[0].curve.size(), 2u);
        EXPECT_FALSE (notes[0].curve[0].hasHandles);
    }

    // A slow glide over one semitone: one note whose curve rises
    {
        Fixture f (120);

        // The glide covers 0.99 semitone, but tone rounds to quarter semitones, so it reaches the
        // conversion as small steps that must not split the note.
        for (int i = 10; i < 110; ++i)
            f.tone (i, 60.0 + (i - 10) / 100.0);

        const auto notes = convertSpectrogramToNotes (f.view, defaults(), nullptr, {});
        ASSERT_EQ (notes.size(), 1u);
        ASSERT_GE (notes[0].curve.size(), 2u);
        // Less than the full 0.99, because smoothing and simplifying can flatten the ends of the
        // curve.
        EXPECT_GT (notes[0].curve.back().value - notes[0].curve.front().value, 0.6);
    }

    // Two tones at once: two notes in polyphonic mode, one in monophonic
    {
        Fixture f (60);

        // The upper tone is slightly weaker, so the monophonic mode has a clear winner.
        for (int i = 5; i < 55; ++i)
            f.tone (i, 60.0), f.tone (i, 64.0, 6, 0.9f);

        auto poly = defaults();
        poly.monophonic = false;
        auto notes = convertSpectrogramToNotes (f.view, poly, nullptr, {});
        ASSERT_EQ (notes.size(), 2u);
        // The two notes start together, so the case sorts them by pitch instead of relying on the
        // order they are returned in.
        std::sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.pitch < b.pitch; });
        EXPECT_EQ (notes[0].pitch, 60);
        EXPECT_EQ (notes[1].pitch, 64);
        EXPECT_EQ (convertSpectrogramToNotes (f.view, defaults(), nullptr, {}).size(), 1u);
    }
}

TEST (HeatmapConversion, CancelAndEmptyViewsGiveNothingAndProgressEnds)
{
    Fixture f (60);

    for (int i = 5; i < 55; ++i)
        f.tone (i, 69.0);

    // Raised before the call, so the conversion has to notice it without outside help.
    std::atomic<bool> cancel { true };
    EXPECT_TRUE (convertSpectrogramToNotes (f.view, defaults(), &cancel, {}).empty());

    // Starts at a value progress does not take, so a callback that is not called shows up as -1.
    float last = -1.0f;
    cancel = false;
    EXPECT_FALSE (convertSpectrogramToNotes (f.view, defaults(), &cancel, [&] (float p) { last = p; }).empty());
    EXPECT_EQ (last, 1.0f);

    SpectrogramFrames empty;
    // A view without frames, and below it a path of a single point, span no time, so there is
    // nothing to make a note from.
    EXPECT_TRUE (convertSpectrogramToNotes (empty, defaults(), nullptr, {}).empty());
    EXPECT_TRUE (traceAlongPath (empty, defaults(), { { 0, 60 }, { 10, 60 } }, 1.5).empty());
    EXPECT_TRUE (traceAlongPath (f.view, defaults(), { { 0, 60 } }, 1.5).empty());
}

TEST (HeatmapConversion, TraceFollowsTheLineAndRunsTheSameBackwards)
{
    Fixture f (80);

    for (int i = 0; i < 80; ++i)
        f.tone (i, 62.0);

    // The drawn points miss the tone at 62 by up to 0.6 semitone, which is within the reach of
    // 1.5. The note must take the pitch of the tone, not that of the line.
    const std::vector<TracePoint> forwards { { 5, 62.6 }, { 40, 61.7 }, { 70, 62.4 } };
    const auto notes = traceAlongPath (f.view, defaults(), forwards, 1.5);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 62);
    // Unlike a single note from the full conversion, a traced note does not fall to the lowest
    // velocity when it has energy under it.
    EXPECT_GT (notes[0].velocity, defaults().minimumVelocity);

    // The direction in which a line is drawn must not matter, so start and length are compared
    // without a wide tolerance.
    const std::vector<TracePoint> backwards (forwards.rbegin(), forwards.rend());
    const auto again = traceAlongPath (f.view, defaults(), backwards, 1.5);
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (again[0].pitch, notes[0].pitch);
    EXPECT_DOUBLE_EQ (again[0].start, notes[0].start);
    EXPECT_DOUBLE_EQ (again[0].length, notes[0].length);

    // Over silence the note keeps to the drawn path with no salience: the lowest velocity
    Fixture quiet (80);
    const auto drawn = traceAlongPath (quiet.view, defaults(), { { 5, 66.0 }, { 70, 66.0 } }, 1.5);
    ASSERT_EQ (drawn.size(), 1u);
    EXPECT_EQ (drawn[0].pitch, 66);
    EXPECT_EQ (drawn[0].velocity, defaults().minimumVelocity);
    EXPECT_EQ (drawn[0].meanSalience, 0.0);
}

TEST (HeatmapConversion, NoteDataColoursCurvesAndVelocityOfEqualNotes)
{
    struct Case
    {
        double salience;
        bool amber;
    };

    // The limit for the amber warning colours lies above 0.05 and at or below 0.1: a note with a
    // weak salience is marked, a clearer one keeps its normal colours.
    for (const auto& c : { Case { 0.05, true }, Case { 0.1, false } })
    {
        velmora::engine::heatmap::ExtractedNote e;
        e.pitch = 70;
        e.meanSalience = c.salience;
        // The middle point carries handles, the outer two do not. The checks below read its
        // outgoing x and incoming y, which would show swapped handles or swapped axes.
        e.curve = { { 0.0, 0.1 }, { 0.5, 0.3, true, 0.1, 0.02, -0.1, -0.02 }, { 1.0, 0.0 } };
        const auto n = extractedNoteToNoteData (e, false);
        EXPECT_EQ (n.customColours, c.amber);

        if (c.amber)
        {
            EXPECT_EQ (n.colourTop, 0x80F59E0Bu);
            EXPECT_EQ (n.colourBottom, 0x80D97706u);
        }

        ASSERT_EQ (n.pitchPoints.size(), 3u);
        EXPECT_EQ (n.pitchPoints[1].outX(), 0.1);
        EXPECT_EQ (n.pitchPoints[1].inY(), -0.02);
        // The pitch curve has three points, while pressure has two, so the pressure curve is not
        // built point by point from the pitch.
        EXPECT_EQ (n.pressurePoints.size(), 2u);
        EXPECT_EQ (n.slidePoints[0].value, 0.5);
    }

    // Three equal tones: one mean salience, so every velocity is the lowest
    Fixture f (200);

    // The tones fill frames 10 to 49, 70 to 109 and 130 to 169 at pitches 60, 65 and 70. The 20
    // silent frames between them keep the notes apart.
    for (int k = 0; k < 3; ++k)
        for (int i = 10 + k * 60; i < 50 + k * 60; ++i)
            f.tone (i, 60.0 + k * 5);

    const auto notes = convertSpectrogramToNotes (f.view, defaults(), nullptr, {});
    ASSERT_EQ (notes.size(), 3u);

    // With equal saliences the range to scale over has no width, and the notes must still get a
    // valid velocity.
    for (const auto& n : notes)
        EXPECT_EQ (n.velocity, defaults().minimumVelocity);
}

//==============================================================================
TEST (HeatmapJobTest, CompletesOnceAndASecondStartCancelsTheFirst)
{
    Fixture f (60);

    for (int i = 5; i < 55; ++i)
        f.tone (i, 69.0);

    HeatmapJob job;
    bool called = false;
    std::vector<NoteData> got;
    job.start (f.magnitudes, {}, f.frames, 0.0, f.frames * 0.02, 120.0, defaults(),
               [&] (std::vector<NoteData> notes)
               {
                   // Catches a second completion of the same job.
                   EXPECT_FALSE (called);
                   called = true;
                   got = std::move (notes);
               });
    // The completion captures locals by reference, so the case waits for it here while they still
    // exist.
    pumpUntil ([&] { return called; });
    ASSERT_TRUE (called);
    ASSERT_EQ (got.size(), 1u);
    EXPECT_EQ (got[0].pitch, 69);
    EXPECT_FALSE (job.isRunning());
    EXPECT_EQ (job.getProgress(), 1.0f);

    // A second start while a long view converts cancels it and waits: the first completes empty, the second with notes
    Fixture big (4000);

    // 4000 frames are 40 s of sound, with a new pitch every 100 frames, which gives the thread
    // enough work to be still busy at the second start.
    for (int i = 0; i < 4000; ++i)
        big.tone (i, 60.0 + (i / 100) % 12);

    int firstCalls = 0, secondCalls = 0;
    std::vector<NoteData> second;
    // Holds one note at first, so an empty list later proves that the completion really delivered
    // one.
    std::vector<NoteData> first { NoteData() };
    job.start (big.magnitudes, {}, big.frames, 0.0, big.frames * 0.02, 120.0, defaults(),
               [&] (std::vector<NoteData> notes)
               {
                   ++firstCalls;
                   first = std::move (notes);
               });
    EXPECT_TRUE (job.isRunning());
    job.start (f.magnitudes, {}, f.frames, 0.0, f.frames * 0.02, 120.0, defaults(),
               [&] (std::vector<NoteData> notes)
               {
                   ++secondCalls;
                   second = std::move (notes);
               });
    pumpUntil ([&] { return firstCalls > 0 && secondCalls > 0; });
    // Runs the loop a little longer, so that a surplus completion would still be counted below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (firstCalls, 1);
    EXPECT_TRUE (first.empty());
    EXPECT_EQ (secondCalls, 1);
    EXPECT_EQ (second.size(), 1u);
}

TEST (HeatmapJobTest, AViewWithoutFramesAndAThreadThatCannotStartCompleteEmpty)
{
    HeatmapJob job;
    Fixture f (60);

    for (int i = 5; i < 55; ++i)
        f.tone (i, 69.0);

    // The first pass has no frames and a thread that could start; the second has a good view and a
    // thread that is made to fail. Both still owe the caller a completion.
    for (bool failStart : { false, true })
    {
        job.failThreadStartForTest = failStart;
        bool called = false;
        // Filled in advance so that an empty list can be told from a completion that brought
        // nothing.
        std::vector<NoteData> got { NoteData() };
        job.start (failStart ? f.magnitudes : std::vector<float>(), {}, failStart ? f.frames : 0, 0.0, 1.0, 120.0,
                   defaults(),
                   [&] (std::vector<NoteData> notes)
                   {
                       called = true;
                       got = std::move (notes);
                   });
        pumpUntil ([&] { return called; });
        EXPECT_TRUE (called) << failStart;
        EXPECT_TRUE (got.empty()) << failStart;
        EXPECT_FALSE (job.isRunning());
        // Progress stays at 0 when no conversion took place, in contrast to the 1 left by a
        // finished one.
        EXPECT_EQ (job.getProgress(), 0.0f);
    }
}

TEST (HeatmapJobTest, ACompletionAfterTheJobIsGoneDoesNothing)
{
    Fixture f (60);
    // Declared outside the block, because the completion refers to it and must have a valid target
    // if it were to run after the job is gone.
    bool called = false;

    {
        HeatmapJob job;
        job.start (f.magnitudes, {}, f.frames, 0.0, f.frames * 0.02, 120.0, defaults(),
                   [&] (std::vector<NoteData>) { called = true; });
    }

    // The loop was not run while the job existed, so a completion still queued would be delivered
    // here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (called);
}

} // namespace heatmapconversiontest

#include <benchmark/benchmark.h>

#include "model/notes/NoteData.h"
#include "model/notes/NoteSequence.h"
#include "model/notes/PitchCurveSimplify.h"
#include "model/notes/PitchLfoDetect.h"
#include "model/tools/FlipEngine.h"
#include "model/tools/QuantizeEngine.h"

#include <cmath>
#include <random>

using namespace velmora::model;

// Each preview step of a note tool runs inside a quarter of a 16.7 ms frame (4 ms): a Quantize preview of
// 2,000 notes, a Musical simplify of a 4,000-point curve. A vibrato search over 10 s of capture fits in one
// frame (16.7 ms).

namespace
{
std::vector<NoteData> playedNotes (int count)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> jitter (-0.06, 0.06);
    std::vector<NoteData> notes;
    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 48 + (int) (random() % 24);
        n.start = std::max (0.0, i * 0.25 + jitter (random));
        n.length = 0.2 + jitter (random);
        if (i % 4 == 0)
            n.pitchPoints = { CurvePoint (0, -1), CurvePoint (0.1, 0), CurvePoint (1, 0) };
        notes.push_back (n);
    }
    return notes;
}

void quantizePreview (benchmark::State& state)
{
    const auto notes = playedNotes (2000);
    const auto seed = quantizeSeedForNotes (notes);
    QuantizeSettings settings;
    settings.endStrength = 0.5f;
    for (auto _ : state)
        benchmark::DoNotOptimize (quantizeNotes (notes, settings, 120.0, seed));
}
BENCHMARK (quantizePreview)->Unit (benchmark::kMillisecond);

CurvePointList capturedCurve (int count)
{
    std::mt19937 random (5);
    std::normal_distribution<double> noise (0.0, 0.01);
    CurvePointList points;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        const double shape = t < 0.2 ? 0.0 : (t < 0.4 ? (t - 0.2) * 10 : 2.0 + 0.5 * std::sin (t * 40.0));
        points.emplace_back (t, shape + noise (random));
    }
    return points;
}

void musicalSimplify (benchmark::State& state)
{
    const auto curve = capturedCurve (4000);
    const auto params = pitchSimplifyParams (1.0, false, 0.25, 0.0, 8.0);
    for (auto _ : state)
        benchmark::DoNotOptimize (simplifyCurveMusical (curve, params));
}
BENCHMARK (musicalSimplify)->Unit (benchmark::kMillisecond);

void vibratoSearch (benchmark::State& state)
{
    // 10 s at 120 BPM (20 beats), captured at 500 points a second, a 5.5 Hz vibrato.
    NoteData note;
    note.length = 20.0;
    const int count = 5000;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        note.pitchPoints.emplace_back (t, 0.4 * std::sin (6.283185307179586 * 55.0 * t));
    }

    for (auto _ : state)
    {
        auto copy = note;
        benchmark::DoNotOptimize (detectPitchLfos (copy, LfoDetectParams::gentle()));
    }
}
BENCHMARK (vibratoSearch)->Unit (benchmark::kMillisecond);
//==============================================================================
// Flip: mirroring 5,000 selected notes with curves, LFOs and chops in time, and writing them back in one store
// step, fits in one frame (16.7 ms).
std::vector<NoteData> flipBenchNotes (int count)
{
    auto notes = playedNotes (count);

    for (auto& n : notes)
    {
        n.pitchPoints = { CurvePoint (0, -1), CurvePoint (0.3, 0.5, -0.1, 0.2, 0.1, -0.2), CurvePoint (1, 0) };
        n.pressurePoints = { CurvePoint (0, 0.2), CurvePoint (0.5, 0.9), CurvePoint (1, 0.4) };
        NoteLfo lfo;
        lfo.t0 = 0.3;
        lfo.ai0 = 1;
        lfo.ai1 = 2;
        lfo.renderedPoints.assign (16, CurvePoint (0.5, 0.25));
        n.lfos = { lfo };
        n.hasChop = true;
        n.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75 };
    }

    return notes;
}

void flipFiveThousandNotes (benchmark::State& state)
{
    NoteSequence store;
    store.setNotes (flipBenchNotes (5000));
    bool horizontal = true;

    for (auto _ : state)
    {
        // One flip as the user makes it: the undo history is not full, so no old step is freed on the way
        state.PauseTiming();
        store.clearUndoHistory();
        state.ResumeTiming();

        auto notes = store.copyNotes();
        auto flipped = notes;

        if (horizontal)
            flipNotesHorizontal (flipped);
        else
            flipNotesVertical (flipped);

        auto edit = store.edit();
        NoteSequence::NoteList changed;

        for (size_t i = 0; i < flipped.size(); ++i)
            if (! (flipped[i] == notes[i]))
                changed.push_back (flipped[i]);

        store.replaceNotesById (changed);
        edit.commit();
        horizontal = ! horizontal;
    }
}
BENCHMARK (flipFiveThousandNotes)->Unit (benchmark::kMillisecond);
} // namespace

#include <benchmark/benchmark.h>

#include "engine/io/ChopRhythmLibrary.h"
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/curves/PitchCurveSimplify.h"
#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteData.h"
#include "model/tools/ChopEngine.h"
#include "model/tools/ChopRhythmFiles.h"
#include "model/tools/FlipEngine.h"
#include "model/tools/JoinEngine.h"
#include "model/tools/QuantizeEngine.h"
#include "model/tools/StrumEngine.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollChopLauncher.h"
#include "ui/roll/tools/RollStrumLauncher.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/RampDialog.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace velmora::model;

// Each preview step of a note tool runs inside a quarter of a 16.7 ms frame (4 ms): a Quantize preview of
// 2,000 notes, a Ramp preview of 1,000 notes, a Musical simplify of a 4,000-point curve. A vibrato search over 10 s of capture fits in one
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

// Strum: one preview step of the Strum window, 2,000 notes in 500 four-note chords; the kept notes are written
// back and strummed again in one store batch, its one publish included (within 4 ms)
void strumPreview (benchmark::State& state)
{
    NoteSequence store;
    std::mt19937 random (11);

    for (int chord = 0; chord < 500; ++chord)
        for (int voice = 0; voice < 4; ++voice)
        {
            NoteData n;
            n.pitch = 48 + (int) (random() % 36);
            n.start = chord * 1.0 + 0.01 * voice;
            n.length = 0.9;
            n.pitchPoints = { CurvePoint (0, 0), CurvePoint (0.5, 0.3), CurvePoint (1, 0) };
            store.addNote (n);
        }

    const auto sources = store.copyNotes();
    std::set<int> ids;
    for (const auto& n : sources)
        ids.insert (n.id);

    StrumOptions options;
    options.amount = 0.25;
    options.shape = { CurvePoint (0, -1), CurvePoint (0.5, -0.75), CurvePoint (0.8, -0.35), CurvePoint (1, 0) };

    for (auto _ : state)
    {
        NoteSequence::ScopedBatch batch (store);
        store.replaceNotesById (sources);
        benchmark::DoNotOptimize (velmora::ui::strumNotes (store, sources, ids, options));
    }
}
BENCHMARK (strumPreview)->Unit (benchmark::kMillisecond);
// End of the Strum block

//==============================================================================
// Ramp: one preview step of the Ramp window on 1,000 selected notes (a quarter of a 16.7 ms frame), its one
// publish included: every note rebuilt from its launch copy, written in one store batch, the working copy synced.
void rampPreview (benchmark::State& state)
{
    using namespace velmora::ui;
    NoteSequence store;
    std::set<int> ids;

    for (int i = 0; i < 1000; ++i)
    {
        const int id = NoteEdits::addNoteAt (store, 48 + i % 24, 0.5 * i, 0.4);
        ids.insert (id);

        if (i % 3 == 0)
            NoteEdits::setPitchPoints (store, id,
                                       { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    }

    PianoRollEditor roll (store);
    roll.setSize (1200, 700);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds (ids);
    roll.getSelection().setPrimaryId (*ids.begin());
    roll.getToolLaunchers().showRampDialog();
    auto& depth = roll.getToolWindows().rampDialog->getDepthSlider();
    bool deep = false;

    for (auto _ : state)
    {
        deep = ! deep;
        depth.setValue (deep ? 12.0 : 7.0, juce::sendNotificationSync);
    }

    benchmark::DoNotOptimize (store.getVersion());
    roll.getToolWindows().rampDialog->onCancel();
}
BENCHMARK (rampPreview)->Unit (benchmark::kMillisecond);
// End of Ramp

//==============================================================================
// Expression Bake: writing a shape layer into the notes' own curves. Bake is a command run once, not a preview: the
// pressure shape of 1,000 notes whose pressure lanes already bend (the slow path: lane and shape merged, checked
// against the clamped combination and sampled again) within 0.2 s, the velocity shape of 500 notes chopped into 16
// slices within one frame (16.7 ms).
CurvePointList bentPressureLane()
{
    CurvePointList lane;
    for (int i = 0; i <= 8; ++i)
        lane.emplace_back (i / 8.0, 0.5 + 0.4 * std::sin (i * 0.9), -0.03, 0.02, 0.03, -0.02);
    lane.front().setInHandle (0.0, 0.0);
    lane.back().setOutHandle (0.0, 0.0);
    return lane;
}

CurvePointList swellShape()
{
    CurvePointList shape;
    for (int i = 0; i <= 16; ++i)
        shape.emplace_back (i / 16.0, 0.9 * std::sin (i / 16.0 * 3.14159));
    return shape;
}

void expressionBakePressure (benchmark::State& state)
{
    const auto lane = bentPressureLane();
    const auto shape = swellShape();
    for (auto _ : state)
        for (int note = 0; note < 1000; ++note)
            benchmark::DoNotOptimize (renderLayerCurve (lane, 0, note % 2 == 0 ? 0 : 1, shape));
}
BENCHMARK (expressionBakePressure)->Unit (benchmark::kMillisecond);

void expressionBakeChoppedVelocity (benchmark::State& state)
{
    NoteData chopped;
    chopped.hasChop = true;
    for (int i = 0; i <= 16; ++i)
        chopped.chop->slicePositions.push_back (i / 16.0);
    ExprLayer layer;
    layer.target = 3;
    layer.combine = 1;
    layer.renderedCurve = swellShape();
    for (auto _ : state)
    {
        for (int note = 0; note < 500; ++note)
        {
            auto copy = chopped;
            copy.applyVelocityLayer (layer);
            benchmark::DoNotOptimize (copy.velocity);
        }
    }
}
BENCHMARK (expressionBakeChoppedVelocity)->Unit (benchmark::kMillisecond);
} // namespace

//==============================================================================
// Join: a Smart join of 1,000 notes in 250 four-note chords into one gliding note per voice, with its one
// publish, within one frame (16.7 ms)
namespace
{
std::vector<NoteData> joinChordProgression (int chords)
{
    std::vector<NoteData> notes;
    const int roots[] = { 48, 53, 55, 50 };

    for (int c = 0; c < chords; ++c)
        for (const int interval : { 0, 4, 7, 11 })
        {
            NoteData n;
            n.id = (int) notes.size() + 1;
            n.pitch = roots[c % 4] + interval;
            n.start = c * 1.0;
            n.length = 1.0;
            notes.push_back (n);
        }

    return notes;
}

void smartJoinOfChords (benchmark::State& state)
{
    NoteSequence store;
    JoinSettings settings;
    settings.smartVoices = true;
    settings.randomize = true;

    for (auto _ : state)
    {
        state.PauseTiming();
        store.setNotes (joinChordProgression (250));
        const auto sources = store.copyNotes();
        state.ResumeTiming();

        bool baked = false;
        auto voices = joinNotesBySettings (sources, settings, baked);
        NoteSequence::ScopedBatch batch (store);

        for (auto& voice : voices)
        {
            if (! voice.joined)
                continue;

            for (const int id : voice.sourceIds)
                store.removeNoteById (id);

            benchmark::DoNotOptimize (store.addNote (voice.note));
        }
    }
}
BENCHMARK (smartJoinOfChords)->Unit (benchmark::kMillisecond);

//==============================================================================
// Chop: a preview step of 200 notes at 64 slices, bunched by a Speed curve, written into the notes' chop records by
// id in one store batch (its one publish included)
void chopPreview (benchmark::State& state)
{
    NoteSequence store;
    std::vector<int> ids;

    for (int i = 0; i < 200; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 48 + i % 24, i * 0.5, 0.5));

    CurvePointList speed { CurvePoint (0, 0.5), CurvePoint (0.5, 3.0), CurvePoint (1, 1.0) };
    int slices = 64;

    for (auto _ : state)
    {
        NoteChop chop;
        chop.slices = slices;
        chop.speedEnv = speed;
        chop.slicePositions = computeCutPositions (slices, speed);

        {
            NoteSequence::ScopedBatch batch (store);
            NoteEdits::Scope scope (store);

            for (const int id : ids)
            {
                scope.editNote (id,
                                [&chop] (NoteData& n)
                                {
                                    n.hasChop = true;
                                    n.chop = chop;
                                    return true;
                                });

                if (NoteEdits::updateStackGroupLocked (store, id))
                    scope.publish();
            }
        }

        // Every step differs from the last, as a dragged control's do
        speed[1].value = speed[1].value > 2.0 ? 1.5 : 3.0;
    }
}
BENCHMARK (chopPreview)->Unit (benchmark::kMillisecond);
// The Chop window's preview through the roll: 500 selected notes get the window's chop (a slices change, as a
// dragged slider sends) in one store batch, one publish per preview, within 5 ms. The counter "publishes" is the
// store's publishes per preview step (1).
void chopPreviewOfFiveHundredNotes (benchmark::State& state)
{
    NoteSequence store;
    std::set<int> ids;

    for (int i = 0; i < 500; ++i)
        ids.insert (NoteEdits::addNoteAt (store, 48 + i % 24, i * 0.5, 0.5));

    velmora::ui::PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds (ids);
    roll.getSelection().setPrimaryId (*ids.begin());
    roll.getToolLaunchers().showChopDialog (-1, -1);
    auto& launcher = roll.getToolLaunchers().getChopLauncher();
    auto* window = roll.getToolWindows().chopDialog.get();

    if (window == nullptr)
    {
        state.SkipWithError ("no Chop window");
        return;
    }

    int slices = 4;
    const auto versionBefore = store.getVersion();

    for (auto _ : state)
    {
        slices = slices == 4 ? 16 : 4;
        window->setSlices (slices);
        launcher.previewChop (launcher.getSegment(), false);
    }

    state.counters["publishes"] =
        (double) (store.getVersion() - versionBefore) / std::max<double> (1.0, (double) state.iterations());
    launcher.cancelOpenRun();
}
BENCHMARK (chopPreviewOfFiveHundredNotes)->Unit (benchmark::kMillisecond);

// The curves of 200 baked chop pieces thinned (tidyChopPieces): each piece of a note with a 400-point pitch wave
// and 400-point pressure, slide and pan waves, cut in four; within 10 ms. The pieces are put back between runs.
void tidyChopPiecesOfTwoHundredPieces (benchmark::State& state)
{
    NoteSequence store;
    std::vector<int> sources;

    for (int i = 0; i < 50; ++i)
    {
        const int id = NoteEdits::addNoteAt (store, 48 + i % 24, i * 4.0, 4.0);
        auto note = *NoteEdits::findNote (store, id);
        note.pitchPoints.clear();
        note.pressurePoints.clear();
        note.slidePoints.clear();
        note.panPoints.clear();

        for (int k = 0; k < 400; ++k)
        {
            const double t = k / 399.0;
            note.pitchPoints.push_back (CurvePoint (t, 1.5 * std::sin (t * 40.0 + i)));
            note.pressurePoints.push_back (CurvePoint (t, 0.5 + 0.4 * std::sin (t * 30.0)));
            note.slidePoints.push_back (CurvePoint (t, 0.5 + 0.3 * std::cos (t * 20.0)));
            note.panPoints.push_back (CurvePoint (t, 0.5 + 0.2 * std::sin (t * 10.0)));
        }

        note.hasChop = true;
        note.chop->slices = 4;
        note.chop->slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        store.replaceNoteById (note);
        sources.push_back (id);
    }

    std::set<int> pieces;

    {
        NoteSequence::ScopedBatch batch (store);
        NoteEdits::Scope scope (store);

        for (const int id : sources)
        {
            const auto made = NoteEdits::expandChop (scope, id);
            pieces.insert (made.begin(), made.end());
        }
    }

    NoteSequence::NoteList baked;

    for (const int id : pieces)
        baked.push_back (*NoteEdits::findNote (store, id));

    velmora::ui::PianoRollEditor roll (store);
    auto& launcher = roll.getToolLaunchers().getChopLauncher();

    for (auto _ : state)
    {
        state.PauseTiming();
        store.replaceNotesById (baked);
        state.ResumeTiming();

        NoteSequence::ScopedBatch batch (store);
        launcher.tidyChopPieces (pieces);
    }

    state.counters["pieces"] = (double) pieces.size();
}
BENCHMARK (tidyChopPiecesOfTwoHundredPieces)->Unit (benchmark::kMillisecond);
// End of Chop

} // namespace

//==============================================================================
// Chop rhythm files: the Chop window's SCAN reads a rhythm of the most pieces a file may give (4,096) from its MIDI
// file within one frame (16.7 ms); a preset load (a menu choice, not a drag) reads the largest .vlchop, three curves
// of 4,096 points (about 1.6 MB), within 50 ms.
namespace
{
juce::File chopBenchFolder()
{
    static const auto folder = []
    {
        auto f = juce::File::createTempFile ("velmora-chop-bench");
        f.createDirectory();
        return f;
    }();
    return folder;
}

void chopRhythmFileRead (benchmark::State& state)
{
    std::vector<ChopRhythm::Piece> spans;

    for (int i = 0; i < (int) maxChopRhythmPieces; ++i)
        spans.emplace_back (i * 0.25, i * 0.25 + 0.2);

    const auto file = chopBenchFolder().getChildFile ("Full.mid");
    velmora::engine::writeRhythmMidiFile (file, spans);

    for (auto _ : state)
    {
        ChopRhythm rhythm;

        if (! velmora::engine::readChopRhythmFile (file, rhythm))
            state.SkipWithError ("the rhythm could not be read");

        benchmark::DoNotOptimize (rhythm.slices.data());
    }
}
BENCHMARK (chopRhythmFileRead)->Unit (benchmark::kMillisecond);

void chopPresetFileRead (benchmark::State& state)
{
    ChopPreset preset;
    CurvePointList curve;

    for (int i = 0; i < (int) maxChopRhythmPieces; ++i)
        curve.emplace_back (i / 4095.0, 0.5 + 0.5 * std::sin (i * 0.01));

    preset.speedEnv = preset.gapEnv = preset.velocityEnv = curve;
    const auto file = chopBenchFolder().getChildFile ("Full.vlchop");
    writeChopPresetFile (file, chopPresetToJsonText (preset));

    for (auto _ : state)
    {
        ChopPreset read;

        if (! readChopPresetFile (file, read))
            state.SkipWithError ("the preset could not be read");

        benchmark::DoNotOptimize (read.speedEnv.data());
    }
}
BENCHMARK (chopPresetFileRead)->Unit (benchmark::kMillisecond);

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
        n.chop->slicePositions = { 0.0, 0.25, 0.5, 0.75 };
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

#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewMoves.h"

using namespace velmora::ui;

// One paint of 5,000 notes through the single-note painter on a 1400 x 850 canvas, half of them bent (and all of them
// bent, the bent ribbon's own cost); the same notes coloured by pressure, each through a gradient of its own; the same coloured by pitch over the Note Design's Global
// range; and one colour-at-position lookup of a gradient.

namespace
{
std::vector<NoteData> makeNotes (int count, bool allBent = false)
{
    std::vector<NoteData> notes;
    notes.reserve ((size_t) count);
    juce::Random random (7);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 48 + random.nextInt (36);
        note.start = random.nextInt (128) * 0.25;
        note.length = 0.25 * (1 + random.nextInt (8));

        if (i % 2 == 1 || allBent)
        {
            const double bend = random.nextInt (13) - 6;
            note.pitchPoints = { { 0.0, 0.0 }, { 0.4, bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, bend } };
        }

        notes.push_back (std::move (note));
    }

    return notes;
}

/** Colours every note by its pressure (a rising curve) through a four-stop gradient of its own. */
void colourByPressure (std::vector<NoteData>& notes)
{
    for (auto& note : notes)
    {
        note.exprColourSource = toInt (NoteExprSource::pressure);
        const auto shade = (std::uint32_t) (note.id * 37 % 200);
        note.exprGradientStops = { { 0.0f, 0xff000000u | shade },
                                   { 0.3f, 0xff00ccffu },
                                   { 0.7f, 0xfffbbf24u },
                                   { 1.0f, 0xffef4444u } };
        note.pressurePoints = { { 0.0, 0.1 }, { 1.0, 0.9 } };
        note.pressureEdited = true;
    }
}

void paintNotes (benchmark::State& state, int noteCount, bool labels, bool byPressure = false,
                 bool byGlobalPitch = false, bool allBent = false)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f); // 32 beats and 40 rows from pitch 85 down
    roll.getWorkingCopy().notes = makeNotes (noteCount, allBent);

    if (byPressure || byGlobalPitch)
        colourByPressure (roll.getWorkingCopy().notes);

    if (byGlobalPitch)
    {
        for (auto& note : roll.getWorkingCopy().notes)
            note.exprColourSource = toInt (NoteExprSource::pitch);

        auto& design = roll.getPanels().getNoteDesign().getState();
        design.designPitchGlobal = true;
        design.designRangeMinPitch = 48.0;
        design.designRangeMaxPitch = 84.0;
    }

    roll.getWorkingCopy().markWorkingCopyEdited();
    roll.getToolState().cleanUi = ! labels;

    for (const auto& note : roll.getWorkingCopy().notes)
        if (note.id % 10 == 0)
            roll.getSelection().selectNote (note.id);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (roll.getViewport().getNoteArea().getSmallestIntegerContainer());

        for (const auto& note : roll.getWorkingCopy().notes)
            roll.getPaintPass().getNotePainter().drawNote (g, note, roll.getSelection().containsNote (note.id));

        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * noteCount);
}
} // namespace

static void BM_DrawFiveThousandNotes (benchmark::State& state) { paintNotes (state, 5000, true); }
BENCHMARK (BM_DrawFiveThousandNotes)->Unit (benchmark::kMillisecond);

static void BM_DrawFiveThousandNotesWithoutLabels (benchmark::State& state) { paintNotes (state, 5000, false); }
BENCHMARK (BM_DrawFiveThousandNotesWithoutLabels)->Unit (benchmark::kMillisecond);

// Every one of the 5,000 notes bent (goal: at most 8 ms)
static void BM_DrawFiveThousandCurvedNotes (benchmark::State& state)
{
    paintNotes (state, 5000, true, false, false, true);
}
BENCHMARK (BM_DrawFiveThousandCurvedNotes)->Unit (benchmark::kMillisecond);

// The same notes coloured by pressure through gradients of their own: goal at most 2 ms above the plain paint
static void BM_DrawFiveThousandNotesColouredByPressure (benchmark::State& state)
{
    paintNotes (state, 5000, false, true);
}
BENCHMARK (BM_DrawFiveThousandNotesColouredByPressure)->Unit (benchmark::kMillisecond);

// The same notes coloured by pitch over the Global range 48 .. 84: goal at most 2 ms above the plain paint
static void BM_DrawFiveThousandNotesColouredByGlobalPitch (benchmark::State& state)
{
    paintNotes (state, 5000, false, false, true);
}
BENCHMARK (BM_DrawFiveThousandNotesColouredByGlobalPitch)->Unit (benchmark::kMillisecond);

// One colour-at-position lookup of a five-stop preset: goal at most 30 ns
static void BM_GradientColourAt (benchmark::State& state)
{
    const auto& stops = getGradientPreset (0).stops;
    float x = 0.0f;
    juce::uint32 sum = 0;

    for (auto _ : state)
    {
        x += 0.0137f;

        if (x > 1.0f)
            x -= 1.0f;

        sum += gradientColourAt (stops, x).getARGB();
        benchmark::DoNotOptimize (sum);
    }
}
BENCHMARK (BM_GradientColourAt)->Unit (benchmark::kNanosecond);

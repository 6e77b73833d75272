#include <benchmark/benchmark.h>

#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/tools/ExpressionToolDialog.h"

#include <vector>

using namespace velmora::ui;

// One Expression tool preview step over a 1,000-note phrase (spread across the phrase, 4 cycles of the swell).
// The goal is a quarter of a 16.7 ms frame, about 4 ms.

namespace
{
ShapeSpec phraseSettings()
{
    auto settings = makeDefaultExprSettings();
    settings.cycles = 4.0;
    settings.combine = 1;
    return settings;
}

/** The layers alone, made as the shaping pass makes them: one renderer for every note of the phrase. */
void expressionPassOverPhrase (benchmark::State& state)
{
    const int count = (int) state.range (0);
    const auto settings = phraseSettings();

    struct PhraseNote
    {
        double start, length;
    };

    std::vector<PhraseNote> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back ({ i * 0.25, 0.5 });

    const double phraseStart = notes.front().start;
    const double phraseLength = notes.back().start + notes.back().length - phraseStart;
    std::vector<ExprLayer> layers ((size_t) count);

    for (auto _ : state)
    {
        ShapeSegmentRenderer renderer (settings);

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const double from = (notes[i].start - phraseStart) / phraseLength;
            const double to = (notes[i].start + notes[i].length - phraseStart) / phraseLength;
            layers[i] = makeExprLayer (renderer, { from, to }, 1, notes[i].length, { 0.0, 1.0 });
        }

        benchmark::DoNotOptimize (layers.data());
    }
}

/** The whole preview step on the roll: the base copies back, the plan, the layers, the write into the store and
    its one publish, the tool marks and the working copy.
*/
void expressionPreviewStepOnTheRoll (benchmark::State& state)
{
    const int count = (int) state.range (0);
    NoteSequence store;
    std::set<int> ids;

    for (int i = 0; i < count; ++i)
        ids.insert (NoteEdits::addNoteAt (store, 60 + i % 12, i * 0.25, 0.5));

    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds (ids);
    roll.getTools().getExpressionTool().showExpressionTool();
    auto* window = roll.getTools().getExpressionTool().getWindow();
    window->loadSettings (phraseSettings());
    double depth = 0.5;

    for (auto _ : state)
    {
        depth = depth > 0.9 ? 0.5 : depth + 0.01;
        window->setAmount (0, depth, true);
    }

    roll.getTools().getExpressionTool().cancelExpressionTool();
}
} // namespace

BENCHMARK (expressionPassOverPhrase)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (expressionPreviewStepOnTheRoll)->Arg (1000)->Unit (benchmark::kMillisecond);

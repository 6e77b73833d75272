#include <benchmark/benchmark.h>

#include "model/NoteSequence.h"
#include "pianoroll/PianoRollEditor.h"

// One full frame of the piano roll: a 1400 x 800 canvas painted into an image.

namespace
{
/** count notes spread over the first 32 beats and pitches 48..83, a fifth of them selected. */
void fillStore (NoteSequence& sequence, int count)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);
    juce::Random random (42);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.pitch = 48 + random.nextInt (36);
        note.start = random.nextInt (128) * 0.25;
        note.length = 0.25 * (1 + random.nextInt (8));
        notes.push_back (std::move (note));
    }

    sequence.setNotes (std::move (notes));
}

void paintFrames (benchmark::State& state, int noteCount)
{
    NoteSequence sequence;
    fillStore (sequence, noteCount);

    PianoRollEditor roll (sequence);
    roll.setSize (1400, 800);
    roll.setView (0.0f, 42.0f, 2.0f, 3.2f); // 32 beats and 40 rows from pitch 85 down

    for (const auto& note : roll.notes)
        if (note.id % 5 == 0)
            roll.selectedNoteIds.insert (note.id);

    juce::Image image (juce::Image::ARGB, 1400, 800, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.paint (g);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
} // namespace

static void BM_PaintRollWithThousandNotes (benchmark::State& state) { paintFrames (state, 1000); }
BENCHMARK (BM_PaintRollWithThousandNotes)->Unit (benchmark::kMillisecond);

static void BM_PaintEmptyRoll (benchmark::State& state) { paintFrames (state, 0); }
BENCHMARK (BM_PaintEmptyRoll)->Unit (benchmark::kMillisecond);

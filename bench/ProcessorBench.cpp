#include <benchmark/benchmark.h>

#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorBenchSupport.h"

#include <cmath>
#include <memory>

using namespace velmora::processor;

// One processor block at 48 kHz in 64-sample blocks: 1,000 notes, each with 64-point pitch and pressure
// curves, MPE output, the host transport playing through a 64-beat loop. Argument 0 measures the block with
// its MIDI output only; argument 1 also renders the notes through the built-in synth.

namespace
{
using benchsupport::PlayingHead;

void fillNotes (NoteSequence& sequence)
{
    NoteSequence::NoteList notes;
    notes.reserve (1000);

    for (int i = 0; i < 1000; ++i)
    {
        NoteData note;
        note.pitch = 36 + i % 48;
        note.start = (i % 256) * 0.25;
        note.length = 0.5 + (i % 4) * 0.25;

        for (int k = 0; k < 64; ++k)
        {
            const double t = k / 63.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 12.566) * 1.5);
            note.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::cos (t * 9.42));
        }

        notes.push_back (std::move (note));
    }

    sequence.replaceAllNotes (std::move (notes));
}

void BM_ProcessorBlock1000NotesMpe (benchmark::State& state)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 64);
    processor->getTransport().setLoopRange (0.0, 64.0);
    processor->getSettings().midiOutputMode.store (0);
    processor->getSettings().internalAudioEnabled.store (state.range (0) != 0);
    fillNotes (processor->getDocument().getMainSequence());

    benchsupport::runProcessorBlocks (state, *processor, head);
    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (BM_ProcessorBlock1000NotesMpe)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (2.0);

#include <benchmark/benchmark.h>

#include "model/notes/NoteEdits.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "support/ProcessorBenchSupport.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

// The plug-in state at 1k, 10k and 20k notes, each with a 32-point pitch curve: a save with the digest
// already known, a save right after a one-note edit (the digest is worked out again), the first save after a
// load and an edit (no note's text is known yet), a load, and the
// memory a load and a save leave behind (target: a 20k-note save or load in 100 ms or less, linear in the
// notes; at most three times the state's bytes above the idle plug-in).
// Then the note engine inside the block while a named state's 10k notes play, next to the main notes
// (target: 10 us a block or less).

namespace
{
NoteSequence::NoteList makeNotes (int count)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + (i * 7) % 48;
        note.start = i * 0.125;
        note.length = 1.75;
        note.velocity = 40 + i % 80;

        for (int k = 0; k < 32; ++k)
        {
            const double t = k / 31.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 12.56637 + i) * 1.5);
        }

        notes.push_back (std::move (note));
    }

    return notes;
}

std::unique_ptr<VelmoraAudioProcessor> makeProcessor (int noteCount)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->getMainSequence().replaceAllNotes (makeNotes (noteCount));
    return processor;
}

double residentMegabytes()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (f);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void BM_ProcessorStateSave (benchmark::State& state)
{
    const auto processor = makeProcessor ((int) state.range (0));
    juce::MemoryBlock block;
    processor->getStateInformation (block); // the digest of these notes is known from here on

    for (auto _ : state)
    {
        block.reset();
        processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["MB"] = (double) block.getSize() / (1024.0 * 1024.0);
}

void BM_ProcessorStateSaveAfterEdit (benchmark::State& state)
{
    const auto processor = makeProcessor ((int) state.range (0));
    auto& sequence = processor->getMainSequence();
    juce::MemoryBlock block;
    int step = 0;
    processor->getStateInformation (block); // a session that has saved before: the unchanged notes' texts are kept

    for (auto _ : state)
    {
        state.PauseTiming();
        NoteEdits::moveNote (sequence, 1, 60 + (++step % 12), 0.0);
        block.reset();
        state.ResumeTiming();

        processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

/** The first save after a load, with an edit in between: every note is formatted (once). */
void BM_ProcessorStateFirstSaveAfterLoad (benchmark::State& state)
{
    juce::MemoryBlock loaded, block;
    makeProcessor ((int) state.range (0))->getStateInformation (loaded);
    VelmoraAudioProcessor processor;
    int step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setStateInformation (loaded.getData(), (int) loaded.getSize());
        NoteEdits::moveNote (processor.getMainSequence(), 1, 60 + (++step % 12), 0.0);
        block.reset();
        state.ResumeTiming();

        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void BM_ProcessorStateLoad (benchmark::State& state)
{
    juce::MemoryBlock block;
    makeProcessor ((int) state.range (0))->getStateInformation (block);
    VelmoraAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (NoteEdits::noteCount (processor.getMainSequence()));
    }
}

void BM_ProcessorStateMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::MemoryBlock stateBlock;
        makeProcessor ((int) state.range (0))->getStateInformation (stateBlock);

        VelmoraAudioProcessor processor;
        juce::MemoryBlock saved;
        const auto idle = residentMegabytes();

        processor.setStateInformation (stateBlock.getData(), (int) stateBlock.getSize());
        processor.getStateInformation (saved);

        const auto grown = residentMegabytes() - idle;
        const auto stateMegabytes = (double) stateBlock.getSize() / (1024.0 * 1024.0);
        state.counters["stateMB"] = stateMegabytes;
        state.counters["grownMB"] = grown;
        state.counters["timesState"] = grown / stateMegabytes;
    }
}

//==============================================================================
using benchsupport::PlayingHead;

/** Argument 0 plays the main notes; 1 plays the same notes as a named state that a queued switch has
    brought in, while the main notes are empty.
*/
void BM_ProcessorNamedStateBlock (benchmark::State& state)
{
    constexpr int noteCount = 10000;
    auto processor = makeProcessor (noteCount);
    auto& sequence = processor->getMainSequence();

    if (state.range (0) != 0)
    {
        const auto stateId = NoteEdits::logState (sequence, "A");
        NoteEdits::logState (sequence, "B");
        sequence.replaceAllNotes ({});
        NoteEdits::requestStateSwitch (sequence, stateId);
    }

    PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 64);
    processor->setLoopRange (0.0, noteCount * 0.125 + 2.0);
    processor->getSettings().midiOutputMode.store (0);
    processor->getSettings().internalAudioEnabled.store (false);

    benchsupport::runProcessorBlocks (state, *processor, head);
}
} // namespace

BENCHMARK (BM_ProcessorStateSave)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateSaveAfterEdit)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateFirstSaveAfterLoad)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateLoad)->Arg (1000)->Arg (10000)->Arg (20000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorStateMemory)->Arg (20000)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ProcessorNamedStateBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (1.0);

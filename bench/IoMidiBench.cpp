#include <benchmark/benchmark.h>

#include "engine/io/MidiExport.h"
#include "engine/io/MidiImport.h"
#include "support/BenchCurvedNotes.h"

#include <cmath>
#include <memory>

using namespace velmora::engine;

namespace
{

MidiExportOptions mpeOptions()
{
    MidiExportOptions o;
    o.mode = (int) MidiExportMode::mpe;
    o.bendRange = 48;
    o.includePan = false;
    return o;
}

juce::MemoryBlock writtenFile (const std::vector<NoteData>& notes)
{
    return exportMidiFileBytes (notes, {}, mpeOptions());
}

/** The file's bytes read by the framework's reader, as the import reads them. */
std::unique_ptr<juce::MidiFile> readBack (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream in (bytes, false);
    auto midi = std::make_unique<juce::MidiFile>();
    midi->readFrom (in, true);
    return midi;
}
} // namespace

// The MPE export of 10,000 curved notes into the bytes of a file.
static void BM_IoMpeExportOf10000CurvedNotes (benchmark::State& state)
{
    const auto notes = benchCurvedNotes();

    for (auto _ : state)
        benchmark::DoNotOptimize (writtenFile (notes).getSize());
}
BENCHMARK (BM_IoMpeExportOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

// Reading that file back into notes with their curves: the program's own reader (as a dropped or opened file is
// read), and the framework's reader with the conversion of what it read (the goal is at most 100 ms).
static void BM_IoMpeImportOwnReaderOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (benchCurvedNotes());

    for (auto _ : state)
    {
        MidiFileEvents events;
        readMidiFileEvents (bytes.getData(), bytes.getSize(), events);
        benchmark::DoNotOptimize (importMidiEvents (std::move (events)).notes.size());
    }
}
BENCHMARK (BM_IoMpeImportOwnReaderOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

static void BM_IoMpeImportOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (benchCurvedNotes());

    for (auto _ : state)
        benchmark::DoNotOptimize (importMidiFile (*readBack (bytes)).notes.size());
}
BENCHMARK (BM_IoMpeImportOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

// The framework's reading of that file alone, and the conversion of the read file alone.
static void BM_IoMpeFileReadOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (benchCurvedNotes());

    for (auto _ : state)
        benchmark::DoNotOptimize (readBack (bytes)->getNumTracks());
}
BENCHMARK (BM_IoMpeFileReadOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

static void BM_IoMpeOwnFileReadOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (benchCurvedNotes());

    for (auto _ : state)
    {
        MidiFileEvents events;
        readMidiFileEvents (bytes.getData(), bytes.getSize(), events);
        benchmark::DoNotOptimize (events.tracks.size());
    }
}
BENCHMARK (BM_IoMpeOwnFileReadOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

static void BM_IoMpeConversionOf10000CurvedNotes (benchmark::State& state)
{
    const auto midi = readBack (writtenFile (benchCurvedNotes()));

    for (auto _ : state)
        benchmark::DoNotOptimize (importMidiFile (*midi).notes.size());
}
BENCHMARK (BM_IoMpeConversionOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

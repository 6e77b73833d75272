#include <benchmark/benchmark.h>

#include "engine/io/MidiExport.h"
#include "engine/io/MidiImport.h"

#include <cmath>
#include <memory>

using namespace velmora::engine;

namespace
{
/** 10,000 notes, about eight sounding at once, each with 64-point pitch, pressure and slide curves. */
std::vector<NoteData> curvedNotes()
{
    std::vector<NoteData> notes;
    notes.reserve (10000);

    for (int i = 0; i < 10000; ++i)
    {
        NoteData n;
        n.pitch = 36 + i % 48;
        n.start = i * 0.125;
        n.length = 1.0;
        n.velocity = 40 + i % 80;

        for (int k = 0; k < 64; ++k)
        {
            const double t = k / 63.0;
            n.pitchPoints.emplace_back (t, 2.0 * std::sin (t * 6.28318 * (1 + i % 3)));
            n.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::sin (t * 9.0 + i));
            n.slidePoints.emplace_back (t, 0.5 + 0.4 * std::cos (t * 7.0 + i));
        }

        n.pressureEdited = n.slideEdited = true;
        notes.push_back (std::move (n));
    }

    return notes;
}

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
    const auto notes = curvedNotes();

    for (auto _ : state)
        benchmark::DoNotOptimize (writtenFile (notes).getSize());
}
BENCHMARK (BM_IoMpeExportOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

// Reading that file back into notes with their curves: the program's own reader (as a dropped or opened file is
// read), and the framework's reader with the conversion of what it read (the goal is at most 100 ms).
static void BM_IoMpeImportOwnReaderOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (curvedNotes());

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
    const auto bytes = writtenFile (curvedNotes());

    for (auto _ : state)
        benchmark::DoNotOptimize (importMidiFile (*readBack (bytes)).notes.size());
}
BENCHMARK (BM_IoMpeImportOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

// The framework's reading of that file alone, and the conversion of the read file alone.
static void BM_IoMpeFileReadOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (curvedNotes());

    for (auto _ : state)
        benchmark::DoNotOptimize (readBack (bytes)->getNumTracks());
}
BENCHMARK (BM_IoMpeFileReadOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

static void BM_IoMpeOwnFileReadOf10000CurvedNotes (benchmark::State& state)
{
    const auto bytes = writtenFile (curvedNotes());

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
    const auto midi = readBack (writtenFile (curvedNotes()));

    for (auto _ : state)
        benchmark::DoNotOptimize (importMidiFile (*midi).notes.size());
}
BENCHMARK (BM_IoMpeConversionOf10000CurvedNotes)->Unit (benchmark::kMillisecond);

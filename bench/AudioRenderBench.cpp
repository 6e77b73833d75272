#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/notes/NoteAudioRender.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace velmora::engine;

/** The built-in synth rendered offline to a 24-bit 48 kHz file: 16 voices held through 8 bars at 120 bpm
    (16 seconds of audio with the tail). "realtime_factor" is audio seconds per second of render; the goal is at
    least 10. range(0): 0 WAV, 1 FLAC.
*/
namespace
{
void audioRenderBuiltInSynth (benchmark::State& state)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-render-bench-" + juce::Uuid().toString());
    folder.createDirectory();
    const bool flac = state.range (0) == 1;
    const auto file = folder.getChildFile (flac ? "bench.flac" : "bench.wav");

    std::vector<NoteData> notes;

    for (int bar = 0; bar < 8; ++bar)
        for (int v = 0; v < 16; ++v)
        {
            NoteData n;
            n.id = bar * 16 + v + 1;
            n.pitch = 40 + v * 3;
            n.start = bar * 4.0;
            n.length = 3.9;
            notes.push_back (n);
        }

    AudioRenderSettings s;
    s.sampleRate = 48000.0;
    s.bitsPerSample = 24;
    s.flac = flac;
    s.endBeat = 32.0;
    s.tailSeconds = 0.0;
    const auto audioSeconds = 16.0;

    BuiltInSynthEngine synth;
    synth.prepareToPlay (48000.0, 512);
    const AudioRenderCallback render = [&synth] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m)
    { synth.renderBlock (b, m); };

    for (auto _ : state)
        benchmark::DoNotOptimize (renderNotesToAudioFile (file, render, notes, s, nullptr));

    state.counters["realtime_factor"] =
        benchmark::Counter ((double) state.iterations() * audioSeconds, benchmark::Counter::kIsRate);
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (audioRenderBuiltInSynth)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

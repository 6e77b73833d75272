#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace velmora::engine;

/** The built-in synth under full load at 48 kHz in 512-sample blocks: every voice sounding, both
    oscillators on with 8 unison copies each. The "core_share" counter is the share of one core the
    render takes (render time / audio time of the block).
*/
namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 512;

void reportCoreShare (benchmark::State& state)
{
    state.counters["core_share"] = benchmark::Counter ((double) state.iterations() * blockSize / benchRate,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Starts the notes in midi, then times blocks that render them held, with the core-share counters. */
void renderHeldNotes (benchmark::State& state, BuiltInSynthEngine& engine, const juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::MidiBuffer none;
    engine.renderBlock (buffer, midi);

    for (auto _ : state)
    {
        engine.renderBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
    }

    reportCoreShare (state);
}

/** The engine with all 15 voices held: channel 1 on the 14 shared voices plus channel 16's spare.
    range(0) 0: basic saw tables; 1: factory wavetable 9 with a moving position.
*/
void synthEngineFullLoad (benchmark::State& state)
{
    BuiltInSynthEngine engine;

    if (state.range (0) == 0)
    {
        engine.wavetables().setWaveform (toIndex (BasicWaveType::saw), 0);
        engine.wavetables().setWaveform (toIndex (BasicWaveType::saw), 1);
    }
    else
    {
        engine.wavetables().loadFactoryWavetable (9, 0);
        engine.wavetables().loadFactoryWavetable (9, 1);
        engine.modulation().addModRoute (toIndex (ModSource::lfo1), toIndex (ModTarget::oscAPosition), 0.5, false);
        engine.wavetables().waitForTableBuilds();
    }

    engine.oscillators().setOscEnabled (true, 1);
    engine.oscillators().setUnisonVoices (8, 0);
    engine.oscillators().setUnisonDetune (25.0, 0);
    engine.oscillators().setUnisonBlend (0.75, 0);
    engine.oscillators().setStereoWidth (1.0, 0);
    engine.oscillators().setUnisonVoices (8, 1);
    engine.oscillators().setUnisonDetune (25.0, 1);
    engine.oscillators().setUnisonBlend (0.75, 1);
    engine.oscillators().setStereoWidth (1.0, 1);

    auto settings = engine.getSettings();
    settings.sustain = 1.0;
    settings.filterEnabled = true;
    settings.filterType = toIndex (FilterType::lowPass12);
    settings.cutoff = 4000.0;
    settings.resonance = 0.3;
    engine.applySettings (settings);
    engine.prepareToPlay (benchRate, blockSize);

    juce::MidiBuffer midi;

    for (int i = 0; i < BuiltInSynthEngine::numPolyVoices; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8) 100), 0);

    midi.addEvent (juce::MidiMessage::noteOn (16, 90, (juce::uint8) 100), 0);

    renderHeldNotes (state, engine, midi);
}

BENCHMARK (synthEngineFullLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

/** The engine's default patch (factory wavetable 9, one copy, the low-pass wide open at 20 kHz) with
    eight notes held: the per-voice cost of a plain patch. "voice_ns" is the time per voice and sample.
*/
void synthEngineDefaultPatch (benchmark::State& state)
{
    constexpr int numNotes = 8;
    BuiltInSynthEngine engine;
    auto settings = engine.getSettings();
    settings.sustain = 1.0;
    settings.filterEnabled = true; // the patch as it was measured before: the low-pass 12 wide open
    settings.filterType = toIndex (FilterType::lowPass12);
    engine.applySettings (settings);
    engine.prepareToPlay (benchRate, blockSize);

    juce::MidiBuffer midi;

    for (int i = 0; i < numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 2 * i, (juce::uint8) 100), 0);

    renderHeldNotes (state, engine, midi);
    state.counters["voice_ns"] =
        benchmark::Counter ((double) state.iterations() * blockSize * numNotes,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

BENCHMARK (synthEngineDefaultPatch)->Unit (benchmark::kMicrosecond);

/** The initial patch as a new engine has it, sixteen notes held at full velocity on channel 1: they sum below the
    soft clipper's knee (SynthHeadroomBench gives the peaks).
*/
void synthEngineFullVelocityChord (benchmark::State& state)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (benchRate, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8) 127), 0);

    renderHeldNotes (state, engine, midi);
}

BENCHMARK (synthEngineFullVelocityChord)->Unit (benchmark::kMicrosecond);

/** Sixteen voices rendered directly (one more than the engine holds), 2 oscillators x 8 copies. */
void synthSixteenVoices (benchmark::State& state)
{
    BasicWavetables tables;
    const Wavetable factory = makeFactoryWavetable (9);
    std::vector<SynthVoice> voices (16);

    for (int i = 0; i < 16; ++i)
    {
        auto& v = voices[(size_t) i];
        v.osc[0].table = &factory;
        v.osc[1].table = &tables.get (toIndex (BasicWaveType::saw));

        for (auto& o : v.osc)
        {
            o.enabled = true;
            o.unisonCount = 8;
            o.unisonDirty = true;
        }

        v.amp.sustain = 1.0;
        v.setFilterCutoff (4000.0);
        v.prepare (benchRate);
        v.noteOn (36 + 3 * i, 100);
    }

    std::vector<float> left (blockSize), right (blockSize);

    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);

        for (auto& v : voices)
            v.render (left.data(), right.data(), blockSize);

        benchmark::DoNotOptimize (left[blockSize - 1]);
    }

    reportCoreShare (state);
}

BENCHMARK (synthSixteenVoices)->Unit (benchmark::kMicrosecond);

/** What loading a factory wavetable costs the message thread (the build itself runs elsewhere and is
    waited for outside the timing). range(0) is the factory index.
*/
void loadFactoryWavetableCall (benchmark::State& state)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (benchRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::MidiBuffer none;

    for (auto _ : state)
    {
        engine.wavetables().loadFactoryWavetable ((int) state.range (0), 1);
        state.PauseTiming();
        engine.wavetables().waitForTableBuilds();
        engine.renderBlock (buffer, none); // installs the table, so the one before can go
        engine.wavetables().releaseRetiredTables();
        state.ResumeTiming();
    }
}

BENCHMARK (loadFactoryWavetableCall)->Arg (0)->Arg (4)->Iterations (20)->Unit (benchmark::kMicrosecond);
} // namespace

#include "engine/instruments/soundfont/SoundFontPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if VELMORA_HAVE_FLUIDSYNTH
    #include <fluidsynth.h>
#endif

using namespace velmora::engine;

// The SoundFont player against libfluidsynth: the same General MIDI font, the same held notes (a sustaining
// preset, so every voice keeps sounding), 48 kHz, blocks of 64 samples, no reverb or chorus. Each run reports
// the active voices of both engines (they must agree) and the share of a block's real time one block takes.

namespace
{
const char* fontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double rate = 48000.0;
constexpr int blockLength = 64;
constexpr int program = 19; // church organ: one looping region a note, held for as long as the key

int keyOf (int i) { return 36 + (i * 7) % 60; }

void reportShare (benchmark::State& state, double voices)
{
    state.counters["voices"] = voices;
    // Blocks rendered per second of CPU time: the share of a core one block's real time takes is
    // (48000 / 64) / blocks_per_second.
    state.counters["blocks_per_second"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    // The same as a share directly: CPU time per block over the block's real time.
    state.counters["share_of_block"] = benchmark::Counter ((double) state.iterations() * blockLength / rate,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void soundFontPlayerHeldNotes (benchmark::State& state)
{
    SoundFontPlayer player;
    player.prepareToPlay (rate, blockLength);
    juce::String error;

    if (! player.loadFile (juce::File (fontPath), error))
    {
        state.SkipWithError ("the General MIDI font is not installed");
        return;
    }

    player.selectPreset (player.findPreset (0, program));
    juce::AudioBuffer<float> buffer (2, blockLength);
    juce::MidiBuffer notes, none;

    for (int i = 0; i < state.range (0); ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1 + i % 16, keyOf (i), (juce::uint8) 100), 0);

    player.renderBlock (buffer, notes);

    for (auto _ : state)
    {
        player.renderBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    reportShare (state, player.countSoundingVoices());
    state.counters["font_bytes_per_file_byte"] =
        (double) player.getFontMemoryBytes() / (double) juce::File (fontPath).getSize();
}

BENCHMARK (soundFontPlayerHeldNotes)->Arg (16)->Arg (32)->Arg (64)->Arg (128);

// Loading a large font, by the player and by libfluidsynth: the font VELMORA_BENCH_SOUNDFONT names, else the
// 148 MB FluidR3 General MIDI font (Debian's fluid-soundfont-gm) when it is installed, else the small one above.
// The player's run reports its font's bytes over the file's sample data (goal: at most 1.2) and the growth of
// the process's resident memory while it holds the font over the same (a large font's pool is mapped afresh each
// time; a small one's may reuse the pages an earlier run freed, and then reads 0); compare its time with FluidSynth's.
juce::File loadFontFile()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("VELMORA_BENCH_SOUNDFONT", {});

    if (named.isNotEmpty())
        return juce::File (named);

    const juce::File large ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    return large.existsAsFile() ? large : juce::File (fontPath);
}

/** The process's resident bytes, or 0 where /proc does not tell. */
double residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getDoubleValue() * (double) juce::SystemStats::getPageSize() : 0.0;
}

void soundFontPlayerLoad (benchmark::State& state)
{
    const auto file = loadFontFile();
    double fontBytes = 0, sampleBytes = 0, residentGrowth = -1;

    for (auto _ : state)
    {
        // The growth of the first load only: a later one may reuse the pages the allocator kept from the last.
        const auto before = residentGrowth < 0 ? residentBytes() : 0.0;
        juce::String error;
        auto font = SoundFontPlayer::readFontFile (file, error);

        if (font == nullptr)
        {
            state.SkipWithError ("the font could not be loaded");
            return;
        }

        if (residentGrowth < 0)
            residentGrowth = residentBytes() - before;

        fontBytes = (double) font->memoryFootprint();
        sampleBytes = (double) font->sampleCount() * 2.0;
        benchmark::DoNotOptimize (font.get());
    }

    state.counters["sample_mb"] = sampleBytes / 1.0e6;
    state.counters["font_bytes_per_sample_byte"] = fontBytes / sampleBytes;
    state.counters["resident_growth_per_sample_byte"] = residentGrowth / sampleBytes;
    state.SetLabel (file.getFileName().toStdString());
}

BENCHMARK (soundFontPlayerLoad)->Unit (benchmark::kMillisecond);

#if VELMORA_HAVE_FLUIDSYNTH
void fluidsynthHeldNotes (benchmark::State& state)
{
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function (level, nullptr, nullptr);

    auto* settings = new_fluid_settings();
    fluid_settings_setnum (settings, "synth.sample-rate", rate);
    fluid_settings_setint (settings, "synth.reverb.active", 0);
    fluid_settings_setint (settings, "synth.chorus.active", 0);
    fluid_settings_setint (settings, "synth.polyphony", 256);
    fluid_settings_setint (settings, "synth.cpu-cores", 1);
    auto* synth = new_fluid_synth (settings);

    if (fluid_synth_sfload (synth, fontPath, 1) == FLUID_FAILED)
    {
        state.SkipWithError ("the General MIDI font is not installed");
        delete_fluid_synth (synth);
        delete_fluid_settings (settings);
        return;
    }

    for (int ch = 0; ch < 16; ++ch)
        fluid_synth_program_change (synth, ch, ch == 9 ? 0 : program);

    for (int i = 0; i < state.range (0); ++i)
    {
        int ch = i % 16;
        fluid_synth_noteon (synth, ch == 9 ? 15 : ch, keyOf (i), 100);
    }

    float left[blockLength], right[blockLength];
    fluid_synth_write_float (synth, blockLength, left, 0, 1, right, 0, 1);

    for (auto _ : state)
    {
        fluid_synth_write_float (synth, blockLength, left, 0, 1, right, 0, 1);
        benchmark::DoNotOptimize (left[0]);
    }

    reportShare (state, fluid_synth_get_active_voice_count (synth));
    delete_fluid_synth (synth);
    delete_fluid_settings (settings);
}

BENCHMARK (fluidsynthHeldNotes)->Arg (16)->Arg (32)->Arg (64)->Arg (128);

void fluidsynthLoad (benchmark::State& state)
{
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function (level, nullptr, nullptr);

    const auto path = loadFontFile().getFullPathName().toStdString();
    double residentGrowth = -1;

    for (auto _ : state)
    {
        const auto before = residentGrowth < 0 ? residentBytes() : 0.0;
        auto* settings = new_fluid_settings();
        auto* synth = new_fluid_synth (settings);
        const bool loaded = fluid_synth_sfload (synth, path.c_str(), 1) != FLUID_FAILED;

        if (residentGrowth < 0)
            residentGrowth = residentBytes() - before;

        delete_fluid_synth (synth);
        delete_fluid_settings (settings);

        if (! loaded)
        {
            state.SkipWithError ("the font could not be loaded");
            return;
        }
    }

    state.counters["resident_growth_mb"] = residentGrowth / 1.0e6;
    state.SetLabel (loadFontFile().getFileName().toStdString());
}

BENCHMARK (fluidsynthLoad)->Unit (benchmark::kMillisecond);
#endif

// The level of a General MIDI file: 32 piano keys struck together at velocity 100 and again every half second
// for 4 s, rendered by the player and by libfluidsynth at its default gain (0.2). Reports the player's RMS
// level over FluidSynth's (goal: within 3 dB) and the share of samples that reach the player's output limiter
// (above 0.8; goal: none). The time is one whole render by the player.
int restruckKey (int i) { return 36 + (i * 5) % 48 + i / 10; }

template <typename Render>
void renderRestruck (Render&& render, std::vector<float>& out)
{
    constexpr int strikeBlocks = (int) (rate / 2) / blockLength;
    out.clear();

    for (int b = 0; b < 8 * strikeBlocks; ++b)
        render (b % strikeBlocks == 0, b % strikeBlocks == (int) (0.45 * rate) / blockLength, out);
}

double rmsDb (const std::vector<float>& samples)
{
    double sum = 0.0;

    for (float x : samples)
        sum += (double) x * x;

    return 10.0 * std::log10 (sum / (double) std::max<std::size_t> (1, samples.size()) + 1.0e-30);
}

void soundFontPlayerLevelAgainstFluidsynth (benchmark::State& state)
{
    SoundFontPlayer player;
    player.prepareToPlay (rate, blockLength);
    juce::String error;

    if (! player.loadFile (juce::File (fontPath), error))
    {
        state.SkipWithError ("the General MIDI font is not installed");
        return;
    }

    player.selectPreset (player.findPreset (0, 0));
    juce::AudioBuffer<float> buffer (2, blockLength);
    std::vector<float> ours;
    ours.reserve ((std::size_t) (9 * rate));

    const auto renderOurs = [&] (bool strike, bool release, std::vector<float>& out)
    {
        juce::MidiBuffer midi;

        for (int i = 0; i < 32 && (strike || release); ++i)
            midi.addEvent (strike ? juce::MidiMessage::noteOn (1, restruckKey (i), (juce::uint8) 100)
                                  : juce::MidiMessage::noteOff (1, restruckKey (i)),
                           0);

        player.renderBlock (buffer, midi);

        for (int i = 0; i < blockLength; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back (buffer.getSample (c, i));
    };

    for (auto _ : state)
        renderRestruck (renderOurs, ours);

    const auto limited = std::count_if (ours.begin(), ours.end(), [] (float x) { return std::abs (x) > 0.8f; });
    state.counters["limited_share"] = (double) limited / (double) ours.size();
    state.counters["rms_db"] = rmsDb (ours);

#if VELMORA_HAVE_FLUIDSYNTH
    for (int level = 0; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function (level, nullptr, nullptr);

    auto* settings = new_fluid_settings();
    fluid_settings_setnum (settings, "synth.sample-rate", rate);
    fluid_settings_setint (settings, "synth.reverb.active", 0);
    fluid_settings_setint (settings, "synth.chorus.active", 0);
    fluid_settings_setint (settings, "synth.polyphony", 256);
    auto* synth = new_fluid_synth (settings);

    if (fluid_synth_sfload (synth, fontPath, 1) != FLUID_FAILED)
    {
        fluid_synth_program_change (synth, 0, 0);
        std::vector<float> theirs;
        float left[blockLength], right[blockLength];

        renderRestruck (
            [&] (bool strike, bool release, std::vector<float>& out)
            {
                for (int i = 0; i < 32 && (strike || release); ++i)
                    strike ? fluid_synth_noteon (synth, 0, restruckKey (i), 100)
                           : fluid_synth_noteoff (synth, 0, restruckKey (i));

                fluid_synth_write_float (synth, blockLength, left, 0, 1, right, 0, 1);

                for (int i = 0; i < blockLength; ++i)
                {
                    out.push_back (left[i]);
                    out.push_back (right[i]);
                }
            },
            theirs);

        state.counters["fluidsynth_rms_db"] = rmsDb (theirs);
        state.counters["db_over_fluidsynth"] = rmsDb (ours) - rmsDb (theirs);
    }

    delete_fluid_synth (synth);
    delete_fluid_settings (settings);
#endif

    state.SetLabel ("goal: db_over_fluidsynth within +-3, limited_share 0");
}

BENCHMARK (soundFontPlayerLevelAgainstFluidsynth)->Unit (benchmark::kMillisecond);
} // namespace

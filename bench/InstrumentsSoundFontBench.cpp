#include "engine/instruments/SoundFontPlayer.h"

#include <benchmark/benchmark.h>

#if VELMORA_HAVE_FLUIDSYNTH
    #include <fluidsynth.h>
#endif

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

    reportShare (state, player.getActiveVoiceCount());
    state.counters["font_bytes_per_file_byte"] =
        (double) player.getFontMemoryBytes() / (double) juce::File (fontPath).getSize();
}

BENCHMARK (soundFontPlayerHeldNotes)->Arg (16)->Arg (32)->Arg (64)->Arg (128);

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
#endif
} // namespace

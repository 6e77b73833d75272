#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in synth as the processor drives it.

    For now the synth has no voices: it takes its block format and bend range and renders silence.
    The voices, oscillators and effects plug in behind this interface.
*/
class BuiltInSynthEngine
{
public:
    BuiltInSynthEngine() = default;

    /** Sets the rate on the engine, its LFOs and every voice. */
    void prepareToPlay (double newSampleRate) { sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0; }

    /** Renders one block from the block's MIDI into the buffer (adds to it). */
    void renderBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

    /** The per-note bend range in semitones; the block writes it every block (1..96). */
    int pitchBendRange = 48;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (BuiltInSynthEngine)
};

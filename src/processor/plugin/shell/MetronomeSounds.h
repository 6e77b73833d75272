#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Renders one metronome tone: 150 ms of a sine at frequency at gain 0.55, a 3 ms fade-in and a 30 ms fade-out.
    The buffer becomes one channel of that length when it is not already (its contents are all rewritten).
*/
void renderMetronomeTone (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency);

/** The metronome's two sounds, each an accent (first beat of a bar) and a beat version: generated tones, and
    two short click samples the program carries as WAV data. "metroSound" 1 plays the tones, 0 the clicks.
*/
struct MetronomeSounds
{
    juce::AudioBuffer<float> accentTone, beatTone, accentClick, beatClick;
    double clickSampleRate = 0.0; ///< the rate the clicks are held at
    double toneSampleRate = 0.0; ///< the rate the tones were rendered at

    /** The loudest sample of each set (accent and beat together): what the metronome's gain is measured from. */
    float tonePeak = 0.0f, clickPeak = 0.0f;

    /** The accent tone at 659.26 Hz and the beat tone at 440 Hz (a rate of 0 or less counts as 44100). Tones that
        are already at that rate are kept.
    */
    void renderMetronomeTones (double sampleRate);

    /** Decodes the built-in click files with the framework's WAV reader; a file that fails leaves its buffer. A
        sampleRate above 0 that is not the files' own converts them to it, so that they keep their pitch and length
        at any rate the host plays at; otherwise they stay at the files' rate. Clicks already held at sampleRate are
        kept.
    */
    void loadClicks (double sampleRate = 0.0);

    /** Both tones at 44100 Hz and the clicks: what a new processor starts with. */
    void loadMetronomeSounds()
    {
        renderMetronomeTones (44100.0);
        loadClicks();
    }
};

/** The built-in click files: 16-bit mono WAV data at 48 kHz, 4500 frames, accent first. Each is made once a process. */
const juce::MemoryBlock& builtInClickWav (bool accent);

} // namespace velmora::processor

#pragma once

#include "processor/plugin/shell/MetronomeSounds.h"

#include "engine/notes/InstanceSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The processor's metronome: the switch, the ring of clicks the editor shows, where the click sounds of a
    block start, and a MIDI click's note-off that falls into a later block.

    The message thread sets the switch and reads the ring; everything else belongs to the audio thread.
*/
class ProcessorMetronome
{
public:
    /** One click as the editor shows it: when it sounds (ms, high-resolution clock), its beat in the bar. */
    struct ClickTime
    {
        double timeMs = 0.0;
        int beatInBar = -1;
        int beatsPerBar = 4;
    };

    /** Where a playing block lies on the beat grid. */
    struct BlockBeats
    {
        double start = 0.0;
        double length = 0.0;
        double tempo = 120.0;
        int numerator = 4;
        int denominator = 4;
    };

    ProcessorMetronome() noexcept;

    void setOn (bool shouldBeOn) noexcept { on.store (shouldBeOn); }
    bool isOn() const noexcept { return on.load(); }

    /** The click ring entry `index` (0..7) and the ring's write count. */
    ClickTime getClickTime (int index) const noexcept;
    int getBeatQueueWritten() const noexcept { return beatQueueWritten.load(); }

    /** The output latency in ms that each click's time includes (the editor measures it; 0 inside a host). */
    void setOutputLatencyMs (double ms) noexcept { outputLatencyMs.store (ms); }
    double getOutputLatencyMs() const noexcept { return outputLatencyMs.load(); }

    /** Message thread: asks for one count-in click at the start of the next block, beat beatInBar (0 the accented
        first) of beatsPerBar. It sounds whether the metronome is on or not, playing or not, and joins the click ring.
    */
    void requestCountInClick (int beatInBar, int beatsPerBar) noexcept;

    //==============================================================================
    // Audio thread.
    /** Sounds a count-in click asked for since the last block, at its start. */
    void runCountInClick (int numSamples, double sampleRate, double tempo, int denominator,
                          const InstanceSettings& settings, juce::MidiBuffer& out) noexcept;

    /** Forgets the last click, so the next playing block clicks on its first beat again. */
    void stop() noexcept { lastClickBeatIndex = -1; }

    /** The click of a playing block, if a beat starts in it: notes it in the ring and, while switched on,
        sounds it (as MIDI into `out` when the settings ask for a MIDI click).
    */
    void run (const BlockBeats& block, int numSamples, double sampleRate, const InstanceSettings& settings,
              juce::MidiBuffer& out) noexcept;

    /** True while a MIDI click's note-off waits for a later block. */
    bool hasCarriedNoteOff() const noexcept { return carriedNoteOff.samplesLeft >= 0; }

    /** Sends the waiting note-off at samplePos, or, with samplePos < 0, when it falls into this block of
        numSamples (else counts the block down).
    */
    void sendCarriedNoteOff (juce::MidiBuffer& out, int samplePos, int numSamples) noexcept;

    /** The highest volume setting (the pop-up's 200 %). */
    static constexpr float maxVolume = 2.0f;

    /** Where the loudest sample of a set lands at the highest volume: -1 dBFS. */
    static constexpr float ceiling = 0.89125094f;

    /** The gain that puts a set whose loudest sample is peak at volume / maxVolume of the ceiling: the level
        follows the volume in proportion and reaches the ceiling at the top. 0 for a silent set or a volume that
        is not a number or not above 0; a volume past the top counts as the top.
    */
    static float gainFor (float volume, float peak) noexcept;

    /** Audio thread: adds the running clicks of the set "metroSound" picks (1 the tones, else the click samples)
        to every channel at gainFor (volume, the set's peak), from where each started; a finished click goes idle.
        A click never takes a sample past the ceiling (a sample the instrument already put past it keeps its own
        level as its limit).
    */
    void mixSamples (juce::AudioBuffer<float>& audio, int numSamples, const MetronomeSounds& sounds, int metroSound,
                     float volume) noexcept;

    /** The sounds the metronome plays (message thread: built with the processor, again at the rate of prepareToPlay). */
    MetronomeSounds sounds;

private:
    std::atomic<bool> on { false };
    std::array<std::atomic<double>, 8> clickTimeMs {};
    std::array<std::atomic<int>, 8> clickBeatInBar {};
    std::array<std::atomic<int>, 8> clickBeatsPerBar {};
    std::atomic<int> beatQueueWritten { 0 };
    std::atomic<double> outputLatencyMs { 0.0 };
    /** The count-in click asked for: 0 none, else beat in bar + 1 (with its bar's beats in countInBeatsPerBar). */
    std::atomic<int> countInBeat { 0 }, countInBeatsPerBar { 4 };

    // Audio thread only: the last beat that clicked, where the click sounds restart, the waiting note-off.
    int lastClickBeatIndex = -1;
    int clickPos = -1, accentPos = -1, clickStart = 0, accentStart = 0;

    void noteClick (int offset, int numSamples, double rate, int beatInBar, int beatsPerBar) noexcept;
    void startClick (bool accent, int offset, int numSamples, double rate, double beatSeconds,
                     const InstanceSettings& settings, juce::MidiBuffer& out) noexcept;

    struct CarriedNoteOff
    {
        int samplesLeft = -1;
        int note = 0;
        int channel = 0;
    } carriedNoteOff;

    JUCE_DECLARE_NON_COPYABLE (ProcessorMetronome)
};

} // namespace velmora::processor

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One decoded sound as the built-in instruments play it: the audio, the playback settings that belong
    to the sound (root note, loop, play range) and two buffers derived from them ahead of playback.

    A copy shares the audio and the band-limited levels and copies only the scalars, the name and the
    loop crossfade buffer, so copies are cheap. Once a record is handed to the audio thread it is never
    changed again: owners change a copy and publish that. The derived buffers are always rebuilt on the
    message thread, never while rendering.
*/
struct SampleData
{
    using BufferPtr = std::shared_ptr<const juce::AudioBuffer<float>>;

    enum class LoopMode
    {
        off = 0, ///< "1-Shot"
        forward = 1, ///< "Loop"
        pingPong = 2 ///< "Ping-Pong"
    };

    static constexpr int maxLevels = 4;
    static constexpr int defaultCrossfadeLength = 512;

    //==============================================================================
    /** Installs the audio (null for none) and sets length, numChannels, channel0 and channel1 from
        it. Leaves the loop, the play range and the derived buffers alone.
    */
    void setBuffer (BufferPtr newBuffer) noexcept;

    /** Rebuilds loopCrossfade from the loop settings: only a forward loop with loopStart < loopEnd
        gets one, n = min (crossfadeLength, loop length / 2, loopStart) samples of up to two channels
        that fade, with equal-power gains, from the sound before the loop end into the sound before the
        loop start. Otherwise (or for n <= 1) the buffer is emptied.
    */
    void rebuildLoopCrossfade();

    /** True for a forward or ping-pong loop with loopStart < loopEnd. */
    bool loops() const noexcept { return loopMode != LoopMode::off && loopStart < loopEnd; }

    //==============================================================================
    BufferPtr buffer; ///< the decoded audio, all channels; shared by every copy
    const float* channel0 = nullptr; ///< channel 0, or null without audio
    const float* channel1 = nullptr; ///< channel 1, or channel0 for a mono sound
    double sourceRate = 44100.0; ///< sample rate of the file, Hz
    int rootNote = 60; ///< MIDI note at which the sound plays at its own pitch
    int fineCents = 0; ///< fine tune of the root
    int length = 0; ///< samples per channel
    int numChannels = 1; ///< channel count of the buffer, at least 1
    juce::String name; ///< the file name without its extension
    LoopMode loopMode = LoopMode::off;
    int loopStart = 0; ///< first sample of the loop
    int loopEnd = 0; ///< end of the loop, exclusive
    int crossfadeLength = defaultCrossfadeLength; ///< requested loop crossfade in samples
    int startOffset = 0; ///< where playback starts
    int endPosition = 0; ///< where playback ends; 0 or less means the end of the sample
    juce::AudioBuffer<float> loopCrossfade; ///< replaces the last n samples before the loop end
    std::vector<BufferPtr> levels; ///< entry i: the audio decimated by 2^(i+1); at most 4
};

/** Discards and rebuilds the band-limited levels of a sample (for the "Clean" read quality): while the
    source has more than 63 samples, at most four times, a half-band low-pass (31 taps) and decimation
    by 2 of every channel gives the next level. Message thread.
*/
void rebuildSamplePlaybackData (SampleData& sample);

/** The 31 taps of the half-band low-pass kernel (cut-off at a quarter of the rate, Blackman window,
    taps summing to 1). Built once per process on first use.
*/
const float* getHalfBandKernel() noexcept;
constexpr int halfBandKernelSize = 31;

} // namespace velmora::engine

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The processor's auxiliary stereo outputs ("Out 3-4" ... "Out 31-32").

    The block decides at its start which of the 15 buses are live; the kit player, the hosted
    instrument and rack layers then write a bus's stereo pair into channels 2(n-1) and 2(n-1)+1 of
    auxOutBuffer, and the block copies them out to the host's buses at its end. Audio thread only,
    apart from the sizing in prepareToPlay.
*/
struct MultiOutputBuffer
{
    static constexpr int numBuses = 15;
    static constexpr int numChannels = 2 * numBuses;

    juce::AudioBuffer<float> auxOutBuffer;
    std::array<bool, numBuses> auxOutActive {};
    bool anyAuxOutActive = false;

    /** The sample count of the block being processed. */
    int lastBlockSize = 0;

    /** The sample count auxOutBuffer was sized for. */
    int auxOutCapacity = 0;

    /** Sizes the buffer for blocks of up to maxBlockSize samples (keeps its memory when unchanged). */
    void prepare (int maxBlockSize)
    {
        const auto samples = juce::jmax (1, maxBlockSize);

        if (auxOutBuffer.getNumChannels() != numChannels || auxOutBuffer.getNumSamples() != samples)
            auxOutBuffer.setSize (numChannels, samples, false, true, false);

        auxOutBuffer.clear();
        auxOutCapacity = samples;
    }

    /** True when bus n (1..15) is live in this block. */
    bool isActive (int bus) const noexcept
    {
        return anyAuxOutActive && bus >= 1 && bus <= numBuses && auxOutActive[(size_t) (bus - 1)];
    }

    void clearFlags() noexcept
    {
        auxOutActive.fill (false);
        anyAuxOutActive = false;
    }
};

} // namespace velmora::engine

#pragma once

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class ProcessorTransport;

/**
    The transport as a scope sees it on the message thread: the block's sample rate, the tempo, the host's and the
    processor's own clock's playing flags with their beat positions, and the time signature packed as one word.
    A value record read from the atomics the block writes.
*/
struct ScopeTransport
{
    double sampleRate = 44100.0;
    double bpm = 120.0;
    bool hostPlaying = false;
    double hostBeat = 0.0;
    bool previewPlaying = false;
    double previewBeat = 0.0;
    int timeSignature = (4 << 16) | 4; ///< numerator in the high 16 bits, denominator in the low 16 bits

    int getNumerator() const noexcept { return (timeSignature >> 16) & 0xffff; }
    int getDenominator() const noexcept { return timeSignature & 0xffff; }

    /** Packs a time signature into the word. */
    static int packTimeSignature (int numerator, int denominator) noexcept
    {
        return ((numerator & 0xffff) << 16) | (denominator & 0xffff);
    }

    /** Reads the transport's current values (the instance's time signature, 4/4 while it is not valid). */
    static ScopeTransport read (const ProcessorTransport& transport, double sampleRate) noexcept;
};

} // namespace velmora::processor

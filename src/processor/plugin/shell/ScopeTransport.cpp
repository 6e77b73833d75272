/*
 * Copies tempo, play flags, beats and metre into a plain record. The loads are separate and
 * relaxed, so fields of one record may stem from different audio blocks.
 */
#include "processor/plugin/shell/ScopeTransport.h"

#include "processor/plugin/shell/ProcessorTransport.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

ScopeTransport ScopeTransport::read (const ProcessorTransport& transport, double sampleRate) noexcept
{
    ScopeTransport t;
    const auto [num, den] = transport.getTimeSignature();
    const auto& host = transport.getHostTransport();

    t.sampleRate = sampleRate;
    t.bpm = transport.getVelmoraPlayHead().bpm.load (std::memory_order_relaxed);
    t.hostPlaying = host.hostPlaying.load (std::memory_order_relaxed);
    t.hostBeat = host.hostPosition.load (std::memory_order_relaxed);
    t.previewPlaying = transport.isInternalClockRunning();
    t.previewBeat = transport.getPreviewPosition();
    // 7/8 packs to (7 << 16) | 8 = 458760; getNumerator and getDenominator undo it.
    t.timeSignature = packTimeSignature (num, den);
    return t;
}

} // namespace velmora::processor

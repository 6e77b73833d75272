/*
 * Publishes the loop and play ranges to other threads and does the position arithmetic for looping
 * and bars. Both range setters use one sequence counter: it is odd while values are being written
 * and even when they are complete. readTransport copies all five values and keeps the copy only if
 * the counter was even and did not move meanwhile, so a start is not paired with an end from
 * another update. The setters load and store the counter in separate steps, so they must not run
 * at the same time as each other.
 */
#include "VelmoraAudioProcessor.h"

#include "model/TimeSignature.h"

#include <cmath>

//==============================================================================
juce::Optional<juce::AudioPlayHead::PositionInfo> VelmoraAudioProcessor::VelmoraPlayHead::getPosition() const
{
    // Samples and seconds are reported as zero throughout; the position that moves is the one in
    // quarter notes.
    PositionInfo info;
    info.setTimeInSamples (0);
    info.setTimeInSeconds (0.0);
    info.setPpqPosition (ppqPosition.load());
    info.setBpm (bpm.load());
    info.setIsPlaying (isPlaying.load());
    return info;
}

//==============================================================================
void VelmoraAudioProcessor::setLoopRange (double wrapStart, double effectiveEnd)
{
    if (wrapStart == scrivetState.settings.loopWrapStart.load()
        && effectiveEnd == scrivetState.settings.loopEndEffective.load())
        return;

    // From 6, the counter goes to 7 before the first value is written and to 8 after the last. The
    // fence keeps the relaxed value stores from becoming visible ahead of the odd number.
    const auto old = transportSeq.load (std::memory_order_relaxed);
    transportSeq.store (old + 1, std::memory_order_release);
    std::atomic_thread_fence (std::memory_order_release);
    scrivetState.settings.loopWrapStart.store (wrapStart, std::memory_order_relaxed);
    scrivetState.settings.loopEndEffective.store (effectiveEnd, std::memory_order_relaxed);
    transportSeq.store (old + 2, std::memory_order_release);
}

void VelmoraAudioProcessor::setTransportRange (bool active, double start, double end)
{
    if (active == playRangeActive.load() && start == playRangeStart.load() && end == playRangeEnd.load())
        return;

    const auto old = transportSeq.load (std::memory_order_relaxed);
    transportSeq.store (old + 1, std::memory_order_release);
    std::atomic_thread_fence (std::memory_order_release);
    playRangeActive.store (active, std::memory_order_relaxed);
    playRangeStart.store (start, std::memory_order_relaxed);
    playRangeEnd.store (end, std::memory_order_relaxed);
    transportSeq.store (old + 2, std::memory_order_release);
}

// Takes no lock and gives up after four attempts. If each one met a write, the last consistent
// record is returned, so the caller may see a slightly older range but not a mixed one.
VelmoraAudioProcessor::TransportRecord VelmoraAudioProcessor::readTransport() noexcept
{
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        const auto before = transportSeq.load (std::memory_order_acquire);

        if ((before & 1) != 0)
            continue;

        TransportRecord r;
        r.loopWrapStart = scrivetState.settings.loopWrapStart.load (std::memory_order_relaxed);
        r.loopEndEffective = scrivetState.settings.loopEndEffective.load (std::memory_order_relaxed);
        r.playRangeActive = playRangeActive.load (std::memory_order_relaxed);
        r.playRangeStart = playRangeStart.load (std::memory_order_relaxed);
        r.playRangeEnd = playRangeEnd.load (std::memory_order_relaxed);
        // Keeps the value loads above from moving past the second look at the counter, which would
        // let a torn copy pass as whole.
        std::atomic_thread_fence (std::memory_order_acquire);

        if (transportSeq.load (std::memory_order_relaxed) == before)
        {
            cachedTransport = r;
            break;
        }
    }

    return cachedTransport;
}

//==============================================================================
std::pair<int, int> VelmoraAudioProcessor::getTimeSignature() const noexcept
{
    const auto num = scrivetState.settings.timeSigNum.load();
    const auto den = scrivetState.settings.timeSigDen.load();

    if (! isValidTimeSignature (num, den))
        return { 4, 4 };

    return { num, den };
}

// The result is in quarter notes, not in the signature's own beats: 6/8 gives 6 * 4 / 8 = 3, and
// 7/8 gives 3.5.
double VelmoraAudioProcessor::getBeatsPerBar() const noexcept
{
    const auto [num, den] = getTimeSignature();
    return num * 4.0 / den;
}

double VelmoraAudioProcessor::getBeatUnitInQuarters() const noexcept { return 4.0 / getTimeSignature().second; }

// Adds b to p after folding p back once it reaches c. With c = 16, w = 8 and b = 0, p = 19 gives 8
// + fmod (3, 8) = 11, and p = 26 gives 10. With c = 4 and w = 4 there is no span to repeat, so p =
// 9 folds over the full length instead: fmod (5, 4) = 1. A c near zero means no wrapping at all,
// and the 1.0e-6 limits keep fmod from a zero divisor.
double VelmoraAudioProcessor::wrapLoopPosition (double p, double b, double c, double w) noexcept
{
    if (c <= 1.0e-6 || p < c)
        return p + b;

    if (c - w > 1.0e-6)
        return w + b + std::fmod (p - c, c - w);

    return b + std::fmod (p - c, c);
}

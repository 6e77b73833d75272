#pragma once

#include "engine/voice/VoiceBus.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One input bus of the block as the voice feed sees it: its channels, or none. */
struct VoiceInputView
{
    const float* const* channels = nullptr;
    int numChannels = 0;
    int numSamples = 0;
};

/** Where the voice comes from, as the editor reads it. */
enum class VoiceSource
{
    none = 0,
    sidechain = 1,
    voiceBus = 2
};

/** Decides once per block whether the sidechain input or the voice bus carries the voice, and hands that
    audio to the recorder. The sidechain wins whenever it carries any signal; the bus is read only while its
    sender is alive and the sidechain has been silent for about a second. The reader never lets more than
    max (8 blocks, 4096 samples) build up: the excess is dropped in whole blocks, in one step, rather than played
    late, and a block never copies more than its own length out of the bus.

    prepare belongs to the message thread (inside prepareToPlay); feed runs on the audio thread and never
    allocates or locks.
*/
class VoiceInputFeed
{
public:
    /** Sizes the scratch the bus is read into. */
    void prepare (int maximumBlockSize) { voiceScratch.setSize (1, std::max (512, 4 * maximumBlockSize)); }

    /** inputs holds the block's enabled input buses in bus order (views without channels or samples are
        skipped); the recorder takes feedBlock (const float* const*, int numChannels, int numSamples).
    */
    template <typename Recorder>
    void feed (VoiceBus& bus, const VoiceInputView* inputs, int numInputs, Recorder& recorder, int n,
               double sampleRate) noexcept
    {
        backlog = 0;
        const double sr = sampleRate > 0.0 ? sampleRate : 48000.0;
        const int graceBlocks = std::max (2, (int) (sr * 0.25 / std::max (1, n)));
        const int holdBlocks = std::max (4, (int) (sr / std::max (1, n)));

        // Each new sender block keeps the sender alive for about 250 ms
        const auto counter = bus.isOpen() ? bus.getSenderBlockCount() : (std::int64_t) 0;

        if (bus.isOpen() && counter != lastSenderCount)
            busAliveCountdown = graceBlocks;
        else if (busAliveCountdown >= 1)
            --busAliveCountdown;

        lastSenderCount = counter;
        const bool senderAlive = bus.isOpen() && busAliveCountdown >= 1;

        bool anySidechain = false;
        const VoiceInputView* silentInput = nullptr;
        auto source = VoiceSource::none;

        for (int i = numInputs - 1; i >= 0; --i)
        {
            const auto& view = inputs[i];

            if (view.channels == nullptr || view.numChannels < 1 || view.numSamples < 1)
                continue;

            anySidechain = true;
            float peak = 0.0f;

            for (int c = 0; c < view.numChannels; ++c)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (view.channels[c], view.numSamples);
                peak = std::max (peak, std::max (std::abs (range.getStart()), std::abs (range.getEnd())));
            }

            if (peak > 1.0e-7f)
            {
                recorder.feedBlock (view.channels, view.numChannels, view.numSamples);
                sidechainHold = holdBlocks;
                readingBus = false;

                if (bus.isOpen())
                    bus.flush();

                publish (VoiceSource::sidechain, true, senderAlive);
                return;
            }

            if (silentInput == nullptr)
                silentInput = &view;
        }

        if (! senderAlive || sidechainHold > 0 || voiceScratch.getNumSamples() < n)
        {
            readingBus = false;

            // A silent sidechain still reaches the recorder, so that it keeps running
            if (silentInput != nullptr)
                recorder.feedBlock (silentInput->channels, silentInput->numChannels, silentInput->numSamples);

            if (sidechainHold < 1)
            {
                if (bus.isOpen() && ! senderAlive)
                    bus.flush();

                source = VoiceSource::none;
            }
            else
            {
                --sidechainHold;
                source = VoiceSource::sidechain;
            }

            publish (source, anySidechain, senderAlive);
            return;
        }

        // The first block of a connection starts at the sender's newest sample
        if (! readingBus)
        {
            readingBus = true;
            bus.flush();
        }

        auto* scratch = voiceScratch.getWritePointer (0);
        const int keep = std::max (n * 8, 4096);

        // A backlog over the limit goes in whole blocks, in one step: a sender that keeps running ahead never
        // makes this block read more than its own length
        if (const int waiting = bus.getNumAvailable(); waiting > keep)
        {
            const int excessBlocks = (waiting - keep + n - 1) / n;

            if (const int dropped = bus.skip (excessBlocks * n); dropped > 0)
            {
                voiceBusDropped.fetch_add (dropped, std::memory_order_relaxed);
                voiceBusDroppedTotal.fetch_add (dropped, std::memory_order_relaxed);
            }
        }

        const int got = bus.read (scratch, std::min (bus.getNumAvailable(), n));
        backlog = bus.getNumAvailable();

        if (got > 0)
        {
            const float* const channel[] = { scratch };
            recorder.feedBlock (channel, 1, got);

            for (int i = 0; i < got; ++i)
                voiceLevelSum += scratch[i];

            voiceLevelCount += got;
        }

        publish (VoiceSource::voiceBus, anySidechain, senderAlive);
    }

    /** Audio thread: the samples the voice bus still held after this block's read, 0 when the block did not read
        it. The sender wrote them after the voice this block fed: the voice the recorder got ends that long ago. */
    int getBacklog() const noexcept { return backlog; }

    VoiceSource getVoiceSource() const noexcept { return (VoiceSource) voiceSource.load (std::memory_order_relaxed); }
    bool isSidechainPresent() const noexcept { return sidechainPresent.load (std::memory_order_relaxed); }
    bool isBusAlive() const noexcept { return busAlive.load (std::memory_order_relaxed); }
    int getFeedBlocks() const noexcept { return voiceFeedBlocks.load (std::memory_order_relaxed); }
    std::int64_t getDroppedTotal() const noexcept { return voiceBusDroppedTotal.load (std::memory_order_relaxed); }

    /** Samples dropped since the last call (the editor's counter). */
    std::int64_t takeDropped() noexcept { return voiceBusDropped.exchange (0, std::memory_order_relaxed); }

    /** The sum and number of the samples read from the bus since the last call (audio thread: the scope). */
    void takeLevel (float& sum, int& count) noexcept
    {
        sum = voiceLevelSum;
        count = voiceLevelCount;
        voiceLevelSum = 0.0f;
        voiceLevelCount = 0;
    }

private:
    juce::AudioBuffer<float> voiceScratch;
    std::int64_t lastSenderCount = 0;
    int busAliveCountdown = 0;
    int sidechainHold = 0;
    bool readingBus = false;
    int backlog = 0;
    float voiceLevelSum = 0.0f;
    int voiceLevelCount = 0;

    std::atomic<int> voiceSource { 0 };
    std::atomic<bool> sidechainPresent { false }, busAlive { false };
    std::atomic<int> voiceFeedBlocks { 0 };
    std::atomic<std::int64_t> voiceBusDropped { 0 }, voiceBusDroppedTotal { 0 };

    void publish (VoiceSource source, bool sidechain, bool alive) noexcept
    {
        voiceSource.store ((int) source, std::memory_order_relaxed);
        sidechainPresent.store (sidechain, std::memory_order_relaxed);
        busAlive.store (alive, std::memory_order_relaxed);
        voiceFeedBlocks.fetch_add (1, std::memory_order_relaxed);
    }
};

} // namespace velmora::processor

/*
 * Turns the MIDI and settings prepared for a block into audio. renderLayerTask runs one copy: it
 * moves routed parameters, calls the instrument and the copy's effects, applies gain and pan, and
 * leaves the result in the copy's buffer with its peak. mixBlock comes after the block's renders,
 * because it reads those buffers and peaks; it adds them to the places MixTargets resolves, runs
 * the shared bus effects and updates meters and sleep counters. Both work from the context and
 * handover that prepareBlock filled, and mixBlock ends the block with leaveBlock.
 */
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackRender.h"

#include "model/platform/HighResClock.h"
#include "processor/platform/PluginGuard.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
// Linear amplitude, about +80 dB. A block above it is cleared just like one that holds a NaN.
constexpr float runawayPeak = 10000.0f;
// About -90 dB. Below this a copy or the bus counts as silent and its time towards sleep adds up.
constexpr float silencePeak = 0.00003f;

// Takes the larger absolute end of each channel's range, so samples between -0.8 and 0.5 give 0.8.
float peakOf (const juce::AudioBuffer<float>& b, int channels, int n) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < juce::jmin (channels, b.getNumChannels()); ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (b.getReadPointer (c), n);
        const auto p = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));

        // A NaN has to leave at once: jmax compares with less-than, which is false for NaN, so the
        // value would be lost and the block would look normal.
        if (std::isnan (range.getStart()) || std::isnan (range.getEnd()) || std::isnan (p))
            return std::numeric_limits<float>::quiet_NaN();

        peak = juce::jmax (peak, p);
    }

    return peak;
}

bool isRunaway (float peak) noexcept { return std::isnan (peak) || peak > runawayPeak; }

// A failed exchange reloads current, so the loop tests again against the newest value and stops as
// soon as another thread has stored something at least as large.
void atomicMax (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);

    while (value > current && ! target.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

/** A copy that plays nothing this block: its buffer silent, its meter at rest. */
void silenceCopy (Copy& copy, int n) noexcept
{
    // mixBlock still adds a silenced copy to its destination, so without the clear the previous
    // block's audio would be heard again.
    copy.buffer.clear (0, n);
    copy.channelsThisBlock = 2;
    copy.peak = 0.0f;
    copy.meter.peak.store (0.0f, std::memory_order_relaxed);
}

// Needs a non-null first pointer. A mono target arrives as the same pointer twice; the right side
// is then left out, so it is not added on top of the left.
void addPair (std::pair<float*, float*> to, const float* left, const float* right, int n) noexcept
{
    juce::FloatVectorOperations::add (to.first, left, n);

    if (to.second != nullptr && to.second != to.first)
        juce::FloatVectorOperations::add (to.second, right, n);
}
} // namespace

// Picks the events that the bus effects hear: system messages, channel 1, and the notes and
// expression that belong to this layer's copies. In a group with offset 4 and 4 copies here, an
// event given to copy 5 becomes 1 and passes, while one given to copy 2 becomes -2 and is dropped.
void buildBusMidi (const juce::MidiBuffer& layerMidi, const CopyAllocator* allocation, int groupTotal, int groupOffset,
                   int copies, juce::MidiBuffer& out) noexcept
{
    out.clear();
    const auto allocated = allocation != nullptr && allocation->hasRun();
    int eventIndex = -1;

    for (const auto meta : layerMidi)
    {
        // Counted before any skip, because the allocator's answers are looked up by the event's
        // place in the whole buffer.
        ++eventIndex;

        if (meta.numBytes < 1)
            continue;

        const auto b0 = (int) meta.data[0];
        const auto system = b0 >= 0xf0 || b0 < 0x80;
        const auto channel = (b0 & 0x0f) + 1;

        if (! system && channel == 16)
            continue;

        auto passes = system || channel == 1 || ! allocated;

        // Once the allocator has run, an event past its table has no answer to look up and stays
        // out.
        if (! passes && eventIndex < CopyAllocator::maxEvents)
        {
            auto copy = allocation->copyOf (eventIndex);

            if (copy >= 0 && groupTotal > 0)
                copy -= groupOffset;

            passes = copy >= 0 && copy < copies;
        }

        if (passes)
            out.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}

std::pair<float*, float*> MixTargets::main() noexcept
{
    if (audio == nullptr || audio->getNumChannels() < 1)
        return { nullptr, nullptr };

    auto* left = audio->getWritePointer (0);
    return { left, audio->getNumChannels() > 1 ? audio->getWritePointer (1) : left };
}

// Turns a destination number into two channel pointers: 1 to 15 is a host bus, 16 the return bus,
// 32 to 39 capture slots 0 to 7. A null pair means the destination cannot be used now, and
// mixBlock then falls back to main().
std::pair<float*, float*> MixTargets::resolve (int destination) noexcept
{
    if (destination >= 1 && destination <= 15)
    {
        auto* buffer = hostBuses != nullptr ? hostBuses : audio;
        // A separate bus buffer starts with bus 1 at channel 0; otherwise the buses lie inside the
        // main buffer, at a given channel or at twice their number. Destination 3 is channel 4 in
        // the first case and, with no given channel, 6 in the second.
        const auto first = hostBuses != nullptr                       ? 2 * (destination - 1)
                           : hostBusChannel[(size_t) destination] > 0 ? hostBusChannel[(size_t) destination]
                                                                      : destination * 2;

        if (buffer != nullptr && hostBusEnabled[(size_t) destination] && buffer->getNumChannels() > first + 1)
            return { buffer->getWritePointer (first), buffer->getWritePointer (first + 1) };

        return { nullptr, nullptr };
    }

    if (destination == 16 && returnBus != nullptr)
        return { returnBus->getWritePointer (0), returnBus->getWritePointer (1) };

    if (destination >= 32 && destination <= 39 && routing != nullptr)
        if (auto* slot = routing->captureSlot (destination - 32))
            return { slot->getWritePointer (0), slot->getWritePointer (1) };

    return { nullptr, nullptr };
}

// Returns the nanoseconds spent, or 0 when the copy is not rendered. Audio and smoothing state are
// the copy's own; the values shared with the layer's other copies, faulted and busPeaks, are
// written atomically.
std::int64_t Rack::renderLayerTask (RenderContext& ctx, int copyIndex) noexcept
{
    if (ctx.copies == nullptr || copyIndex < 0 || copyIndex >= ctx.copies->size())
        return 0;

    auto& copy = *ctx.copies->copies[(size_t) copyIndex];

    if (! copy.render || copy.instance == nullptr)
        return 0;

    const auto startNanos = platform::HighResClock::nowNanos();
    auto& plugin = *copy.instance;
    const auto n = juce::jmin (ctx.blockLength, copy.buffer.getNumSamples());
    const auto sampleRate = ctx.copies->sampleRate;
    auto* effects = ctx.effects;
    auto* copyEffects = effects != nullptr && copyIndex < (int) effects->copyChains.size()
                            ? &effects->copyChains[(size_t) copyIndex]
                            : nullptr;
    const auto hasEffects = copyEffects != nullptr && ! copyEffects->empty();

    // Once one copy's instrument faulted, the whole layer is silent and none of its copies is called again.
    if (ctx.copies->faulted.load (std::memory_order_relaxed))
    {
        silenceCopy (copy, n);
        return platform::HighResClock::nowNanos() - startNanos;
    }

    if (ctx.routes != nullptr)
    {
        for (int r = 0; r < (int) ctx.routes->size(); ++r)
        {
            const auto& route = (*ctx.routes)[(size_t) r];

            // The source number is checked from route 3 on; routeSpreading ties the first three
            // routes to sources 0 to 2 by their index.
            if (route.dest != Route::parameter || route.param < 0 || (r >= 3 && route.src < 0))
                continue;

            juce::AudioProcessor* target = &plugin;

            // A route with fx -1 drives the instrument itself, any other value an effect in this
            // copy's chain. If that effect is not there, the target is null and the route is
            // skipped.
            if (route.fx != -1)
            {
                auto* slot = effects != nullptr ? effects->copyEffect (copyIndex, route.fx) : nullptr;
                target = slot != nullptr ? slot->instance.get() : nullptr;
            }

            if (target == nullptr || route.param >= target->getParameters().size())
                continue;

            const auto v = combineRouteSources (r, route, copy.sources);
            auto& s = copy.smoothed[(size_t) r];

            // A negative value means nothing has been smoothed yet, so the first value is taken as
            // it is. routeSpreading writes -1 on a note-on, so a new note does not glide from the
            // last note's velocity or pitch.
            if (s < 0.0f)
            {
                s = v;
            }
            else
            {
                const auto t = v > s ? route.rise : route.fall;
                // The weight follows the block's length in milliseconds, so a glide takes the same
                // time at any block size. With 480 samples at 48000 Hz and t = 10, w is 1 - 1/e,
                // about 0.63: a step from 0 to 1 reaches 0.63 after one block and 0.86 after two.
                // Times up to 0.5 ms jump.
                const auto w = t > 0.5f ? 1.0f - std::exp (-(float) (n * 1000.0 / sampleRate) / t) : 1.0f;
                s += (v - s) * w;
            }

            // The smoothed value is kept unshaped; shaping it before storing would feed the curve
            // back into the next block.
            const auto out = juce::jlimit (0.0f, 1.0f, shapeRouteOutput (route, s));
            auto* param = target->getParameters()[route.param];

            if (std::abs (pluginguard::getValue (*target, *param) - out) > 0.0001f)
                pluginguard::setValue (*target, *param, out);
        }
    }

    // The instrument works in place, so the view needs room for the larger of its input and output
    // counts.
    const auto channels =
        juce::jmin (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                    copy.buffer.getNumChannels());
    juce::AudioBuffer<float> view (copy.buffer.getArrayOfWritePointers(), juce::jmax (1, channels), n);
    // The view points into the copy's own buffer, which still holds the last block; uncleared,
    // that audio would reach the instrument as input.
    view.clear();
    updatePlayHead (plugin, ctx.playHead);

    // The instrument may rewrite the MIDI buffer it is given, so the effects get a copy taken
    // before the call.
    if (hasEffects)
    {
        copy.effectMidi.clear();
        copy.effectMidi.addEvents (copy.input, 0, n, 0);
    }

    // A failure marks the whole layer: later renders of its other copies take the silent branch
    // above, and applyMailbox stops setting parameters.
    if (! pluginguard::processBlock (plugin, view, copy.input))
    {
        ctx.copies->faulted.store (true, std::memory_order_relaxed);
        silenceCopy (copy, n);
        return platform::HighResClock::nowNanos() - startNanos;
    }

    const auto m = juce::jmin (plugin.getTotalNumOutputChannels(), channels);
    auto used = juce::jmax (1, channels);

    // Extra channels of a single bus are folded into the first pair, even ones left and odd ones
    // right: with six channels, 2 and 4 go to 0, and 3 and 5 go to 1.
    if (copy.numBuses <= 1 && m > 2)
        for (int k = 2; k < m; ++k)
            view.addFrom (k % 2, 0, view, k, 0, n);

    if (copy.numBuses > 1)
    {
        for (int k = 1; k < juce::jmin (copy.numBuses, 16); ++k)
        {
            const auto& bus = copy.buses[(size_t) k];

            if (bus.numChannels <= 0 || bus.firstChannel + bus.numChannels > m)
                continue;

            float p = 0.0f;

            for (int c = 0; c < bus.numChannels; ++c)
                p = juce::jmax (p, view.getMagnitude (bus.firstChannel + c, 0, n));

            // Measured before any gain and for buses sent elsewhere too. Several copies report the
            // same bus, so the largest peak has to win.
            atomicMax (ctx.layer->busPeaks[(size_t) k], p);

            // A destination of -2 folds the bus into the copy's first pair here. mixBlock skips -2
            // and handles the rest, so no bus is added twice.
            if (ctx.layer->settings.busDest[(size_t) k].load (std::memory_order_relaxed) != -2)
                continue;

            if (bus.numChannels == 1)
            {
                view.addFrom (0, 0, view, bus.firstChannel, 0, n);

                if (used > 1)
                    view.addFrom (1, 0, view, bus.firstChannel, 0, n);
            }
            else
            {
                for (int c = 0; c < bus.numChannels; ++c)
                    view.addFrom (c % 2, 0, view, bus.firstChannel + c, 0, n);
            }
        }
    }

    // Gives the effects a stereo pair from a mono instrument. Setting used to 2 makes the gains
    // and pans below reach both sides.
    if (hasEffects && plugin.getTotalNumOutputChannels() == 1 && copy.buffer.getNumChannels() >= 2)
    {
        copy.buffer.copyFrom (1, 0, copy.buffer, 0, 0, n);
        used = 2;
    }

    if (hasEffects)
    {
        juce::AudioBuffer<float> pair (copy.buffer.getArrayOfWritePointers(),
                                       juce::jmin (2, copy.buffer.getNumChannels()), n);

        for (auto& slot : *copyEffects)
            slot->process (pair, n, sampleRate, ctx.playHead, &copy.effectMidi);
    }

    copy.channelsThisBlock = used;
    // Taken before gain and mute, so sleep depends on what the instrument plays: a muted copy that
    // still sounds does not count as silent. mixBlock multiplies the gains in for the layer's
    // meter.
    auto peak = peakOf (copy.buffer, juce::jmin (2, used), n);

    // One NaN or huge value would spread to everything it is summed with, so the copy's entire
    // buffer is dropped for this block, extra buses included.
    if (isRunaway (peak))
    {
        copy.buffer.clear (0, n);
        peak = 0.0f;
    }

    copy.peak = peak;
    const auto& audio = ctx.layer->settings.copyAudio[(size_t) juce::jmin (copyIndex, Rack::maxCopies - 1)];
    const auto gain =
        (audio.mute.load (std::memory_order_relaxed) ? 0.0f : audio.gain.load (std::memory_order_relaxed)) * ctx.gain;

    if (gain != 1.0f)
        for (int c = 0; c < used; ++c)
            copy.buffer.applyGain (c, 0, n, gain);

    // Works as a balance on the first pair, so extra buses keep their level: a layer pan of 0.25
    // leaves the left at 0.75 and the right at 1.
    if (ctx.pan != 0.0f && used >= 2)
    {
        copy.buffer.applyGain (0, 0, n, ctx.leftGain);
        copy.buffer.applyGain (1, 0, n, ctx.rightGain);
    }

    const auto p = audio.pan.load (std::memory_order_relaxed);

    if (p > 0.0f)
        copy.buffer.applyGain (0, 0, n, 1.0f - p);
    else if (p < 0.0f && used >= 2)
        copy.buffer.applyGain (1, 0, n, p + 1.0f);

    const auto elapsed = platform::HighResClock::nowNanos() - startNanos;
    // A slow average over blocks: a jump from 0 to 1 ms shows 0.05 after one block and about 0.64
    // after twenty.
    copy.cpuMs = 0.95 * copy.cpuMs + 0.05 * ((double) elapsed / 1.0e6);
    copy.meter.peak.store (peak, std::memory_order_relaxed);
    copy.meter.renderMs.store (copy.cpuMs, std::memory_order_relaxed);
    return elapsed;
}

// Must follow prepareBlock's return of 2 and the end of the copies' renders. The copy set and
// effects are used up to leaveBlock and not after it.
void Rack::mixBlock (MixTargets& targets, const juce::MidiBuffer& layerMidi, const CopyAllocator* allocation) noexcept
{
    // Works on its own copy of the handover and zeroes the shared count, so a second call without
    // a new prepareBlock adds no copy twice.
    const auto h = handover;
    handover.copiesToRender = 0;
    auto* set = context.copies;
    auto* effects = context.effects;
    const auto n = h.blockLength;
    const auto audioOn = settings.audio.load (std::memory_order_relaxed);
    const auto sampleRate = set != nullptr ? set->sampleRate : targets.sampleRate;

    // The bus is skipped when no effect, delay or send needs it. An out of -1 gives each copy its
    // own output, so there is no common signal to process.
    const auto busInUse = audioOn && effects != nullptr
                          && (! effects->busChain.empty() || effects->busDelay > 0 || effects->sendActive)
                          && effects->bus.getNumSamples() >= n && h.out != -1;

    if (busInUse)
        effects->bus.clear (0, n);

    auto sleepThreshold = h.sleepThreshold;

    // A copy must stay awake until its effects have rung out. At 48000 Hz the base is 14400
    // samples; a tail of 96000 raises it to two seconds.
    if (effects != nullptr && ! effects->copyChains.empty())
        sleepThreshold = juce::jmax (sleepThreshold, effects->copiesTail);

    float candidate = 0.0f;
    bool copyFedBus = false;

    for (int i = 0; set != nullptr && i < juce::jmin (h.copiesToRender, set->size()); ++i)
    {
        auto& copy = *set->copies[(size_t) i];

        if (! copy.render)
            continue;

        const auto& audio = settings.copyAudio[(size_t) juce::jmin (i, maxCopies - 1)];
        const auto copyOut = audio.out.load (std::memory_order_relaxed);
        const auto mono = copy.channelsThisBlock < 2;
        const auto* left = copy.buffer.getReadPointer (0);
        const auto* right = mono ? left : copy.buffer.getReadPointer (1);
        bool feedsBus = false;

        if (audioOn)
        {
            // The copy's own output wins, then the layer's; with both at -1 the third copy goes to
            // destination 3.
            const auto destination = copyOut >= 0 ? copyOut : (h.out != -1 ? h.out : i + 1);

            // -3 keeps the copy's first pair out of the mix, while its extra buses are still sent
            // below.
            if (copyOut == -3)
            {
            }
            else if (copyOut == -1 && busInUse)
            {
                addPair ({ effects->bus.getWritePointer (0), effects->bus.getWritePointer (1) }, left, right, n);
                feedsBus = copyFedBus = true;
            }
            else if (auto pair = targets.resolve (destination); pair.first != nullptr)
            {
                addPair (pair, left, right, n);
            }
            else if (auto mainPair = targets.main(); mainPair.first != nullptr)
            {
                // Reached when the destination gave no pair, such as a disabled host bus, so the
                // copy is still heard in the main output.
                addPair (mainPair, left, right, n);
            }

            for (int m = 1; m < juce::jmin (copy.numBuses, 16); ++m)
            {
                const auto dest = settings.busDest[(size_t) m].load (std::memory_order_relaxed);
                const auto& bus = copy.buses[(size_t) m];

                // -2 was already folded in by renderLayerTask and -3 means not heard. Other
                // unusable numbers end up in the main output.
                if (dest == -2 || dest == -3 || bus.numChannels <= 0
                    || bus.firstChannel + bus.numChannels > copy.buffer.getNumChannels())
                    continue;

                const auto* busLeft = copy.buffer.getReadPointer (bus.firstChannel);
                const auto* busRight =
                    bus.numChannels > 1 ? copy.buffer.getReadPointer (bus.firstChannel + 1) : busLeft;
                auto pair = targets.resolve (dest);

                if (pair.first == nullptr)
                    pair = targets.main();

                if (pair.first != nullptr)
                    addPair (pair, busLeft, busRight, n);
            }
        }

        // A copy that fed the bus is measured there after the effects, so it is left out here. The
        // meter follows the loudest contributor, not the sum.
        if (copyOut != -3 && ! audio.mute.load (std::memory_order_relaxed) && ! feedsBus)
            candidate = juce::jmax (candidate, copy.peak * h.gain * audio.gain.load (std::memory_order_relaxed));

        // Counts samples over consecutive quiet blocks; one block with MIDI or sound starts the
        // count again.
        if (! copy.hadMidi && copy.peak < silencePeak)
            copy.silence += n;
        else
            assignIfChanged (copy.silence, 0);

        if (h.sleepEnabled)
        {
            // Takes effect in the next block, when updateSleep turns the copy's render flag off.
            if (copy.silence >= sleepThreshold)
                copy.sleeping = true;

            assignIfChanged (copy.asleep, copy.sleeping);
        }
        else
        {
            assignIfChanged (copy.asleep, false);
        }
    }

    if (busInUse)
    {
        bool anyTakesMidi = false, anyNoteChannel = false;

        for (auto& slot : effects->busChain)
        {
            if (slot->settings == nullptr || ! slot->settings->midi.load (std::memory_order_relaxed))
                continue;

            anyTakesMidi = true;
            anyNoteChannel = anyNoteChannel || slot->settings->noteChannel.load (std::memory_order_relaxed) != -1;
        }

        const juce::MidiBuffer* busMidi = nullptr;

        if (anyTakesMidi)
        {
            buildBusMidi (layerMidi, allocation, h.groupTotal, h.groupOffset, set != nullptr ? set->size() : 0,
                          effects->busMidi);
            busMidi = &effects->busMidi;
        }

        const auto activity =
            copyFedBus || (busMidi != nullptr && ! busMidi->isEmpty()) || (anyNoteChannel && ! layerMidi.isEmpty());

        // With nothing coming in, the chain keeps running until its tail has passed, and is then
        // skipped until there is activity again.
        if (activity || ! effects->busSilent)
        {
            for (auto& slot : effects->busChain)
            {
                const auto noteChannel =
                    slot->settings != nullptr && slot->settings->midi.load (std::memory_order_relaxed)
                        ? slot->settings->noteChannel.load (std::memory_order_relaxed)
                        : -1;

                if (noteChannel == -1)
                {
                    slot->process (effects->bus, n, sampleRate, context.playHead, busMidi);
                    continue;
                }

                // An effect on one note channel hears that channel's notes only.
                buildEffectMidi (layerMidi, targets.tagsNow, noteChannel, effects->effectMidi, targets.tagsLast);
                slot->process (effects->bus, n, sampleRate, context.playHead, &effects->effectMidi);
            }

            auto busPeak = peakOf (effects->bus, 2, n);

            if (isRunaway (busPeak))
            {
                effects->bus.clear (0, n);
                busPeak = 0.0f;
            }

            effects->busSilence = (! activity && busPeak < silencePeak) ? effects->busSilence + n : 0;
            effects->busSilent = effects->busSilence >= juce::jmax (sleepThreshold, effects->busTail);
            candidate = juce::jmax (candidate, busPeak);
        }

        // Outside the check above, because the line still holds earlier audio after the chain has
        // gone quiet.
        if (effects->busDelay > 0)
            effects->busDelayLine.process (effects->bus, 2, n, effects->busDelay);

        auto pair = targets.resolve (h.out);

        if (pair.first == nullptr)
            pair = targets.main();

        if (pair.first != nullptr)
            addPair (pair, effects->bus.getReadPointer (0), effects->bus.getReadPointer (1), n);

        const auto send = settings.send.load (std::memory_order_relaxed);

        if (send > 0.0001f && targets.returnBus != nullptr)
        {
            targets.returnBus->addFrom (0, 0, effects->bus, 0, 0, n, send);
            targets.returnBus->addFrom (1, 0, effects->bus, 1, 0, n, send);
        }
    }

    // The layer's level falls 20 dB a second whatever the block size: 480 samples at 48000 Hz
    // multiply it by about 0.977.
    const auto decayed = peak.load (std::memory_order_relaxed) * (float) std::pow (10.0, -(double) n / sampleRate);
    peak.store (juce::jmax (decayed, candidate), std::memory_order_relaxed);

    // The output buses' levels fall 20 dB every 50 ms: a page reading them now and then still sees short sounds
    const auto busDecay = (float) std::pow (10.0, -(double) n / (0.05 * sampleRate));

    for (auto& busPeak : busPeaks)
        busPeak.store (busPeak.load (std::memory_order_relaxed) * busDecay, std::memory_order_relaxed);

    leaveBlock();
}

} // namespace rack

} // namespace velmora::processor

/*
 * Runs stereo buses that gather captured audio or the output of other buses, may pass it through a
 * plug-in, and add the result to an output pair. prepareBuses must size the buffers and delay
 * lines before runBuses is called. runBuses walks the buses in vector order and leaves each
 * finished result in the bus's input buffer, where mixBusSource reads it for a bus further on.
 * applyControlRoutes stores mix levels that runBuses picks up as fade targets.
 */
#include "processor/rack/runtime/CompiledRouting.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackRender.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

void CompiledRouting::prepareBuses()
{
    for (auto& bus : buses)
    {
        bus.input.setSize (2, maximum, false, true, true);
        // At least two channels, since runBuses writes the stereo input into channels 0 and 1
        // whatever bus.channels says.
        bus.processing.setSize (juce::jmax (2, bus.channels), maximum, false, true, true);
        bus.delayed.setSize (2, maximum, false, true, true);
        bus.scratch.setSize (2, maximum, false, true, true);
        bus.midi.ensureSize (4096);
        bus.inputClear = false;

        for (auto* list : { &bus.inputs, &bus.sideInputs })
            for (auto& in : *list)
                in.line.prepare (juce::jmax (0, in.delay), maximum);

        bus.outputLine.prepare (juce::jmax (0, bus.outputDelay), maximum);

        // The fade starts at one of its end points, so a bypassed bus is dry from the first
        // sample, while a mix of 0.5 starts at 1 and ramps down to 0.5.
        const auto off = bus.settings != nullptr && (bus.settings->bypass.load() || bus.settings->mix.load() <= 0.0f);
        bus.wet = off ? 0.0f : 1.0f;
    }
}

void CompiledRouting::applyControlRoutes (const ControllerValues& values) noexcept
{
    for (auto& route : controlRoutes)
    {
        if (route.slot < 0 || route.slot >= numControllerSlots)
            continue;

        const auto v = values[(size_t) route.slot].load (std::memory_order_relaxed);

        // A negative value means there is nothing to apply, so the target keeps its setting.
        if (v < 0.0f)
            continue;

        // Linear map of 0..1 onto lo..hi; hi may lie below lo to invert it: lo 1, hi 0 and v 0.25
        // give 0.75.
        const auto a = route.lo + (route.hi - route.lo) * v;

        // Compared with the last value sent, not the last one seen, so slow movement adds up until
        // it reaches the threshold.
        if (std::abs (a - route.last) < 0.0001f)
            continue;

        route.last = a;

        if (route.parameter != nullptr && route.plugin != nullptr)
            pluginguard::setValue (*route.plugin, *route.parameter, a);
        else if (route.settings != nullptr)
            route.settings->mix.store (a, std::memory_order_relaxed);
    }
}

int CompiledRouting::sourceLatency (int source) const noexcept
{
    const auto m = source - busSourceBase;
    return m >= 0 && m < (int) buses.size() ? buses[(size_t) m].latency : 0;
}

void CompiledRouting::mixBusSource (RackBus& bus, juce::AudioBuffer<float>& destination, int firstChannel,
                                    BusInput& input, float level, int n) noexcept
{
    const juce::AudioBuffer<float>* source = nullptr;

    if (input.source >= 0 && input.source < numCaptureSlots)
    {
        // A capture slot counts only when its bit is set: slot 3 needs bit 3 of captureMask, else
        // nothing is added.
        if (((captureMask >> input.source) & 1u) != 0)
            source = &captures[(size_t) input.source];
    }
    else if (const auto m = input.source - busSourceBase; m >= 0 && m < (int) buses.size())
    {
        source = &buses[(size_t) m].input;
    }

    if (source == nullptr || level <= 0.0f || firstChannel + 1 >= destination.getNumChannels()
        || source->getNumSamples() < n)
        return;

    if (input.delay <= 0)
    {
        for (int c = 0; c < 2; ++c)
            destination.addFrom (firstChannel + c, 0, *source, c, 0, n, level);

        return;
    }

    // The delay runs on a copy, because other inputs may read the same source undelayed in this
    // block.
    for (int c = 0; c < 2; ++c)
        bus.scratch.copyFrom (c, 0, *source, c, 0, n);

    input.line.process (bus.scratch, 2, n, input.delay);

    for (int c = 0; c < 2; ++c)
        destination.addFrom (firstChannel + c, 0, bus.scratch, c, 0, n, level);
}

void CompiledRouting::runBuses (MixTargets& targets, int n, juce::AudioPlayHead* playHead) noexcept
{
    if (n > maximum)
        return;

    for (auto& bus : buses)
    {
        if (bus.input.getNumSamples() < n)
            continue;

        // The whole buffer is cleared, not just n samples, so the flag also holds for a longer
        // block later and an idle bus can skip the clear.
        if (! bus.inputClear)
        {
            bus.input.clear();
            bus.inputClear = true;
        }

        for (auto& in : bus.inputs)
        {
            const auto level = in.level != nullptr ? in.level->load (std::memory_order_relaxed) : 1.0f;

            if (level > 0.0f)
                bus.inputClear = false;

            mixBusSource (bus, bus.input, 0, in, level, n);
        }

        const auto target = bus.settings == nullptr ? 1.0f
                            : bus.settings->bypass.load (std::memory_order_relaxed)
                                ? 0.0f
                                : juce::jlimit (0.0f, 1.0f, bus.settings->mix.load (std::memory_order_relaxed));

        // The plug-in keeps running after a bypass until wet has come down to 0; from then on the
        // input passes through untouched.
        if (bus.kind == RackBus::holdsPlugin && bus.plugin != nullptr && (target > 0.0f || bus.wet > 0.0f))
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            bus.processing.clear (0, n);

            for (int c = 0; c < 2; ++c)
                bus.processing.copyFrom (c, 0, bus.input, c, 0, n);

            if (bus.sideChannel >= 0 && bus.sideChannel + 1 < bus.processing.getNumChannels())
                for (auto& in : bus.sideInputs)
                    mixBusSource (bus, bus.processing, bus.sideChannel, in, 1.0f, n);

            bus.midi.clear();
            updatePlayHead (*bus.plugin, playHead);
            juce::AudioBuffer<float> view (bus.processing.getArrayOfWritePointers(), bus.processing.getNumChannels(),
                                           n);
            pluginguard::processBlock (*bus.plugin, view, bus.midi); // faulted: the wet part is silent

            // A full fade takes 10 ms: at 48000 Hz the step is 1/480, and jmin and jmax stop it at
            // the target.
            const auto step = 1.0f / (float) juce::jmax (1.0, targets.sampleRate * 0.01);

            for (int i = 0; i < n; ++i)
            {
                bus.wet = target > bus.wet ? juce::jmin (target, bus.wet + step) : juce::jmax (target, bus.wet - step);

                for (int c = 0; c < 2; ++c)
                {
                    auto* out = bus.input.getWritePointer (c);
                    out[i] = (1.0f - bus.wet) * out[i] + bus.wet * bus.processing.getSample (c, i);
                }
            }

            bus.inputClear = false;
            const auto elapsed = (float) (juce::Time::getMillisecondCounterHiRes() - start);
            bus.timeMs = 0.9f * bus.timeMs + 0.1f * elapsed;
        }

        if (bus.destination < 0)
            continue;

        const juce::AudioBuffer<float>* result = &bus.input;

        // Delayed in a separate buffer, since later buses may still read bus.input without this
        // delay.
        if (bus.outputDelay > 0)
        {
            for (int c = 0; c < 2; ++c)
                bus.delayed.copyFrom (c, 0, bus.input, c, 0, n);

            bus.outputLine.process (bus.delayed, 2, n, bus.outputDelay);
            result = &bus.delayed;
        }

        auto pair = bus.destination >= 1 ? targets.resolve (bus.destination) : std::pair<float*, float*> {};

        // Destination 0 and pairs that resolve to nothing fall back to the main output.
        if (pair.first == nullptr)
            pair = targets.main();

        if (pair.first == nullptr)
            continue;

        juce::FloatVectorOperations::add (pair.first, result->getReadPointer (0), n);

        if (pair.second != pair.first)
            juce::FloatVectorOperations::add (pair.second, result->getReadPointer (1), n);
    }
}

} // namespace rack

} // namespace velmora::processor

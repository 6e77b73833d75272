/*
 * Runs chains of effects over blocks of audio, with latency compensation, wet/dry fades and
 * filtered MIDI. runChain has buildEffectMidi select the MIDI an effect hears, then lets
 * EffectRunner::process work in place. ReturnBus uses it for its output buses and for the effect
 * return, where beginReturn hands out a cleared buffer and runReturn adds the processed result to
 * the output. The prepare methods must run first, as blocks longer than the buffers are skipped.
 * ReturnBusHolder swaps whole records between threads, with beginPass and endPass around each use.
 */
#include "processor/rack/runtime/RackEffects.h"

#include "processor/platform/PluginGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
/** Grows a MIDI buffer's storage so that the audio thread never has to (growing only: a larger one stays). */
void growMidi (juce::MidiBuffer& midi) { midi.ensureSize (98312); }

/** Runs a chain in place; an effect that takes MIDI hears the block's MIDI on its note channel (none: all). */
void runChain (const std::vector<std::unique_ptr<EffectRunner>>& chain, juce::AudioBuffer<float>& buffer, int n,
               double sampleRate, juce::AudioPlayHead* playHead, const EffectMidiSource& source,
               juce::MidiBuffer& effectMidi) noexcept
{
    for (auto& runner : chain)
    {
        const juce::MidiBuffer* midi = nullptr;

        if (source.midi != nullptr && runner->settings != nullptr
            && runner->settings->midi.load (std::memory_order_relaxed))
        {
            const auto noteChannel = runner->settings->noteChannel.load (std::memory_order_relaxed);
            // A -1 would be compared with the tag tables, while -2 lets everything through. The
            // shared buffer is rebuilt for each runner that takes MIDI, which copies its events
            // before the next one starts.
            buildEffectMidi (*source.midi, source.tagsNow, noteChannel == -1 ? -2 : noteChannel, effectMidi,
                             source.tagsLast);
            midi = &effectMidi;
        }

        runner->process (buffer, n, sampleRate, playHead, midi);
    }
}
} // namespace

void EffectRunner::prepare (int m)
{
    dry.setSize (2, m, false, true, true);
    dryDelay.prepare (juce::jmax (0, latency), m);
    growMidi (midi);
    // Starts fully dry or fully wet, so an enabled effect at mix 0.25 first fades down from 1.
    const auto off = settings == nullptr || settings->bypass.load() || settings->mix.load() <= 0.0f;
    wet = off ? 0.0f : 1.0f;
}

void EffectRunner::process (juce::AudioBuffer<float>& buffer, int n, double sampleRate, juce::AudioPlayHead* playHead,
                            const juce::MidiBuffer* midiIn) noexcept
{
    if (instance == nullptr || settings == nullptr || dry.getNumSamples() < n || n <= 0)
        return;

    const auto target = settings->bypass.load (std::memory_order_relaxed)
                            ? 0.0f
                            : juce::jlimit (0.0f, 1.0f, settings->mix.load (std::memory_order_relaxed));
    const auto c = juce::jmin (buffer.getNumChannels(), 2);

    for (int ch = 0; ch < c; ++ch)
        dry.copyFrom (ch, 0, buffer, ch, 0, n);

    // Lines the dry signal up with the effect's late output. It runs under bypass too, which keeps
    // the line fed and the delay constant.
    if (latency > 0)
        dryDelay.process (dry, c, n, latency);

    // The effect is left out only once the fade has reached 0; the output is then the delayed dry
    // signal, not the raw input.
    if (target <= 0.0f && wet <= 0.0f)
    {
        for (int ch = 0; ch < c; ++ch)
            buffer.copyFrom (ch, 0, dry, ch, 0, n);

        return;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    updatePlayHead (*instance, playHead);
    midi.clear();

    if (midiIn != nullptr && settings->midi.load (std::memory_order_relaxed))
    {
        std::uint32_t count = 0;

        for (const auto meta : *midiIn)
        {
            // Events outside the block are left out: with n = 64, positions 0 to 63 pass.
            if (meta.samplePosition < 0 || meta.samplePosition >= n)
                continue;

            midi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            ++count;
        }

        settings->midiEvents.fetch_add (count, std::memory_order_relaxed);
    }

    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(),
                                   juce::jmin (buffer.getNumChannels(), juce::jmax (c, 1)), n);

    // A faulted effect is silent from then on (its wet part; bypassed, its input passes) and never called again.
    pluginguard::processBlock (*instance, view, midi);

    // At full wet the buffer already holds the result. Otherwise wet moves by at most 1/441 per
    // sample at 44100 Hz, 10 ms for a full fade, and a mix of 0.25 settles at 0.75 dry plus 0.25
    // effect.
    if (target < 1.0f || wet < 1.0f)
    {
        const auto step = 1.0f / (float) juce::jmax (1.0, sampleRate * 0.01);

        for (int i = 0; i < n; ++i)
        {
            wet = target > wet ? juce::jmin (target, wet + step) : juce::jmax (target, wet - step);

            for (int ch = 0; ch < c; ++ch)
            {
                auto* out = buffer.getWritePointer (ch);
                out[i] = (1.0f - wet) * dry.getSample (ch, i) + wet * out[i];
            }
        }
    }

    const auto elapsed = (float) (juce::Time::getMillisecondCounterHiRes() - start);
    settings->timeMs.store (0.9f * settings->timeMs.load (std::memory_order_relaxed) + 0.1f * elapsed,
                            std::memory_order_relaxed);
}

void LayerEffects::prepare (int b)
{
    const auto m = juce::jmax (b, 4096);
    bus.setSize (2, m, false, true, true);
    growMidi (busMidi);
    growMidi (effectMidi);
    busDelayLine.prepare (busDelay, m);

    for (auto& slot : busChain)
        slot->prepare (m);

    for (auto& chain : copyChains)
        for (auto& slot : chain)
            slot->prepare (m);
}

EffectRunner* LayerEffects::copyEffect (int copy, int id) const noexcept
{
    if (copy < 0 || copy >= (int) copyChains.size())
        return nullptr;

    // An id's position in effectIds is also its position in each copy's chain, so the two must be
    // kept in the same order.
    for (size_t i = 0; i < effectIds.size(); ++i)
        if (effectIds[i] == id)
            return i < copyChains[(size_t) copy].size() ? copyChains[(size_t) copy][i].get() : nullptr;

    return nullptr;
}

void buildEffectMidi (const juce::MidiBuffer& source, const int* tagsNow, int noteChannel, juce::MidiBuffer& out,
                      const int* tagsLast) noexcept
{
    out.clear();
    bool seenNoteOn[17] {};

    for (const auto meta : source)
    {
        if (meta.numBytes < 1 || meta.numBytes > 3 || meta.data[0] < 0x80 || meta.data[0] > 0xef)
            continue;

        const auto channel = (meta.data[0] & 0x0f) + 1;

        // Up to a channel's first note-on in the block, its events belong to the earlier note and
        // use tagsLast. If channel 4 goes from tag 1 to tag 2, the note-off before the new note-on
        // passes for note channel 1, and the note-on for 2.
        if ((meta.data[0] & 0xf0) == 0x90 && meta.numBytes > 2 && meta.data[2] > 0)
            seenNoteOn[channel] = true;

        // Channel 1 passes for every note channel. The tag tables are indexed by MIDI channel 1 to
        // 16, so they need 17 entries.
        bool passes = noteChannel == -2 || channel == 1;

        if (! passes)
        {
            const auto* table = (seenNoteOn[channel] || tagsLast == nullptr) ? tagsNow : tagsLast;
            passes = table != nullptr && table[channel] == noteChannel;
        }

        if (passes)
            out.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}

//==================================================================================================
void ReturnBus::prepare (int b)
{
    const auto m = juce::jmax (b, 4096);
    scratch.setSize (2, m, false, true, true);
    growMidi (effectMidi);

    if (fxReturnOn)
        returnInput.setSize (2, m, false, true, true);

    mainSourceLine.prepare (juce::jmax (0, mainSourceDelay), m);

    for (int j = 0; j < numBuses; ++j)
    {
        delayLines[(size_t) j].prepare (juce::jmax (0, delays[(size_t) j]), m);

        for (auto& runner : chains[(size_t) j])
            runner->prepare (m);
    }

    for (auto& runner : fxReturn)
        runner->prepare (m);
}

juce::AudioBuffer<float>* ReturnBus::beginReturn (int n) noexcept
{
    if (! fxReturnOn || n <= 0 || n > returnInput.getNumSamples() || returnInput.getNumChannels() < 2)
        return nullptr;

    returnInput.clear (0, n);
    return &returnInput;
}

// Belongs to the same block as beginReturn, with the same n, since samples past that n were not
// cleared. A mono output takes the left channel only.
void ReturnBus::runReturn (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                           const EffectMidiSource& midi) noexcept
{
    if (! fxReturnOn || n <= 0 || n > returnInput.getNumSamples() || n > audio.getNumSamples()
        || audio.getNumChannels() < 1)
        return;

    runChain (fxReturn, returnInput, n, sampleRate, playHead, midi, effectMidi);

    for (int c = 0; c < juce::jmin (2, audio.getNumChannels()); ++c)
        audio.addFrom (c, 0, returnInput, c, 0, n);
}

void ReturnBus::delayMainSource (juce::AudioBuffer<float>& source, int n) noexcept
{
    if (mainSourceDelay > 0 && n > 0 && n <= source.getNumSamples())
        mainSourceLine.process (source, 2, n, mainSourceDelay);
}

void ReturnBus::process (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                         const EffectMidiSource& midi, const bool* hostBusEnabled, const int* hostBusChannel,
                         juce::AudioBuffer<float>* hostBuses) noexcept
{
    if (n <= 0 || n > scratch.getNumSamples() || n > audio.getNumSamples())
        return;

    for (int j = 0; j < numBuses; ++j)
    {
        if (j > 0 && hostBusEnabled != nullptr && ! hostBusEnabled[j])
            continue;

        const auto apart = j > 0 && hostBuses != nullptr;
        auto& target = apart ? *hostBuses : audio;
        // With separate host buses, bus 3 starts at channel 4, as bus 0 is not among them. In the
        // shared buffer it starts at its given channel, or at 6 if none above 0 is given.
        const auto first =
            apart ? 2 * (j - 1)
                  : (j > 0 && hostBusChannel != nullptr && hostBusChannel[j] > 0 ? hostBusChannel[j] : 2 * j);
        const auto channels = n <= target.getNumSamples() ? juce::jmin (2, target.getNumChannels() - first) : 0;
        const auto& chain = chains[(size_t) j];
        const auto delay = delays[(size_t) j];

        if (channels <= 0 || (chain.empty() && delay <= 0))
            continue;

        // The pair is run in the scratch buffer, so that a mono main output still gives the effects two channels.
        for (int c = 0; c < 2; ++c)
            scratch.copyFrom (c, 0, target, first + juce::jmin (c, channels - 1), 0, n);

        runChain (chain, scratch, n, sampleRate, playHead, midi, effectMidi);

        if (delay > 0)
            delayLines[(size_t) j].process (scratch, 2, n, delay);

        for (int c = 0; c < channels; ++c)
            target.copyFrom (first + c, 0, scratch, c, 0, n);
    }
}

// Nothing waits here, so the audio thread must have stopped using the record by now.
ReturnBusHolder::~ReturnBusHolder() { delete current.exchange (nullptr); }

// Ends when no pass is running or the counter has moved, meaning the pass that might hold the old
// record is over. A later pass loads the new one and need not be waited for. False means that
// waitLimit sleeps of 1 ms were not enough.
bool ReturnBusHolder::waitForRenderPass() const noexcept
{
    const auto counter = passes.load();

    for (int waits = 0; busy.load() && passes.load() == counter; ++waits)
    {
        if (waits >= waitLimit)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

void ReturnBusHolder::install (std::unique_ptr<ReturnBus> record)
{
    // The swap comes before the wait, so passes that start afterwards see the new record. On a
    // timeout the old one is kept in retained, because a pass may still be using it; otherwise it
    // is freed on return.
    std::unique_ptr<ReturnBus> old (current.exchange (record.release()));

    if (old != nullptr && ! waitForRenderPass())
        retained.push_back (std::move (old));
}

// Each call needs its endPass, even when the result is null, or busy stays up and install runs
// into its wait limit. The default sequentially consistent order matters: with a weaker one, this
// thread could read the old record while install still sees busy down.
ReturnBus* ReturnBusHolder::beginPass() noexcept
{
    // The flag goes up before the record is read, so the message thread never frees a record in use.
    busy.store (true);
    return current.load();
}

void ReturnBusHolder::endPass() noexcept
{
    // The record must not be touched after this, since install may free it as soon as busy drops.
    busy.store (false);
    passes.fetch_add (1);
}

} // namespace rack

} // namespace velmora::processor

#include "engine/notes/NoteAudioRender.h"
#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
/** Sets the offline-render flag for a scope, whatever ends it. */
struct OfflineRenderFlag
{
    explicit OfflineRenderFlag (std::atomic<bool>& f)
        : flag (f)
        , before (f.exchange (true))
    {
    }
    ~OfflineRenderFlag() { flag.store (before); }

    std::atomic<bool>& flag;
    bool before;
};
} // namespace

bool VelmoraAudioProcessor::renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                                AudioRenderSettings settings, bool includeEffects,
                                                const std::atomic<bool>* cancel)
{
    const juce::ScopedLock sl (parts->renderLock);
    const OfflineRenderFlag offline (parts->requests.renderBlocked);

    const auto hostRate = parts->currentSampleRate.load() > 0.0 ? parts->currentSampleRate.load() : 44100.0;
    const auto hostBlock = parts->currentBlockSize.load() >= 1 ? parts->currentBlockSize.load() : 512;
    const auto source = parts->sources->getInstrumentSource();
    const auto hosted = parts->sources->getSynthHost().isPluginReady();
    const auto rackPlays = parts->rackSet.rackRenderer.anyLayerActive();
    const auto outputChannels = getTotalNumOutputChannels();

    // The instrument (and the effects when they are heard) at a rate and block size, with the rack's layers and
    // effects when it plays; false when the hosted synth, the effects or the rack could not be prepared (a render
    // being cancelled stops waiting for that). The return to the host's rate (back) is never given up: when the
    // message thread does not take it in time, it stays posted and runs once that thread is free, and the blocks
    // stay silent until it has run rather than play at the render's rate.
    const auto prepareAt = [&] (double rate, int block, const std::atomic<bool>* stop, bool back)
    {
        // The rack's buffers are sized here: no block renders while this thread holds the render lock.
        if (rackPlays)
            parts->rackSet.prepareRackScratch (outputChannels, block);

        if (hosted)
            parts->sources->getSynthHost().setPlayHead (&parts->transport->playHead);
        else if (source == InstrumentSource::sampler)
            parts->sources->getSampler().prepareToPlay (rate);
        else if (source == InstrumentSource::kit)
            parts->sources->getKitPlayer().prepareToPlay (rate, block);
        else if (source == InstrumentSource::soundFont)
            parts->sources->getSoundFontPlayer().prepareToPlay (rate, block);
        else
            parts->sources->getBuiltInSynth().prepareToPlay (rate, block);

        // Outside plug-ins prepare on the message thread: the hosted synth's graph, and a hosted effect that remakes
        // its instance and its window when prepared at another rate.
        // The rack's plug-ins too, and its routing; they take the rack's own locks, never the render lock this
        // thread holds while it waits.
        if (! hosted && ! includeEffects && ! rackPlays)
            return true;

        auto* host = &parts->sources->getSynthHost();
        auto* effects = &parts->sources->getFxChain();
        auto* racks = &parts->rackSet;
        auto* shared = parts.get();
        const auto atHostRate = back || (juce::approximatelyEqual (rate, hostRate) && block == hostBlock);
        auto work = [host, effects, racks, shared, hosted, includeEffects, rackPlays, atHostRate, rate, block, back]
        {
            // A return that waited may run after the host prepared the plug-in again: the host's rate as it is then.
            const auto liveRate = shared->currentSampleRate.load();
            const auto liveBlock = shared->currentBlockSize.load();
            const auto r = back && liveRate > 0.0 ? liveRate : rate;
            const auto b = back && liveBlock >= 1 ? liveBlock : block;
            const juce::ScopeGuard returned { [shared, back]
                                              {
                                                  if (back)
                                                      shared->requests.rateReturnPending.store (false);
                                              } };

            if (hosted)
                host->prepareToPlay (r, b);

            if (includeEffects)
                effects->prepareToPlay (r, b);

            if (! rackPlays)
                return;

            // The host hears of no latency of the render's own rate: it might prepare the plug-in again at
            // once, and wait for the render lock. Back at its rate, the latency is reported as before.
            const auto reportLatency = racks->latencyChanged;
            const juce::ScopeGuard restoreReport { [racks, &reportLatency] { racks->latencyChanged = reportLatency; } };

            if (! atHostRate)
                racks->latencyChanged = nullptr;

            racks->setRackPlaybackDetails (r, b);
            racks->prepareRackPlugins (r, b);
        };

        if (! back)
            return parts->renderHandOff.runOnMessageThread (std::move (work), stop, 10000);

        // Set under the render lock: no block gets past it until the return has run. A return that waits runs only
        // while the processor lives.
        parts->requests.rateReturnPending.store (true);
        const auto outcome = parts->renderHandOff.runOrLeavePosted (
            ProcessorLifetime::guard (parts->lifetimeHandle, std::move (work)), 10000);

        if (outcome == OfflineRenderHandOff::Outcome::refused)
            parts->requests.rateReturnPending.store (false);

        return outcome == OfflineRenderHandOff::Outcome::ran;
    };

    // The play head follows the render, and the lanes play with it.
    settings.extraMidi =
        [this, bpm = settings.bpm] (double beat, double beats, int numSamples, bool playing, juce::MidiBuffer& midi)
    {
        parts->transport->playHead.bpm.store (bpm);
        parts->transport->playHead.ppqPosition.store (beat);
        parts->transport->playHead.isPlaying.store (true);

        if (playing)
            renderLaneAutomation (beat, beats, numSamples, midi);
    };

    const auto render = [this, includeEffects] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        parts->pipeline.renderInstrumentBlock (audio, midi);

        if (includeEffects)
            parts->sources->getFxChain().processBlock (audio, &parts->transport->playHead, &midi);
    };

    bool ok = false;

    try
    {
        parts->transport->playHead.sampleRate.store (settings.sampleRate);
        ok = prepareAt (settings.sampleRate, settings.blockSize, cancel, false)
             && (! hosted || parts->sources->getSynthHost().isPluginReady());

        // The hosted synth's muted start after a load would swallow the render's first notes.
        if (ok && hosted)
            parts->sources->getSynthHost().skipWarmUp();

        ok = ok && renderNotesToAudioFile (file, render, notes, settings, cancel);
    }
    catch (...)
    {
        ok = false;
    }

    parts->transport->playHead.bpm.store (settings.bpm);
    parts->transport->playHead.ppqPosition.store (settings.startBeat);
    parts->transport->playHead.isPlaying.store (false);
    parts->transport->playHead.sampleRate.store (hostRate);

    try
    {
        if (! prepareAt (hostRate, hostBlock, nullptr, true))
            throw std::runtime_error ("the hosted synth or the effects are not back at the host's rate yet");
    }
    catch (...)
    {
        // The instrument is not back at the host's rate: the new render is not kept either.
        if (ok)
            file.deleteFile();

        ok = false;
    }

    return ok;
}

} // namespace velmora::processor

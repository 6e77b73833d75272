/*
 * Renders notes to an audio file through the processor's own instrument and, if wanted, its effect
 * chain. The chosen source is prepared at the file's rate and block size, renderNotesToAudioFile
 * drives the callbacks set up here, and afterwards the same source is prepared for the host again.
 * The play head is shared with normal playback, so it is rewritten during the render and reset
 * after it.
 */
#include "engine/notes/NoteAudioRender.h"
#include "processor/plugin/ProcessorTransport.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"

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
    // Puts back the earlier value rather than false, so an inner scope does not end the block of
    // an outer one.
    ~OfflineRenderFlag() { flag.store (before); }

    std::atomic<bool>& flag;
    bool before;
};
} // namespace

bool VelmoraAudioProcessor::renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes,
                                                AudioRenderSettings settings, bool includeEffects,
                                                const std::atomic<bool>* cancel)
{
    const juce::ScopedLock sl (renderLock);
    // Declared after the lock and so destroyed before it: the flag is restored while renderLock is
    // still held, and it covers the return to the host's rate as well.
    const OfflineRenderFlag offline (requests.renderBlocked);

    // Taken before anything is prepared, because the restore at the end needs them. With no rate
    // or block size known yet, the restore uses 44100 and 512.
    const auto hostRate = currentSampleRate.load() > 0.0 ? currentSampleRate.load() : 44100.0;
    const auto hostBlock = currentBlockSize.load() >= 1 ? currentBlockSize.load() : 512;
    const auto source = sources->getInstrumentSource();
    const auto hosted = sources->getSynthHost().isPluginReady();

    // Called twice, first with the file's values and then with the host's. Source and hosted were
    // read beforehand, so both calls reach the same instrument.
    const auto prepareAt = [&] (double rate, int block)
    {
        if (hosted)
        {
            sources->getSynthHost().setPlayHead (&transport->playHead);
            sources->getSynthHost().prepareToPlay (rate, block);
        }
        else if (source == InstrumentSource::sampler)
            sources->getSampler().prepareToPlay (rate);
        else if (source == InstrumentSource::kit)
            sources->getKitPlayer().prepareToPlay (rate, block);
        else if (source == InstrumentSource::soundFont)
            sources->getSoundFontPlayer().prepareToPlay (rate, block);
        else
            sources->getBuiltInSynth().prepareToPlay (rate, block);

        if (includeEffects)
            sources->getFxChain().prepareToPlay (rate, block);
    };

    // The play head follows the render, and the lanes play with it.
    settings.extraMidi =
        [this, bpm = settings.bpm] (double beat, double beats, int numSamples, bool playing, juce::MidiBuffer& midi)
    {
        transport->playHead.bpm.store (bpm);
        transport->playHead.ppqPosition.store (beat);
        transport->playHead.isPlaying.store (true);

        // When playing is false only the lanes are left out; the play head above still moves on
        // and reports playing.
        if (playing)
            renderLaneAutomation (beat, beats, numSamples, midi);
    };

    const auto render = [this, includeEffects] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
    {
        pipeline.renderInstrumentBlock (audio, midi);

        if (includeEffects)
            sources->getFxChain().processBlock (audio, &transport->playHead, &midi);
    };

    bool ok = false;

    try
    {
        transport->playHead.sampleRate.store (settings.sampleRate);
        prepareAt (settings.sampleRate, settings.blockSize);
        // Readiness is asked again because a hosted plug-in may have lost it during prepareAt; the
        // render is then skipped and ok stays false.
        ok = (! hosted || sources->getSynthHost().isPluginReady())
             && renderNotesToAudioFile (file, render, notes, settings, cancel);
    }
    catch (...)
    {
        // The exception ends here so that the restore below still runs.
        ok = false;
    }

    // The play head is left stopped at the render's start beat, with the host's sample rate.
    transport->playHead.bpm.store (settings.bpm);
    transport->playHead.ppqPosition.store (settings.startBeat);
    transport->playHead.isPlaying.store (false);
    transport->playHead.sampleRate.store (hostRate);

    try
    {
        prepareAt (hostRate, hostBlock);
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

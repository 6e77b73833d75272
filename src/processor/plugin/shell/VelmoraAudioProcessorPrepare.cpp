#include "engine/voice/VoiceRoutes.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "processor/platform/FreedMemory.h"
#include "processor/plugin/block/MidiBufferCopy.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/RecordedPointRule.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
/** Resizes an audio buffer only when its shape changes, so that it keeps its memory otherwise. */
void sizeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples, false, true, false);

    buffer.clear();
}

/** Prepares the rack's plug-ins again on the message thread once the render has been seen to leave the rack (a
    block that began before the request may still be in it: tried again a few ms later). */
void prepareRackPluginsLater (ProcessorParts& parts, int delayMs)
{
    auto job = ProcessorLifetime::guard (parts.lifetimeHandle,
                                         [&parts]
                                         {
                                             auto& racks = parts.rackSet;

                                             if (! racks.pluginsAwaitPrepare())
                                                 return;

                                             if (! racks.waitForRackPassEnd())
                                                 return prepareRackPluginsLater (parts, 5);

                                             racks.prepareRackPlugins (parts.currentSampleRate.load(),
                                                                       parts.currentBlockSize.load());
                                         });

    if (delayMs <= 0)
        juce::MessageManager::callAsync (std::move (job));
    else
        juce::Timer::callAfterDelay (delayMs, std::move (job));
}
} // namespace

//==============================================================================
void VelmoraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    auto& buffers = parts->pipeline.getBuffers();
    buffers.carriedHostNoteOffs.ensureSize (16 * 1024);

    const juce::ScopedLock sl (parts->renderLock);

    parts->currentSampleRate.store (sampleRate);
    parts->currentBlockSize.store (samplesPerBlock);
    parts->capture->getMidiRecorder().prepare();
    parts->capture->getMidiRecorder().setCaptureLatencyMs (
        juce::jlimit (-150, 150, getAppSettings().getInt ("recordOffsetMs")));
    parts->heldInputNotes.reset();

    const auto renderSamples = juce::jmax (4096, samplesPerBlock);
    sizeBuffer (buffers.renderBuffer, juce::jmax (2, getTotalNumOutputChannels()), renderSamples);

    // The note engine starts from silence at the new rate.
    parts->noteEngine.prepare (sampleRate > 0.0 ? sampleRate : 44100.0);

    parts->voiceInput->getFeedbackHistory().prepare (samplesPerBlock);

    if (wrapperType != wrapperType_Standalone)
    {
        // A posted bus change may run on the plug-in's own message thread meanwhile
        parts->voiceInput->openBusIfClosed (parts->scrivetState.voiceBus.load());

        parts->voiceInput->getFeed().prepare (samplesPerBlock);

        // The recorder runs only while a voice input asked for it (started on the message thread); it follows
        // the host's rate: a change of 1 Hz or more restarts it with its analysis switch
        if (! parts->voiceInput->getRecorder().isRunningOnDevice() && parts->voiceInput->getRecorder().isFeedWanted())
        {
            if (parts->voiceInput->getRecorder().isArmed()
                && std::abs (parts->voiceInput->getRecorder().getSampleRate() - sampleRate) >= 1.0)
            {
                const bool analyse = parts->voiceInput->getRecorder().isAnalysisEnabled();
                parts->voiceInput->getRecorder().stopCapture();
                parts->voiceInput->getRecorder().startCapture (sampleRate, analyse);
            }
            else
            {
                parts->voiceInput->getRecorder().startCapture (sampleRate, true);
            }
        }
    }

    parts->sources->getSynthHost().prepareToPlay (sampleRate, samplesPerBlock);
    parts->metronome.sounds.renderMetronomeTones (sampleRate);
    parts->metronome.sounds.loadClicks (sampleRate);
    parts->sources->getFxChain().prepareToPlay (sampleRate, samplesPerBlock);
    parts->sources->getMidiGenerator().prepareToPlay (sampleRate, samplesPerBlock);

    parts->sources->getBuiltInSynth().prepareToPlay (sampleRate > 0.0 ? sampleRate : 44100.0, samplesPerBlock);
    parts->sources->getSampler().prepareToPlay (sampleRate);
    parts->sources->getSoundFontPlayer().prepareToPlay (sampleRate, samplesPerBlock);
    parts->sources->getKitPlayer().prepareToPlay (sampleRate, samplesPerBlock);
    parts->sources->getMultiOutputBuffer().prepare (samplesPerBlock);
    parts->rackSet.setRackPlaybackDetails (sampleRate, samplesPerBlock);

    // The rack's plug-ins follow the host's rate and block size. That happens on the message thread (a hosted LV2
    // plug-in makes its instance and its view again); from another thread it is posted there, and the rack stays
    // silent until it has run. Without a message thread at all it happens here.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || juce::MessageManager::existsAndIsCurrentThread())
    {
        parts->rackSet.prepareRackPlugins (sampleRate, samplesPerBlock);
    }
    else if (! parts->rackSet.pluginsPreparedFor (sampleRate, samplesPerBlock))
    {
        parts->rackSet.requestPluginPrepare();
        prepareRackPluginsLater (*parts, 0);
    }

    parts->rackSet.prepareRackScratch (getTotalNumOutputChannels(), samplesPerBlock);

    for (int bus = 1; bus < (int) parts->rackSet.hostBusEnabled.size(); ++bus)
    {
        const auto* output = getBus (false, bus);
        const auto enabled = output != nullptr && output->isEnabled() && output->getNumberOfChannels() >= 2;
        parts->rackSet.hostBusEnabled[(size_t) bus].store (enabled);
        parts->rackSet.hostBusChannel[(size_t) bus].store (enabled ? getChannelIndexInProcessBlockBuffer (false, bus, 0)
                                                                   : 0);
    }
    parts->triggers->getHeldKeys().resetHeldKeys();
    parts->triggers->getTriggerEngine().requestRoomFor (parts->document->getMainSequence().copyNotes());
    parts->triggers->getTriggerEngine().prepare (1024);

    sizeBuffer (parts->pipeline.getInputCopy(), juce::jmax (2, getTotalNumInputChannels()),
                juce::jmax (1, samplesPerBlock));

    // Everything the block fills is sized here, so that a block never allocates.
    buffers.outMidi.ensureSize (64 * 1024);
    parts->channelRotation.prepare (64 * 1024);
    parts->echoMerged.ensureSize (64 * 1024);
    buffers.allocEcho.ensureSize (64 * 1024);
    buffers.splitScratch.ensureSize (64 * 1024);
    buffers.instrumentScratch.ensureSize (64 * 1024);
    buffers.bypassMidi.ensureSize (64 * 1024);
    parts->sources->getFxChain().midiBuffer.ensureSize (64 * 1024);
    buffers.allocScratch.ensureSize (32 * 1024);
    parts->echoPrefix.ensureSize (4 * 1024);
    parts->outputMidiCopy.prepare (64 * 1024);
    parts->echoConsumed.ensureSize (4 * 1024);

    // The block's copy of the host's MIDI: room for the host's events, for all that the rings and the carried
    // note-offs may add (a header and three bytes each), and for the block's output; the scale lock rewrites it.
    constexpr int eventBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;
    const auto ringRoom = eventBytes
                          * (ProcessorMidiInputs::deviceRingCapacity + MidiIo::trackpadCapacity
                             + MidiIo::recordKeyCapacity + BlockPipeline::maxCarriedNoteOffs);
    buffers.stagedHostRoom = 64 * 1024;
    buffers.stagedMidi.ensureSize ((size_t) (buffers.stagedHostRoom + ringRoom));
    parts->midiIo->getInputs().prepareScaleLock (buffers.stagedHostRoom + ringRoom);

    // What making and preparing the processor freed (its own and the host's scratch, a scanned instance) goes back
    // to the system once the load has settled, not kept by the allocator for the whole session.
    releaseFreedMemoryLater (loadReleaseDelayMs);
}

void VelmoraAudioProcessor::releaseResources()
{
    const juce::ScopedLock sl (parts->renderLock);

    parts->sources->getFxChain().releaseResources();
    parts->sources->getMidiGenerator().releaseResources();
    parts->noteEngine.release();
    parts->sources->getBuiltInSynth().releaseResources();
    parts->sources->getSynthHost().waitForAudioCallback (500);
    parts->sources->getSynthHost().releaseResources();
}

//==============================================================================
void VelmoraAudioProcessor::setVoiceBus (int bus)
{
    const int clamped = juce::jlimit (0, 7, bus);
    parts->scrivetState.voiceBus.store (clamped);

    // The standalone has no other track to send from: its voice comes from its own audio input
    if (wrapperType == wrapperType_Standalone)
        return;

    parts->voiceInput->openBus (clamped, [this] (bool suspend) { suspendProcessing (suspend); });
}

} // namespace velmora::processor

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "processor/plugin/block/InputBusView.h"
#include "processor/plugin/midi/ClapNoteTracker.h"

#include "engine/notes/EngineDebugLog.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/block/BlockPipelineWindow.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/midi/RawMidiTrace.h"
#include "processor/plugin/voice/VoiceInput.h"

#include <cstdio>
#include <cstring>

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

namespace
{
/** Copies input channels into the copy buffer, keeping the buffers' "clear" marks. */
void copyInputChannels (juce::AudioBuffer<float>& copy, const juce::AudioBuffer<float>& source, int channels,
                        int samples)
{
    for (int ch = 0; ch < channels; ++ch)
    {
        if (source.hasBeenCleared())
        {
            if (! copy.hasBeenCleared())
                copy.clear (ch, 0, samples);
        }
        else
        {
            copy.copyFrom (ch, 0, source, ch, 0, samples);
        }
    }
}

void applyRamp (juce::AudioBuffer<float>& buffer, float start, float step) noexcept
{
    if (buffer.hasBeenCleared())
        return;

    const auto n = buffer.getNumSamples();

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        auto g = start;

        for (int i = 0; i < n; ++i)
        {
            data[i] *= g;
            g += step;
        }
    }
}

bool isNoteOffLike (const std::uint8_t* data, int size) noexcept
{
    if (size < 3)
        return false;

    const auto status = data[0] & 0xF0;

    if (status == 0x80 || (status == 0x90 && data[2] == 0))
        return true;

    // all-sound-off and all-notes-off
    return status == 0xB0 && (data[1] == 120 || data[1] == 123);
}
} // namespace

//==============================================================================
BlockPipeline::BlockPipeline (VelmoraAudioProcessor& processor, ProcessorParts& processorParts)
    : p (processor)
    , parts (processorParts)
{
    // MIDI work buffers, so that the audio thread does not allocate.
    buffers.outMidi.ensureSize (64 * 1024);
    buffers.splitScratch.ensureSize (32 * 1024);
    buffers.instrumentScratch.ensureSize (32 * 1024);
    buffers.allocScratch.ensureSize (16 * 1024);
    buffers.allocEcho.ensureSize (64 * 1024);
    buffers.carriedHostNoteOffs.ensureSize (4 * 1024);
    buffers.bypassMidi.ensureSize (16 * 1024);
}

void BlockPipeline::awaitInstrumentForOfflineRender()
{
    auto& host = parts.sources->getSynthHost();
    const auto restorePending = [this]
    {
        return (parts.loadGenerations.hostedRestoresPending.load()
                & (1u << (unsigned) ScrivetLiveElement::hostedPlugin))
               != 0;
    };
    const auto settling = [&] { return restorePending() || host.isSettling(); };

    if (! settling())
    {
        offlineLoadWaitedMs = 0;
    }
    else if (! isMessageThread())
    {
        const auto start = juce::Time::getMillisecondCounter();
        const auto waitedBefore = offlineLoadWaitedMs;

        while (settling() && offlineLoadWaitedMs < offlineLoadWaitLimitMs)
        {
            juce::Thread::sleep (1);
            offlineLoadWaitedMs = waitedBefore + (juce::Time::getMillisecondCounter() - start);
        }
    }

    if (host.isPluginReady())
        host.skipWarmUp();
}

void BlockPipeline::run (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (p.isNonRealtime())
        awaitInstrumentForOfflineRender();

    const auto numSamples = buffer.getNumSamples();

    // The block works in its own copy of the host's MIDI, which has room for everything the rings add, and the
    // host's buffer gets the output back: appending the input to a host buffer with little room would grow it
    // on this thread. A host that sends more than the copy holds has its buffer worked in as it is.
    const auto processBlockStaged = [this] (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
    {
        auto& staged = buffers.stagedMidi;

        if (hostMidi.data.size() > buffers.stagedHostRoom || buffers.stagedHostRoom == 0)
        {
            processBlockInternal (audio, hostMidi);
            return;
        }

        midicopy::copyMidiBuffer (staged, hostMidi);
        processBlockInternal (audio, staged);
        midicopy::copyMidiBuffer (hostMidi, staged);
        staged.clear();
    };

    // Which auxiliary buses are live in this block.
    auto& aux = parts.sources->getMultiOutputBuffer();
    const auto& map = mapOutputBuses (buffer.getNumChannels());
    const auto fits = numSamples <= aux.auxOutCapacity;
    aux.lastBlockSize = numSamples;
    aux.anyAuxOutActive = false;

    for (size_t i = 0; i < aux.auxOutActive.size(); ++i)
    {
        aux.auxOutActive[i] = fits && map.ready[i];
        aux.anyAuxOutActive = aux.anyAuxOutActive || aux.auxOutActive[i];
    }

    if (aux.anyAuxOutActive)
    {
        // The auxiliary buffer starts silent.
        if (! aux.auxOutBuffer.hasBeenCleared())
            aux.auxOutBuffer.clear (0, numSamples);

        // Internal work on the main bus, then copy the auxiliary pairs out.
        const auto k = juce::jmin (buffer.getNumChannels(), p.getTotalNumInputChannels());

        if (k > inputCopy.getNumChannels() || numSamples > inputCopy.getNumSamples())
        {
            aux.clearFlags();
            blockEntry.currentInputCopy = nullptr;
            processBlockStaged (buffer, midi);
        }
        else
        {
            copyInputChannels (inputCopy, buffer, k, numSamples);
            blockEntry.currentInputCopy = &inputCopy;

            juce::AudioBuffer<float> mainView (buffer.getArrayOfWritePointers(), map.mainChannels, numSamples);
            processBlockStaged (mainView, midi);
            blockEntry.currentInputCopy = nullptr;
            copyAuxiliaryBuses (buffer, map, numSamples);
        }
    }
    else
    {
        blockEntry.currentInputCopy = nullptr;
        processBlockStaged (buffer, midi);
    }

    // The flags are only valid inside the block.
    parts.sources->getMultiOutputBuffer().clearFlags();

    // The MIDI monitors see the block's output.
    parts.midiMonitor.captureEvents (midi, 0);

    // Per-note output as CLAP note events where the host takes them; no host hands a list over in this build
    // (platform::notAvailableHere), so the block's MIDI goes out as MIDI.
    if (const auto* clapEvents = platform::hostClapOutputEvents())
    {
        if (p.getBitwigPerNote())
            parts.clapOutput.convert (midi, *clapEvents, 0, p.effectivePitchBendRange());
        else
            parts.clapOutput.endAll (*clapEvents, 0);
    }
    parts.midiMonitor.advance (numSamples);

    // The running sample clock.
    counters.sampleClock.fetch_add (numSamples);

    // Output fades.
    applyOutputFades (buffer);

    // The scopes' capture of the output as it leaves: the notes always, the samples while a scope is shown.
    parts.scopeCapture.trackOutput (midi, p.effectivePitchBendRange());

    if (parts.scopeCapture.isCapturing())
        parts.scopeCapture.writeBlock (buffer.getNumChannels() > 0 ? buffer.getReadPointer (0) : nullptr,
                                       buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr, numSamples);
}

const BlockPipeline::OutputBusMap& BlockPipeline::mapOutputBuses (int bufferChannels) noexcept
{
    static_assert (OutputBusMap::numAuxBuses == MultiOutputBuffer::numBuses);
    const auto generation = layoutGeneration.load (std::memory_order_acquire);

    if (generation == busMap.generation && bufferChannels == busMap.bufferChannels)
        return busMap;

    busMap.generation = generation;
    busMap.bufferChannels = bufferChannels;
    busMap.mainChannels = juce::jmin (bufferChannels, p.getChannelCountOfBus (false, 0));
    busMap.numAuxChannels = 0;
    busMap.auxChannelsComplete = true;
    const auto numOutputBuses = p.getBusCount (false);

    for (int n = 1; n <= MultiOutputBuffer::numBuses; ++n)
    {
        const auto i = (size_t) (n - 1);
        const auto* bus = n < numOutputBuses ? p.getBus (false, n) : nullptr;
        busMap.firstChannel[i] = 0;
        busMap.numChannels[i] = 0;
        busMap.ready[i] = p.isAuxOutReady (n, bufferChannels);

        if (bus == nullptr || ! bus->isEnabled())
            continue;

        const auto first = p.getChannelIndexInProcessBlockBuffer (false, n, 0);
        busMap.firstChannel[i] = first;
        busMap.numChannels[i] = juce::jlimit (0, juce::jmax (0, bufferChannels - first), bus->getNumberOfChannels());

        for (int ch = 0; ch < busMap.numChannels[i]; ++ch)
        {
            if (busMap.numAuxChannels == (int) busMap.auxChannels.size())
                busMap.auxChannelsComplete = false;
            else
                busMap.auxChannels[(size_t) busMap.numAuxChannels++] = first + ch;
        }
    }

    return busMap;
}

void BlockPipeline::copyAuxiliaryBuses (juce::AudioBuffer<float>& buffer, const OutputBusMap& map,
                                        int numSamples) noexcept
{
    const auto& aux = parts.sources->getMultiOutputBuffer();
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto bytes = sizeof (float) * (size_t) numSamples;

    // With nothing written to any pair the auxiliary buffer is still marked clear: every bus is only cleared.
    if (aux.auxOutBuffer.hasBeenCleared() && map.auxChannelsComplete)
    {
        for (int c = 0; c < map.numAuxChannels; ++c)
            std::memset (channels[map.auxChannels[(size_t) c]], 0, bytes);

        return;
    }

    for (size_t i = 0; i < map.numChannels.size(); ++i)
    {
        const auto first = map.firstChannel[i];

        if (aux.auxOutActive[i] && map.numChannels[i] >= 2)
        {
            buffer.copyFrom (first, 0, aux.auxOutBuffer, (int) (2 * i), 0, numSamples);
            buffer.copyFrom (first + 1, 0, aux.auxOutBuffer, (int) (2 * i + 1), 0, numSamples);
        }
        else
        {
            for (int ch = 0; ch < map.numChannels[i]; ++ch)
                std::memset (channels[first + ch], 0, bytes);
        }
    }
}

void BlockPipeline::runBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    blockEntry.hostBypassActive = true;
    run (buffer, midi);
    blockEntry.hostBypassActive = false;
}

void BlockPipeline::applyOutputFades (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    if (n <= 0)
        return;

    if (parts.requests.fadeInPending.exchange (false))
        applyRamp (buffer, 0.0f, 1.0f / (float) n);

    if (parts.requests.fadeOutPending.load() && parts.scrivetState.settings.outputEnabled.load())
    {
        applyRamp (buffer, 1.0f, -1.0f / (float) n);
        parts.requests.fadeOutPending.exchange (false);
        parts.scrivetState.settings.outputEnabled.exchange (false);
        parts.requests.panicPending.exchange (true);
    }
}

//==============================================================================
void BlockPipeline::silenceBlock (juce::AudioBuffer<float>& audio) noexcept
{
    if (! audio.hasBeenCleared())
        audio.clear();

    if (parts.sources->getMultiOutputBuffer().anyAuxOutActive
        && parts.sources->getMultiOutputBuffer().lastBlockSize
               <= parts.sources->getMultiOutputBuffer().auxOutBuffer.getNumSamples())
        parts.sources->getMultiOutputBuffer().auxOutBuffer.clear (0,
                                                                  parts.sources->getMultiOutputBuffer().lastBlockSize);
}

void BlockPipeline::keepNoteOffsForNextBlock (const juce::MidiBuffer& hostMidi) noexcept
{
    // A blocked block sends nothing; a note-off lost here would leave a note hanging downstream,
    // so note-offs wait (in their order) for the next block that renders. The buffer was sized in
    // prepareToPlay; beyond maxCarriedNoteOffs the oldest are kept and the rest dropped.
    for (const auto meta : hostMidi)
    {
        if (blockEntry.carriedNoteOffCount >= maxCarriedNoteOffs)
            break;

        if (isNoteOffLike (meta.data, meta.numBytes))
        {
            buffers.carriedHostNoteOffs.addEvent (meta.data, meta.numBytes, 0);
            ++blockEntry.carriedNoteOffCount;
        }
    }
}

//==============================================================================
void BlockPipeline::processBlockInternal (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // Block counters and the window's settings: mode, bar length, loop, transport.
    juce::ScopedNoDenormals noDenormals;
    counters.blocksProcessed.fetch_add (1);
    ++blockEntry.blockCounter;

    const auto numSamples = audio.getNumSamples();
    const BlockStats blockStats (parts.blockStatistics, audio, parts.currentSampleRate.load(),
                                 parts.transport->host.hostPlaying.load() || parts.preview.previewStarted.load());

    BlockWindow w;
    w.numSamples = numSamples;
    w.playbackMode = static_cast<VelmoraAudioProcessor::PlaybackMode> (parts.scrivetState.settings.playbackMode.load());

    // The output mode, ranges and channels as one set-up for the whole block; a changed set-up goes out again.
    parts.outputCopies.outputSetup.read (parts.scrivetState.settings);

    if (parts.outputCopies.outputSetupChanged.exchange (false))
        parts.noteEngine.requestReinit();

    {
        const auto [num, den] = p.getTransport().getTimeSignature();
        w.beatsPerBar = num * 4.0 / den;
        w.timeSigDenominator = den;
    }

    w.loopStartBar = (double) parts.scrivetState.settings.loopStartBar.load();
    w.loopCount = (double) parts.scrivetState.settings.loopCount.load();
    w.transport = p.getTransport().readTransport();

    // Loop range, the sequence that plays, the state-switch landing.
    chooseSequenceAndRange (w);

    // Input before the lock: note the host's latest note, then add the MIDI devices and the trackpad.
    const auto nowMs = (int) juce::Time::getMillisecondCounter();
    parts.midiIo->getInputs().lastBlockMs.store ((std::uint32_t) nowMs, std::memory_order_relaxed);
    parts.midiIo->getInputs().markHostNotes (hostMidi);

    if (parts.blockStatistics.isEnabled())
        for (const auto meta : hostMidi)
            parts.blockStatistics.noteEvent (meta.data[0], meta.numBytes > 1 ? meta.data[1] : 0,
                                             meta.numBytes > 2 ? meta.data[2] : 0);

    for (const auto meta : hostMidi)
    {
        const auto status = meta.data[0] & 0xF0;

        if (meta.numBytes >= 3 && (status == 0x80 || status == 0x90))
        {
            counters.lastHostNoteTime.store (nowMs);
            break;
        }
    }

    // Device input replaces the host's when the host's is ignored.
    if (parts.midiIo->getInputs().anyOpen())
    {
        if (parts.scrivetState.settings.midiInIgnoreHost.load())
            hostMidi.clear();

        parts.midiIo->getInputs().drainInto (hostMidi);
    }

    ShortMidi ring;

    {
        midicopy::OrderedAppend appended (hostMidi);

        while (parts.midiIo->popTrackpadMidi (ring))
        {
            appended.add (ring.bytes, ring.size, 0);
            parts.midiIo->getInputs().markNote (ring.bytes, ring.size, 2);
        }
    }

    // A learned control key switches the voice's auto-tune (before the scale lock moves it).
    parts.voiceInput->getControlNote().handleIncoming (hostMidi, parts.voiceInput->getTracker().tuneGate);

    // The live scale lock snaps what came in to the chosen scale.
    {
        const auto& s = parts.scrivetState.settings;
        const auto lockOn =
            s.liveScaleLock.load (std::memory_order_relaxed) && s.scaleKeyChosen.load (std::memory_order_relaxed);
        const auto mode = juce::jlimit (0, 11, s.scaleMode.load (std::memory_order_relaxed));
        parts.midiIo->getInputs().applyInputScaleLock (hostMidi, lockOn, s.scaleRoot.load (std::memory_order_relaxed),
                                                       ScaleType::get (mode).getPitchClassMask());
    }

    // The MIDI generator slot (AUTO mode), with the host's play head while it tells a musical position, else the
    // processor's own
    if (w.playbackMode == VelmoraAudioProcessor::PlaybackMode::automatic)
        parts.sources->getMidiGenerator().processBlock (
            hostMidi, MidiGeneratorSlot::choosePlayHead (p.getPlayHead(), parts.transport->playHead), numSamples);
    else
        parts.sources->getMidiGenerator().endHeldNotes (hostMidi);

    // Bypass and suspension.
    if (numSamples > 0)
        counters.lastAudioCallbackTime.store (juce::Time::currentTimeMillis());

    const auto* bypass = p.getBypassParameter();
    const auto bypassed =
        blockEntry.hostBypassActive || (bypass != nullptr && bypass->getValue() >= 0.5f) || p.isSuspended();

    if (bypassed)
    {
        counters.bypassedOrSuspended.store (true);

        if (! blockEntry.silenceLatched)
        {
            blockEntry.silenceLatched = true;
            blockEntry.bypassReleasePending = true;

            if (parts.preview.previewStarted.exchange (false))
                parts.preview.previewStopped.store (true);
        }

        // A block without samples has no place for the note-offs: they wait for one that has.
        if (blockEntry.bypassReleasePending && numSamples > 0)
            releaseSoundingNotesForBypass (audio, hostMidi);
        else
            hostMidi.clear();

        silenceBlock (audio);
        return;
    }

    counters.bypassedOrSuspended.store (false);
    blockEntry.silenceLatched = false;
    blockEntry.bypassReleasePending = false;

    // Voice input: the sidechain or the Audio Send's voice bus feeds the recorder.
    if (parts.voiceInput->getRecorder().isArmed())
        feedVoiceInput (audio);

    // The render lock: a busy lock never waits.
    if (parts.requests.liveBlocked())
    {
        keepNoteOffsForNextBlock (hostMidi);
        silenceBlock (audio);
        hostMidi.clear();
        return;
    }

    const juce::ScopedTryLock tryLock (parts.renderLock);

    if (! tryLock.isLocked() || parts.requests.liveBlocked())
    {
        keepNoteOffsForNextBlock (hostMidi);
        silenceBlock (audio);
        hostMidi.clear();
        return;
    }

    // Values a host set from its own thread for the plug-ins' parameters reach them before they render.
    parts.hostParameters->getParameterMapping().applyValuesInBlock();

    if (numSamples <= 0)
    {
        hostMidi.clear();
        return;
    }

    // Note-offs of blocks that could not render go first, ahead of this block's own events.
    if (blockEntry.carriedNoteOffCount > 0)
    {
        buffers.splitScratch.clear();
        buffers.splitScratch.addEvents (buffers.carriedHostNoteOffs, 0, -1, 0);
        buffers.splitScratch.addEvents (hostMidi, 0, -1, 0);
        replaceContents (hostMidi, buffers.splitScratch);
        buffers.splitScratch.clear();
        buffers.carriedHostNoteOffs.clear();
        blockEntry.carriedNoteOffCount = 0;
    }

    // A change of instrument silences the previous built-in instrument once.
    const auto source = p.getSoundSources().getInstrumentSource();

    if (source != lastInstrumentSource)
    {
        if (lastInstrumentSource != InstrumentSource::hostedPlugin)
        {
            parts.sources->sendAllSoundOff (lastInstrumentSource, audio, buffers.instrumentScratch);
            silenceBlock (audio);
        }

        lastInstrumentSource = source;
    }

    // A panic, or a preview that stopped, may finish the block on its own path.
    buffers.outMidi.clear();

    if (parts.requests.panicPending.exchange (false))
    {
        runPanicPath (audio, hostMidi);
        return;
    }

    if (parts.preview.previewStopped.exchange (false))
    {
        bool blockDone = false;
        runStopPath (audio, hostMidi, blockDone);

        if (blockDone)
            return;
    }

    // Raw MIDI trace (only while the engine log runs; formatted without allocation).
    if (EngineDebugLog::instance().isEnabled())
    {
        for (const auto meta : hostMidi)
        {
            char line[64];

            if (formatRawMidiTrace (meta.data, meta.numBytes, line, sizeof (line)))
                EngineDebugLog::instance().write (line);
        }
    }

    if (! parts.scrivetState.settings.outputEnabled.load())
    {
        runOutputOffPath (audio, hostMidi);
        return;
    }

    // The "Play Trigger" and "State" host parameters.
    readHostParameters();

    // The record-key ring.
    while (parts.midiIo->popKeyMidi (ring))
    {
        hostMidi.addEvent (ring.bytes, ring.size, 0);
        parts.midiIo->getInputs().markNote (ring.bytes, ring.size, 1);
    }

    parts.liveInput.followVoiceKey (hostMidi);
    parts.liveInput.recordControllerLearn (hostMidi);

    // The learn of a trigger key takes the block's first note-on, else the first the roll's keys queued.
    parts.triggers->getTriggerCues().captureTriggerLearn (hostMidi,
                                                          [this] (int& note, int& channel)
                                                          {
                                                              bool found = false;
                                                              parts.midiIo->peekUiMidi (
                                                                  [&] (const ShortMidi& m)
                                                                  {
                                                                      found = m.size == 3 && (m.bytes[0] & 0xf0) == 0x90
                                                                              && m.bytes[2] > 0;
                                                                      note = m.bytes[1];
                                                                      channel = (m.bytes[0] & 0x0f) + 1;
                                                                      return found;
                                                                  });
                                                              return found;
                                                          });

    // The trigger keys of TRIGGER mode (their reset outside it); what they did not consume stays in the input.
    const auto cueGuard = parts.triggers->getTriggerCues().acquireTriggerCues();
    const auto routeGuard = parts.triggers->getTriggerCues().acquireTriggerModRoutes();
    runTriggerKeys (w, hostMidi, cueGuard.get(), routeGuard.get());

    // The block's span in beats.
    computeBeatWindow (w, numSamples);

    // The note list, the engine settings, the note render.
    const auto notes = buildEngineNoteList (w);
    applyEngineSettings();

    // The trigger modulation routes shape the notes of this block.
    parts.triggers->getTriggerEngine().evaluateRoutes (routeGuard.get() != nullptr ? &routeGuard->routes : nullptr,
                                                       w.trigger.poly);

    {
        const ScopedPeakTimer timer (stageCosts.renderPeakMs, stageCosts.enabled.load());
        renderNoteWindow (w, notes, numSamples);

        // Member-channel notes spread over the multi-channel output range.
        const auto& setup = parts.outputCopies.outputSetup.current();
        parts.channelRotation.run (buffers.outMidi, setup.outputMode == 0 && setup.multiChannelOut, setup.multiChLo,
                                   setup.multiChHi, setup.bendSetup != 2, setup.perNoteRange);
        parts.liveInput.captureOutputExpression (buffers.outMidi);

        // What the editor plays live, and the timed live MIDI (voice and live inputs).
        playLiveRings (w);

        sendCarriedNoteOff (buffers.outMidi, w.effectivelyPlaying ? -1 : 0);
        runMetronome (w, numSamples);

        // Instrument render and output.
        parts.heldInputNotes.scan (hostMidi);
        instrumentRenderAndOutput (audio, hostMidi, w);
    }

    // The lock and the notes snapshot are released on return.
}

//==============================================================================
void BlockPipeline::releaseSoundingNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // A bypassed block is silent, but the notes this plug-in started must not hang while it is
    // bypassed: the first bypassed block that gets the render lock sends their note-offs.
    const juce::ScopedTryLock tryLock (parts.renderLock);

    if (! tryLock.isLocked() || parts.requests.liveBlocked())
    {
        keepNoteOffsForNextBlock (hostMidi);
        hostMidi.clear();
        return;
    }

    blockEntry.bypassReleasePending = false;
    buffers.bypassMidi.clear();
    parts.noteEngine.reset (buffers.bypassMidi);
    parts.soundingNotes.releaseAll (buffers.bypassMidi);

    if (blockEntry.carriedNoteOffCount > 0)
    {
        buffers.bypassMidi.addEvents (buffers.carriedHostNoteOffs, 0, -1, 0);
        buffers.carriedHostNoteOffs.clear();
        blockEntry.carriedNoteOffCount = 0;
    }

    // The instrument hears the note-offs too, so that its voices end.
    renderInstrumentBlock (audio, buffers.bypassMidi);

    parts.midiIo->getBridge().pushFromAudio (buffers.bypassMidi, hostMidi);

    if (parts.scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, buffers.bypassMidi);
    else
        hostMidi.clear();

    buffers.bypassMidi.clear();
}

//==============================================================================
void BlockPipeline::feedVoiceInput (juce::AudioBuffer<float>& audio) noexcept
{
    // While auxiliary outputs run, the block's buffer holds only the main bus: the inputs are read from the copy,
    // for this block's length.
    std::array<juce::AudioBuffer<float>, 8> buses;
    std::array<VoiceInputView, 8> views {};
    const int numInputs = std::min (p.getBusCount (true), (int) views.size());

    for (int i = 0; i < numInputs; ++i)
    {
        buses[(size_t) i] = getInputBusBuffer (p, audio, blockEntry.currentInputCopy, i);
        const auto& bus = buses[(size_t) i];

        if (bus.getNumChannels() > 0 && bus.getNumSamples() > 0)
            views[(size_t) i] = { bus.getArrayOfReadPointers(), std::min (bus.getNumChannels(), 8),
                                  bus.getNumSamples() };
    }

    // What reaches the recorder also goes beside the output into the feedback history
    struct RecorderAndHistory
    {
        InputRecorder& recorder;
        FeedbackHistory& history;

        void feedBlock (const float* const* channels, int numChannels, int numSamples) noexcept
        {
            if (numChannels > 0)
                history.addInput (channels[0], numSamples);

            recorder.feedBlock (channels, numChannels, numSamples);
        }
    };

    RecorderAndHistory target { parts.voiceInput->getRecorder(), parts.voiceInput->getFeedbackHistory() };
    parts.voiceInput->getFeed().feed (parts.voiceInput->getBusReader(), views.data(), numInputs, target,
                                      audio.getNumSamples(), parts.currentSampleRate.load());
}

} // namespace velmora::processor

#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/ClapNoteOutput.h"
#include "processor/plugin/InputBusView.h"

#include "engine/notes/EngineDebugLog.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/MidiBridgeOut.h"
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/RawMidiTrace.h"
#include "processor/plugin/VelmoraAudioProcessorNested.h"
#include "processor/plugin/VoiceInput.h"

#include <cstdio>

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
void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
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
    sources->getAuxOutputs().lastBlockSize = numSamples;
    sources->getAuxOutputs().anyAuxOutActive = false;

    const auto numOutputBuses = getBusCount (false);

    for (int n = 1; n <= AuxOutputs::numBuses; ++n)
    {
        const auto live =
            numSamples <= sources->getAuxOutputs().auxOutCapacity && isAuxOutReady (n, buffer.getNumChannels());
        sources->getAuxOutputs().auxOutActive[(size_t) (n - 1)] = live;
        sources->getAuxOutputs().anyAuxOutActive = sources->getAuxOutputs().anyAuxOutActive || live;
    }

    if (sources->getAuxOutputs().anyAuxOutActive)
    {
        // The auxiliary buffer starts silent.
        if (! sources->getAuxOutputs().auxOutBuffer.hasBeenCleared())
            sources->getAuxOutputs().auxOutBuffer.clear (0, numSamples);

        // Internal work on the main bus, then copy the auxiliary pairs out.
        const auto k = juce::jmin (buffer.getNumChannels(), getTotalNumInputChannels());

        if (k > inputCopy.getNumChannels() || numSamples > inputCopy.getNumSamples())
        {
            sources->getAuxOutputs().clearFlags();
            blockEntry.currentInputCopy = nullptr;
            processBlockStaged (buffer, midi);
        }
        else
        {
            copyInputChannels (inputCopy, buffer, k, numSamples);
            blockEntry.currentInputCopy = &inputCopy;

            auto mainView = getBusBuffer (buffer, false, 0);
            processBlockStaged (mainView, midi);
            blockEntry.currentInputCopy = nullptr;

            for (int n = 1; n <= AuxOutputs::numBuses && n < numOutputBuses; ++n)
            {
                const auto* bus = getBus (false, n);

                if (bus == nullptr || ! bus->isEnabled())
                    continue;

                auto view = getBusBuffer (buffer, false, n);

                if (sources->getAuxOutputs().auxOutActive[(size_t) (n - 1)] && view.getNumChannels() >= 2)
                {
                    view.copyFrom (0, 0, sources->getAuxOutputs().auxOutBuffer, 2 * (n - 1), 0, numSamples);
                    view.copyFrom (1, 0, sources->getAuxOutputs().auxOutBuffer, 2 * (n - 1) + 1, 0, numSamples);
                }
                else if (! view.hasBeenCleared())
                {
                    view.clear();
                }
            }
        }
    }
    else
    {
        blockEntry.currentInputCopy = nullptr;
        processBlockStaged (buffer, midi);
    }

    // The flags are only valid inside the block.
    sources->getAuxOutputs().clearFlags();

    // The MIDI monitors see the block's output.
    midiMonitor.captureEvents (midi, 0);

    // Per-note output as CLAP note events where the host takes them; no host hands a list over in this build
    // (platform::clapNotAvailable), so the block's MIDI goes out as MIDI.
    if (const auto* clapEvents = platform::hostClapOutputEvents())
    {
        if (getBitwigPerNote())
            clapOutput.convert (midi, *clapEvents, 0, effectivePitchBendRange());
        else
            clapOutput.endAll (*clapEvents, 0);
    }
    midiMonitor.advance (numSamples);

    // The running sample clock.
    counters.sampleClock.fetch_add (numSamples);

    // Output fades.
    applyOutputFades (buffer);
}

void VelmoraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    blockEntry.hostBypassActive = true;
    processBlock (buffer, midi);
    blockEntry.hostBypassActive = false;
}

void VelmoraAudioProcessor::applyOutputFades (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    if (n <= 0)
        return;

    if (requests.fadeInPending.exchange (false))
        applyRamp (buffer, 0.0f, 1.0f / (float) n);

    if (requests.fadeOutPending.load() && scrivetState.settings.outputEnabled.load())
    {
        applyRamp (buffer, 1.0f, -1.0f / (float) n);
        requests.fadeOutPending.exchange (false);
        scrivetState.settings.outputEnabled.exchange (false);
        requests.panicPending.exchange (true);
    }
}

bool VelmoraAudioProcessor::isAuxOutReady (int bus, int maxChannels) const
{
    if (bus < 1 || bus >= getBusCount (false))
        return false;

    const auto* b = getBus (false, bus);

    if (b == nullptr || ! b->isEnabled() || b->getNumberOfChannels() != 2)
        return false;

    return b->getChannelIndexInProcessBlockBuffer (0) + 1 < maxChannels;
}

void VelmoraAudioProcessor::setOutputEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled)
    {
        requests.fadeOutPending.store (false);
        requests.fadeInPending.store (true);
        scrivetState.settings.outputEnabled.store (true);
        return;
    }

    previewControl.stopLocalPlayback();
    requests.fadeOutPending.store (true);
}

void VelmoraAudioProcessor::setInternalClockRunning (bool shouldRun)
{
    if (shouldRun)
    {
        preview.stopped.store (false);
        preview.started.store (true);
    }
    else if (preview.started.exchange (false))
    {
        preview.stopped.store (true);
    }
}

//==============================================================================
void VelmoraAudioProcessor::silenceBlock (juce::AudioBuffer<float>& audio) noexcept
{
    if (! audio.hasBeenCleared())
        audio.clear();

    if (sources->getAuxOutputs().anyAuxOutActive
        && sources->getAuxOutputs().lastBlockSize <= sources->getAuxOutputs().auxOutBuffer.getNumSamples())
        sources->getAuxOutputs().auxOutBuffer.clear (0, sources->getAuxOutputs().lastBlockSize);
}

void VelmoraAudioProcessor::keepNoteOffsForNextBlock (const juce::MidiBuffer& hostMidi) noexcept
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
void VelmoraAudioProcessor::processBlockInternal (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // Block counters and the window's settings: mode, bar length, loop, transport.
    juce::ScopedNoDenormals noDenormals;
    counters.blocksProcessed.fetch_add (1);
    ++blockEntry.blockCounter;

    const auto numSamples = audio.getNumSamples();
    const BlockStats blockStats (blockStatistics, audio, currentSampleRate.load(),
                                 host.playing.load() || preview.started.load());

    BlockWindow w;
    w.numSamples = numSamples;
    w.playbackMode = static_cast<PlaybackMode> (scrivetState.settings.playbackMode.load());

    // The output mode, ranges and channels as one set-up for the whole block; a changed set-up goes out again.
    outputCopies.outputSetup.read (scrivetState.settings);

    if (outputCopies.outputSetupChanged.exchange (false))
        noteEngine.requestReinit();

    {
        const auto [num, den] = getTimeSignature();
        w.beatsPerBar = num * 4.0 / den;
        w.timeSigDenominator = den;
    }

    w.loopStartBar = (double) scrivetState.settings.loopStartBar.load();
    w.loopCount = (double) scrivetState.settings.loopCount.load();
    w.transport = readTransport();

    // Loop range, the sequence that plays, the state-switch landing.
    chooseSequenceAndRange (w);

    // Input before the lock: note the host's latest note, then add the MIDI devices and the trackpad.
    const auto nowMs = (int) juce::Time::getMillisecondCounter();
    midiIo->getInputs().lastBlockMs.store ((std::uint32_t) nowMs, std::memory_order_relaxed);
    midiIo->getInputs().markHostNotes (hostMidi);

    if (blockStatistics.isEnabled())
        for (const auto meta : hostMidi)
            blockStatistics.noteEvent (meta.data[0], meta.numBytes > 1 ? meta.data[1] : 0,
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
    if (midiIo->getInputs().anyOpen())
    {
        if (scrivetState.settings.midiInIgnoreHost.load())
            hostMidi.clear();

        midiIo->getInputs().drainInto (hostMidi);
    }

    ShortMidi ring;

    {
        midicopy::OrderedAppend appended (hostMidi);

        while (midiIo->popTrackpadMidi (ring))
        {
            appended.add (ring.bytes, ring.size, 0);
            midiIo->getInputs().markNote (ring.bytes, ring.size, 2);
        }
    }

    // A learned control key switches the voice's auto-tune (before the scale lock moves it).
    voiceInput->getControlNote().handleIncoming (hostMidi, voiceInput->getTracker().tuneGate);

    // The live scale lock snaps what came in to the chosen scale.
    {
        const auto& s = scrivetState.settings;
        const auto lockOn =
            s.liveScaleLock.load (std::memory_order_relaxed) && s.scaleKeyChosen.load (std::memory_order_relaxed);
        const auto mode = juce::jlimit (0, 11, s.scaleMode.load (std::memory_order_relaxed));
        midiIo->getInputs().applyInputScaleLock (hostMidi, lockOn, s.scaleRoot.load (std::memory_order_relaxed),
                                                 ScaleType::get (mode).getPitchClassMask());
    }

    // The MIDI generator slot (AUTO mode).
    if (w.playbackMode == PlaybackMode::automatic)
    {
        auto* head = getPlayHead();
        sources->getMidiGenerator().processBlock (hostMidi, head != nullptr ? head : &playHead, numSamples);
    }

    // Bypass and suspension.
    if (numSamples > 0)
        counters.lastAudioCallbackTime.store (juce::Time::currentTimeMillis());

    const auto* bypass = getBypassParameter();
    const auto bypassed =
        blockEntry.hostBypassActive || (bypass != nullptr && bypass->getValue() >= 0.5f) || isSuspended();

    if (bypassed)
    {
        counters.bypassedOrSuspended.store (true);

        if (! blockEntry.silenceLatched)
        {
            blockEntry.silenceLatched = true;
            blockEntry.bypassReleasePending = true;

            if (preview.started.exchange (false))
                preview.stopped.store (true);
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
    if (voiceInput->getRecorder().isArmed())
        feedVoiceInput (audio);

    // The render lock: a busy lock never waits.
    if (requests.renderBlocked.load())
    {
        keepNoteOffsForNextBlock (hostMidi);
        silenceBlock (audio);
        hostMidi.clear();
        return;
    }

    const juce::ScopedTryLock tryLock (renderLock);

    if (! tryLock.isLocked() || requests.renderBlocked.load())
    {
        keepNoteOffsForNextBlock (hostMidi);
        silenceBlock (audio);
        hostMidi.clear();
        return;
    }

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
    const auto source = getInstrumentSource();

    if (source != lastInstrumentSource)
    {
        if (lastInstrumentSource != InstrumentSource::hostedPlugin)
        {
            sources->sendAllSoundOff (lastInstrumentSource, audio, buffers.instrumentScratch);
            silenceBlock (audio);
        }

        lastInstrumentSource = source;
    }

    // A panic, or a preview that stopped, may finish the block on its own path.
    buffers.outMidi.clear();

    if (requests.panicPending.exchange (false))
    {
        runPanicPath (audio, hostMidi);
        return;
    }

    if (preview.stopped.exchange (false))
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

    if (! scrivetState.settings.outputEnabled.load())
    {
        runOutputOffPath (audio, hostMidi);
        return;
    }

    // The "Play Trigger" and "State" host parameters.
    readHostParameters();

    // The record-key ring.
    while (midiIo->popKeyMidi (ring))
    {
        hostMidi.addEvent (ring.bytes, ring.size, 0);
        midiIo->getInputs().markNote (ring.bytes, ring.size, 1);
    }

    liveInput.followVoiceKey (hostMidi);

    // The learn of a trigger key takes the block's first note-on, else the first the roll's keys queued.
    triggerCues.captureTriggerLearn (hostMidi,
                                     [this] (int& note, int& channel)
                                     {
                                         bool found = false;
                                         midiIo->peekUiMidi (
                                             [&] (const ShortMidi& m)
                                             {
                                                 found = m.size == 3 && (m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0;
                                                 note = m.bytes[1];
                                                 channel = (m.bytes[0] & 0x0f) + 1;
                                                 return found;
                                             });
                                         return found;
                                     });

    // The trigger keys of TRIGGER mode (their reset outside it); what they did not consume stays in the input.
    const auto cueGuard = triggerCues.acquireTriggerCues();
    const auto routeGuard = triggerCues.acquireTriggerModRoutes();
    runTriggerKeys (w, hostMidi, cueGuard.get(), routeGuard.get());

    // The block's span in beats.
    computeBeatWindow (w, numSamples);

    // The note list, the engine settings, the note render.
    const auto notes = buildEngineNoteList (w);
    applyEngineSettings();

    // The trigger modulation routes shape the notes of this block.
    triggerEngine.evaluateRoutes (routeGuard.get() != nullptr ? &routeGuard->routes : nullptr, w.trigger.poly);

    {
        const ScopedPeakTimer timer (stageCosts.renderPeakMs, stageCosts.enabled.load());
        renderNoteWindow (w, notes, numSamples);

        // Member-channel notes spread over the multi-channel output range.
        const auto& setup = outputCopies.outputSetup.current();
        channelRotation.run (buffers.outMidi, setup.outputMode == 0 && setup.multiChannelOut, setup.multiChLo,
                             setup.multiChHi, setup.bendSetup != 2, setup.perNoteRange);
        liveInput.captureOutputExpression (buffers.outMidi);

        // What the editor plays live, and the timed live MIDI (voice and live inputs).
        playLiveRings (w);

        sendCarriedNoteOff (buffers.outMidi, w.effectivelyPlaying ? -1 : 0);
        runMetronome (w, numSamples);

        // Instrument render and output.
        heldInputNotes.scan (hostMidi);
        instrumentRenderAndOutput (audio, hostMidi, w);
    }

    // The lock and the notes snapshot are released on return.
}

//==============================================================================
void VelmoraAudioProcessor::releaseSoundingNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // A bypassed block is silent, but the notes this plug-in started must not hang while it is
    // bypassed: the first bypassed block that gets the render lock sends their note-offs.
    const juce::ScopedTryLock tryLock (renderLock);

    if (! tryLock.isLocked() || requests.renderBlocked.load())
    {
        keepNoteOffsForNextBlock (hostMidi);
        hostMidi.clear();
        return;
    }

    blockEntry.bypassReleasePending = false;
    buffers.bypassMidi.clear();
    noteEngine.reset (buffers.bypassMidi);
    soundingNotes.releaseAll (buffers.bypassMidi);

    if (blockEntry.carriedNoteOffCount > 0)
    {
        buffers.bypassMidi.addEvents (buffers.carriedHostNoteOffs, 0, -1, 0);
        buffers.carriedHostNoteOffs.clear();
        blockEntry.carriedNoteOffCount = 0;
    }

    // The instrument hears the note-offs too, so that its voices end.
    renderInstrumentBlock (audio, buffers.bypassMidi);

    midiIo->getBridge().pushFromAudio (buffers.bypassMidi, hostMidi);

    if (scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, buffers.bypassMidi);
    else
        hostMidi.clear();

    buffers.bypassMidi.clear();
}

//==============================================================================
void VelmoraAudioProcessor::feedVoiceInput (juce::AudioBuffer<float>& audio) noexcept
{
    // While auxiliary outputs run, the block's buffer holds only the main bus: the inputs are read from the copy,
    // for this block's length.
    std::array<juce::AudioBuffer<float>, 8> buses;
    std::array<VoiceInputView, 8> views {};
    const int numInputs = std::min (getBusCount (true), (int) views.size());

    for (int i = 0; i < numInputs; ++i)
    {
        buses[(size_t) i] = getInputBusBuffer (*this, audio, blockEntry.currentInputCopy, i);
        const auto& bus = buses[(size_t) i];

        if (bus.getNumChannels() > 0 && bus.getNumSamples() > 0)
            views[(size_t) i] = { bus.getArrayOfReadPointers(), std::min (bus.getNumChannels(), 8),
                                  bus.getNumSamples() };
    }

    voiceInput->getFeed().feed (voiceInput->getBusReader(), views.data(), numInputs, voiceInput->getRecorder(),
                                audio.getNumSamples(), currentSampleRate.load());
}

/*
 * Turns a block's notes into audio and outgoing MIDI, on one of four paths: normal rendering,
 * stop, panic or output off. Each path collects its MIDI in buffers.outMidi, renders the
 * instrument from that buffer and then passes it to the bridge and the host. The host's buffer is
 * input until that hand-over and output afterwards, so whatever reads the incoming MIDI has to run
 * first. Rendering goes through SoundSources, which gets a callback into the rack code here. When
 * notes need re-channelling, the MPE allocator brackets the host's messages with a begin and an
 * end step that share scratch buffers and flags.
 */
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "model/tuning/ScaleType.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/block/BlockPipelineWindow.h"
#include "processor/plugin/block/MidiBufferCopy.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/voice/VoiceInput.h"

#include <cmath>
#include <cstring>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

//==============================================================================
void BlockPipeline::applyEngineSettings()
{
    auto& s = parts.scrivetState.settings;
    // The ranges, the mode and the switches come from one copy of the output setup, so the note
    // engine and the instruments are given matching values.
    const auto& setup = parts.outputCopies.outputSetup.current();
    const auto perNote = setup.perNoteRange;
    const auto mono = setup.monoRange;
    const auto manager = setup.managerRange;
    const auto singleChannel = setup.outputMode == 1;

    parts.noteEngine.setMemberBendRange (perNote);
    parts.noteEngine.setMasterBendRange (manager);
    parts.noteEngine.setSendMasterRange (setup.wheelEnabled);
    parts.noteEngine.setOutputMode (static_cast<NoteEngine::OutputMode> (setup.outputMode));
    parts.noteEngine.setMonoBendRange (mono);

    parts.noteEngine.setConfigPolicy (juce::jlimit (0, 2, setup.bendSetup));
    // Multi-channel output wins over keeping channels: with both switches on, useNoteChannels is
    // false.
    parts.engineBlock.useNoteChannels = setup.keepChannels && ! setup.multiChannelOut;
    parts.engineBlock.monoPolyAftertouch = (int) s.pwPressureMode.load() == 1;

    parts.sources->getBuiltInSynth().setMpeBendRange ((double) perNote);

    // A tempo of 1.0 or less is not passed on, and the synth keeps the one it had.
    if (const auto tempo = (double) s.tempoBpm.load(); tempo > 1.0)
        parts.sources->getBuiltInSynth().setTempo (tempo);

    parts.sources->getSampler().setBendRanges (perNote);
    // The single-channel flag goes along with the mono range here and for the SoundFont player.
    // The kit player below takes the opposite flag with its manager range: in output mode 1 it
    // receives false.
    parts.sources->getSampler().setBendRanges (mono, singleChannel);
    parts.sources->getSoundFontPlayer().setMpeBendRange ((double) perNote);
    parts.sources->getSoundFontPlayer().setMonoBendRange ((double) mono, singleChannel);
    parts.sources->getKitPlayer().setPerNoteBendRange ((double) perNote);
    builtin::Plugin::processBendRange().store ((double) perNote); // the built-in plug-ins in rack layers
    parts.sources->getKitPlayer().setManagerBendRange ((double) manager, ! singleChannel);
}

//==============================================================================

void BlockPipeline::sendCarriedNoteOff (juce::MidiBuffer& out, int samplePos) noexcept
{
    parts.metronome.sendCarriedNoteOff (out, samplePos, parts.sources->getMultiOutputBuffer().lastBlockSize);
}

// Runs the count-in click in every block, then the regular click only during playback. It writes
// into buffers.outMidi, so it has to come before the block's instrument render for the clicks to
// be heard from the instrument.
void BlockPipeline::runMetronome (const BlockWindow& w, int numSamples) noexcept
{
    // A count-in's click sounds before playback starts
    parts.metronome.runCountInClick (numSamples, parts.currentSampleRate.load(), w.tempo,
                                     p.getTransport().getTimeSignature().second, parts.scrivetState.settings,
                                     buffers.outMidi);

    if (! w.effectivelyPlaying)
    {
        parts.metronome.stop();
        return;
    }

    // A preview in timeline mode 1 gets no click. Unlike the stopped case above, this leaves the
    // metronome's state as it is.
    if (w.preview.previewActive && parts.preview.previewTimelineMode.load() == 1)
        return;

    const auto [num, den] = p.getTransport().getTimeSignature();
    parts.metronome.run ({ w.pos, w.blockBeats, w.tempo, num, den }, numSamples, parts.currentSampleRate.load(),
                         parts.scrivetState.settings, buffers.outMidi);
}

//==============================================================================
void BlockPipeline::renderInstrumentBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const ScopedPeakTimer timer (stageCosts.instrumentPeakMs, stageCosts.enabled.load());
    // The callback captures nothing, so the pipeline travels beside it as an untyped pointer and
    // is cast back inside. SoundSources can thus start the rack pass without knowing this class.
    const SoundSources::RackPass rack { &parts.rackSet, &parts.transport->playHead, this,
                                        [] (void* context, juce::AudioBuffer<float>& a, juce::MidiBuffer& m)
                                        { static_cast<BlockPipeline*> (context)->renderRackBlock (a, m); } };
    parts.sources->render (p.getSoundSources().getInstrumentSource(), audio, midi, rack);
}

// Describes the block to the rack renderer and lets it render. If the rack does not render, the
// hosted plug-in processes the block instead; if it does, the idle layers are run afterwards.
void BlockPipeline::renderRackBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const auto& s = parts.scrivetState.settings;
    rack::RackBlock block;
    block.audio = &audio;
    block.midi = &midi;
    block.notes = { parts.playedNotes.note,          parts.playedNotes.noteChannel,  parts.playedNotes.source,
                    parts.playedNotes.outputChannel, parts.playedNotes.inputChannel, parts.playedNotes.size() };
    block.pitchBendRange = p.effectivePitchBendRange();
    // In single-channel output the notes themselves bend on channel 1, so it gets the note range.
    // Otherwise channel 1 carries the manager range, held to at least 1: a setting of 0 gives 1.
    block.channelOneBendRange = s.midiOutputMode.load (std::memory_order_relaxed) == 1
                                    ? block.pitchBendRange
                                    : juce::jmax (1, (int) s.mpeManagerBendRange.load (std::memory_order_relaxed));
    block.keyRoot = s.scaleRoot.load (std::memory_order_relaxed);
    block.scaleMask = ScaleType::get (s.scaleMode.load (std::memory_order_relaxed)).getPitchClassMask();
    block.scaleLock = s.scaleLock.load (std::memory_order_relaxed);
    block.multicore = parts.rackSet.rackDocument.multicore.load (std::memory_order_relaxed);
    block.playHead = &parts.transport->playHead;
    // An offline render (the live blocks stay out meanwhile) renders at its own rate, which its play head carries.
    block.sampleRate = parts.requests.renderBlocked.load() ? parts.transport->playHead.sampleRate.load()
                                                           : parts.currentSampleRate.load();
    block.controllerValues = &parts.rackSet.routingCompiler.controllerValues;
    block.outputs = &parts.rackSet.rackEffects.getReturnBus();

    // With live auxiliary buses the block renders into the main bus alone, and the host's other buses are the
    // auxiliary pairs that the block copies out afterwards.
    const auto busesApart = parts.sources->getMultiOutputBuffer().anyAuxOutActive && audio.getNumChannels() <= 2;
    block.hostBuses = busesApart ? &parts.sources->getMultiOutputBuffer().auxOutBuffer : nullptr;

    // Bus 0 is the main bus and is left alone. The auxiliary flags count from 0, so bus 1 reads
    // auxOutActive[0] and bus 2 reads auxOutActive[1].
    for (size_t bus = 1; bus < block.hostBusEnabled.size(); ++bus)
    {
        block.hostBusEnabled[bus] = busesApart ? parts.sources->getMultiOutputBuffer().auxOutActive[bus - 1]
                                               : parts.rackSet.hostBusEnabled[bus].load (std::memory_order_relaxed);
        block.hostBusChannel[bus] = parts.rackSet.hostBusChannel[bus].load (std::memory_order_relaxed);
    }

    // While the rack's plug-ins are still to be prepared at the host's new rate, the rack is silent.
    const ScopedRackPass pass (parts.rackSet);

    // With an active layer and no entry to the pass, the block ends in silence here, so the hosted
    // plug-in below does not step in for a rack that is only waiting. Without active layers the
    // code goes on to that plug-in.
    if (parts.rackSet.rackRenderer.anyLayerActive())
    {
        if (! pass.entered)
        {
            audio.clear();
            return;
        }

        parts.midiMonitor.captureEvents (midi, 1); // what reaches the rack
    }

    // The order of the test matters: render runs only inside an entered pass.
    if (! pass.entered || ! parts.rackSet.rackRenderer.render (block))
    {
        // With no plug-in ready, the audio buffer is left as it came in.
        if (parts.sources->getSynthHost().isPluginReady())
        {
            // An instrument that takes no MPE hears every note on its one channel, at its own bend range.
            auto& routing = parts.sources->getHostedMidiRouting();
            parts.sources->getSynthHost().processBlock (audio, routing.takesMpe() ? midi : routing.adapt (midi));
        }

        return;
    }

    keepIdleLayersAlive (audio.getNumSamples());
}

// Runs the flagged layers from 1 upwards on silence. Whatever stands in the way, such as a busy
// lock, a missing plug-in or too small a scratch buffer, makes a layer miss this block rather than
// hold up the audio.
void BlockPipeline::keepIdleLayersAlive (int numSamples) noexcept
{
    for (int layer = 1; layer < ProcessorRacks::numLayers; ++layer)
    {
        if (! parts.rackSet.keepAlive[(size_t) layer].load (std::memory_order_relaxed))
            continue;

        // The lock is tried, not waited for, and is held until this layer is done, because the
        // plug-in pointer is read and used under it.
        const juce::ScopedTryLock tryLock (parts.rackSet.rackLock);

        if (! tryLock.isLocked())
            continue;

        auto* instance = parts.rackSet.rackDocument.layers[(size_t) layer].plugin.get();

        if (instance == nullptr)
            continue;

        // The plug-in reads and writes the same buffer, so it needs the larger of both channel
        // counts and at least two. One input and four outputs give four channels.
        const auto channels =
            juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

        // The scratch buffer is not grown here, since that would allocate memory while a block is
        // being rendered.
        if (channels > parts.rackSet.idleScratch.getNumChannels() || numSamples > parts.rackSet.idleBlockLength
            || numSamples > parts.rackSet.idleScratch.getNumSamples())
            continue;

        // Its output is thrown away: the instance only keeps running while its window is open.
        juce::AudioBuffer<float> silence (parts.rackSet.idleScratch.getArrayOfWritePointers(), channels, numSamples);
        silence.clear();
        parts.rackSet.idleMidi.clear();
        pluginguard::processBlock (*instance, silence, parts.rackSet.idleMidi);
    }
}

// The bridge is served before the host's buffer is touched. The stop and panic paths pass hostMidi
// as the echo reference too, and replacing it first would leave the bridge comparing the output
// with itself. With MIDI output off, the host's buffer is emptied so that incoming messages don't
// run through.
void BlockPipeline::handOutMidi (juce::MidiBuffer& toSend, juce::MidiBuffer& hostMidi,
                                 const juce::MidiBuffer& echoReference)
{
    parts.midiIo->getBridge().pushFromAudio (toSend, echoReference);

    if (parts.scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, toSend);
    else
        hostMidi.clear();
}

//==============================================================================
void BlockPipeline::runPanicPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // The note engine, the live player and the list of sounding notes each add their own releases.
    // The all-sound-off message follows for whatever still sounds.
    parts.noteEngine.reset (buffers.outMidi);
    parts.livePlayer.releaseHeld (buffers.outMidi, parts.scrivetState.settings.midiOutputMode.load() == 1);
    parts.soundingNotes.releaseAll (buffers.outMidi);
    parts.midiIo->getMpeAllocator().reset();
    SoundSources::addAllSoundOff (buffers.outMidi, 0);

    silenceBlock (audio);
    // False when internal audio is off, or when the hosted plug-in is selected but not ready.
    const auto keepAudio = parts.scrivetState.settings.internalAudioEnabled.load()
                           && ! (! parts.sources->getSynthHost().isPluginReady()
                                 && p.getSoundSources().getInstrumentSource() == InstrumentSource::hostedPlugin);
    // Rendered even if the audio is then dropped, because the instrument has to receive the
    // releases.
    renderInstrumentBlock (audio, buffers.outMidi);

    if (! keepAudio)
        silenceBlock (audio);

    handOutMidi (buffers.outMidi, hostMidi, hostMidi);
    parts.laneAutomation.forgetSentValues();

    // This switch silences the audio only; the releases have already gone out as MIDI.
    if (! parts.scrivetState.settings.outputEnabled.load())
        silenceBlock (audio);
}

void BlockPipeline::runStopPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi, bool& blockDone)
{
    const auto isAuto =
        static_cast<VelmoraAudioProcessor::PlaybackMode> (parts.scrivetState.settings.playbackMode.load())
        == VelmoraAudioProcessor::PlaybackMode::automatic;

    // Automatic mode resets the note engine and finishes the block here. Other modes only release
    // the held channels, return further down without rendering and leave blockDone as the caller
    // set it.
    if (isAuto)
        parts.noteEngine.reset (buffers.outMidi);
    else
        parts.noteEngine.releaseHeldChannels (buffers.outMidi);

    // Forgets where the last block lay, so the next start is not measured against a position from
    // before the stop.
    beatWindow.prevBlockStart = -1.0;
    beatWindow.expectedNextStart = -1.0;
    beatWindow.discontinuity = false;

    if (parts.preview.previewStarted.load())
    {
        // The position returns to the preview's start if one is active, or else to where internal
        // playback began.
        const auto record = parts.preview.record.read();
        parts.preview.previewPosition.store (record.previewActive ? record.previewStart
                                                                  : parts.transport->internalPlayStart.load());
    }

    parts.livePlayer.releaseHeld (buffers.outMidi, parts.scrivetState.settings.midiOutputMode.load() == 1);
    parts.soundingNotes.releaseAll (buffers.outMidi);
    parts.midiIo->getMpeAllocator().reset();
    sendCarriedNoteOff (buffers.outMidi, 0);

    if (! isAuto)
        return;

    blockDone = true;
    silenceBlock (audio);

    // A selected hosted plug-in that is not ready has nothing to render. Host MIDI is then not
    // passed on either, and only the releases collected above go out.
    if (parts.sources->getSynthHost().isPluginReady()
        || p.getSoundSources().getInstrumentSource() != InstrumentSource::hostedPlugin)
    {
        passHostMidiToOutput (hostMidi, audio.getNumSamples(), false);
        renderInstrumentBlock (audio, buffers.outMidi);
    }

    if (! parts.scrivetState.settings.internalAudioEnabled.load())
        silenceBlock (audio);

    handOutMidi (buffers.outMidi, hostMidi, hostMidi);
    parts.laneAutomation.forgetSentValues();

    const ScopedPeakTimer timer (stageCosts.effectsPeakMs, stageCosts.enabled.load());
    // The effects still run over a silent block, so they can go on sounding after the stop. They
    // get no MIDI here.
    parts.sources->getFxChain().processBlock (audio, &parts.transport->playHead, nullptr);
}

void BlockPipeline::runOutputOffPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    parts.transport->host.hostPlaying.store (false);
    parts.transport->host.hostRecording.store (false);
    // Messages waiting in the UI queue are dropped, so they don't sound late when the output comes
    // back on.
    parts.midiIo->clearUiMidi();
    silenceBlock (audio);
    hostMidi.clear();

    // Most of this path can be skipped unless a metronome click still waits for its note-off. Then
    // the instrument is rendered once to receive it, and the audio is thrown away.
    if (! parts.metronome.hasCarriedNoteOff())
        return;

    sendCarriedNoteOff (buffers.outMidi, 0);
    renderInstrumentBlock (audio, buffers.outMidi);
    silenceBlock (audio);
    parts.midiIo->getBridge().pushFromAudio (buffers.outMidi, hostMidi);

    // The host's buffer was cleared above, so it stays empty with MIDI output off and otherwise
    // holds just what this path produced.
    if (parts.scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, buffers.outMidi);
}

//==============================================================================
void BlockPipeline::passHostMidiToOutput (const juce::MidiBuffer& hostMidi, int numSamples, bool playing)
{
    // This may write the allocator's releases straight into buffers.outMidi, so it runs before the
    // append helper below is attached to that buffer.
    const auto allocating = mpeAllocatorBeginBlock();
    const auto singleChannelStopped = ! playing && parts.scrivetState.settings.midiOutputMode.load() == 1;
    // In time order, each at the end in one step: a flooding port's block stays linear in its messages
    midicopy::OrderedAppend toOutput (buffers.outMidi);

    for (const auto meta : hostMidi)
    {
        // Longer messages, such as system exclusive, carry no note. They go out unchanged, past
        // the allocator and the note tracking.
        if (meta.numBytes > 3)
        {
            toOutput.add (meta.data, meta.numBytes, meta.samplePosition);
            continue;
        }

        const auto message = meta.getMessage();
        // The low four bits of the status byte hold the channel counted from 0: 0x93 gives 3, and
        // adding 1 makes channel 4.
        parts.midiIo->getInputs().recordNoteSource (parts.playedNotes, meta.data, meta.numBytes,
                                                    (meta.data[0] & 0x0f) + 1, -1);

        // While stopped in single-channel output, a channel-1 note starts from a centred wheel.
        if (singleChannelStopped && message.isNoteOn() && message.getChannel() == 1)
        {
            // 8192 is the middle of the 14-bit wheel range from 0 to 16383. The wheel is added
            // ahead of the note at the same sample, so the note already starts unbent.
            const auto centre = juce::MidiMessage::pitchWheel (1, 8192);
            toOutput.add (centre.getRawData(), centre.getRawDataSize(), meta.samplePosition);
        }

        if (allocating)
        {
            // The allocator writes to its scratch buffer, not to the output. Tracking waits for
            // the end step, because the channel may differ from the one that came in.
            mpeAllocateEvent (message, meta.samplePosition, numSamples);
            continue;
        }

        toOutput.add (meta.data, meta.numBytes, meta.samplePosition);
        parts.soundingNotes.track (message);
    }

    mpeAllocatorEndBlock (numSamples, hostMidi);
}

// Carries a normal block from the incoming MIDI to the finished audio. Capture comes first, while
// hostMidi still holds the input; then come the instrument, the MIDI hand-over, the effects, the
// meters and the sounds that are added past the meters.
void BlockPipeline::instrumentRenderAndOutput (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi,
                                               const BlockWindow& w)
{
    const auto numSamples = audio.getNumSamples();
    const auto internalAudio = (bool) parts.scrivetState.settings.internalAudioEnabled.load();
    const auto source = p.getSoundSources().getInstrumentSource();

    // Switching the internal audio off ends the instrument's notes once.
    if (lastInternalAudioEnabled && ! internalAudio)
    {
        // Only the change from on to off gets here, since the last state is stored below. The
        // buffer is cleared afterwards so that nothing written during the shut-off is heard.
        parts.sources->sendAllSoundOff (source, audio, buffers.instrumentScratch);
        silenceBlock (audio);
    }

    lastInternalAudioEnabled = internalAudio;

    // Played notes are captured with their expression while the "Notes" switch is on and the block plays.
    {
        // Capture has to precede the instrument render: it reads the untouched host MIDI, and the
        // notes it sends again must be in buffers.outMidi by then.
        const auto& setup = parts.outputCopies.outputSetup.current();
        MidiNoteRecorder::Block capture;
        capture.incoming = &hostMidi;
        capture.startBeat = w.pos;
        capture.beats = w.blockBeats;
        capture.numSamples = numSamples;
        capture.tempo = w.tempo;
        capture.playing = w.effectivelyPlaying;
        capture.previewActive = w.preview.previewActive;
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5.
        capture.nowMs = (double) platform::HighResClock::nowNanos() / 1.0e6;
        // A limit of -1 means that no range applies, here and on the next line.
        capture.playRangeEnd = w.playRangeApplies ? w.transport.playRangeEnd : -1.0;
        capture.rangeEnd = w.rangeValid ? w.rangeEnd : -1.0;
        // The Recording panel's bend range, when one is chosen, reads the controller's wheels
        const int chosenRange = parts.capture->getMidiRecorder().getRecordBendRangeSetting();
        capture.settings.memberBendRange = chosenRange > 0 ? (double) chosenRange : p.effectivePitchBendRange();
        capture.settings.managerBendRange = setup.managerRange;
        capture.settings.wheelEnabled = setup.wheelEnabled;
        capture.settings.keepChannel = setup.outputMode == 0 && (setup.keepChannels || setup.multiChannelOut);
        capture.channelBends = parts.soundingNotes.getChannelBends();
        capture.rings = &parts.midiIo->getLiveRings();
        // The lambda captures nothing and gets the pipeline through the context pointer. Channel
        // 3, note 60 and velocity 100 become the bytes 0x92, 60 and 100 at sample 0. The note is
        // also recorded as played and as sounding, so that later releases can find it.
        capture.resend = { this, [] (void* context, int channel, int note, int velocity) noexcept
                           {
                               // A key held when capture starts sounds again as the note being captured.
                               auto& pipeline = *static_cast<BlockPipeline*> (context);
                               auto& processor = pipeline.p;
                               const std::uint8_t on[] = { (std::uint8_t) (0x90 | ((channel - 1) & 0x0f)),
                                                           (std::uint8_t) note, (std::uint8_t) velocity };
                               pipeline.buffers.outMidi.addEvent (on, 3, 0);
                               processor.parts->midiIo->getInputs().recordNoteSource (processor.parts->playedNotes, on,
                                                                                      3, channel, -1);
                               processor.parts->soundingNotes.noteOn (channel, note);
                           } };
        parts.capture->getMidiRecorder().recordBlock (capture);
    }

    // Controls for the rack's controller routes and the rack page's learn.
    parts.receivedControls.follow (hostMidi, &parts.rackSet.routingCompiler.controllerValues);

    // An effect slot that takes MIDI gets the block's notes.
    const auto fxTakesMidi = parts.sources->getFxChain().anySlotReceivesMidi();

    // The instrument hears the block's notes and the MIDI that came in.
    silenceBlock (audio);

    // Host MIDI is passed on even with internal audio off, and only the render is skipped.
    // External MIDI output therefore keeps working without the built-in sound.
    if (parts.sources->getSynthHost().isPluginReady() || source != InstrumentSource::hostedPlugin)
    {
        passHostMidiToOutput (hostMidi, numSamples, w.effectivelyPlaying);

        if (internalAudio)
            renderInstrumentBlock (audio, buffers.outMidi);
    }

    if (fxTakesMidi)
    {
        // A copy is needed because buffers.outMidi may be cleared further down, before the effect
        // chain runs.
        midicopy::copyMidiBuffer (parts.sources->getFxChain().midiBuffer, buffers.outMidi);
    }

    parts.outputMidiCopy.copyOutputMidi (buffers.outMidi);

    // Merge, send to the port and to the host.
    auto& toSend = mergeOutputMidi();
    // While the allocator is active, the reference also has to contain the messages as it sent
    // them, because their channels can differ from those in hostMidi.
    handOutMidi (toSend, hostMidi, mpeAllocActive ? buffers.allocEcho : hostMidi);
    parts.echoConsumed.clear();
    parts.echoPrefix.clear();

    // After a merge, toSend is a separate buffer and the unmerged one is emptied. Otherwise both
    // are the same object, which stays as it is.
    if (&toSend != &buffers.outMidi)
        buffers.outMidi.clear();

    // Display values.
    updateDisplayValues();

    // The voice kit's one-shots.
    parts.voiceKitShots.takeRequests();
    // Mixed before the effect chain, so the one-shots pass through the effects as the instrument
    // does.
    parts.voiceKitShots.mix (audio);

    // The effect chain.
    {
        const ScopedPeakTimer timer (stageCosts.effectsPeakMs, stageCosts.enabled.load());
        parts.sources->getFxChain().processBlock (audio, &parts.transport->playHead,
                                                  fxTakesMidi ? &parts.sources->getFxChain().midiBuffer : nullptr);
    }

    // The active scan layer's audio, heard with the instrument or in its place.
    renderScanPlayback (audio, w);

    // Meters: each channel's magnitude is taken once.
    const auto leftPeak = audio.getNumChannels() > 0 ? audio.getMagnitude (0, 0, numSamples) : 0.0f;
    // A mono block shows its one level on both sides: a left peak of 0.5 gives 0.5 on the right.
    const auto rightPeak = audio.getNumChannels() > 1 ? audio.getMagnitude (1, 0, numSamples) : leftPeak;
    float peak = juce::jmax (leftPeak, audio.getNumChannels() > 1 ? rightPeak : 0.0f);

    for (int ch = 2; ch < audio.getNumChannels(); ++ch)
        peak = juce::jmax (peak, audio.getMagnitude (ch, 0, numSamples));

    // Taken before the metronome, the mute and the test tone, so the meters show none of the three
    // and still move while the output is muted.
    parts.display.outPeak.store (peak);
    parts.display.outPeakLeft.store (leftPeak);
    parts.display.outPeakRight.store (rightPeak);

    // Where the block lies on the beat grid, for the header scope's beat frames.
    parts.scopeCapture.setBlockBeats (w.effectivelyPlaying, w.pos, w.blockBeats);

    // The metronome's samples (the MIDI clicks went out with the notes).
    parts.metronome.mixSamples (audio, numSamples, parts.metronome.sounds,
                                parts.scrivetState.settings.metroSound.load(),
                                parts.scrivetState.settings.metroVol.load());

    // Muted output keeps its MIDI.
    if (parts.requests.muteOutput.load())
        silenceBlock (audio);

    // Test tone.
    addTestTone (audio);

    // The output as it leaves, beside the voice input it came with, for the editor's feedback-loop detector
    parts.voiceInput->getFeedbackHistory().addOutput (audio.getNumChannels() > 0 ? audio.getReadPointer (0) : nullptr,
                                                      numSamples);
}

// Returns the buffer to send: buffers.outMidi itself if nothing has to change, or else a merged
// one. The merged buffer starts with the echo prefix and continues with the block's events, less
// those listed as consumed. The caller compares addresses to tell the two cases apart, so a copy
// must not be returned.
juce::MidiBuffer& BlockPipeline::mergeOutputMidi()
{
    if (p.dedupLeftOutputUnchanged())
        return buffers.outMidi;

    parts.echoMerged.clear();
    midicopy::OrderedAppend merged (parts.echoMerged);

    for (const auto meta : parts.echoPrefix)
        merged.add (meta.data, meta.numBytes, meta.samplePosition);

    // Both lists are walked once, so consumed events have to stand in the same order as in the
    // output. With A and B consumed, the events X, A, B, C at sample 0 leave X and C. Events at
    // later samples are not compared.
    auto cursor = parts.echoConsumed.cbegin();
    const auto end = parts.echoConsumed.cend();

    for (const auto meta : buffers.outMidi)
    {
        if (meta.samplePosition == 0 && cursor != end)
        {
            const auto sent = *cursor;

            // Comparing the lengths first keeps memcmp within both messages.
            if (sent.numBytes == meta.numBytes && std::memcmp (sent.data, meta.data, (size_t) meta.numBytes) == 0)
            {
                ++cursor;
                continue;
            }
        }

        merged.add (meta.data, meta.numBytes, meta.samplePosition);
    }

    return parts.echoMerged;
}

// Adds a 1000 Hz sine at half of full scale to all channels until the requested number of samples
// is used up. The caller adds it after muting, so it is heard even when the output is muted.
void BlockPipeline::addTestTone (juce::AudioBuffer<float>& audio) noexcept
{
    auto remaining = parts.requests.testToneSamples.load();

    if (remaining <= 0)
        return;

    const auto rate = parts.currentSampleRate.load() > 0.0 ? parts.currentSampleRate.load() : 44100.0;
    const auto step = juce::MathConstants<double>::twoPi * 1000.0 / rate;
    // The fade takes the last 2 ms, but at least one sample. At 48000 Hz that is 96 samples: with
    // 48 left the gain is 0.5, and the last sample has 1/96.
    const auto fadeLength = juce::jmax (1.0, 0.002 * rate);
    const auto n = juce::jmin (audio.getNumSamples(), remaining);

    for (int i = 0; i < n; ++i)
    {
        const auto left = (double) (remaining - i);
        const auto gain = left < fadeLength ? left / fadeLength : 1.0;
        const auto value = (float) (0.5 * gain * std::sin (testTonePhase));

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.addSample (ch, i, value);

        testTonePhase += step;

        // The phase carries over to the next block so the sine continues without a jump, and
        // wrapping it keeps the value small and exact.
        if (testTonePhase >= juce::MathConstants<double>::twoPi)
            testTonePhase -= juce::MathConstants<double>::twoPi;
    }

    remaining -= n;
    parts.requests.testToneSamples.store (juce::jmax (0, remaining));

    // The next tone starts from zero again, without a click.
    if (remaining <= 0)
        testTonePhase = 0.0;
}

void BlockPipeline::updateDisplayValues() noexcept
{
    parts.soundingNotes.publish (parts.display, p.effectivePitchBendRange());
}

//==============================================================================
bool BlockPipeline::mpeAllocatorBeginBlock()
{
    // Decides whether this block goes through the allocator, ends its notes when that changes, and
    // loads the ranges, offsets and flags that the event and end steps use. Returns true if events
    // are to be allocated.
    auto& allocator = parts.midiIo->getMpeAllocator();
    bool layerWants = false;

    for (const auto& r : parts.rackSet.racks)
        layerWants = layerWants || r.wantsMpeAllocation();

    const auto& setup = parts.outputCopies.outputSetup.current();
    // A forced setting or a single rack that asks for it is enough, but multi-channel output rules
    // the allocator out.
    const auto needed = (parts.outputCopies.mpeAllocForced.load() || layerWants) && ! setup.multiChannelOut;
    const auto on = setup.outputMode != 1 ? 1 : 0;

    // Leaving the allocator, or switching between re-channelling and pass-through: its notes end first.
    const auto endRemappedNotes = [&]
    {
        // The sounding notes are forgotten while the voices are still marked active, before the
        // allocator releases them. The limits keep the channel in 1 to 16 and the note in 0 to
        // 127.
        for (const auto& v : allocator.voices)
            if (v.active)
                parts.soundingNotes.forget (juce::jlimit (1, 16, v.outputChannel), juce::jlimit (0, 127, v.note));

        allocator.releaseAll (buffers.outMidi, 0);
        parts.engineBlock.reservedChannelMask = 0;
        mpeAllocInitialised = false;
    };

    // The old notes have to end under the mode they began in. This also clears the initialised
    // flag, so the block below then takes over the new mode.
    if (needed && mpeAllocInitialised && allocator.on != on)
        endRemappedNotes();

    mpeAllocActive = needed;

    if (! needed)
    {
        // Happens only in the first block that no longer needs the allocator, because ending the
        // notes clears the flag.
        if (mpeAllocInitialised)
            endRemappedNotes();

        return false;
    }

    if (! mpeAllocInitialised)
    {
        allocator.on = on;
        // Fourteen channels from 2 make the members channels 2 to 15.
        allocator.firstMemberChannel = 2;
        allocator.memberChannelCount = 14;
        mpeAllocInitialised = true;
    }

    // The member and output ranges are held to at least one semitone, so a setting of 0 does not
    // reach the allocator.
    allocator.memberBendRange = juce::jmax (1.0, (double) setup.perNoteRange);
    allocator.managerBendRange = 2.0;
    allocator.outputBendRange = juce::jmax (1.0, (double) setup.monoRange);

    // The trigger modulation offsets of this block's render, and the channels the note engine's own playback
    // (patterns and trigger cues) holds: a live note never shares a member channel with them.
    const auto& block = parts.engineBlock;
    mpeOffsets = { block.addPitchFrom,  block.addPitchTo,   block.addPressureFrom,
                   block.addPressureTo, block.addSlideFrom, block.addSlideTo };
    mpeAvoidChannels = parts.noteEngine.getMemberChannelMask();

    // While a trigger cue plays in TRIGGER mode, its notes own the channel-1 bend.
    mpeSuspend = false;

    // One active slot is enough, and the slots are looked at only in trigger mode.
    if (parts.scrivetState.settings.playbackMode.load() == (int) VelmoraAudioProcessor::PlaybackMode::trigger)
        for (int slot = 0; slot < TriggerEngine::numSlots; ++slot)
            mpeSuspend = mpeSuspend || parts.triggers->getTriggerEngine().getSlot (slot).active;

    buffers.allocScratch.clear();
    return true;
}

// Gives the allocator one host message together with its place in the block as a fraction: sample
// 128 of 512 is 0.25. That places it between the from and to values of the offsets. An empty block
// gives 0 instead of dividing by zero.
void BlockPipeline::mpeAllocateEvent (const juce::MidiMessage& message, int samplePos, int numSamples)
{
    const auto fraction = numSamples > 0 ? (double) samplePos / numSamples : 0.0;
    parts.midiIo->getMpeAllocator().process (message, samplePos, fraction, buffers.allocScratch, mpeAvoidChannels,
                                             mpeOffsets, mpeSuspend);
}

// Completes the scratch buffer and merges it into the output. It is called after every pass over
// the host MIDI and does nothing when the allocator is inactive.
void BlockPipeline::mpeAllocatorEndBlock (int numSamples, const juce::MidiBuffer& hostMidi)
{
    if (! mpeAllocActive)
        return;

    auto& allocator = parts.midiIo->getMpeAllocator();
    // The ramp adds its messages to the scratch buffer first, so that the tracking and both copies
    // below include them.
    allocator.rampBlock (buffers.allocScratch, numSamples, mpeOffsets, mpeSuspend);

    // The sounding notes and bends follow what the allocator sent, on the channels it sent them on.
    for (const auto meta : buffers.allocScratch)
        if (meta.numBytes <= 3)
            parts.soundingNotes.track (meta.getMessage());

    // A length of -1 takes all events from sample 0 on, and they keep their positions.
    buffers.outMidi.addEvents (buffers.allocScratch, 0, -1, 0);

    buffers.allocEcho.clear();
    // The reference holds both forms of a message, as it came in and as the allocator sent it.
    buffers.allocEcho.addEvents (hostMidi, 0, -1, 0);
    buffers.allocEcho.addEvents (buffers.allocScratch, 0, -1, 0);

    // Read after the whole block has been processed, so the mask covers the channels still held at
    // its end.
    parts.engineBlock.reservedChannelMask = allocator.heldChannelMask();
    buffers.allocScratch.clear();
}

} // namespace velmora::processor

/*
 * Renders one audio block: it sets up the note engine and the instruments, collects the block's
 * MIDI in buffers.outMidi, lets the instrument sound from that buffer, and then hands the MIDI to
 * the bridge and the host. A playing block goes through instrumentRenderAndOutput, while panic,
 * stop and switched-off output have shorter paths that end the sounding notes first. The paths
 * share soundingNotes, which remembers what must still be released, and the MPE allocator, which
 * can move incoming notes to other channels. The host's MIDI buffer is both input and output, so
 * whatever reads the incoming events has to run before handOutMidi overwrites it. Within
 * passHostMidiToOutput the allocator calls come in a fixed order: begin, one call per short event,
 * end.
 */
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "model/tuning/ScaleType.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/MidiBridgeOut.h"
#include "processor/plugin/MidiBufferCopy.h"
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessorNested.h"

#include <cmath>

//==============================================================================
void VelmoraAudioProcessor::applyEngineSettings()
{
    // The ranges are read once into locals, so the note engine and the players below get the same
    // values within this call. A player added here needs the per-note range and, where it has a
    // single-channel mode, the mono range too.
    auto& s = scrivetState.settings;
    const auto& setup = outputCopies.outputSetup.current();
    const auto perNote = setup.perNoteRange;
    const auto mono = setup.monoRange;
    const auto manager = setup.managerRange;
    const auto singleChannel = setup.outputMode == 1;

    noteEngine.setMemberBendRange (perNote);
    noteEngine.setMasterBendRange (manager);
    noteEngine.setSendMasterRange (setup.wheelEnabled);
    noteEngine.setOutputMode (static_cast<NoteEngine::OutputMode> (setup.outputMode));
    noteEngine.setMonoBendRange (mono);

    // The stored number is held to 0 to 2 before it reaches the engine: 5 becomes 2 and -1 becomes
    // 0.
    noteEngine.setConfigPolicy (juce::jlimit (0, 2, setup.bendSetup));
    // Multi-channel output wins over keeping the channels: with both switched on, useNoteChannels
    // is false.
    engineBlock.useNoteChannels = setup.keepChannels && ! setup.multiChannelOut;
    engineBlock.monoPolyAftertouch = (int) s.pwPressureMode.load() == 1;

    sources->getBuiltInSynth().setMpeBendRange ((double) perNote);

    // A tempo of 1 or less is not passed on, so the synth stays at the last tempo it was given.
    if (const auto tempo = (double) s.tempoBpm.load(); tempo > 1.0)
        sources->getBuiltInSynth().setTempo (tempo);

    sources->getSampler().setBendRanges (perNote);
    sources->getSampler().setBendRanges (mono, singleChannel);
    sources->getSoundFontPlayer().setMpeBendRange ((double) perNote);
    sources->getSoundFontPlayer().setMonoBendRange ((double) mono, singleChannel);
    sources->getKitPlayer().setPerNoteBendRange ((double) perNote);
    builtin::Plugin::processBendRange().store ((double) perNote); // the built-in plug-ins in rack layers
    // The flag is the inverse of the one given to the sampler and the SoundFont player: with
    // output mode 1 they receive true and the kit player receives false.
    sources->getKitPlayer().setManagerBendRange ((double) manager, ! singleChannel);
}

//==============================================================================

void VelmoraAudioProcessor::sendCarriedNoteOff (juce::MidiBuffer& out, int samplePos) noexcept
{
    metronome.sendCarriedNoteOff (out, samplePos, sources->getAuxOutputs().lastBlockSize);
}

void VelmoraAudioProcessor::runMetronome (const BlockWindow& w, int numSamples) noexcept
{
    if (! w.effectivelyPlaying)
    {
        metronome.stop();
        return;
    }

    // This return leaves the metronome's state as it is, unlike the branch above, which stops it.
    if (w.preview.active && preview.timelineMode.load() == 1)
        return;

    const auto [num, den] = getTimeSignature();
    metronome.run ({ w.pos, w.blockBeats, w.tempo, num, den }, numSamples, currentSampleRate.load(),
                   scrivetState.settings, buffers.outMidi);
}

//==============================================================================
void VelmoraAudioProcessor::renderInstrumentBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const ScopedPeakTimer timer (stageCosts.instrumentPeakMs, stageCosts.enabled.load());
    // The lambda captures nothing, so it converts to a plain function pointer, and the processor
    // travels beside it as the context. SoundSources can call back into renderRackBlock this way
    // without allocating on the audio thread.
    const SoundSources::RackPass rack { &rackSet, &playHead, this,
                                        [] (void* context, juce::AudioBuffer<float>& a, juce::MidiBuffer& m)
                                        { static_cast<VelmoraAudioProcessor*> (context)->renderRackBlock (a, m); } };
    sources->render (getInstrumentSource(), audio, midi, rack);
}

// Gathers what the rack needs for one block and renders it, falling back to the hosted plug-in
// when the rack declines. The block holds pointers to the caller's buffers and to this processor's
// members, so it must not outlive the call.
void VelmoraAudioProcessor::renderRackBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const auto& s = scrivetState.settings;
    rack::RackBlock block;
    block.audio = &audio;
    block.midi = &midi;
    block.notes = { playedNotes.note,          playedNotes.noteChannel,  playedNotes.source,
                    playedNotes.outputChannel, playedNotes.inputChannel, playedNotes.size() };
    block.pitchBendRange = effectivePitchBendRange();
    block.keyRoot = s.scaleRoot.load (std::memory_order_relaxed);
    block.scaleMask = ScaleType::get (s.scaleMode.load (std::memory_order_relaxed)).getPitchClassMask();
    block.scaleLock = s.scaleLock.load (std::memory_order_relaxed);
    block.multicore = rackSet.rackDocument.multicore.load (std::memory_order_relaxed);
    block.playHead = &playHead;
    block.sampleRate = currentSampleRate.load();
    block.controllerValues = &rackSet.routingCompiler.controllerValues;
    block.outputs = &rackSet.rackEffects.getBusCompensation();

    // With live auxiliary buses the block renders into the main bus alone, and the host's other buses are the
    // auxiliary pairs that the block copies out afterwards.
    const auto busesApart = sources->getAuxOutputs().anyAuxOutActive && audio.getNumChannels() <= 2;
    block.hostBuses = busesApart ? &sources->getAuxOutputs().auxOutBuffer : nullptr;

    // Bus 0 is the main bus and is skipped. The auxiliary flags count from the first extra bus,
    // hence the shift by one: bus 1 reads auxOutActive[0].
    for (size_t bus = 1; bus < block.hostBusEnabled.size(); ++bus)
    {
        block.hostBusEnabled[bus] = busesApart ? sources->getAuxOutputs().auxOutActive[bus - 1]
                                               : rackSet.hostBusEnabled[bus].load (std::memory_order_relaxed);
        block.hostBusChannel[bus] = rackSet.hostBusChannel[bus].load (std::memory_order_relaxed);
    }

    if (rackSet.rackRenderer.anyLayerActive())
        midiMonitor.captureEvents (midi, 1); // what reaches the rack

    // False means the rack did not produce this block. The hosted plug-in then renders straight
    // into the same buffers, and if it isn't ready the audio stays as it was passed in. The idle
    // layers are not run in that case.
    if (! rackSet.rackRenderer.render (block))
    {
        if (sources->getSynthHost().isPluginReady())
            sources->getSynthHost().processBlock (audio, midi);

        return;
    }

    keepIdleLayersAlive (audio.getNumSamples());
}

// Runs layers flagged keepAlive on silence. Layer 0 is left out, and a layer that can't be run
// right now simply misses this block.
void VelmoraAudioProcessor::keepIdleLayersAlive (int numSamples) noexcept
{
    for (int layer = 1; layer < numRackLayers; ++layer)
    {
        if (! rackSet.keepAlive[(size_t) layer].load (std::memory_order_relaxed))
            continue;

        // The audio thread must not wait, so it tries the lock and moves on if another thread
        // holds it. The lock is taken afresh for each layer and held until that layer has finished
        // processing, which keeps the instance from being swapped by a holder of the same lock.
        const juce::ScopedTryLock tryLock (rackSet.rackLock);

        if (! tryLock.isLocked())
            continue;

        auto* instance = rackSet.rackDocument.layers[(size_t) layer].plugin.get();

        if (instance == nullptr)
            continue;

        // JUCE processes in place, so the buffer has to cover the larger of the input and output
        // counts: 2 inputs and 6 outputs need 6 channels. Two is the minimum.
        const auto channels =
            juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());

        // The scratch buffer is not grown here, because that would allocate on the audio thread. A
        // layer with too many channels, or a block that is too long, is skipped.
        if (channels > rackSet.idleScratch.getNumChannels() || numSamples > rackSet.idleBlockLength
            || numSamples > rackSet.idleScratch.getNumSamples())
            continue;

        // Its output is thrown away: the instance only keeps running while its window is open.
        juce::AudioBuffer<float> silence (rackSet.idleScratch.getArrayOfWritePointers(), channels, numSamples);
        // The layers share this scratch memory and write their output into it, so without
        // clearing, one layer would receive the previous one's sound as input.
        silence.clear();
        rackSet.idleMidi.clear();
        pluginguard::processBlock (*instance, silence, rackSet.idleMidi);
    }
}

void VelmoraAudioProcessor::handOutMidi (juce::MidiBuffer& toSend, juce::MidiBuffer& hostMidi,
                                         const juce::MidiBuffer& echoReference)
{
    // The bridge has to come first: callers may pass hostMidi itself as the echo reference, and
    // the lines below overwrite or clear it. The bridge gets the events whether or not MIDI output
    // to the host is enabled.
    midiIo->getBridge().pushFromAudio (toSend, echoReference);

    if (scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, toSend);
    else
        hostMidi.clear();
}

//==============================================================================
void VelmoraAudioProcessor::runPanicPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    // The note engine, the live player and soundingNotes each put their releases into outMidi, and
    // all-sound-off follows them. The instrument is rendered afterwards so that it hears these
    // messages in this same block.
    noteEngine.reset (buffers.outMidi);
    livePlayer.releaseHeld (buffers.outMidi, scrivetState.settings.midiOutputMode.load() == 1);
    soundingNotes.releaseAll (buffers.outMidi);
    midiIo->getMpeAllocator().reset();
    SoundSources::addAllSoundOff (buffers.outMidi, 0);

    silenceBlock (audio);
    // True when internal audio is on and there is something to play it: a ready hosted plug-in or
    // another instrument source. When false, the instrument still renders to receive the releases,
    // and its sound is then discarded.
    const auto keepAudio =
        scrivetState.settings.internalAudioEnabled.load()
        && ! (! sources->getSynthHost().isPluginReady() && getInstrumentSource() == InstrumentSource::hostedPlugin);
    renderInstrumentBlock (audio, buffers.outMidi);

    if (! keepAudio)
        silenceBlock (audio);

    handOutMidi (buffers.outMidi, hostMidi, hostMidi);
    laneAutomation.forgetSentValues();

    if (! scrivetState.settings.outputEnabled.load())
        silenceBlock (audio);
}

// Ends the sounding notes when playback stops. In automatic mode it also finishes the block and
// sets blockDone. In the other modes it returns early with blockDone untouched and the releases
// waiting in outMidi.
void VelmoraAudioProcessor::runStopPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi, bool& blockDone)
{
    const auto isAuto =
        static_cast<PlaybackMode> (scrivetState.settings.playbackMode.load()) == PlaybackMode::automatic;

    if (isAuto)
        noteEngine.reset (buffers.outMidi);
    else
        noteEngine.releaseHeldChannels (buffers.outMidi);

    // Negative positions stand for no previous block, so the next start is not compared with where
    // the stopped playback left off.
    beatWindow.prevBlockStart = -1.0;
    beatWindow.expectedNextStart = -1.0;
    beatWindow.discontinuity = false;

    if (preview.started.load())
    {
        const auto record = preview.record.read();
        // With an active record the preview goes back to that record's start, otherwise to the
        // internal play start. A record starting at beat 8 puts the position at 8.
        preview.position.store (record.active ? record.start : internalPlayStart.load());
    }

    livePlayer.releaseHeld (buffers.outMidi, scrivetState.settings.midiOutputMode.load() == 1);
    soundingNotes.releaseAll (buffers.outMidi);
    midiIo->getMpeAllocator().reset();
    sendCarriedNoteOff (buffers.outMidi, 0);

    if (! isAuto)
        return;

    blockDone = true;
    silenceBlock (audio);

    if (sources->getSynthHost().isPluginReady() || getInstrumentSource() != InstrumentSource::hostedPlugin)
    {
        // The host's notes can still be played while stopped. They join outMidi behind the
        // releases added above, so a new note at sample 0 is not cut by the release of an old one.
        passHostMidiToOutput (hostMidi, audio.getNumSamples(), 0.0, false);
        renderInstrumentBlock (audio, buffers.outMidi);
    }

    if (! scrivetState.settings.internalAudioEnabled.load())
        silenceBlock (audio);

    handOutMidi (buffers.outMidi, hostMidi, hostMidi);
    laneAutomation.forgetSentValues();

    const ScopedPeakTimer timer (stageCosts.effectsPeakMs, stageCosts.enabled.load());
    // The chain runs even when the audio has just been silenced, so effects with a tail can go on
    // sounding after the stop.
    sources->getFxChain().processBlock (audio, &playHead, nullptr);
}

// Produces silence and no MIDI, with one exception: a metronome note-off still owed from an
// earlier block is delivered, or that click would hang.
void VelmoraAudioProcessor::runOutputOffPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi)
{
    host.playing.store (false);
    midiIo->clearUiMidi();
    silenceBlock (audio);
    hostMidi.clear();

    if (! metronome.hasCarriedNoteOff())
        return;

    sendCarriedNoteOff (buffers.outMidi, 0);
    // This render lets the instrument hear the note-off; its audio is thrown away on the next
    // line.
    renderInstrumentBlock (audio, buffers.outMidi);
    silenceBlock (audio);
    // hostMidi was cleared above, so the bridge gets an empty echo reference here.
    midiIo->getBridge().pushFromAudio (buffers.outMidi, hostMidi);

    if (scrivetState.settings.midiOutputEnabled.load())
        replaceContents (hostMidi, buffers.outMidi);
}

//==============================================================================
void VelmoraAudioProcessor::passHostMidiToOutput (const juce::MidiBuffer& hostMidi, int numSamples, double beat,
                                                  bool playing)
{
    // This runs even when no events came in, because it may have to release voices left from an
    // allocation that has just ended.
    const auto allocating = mpeAllocatorBeginBlock();
    const auto singleChannelStopped = ! playing && scrivetState.settings.midiOutputMode.load() == 1;

    for (const auto meta : hostMidi)
    {
        // Messages longer than three bytes, such as SysEx, carry no note, so they go out unchanged
        // and bypass the allocator and the note tracking.
        if (meta.numBytes > 3)
        {
            buffers.outMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            continue;
        }

        const auto message = meta.getMessage();
        // The low four bits of the status byte hold the channel counted from 0: status 0x92 gives
        // channel 3.
        midiIo->getInputs().recordNoteSource (playedNotes, meta.data, meta.numBytes, (meta.data[0] & 0x0f) + 1, -1);

        // While stopped in single-channel output, a channel-1 note starts from a centred wheel.
        if (singleChannelStopped && message.isNoteOn() && message.getChannel() == 1)
            buffers.outMidi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), meta.samplePosition);

        if (allocating)
        {
            // The original event is not added to outMidi. The allocator writes its version to
            // allocScratch, which mpeAllocatorEndBlock merges in after the loop.
            mpeAllocateEvent (message, meta.samplePosition, numSamples, beat);
            continue;
        }

        buffers.outMidi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
        soundingNotes.track (message);
    }

    mpeAllocatorEndBlock (numSamples, hostMidi);
}

// Renders a normal block from start to finish. The note capture, the controller routes and the
// pass-through all read hostMidi, so they must stay ahead of handOutMidi, which replaces its
// contents.
void VelmoraAudioProcessor::instrumentRenderAndOutput (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi,
                                                       const BlockWindow& w)
{
    const auto numSamples = audio.getNumSamples();
    const auto internalAudio = (bool) scrivetState.settings.internalAudioEnabled.load();
    const auto source = getInstrumentSource();

    // Switching the internal audio off ends the instrument's notes once.
    if (lastInternalAudioEnabled && ! internalAudio)
    {
        sources->sendAllSoundOff (source, audio, buffers.instrumentScratch);
        silenceBlock (audio);
    }

    // Remembering the state makes the branch above act on the change from on to off and not on
    // each block that follows.
    lastInternalAudioEnabled = internalAudio;

    // Played notes are captured with their expression while the "Notes" switch is on and the block plays.
    {
        const auto& setup = outputCopies.outputSetup.current();
        MidiNoteRecorder::Block capture;
        capture.incoming = &hostMidi;
        capture.startBeat = w.pos;
        capture.beats = w.blockBeats;
        capture.numSamples = numSamples;
        capture.tempo = w.tempo;
        capture.playing = w.effectivelyPlaying;
        capture.previewActive = w.preview.active;
        capture.nowMs = (double) platform::HighResClock::nowNanos() / 1.0e6;
        // A range end of -1 tells the recorder that no such range applies.
        capture.playRangeEnd = w.playRangeApplies ? w.transport.playRangeEnd : -1.0;
        capture.rangeEnd = w.rangeValid ? w.rangeEnd : -1.0;
        capture.settings.memberBendRange = effectivePitchBendRange();
        capture.settings.managerBendRange = setup.managerRange;
        capture.settings.wheelEnabled = setup.wheelEnabled;
        capture.settings.keepChannel = setup.outputMode == 0 && (setup.keepChannels || setup.multiChannelOut);
        capture.channelBends = soundingNotes.getChannelBends();
        capture.rings = &midiIo->getLiveRings();
        capture.resend = { this, [] (void* context, int channel, int note, int velocity) noexcept
                           {
                               // A key held when capture starts sounds again as the note being captured.
                               auto& p = *static_cast<VelmoraAudioProcessor*> (context);
                               // Builds a raw note-on, with the channel counted from 0 in the
                               // status byte: channel 3 gives 0x92.
                               const std::uint8_t on[] = { (std::uint8_t) (0x90 | ((channel - 1) & 0x0f)),
                                                           (std::uint8_t) note, (std::uint8_t) velocity };
                               p.buffers.outMidi.addEvent (on, 3, 0);
                               p.midiIo->getInputs().recordNoteSource (p.playedNotes, on, 3, channel, -1);
                               // The repeated note is registered here so that a later stop or
                               // panic releases it.
                               p.soundingNotes.noteOn (channel, note);
                           } };
        midiRecorder.recordBlock (capture);
    }

    // Controls for the rack's controller routes and the rack page's learn.
    receivedControls.follow (hostMidi, &rackSet.routingCompiler.controllerValues);

    // An effect slot that takes MIDI gets the block's notes.
    const auto fxTakesMidi = sources->getFxChain().anySlotReceivesMidi();

    // The instrument hears the block's notes and the MIDI that came in.
    silenceBlock (audio);

    if (sources->getSynthHost().isPluginReady() || source != InstrumentSource::hostedPlugin)
    {
        passHostMidiToOutput (hostMidi, numSamples, w.pos, w.effectivelyPlaying);

        if (internalAudio)
            renderInstrumentBlock (audio, buffers.outMidi);
    }

    if (fxTakesMidi)
    {
        // The effect chain runs after the hand-out, when outMidi may already have been cleared, so
        // it needs its own copy.
        midicopy::copyMidiBuffer (sources->getFxChain().midiBuffer, buffers.outMidi);
    }

    outputMidiCopy.copyOutputMidi (buffers.outMidi);

    // Merge, send to the port and to the host.
    auto& toSend = mergeOutputMidi();
    // With the allocator active, the outgoing notes may sit on other channels than the incoming
    // ones. The echo reference is then allocEcho, which holds both the host's events and the
    // allocated ones.
    handOutMidi (toSend, hostMidi, mpeAllocActive ? buffers.allocEcho : hostMidi);
    echoConsumed.clear();
    echoPrefix.clear();

    if (&toSend != &buffers.outMidi)
        buffers.outMidi.clear();

    // Display values.
    updateDisplayValues();

    // The voice kit's one-shots.
    voiceKitShots.takeRequests();
    // Mixed in before the effect chain, so the shots pass through the effects together with the
    // instrument.
    voiceKitShots.mix (audio);

    // The effect chain.
    {
        const ScopedPeakTimer timer (stageCosts.effectsPeakMs, stageCosts.enabled.load());
        sources->getFxChain().processBlock (audio, &playHead,
                                            fxTakesMidi ? &sources->getFxChain().midiBuffer : nullptr);
    }

    // The active scan layer's audio, heard with the instrument or in its place.
    renderScanPlayback (audio, w);

    // Meters.
    float peak = 0.0f;

    // The level is taken after the effects and the scan layer but before the metronome samples,
    // the mute and the test tone. A muted output therefore still shows its level, and clicks don't
    // move the meters.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = juce::jmax (peak, audio.getMagnitude (ch, 0, numSamples));

    display.outPeak.store (peak);
    display.outPeakLeft.store (audio.getNumChannels() > 0 ? audio.getMagnitude (0, 0, numSamples) : 0.0f);
    // With a single channel the right meter repeats the left one.
    display.outPeakRight.store (audio.getNumChannels() > 1 ? audio.getMagnitude (1, 0, numSamples)
                                                           : display.outPeakLeft.load());

    // The metronome's samples (the MIDI clicks went out with the notes).
    metronome.mixSamples (audio, numSamples, metronome.sounds, scrivetState.settings.metroSound.load(),
                          scrivetState.settings.metroVol.load());

    // Muted output keeps its MIDI.
    if (requests.muteOutput.load())
        silenceBlock (audio);

    // Test tone.
    addTestTone (audio);
}

// Adds a 1 kHz sine at half of full scale to each channel until the requested number of samples
// has been used up. It is called after the mute, so the tone is heard even with the output muted.
void VelmoraAudioProcessor::addTestTone (juce::AudioBuffer<float>& audio) noexcept
{
    auto remaining = requests.testToneSamples.load();

    if (remaining <= 0)
        return;

    const auto rate = currentSampleRate.load() > 0.0 ? currentSampleRate.load() : 44100.0;
    // Phase advance per sample: at 48000 Hz one cycle takes 48 samples, and the fade below lasts
    // 96 samples, or 2 ms.
    const auto step = juce::MathConstants<double>::twoPi * 1000.0 / rate;
    const auto fadeLength = juce::jmax (1.0, 0.002 * rate);
    // A tone can span several blocks: with 1000 samples left and blocks of 512, the first adds 512
    // and the second the last 488.
    const auto n = juce::jmin (audio.getNumSamples(), remaining);

    for (int i = 0; i < n; ++i)
    {
        // Counted to the end of the whole tone, not of the block, so the fade stays even across a
        // block border. At 48000 Hz with 48 samples left the gain is 48 / 96 = 0.5 and the peak
        // 0.25.
        const auto left = (double) (remaining - i);
        const auto gain = left < fadeLength ? left / fadeLength : 1.0;
        const auto value = (float) (0.5 * gain * std::sin (testTonePhase));

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.addSample (ch, i, value);

        testTonePhase += step;

        if (testTonePhase >= juce::MathConstants<double>::twoPi)
            testTonePhase -= juce::MathConstants<double>::twoPi;
    }

    remaining -= n;
    requests.testToneSamples.store (juce::jmax (0, remaining));

    // The phase is kept between blocks to avoid a click, and goes back to zero here so that the
    // next tone starts from silence.
    if (remaining <= 0)
        testTonePhase = 0.0;
}

void VelmoraAudioProcessor::updateDisplayValues() noexcept
{
    soundingNotes.publish (display, effectivePitchBendRange());
}

//==============================================================================
bool VelmoraAudioProcessor::mpeAllocatorBeginBlock()
{
    // Decides whether this block's events go through the allocator, and returns that decision. It
    // also handles the changeover: it releases the allocator's voices when allocation ends and
    // sets its channels and ranges when allocation starts.
    bool layerWants = false;

    for (const auto& r : rackSet.racks)
        layerWants = layerWants || r.wantsMpeAllocation();

    const auto& setup = outputCopies.outputSetup.current();
    // Allocation is on when it is forced or when at least one rack asks for it, but multi-channel
    // output rules it out in either case.
    const auto needed = (outputCopies.mpeAllocForced.load() || layerWants) && ! setup.multiChannelOut;
    const auto mpeMode = setup.outputMode != 1;

    if (needed && mpeAllocInitialised && midiIo->getMpeAllocator().mpeMode != mpeMode
        && midiIo->getMpeAllocator().holdsVoices())
        mpeAllocInitialised = false;

    mpeAllocActive = needed;

    if (! needed)
    {
        if (mpeAllocInitialised)
        {
            // Allocation has just ended, so nothing would release these voices later. Each active
            // one gets a note-off at the start of the block and is dropped from soundingNotes,
            // which would otherwise release it a second time.
            for (auto& v : midiIo->getMpeAllocator().voices)
            {
                if (! v.active)
                    continue;

                buffers.outMidi.addEvent (juce::MidiMessage::noteOff (juce::jlimit (1, 16, v.channel),
                                                                      juce::jlimit (0, 127, v.note), (std::uint8_t) 0),
                                          0);
                soundingNotes.forget (juce::jlimit (1, 16, v.channel), juce::jlimit (0, 127, v.note));
            }

            midiIo->getMpeAllocator().reset();
            // With no voices left, the note engine's block has no channels to keep clear of.
            engineBlock.reservedChannelMask = 0;
            mpeAllocInitialised = false;
        }

        return false;
    }

    if (! mpeAllocInitialised)
    {
        // Fourteen member channels from 2 upwards are channels 2 to 15, which leaves 1 and 16 out
        // of the allocation.
        midiIo->getMpeAllocator().firstMemberChannel = 2;
        midiIo->getMpeAllocator().memberChannelCount = 14;
        midiIo->getMpeAllocator().mpeMode = mpeMode;
        midiIo->getMpeAllocator().channelOneRange = 2.0;
        midiIo->getMpeAllocator().perNoteRange = (double) setup.perNoteRange;
        midiIo->getMpeAllocator().singleChannelRange = (double) setup.monoRange;
        mpeAllocInitialised = true;
    }

    buffers.allocScratch.clear();
    return true;
}

void VelmoraAudioProcessor::mpeAllocateEvent (const juce::MidiMessage& message, int samplePos, int numSamples,
                                              double beat)
{
    static constexpr double noGestures[6] {};
    // Position within the block from 0 to 1: sample 128 of 512 gives 0.25. An empty block gives 0
    // and avoids a division by zero.
    const auto fraction = numSamples > 0 ? (double) samplePos / numSamples : 0.0;
    const auto channel = midiIo->getMpeAllocator().allocate (message, samplePos, fraction, buffers.allocScratch, beat,
                                                             noGestures, false);

    // Without a valid channel there is nothing to track.
    if (channel <= 0)
        return;

    // Notes are tracked under the channel the allocator chose, not the one they came in on,
    // because a later release has to reach the channel that is sounding.
    if (message.isNoteOn())
        soundingNotes.noteOn (channel, message.getNoteNumber());
    else if (message.isNoteOff())
        soundingNotes.track (juce::MidiMessage::noteOff (channel, message.getNoteNumber()));
    else if (message.isPitchWheel())
        soundingNotes.setBend (juce::jlimit (1, 16, channel), message.getPitchWheelValue());
}

// Closes what mpeAllocatorBeginBlock opened. It must run after the block's last event, because it
// merges the whole scratch buffer into outMidi and then empties it.
void VelmoraAudioProcessor::mpeAllocatorEndBlock (int numSamples, const juce::MidiBuffer& hostMidi)
{
    if (! mpeAllocActive)
        return;

    static constexpr double noGestures[6] {};
    midiIo->getMpeAllocator().endBlock (buffers.allocScratch, numSamples, noGestures, false);
    buffers.outMidi.addEvents (buffers.allocScratch, 0, -1, 0);

    buffers.allocEcho.clear();
    // The echo reference is rebuilt for each allocating block, and the scratch events must be
    // copied into it before the scratch is cleared below.
    buffers.allocEcho.addEvents (hostMidi, 0, -1, 0);
    buffers.allocEcho.addEvents (buffers.allocScratch, 0, -1, 0);

    // Each bit's position is the channel number itself, so bit 0 stays unused: active voices on
    // channels 2 and 5 give 0x24.
    std::uint32_t mask = 0;

    for (const auto& v : midiIo->getMpeAllocator().voices)
        if (v.active && v.channel >= 1 && v.channel <= 16)
            mask |= 1u << v.channel;

    engineBlock.reservedChannelMask = mask;
    buffers.allocScratch.clear();
}

/*
 * Builds the chain from the recorder's analysis frames through the tracker to the processor's
 * timed MIDI queue and the pad shots, and switches it on and off. The emit callback and the frame
 * callback share one set of held note-offs, so a note-off refused during one frame is offered
 * again at the next, even if the tracker emits nothing then. Both callbacks refer to the processor
 * or its parts without owning them, so they must not run after it is gone.
 */
#include "processor/plugin/voice/VoiceLiveInput.h"

#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace voicelive
{
namespace
{
VoiceHeldNoteOffs::Push timedPush (VelmoraAudioProcessor& processor)
{
    // The result tells whether the queue took the message; holding and retrying both depend on it.
    return [&processor] (const juce::MidiMessage& m) { return processor.getMidiIo().pushTimedMidi (m); };
}
} // namespace

VoiceTracker::EmitCallback makeEmitCallback (VelmoraAudioProcessor& processor, std::shared_ptr<VoiceHeldNoteOffs> held)
{
    return [held, push = timedPush (processor)] (const juce::MidiMessage& message)
    {
        // Held note-offs go before anything newer, so a note started again is never ended by an old release
        if (held->count() > 0)
            held->retry (push);

        // The message is tested only after a refusal, and a refused message of another kind ends
        // here.
        if (! push (message) && VoiceHeldNoteOffs::isNoteOff (message))
            held->hold (message);
    };
}

void startHitShot (const VoiceSoundTriggers::HitInfo& hit, int& lastHitCount, VoiceKitShots& shots) noexcept
{
    // Any difference counts as new, so a counter that wraps or starts again still triggers.
    if (hit.count == lastHitCount)
        return;

    // Recorded before the slot is checked, so a hit with a negative slot is used up and not looked
    // at again.
    lastHitCount = hit.count;

    if (hit.slot >= 0)
        shots.noteHit (hit.slot, hit.velocity, hit.cutSelf);
}

InputRecorder::AnalysisCallback makeFrameCallback (VelmoraAudioProcessor& processor, InputRecorder& recorder,
                                                   VoiceTracker& tracker, std::shared_ptr<VoiceHeldNoteOffs> held)
{
    // Hits fired before this callback was installed are not played again
    return [&recorder, &tracker, held, push = timedPush (processor), &shots = processor.getVoiceKitShots(),
            lastHitCount = tracker.getTriggers().getLastHit().count] (const PitchTracker::Frame& frame) mutable
    {
        if (held->count() > 0)
            held->retry (push);

        // Stored before processFrame, which would otherwise run with the previous frame's
        // position.
        tracker.framePos.exchange (recorder.getReadouts().getLastFrameDevicePos());
        tracker.processFrame (frame);
        // The hit (published by this thread, in this frame) starts its pad's sample in the next block
        startHitShot (tracker.getTriggers().getLastHit(), lastHitCount, shots);
        // A running voice calibration reads what the tracker publishes here on the message thread
    };
}

void installTracker (VelmoraAudioProcessor& processor, double rate)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    auto& tracker = processor.getVoiceInput().getTracker();
    // Owned by both callbacks together, so it lives as long as either; each installation starts
    // with an empty set.
    auto held = std::make_shared<VoiceHeldNoteOffs>();

    recorder.hopSize.store ((std::uint32_t) liveHop);
    // The tracker begins before the frame callback is made, because that reads the tracker's hit
    // count as its starting point and may be called once installed.
    tracker.begin (rate > 0.0 ? rate : 44100.0, liveHop, (double) processor.effectivePitchBendRange(),
                   makeEmitCallback (processor, held));
    recorder.setAnalysisCallback (makeFrameCallback (processor, recorder, tracker, held));
}

void switchOnInHost (VelmoraAudioProcessor& processor)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    // When neither rate is positive, installTracker falls back to 44100 for the tracker.
    const double rate = recorder.getSampleRate() > 0.0 ? recorder.getSampleRate() : processor.getCurrentSampleRate();

    // Set ahead of restartCapture, since installTracker stores the same hop only after the
    // restart.
    recorder.hopSize.store ((std::uint32_t) liveHop);
    recorder.restartCapture (rate);
    installTracker (processor, rate);
}

bool switchOnStandalone (VelmoraAudioProcessor& processor, juce::AudioDeviceManager& manager)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    auto* device = manager.getCurrentAudioDevice();
    const double rate =
        device != nullptr && device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : 44100.0;

    // Installed before the device is attached, so the callback is in place when input starts to
    // arrive.
    installTracker (processor, rate);

    if (recorder.startWithDevice (manager, true))
        return true;

    // The second try happens only if the audio input could be enabled.
    return ensureAudioInputEnabled() && recorder.startWithDevice (manager, true);
}

void switchOff (VelmoraAudioProcessor& processor)
{
    // The note is released first: once the callback is cleared, no further frame reaches the
    // tracker to end it.
    processor.getVoiceInput().getTracker().releaseNote (1024);
    processor.getVoiceInput().getRecorder().setAnalysisCallback ({});
}

void sendLatencyTestNote (VelmoraAudioProcessor& processor, bool on)
{
    constexpr int channel = VoiceTracker::midiChannel, note = 81;

    if (on)
    {
        // 8192 is the middle of the 0 to 16383 bend range; sent before the note, it clears a bend
        // left on the channel.
        processor.getMidiIo().pushUiMidi (juce::MidiMessage::pitchWheel (channel, 8192));
        processor.getMidiIo().pushUiMidi (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 127));
    }
    else
    {
        processor.getMidiIo().pushUiMidi (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
    }
}
} // namespace voicelive

} // namespace velmora::processor

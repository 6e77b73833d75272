#include "processor/plugin/VoiceLiveInput.h"

#include "processor/plugin/MidiIo.h"
#include "processor/plugin/StandaloneAudioDevice.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VoiceInput.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace voicelive
{
VoiceTracker::EmitCallback makeEmitCallback (VelmoraAudioProcessor& processor)
{
    return [&processor] (const juce::MidiMessage& message) { processor.getMidiIo().pushTimedMidi (message); };
}

InputRecorder::AnalysisCallback makeFrameCallback (InputRecorder& recorder, VoiceTracker& tracker)
{
    return [&recorder, &tracker] (const PitchTracker::Frame& frame)
    {
        tracker.framePos.store (recorder.getLastFrameDevicePos());
        tracker.processFrame (frame);
    };
}

void switchOnInHost (VelmoraAudioProcessor& processor)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    auto& tracker = processor.getVoiceInput().getTracker();
    const double rate = recorder.getSampleRate() > 0.0 ? recorder.getSampleRate() : processor.getCurrentSampleRate();

    recorder.hopSize.store ((std::uint32_t) liveHop);
    recorder.restartCapture (rate);
    tracker.begin (rate, liveHop, (double) processor.effectivePitchBendRange(), makeEmitCallback (processor));
    recorder.setAnalysisCallback (makeFrameCallback (recorder, tracker));
}

bool switchOnStandalone (VelmoraAudioProcessor& processor, juce::AudioDeviceManager& manager)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    auto& tracker = processor.getVoiceInput().getTracker();
    auto* device = manager.getCurrentAudioDevice();
    const double rate =
        device != nullptr && device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : 44100.0;

    recorder.hopSize.store ((std::uint32_t) liveHop);
    tracker.begin (rate, liveHop, (double) processor.effectivePitchBendRange(), makeEmitCallback (processor));
    recorder.setAnalysisCallback (makeFrameCallback (recorder, tracker));

    if (recorder.startWithDevice (manager, true))
        return true;

    return ensureStandaloneInputChannels() && recorder.startWithDevice (manager, true);
}

void switchOff (VelmoraAudioProcessor& processor)
{
    processor.getVoiceInput().getTracker().releaseNote (1024);
    processor.getVoiceInput().getRecorder().setAnalysisCallback ({});
}

void sendLatencyTestNote (VelmoraAudioProcessor& processor, bool on)
{
    constexpr int channel = VoiceTracker::midiChannel, note = 81;

    if (on)
    {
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

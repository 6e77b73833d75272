// A hit of a taught voice sound plays its pad's sample in the processor's next block; a sound without a sample
// plays nothing, and a hit is played once.

#include "processor/plugin/voice/VoiceLiveInput.h"
#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::processor;

namespace voiceliveinputtest
{
/** The largest absolute sample of one processor block. */
float blockPeak (VelmoraAudioProcessor& processor)
{
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    audio.clear();
    processor.processBlock (audio, midi);
    return std::max (audio.getMagnitude (0, 0, 512), audio.getMagnitude (1, 0, 512));
}
} // namespace voiceliveinputtest

using namespace voiceliveinputtest;

TEST (VoiceLiveInput, AHitStartsItsSoundsSampleInTheNextBlockOnceAndASoundWithoutOnePlaysNothing)
{
    VelmoraAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& shots = processor.getVoiceKitShots();
    shots.setSound (3, std::vector<float> (300, 0.5f)); // prepared on the message thread

    auto& input = processor.getVoiceInput();
    const auto frameSink = voicelive::makeFrameCallback (processor, input.getRecorder(), input.getTracker(),
                                                         std::make_shared<VoiceHeldNoteOffs>());
    frameSink (PitchTracker::Frame {}); // a frame without a hit
    EXPECT_EQ (blockPeak (processor), 0.0f);

    struct Case
    {
        int sound, velocity;
        float peak;
    };

    int lastHitCount = 0;

    for (const auto& c :
         { Case { 3, 127, 0.5f }, Case { 3, 25, 0.5f * (0.25f + 0.75f * 25.0f / 127.0f) }, Case { 2, 127, 0.0f } })
    {
        SCOPED_TRACE (c.sound);
        voicelive::startHitShot ({ c.sound, c.velocity, true, lastHitCount + 1 }, lastHitCount, shots);
        EXPECT_NEAR (blockPeak (processor), c.peak, 1e-5f);
        EXPECT_EQ (blockPeak (processor), 0.0f) << "the sample ended and the same hit does not start it again";

        voicelive::startHitShot ({ c.sound, c.velocity, true, lastHitCount }, lastHitCount, shots);
        EXPECT_EQ (blockPeak (processor), 0.0f) << "no new hit";
    }

    processor.releaseResources();
}

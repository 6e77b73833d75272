/*
 * Checks the level meter a layer keeps for each output bus of its instrument, using an instrument
 * that sounds on its third bus alone. A block is rendered, repeated with the same sound, then
 * followed by silent blocks, and the meter is read after each stage. The stages build on one
 * another, since the last expected level counts the falls since the sound was last heard.
 */
#include "support/RackTestSupport.h"

#include "processor/rack/runtime/RackRender.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** An instrument on three stereo output buses that plays a constant level on bus 2 only, while it sounds. */
class ThreeBusInstrument final : public racktest::StandIn
{
public:
    ThreeBusInstrument()
        : StandIn (BusesProperties()
                       .withOutput ("Main", juce::AudioChannelSet::stereo())
                       .withOutput ("Out 3L", juce::AudioChannelSet::stereo())
                       .withOutput ("Out 5L", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "ThreeBus"; }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        audio.clear();

        // Buses count from 0, so bus 2 is channels 4 and 5. The limit keeps the loop inside a
        // narrower buffer.
        for (int c = 4; sounding && c < juce::jmin (6, audio.getNumChannels()); ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.25f, audio.getNumSamples());
    }

    bool sounding = true;
};
} // namespace
TEST (RackBusActivity, EachOutputBusKeepsItsLevelFallingTwentyDecibelsEvery50Ms)
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    renderer.prepare (256);

    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    auto instrument = std::make_unique<ThreeBusInstrument>();
    auto* sound = instrument.get();
    // Sets rate and block size but leaves the bus layout alone; setPlayConfigDetails would disable
    // the buses beside the main one.
    instrument->setRateAndBufferSizeDetails (48000.0, 256);
    instances.push_back (std::move (instrument));
    auto& layer = layers[1];
    layer.setCopies (std::move (instances), 48000.0, 256, 0.0, 1.0);

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    rack::RackBlock b;
    b.audio = &audio;
    b.midi = &midi;
    b.sampleRate = 48000.0;

    ASSERT_TRUE (renderer.render (b));
    // Twenty decibels are a factor of 10, reached in 0.05 * 48000 = 2400 samples. A block of 256
    // thus multiplies by 10^(-256 / 2400), about 0.782, and 0.25 reads as about 0.196.
    const auto oneBlock = (float) std::pow (10.0, -256.0 / (0.05 * 48000.0));
    EXPECT_NEAR (layer.getBusPeak (2), 0.25f * oneBlock, 1e-5f) << "the block's level, fallen by one block";
    EXPECT_EQ (layer.getBusPeak (1), 0.0f) << "a silent bus";

    ASSERT_TRUE (renderer.render (b));
    EXPECT_NEAR (layer.getBusPeak (2), 0.25f * oneBlock, 1e-5f) << "a steady sound holds its level";

    sound->sounding = false;

    for (int i = 0; i < 10; ++i) // 53 ms
        ASSERT_TRUE (renderer.render (b));

    // Eleven falls: one in the last sounding block and ten in the silent ones, which gives about
    // 0.017.
    EXPECT_NEAR (layer.getBusPeak (2), 0.25f * std::pow (oneBlock, 11.0f), 1e-6f);
    EXPECT_LT (layer.getBusPeak (2), 0.025f) << "more than 20 dB down after 50 ms";
}

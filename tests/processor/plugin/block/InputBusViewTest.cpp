/*
 * Checks how the channels of one input bus are found, either inside the block or in a separate
 * copy of the inputs. The result is a buffer that points into its source, so the tests compare
 * channel pointers. A bus that can't be supplied gives a buffer with no channels.
 */
#include "processor/plugin/block/InputBusView.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A main stereo input, a stereo side chain, and a main and an extra stereo output. */
class TwoInputs final : public racktest::StandIn
{
public:
    // With both inputs enabled, the main input takes channels 0 and 1 of a block and the side
    // chain channels 2 and 3.
    TwoInputs()
        : StandIn (BusesProperties()
                       .withInput ("Main", juce::AudioChannelSet::stereo(), true)
                       .withInput ("Side", juce::AudioChannelSet::stereo(), true)
                       .withOutput ("Out", juce::AudioChannelSet::stereo(), true)
                       .withOutput ("Extra", juce::AudioChannelSet::stereo(), true))
    {
    }
    const juce::String getName() const override { return "TwoInputs"; }
    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
};

void fillWithChannelNumbers (juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), (float) c + 1.0f, b.getNumSamples());
}
} // namespace

TEST (InputBusView, WithoutACopyTheBusIsItsPartOfTheBlock)
{
    TwoInputs p;
    juce::AudioBuffer<float> block (4, 64);
    fillWithChannelNumbers (block);

    const auto side = getInputBusBuffer (p, block, nullptr, 1);
    ASSERT_EQ (side.getNumChannels(), 2);
    EXPECT_EQ (side.getNumSamples(), 64);
    // Equal pointers show that no samples were copied, so the view is valid only as long as the
    // block's storage.
    EXPECT_EQ (side.getReadPointer (0), block.getReadPointer (2));
    EXPECT_EQ (side.getReadPointer (1), block.getReadPointer (3));

    // The valid indexes are 0 and 1, so these are the nearest wrong ones on either side; they give
    // an empty buffer.
    for (const int bad : { -1, 2 })
        EXPECT_EQ (getInputBusBuffer (p, block, nullptr, bad).getNumChannels(), 0) << bad;
}

TEST (InputBusView, WithACopyTheBusComesFromItForTheBlocksLength)
{
    TwoInputs p;
    // The block has room for the main input only, so the side chain can come from nowhere but the
    // copy.
    juce::AudioBuffer<float> mainOnly (2, 32), copy (4, 512);
    fillWithChannelNumbers (copy);

    const auto side = getInputBusBuffer (p, mainOnly, &copy, 1);
    ASSERT_EQ (side.getNumChannels(), 2);
    EXPECT_EQ (side.getNumSamples(), 32); // the block's samples, not the copy's
    EXPECT_EQ (side.getReadPointer (0), copy.getReadPointer (2));

    for (const int bad : { -1, 2 })
        EXPECT_EQ (getInputBusBuffer (p, mainOnly, &copy, bad).getNumChannels(), 0) << bad;

    // The side chain needs channels 2 and 3, and this copy ends at 2. The result is empty, not
    // half a bus.
    juce::AudioBuffer<float> small (3, 512);
    EXPECT_EQ (getInputBusBuffer (p, mainOnly, &small, 1).getNumChannels(), 0);
}

TEST (InputBusView, ADisabledBusHasNoChannels)
{
    TwoInputs p;
    // A disabled bus keeps its index but has no channels, and the main input in front of it still
    // has its two.
    p.getBus (true, 1)->enable (false);
    juce::AudioBuffer<float> block (4, 16);
    EXPECT_EQ (getInputBusBuffer (p, block, nullptr, 1).getNumChannels(), 0);
    EXPECT_EQ (getInputBusBuffer (p, block, nullptr, 0).getNumChannels(), 2);
}

#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include <algorithm>
#include <vector>

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthheadroomhostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 94; // a second
constexpr float knee = 0.8f; // where the synth's soft clipper starts

/** The peak of both sides while the built plug-in, as a host loads it, plays the notes at velocity 127 from its
    first block for a second; below 0 when it did not load.
*/
float peakOf (PluginFormatKind kind, const std::vector<int>& notes)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr)
        return -1.0f;

    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        if (block == 0)
            for (const int note : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

        instance->processBlock (buffer, midi);
        peak = std::max ({ peak, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
    }

    instance->releaseResources();
    return peak;
}
} // namespace

// The synth's initial patch in the built VST3 and LV2: sixteen notes struck at full velocity peak below the soft
// clipper's knee, and so would sixteen voices in phase (sixteen times a single note), which sits at about -26.5 dBFS.
TEST (SynthHeadroomHosting, SixteenFullVelocityNotesOfTheBuiltPluginStayBelowTheClipper)
{
    std::vector<int> chord, unison (16, 60);

    for (int k = 0; k < 16; ++k)
        chord.push_back (36 + 3 * k);

    for (const auto kind : { PluginFormatKind::vst3, PluginFormatKind::lv2 })
    {
        const char* format = kind == PluginFormatKind::vst3 ? "VST3" : "LV2";
        const float one = peakOf (kind, { 60 });
        ASSERT_GT (one, 0.0f) << format;

        EXPECT_NEAR (juce::Decibels::gainToDecibels (one), -26.5f, 0.1f) << format;
        EXPECT_LT (16.0f * one, knee) << format << ": sixteen voices in phase";

        for (const auto* notes : { &chord, &unison })
        {
            const float sixteen = peakOf (kind, *notes);
            EXPECT_LT (sixteen, knee) << format;
            EXPECT_GT (sixteen, 2.0f * one) << format << ": the notes all sound";
        }
    }
}
} // namespace synthheadroomhostingtest

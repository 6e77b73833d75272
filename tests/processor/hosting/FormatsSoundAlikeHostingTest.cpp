#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "support/NoteEngineTestSupport.h"

#include <cmath>
#include <vector>

using namespace velmora::engine;

using testsupport::PluginFormatKind;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace formatssoundalikehostingtest
{
// The VST3 and the LV2 of the same state sound the same from the first block on. JUCE's LV2 host (like others)
// reads the state again into a new instance when it prepares, so the LV2 plays right after a state read: the
// built-in synth's oscillator must keep the table it plays instead of passing through its basic shape, which
// was 1.4 dB louder, until a table build in the background landed.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = (int) (1.5 * sampleRate / blockSize);

struct Render
{
    std::vector<float> left;
    double rmsDb = 0.0;
};

/** A state with a pattern note, then a host note in the first block, with the transport rolling from 0. */
Render render (PluginFormatKind kind)
{
    Render result;
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (kind, "Velmora", "Velmora", sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr
        || testsupport::loadNotesThroughState (*instance, kind, {}, { enginetest::makeNote (1, 67, 1.0, 1.0) })
               .isEmpty())
        return result;

    testsupport::MovingPlayHead playHead;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    double sum = 0.0;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;

        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        instance->processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto v = buffer.getSample (0, i);
            result.left.push_back (v);
            sum += (double) v * v;
        }
    }

    instance->releaseResources();
    instance->setPlayHead (nullptr);
    result.rmsDb = 10.0 * std::log10 (sum / (double) result.left.size() + 1.0e-30);
    return result;
}
} // namespace

TEST (FormatsSoundAlike, TheLv2AndTheVst3OfTheSameStatePlayTheSameSamples)
{
    const auto vst3 = render (PluginFormatKind::vst3);
    const auto lv2 = render (PluginFormatKind::lv2);
    ASSERT_EQ (vst3.left.size(), (size_t) numBlocks * blockSize);
    ASSERT_EQ (lv2.left.size(), vst3.left.size());
    ASSERT_GT (vst3.rmsDb, -40.0) << "the notes are not heard";

    EXPECT_NEAR (lv2.rmsDb, vst3.rmsDb, 0.01);

    size_t firstDifference = 0;

    while (firstDifference < vst3.left.size()
           && std::abs (vst3.left[firstDifference] - lv2.left[firstDifference]) <= 1.0e-5f)
        ++firstDifference;

    EXPECT_EQ (firstDifference, vst3.left.size())
        << "the LV2 differs from sample " << firstDifference << " on (" << lv2.left[firstDifference] << " against "
        << vst3.left[firstDifference] << ")";
}
} // namespace formatssoundalikehostingtest

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/ProcessorTestSupport.h"
#include "support/SoundFontSynthTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

TEST (ProcessorCallbacks, TheStateParameterShowsAndReadsItsNamedState)
{
    const struct
    {
        float value;
        const char* text;
    } shown[] = {
        { 0.0f, "Off" },  { 0.0624f, "Off" }, { 0.0625f, "1" }, { 0.125f, "1" },
        { 0.3125f, "3" }, { 0.99f, "8" },     { 1.0f, "8" },    { -0.5f, "Off" },
    };

    for (const auto& c : shown)
        EXPECT_EQ (HostParameters::stateValueToText (c.value), c.text) << c.value;

    const struct
    {
        const char* text;
        float value;
    } read[] = {
        { "  OFF ", 0.0f }, { "3", 0.375f }, { "12", 1.0f }, { "-4", 0.0f }, { "none", 0.0f }, { "5 of 8", 0.625f },
    };

    for (const auto& c : read)
        EXPECT_FLOAT_EQ (HostParameters::stateTextToValue (c.text), c.value) << c.text;
}

// A plug-in host may build the processor on a thread of its own: automation it sends later still reaches the
// built-in synth through the message thread.
TEST (ProcessorCallbacks, AutomationReachesTheSynthWhenAHostThreadBuiltTheProcessor)
{
    std::unique_ptr<VelmoraAudioProcessor> p;
    std::thread builder ([&p] { p = std::make_unique<VelmoraAudioProcessor>(); });
    builder.join();

    p->getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
    const auto& s = p->getSoundSources().getBuiltInSynth().getSettings();
    auto& cutoff = static_cast<juce::AudioProcessorParameter&> (*p->getHostParameters().getMappableParameter (0));

    std::thread host ([&cutoff] { cutoff.setValue (0.0f); });
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NEAR (s.cutoff, 20.0, 1.0e-6);
}

namespace
{
void pumpUntilSynthReady (VelmoraAudioProcessor& p)
{
    for (int i = 0; i < 2000 && ! p.getSoundSources().getSynthHost().isPluginReady(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

void setMainLayer (VelmoraAudioProcessor& p, bool rackOn, int copies, bool whole, bool modeSet)
{
    auto& doc = p.getRacks().getRackDocument();
    doc.rackDrivesSound.store (rackOn);
    const juce::ScopedLock sl (p.getRacks().getRackLock());
    doc.mainCopies = copies;
    doc.mainWhole = whole;
    doc.layers[0].flags.modeSet = modeSet;
}
} // namespace

// A synth the catalogue does not list plays as one copy of the main layer when it loads with the rack on, unless
// the user chose the layer's mode; with the rack off its copies are left alone.
TEST (ProcessorCallbacks, ASynthLoadWithTheRackOnChecksTheMainLayersCopies)
{
    const struct
    {
        bool rackOn, modeSet, wholeBefore;
        int copiesAfter;
        bool wholeAfter;
    } cases[] = {
        { true, false, true, 1, false },
        { true, true, false, 4, false },
        { false, false, true, 4, true },
    };

    for (const auto& c : cases)
    {
        VelmoraAudioProcessor p;
        p.prepareToPlay (48000.0, 256);
        setMainLayer (p, c.rackOn, 4, c.wholeBefore, c.modeSet);
        ASSERT_TRUE (proctest::loadSoundFontSynth (p));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        const auto& doc = p.getRacks().getRackDocument();
        EXPECT_EQ (doc.mainCopies, c.copiesAfter) << "rack on " << c.rackOn << ", mode set " << c.modeSet;
        EXPECT_EQ (doc.mainWhole, c.wholeAfter) << "rack on " << c.rackOn << ", mode set " << c.modeSet;
        p.releaseResources();
    }
}

// Reopening a state whose rack saved the main layer keeps its copies when the saved synth loads again; the next
// load after that checks them as usual.
TEST (ProcessorCallbacks, AReloadedSynthKeepsTheMainLayersSavedCopies)
{
    juce::MemoryBlock state;
    {
        VelmoraAudioProcessor source;
        ASSERT_TRUE (proctest::loadSoundFontSynth (source));
        setMainLayer (source, true, 4, false, false);
        source.getStateInformation (state);
    }

    auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildByName ("HostedPlugin"), nullptr);
    const auto* rackElement = root->getChildByName ("Loomwork");
    ASSERT_NE (rackElement, nullptr);
    ASSERT_NE (rackElement->getChildByName ("Layer"), nullptr);
    EXPECT_EQ (rackElement->getChildByName ("Layer")->getIntAttribute ("i", -1), 0);
    EXPECT_EQ (rackElement->getChildByName ("Layer")->getIntAttribute ("copies"), 4);

    VelmoraAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    p.setStateInformation (state.getData(), (int) state.getSize());
    pumpUntilSynthReady (p);
    ASSERT_TRUE (p.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_TRUE (p.getRacks().getRackDocument().rackDrivesSound.load());
    EXPECT_EQ (p.getRacks().getRackDocument().mainCopies, 4);

    // The skip is used up: loading the synth again checks the copies.
    ASSERT_TRUE (proctest::loadSoundFontSynth (p));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (p.getRacks().getRackDocument().mainCopies, 1);
    p.releaseResources();
}

// The mapping strip's Learn with outside plug-ins on its timer: the test sine as the synth and the test gain effect in
// slot 3 (index 2). A touched effect parameter binds as "FX3: " and its name, the effect's drifting parameter never
// binds, and a synth parameter touched first wins.

#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/hosting/ParamMappingStrip.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using velmora::processor::FxChain;
using velmora::processor::VelmoraAudioProcessor;

namespace parammappinglearnhostingtest
{
namespace
{
constexpr int effectSlot = 2;

struct ParamMappingLearn : ::testing::Test
{
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        const auto folder = testsupport::testPlugin ("Velmora Test Sine").getParentDirectory();
        synthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
        ASSERT_TRUE (
            testsupport::loadAndWait (synthHost(), testsupport::testPlugin ("Velmora Test Sine").getFullPathName()).ok);
        ASSERT_TRUE (testsupport::loadEffectAndWait (fx(), effectSlot, synthHost(), "Velmora Test Gain"));
        controls().setEditorSide (&processor.getEditorSide());
    }

    void TearDown() override
    {
        if (controls().isLearning())
            controls().finishLearn (false);

        controls().setEditorSide (nullptr);
        processor.releaseResources();
    }

    ParamMappingStripControls& controls() { return strip.controls; }
    FxChain& fx() { return processor.getSoundSources().getFxChain(); }
    velmora::processor::SynthHost& synthHost() { return processor.getSoundSources().getSynthHost(); }
    velmora::processor::ProcessorParameterMapping& mapping()
    {
        return processor.getEditorSide().getHostParameters().getParameterMapping();
    }

    juce::AudioProcessorParameter& effectParameter (int index)
    {
        return *fx().getSlot (effectSlot).instance->getParameters()[index];
    }

    juce::AudioProcessorParameter& synthParameter (int index)
    {
        return *synthHost().getPluginInstance()->getParameters()[index];
    }

    /** Learn as a click leaves it: the button toggled itself, then its callback ran. */
    void clickLearn()
    {
        controls().learnButton.setToggleState (! controls().learnButton.getToggleState(), juce::dontSendNotification);
        controls().learnButton.onClick();
    }

    /** What a VST3 host does when the plug-in begins, performs and ends an edit (its editor's knob). */
    static void touch (juce::AudioProcessorParameter& p, float value)
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (value);
        p.endChangeGesture();
    }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
    {
        return testsupport::pumpUntil (done, timeoutMs);
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::StringArray mappedNames()
    {
        juce::StringArray names;

        for (int slot = 0; slot < ParamMappingStripControls::numSlots; ++slot)
            names.add (mapping().mappedParameterName (slot));

        return names;
    }

    VelmoraAudioProcessor processor;
    ParamMappingStrip strip;
};
} // namespace

TEST_F (ParamMappingLearn, AnEffectGestureBindsTheChosenSlotAsFx3AndTheParametersName)
{
    controls().slotSelector.setSelectedId (6, juce::dontSendNotification); // host slot 5
    clickLearn();
    ASSERT_TRUE (controls().isLearning());
    pump (100);
    touch (effectParameter (0), 0.4f);
    ASSERT_TRUE (pumpUntil ([this] { return ! controls().isLearning(); }, 3000));

    EXPECT_EQ (mapping().mappedParameterName (5), "FX3: Gain");
    EXPECT_EQ (controls().learnButton.getButtonText(), "Bound: FX3: Gain");
    EXPECT_FALSE (fx().learning);
    EXPECT_FALSE (synthHost().isParamLearnActive());
}

TEST_F (ParamMappingLearn, TheEffectsDriftingParameterNeverBinds)
{
    const auto before = mappedNames();
    clickLearn();
    const auto start = effectParameter (1).getValue();
    float furthest = 0.0f;

    // A second and a half of ticks: "Drift" moves all the while.
    for (int i = 0; i < 30; ++i)
    {
        pump (50);
        furthest = juce::jmax (furthest, std::abs (effectParameter (1).getValue() - start));
    }

    EXPECT_GT (furthest, 0.02f);
    EXPECT_TRUE (controls().isLearning());
    EXPECT_EQ (mappedNames(), before);

    // Cancelled, it binds nothing either.
    clickLearn();
    EXPECT_FALSE (controls().isLearning());
    EXPECT_EQ (mappedNames(), before);
    EXPECT_FALSE (mappedNames().contains ("FX3: Drift"));
}

TEST_F (ParamMappingLearn, ASynthParameterTouchedBeforeTheEffectsWins)
{
    controls().slotSelector.setSelectedId (9, juce::dontSendNotification); // host slot 8
    clickLearn();
    pump (100);
    const auto synthName = synthParameter (0).getName (128);
    touch (synthParameter (0), 0.8f);
    touch (effectParameter (0), 0.2f);
    ASSERT_TRUE (pumpUntil ([this] { return ! controls().isLearning(); }, 3000));

    EXPECT_EQ (mapping().mappedParameterName (8), synthName);
    EXPECT_EQ (controls().learnButton.getButtonText(), "Bound: " + synthName);
    EXPECT_FALSE (mappedNames().contains ("FX3: Gain"));
    EXPECT_FALSE (fx().learning);
    EXPECT_EQ (fx().learnListenedPlugins[effectSlot], nullptr);
}
} // namespace parammappinglearnhostingtest

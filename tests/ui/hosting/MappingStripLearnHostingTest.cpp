// The mapping strip's Learn over a whole processor with the test sine as its synth and an effect in the chain: the
// synth's touched knob wins over an effect's in the same tick and binds under its own name; the effect's alone binds
// under its slot's name. The host slot Learn binds takes the knob's value, and the knob keeps it.

#include "support/StubPluginInstance.h"
#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/HostParameters.h"
#include "processor/plugin/ProcessorParameterMapping.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/hosting/ParamMappingStrip.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace mappingstriplearnhostingtest
{
namespace
{
/** An effect with one parameter that never processes (Learn only reads and watches its parameters). */
struct OneKnobEffect final : testsupport::StubPluginInstance
{
    OneKnobEffect()
        : StubPluginInstance ("One Knob", { { "drive", "Drive", 0.2f } })
    {
    }
};
} // namespace

TEST (MappingStripLearnHosting, ASynthKnobTouchedFirstWinsOverAnEffects)
{
    TemporaryFolder temp;
    velmora::engine::setFolderOverrideRoot (temp.folder);
    velmora::engine::AppSettings::resetInstanceForTests();

    {
        velmora::processor::VelmoraAudioProcessor processor;
        auto& sources = processor.getSoundSources();
        auto& host = sources.getSynthHost();
        ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
        ASSERT_TRUE (host.isPluginReady());

        auto& fx = sources.getFxChain();
        fx.getSlot (2).plugin.reset (new OneKnobEffect());

        ParamMappingStrip strip;
        auto& controls = strip.controls;
        controls.setEditorSide (&processor.getEditorSide());
        controls.slotSelector.setSelectedId (9, juce::sendNotificationSync);
        controls.learnButton.setToggleState (true, juce::dontSendNotification);
        controls.learnButton.onClick();
        ASSERT_TRUE (controls.isLearning());
        EXPECT_EQ (&controls.learnButton.getLookAndFeel(), &controls.learningLook) << "the play-coloured look";

        // Both are touched before the next tick: the synth's "Gain" gesture and the effect's "Drive"
        auto* instance = host.getPluginInstance();
        ASSERT_NE (instance, nullptr);
        int gain = -1;

        for (auto* parameter : instance->getParameters())
            if (parameter->getName (64) == "Gain")
                gain = parameter->getParameterIndex();

        ASSERT_GE (gain, 0);
        instance->getParameters()[gain]->beginChangeGesture();
        instance->getParameters()[gain]->endChangeGesture();
        fx.getSlot (2).plugin->getParameters()[0]->beginChangeGesture();
        fx.getSlot (2).plugin->getParameters()[0]->endChangeGesture();

        controls.tick();
        EXPECT_FALSE (controls.isLearning());
        auto& mapping = processor.getEditorSide().getHostParameters().getParameterMapping();
        EXPECT_EQ (mapping.mappedParameterName (8), "Gain");
        EXPECT_EQ (controls.learnButton.getButtonText(), "Bound: Gain");
        EXPECT_EQ (&controls.learnButton.getLookAndFeel(), &controls.idleLearnLook);
        EXPECT_EQ (fx.learnListenedPlugins[2], nullptr) << "the effects' watch ended with it";
        EXPECT_FALSE (host.isParamLearnActive());
        EXPECT_LT (fx.learnedCode.load(), 0);

        // The same effect's gesture alone, in a second learn, binds it in the same chosen slot
        controls.learnButton.setToggleState (true, juce::dontSendNotification);
        controls.learnButton.onClick();
        ASSERT_TRUE (controls.isLearning());
        fx.getSlot (2).plugin->getParameters()[0]->beginChangeGesture();
        fx.getSlot (2).plugin->getParameters()[0]->endChangeGesture();
        controls.tick();
        EXPECT_FALSE (controls.isLearning());
        EXPECT_EQ (mapping.mappedParameterName (8), "FX3: Drive");
        EXPECT_EQ (controls.slotSelector.getSelectedId(), 9);

        controls.setEditorSide (nullptr);
        fx.getSlot (2).plugin.reset();
    }

    velmora::engine::AppSettings::resetInstanceForTests();
    velmora::engine::setFolderOverrideRoot ({});
}

TEST (MappingStripLearnHosting, TheLearnedSlotTakesTheBoundParametersValueAndLeavesTheParameterAlone)
{
    TemporaryFolder temp;
    velmora::engine::setFolderOverrideRoot (temp.folder);
    velmora::engine::AppSettings::resetInstanceForTests();

    {
        velmora::processor::VelmoraAudioProcessor processor;
        auto& sources = processor.getSoundSources();
        auto& host = sources.getSynthHost();
        ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
        auto* synth = host.getPluginInstance();
        ASSERT_NE (synth, nullptr);
        juce::AudioProcessorParameter* synthGain = nullptr;

        for (auto* parameter : synth->getParameters())
            if (parameter->getName (64) == "Gain")
                synthGain = parameter;

        ASSERT_NE (synthGain, nullptr);
        auto& fx = sources.getFxChain();
        fx.getSlot (2).plugin.reset (new OneKnobEffect());
        auto* drive = fx.getSlot (2).plugin->getParameters()[0];

        ParamMappingStrip strip;
        auto& controls = strip.controls;
        controls.setEditorSide (&processor.getEditorSide());
        auto& hostParameters = processor.getEditorSide().getHostParameters();

        struct Case
        {
            const char* what;
            juce::AudioProcessorParameter* parameter;
            float value, slotBefore;
            int slot;
            const char* boundName;
        };

        // A slot at 0 (never moved) and one a host left elsewhere: both end at the knob's value
        const std::vector<Case> cases {
            { "the synth's knob", synthGain, 0.625f, 0.0f, 20, "Gain" },
            { "an effect's knob", drive, 0.375f, 0.0f, 21, "FX3: Drive" },
            { "an effect's knob over a slot a host moved", drive, 0.25f, 0.875f, 22, "FX3: Drive" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            c.parameter->setValue (c.value);
            const auto knob = c.parameter->getValue(); // on the parameter's own steps
            ASSERT_NEAR (knob, c.value, 0.01f);
            auto* slot = hostParameters.getMappableParameter (c.slot);
            ASSERT_NE (slot, nullptr);
            slot->setValueWithoutForwarding (c.slotBefore);

            controls.slotSelector.setSelectedId (c.slot + 1, juce::sendNotificationSync);
            controls.learnButton.setToggleState (true, juce::dontSendNotification);
            controls.learnButton.onClick();
            ASSERT_TRUE (controls.isLearning());
            c.parameter->beginChangeGesture();
            c.parameter->endChangeGesture();
            controls.tick();
            ASSERT_FALSE (controls.isLearning());

            EXPECT_EQ (hostParameters.getParameterMapping().mappedParameterName (c.slot), c.boundName);
            EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (*slot).getValue(), knob, 1.0e-4f)
                << "the host reads the slot where the knob is";
            EXPECT_EQ (c.parameter->getValue(), knob) << "the knob itself stays where it was";
        }

        controls.setEditorSide (nullptr);
        fx.getSlot (2).plugin.reset();
    }

    velmora::engine::AppSettings::resetInstanceForTests();
    velmora::engine::setFolderOverrideRoot ({});
}

} // namespace mappingstriplearnhostingtest

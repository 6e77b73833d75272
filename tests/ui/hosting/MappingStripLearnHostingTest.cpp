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
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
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

/** A processor with the test sine as its synth and the one-knob effect in the chain's third slot, in settings of a
    folder of its own, and a mapping strip over its editor side. */
class MappingStripLearnHosting : public testing::Test
{
protected:
    void SetUp() override
    {
        velmora::engine::setFolderOverrideRoot (temp.folder);
        velmora::engine::AppSettings::resetInstanceForTests();
        processor = std::make_unique<velmora::processor::VelmoraAudioProcessor>();
        ASSERT_TRUE (loadAndWait (host(), testPlugin ("Velmora Test Sine").getFullPathName()).ok);
        synth = host().getPluginInstance();
        ASSERT_NE (synth, nullptr);

        for (auto* parameter : synth->getParameters())
            if (parameter->getName (64) == "Gain")
                synthGain = parameter;

        ASSERT_NE (synthGain, nullptr);
        fx().getSlot (2).instance.reset (new OneKnobEffect());
        drive = fx().getSlot (2).instance->getParameters()[0];
        strip = std::make_unique<ParamMappingStrip>();
        strip->controls.setEditorSide (&processor->getEditorSide());
    }

    void TearDown() override
    {
        if (strip != nullptr)
            strip->controls.setEditorSide (nullptr);

        strip.reset();

        if (processor != nullptr)
            fx().getSlot (2).instance.reset();

        processor.reset();
        velmora::engine::AppSettings::resetInstanceForTests();
        velmora::engine::setFolderOverrideRoot ({});
    }

    velmora::processor::SynthHost& host() { return processor->getSoundSources().getSynthHost(); }
    velmora::processor::FxChain& fx() { return processor->getSoundSources().getFxChain(); }

    TemporaryFolder temp;
    std::unique_ptr<velmora::processor::VelmoraAudioProcessor> processor;
    std::unique_ptr<ParamMappingStrip> strip;
    juce::AudioProcessor* synth = nullptr;
    juce::AudioProcessorParameter *synthGain = nullptr, *drive = nullptr;
};
} // namespace

TEST_F (MappingStripLearnHosting, ASynthKnobTouchedFirstWinsOverAnEffects)
{
    ASSERT_TRUE (host().isPluginReady());
    auto& fx = this->fx();
    auto& controls = strip->controls;
    controls.slotSelector.setSelectedId (9, juce::sendNotificationSync);
    controls.learnButton.setToggleState (true, juce::dontSendNotification);
    controls.learnButton.onClick();
    ASSERT_TRUE (controls.isLearning());
    EXPECT_EQ (&controls.learnButton.getLookAndFeel(), &controls.learningLook) << "the play-coloured look";

    // Both are touched before the next tick: the synth's "Gain" gesture and the effect's "Drive"
    synthGain->beginChangeGesture();
    synthGain->endChangeGesture();
    drive->beginChangeGesture();
    drive->endChangeGesture();

    controls.tick();
    EXPECT_FALSE (controls.isLearning());
    auto& mapping = processor->getEditorSide().getHostParameters().getParameterMapping();
    EXPECT_EQ (mapping.mappedParameterName (8), "Gain");
    EXPECT_EQ (controls.learnButton.getButtonText(), "Bound: Gain");
    EXPECT_EQ (&controls.learnButton.getLookAndFeel(), &controls.idleLearnLook);
    EXPECT_EQ (fx.learnListenedPlugins[2], nullptr) << "the effects' watch ended with it";
    EXPECT_FALSE (host().isParamLearnActive());
    EXPECT_LT (fx.learnedCode.load(), 0);

    // The same effect's gesture alone, in a second learn, binds it in the same chosen slot
    controls.learnButton.setToggleState (true, juce::dontSendNotification);
    controls.learnButton.onClick();
    ASSERT_TRUE (controls.isLearning());
    drive->beginChangeGesture();
    drive->endChangeGesture();
    controls.tick();
    EXPECT_FALSE (controls.isLearning());
    EXPECT_EQ (mapping.mappedParameterName (8), "FX3: Drive");
    EXPECT_EQ (controls.slotSelector.getSelectedId(), 9);
}

TEST_F (MappingStripLearnHosting, TheLearnedSlotTakesTheBoundParametersValueAndLeavesTheParameterAlone)
{
    auto& controls = strip->controls;
    auto& hostParameters = processor->getEditorSide().getHostParameters();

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
}

} // namespace mappingstriplearnhostingtest

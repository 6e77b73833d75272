// The mapping strip's Learn over a whole processor with the test sine as its synth and an effect in the chain: the
// synth's touched knob wins over an effect's in the same tick and binds under its own name; the effect's alone binds
// under its slot's name.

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

} // namespace mappingstriplearnhostingtest

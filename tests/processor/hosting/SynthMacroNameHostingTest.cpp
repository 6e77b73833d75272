// A synth macro renamed to 41 characters reaches a host as "Macro: " and the first 40, read back through the
// built Velmora VST3 in JUCE's VST3 host: the rename is the processor's (renameSynthMacro), the macro table goes to
// the plug-in as a host restores a project, and the host lists the parameter under the cut name.

#include "support/HostedPluginFixture.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

using namespace velmora::processor;
using testsupport::PluginFormatKind;

namespace synthmacronamehostingtest
{
namespace
{
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** The built VST3 with the "SynthMacros" element of its state replaced by the given one. */
std::unique_ptr<juce::AudioPluginInstance> loadWithMacros (const juce::XmlElement& macros)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);

    if (inner == nullptr)
    {
        ADD_FAILURE() << "no state";
        return {};
    }

    if (auto* old = inner->getChildByName ("SynthMacros"))
        inner->removeChildElement (old, true);

    inner->addChildElement (new juce::XmlElement (macros));
    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance->setStateInformation (edited.getData(), (int) edited.getSize());
    pump();
    return instance;
}
} // namespace

TEST (SynthMacroNameHosting, AFortyOneCharacterRenameReachesTheHostCutTo40Vst3)
{
    const juce::String fortyOne = "Sweep the filter and the drive together!!";
    ASSERT_EQ (fortyOne.length(), 41);

    struct Case
    {
        juce::String pinned, renamed, shown;
    };

    const Case cases[] = {
        { "Bright", fortyOne, "Macro: " + fortyOne.substring (0, 40) },
        { "Bright", "  Air  ", "Macro: Air" },
        { "Bright", "   ", "Macro: Bright" }, // a blank rename keeps the name
    };

    for (const auto& c : cases)
    {
        VelmoraAudioProcessor renamer;
        auto& mapping = renamer.getHostParameters().getParameterMapping();
        const int m = mapping.assignSynthMacro (c.pinned, "ext.test", { MacroTarget { "cut", "Cutoff" } }, 0.25f);
        ASSERT_EQ (m, 0);
        mapping.renameSynthMacro (m, c.renamed);
        const int slot = mapping.getMacro (m).hostSlot;
        ASSERT_GE (slot, 0);
        EXPECT_EQ (renamer.getHostParameters().getMappableParameter (slot)->getName (128), c.shown);

        auto instance = loadWithMacros (*mapping.writeSynthMacros());
        ASSERT_NE (instance, nullptr);
        const auto& parameters = instance->getParameters();
        ASSERT_GT (parameters.size(), slot);
        EXPECT_EQ (parameters[slot]->getName (128), c.shown) << c.renamed;
        EXPECT_NEAR (parameters[slot]->getValue(), 0.25f, 1.0e-3);

        // And the plug-in saves the cut name for the host's project
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
        ASSERT_NE (inner, nullptr);
        auto* macros = inner->getChildByName ("SynthMacros");
        ASSERT_NE (macros, nullptr);
        auto* macro = macros->getChildByName ("Macro");
        ASSERT_NE (macro, nullptr);
        EXPECT_EQ ("Macro: " + macro->getStringAttribute ("name"), c.shown);
    }
}

// A project saved with a longer name (an older or a hand-edited state) is cut on the way in as well.
TEST (SynthMacroNameHosting, AStatesLongMacroNameIsCutTo40Vst3)
{
    const auto name = juce::String::repeatedString ("x", 41);
    auto macros = juce::parseXML ("<SynthMacros><Macro i=\"2\" slot=\"120\" name=\"" + name
                                  + "\" value=\"0.5\"><Bind id=\"cut\" name=\"Cutoff\" from=\"0\" to=\"1\"/></Macro>"
                                    "</SynthMacros>");
    ASSERT_NE (macros, nullptr);
    auto instance = loadWithMacros (*macros);
    ASSERT_NE (instance, nullptr);
    ASSERT_GT (instance->getParameters().size(), 120);
    EXPECT_EQ (instance->getParameters()[120]->getName (128), "Macro: " + name.substring (0, 40));
}
} // namespace synthmacronamehostingtest

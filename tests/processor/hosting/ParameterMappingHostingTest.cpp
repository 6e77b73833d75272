#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include <map>

using namespace velmora::model;

using testsupport::PluginFormatKind;

namespace
{
void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

/** The built Velmora VST3, with the host slots' bindings of its state replaced by the given element. */
std::unique_ptr<juce::AudioPluginInstance> loadWithMappings (const juce::XmlElement& mappings)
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

    if (auto* old = inner->getChildByName ("ParamMappings"))
        inner->replaceChildElement (old, new juce::XmlElement (mappings));

    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance->setStateInformation (edited.getData(), (int) edited.getSize());
    pump();
    return instance;
}
} // namespace

// The host sees the names a state gives the slots, and a save through the host keeps every binding.
TEST (ParameterMappingHosting, RenamedSlotsShowInTheHostAndSurviveASaveVst3)
{
    auto mappings = juce::parseXML ("<ParamMappings><Slot index=\"0\" hostedParam=\"0\" fxSlot=\"-1\" name=\"Cutoff\" "
                                    "value=\"0.25\"/><Slot index=\"20\" hostedParam=\"5\" fxSlot=\"-1\" name=\"Body\" "
                                    "value=\"0.5\"/><Slot index=\"21\" hostedParam=\"-2\" fxSlot=\"1\" "
                                    "name=\"Verb Mix\" value=\"0.75\"/></ParamMappings>");
    auto instance = loadWithMappings (*mappings);
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 128);
    EXPECT_EQ (parameters[0]->getName (64), "Cutoff");
    EXPECT_EQ (parameters[20]->getName (64), "Body");
    EXPECT_EQ (parameters[21]->getName (64), "Verb Mix");
    EXPECT_EQ (parameters[22]->getName (64), "Param 23");
    EXPECT_NEAR (parameters[20]->getValue(), 0.5f, 1.0e-3);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);
    auto* written = inner->getChildByName ("ParamMappings");
    ASSERT_NE (written, nullptr);

    // The named slots come back as they were; the default mappings the state did not name are kept.
    std::map<int, const juce::XmlElement*> byIndex;

    for (auto* e : written->getChildIterator())
        byIndex[e->getIntAttribute ("index")] = e;

    for (auto* e : mappings->getChildIterator())
    {
        const auto index = e->getIntAttribute ("index");
        ASSERT_EQ (byIndex.count (index), 1u) << index;
        EXPECT_TRUE (byIndex[index]->isEquivalentTo (e, false)) << byIndex[index]->toString();
    }

    ASSERT_EQ (byIndex.count (14), 1u);
    EXPECT_EQ (byIndex[14]->getStringAttribute ("name"), "Vel > Cutoff");
    EXPECT_EQ (parameters[14]->getName (64), "Vel > Cutoff");
}

// A new instance shows the default mappings' names to the host before any state reaches it.
TEST (ParameterMappingHosting, ANewInstanceShowsTheDefaultNamesVst3)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 128);
    EXPECT_EQ (parameters[0]->getName (64), "Cutoff");
    EXPECT_EQ (parameters[7]->getName (64), "Level");
    EXPECT_EQ (parameters[14]->getName (64), "Vel > Cutoff");
    EXPECT_EQ (parameters[15]->getName (64), "Param 16");
}

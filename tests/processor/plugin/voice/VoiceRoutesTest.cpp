/*
 * Reading a VoiceRoutes element into the tracker's settings and carrying the routes through a
 * processor's saved state are both checked here. The first test feeds hand-written XML straight to
 * voiceroutes::readElement and looks at what changed and what kept its value. The second sets
 * routes on one processor, saves its state and loads that into another, where voiceRoutesChanged
 * reports that routes were read.
 */
#include "engine/voice/VoiceRoutes.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
// parseXML returns null for malformed text, so the caller asserts on the pointer before it
// dereferences it.
std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

TEST (VoiceRoutes, AnElementChangesOnlyTheRoutesItNamesAndTheFirstOfEachName)
{
    VoiceTrackerSettings s;
    // Both texts start non-empty so that a kept value and a replaced one look different: the
    // element has a spacing attribute but no slots.
    juce::String slots = "1,2", spacing = "old";
    const auto e = xml (R"(<VoiceRoutes spacing="3,3,3,3,3,3,3,3,3,3,3">
        <R n="loud" on="0" t="7" s="0.5"/>
        <R n="pitch" on="2" t="20"/>
        <R n="pitch" on="0" t="99" s="0.9"/>
        <R n="Jaw" on="1" t="1" s="1"/>
        <X n="reso" on="1"/>
        <R n="clip" on="x" s="nan"/>
      </VoiceRoutes>)");
    ASSERT_NE (e, nullptr);
    voiceroutes::readElement (*e, s, slots, spacing);

    EXPECT_FALSE (s.pressureEnabled.load());
    EXPECT_EQ (s.loudTarget.load(), 7);
    EXPECT_FLOAT_EQ (s.loudSmooth.load(), 0.5f);
    EXPECT_TRUE (s.pitchRouteOn.load()) << "\"2\" is on; only the first \"pitch\" counts";
    EXPECT_EQ (s.pitchTarget.load(), 20);
    EXPECT_FLOAT_EQ (s.pitchSmooth.load(), 0.15f) << "a missing attribute keeps the value";
    EXPECT_FALSE (s.jawRouteOn.load()) << "names match exactly";
    EXPECT_FALSE (s.resoRouteOn.load()) << "children other than R are ignored";
    EXPECT_FALSE (s.clipRouteOn.load()) << "\"x\" is off";
    EXPECT_FLOAT_EQ (s.clipSmooth.load(), 0.35f) << "a smoothing that is not a number keeps the value";
    EXPECT_TRUE (s.slideFromBrightness.load());
    EXPECT_EQ (s.mouthTarget.load(), 74);
    EXPECT_EQ (slots, "1,2") << "a missing text keeps its value";
    EXPECT_EQ (spacing, "3,3,3,3,3,3,3,3,3,3,3");
}

TEST (VoiceRoutes, TheProcessorWritesEveryRouteAndAReadStateBringsThemBack)
{
    VelmoraAudioProcessor first;
    first.getVoiceInput().getTracker().noiseRouteOn = true;
    first.getVoiceInput().getTracker().noiseCC = 5;
    first.getVoiceInput().getTracker().punchSmooth = 0.75f;
    first.getVoiceInput().setRouteTexts ("0,4", "1,1,1,1,1,1,1,1,1,1,1");

    const auto element = first.getVoiceInput().writeVoiceRoutes();
    // One child for each route, as many as there are entries in the spacing text.
    ASSERT_EQ (element->getNumChildElements(), 11);
    EXPECT_EQ (element->getAttributeName (0), "slots");
    EXPECT_EQ (element->getAttributeName (1), "spacing");
    // The 0.25 in the expected text is the route's value before any change, since the test sets
    // only the switch and the target.
    const auto* noise = element->getChildElement (4);
    EXPECT_EQ (noise->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<R n="noise" on="1" t="5" s="0.25"/>)");

    juce::MemoryBlock saved;
    first.getStateInformation (saved);
    VelmoraAudioProcessor second;
    // A fresh processor starts with the flag down, so the later true can only come from
    // setStateInformation.
    EXPECT_FALSE (second.getVoiceInput().voiceRoutesChanged.load());
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    // exchange also lowers the flag; otherwise the last part could not tell whether the second
    // load raised it again.
    EXPECT_TRUE (second.getVoiceInput().voiceRoutesChanged.exchange (false));
    EXPECT_TRUE (second.getVoiceInput().getTracker().noiseRouteOn.load());
    EXPECT_EQ (second.getVoiceInput().getTracker().noiseCC.load(), 5);
    EXPECT_FLOAT_EQ (second.getVoiceInput().getTracker().punchSmooth.load(), 0.75f);
    EXPECT_EQ (second.getVoiceInput().getVoiceRouteSlots(), "0,4");

    // A state without the element leaves the routes alone and raises no flag
    VelmoraAudioProcessor plain;
    juce::MemoryBlock plainState;
    plain.getStateInformation (plainState);
    auto root = juce::AudioProcessor::getXmlFromBinary (plainState.getData(), (int) plainState.getSize());
    ASSERT_NE (root, nullptr);
    // The rest of the state stays as a processor wrote it, so the missing element is the only
    // difference under test.
    root->removeChildElement (root->getChildByName ("VoiceRoutes"), true);
    juce::MemoryBlock withoutRoutes;
    juce::AudioProcessor::copyXmlToBinary (*root, withoutRoutes);
    second.setStateInformation (withoutRoutes.getData(), (int) withoutRoutes.getSize());
    EXPECT_FALSE (second.getVoiceInput().voiceRoutesChanged.load());
    // Still the 5 that the first load brought in.
    EXPECT_EQ (second.getVoiceInput().getTracker().noiseCC.load(), 5);
}
} // namespace

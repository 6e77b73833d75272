/*
 * Checks that the rack in a processor's state comes back from a load, whether it is saved before
 * or after the message thread has restored it. A fresh processor's save gets a hand-written rack
 * element, is loaded into a second processor and saved again, and the element is compared with the
 * original. Later loads leave that element out to show when the rack is emptied. runPostedMessages
 * marks the point where a posted restore has run.
 */
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/ScrivetStateTestSupport.h"
#include "processor/rack/graph/TreeDifferences.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace scrivettest;

namespace
{
void runPostedMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

std::unique_ptr<juce::XmlElement> savedRoot (VelmoraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    juce::String error;
    return ScrivetState::parseStateBlock (block.getData(), (int) block.getSize(), error);
}

void load (VelmoraAudioProcessor& p, const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::String rackXml()
{
    const auto plugin = racktest::describe ("Recorder")
                            .createXml()
                            ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return "<Loomwork on=\"1\"><Layer i=\"0\" copies=\"8\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/>"
           "<Layer i=\"1\" copies=\"4\" zlo=\"0\" zhi=\"59\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\"0.\">"
           + plugin + "</Layer></Loomwork>";
}

/** A processor state with the rack element added. */
std::unique_ptr<juce::XmlElement> stateWithRack()
{
    // A fresh processor's own save supplies the rest of the state, so only the rack element is
    // written by hand.
    VelmoraAudioProcessor source;
    auto root = savedRoot (source);
    // addChildElement takes ownership of the element, hence the release.
    root->addChildElement (juce::parseXML (rackXml()).release());
    return root;
}

juce::String rackDifferences (const juce::XmlElement& expected, const juce::XmlElement& root)
{
    // An equal rack gives an empty text; a missing one gives "no rack", so the comparison fails
    // without reading through null.
    const auto* e = root.getChildByName ("Loomwork");
    return e != nullptr ? rack::graph::describeTreeDifferences (expected, *e, {}) : juce::String ("no rack");
}
} // namespace

TEST (ProcessorStateOwners, TheRackElementRoundTripsThroughTheHostState)
{
    // Declared before the processor, so it is destroyed after it.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    p.getRacks().setRackPluginFactory (&factory);
    const auto expected = juce::parseXML (rackXml());

    load (p, *stateWithRack());
    EXPECT_EQ (rackDifferences (*expected, *savedRoot (p)), ""); // before the posted restore

    runPostedMessages();
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[1].inUse);
    EXPECT_EQ (rackDifferences (*expected, *savedRoot (p)), ""); // written by the running rack

    // A state without the element empties the rack; "keepLoomwork" leaves it alone.
    auto plain = savedRoot (p);
    // This save came from a running rack, so it holds the element until it is removed here.
    plain->deleteAllChildElementsWithTagName ("Loomwork");
    plain->setAttribute ("keepLoomwork", "1");
    load (p, *plain);
    runPostedMessages();
    EXPECT_TRUE (p.getRacks().getRackDocument().layers[1].inUse);

    plain->removeAttribute ("keepLoomwork");
    load (p, *plain);
    runPostedMessages();
    EXPECT_FALSE (p.getRacks().getRackDocument().layers[1].inUse);
    EXPECT_EQ (savedRoot (p)->getChildByName ("Loomwork"), nullptr);

    p.getRacks().setRackPluginFactory (nullptr);
}

/*
 * Checks the helpers that work on a rack preset as an XML tree: reading layer numbers out of card
 * ids, making another layer the main one, and parsing text and files. Promotion edits the tree it
 * is given, so the tests look at the same root afterwards, both for the changes and, after a
 * refusal, for their absence. Parsing answers with a null pointer for input it does not accept.
 */
#include "processor/rack/layers/RackPresets.h"
#include "processor/rack/graph/RackFiles.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (RackPresets, LayerCardIdsAndTheirMainLayerForm)
{
    // The main-layer form keeps the first letter and anything from the underscore on, and puts 0
    // for what is between. It does so even for ids that belong to no layer, such as G3, so only
    // layerOfCardId tells the two apart.
    const struct
    {
        const char* id;
        int layer;
        const char* onMain;
    } cases[] = {
        { "T12_a", 12, "T0_a" }, { "F3_2", 3, "F0_2" }, { "L5", 5, "L0" },  { "K0", 0, "K0" },
        { "Z1", -1, "Z0" },      { "Lx", -1, "L0" },    { "G3", -1, "G0" }, { "L", -1, "L0" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (rack::layerOfCardId (c.id), c.layer) << c.id;
        EXPECT_EQ (rack::mainLayerCardId (c.id), c.onMain) << c.id;
    }
}

TEST (RackPresets, TheLowestOtherLayerWithASynthBecomesTheMainLayer)
{
    // Layer 4 comes first in the text but layer 2 has the lower number, so 2 must be chosen. Layer
    // 5 is no candidate: it has no synth of its own.
    auto root = juce::parseXML (R"(<LoomworkPreset v="1">
  <Layer1Synth state="main"><PLUGIN name="Main"/></Layer1Synth>
  <Loomwork on="1">
    <Layer i="0" copies="8"/>
    <Layer i="4" share="2" state="four"><PLUGIN name="Four"/></Layer>
    <Layer i="2" share="-1" state="two" out="3"><PLUGIN name="Two"/></Layer>
    <Layer i="5" share="0"/>
    <Monitor id="1" from="F0_1"/><Monitor id="2" from="X2_3"/><Monitor id="3" from="L4"/>
    <ZoneCard id="1" v="2"><Leaf layers="0 2 4" zone="0"/><Zone layers="2  0 5"/></ZoneCard>
    <Node id="L0" x="1" y="1"/><Node id="L2" x="2" y="2"/><Node id="L4" x="4" y="4"/><Node id="G1" x="5" y="5"/>
    <Graph>
      <Edge from="L0" fromPort="audio" to="G1" toPort="in"/>
      <Edge from="L2" fromPort="audio" to="G1" toPort="in"/>
      <Edge from="G1" fromPort="notes" to="L2" toPort="notes"/>
    </Graph>
  </Loomwork>
</LoomworkPreset>)");
    ASSERT_NE (root, nullptr);

    juce::String error;
    ASSERT_TRUE (rack::promoteLowestLayerToMain (*root, error)) << error;

    const auto* synth = root->getChildByName ("Layer1Synth");
    EXPECT_EQ (synth->getChildByName ("PLUGIN")->getStringAttribute ("name"), "Two");
    EXPECT_EQ (synth->getStringAttribute ("state"), "two");

    const auto* rackElement = root->getChildByName ("Loomwork");
    juce::StringArray layers;

    for (const auto* l : rackElement->getChildWithTagNameIterator ("Layer"))
        layers.add (l->getStringAttribute ("i") + ":" + l->getStringAttribute ("share", "none") + ":"
                    + juce::String (l->getChildByName ("PLUGIN") != nullptr ? 1 : 0) + ":"
                    + l->getStringAttribute ("out"));

    // Each entry reads number:share:has synth:out. The old entry 0 is gone, and layer 2 is now 0,
    // without share or synth but with its out of 3. Layer 4 shared with 2 and now names 0; layer 5
    // shared with the old main layer and gets -1.
    EXPECT_EQ (layers.joinIntoString (" "), "4:0:1: 0:none:0:3 5:-1:0:");

    juce::StringArray monitors;

    for (const auto* m : rackElement->getChildWithTagNameIterator ("Monitor"))
        monitors.add (m->getStringAttribute ("from"));

    // A monitor on the old main layer is emptied rather than left to point at the new one, X2_3
    // follows its layer to X0_3, and L4 is untouched.
    EXPECT_EQ (monitors.joinIntoString ("|"), "|X0_3|L4");

    juce::StringArray nodes;

    for (const auto* n : rackElement->getChildWithTagNameIterator ("Node"))
        nodes.add (n->getStringAttribute ("id"));

    // Both the old main layer's node and the promoted layer's node are removed.
    EXPECT_EQ (nodes.joinIntoString (" "), "L4 G1");

    juce::StringArray edges;

    for (const auto* e : rackElement->getChildByName ("Graph")->getChildIterator())
        edges.add (e->getStringAttribute ("from") + ">" + e->getStringAttribute ("to"));

    // Three edges become two: those of layer 2 now name L0, and the old main layer's edge to G1
    // does not stay beside them as a double.
    EXPECT_EQ (edges.joinIntoString (" "), "L0>G1 G1>L0");

    const auto* card = rackElement->getChildByName ("ZoneCard");
    // The old 0 is taken out before 2 turns into 0, so 0 appears once. The double space in the
    // zone's list does no harm.
    EXPECT_EQ (card->getChildByName ("Leaf")->getStringAttribute ("layers"), "0 4");
    EXPECT_EQ (card->getChildByName ("Zone")->getStringAttribute ("layers"), "0 5");
}

TEST (RackPresets, ARackWithOnlyItsMainSynthCannotLoseIt)
{
    // The first rack has no synth on any other layer. The second has one on layer 3 but no Layer
    // entry for 0, and is refused with the same message.
    const char* racks[] = {
        R"(<LoomworkPreset><Layer1Synth><PLUGIN/></Layer1Synth><Loomwork><Layer i="0"/><Layer i="3"/></Loomwork></LoomworkPreset>)",
        R"(<LoomworkPreset><Layer1Synth><PLUGIN/></Layer1Synth><Loomwork><Layer i="3"><PLUGIN/></Layer></Loomwork></LoomworkPreset>)",
    };

    for (const auto* text : racks)
    {
        auto root = juce::parseXML (text);
        // A refusal must come before any edit, so the whole tree is compared as text.
        const auto before = root->toString();
        juce::String error;
        EXPECT_FALSE (rack::promoteLowestLayerToMain (*root, error));
        EXPECT_EQ (error, "it's the only layer - use SWAP to change its synth");
        EXPECT_EQ (root->toString(), before);
    }

    auto noRack = juce::parseXML ("<LoomworkPreset><Layer1Synth/></LoomworkPreset>");
    juce::String error;
    EXPECT_FALSE (rack::promoteLowestLayerToMain (*noRack, error));
    EXPECT_EQ (error, "could not read the rack");
}

TEST (RackPresets, OnlyPresetRootsAreRead)
{
    EXPECT_NE (rack::parsePresetText ("<LoomworkPreset v=\"1\"/>"), nullptr);
    EXPECT_EQ (rack::parsePresetText ("<VelmoraModule/>"), nullptr);
    EXPECT_EQ (rack::parsePresetText ("<LoomworkPreset"), nullptr);
    // Ten thousand open tags must end in a null pointer, not in a parser that recurses until the
    // stack runs out.
    EXPECT_EQ (rack::parsePresetText (juce::String::repeatedString ("<a>", 10000)), nullptr);
}

TEST (RackPresets, AFileOfMalformedBytesReadsWithReplacementCharacters)
{
    const auto file = juce::File::createTempFile (".vlrack");
    // The bytes e2 82 begin a three-byte UTF-8 character whose last byte is missing. Each of them
    // is replaced on its own, which gives two U+FFFD characters, and the closing quote after them
    // survives.
    const char bytes[] = "<LoomworkPreset name=\"a\xe2\x82\"/>";
    // The array's closing zero is not part of the file, hence the - 1.
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    const auto root = rack::readRackFile (file);
    // Deleted before the checks, so a failing one leaves no file behind.
    file.deleteFile();

    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("name"),
               "a" + juce::String::repeatedString (juce::String::charToString (0xfffd), 2));
}

TEST (RackPresets, APromotedLayerLosesEveryCopyOfItsSynthShareAndState)
{
    // The text names share and state twice and holds two synths. Removing only the first of each
    // would leave the second to be found by the checks below.
    auto root =
        juce::parseXML ("<LoomworkPreset><Layer1Synth><PLUGIN/></Layer1Synth><Loomwork><Layer i=\"0\"/>"
                        "<Layer i=\"3\" share=\"3\" share=\"0\" state=\"a\" state=\"b\"><PLUGIN/><PLUGIN/></Layer>"
                        "</Loomwork></LoomworkPreset>");
    ASSERT_NE (root, nullptr);
    juce::String error;
    ASSERT_TRUE (rack::promoteLowestLayerToMain (*root, error)) << error;
    const auto* layer = root->getChildByName ("Loomwork")->getChildByName ("Layer");
    EXPECT_EQ (layer->getIntAttribute ("i", -1), 0);
    EXPECT_FALSE (layer->hasAttribute ("share"));
    EXPECT_FALSE (layer->hasAttribute ("state"));
    EXPECT_EQ (layer->getChildByName ("PLUGIN"), nullptr);
}

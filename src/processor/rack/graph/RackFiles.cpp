/*
 * Turns rack file text into XML elements, adds a module's definitions to a graph under a size
 * check, and rewrites a preset's XML in place so that another layer becomes layer 0. The text
 * parsers check only the root's tag. The rewrite settles which layer moves before it changes
 * anything, then carries the new number through everything that names a layer, reading card ids
 * with the two id helpers.
 */
#include "processor/rack/graph/RackFiles.h"

#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/rack/graph/EditLanguage.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
const juce::String onlyLayer { "it's the only layer - use SWAP to change its synth" };
} // namespace

std::unique_ptr<juce::XmlElement> readRackFile (const juce::File& file)
{
    // The size is tested before any text is loaded, so an oversized file costs no memory.
    if (! file.existsAsFile() || file.getSize() > maxRackFileSize)
        return nullptr;

    return parseXmlSafely (loadTextFileStrictly (file, maxRackFileSize));
}

std::unique_ptr<juce::XmlElement> parseModuleFileText (const juce::String& text)
{
    auto root = parseXmlSafely (text);
    // The move must be written out: a local named inside a conditional expression is not moved on
    // return by itself.
    return root != nullptr && root->getTagName() == "VelmoraModule" ? std::move (root) : nullptr;
}

juce::String readModuleElement (graph::Graph& g, const juce::XmlElement& moduleElement, juce::String& message)
{
    const auto cardId = graph::readModuleDefinition (g, moduleElement);

    if (cardId.isEmpty())
        return {};

    // Definitions that hold themselves, or expand past the cap, are refused whole.
    const auto defs = graph::definitionsOf (g, false);

    for (const auto& d : defs)
    {
        // A negative count marks a definition that holds itself; a count equal to the cap still
        // passes. The check needs the definitions already in the graph, so it follows the read.
        const auto count =
            graph::countExpandedNodes (defs, d[graph::ids::id].toString(), graph::maxExpandedModuleNodes);

        if (count < 0 || count > graph::maxExpandedModuleNodes)
        {
            message = count < 0 ? "a module cannot hold itself" : "that module would hold too many nodes";
            return {};
        }
    }

    return cardId;
}

std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text)
{
    auto root = parseXmlSafely (text);
    return root != nullptr && root->hasTagName ("LoomworkPreset") ? std::move (root) : nullptr;
}

int layerOfCardId (const juce::String& cardId)
{
    if (cardId.length() < 2 || ! juce::String ("LFTUXQK").containsChar (cardId[0])
        || ! juce::CharacterFunctions::isDigit (cardId[1]))
        return -1;

    // Nine digits at most are kept, so the number fits an int. "F12_3" gives 12.
    return cardId.substring (1).upToFirstOccurrenceOf ("_", false, false).substring (0, 9).getIntValue();
}

juce::String mainLayerCardId (const juce::String& cardId)
{
    // Expects an id that layerOfCardId accepts; "F12_3" has its underscore at 3 and gives "F" +
    // "0" + "_3".
    const auto underscore = cardId.indexOfChar (1, '_');
    return cardId.substring (0, 1) + "0" + (underscore < 0 ? juce::String() : cardId.substring (underscore));
}

bool promoteLowestLayerToMain (juce::XmlElement& presetRoot, juce::String& error)
{
    auto* rack = presetRoot.getChildByName ("Loomwork");
    auto* synth = presetRoot.getChildByName ("Layer1Synth");

    if (rack == nullptr || synth == nullptr)
        return error = "could not read the rack", false;

    juce::XmlElement* main = nullptr;
    juce::XmlElement* promoted = nullptr;

    for (auto* layer : rack->getChildWithTagNameIterator ("Layer"))
    {
        const auto i = layer->getIntAttribute ("i", 0);

        // A layer without "i" counts as 0. With layers 0, 3 and 2 that all hold a synth, 2 is
        // promoted.
        if (i == 0)
            main = layer;
        else if (layer->getChildByName ("PLUGIN") != nullptr
                 && (promoted == nullptr || i < promoted->getIntAttribute ("i")))
            promoted = layer;
    }

    if (main == nullptr || promoted == nullptr)
        return error = onlyLayer, false;

    // Read before "i" becomes 0 below: the steps after that find references to the promoted layer
    // by this old number.
    const auto q = promoted->getIntAttribute ("i");

    // The promoted layer's synth takes the main slot.
    if (auto* old = synth->getChildByName ("PLUGIN"))
        synth->removeChildElement (old, true);

    // A copy goes in first, because the loop below deletes the promoted layer's own element.
    synth->addChildElement (new juce::XmlElement (*promoted->getChildByName ("PLUGIN")));
    synth->setAttribute ("state", promoted->getStringAttribute ("state"));
    while (auto* plugin = promoted->getChildByName ("PLUGIN"))
        promoted->removeChildElement (plugin, true);

    // An attribute written twice goes entirely.
    for (const auto* name : { "state", "share" })
        while (promoted->hasAttribute (name))
            promoted->removeAttribute (name);

    promoted->setAttribute ("i", 0);
    rack->removeChildElement (main, true);

    for (auto* layer : rack->getChildWithTagNameIterator ("Layer"))
    {
        if (! layer->hasAttribute ("share"))
            continue;

        const auto share = layer->getIntAttribute ("share");

        // Tested in this order, a share just set to 0 is not then cleared. With q = 2, shares 0, 2
        // and 3 become -1, 0 and 3.
        if (share == 0)
            layer->setAttribute ("share", -1);
        else if (share == q)
            layer->setAttribute ("share", 0);
    }

    for (auto* monitor : rack->getChildWithTagNameIterator ("Monitor"))
    {
        const auto from = monitor->getStringAttribute ("from");
        const auto layer = layerOfCardId (from);

        // With q = 2, "F0_1" is cleared and "F2_1" becomes "F0_1"; ids of other layers or of no
        // layer stay.
        if (layer == 0)
            monitor->setAttribute ("from", juce::String());
        else if (layer == q)
            monitor->setAttribute ("from", mainLayerCardId (from));
    }

    // Card positions of both layers go: their cards are placed afresh.
    for (int n = rack->getNumChildElements(); --n >= 0;)
    {
        // Walked from the end, so a removal does not shift the children still to visit.
        auto* node = rack->getChildElement (n);
        const auto layer = layerOfCardId (node->getStringAttribute ("id"));

        if (node->hasTagName ("Node") && (layer == 0 || layer == q))
            rack->removeChildElement (node, true);
    }

    if (auto* graph = rack->getChildByName ("Graph"))
    {
        const auto oldMain = juce::String ("L0"), moved = "L" + juce::String (q);

        for (int n = graph->getNumChildElements(); --n >= 0;)
        {
            auto* edge = graph->getChildElement (n);

            if (! edge->hasTagName ("Edge"))
                continue;

            // Must precede the renaming: afterwards the promoted layer's edges would carry the
            // same id as the old main layer's. An edge joining the two layers goes as well.
            if (edge->getStringAttribute ("from") == oldMain || edge->getStringAttribute ("to") == oldMain)
            {
                graph->removeChildElement (edge, true);
                continue;
            }

            for (const auto* end : { "from", "to" })
                if (edge->getStringAttribute (end) == moved)
                    edge->setAttribute (end, oldMain);
        }
    }

    for (auto* card : rack->getChildWithTagNameIterator ("ZoneCard"))
    {
        for (auto* child : card->getChildIterator())
        {
            if (! child->hasAttribute ("layers"))
                continue;

            juce::StringArray kept;

            for (const auto& token : juce::StringArray::fromTokens (child->getStringAttribute ("layers"), " ", {}))
            {
                // With q = 2, "0 2 3" becomes "0 3"; a list that held only "0" stays as an empty
                // attribute.
                if (token.isEmpty() || token == "0")
                    continue;

                kept.add (token == juce::String (q) ? juce::String ("0") : token);
            }

            child->setAttribute ("layers", kept.joinIntoString (" "));
        }
    }

    return true;
}

} // namespace rack

} // namespace velmora::processor

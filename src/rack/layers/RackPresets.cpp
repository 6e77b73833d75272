/*
 * Builds, saves and loads rack presets as XML, reaching the hosted synth and the running rack
 * through the Host callbacks. Saving assembles the tree in memory and then replaces the file; the
 * variant without the main layer rewrites that tree first, so the live rack stays as it is.
 * Loading applies the preset at once when the hosted synth matches, or else keeps it pending and
 * returns the synth's path. The caller then loads that synth and calls applyPendingPreset, which
 * checks the match again. Both ways set the synth's state, switch the rack on and then restore the
 * rack.
 */
#include "RackPresets.h"

#include "app/AppFolders.h"
#include "io/SafeFileCopy.h"
#include "platform/SafeXml.h"
#include "rack/layers/RackCommands.h"
#include "rack/layers/RackPluginFactory.h"

namespace rack
{
namespace
{
bool samePlugin (const juce::PluginDescription& a, const juce::PluginDescription& b)
{
    // The name is not compared. The same plug-in at another path counts as a different one, so its
    // preset goes the way of a synth change.
    return a.fileOrIdentifier == b.fileOrIdentifier && a.deprecatedUid == b.deprecatedUid && a.uniqueId == b.uniqueId;
}

const juce::String nothingToSave { "nothing to save - load a synth in Loomwork first" };
const juce::String onlyLayer { "it's the only layer - use SWAP to change its synth" };
} // namespace

juce::File getLoomworkPresetsFolder()
{
    const auto folder = getUserDocumentsFolder().getChildFile ("Loomwork Presets");

    if (! folder.isDirectory())
        folder.createDirectory(); // a failure shows when a preset is written there

    return folder;
}

int layerOfCardId (const juce::String& cardId)
{
    if (cardId.length() < 2 || ! juce::String ("LFTUXQK").containsChar (cardId[0])
        || ! juce::CharacterFunctions::isDigit (cardId[1]))
        return -1;

    // At most nine digits are parsed, so a long number cannot overflow an int. F12_3 gives 12: the
    // result is not held to the existing layers.
    return cardId.substring (1).upToFirstOccurrenceOf ("_", false, false).substring (0, 9).getIntValue();
}

juce::String mainLayerCardId (const juce::String& cardId)
{
    // The search starts after the letter. An id without an underscore has no suffix to keep, so
    // K12 becomes K0.
    const auto underscore = cardId.indexOfChar (1, '_');
    return cardId.substring (0, 1) + "0" + (underscore < 0 ? juce::String() : cardId.substring (underscore));
}

std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text)
{
    auto root = parseXmlSafely (text);
    return root != nullptr && root->hasTagName ("LoomworkPreset") ? std::move (root) : nullptr;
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
        // A missing i counts as 0, the main layer. Of the others, those without a PLUGIN cannot
        // take over; with synths on 5 and 2, layer 2 is chosen whatever the element order.
        const auto i = layer->getIntAttribute ("i", 0);

        if (i == 0)
            main = layer;
        else if (layer->getChildByName ("PLUGIN") != nullptr
                 && (promoted == nullptr || i < promoted->getIntAttribute ("i")))
            promoted = layer;
    }

    if (main == nullptr || promoted == nullptr)
        return error = onlyLayer, false;

    // Read before i is overwritten below: the later passes need the old number to find references
    // to the promoted layer.
    const auto q = promoted->getIntAttribute ("i");

    // The promoted layer's synth takes the main slot.
    if (auto* old = synth->getChildByName ("PLUGIN"))
        synth->removeChildElement (old, true);

    // A deep copy, because the promoted layer still owns its PLUGIN element, which is deleted just
    // after.
    synth->addChildElement (new juce::XmlElement (*promoted->getChildByName ("PLUGIN")));
    synth->setAttribute ("state", promoted->getStringAttribute ("state"));
    promoted->removeChildElement (promoted->getChildByName ("PLUGIN"), true);
    promoted->removeAttribute ("state");
    promoted->removeAttribute ("share");
    promoted->setAttribute ("i", 0);
    rack->removeChildElement (main, true);

    for (auto* layer : rack->getChildWithTagNameIterator ("Layer"))
    {
        if (! layer->hasAttribute ("share"))
            continue;

        const auto share = layer->getIntAttribute ("share");

        // With layer 3 promoted, a share of 3 becomes 0, while a share of 0 referred to the layer
        // just removed and becomes -1.
        if (share == 0)
            layer->setAttribute ("share", -1);
        else if (share == q)
            layer->setAttribute ("share", 0);
    }

    for (auto* monitor : rack->getChildWithTagNameIterator ("Monitor"))
    {
        const auto from = monitor->getStringAttribute ("from");
        const auto layer = layerOfCardId (from);

        // A monitor on the old main layer stays in the list with an empty from. Ids that are no
        // layer card give -1 and are left alone.
        if (layer == 0)
            monitor->setAttribute ("from", juce::String());
        else if (layer == q)
            monitor->setAttribute ("from", mainLayerCardId (from));
    }

    // Card positions of both layers go: their cards are placed afresh.
    for (int n = rack->getNumChildElements(); --n >= 0;)
    {
        // Counting down keeps the remaining indices valid while children are removed.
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

            // Tested on the old names, before this edge is renamed. Edges of the removed layer go,
            // including one between it and the promoted layer; the promoted layer's other edges
            // then take the name L0.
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
                // With layer 3 promoted, "0 2 3" becomes "2 0": the old 0 is dropped before 3
                // takes its number. A list that named just layer 0 ends up empty.
                if (token.isEmpty() || token == "0")
                    continue;

                kept.add (token == juce::String (q) ? juce::String ("0") : token);
            }

            child->setAttribute ("layers", kept.joinIntoString (" "));
        }
    }

    return true;
}

RackPresets::RackPresets (RackDocument& document)
    : doc (document)
{
}

std::unique_ptr<juce::XmlElement> RackPresets::buildPreset (juce::String& error) const
{
    juce::PluginDescription description;

    // hostedDescription fills in description as well as answering, so it must succeed before
    // createXml below. With the rack off, a layer 0 in use is still enough to save.
    if (! host.hostedDescription || ! host.hostedDescription (description)
        || (! doc.on.load() && ! doc.layers[0].inUse))
    {
        error = nothingToSave;
        return nullptr;
    }

    auto root = std::make_unique<juce::XmlElement> ("LoomworkPreset");
    root->setAttribute ("v", 1);
    auto* synth = root->createNewChildElement ("Layer1Synth");

    if (auto xml = description.createXml())
        synth->addChildElement (xml.release());

    // Without an instance the preset is still built, just without a state attribute.
    if (auto* instance = host.hostedInstance ? host.hostedInstance() : nullptr)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        synth->setAttribute ("state", state.toBase64Encoding());
    }

    if (host.writeRack)
        host.writeRack (*root);

    return root;
}

bool RackPresets::saveRackPreset (const juce::File& file, juce::String& error)
{
    const auto root = buildPreset (error);

    if (root == nullptr)
        return false;

    if (! replaceFileWithTextSafely (file, root->toString()))
        return error = "could not write " + file.getFullPathName(), false;

    return true;
}

bool RackPresets::writeRackPresetWithoutMainLayer (const juce::File& destination, juce::String& error)
{
    // Built in memory: no working file beside the destination, so no other file of that name is touched.
    const auto root = buildPreset (error);

    // The promotion needs the Loomwork element that writeRack adds; without it this fails before
    // the destination is written.
    if (root == nullptr || ! promoteLowestLayerToMain (*root, error))
        return false;

    if (! replaceFileWithTextSafely (destination, root->toString()))
        return error = "could not write " + destination.getFullPathName(), false;

    return true;
}

RackPresets::LoadResult RackPresets::loadRackPreset (const juce::File& file, juce::String& synthPath,
                                                     juce::String& error)
{
    auto root = readRackFile (file);

    if (root == nullptr || ! root->hasTagName ("LoomworkPreset"))
        return error = "not a Loomwork preset", LoadResult::failed;

    const auto* synth = root->getChildByName ("Layer1Synth");
    const auto* plugin = synth != nullptr ? synth->getChildByName ("PLUGIN") : nullptr;
    juce::PluginDescription wanted;

    if (plugin == nullptr || ! wanted.loadFromXml (*plugin))
        return error = "the preset has no synth", LoadResult::failed;

    juce::MemoryBlock state; // an undecodable state is no error: the synth keeps its own
    decodeStateText (synth->getStringAttribute ("state"), state);

    juce::PluginDescription loaded;

    if (host.hostedDescription && host.hostedDescription (loaded) && samePlugin (loaded, wanted))
    {
        if (auto* instance = host.hostedInstance ? host.hostedInstance() : nullptr;
            instance != nullptr && ! state.isEmpty())
            instance->setStateInformation (state.getData(), (int) state.getSize());

        doc.on.store (true);

        if (host.loadRackState)
            host.loadRackState (*root);

        return LoadResult::applied;
    }

    // An identifier that is not an absolute path gives an empty File and ends in the failure
    // below.
    const juce::File synthFile (juce::File::isAbsolutePath (wanted.fileOrIdentifier) ? wanted.fileOrIdentifier
                                                                                     : juce::String());

    if (synthFile == juce::File() || ! synthFile.exists())
    {
        // Drops a preset still waiting from an earlier load, so a later applyPendingPreset does
        // not apply it.
        pendingRoot.reset();
        error = wanted.name + " is not installed here (" + wanted.fileOrIdentifier + ")";
        return LoadResult::failed;
    }

    // Replaces a preset that was already pending. Moving the pointer leaves root null, so the tree
    // must not be reached through it from here on.
    pendingRoot = std::move (root);
    pendingDescription = wanted;
    pendingState = state;
    synthPath = synthFile.getFullPathName();
    return LoadResult::needsSynth;
}

void RackPresets::applyPendingPreset()
{
    if (pendingRoot == nullptr)
        return;

    // Moved out first, so hasPendingPreset is false from here on and the preset is tried once,
    // even when another synth turns out to be loaded.
    const auto root = std::move (pendingRoot);
    juce::PluginDescription loaded;

    if (! host.hostedDescription || ! host.hostedDescription (loaded) || ! samePlugin (loaded, pendingDescription))
        return;

    if (auto* instance = host.hostedInstance ? host.hostedInstance() : nullptr;
        instance != nullptr && ! pendingState.isEmpty())
        instance->setStateInformation (pendingState.getData(), (int) pendingState.getSize());

    doc.on.store (true);

    if (host.loadRackState)
        host.loadRackState (*root);
}

} // namespace rack

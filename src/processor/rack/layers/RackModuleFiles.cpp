/*
 * Writes a module card of the running rack to a file and reads one back in as a new edit. Export
 * works on a fresh copy of the rack, while import goes through the history.
 */
#include "processor/rack/layers/RackCommands.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/RackConversions.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

juce::File getLoomworkModulesFolder()
{
    const auto folder = getUserDocumentsFolder().getChildFile ("Loomwork Modules");

    if (! folder.isDirectory())
        folder.createDirectory(); // a failure leaves the folder to be reported by whoever writes into it

    return folder;
}

bool RackCommands::exportRackModule (const juce::String& cardId, const juce::File& destination, juce::String& message)
{
    history.refresh();

    // A freshly written rack with plug-in states: the effects inside the module carry the sound they have now.
    const auto rack = rebuilder.writeRunning (true);

    if (rack == nullptr)
    {
        message = "no rack";
        return false;
    }

    auto graph = graph::rackXmlToGraph (*rack);
    // An unknown card and one of another type both end up as a null module here, so they share one
    // error message.
    const auto module = graph.findNodeByLegacyId (cardId)[graph::ids::type].toString() == graph::types::module
                            ? graph::writeModuleDefinition (graph, cardId)
                            : nullptr;

    if (module == nullptr)
    {
        message = "no such module";
        return false;
    }

    // Reached once the module exists as XML, so the earlier failures leave the destination
    // untouched.
    if (! replaceFileWithTextSafely (destination, module->toString()))
    {
        message = "couldn't write " + destination.getFullPathName();
        return false;
    }

    return true;
}

juce::String RackCommands::importRackModule (const juce::File& source, juce::String& message)
{
    const auto root = readRackFile (source);

    if (root == nullptr || root->getTagName() != "VelmoraModule")
    {
        message = "not a Velmora module";
        return {};
    }

    juce::String cardId;
    // The edit reports its new card through the captured cardId, and an empty id makes it return
    // false, with the reason in m.
    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            cardId = readModuleElement (g, *root, m);
            return cardId.isNotEmpty();
        },
        message);

    // The id may have been set inside an edit that apply then turned down, so it is passed on only
    // when apply succeeded.
    return ok ? cardId : juce::String();
}

} // namespace rack

} // namespace velmora::processor

/*
 * Saves the rack as an XML preset and loads it back, in one step or two. Saving puts the hosted
 * synth's description and state beside the rack's own element. Loading compares the preset's synth
 * with the hosted one: on a match the state and the rack go in at once; otherwise, if the synth
 * file may be loaded, the preset is kept in the pending members and the caller gets its path. Once
 * that synth is in place, applyPendingPreset makes the same comparison again.
 */
#include "processor/rack/layers/RackPresets.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/layers/RackCommands.h"
#include "processor/rack/layers/RackPluginFactory.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
bool samePlugin (const juce::PluginDescription& a, const juce::PluginDescription& b)
{
    // The identifier and both ids decide; name and version are not compared, so an updated synth
    // with the same ids still takes the preset.
    return a.fileOrIdentifier == b.fileOrIdentifier && a.deprecatedUid == b.deprecatedUid && a.uniqueId == b.uniqueId;
}

const juce::String nothingToSave { "nothing to save - load a synth in Loomwork first" };
} // namespace

juce::File getLoomworkPresetsFolder()
{
    const auto folder = getUserDocumentsFolder().getChildFile ("Loomwork Presets");

    if (! folder.isDirectory())
        folder.createDirectory(); // a failure shows when a preset is written there

    return folder;
}

RackPresets::RackPresets (RackDocument& document)
    : doc (document)
{
}

std::unique_ptr<juce::XmlElement> RackPresets::buildPreset (juce::String& error) const
{
    juce::PluginDescription description;

    // An unset host callback counts as no synth. While the rack does not drive the sound, layer 0
    // must at least be in use.
    if (! host.hostedDescription || ! host.hostedDescription (description)
        || (! doc.rackDrivesSound.load() && ! doc.layers[0].inUse))
    {
        error = nothingToSave;
        return nullptr;
    }

    auto root = std::make_unique<juce::XmlElement> ("LoomworkPreset");
    root->setAttribute ("v", 1);
    auto* synth = root->createNewChildElement ("Layer1Synth");

    if (auto xml = description.createXml())
        synth->addChildElement (xml.release());

    if (auto* instance = host.hostedInstance ? host.hostedInstance() : nullptr)
    {
        juce::MemoryBlock state;

        // On failure the attribute is left out and the preset is still saved; loading it then
        // leaves the synth's state alone. The text is the byte count, a dot and the encoded bytes,
        // so 3 bytes become "3." and four characters, the form decodeStateText reads.
        if (pluginguard::getState (*instance, state))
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

    if (applyIfHosted (wanted, state, *root))
        return LoadResult::applied;

    // An identifier that is no absolute path gives a null File and ends in the not-installed
    // branch. exists() also accepts folders, since a plug-in bundle can be one.
    const juce::File synthFile (juce::File::isAbsolutePath (wanted.fileOrIdentifier) ? wanted.fileOrIdentifier
                                                                                     : juce::String());

    if (synthFile == juce::File() || ! synthFile.exists())
    {
        // This also drops a preset still waiting from an earlier call, so a later
        // applyPendingPreset cannot apply that one.
        pendingRoot.reset();
        error = wanted.name + " is not installed here (" + wanted.fileOrIdentifier + ")";
        return LoadResult::failed;
    }

    // A preset names its synth's file itself: only one a scan folder or the catalogue holds is loaded.
    if (! host.isTrustedSynthPath || ! host.isTrustedSynthPath (synthFile.getFullPathName()))
    {
        pendingRoot.reset();
        error = wanted.name + " is not in a scan folder or the catalogue - scan it first";
        return LoadResult::failed;
    }

    // The root moves into the member because it must outlive this call; everything
    // applyPendingPreset needs is stored before needsSynth is returned.
    pendingRoot = std::move (root);
    pendingDescription = wanted;
    pendingState = state;
    synthPath = synthFile.getFullPathName();
    return LoadResult::needsSynth;
}

bool RackPresets::applyPendingPreset()
{
    if (pendingRoot == nullptr)
        return false;

    // The move empties pendingRoot first, so hasPendingPreset is already false while the preset is
    // applied, and a second call returns false.
    const auto root = std::move (pendingRoot); // applied or dropped
    const auto applied = applyIfHosted (pendingDescription, pendingState, *root);
    pendingState.reset();
    return applied;
}

bool RackPresets::applyIfHosted (const juce::PluginDescription& synth, const juce::MemoryBlock& state,
                                 const juce::XmlElement& root)
{
    juce::PluginDescription loaded;

    // Compared before anything is written: a preset for another synth leaves both the synth and
    // the rack untouched.
    if (! host.hostedDescription || ! host.hostedDescription (loaded) || ! samePlugin (loaded, synth))
        return false;

    // An empty (or undecodable) state leaves the synth as it is.
    if (auto* instance = host.hostedInstance ? host.hostedInstance() : nullptr;
        instance != nullptr && ! state.isEmpty())
        pluginguard::setState (*instance, state);

    doc.rackDrivesSound.store (true);

    if (host.loadRackState)
        host.loadRackState (root);

    return true;
}

} // namespace rack

} // namespace velmora::processor

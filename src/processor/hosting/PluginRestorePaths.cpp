/*
 * Gathers plug-in references and built-in states from a saved document's XML and puts the
 * restore's file questions ahead of time. Questions::ask runs the same relocate and
 * plugintrust::check as a restore does, but for their lookups alone: the verdicts are dropped and
 * the answers stay with pathquery. The two sides therefore have to ask for the same paths, or the
 * restore meets one that has no recorded answer.
 */
#include "processor/hosting/PluginRestorePaths.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "processor/instruments/BuiltInPluginFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace pluginrestore
{
// The first "PLUGIN" child settles it: when its description does not load the result is empty, and
// later children are not tried. A "filePath" on the outer element wins over the description's own
// file.
juce::String referenceOf (const juce::XmlElement& hostedElement)
{
    for (auto* child : hostedElement.getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PLUGIN"))
            continue;

        juce::PluginDescription description;

        if (! description.loadFromXml (*child))
            return {};

        const auto filePath = hostedElement.getStringAttribute ("filePath");
        return filePath.isNotEmpty() ? filePath : description.fileOrIdentifier;
    }

    return {};
}

juce::StringArray pluginFilesIn (const juce::XmlElement& element)
{
    juce::StringArray files;

    // "file" is the attribute in which JUCE's PluginDescription stores fileOrIdentifier, so it may
    // also hold a URI or a built-in identifier; only paths are kept.
    if (element.hasTagName ("PLUGIN"))
        if (const auto file = element.getStringAttribute ("file");
            plugintrust::formOf (file) == plugintrust::Form::file)
            files.addIfNotAlreadyThere (file);

    for (const auto* child : element.getChildIterator())
        for (const auto& file : pluginFilesIn (*child))
            files.addIfNotAlreadyThere (file);

    return files;
}

std::vector<juce::MemoryBlock> builtInStatesIn (const juce::XmlElement& element)
{
    // A built-in instrument's state is a short XML text: one far longer is no such state.
    constexpr int maxBuiltInStateText = 16 * 1024 * 1024;
    std::vector<juce::MemoryBlock> states;

    const auto* description = element.getChildByName ("PLUGIN");

    if (description != nullptr
        && plugintrust::formOf (description->getStringAttribute ("file")) == plugintrust::Form::builtIn)
    {
        const auto* stateElement = element.getChildByName ("PluginState");
        // The "state" attribute goes before a "PluginState" child. Text that is empty, too long or
        // not decodable adds no block.
        const auto text = element.hasAttribute ("state") ? element.getStringAttribute ("state")
                          : stateElement != nullptr      ? stateElement->getAllSubText().trim()
                                                         : juce::String();
        juce::MemoryBlock state;

        if (text.isNotEmpty() && text.length() <= maxBuiltInStateText && state.fromBase64Encoding (text)
            && state.getSize() > 0)
            states.push_back (std::move (state));
    }

    // Children are searched even when this element gave a state of its own, so nested racks are
    // reached at any depth.
    for (const auto* child : element.getChildIterator())
        for (auto& state : builtInStatesIn (*child))
            states.push_back (std::move (state));

    return states;
}

juce::String relocate (const juce::String& path, const juce::Array<juce::File>& folders)
{
    if (plugintrust::formOf (path) != plugintrust::Form::file)
        return path;

    // A plug-in whose mount could not tell is kept where it was: another copy by its name is not it.
    if (juce::File::isAbsolutePath (path) && pathquery::reach (juce::File (path)) != pathquery::Reach::absent)
        return path;

    // Only the last part is carried over: "/old/A.vst3" is looked for as "A.vst3" directly in each
    // folder, not in its subfolders.
    const auto name = path.fromLastOccurrenceOf ("/", false, false);

    // An empty name or "." would find the folder itself, and ".." its parent.
    if (name.isEmpty() || name == "." || name == "..")
        return path;

    // The order of the folders decides between several copies: the first that exists wins.
    for (const auto& folder : folders)
        if (const auto candidate = folder.getChildFile (name); pathquery::exists (candidate))
            return candidate.getFullPathName();

    return path;
}

juce::Array<juce::File> relocationFolders (const std::function<juce::Array<juce::File>()>& extraFolders)
{
    auto folders = getDefaultScanFolders();

    if (extraFolders)
        folders.addArray (extraFolders());

    return folders;
}

juce::Array<juce::File> trustFolders (const std::function<juce::Array<juce::File>()>& extraFolders)
{
    auto folders = getDefaultScanFolders();

    // extraFolders replaces the custom scan paths of the settings rather than adding to them.
    // Relative entries are left out, as juce::File needs an absolute path.
    if (extraFolders)
        folders.addArray (extraFolders());
    else
        for (const auto& custom : getAppSettings().getStringList ("customScanPaths"))
            if (juce::File::isAbsolutePath (custom))
                folders.add (juce::File (custom));

    return folders;
}

void Questions::ask() const
{
    plugintrust::Sources sources;
    sources.folders = trustFolders;
    sources.catalogueHolds = [this] (const juce::File& real)
    { return plugintrust::anyIsRealFile (catalogueFiles, real); };

    // Only a file is judged by the file system; the LV2 world and the built-in format are the message thread's.
    const auto judge = [&sources] (const juce::String& reference)
    {
        // The verdict is not used; the call is made for the lookups inside it. The empty format
        // name lets any format take the file.
        if (plugintrust::formOf (reference) == plugintrust::Form::file)
            plugintrust::check (reference, {}, sources);
    };

    // Relocated first, because the path found, not the saved one, is what gets judged.
    // relocationFolders here is the member filled beforehand, not the function of that name.
    if (mainReference.isNotEmpty())
        judge (relocate (mainReference, relocationFolders));

    for (const auto& reference : slotReferences)
        judge (reference);

    for (const auto& state : builtInStates)
        builtin::Plugin::lookUpFilesOf (state);
}

// Follows the order in which ask works. With no reference at all it gives the text for the
// built-in sounds, even when there are no states either.
juce::String Questions::firstAsked() const
{
    if (mainReference.isNotEmpty())
        return mainReference;

    return slotReferences.isEmpty() ? juce::String ("the built-in instruments' sounds") : slotReferences[0];
}
} // namespace pluginrestore

} // namespace velmora::processor

/*
 * Puts JUCE's LV2 format behind a wrapper that loads the LV2 world at the first call that needs
 * it, and registers the hosted plugin formats with a format manager. Calls that need the world
 * lock the mutex and then go through world(), which builds it once and keeps it. Type lookup and
 * the existence check turn away identifiers that aren't URIs before that point, so asking about a
 * plain file path doesn't load LV2.
 */
#include "SynthHostFormats.h"

#include "HostLoadFiles.h"
#include "PluginCatalogLilv.h"
#include "PluginCatalogTrust.h"
#include "instruments/BuiltInPluginFormat.h"

LazyLv2Format::LazyLv2Format() = default;
LazyLv2Format::~LazyLv2Format() = default;

// Takes no lock itself: callers must hold the mutex, or two threads could both find format null
// and build the world twice.
juce::LV2PluginFormat& LazyLv2Format::world()
{
    if (format != nullptr)
        return *format;

    writeHostBreadcrumb ("[lv2] loading the LV2 world");
    format = std::make_unique<juce::LV2PluginFormat>();

    // JUCE's world reads its own three folders; the ones LV2_PATH adds are read on top.
    juce::Array<juce::File> own;

    for (int i = 0; i < format->getDefaultLocationsToSearch().getNumPaths(); ++i)
        own.add (plugintrust::realFileOf (format->getDefaultLocationsToSearch()[i].getFullPathName()));

    juce::FileSearchPath extra;

    // Both sides of the comparison go through realFileOf, but the folder is added under the path
    // it was given.
    for (const auto& folder : getLv2SearchFolders())
        if (! own.contains (plugintrust::realFileOf (folder.getFullPathName())))
            extra.add (folder);

    // The returned list is dropped; the call is made so that the world reads these folders.
    if (extra.getNumPaths() > 0)
        format->searchPathsForPlugins (extra, true, false);

    // Set last, so it doesn't turn true while the extra folders are still being read.
    loaded = true;
    return *format;
}

// An identifier that isn't a URI leaves the list empty and gives false without loading the world;
// the first URI asked about loads it.
bool LazyLv2Format::knowsPlugin (const juce::String& uri)
{
    juce::OwnedArray<juce::PluginDescription> found;
    findAllTypesForFile (found, uri);
    return ! found.isEmpty();
}

void LazyLv2Format::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                         const juce::String& fileOrIdentifier)
{
    if (! fileMightContainThisPluginType (fileOrIdentifier))
        return;

    // The mutex is recursive, so a thread that comes back into this class while holding it doesn't
    // deadlock.
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    world().findAllTypesForFile (results, fileOrIdentifier);
}

bool LazyLv2Format::fileMightContainThisPluginType (const juce::String& fileOrIdentifier)
{
    return plugintrust::formOf (fileOrIdentifier) == plugintrust::Form::uri;
}

juce::String LazyLv2Format::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    // Gives back the URI itself instead of a readable name, which needs neither the lock nor the
    // world.
    return fileOrIdentifier;
}

bool LazyLv2Format::doesPluginStillExist (const juce::PluginDescription& description)
{
    if (! fileMightContainThisPluginType (description.fileOrIdentifier))
        return false;

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return world().doesPluginStillExist (description);
}

juce::StringArray LazyLv2Format::searchPathsForPlugins (const juce::FileSearchPath& directories, bool recursive,
                                                        bool allowAsync)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    return world().searchPathsForPlugins (directories, recursive, allowAsync);
}

juce::FileSearchPath LazyLv2Format::getDefaultLocationsToSearch()
{
    // Built from the folder list alone, so asking for the search path doesn't load the world.
    juce::FileSearchPath path;

    for (const auto& folder : getLv2SearchFolders())
        path.add (folder);

    return path;
}

void LazyLv2Format::createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                                          int initialBufferSize, PluginCreationCallback callback)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    {
        // Runs on the message thread (JUCE posts creations here), where the LV2 format creates at once.
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        instance = world().createInstanceFromDescription (description, initialSampleRate, initialBufferSize, error);
    }

    // Called after the lock taken above is released, so slow work in the callback doesn't keep
    // other threads waiting for it. A failed creation arrives as a null instance with the error
    // text.
    callback (std::move (instance), error);
}

//==============================================================================
void addHostedPluginFormats (juce::AudioPluginFormatManager& manager)
{
    // The manager takes ownership of the formats added here.
    manager.addFormat (new juce::VST3PluginFormat());
    manager.addFormat (new builtin::Format());
    manager.addFormat (new LazyLv2Format());
}

// The pointer still belongs to the manager and must not outlive it; null means no LazyLv2Format
// was added.
LazyLv2Format* findLv2Format (juce::AudioPluginFormatManager& manager)
{
    for (auto* format : manager.getFormats())
        if (auto* lv2 = dynamic_cast<LazyLv2Format*> (format))
            return lv2;

    return nullptr;
}

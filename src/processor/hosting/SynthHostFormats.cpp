/*
 * Puts JUCE's VST3 and LV2 formats behind wrappers that load a plug-in's shared library with
 * dlopen before the guarded call that makes instances of it. Both creation paths run in the same
 * order: divert the output, load the library, create under the guard, log a fault, then hand the
 * instance or the error to the callback. The LV2 wrapper checks the form of a reference before it
 * takes its mutex, so a path or built-in id never causes the LV2 world to be built.
 */
#include "processor/hosting/SynthHostFormats.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalogLilv.h"
#include "processor/hosting/PluginCatalogTrust.h"
#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/platform/PluginGuard.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include "processor/ProcessorNamespace.h"
#include "processor/platform/HostedOutputLog.h"

namespace velmora::processor
{

namespace
{
/** dlopen as JUCE's DynamicLibrary does, once per file; the handle is never closed. */
bool loadLibrary (const juce::File& library)
{
    // Both statics are shared by the VST3 and LV2 paths, and the lock is held across dlopen, so
    // two threads asking for the same file load it once.
    static std::mutex lock;
    static juce::StringArray loaded;
    const std::lock_guard<std::mutex> held (lock);
    const auto path = library.getFullPathName();

    if (loaded.contains (path))
        return true;

    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails this call
    // and not a later one in the middle of processing. RTLD_LOCAL keeps its symbols from being
    // offered to libraries loaded afterwards.
    if (dlopen (path.toRawUTF8(), RTLD_LOCAL | RTLD_NOW) == nullptr)
        return false;

    // Only a success is remembered; a library that failed to load is tried again on the next
    // request.
    loaded.add (path);
    return true;
}
} // namespace

LazyLv2Format::LazyLv2Format() = default;
LazyLv2Format::~LazyLv2Format() = default;

juce::LV2PluginFormat& LazyLv2Format::world()
{
    // The mutex held by the caller is what keeps two threads from both seeing null here and
    // building two worlds.
    if (format != nullptr)
        return *format;

    writeHostBreadcrumb ("[lv2] loading the LV2 world");
    format = std::make_unique<juce::LV2PluginFormat>();

    // JUCE's world reads its own three folders; the ones LV2_PATH adds are read on top.
    juce::Array<juce::File> own;

    for (int i = 0; i < format->getDefaultLocationsToSearch().getNumPaths(); ++i)
        own.add (plugintrust::realFileOf (format->getDefaultLocationsToSearch()[i].getFullPathName()));

    // Holds just the folders JUCE has not read already. With search folders /usr/lib/lv2 and
    // /opt/lv2, only /opt/lv2 is added. Both sides of the comparison go through realFileOf, so
    // spellings it maps to one file count as one folder.
    juce::FileSearchPath extra;

    for (const auto& folder : getLv2SearchFolders())
        if (! own.contains (plugintrust::realFileOf (folder.getFullPathName())))
            extra.add (folder);

    if (extra.getNumPaths() > 0)
        format->searchPathsForPlugins (extra, true, false);

    // Set last, so isWorldLoaded, which reads it without the mutex, turns true only after the
    // extra folders were searched.
    loaded = true;
    return *format;
}

bool LazyLv2Format::knowsPlugin (const juce::String& uri)
{
    // No lock is taken here because findAllTypesForFile takes it. Text that is not in URI form
    // leaves the list empty and gives false without making the world.
    juce::OwnedArray<juce::PluginDescription> found;
    findAllTypesForFile (found, uri);
    return ! found.isEmpty();
}

void LazyLv2Format::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                         const juce::String& fileOrIdentifier)
{
    if (! fileMightContainThisPluginType (fileOrIdentifier))
        return;

    const std::lock_guard<std::recursive_mutex> lock (mutex);
    world().findAllTypesForFile (results, fileOrIdentifier);
}

bool LazyLv2Format::fileMightContainThisPluginType (const juce::String& fileOrIdentifier)
{
    return plugintrust::formOf (fileOrIdentifier) == plugintrust::Form::uri;
}

juce::String LazyLv2Format::getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier)
{
    // The URI stands in for the name, since looking up the real one would need the world.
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
    juce::FileSearchPath path;

    for (const auto& folder : getLv2SearchFolders())
        path.add (folder);

    return path;
}

void LazyLv2Format::createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                                          int initialBufferSize, PluginCreationCallback callback)
{
    // Declared outside the locked block so that the callback can run after the mutex is released;
    // it may then take as long as it likes without blocking a scan.
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
    hostedoutput::divertBeforePluginLoads(); // what it prints from now on goes to its log (the Standalone's)

    {
        // Runs on the message thread (JUCE posts creations here), where the LV2 format creates at once. The lock is
        // taken outside the guard: a jump out of the plug-in never leaves it held.
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        auto& lv2 = world();

        // A missing library or a failed load does not end the creation: the format is still asked,
        // and its own error reaches the callback.
        if (const auto library = findLv2Library (description.fileOrIdentifier); library.existsAsFile())
            loadLibrary (library);

        instance = pluginguard::createInstance (lv2, description, initialSampleRate, initialBufferSize, error);
    }

    // Only a fault is logged here; an ordinary refusal travels in the error text alone.
    if (instance == nullptr && pluginguard::moduleFaulted (description.fileOrIdentifier))
        writeHostBreadcrumb ("PLUG-IN FAULT: creating '" + description.name + "': " + error);

    callback (std::move (instance), error);
}

//==============================================================================
bool loadVst3Module (const juce::String& bundlePath)
{
    struct utsname names
    {
    };

    if (uname (&names) != 0 || ! juce::File::isAbsolutePath (bundlePath))
        return false;

    const juce::File bundle (bundlePath);
    // On an x86_64 machine, Foo.vst3 gives Contents/x86_64-linux/Foo.so. The library must carry
    // the bundle's own name, or the function returns false.
    const auto library = bundle.getChildFile ("Contents")
                             .getChildFile (juce::String (names.machine) + "-linux")
                             .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    return library.existsAsFile() && loadLibrary (library);
}

void GuardedVst3Format::findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                                             const juce::String& fileOrIdentifier)
{
    if (! format.fileMightContainThisPluginType (fileOrIdentifier))
        return;

    // The result is not needed: if nothing was loaded, the guarded scan below still runs and finds
    // out for itself.
    loadVst3Module (fileOrIdentifier);
    juce::String error;

    if (! pluginguard::findAllTypes (format, results, fileOrIdentifier, error))
        writeHostBreadcrumb ("PLUG-IN FAULT: scanning " + fileOrIdentifier + ": " + error);
}

void GuardedVst3Format::createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                                              int initialBufferSize, PluginCreationCallback callback)
{
    // On the message thread, where JUCE's format creates at once.
    hostedoutput::divertBeforePluginLoads(); // what it prints from now on goes to its log (the Standalone's)

    // A reference this format would not take is not handed to the system's loader; creation then
    // goes on and reports through the error text.
    if (format.fileMightContainThisPluginType (description.fileOrIdentifier))
        loadVst3Module (description.fileOrIdentifier);

    juce::String error;
    auto instance = pluginguard::createInstance (format, description, initialSampleRate, initialBufferSize, error);

    if (instance == nullptr && pluginguard::moduleFaulted (description.fileOrIdentifier))
        writeHostBreadcrumb ("PLUG-IN FAULT: creating '" + description.name + "': " + error);

    callback (std::move (instance), error);
}

void addHostedPluginFormats (juce::AudioPluginFormatManager& manager)
{
    // The manager takes ownership of each format. The order counts, as code that walks the formats
    // stops at the first one that answers.
    manager.addFormat (new GuardedVst3Format());
    manager.addFormat (new builtin::Format());
    manager.addFormat (new LazyLv2Format());
}

LazyLv2Format* findLv2Format (juce::AudioPluginFormatManager& manager)
{
    // The pointer returned still belongs to the manager and must not outlive it.
    for (auto* format : manager.getFormats())
        if (auto* lv2 = dynamic_cast<LazyLv2Format*> (format))
            return lv2;

    return nullptr;
}

} // namespace velmora::processor

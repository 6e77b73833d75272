#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** JUCE's VST3 format, with its plug-ins' creation and scans (a scan makes an instance of each class) behind the
    plug-in guard (pluginguard::createInstance, findAllTypes). The bundle's module is loaded first, outside the guard
    (loadVst3Module): what faults in the system's loader ends the process, and the dead-man and scan records name it.
*/
class GuardedVst3Format final : public juce::AudioPluginFormat
{
public:
    GuardedVst3Format() = default;

    juce::String getName() const override { return format.getName(); }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                              const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override
    {
        return format.fileMightContainThisPluginType (fileOrIdentifier);
    }
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override
    {
        return format.getNameOfPluginFromIdentifier (fileOrIdentifier);
    }
    bool pluginNeedsRescanning (const juce::PluginDescription& d) override { return format.pluginNeedsRescanning (d); }
    bool doesPluginStillExist (const juce::PluginDescription& d) override { return format.doesPluginStillExist (d); }
    bool canScanForPlugins() const override { return format.canScanForPlugins(); }
    bool isTrivialToScan() const override { return format.isTrivialToScan(); }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& directories, bool recursive,
                                             bool allowAsync) override
    {
        return format.searchPathsForPlugins (directories, recursive, allowAsync);
    }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return format.getDefaultLocationsToSearch(); }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

private:
    void createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                               int initialBufferSize, PluginCreationCallback callback) override;

    juce::VST3PluginFormat format;

    JUCE_DECLARE_NON_COPYABLE (GuardedVst3Format)
};

/** Loads the shared library of a VST3 bundle (Contents/<machine>-linux/<name>.so, where JUCE's format looks) and
    keeps it loaded; false when the bundle has none or it does not load. */
bool loadVst3Module (const juce::String& bundlePath);

/** JUCE's LV2 format, made on first use: its constructor loads the machine's whole LV2 world, which a host that
    never meets an LV2 plug-in should not pay for. Nothing that only looks at a reference's text (its name, whether
    it might be an LV2 URI, the search path) makes the world; everything else makes it once, then adds the folders
    LV2_PATH names besides JUCE's own (~/.lv2, /usr/lib/lv2, /usr/local/lib/lv2). Calls into the world are
    serialised, as lilv is not thread-safe: the scan thread and the message thread may both ask. Its plug-ins are
    created behind the plug-in guard, their library loaded first outside it (as GuardedVst3Format's).
*/
class LazyLv2Format final : public juce::AudioPluginFormat
{
public:
    LazyLv2Format();
    ~LazyLv2Format() override;

    /** True once the world was made (for tests of what a host costs before its first LV2 plug-in). */
    bool isWorldLoaded() const noexcept { return loaded.load(); }

    /** True when the world has a plug-in of this URI (makes the world). */
    bool knowsPlugin (const juce::String& uri);

    juce::String getName() const override { return juce::LV2PluginFormat::getFormatName(); }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>& results,
                              const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier (const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return true; }
    bool doesPluginStillExist (const juce::PluginDescription& description) override;
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath& directories, bool recursive,
                                             bool allowAsync) override;
    juce::FileSearchPath getDefaultLocationsToSearch() override;
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

private:
    void createPluginInstance (const juce::PluginDescription& description, double initialSampleRate,
                               int initialBufferSize, PluginCreationCallback callback) override;

    /** The format, made on first use; call with the mutex held. */
    juce::LV2PluginFormat& world();

    std::recursive_mutex mutex;
    std::unique_ptr<juce::LV2PluginFormat> format;
    std::atomic<bool> loaded { false };

    JUCE_DECLARE_NON_COPYABLE (LazyLv2Format)
};

/** The synth host's formats, in the order they are asked: VST3, the built-in kit and SoundFont format, LV2. */
void addHostedPluginFormats (juce::AudioPluginFormatManager& manager);

/** The host's LV2 format, or null when it has none. */
LazyLv2Format* findLv2Format (juce::AudioPluginFormatManager& manager);

} // namespace velmora::processor

/*
 * Gives the rack its way into the host for loading plugins. The restore check and the crash marks
 * are forwarded to helpers, while type lookup and instance creation go through the shared
 * formatManager.
 */
#include "SynthHost.h"

#include "HostLoadFiles.h"
#include "rack/layers/PluginLoadGuard.h"

bool SynthHost::isKnownPlugin (const juce::PluginDescription& description)
{
    return isTrustedRestorePath (description.fileOrIdentifier);
}

bool SynthHost::pluginCrashedLastLoad (const juce::PluginDescription& description)
{
    return rack::pluginCrashedLastLoad (description);
}

std::shared_ptr<void> SynthHost::markPluginLoadStart (const juce::PluginDescription& description)
{
    return rack::makeSharedLoadMark (description);
}

void SynthHost::findPluginTypes (const juce::String& path, juce::OwnedArray<juce::PluginDescription>& out)
{
    // Results are appended, so several formats can contribute for one path, and a path no format
    // accepts leaves the list as it was.
    for (auto* format : formatManager.getFormats())
        if (format->fileMightContainThisPluginType (path))
            format->findAllTypesForFile (out, path);
}

std::unique_ptr<juce::AudioProcessor> SynthHost::createInstance (const juce::PluginDescription& description,
                                                                 double rate, int block)
{
    juce::String error;
    auto instance = formatManager.createPluginInstance (description, rate, block, error);

    // The caller only sees null, so the reason for the failure is kept in the breadcrumb.
    if (instance == nullptr)
        writeHostBreadcrumb ("RACK LOAD FAILED: '" + description.name + "': " + error);

    return instance;
}

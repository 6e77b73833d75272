#include "processor/hosting/SynthHost.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/rack/layers/PluginLoadGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

bool SynthHost::isKnownPlugin (const juce::PluginDescription& description)
{
    return checkTrust (description.fileOrIdentifier, description.pluginFormatName).trusted;
}

bool SynthHost::pluginCrashedLastLoad (const juce::PluginDescription& description)
{
    return rack::pluginCrashedLastLoad (description);
}

std::shared_ptr<void> SynthHost::markPluginLoadStart (const juce::PluginDescription& description)
{
    return rack::makeSharedLoadMark (description);
}

std::unique_ptr<juce::AudioProcessor> SynthHost::createInstance (const juce::PluginDescription& description,
                                                                 double rate, int block)
{
    // The format manager's own text says why (no format takes the description, or the format's reason).
    loaded.lastCreationError.clear();
    auto instance = formatManager.createPluginInstance (description, rate, block, loaded.lastCreationError);

    if (instance == nullptr)
        writeHostBreadcrumb ("RACK LOAD FAILED: '" + description.name + "': " + loaded.lastCreationError);
    else
        loaded.lastCreationError.clear();

    return instance;
}

juce::Array<juce::PluginDescription> SynthHost::findTypesInFile (const juce::String& path)
{
    juce::Array<juce::PluginDescription> types;

    // Listing a file's types loads its module: only files a scan folder or the catalogue knows, and only by the
    // format whose form the reference has.
    const auto verdict = checkTrust (path, {});

    if (! verdict.trusted)
        return types;

    for (auto* format : formatManager.getFormats())
    {
        if (! plugintrust::formatTakes (format->getName(), verdict.form)
            || ! format->fileMightContainThisPluginType (path))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, path);

        if (found.isEmpty())
            continue;

        for (const auto* d : found)
            types.add (*d);

        break;
    }

    return types;
}

} // namespace velmora::processor

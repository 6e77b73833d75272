#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** How the rack makes plug-in instances. The processor's plug-in host implements it; the rack never loads a
    plug-in by itself.

    Every creation goes through `createGuarded`, which asks the crash guard first and marks the load while it
    runs, so that a plug-in that brings the host down is skipped the next time.
*/
class RackPluginFactory
{
public:
    virtual ~RackPluginFactory() = default;

    /** True when the description names a plug-in that a scan folder or the catalogue knows. A description read
        from a file is instantiated only then; any other is kept with its state and not loaded. */
    virtual bool isKnownPlugin (const juce::PluginDescription& description) = 0;

    /** True when an earlier load of this plug-in closed the host. */
    virtual bool pluginCrashedLastLoad (const juce::PluginDescription& description) = 0;

    /** Records that a load of this plug-in starts; the mark is cleared when the returned object goes. */
    virtual std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription& description) = 0;

    /** Creates an instance (not prepared), or null. May throw; callers catch. */
    virtual std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription& description,
                                                                  double sampleRate, int blockSize) = 0;

    /** Why the last createInstance gave no instance: the plug-in framework's own text (empty when it gave one,
        or gave no reason). */
    virtual juce::String getLastCreationError() const { return {}; }

    /** The plug-in types a file holds, from the first format that takes the file; empty when none does. */
    virtual juce::Array<juce::PluginDescription> findTypesInFile (const juce::String& path)
    {
        juce::ignoreUnused (path);
        return {};
    }
};

/** Why createGuarded gave no instance. */
enum class CreateResult
{
    created,
    unknown,
    crashedLastLoad,
    failed
};

/** Creates and prepares one instance through the factory: refuses plug-ins no scan folder or catalogue knows
    (unless requireKnown is false: copies of an instrument the user chose) and those that crashed their last load,
    marks the load while it runs (also when it ends by an exception), then applies the state (when given) and
    prepares the instance, both behind the plug-in guard (an instance that faults there gives none, and is kept,
    never deleted). When the creation itself fails, creationError (when given) gets the framework's reason. */
std::unique_ptr<juce::AudioProcessor> createGuarded (RackPluginFactory& factory,
                                                     const juce::PluginDescription& description,
                                                     const juce::MemoryBlock* state, double sampleRate, int blockSize,
                                                     CreateResult& result, bool requireKnown = true,
                                                     juce::String* creationError = nullptr);

/** The type a layer takes from a file: the first instrument among its types, else the first type; false when the
    file holds none. */
bool pickLayerPluginType (RackPluginFactory& factory, const juce::String& path, juce::PluginDescription& out);

/** What a failed createGuarded says to the user: for a failed creation the framework's reason, when it gave one. */
juce::String describeCreateFailure (CreateResult result, const juce::String& creationError = {});

/** Decodes plug-in state text ("byte count.base-64") only when the count fits both the text and the cap;
    false (and out emptied) otherwise. */
bool decodeStateText (const juce::String& text, juce::MemoryBlock& out, size_t cap = 64u * 1024u * 1024u);

} // namespace rack

} // namespace velmora::processor

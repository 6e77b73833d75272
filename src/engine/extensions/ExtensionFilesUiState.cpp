/*
 * Keeps an extension's tool panel states in one JSON file, an object with an entry per tool id. A
 * caller loads the states, takes or creates a tool's entry, changes it in place and saves the
 * whole object; until then the changes live only in memory.
 */
#include "engine/extensions/ExtensionFiles.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
juce::File toolUiStateFile (const juce::String& extensionId)
{
    const auto safe =
        extensionId.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.");
    return getExtensionDataFolder().getChildFile (safe + ".ui.json");
}

juce::var loadToolUiStates (const juce::String& extensionId)
{
    const auto states = readExtensionJsonFile (toolUiStateFile (extensionId));
    return states.getDynamicObject() != nullptr ? states : juce::var (new juce::DynamicObject());
}

// The entry returned shares its object with states, so edits to it are saved with them; when
// states holds no object, the entry is a detached one.
juce::var getToolUiState (juce::var& states, const juce::String& toolId)
{
    auto* object = states.getDynamicObject();

    if (object == nullptr)
        return juce::var (new juce::DynamicObject());

    // A list counts as an object to the framework's test: only a real object is kept
    if (object->getProperty (toolId).getDynamicObject() == nullptr)
        object->setProperty (toolId, juce::var (new juce::DynamicObject()));

    return object->getProperty (toolId);
}

bool saveToolUiStates (const juce::String& extensionId, const juce::var& states)
{
    const auto file = toolUiStateFile (extensionId);

    // The sleep falls only between attempts, so a full failure holds the calling thread for 400 ms
    // besides the writes.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);

        if (file.getParentDirectory().createDirectory() && writeExtensionJsonFile (file, states))
            return true;
    }

    return false;
}
} // namespace extensions

} // namespace velmora::engine

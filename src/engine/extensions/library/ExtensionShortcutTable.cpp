/*
 * Keeps a map from entry references to key texts and edits the settings object that the map is
 * read from. reload passes the loaded settings to readFrom, which replaces the whole map.
 * storeShortcut changes only the settings var it is given, so the map shows the change after the
 * settings are read again.
 */
#include "engine/extensions/library/ExtensionShortcutTable.h"

#include "engine/extensions/ExtensionFiles.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
void ExtensionShortcutTable::reload() { readFrom (loadLibrarySettings()); }

void ExtensionShortcutTable::readFrom (const juce::var& librarySettings)
{
    entries.clear();
    const auto shortcuts = librarySettings.getProperty ("shortcuts", {});

    // Values that are not strings, or are empty, are left out, so a stored reference has a key
    // text.
    if (auto* object = shortcuts.getDynamicObject(); object != nullptr && ! shortcuts.isArray())
        for (const auto& property : object->getProperties())
            if (property.value.isString() && property.value.toString().isNotEmpty())
                entries[property.name.toString()] = property.value.toString();
}

juce::String ExtensionShortcutTable::getKeyText (const juce::String& reference) const
{
    const auto found = entries.find (reference);
    return found != entries.end() ? found->second : juce::String();
}

juce::String ExtensionShortcutTable::makeReference (const juce::String& extensionId, const juce::String& entryId)
{
    return extensionId + "/" + entryId;
}

void ExtensionShortcutTable::splitReference (const juce::String& reference, juce::String& extensionId,
                                             juce::String& entryId)
{
    // "a/b/c" splits into "a" and "b/c": an entry id may contain slashes, an extension id may not.
    const int slash = reference.indexOfChar ('/');
    extensionId = slash < 0 ? reference : reference.substring (0, slash);
    entryId = slash < 0 ? juce::String() : reference.substring (slash + 1);
}

void ExtensionShortcutTable::storeShortcut (juce::var& librarySettings, const juce::String& reference,
                                            const juce::String& keyText)
{
    if (librarySettings.getDynamicObject() == nullptr || librarySettings.isArray())
        librarySettings = juce::var (new juce::DynamicObject());

    auto* settings = librarySettings.getDynamicObject();
    auto shortcuts = settings->getProperty ("shortcuts");

    if (shortcuts.getDynamicObject() == nullptr || shortcuts.isArray())
    {
        shortcuts = juce::var (new juce::DynamicObject());
        settings->setProperty ("shortcuts", shortcuts);
    }

    // The var shares its object by reference, so edits made through this pointer reach
    // librarySettings.
    auto* object = shortcuts.getDynamicObject();

    if (keyText.isNotEmpty())
    {
        const auto properties = object->getProperties(); // a copy: properties go while it is walked

        // This also drops the reference's own entry if it already had the key; it is set again
        // below.
        for (const auto& property : properties)
            if (property.value.toString() == keyText)
                object->removeProperty (property.name);

        object->setProperty (reference, keyText);
    }
    else
    {
        object->removeProperty (reference);
    }
}
} // namespace extensions

} // namespace velmora::engine

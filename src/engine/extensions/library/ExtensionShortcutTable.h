#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
/**
    The user's key shortcuts for extension entries, as library.json keeps them under "shortcuts": an object from
    "extension id/entry id" to the key's text description ("ctrl + alt + K"). A key is stored under one entry at
    most; storing it for another entry moves it. The table is a sorted copy of that object, read again by reload().
    Key presses are matched in the UI layer (the descriptions are juce::KeyPress texts). Message thread only.
*/
class ExtensionShortcutTable
{
public:
    /** Reads the "shortcuts" object of library.json again (empty when it is missing, unreadable or no object). */
    void reload();

    /** Reads the table from parsed library settings. */
    void readFrom (const juce::var& librarySettings);

    /** The entries, sorted by their reference. */
    const std::map<juce::String, juce::String>& getEntries() const noexcept { return entries; }
    bool isEmpty() const noexcept { return entries.empty(); }

    /** The key description stored for a reference, empty when it has none. */
    juce::String getKeyText (const juce::String& reference) const;

    /** "extension id/entry id". */
    static juce::String makeReference (const juce::String& extensionId, const juce::String& entryId);

    /** Splits a reference at its first "/" (the whole text is the extension id when there is none). */
    static void splitReference (const juce::String& reference, juce::String& extensionId, juce::String& entryId);

    /** Sets (keyText not empty, taking it from every other entry first) or removes the reference's key in the
        settings object; a "shortcuts" value that is no object is replaced by an empty one first.
    */
    static void storeShortcut (juce::var& librarySettings, const juce::String& reference, const juce::String& keyText);

private:
    std::map<juce::String, juce::String> entries;
};
} // namespace extensions

} // namespace velmora::engine

// Feeds arbitrary bytes to the shortcut table of the library settings ("library.json", which any program could have
// written): the table is read from it, one shortcut is stored (the first byte picks the entry and whether a key is
// set or removed), and the result is written and read back. A readable file keeps every key other than "shortcuts";
// a key stands under one entry at most; an unreadable file is never replaced. The run's home is a folder of its own.

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/library/ExtensionShortcutTable.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto home = fuzzrun::makeOwnHome ("extension-shortcut-table-fuzz");
    fuzzrun::keepFrameworkForTheRun();

    if (size < 1 || size > 256 * 1024)
        return 0;

    const int choice = data[0];
    ++data;
    --size;

    const auto file = extensions::getLibrarySettingsFile();
    require (file.getParentDirectory().createDirectory());
    require (file.replaceWithData (data, size));

    extensions::ExtensionShortcutTable table;
    table.reload();

    for (const auto& [reference, keyText] : table.getEntries())
        require (reference.isNotEmpty() && keyText.isNotEmpty());

    const auto before = extensions::readLibrarySettings();
    auto settings = before.values;
    const juce::String reference = "fuzz/entry" + juce::String (choice % 4);
    const juce::String keyText =
        (choice & 4) != 0 ? juce::String()
                          : "ctrl + alt + " + juce::String::charToString ((juce::juce_wchar) ('A' + choice % 26));
    extensions::ExtensionShortcutTable::storeShortcut (settings, reference, keyText);

    require (extensions::saveLibrarySettings (settings) != before.unreadable);

    if (before.unreadable)
    {
        // The user's damaged file stays as it was
        juce::MemoryBlock kept;
        require (file.loadFileAsData (kept) && kept.matches (data, size));
        return 0;
    }

    table.reload();
    require (table.getKeyText (reference) == keyText);

    if (keyText.isNotEmpty())
        for (const auto& [other, text] : table.getEntries())
            require (other == reference || text != keyText);

    // Everything beside "shortcuts" is kept
    const auto after = extensions::loadLibrarySettings();

    if (auto* object = before.values.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (property.name.toString() != "shortcuts")
                require (after.hasProperty (property.name));

    return 0;
}

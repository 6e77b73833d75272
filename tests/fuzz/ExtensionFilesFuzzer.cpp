// Feeds arbitrary bytes to the readers of the extensions' own files, which any program could have written: the
// first byte picks the file (the library settings, the trust list, an extension's store, a tool's panel states, a
// file a command picked, as text or as bytes, and a command result's "save" member), the rest is its content.
// Each reader gives an object or nothing, never refuses to write what it read, and keeps to its limits. The run's
// home is a folder of its own.

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

using namespace velmora::engine;

namespace
{
void write (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    require (file.getParentDirectory().createDirectory());
    require (file.replaceWithData (data, size));
}

/** A JSON object file read, written back as read, and read again: the same object. */
void readWriteRead (const juce::File& file)
{
    const auto value = extensions::readExtensionJsonFile (file);

    if (value.isVoid())
        return;

    require (extensions::isJsonObject (value));
    require (extensions::writeExtensionJsonFile (file, value));
    const auto again = extensions::readExtensionJsonFile (file);
    require (extensions::toExtensionJsonText (again) == extensions::toExtensionJsonText (value));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto home = fuzzrun::makeOwnHome ("extension-files-fuzz");
    fuzzrun::keepFrameworkForTheRun();

    if (size < 1 || size > 256 * 1024)
        return 0;

    const int reader = data[0] % 7;
    ++data;
    --size;

    if (reader == 0)
    {
        write (extensions::getLibrarySettingsFile(), data, size);
        const auto settings = extensions::readLibrarySettings();
        require (extensions::isJsonObject (settings.values));
        require (! settings.unreadable || ! extensions::isDeveloperModeOn());

        // An unreadable file is never replaced; a readable one is written back whole.
        require (extensions::saveLibrarySettings (settings.values) != settings.unreadable);
    }
    else if (reader == 1)
    {
        write (extensions::getTrustFile(), data, size);
        readWriteRead (extensions::getTrustFile());
    }
    else if (reader == 2)
    {
        const auto store = extensions::getStoresFolder().getChildFile ("fuzz.tool.json");
        write (store, data, size);
        readWriteRead (store);
    }
    else if (reader == 3)
    {
        write (extensions::toolUiStateFile ("fuzz.tool"), data, size);
        auto states = extensions::loadToolUiStates ("fuzz.tool");
        require (extensions::isJsonObject (states));
        require (extensions::isJsonObject (extensions::getToolUiState (states, "tool")));
        require (extensions::saveToolUiStates ("fuzz.tool", states));
    }
    else if (reader == 4 || reader == 5)
    {
        const auto picked = home.getChildFile ("picked.bin");
        write (picked, data, size);
        juce::String error;
        const auto file = extensions::readCommandFile (picked, reader == 5, error);
        require (extensions::isJsonObject (file) && file["name"].toString() == "picked.bin");

        if (reader == 5)
            require (file["bytes"].getArray() != nullptr && file["bytes"].getArray()->size() == (int) size);
    }
    else
    {
        juce::var save;

        if (parseJsonSafely (stringFromUtf8Strictly ((const char*) data, size), save).failed())
            return 0;

        juce::MemoryBlock bytes;
        juce::String error;

        if (! extensions::commandSaveBytes (save, bytes, error))
            require (error.isNotEmpty() && bytes.isEmpty());

        const auto name = extensions::commandSaveName (save);
        require (name.isNotEmpty() && ! name.containsAnyOf ("/\\") && name != "." && name != "..");
    }

    return 0;
}

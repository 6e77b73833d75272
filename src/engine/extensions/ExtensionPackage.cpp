/*
 * Turns a package's manifest bytes into a JSON object and reads tidied values from it. A manifest
 * that cannot be parsed becomes void, from which the readers here return empty text or an empty
 * list, so they can be called without checking first.
 */
#include "engine/extensions/ExtensionPackage.h"

#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
juce::String textOf (const juce::MemoryBlock& bytes)
{
    return stringFromUtf8Strictly (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

bool isValidExtensionId (const juce::String& id)
{
    if (id.isEmpty() || id.length() > 64)
        return false;

    // This test alone would admit capitals and accented letters; the character list below rules
    // those out. Together they accept "my-tool" and refuse "-tool" and "My-tool".
    if (! juce::CharacterFunctions::isLetterOrDigit (id[0]))
        return false;

    return id.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-_");
}

juce::StringArray readPermissions (const juce::var& manifest)
{
    juce::StringArray permissions;
    const auto* list = manifest.getProperty ("permissions", {}).getArray();

    if (list == nullptr)
        return permissions;

    for (const auto& element : *list)
    {
        const auto name = element.toString();

        // Unknown names are dropped without an error, so a manifest that asks for "synth",
        // "camera" and "synth" yields just "synth".
        if ((name == "clipboard" || name == "synth") && ! permissions.contains (name))
            permissions.add (name);
    }

    return permissions;
}

juce::String manifestText (const juce::var& manifest, const char* key)
{
    return manifest.getProperty (key, {}).toString().trim();
}

juce::String manifestCategory (const juce::var& manifest)
{
    return manifestText (manifest, "category").toLowerCase().substring (0, 20);
}

bool isSystemClutterFile (const juce::String& fileName) { return fileName == ".DS_Store" || fileName == "Thumbs.db"; }

juce::var parseManifest (const juce::MemoryBlock& bytes)
{
    juce::var manifest;

    if (parseJsonSafely (textOf (bytes), manifest).failed() || ! extensions::isJsonObject (manifest))
        return {};

    return manifest;
}
} // namespace extensions

} // namespace velmora::engine

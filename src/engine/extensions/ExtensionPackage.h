#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The rules of an extension package: its manifest, the id rule, permissions and the size limits. */
namespace extensions
{
/** The extension API level this program offers; a manifest "api" above it is refused. */
constexpr int apiLevel = 3;

constexpr juce::int64 maxMainScriptBytes = 2097152;
constexpr int maxPackageFiles = 500;
constexpr juce::int64 maxPackageBytes = 52428800;
constexpr int maxZipEntries = 300;
constexpr juce::int64 maxZipBytes = 5242880;
constexpr juce::int64 maxZipImageBytes = 1048576;
constexpr juce::int64 maxPresetFileBytes = 65536;
constexpr int maxPresetFiles = 200;

/** True for an id of 1 to 64 characters from "a-z0-9-_" that starts with a letter or digit (callers trim). */
bool isValidExtensionId (const juce::String& id);

/** The known permissions ("clipboard", "synth") that the manifest's "permissions" array names, each once, in
    the order of their first mention; nothing when "permissions" is not an array.
*/
juce::StringArray readPermissions (const juce::var& manifest);

/** A manifest value as trimmed text (empty when missing). */
juce::String manifestText (const juce::var& manifest, const char* key);

/** The manifest's "category": trimmed, lower-cased, its first 20 characters. */
juce::String manifestCategory (const juce::var& manifest);

/** True for the names that are never package content (".DS_Store", "Thumbs.db"), given a path's last part. */
bool isSystemClutterFile (const juce::String& fileName);

/** True for a JSON object (the framework counts arrays as objects too). */
inline bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

/** Bytes from a package or an archive as text: anything that is not well-formed UTF-8 becomes U+FFFD. */
juce::String textOf (const juce::MemoryBlock& bytes);

/** Parses a manifest's bytes (UTF-8) with the safe JSON reader; void unless they hold a JSON object. */
juce::var parseManifest (const juce::MemoryBlock& bytes);
} // namespace extensions

} // namespace velmora::engine

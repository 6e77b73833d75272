#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** What the inspection of an extension zip found; read by the installation of the same file. */
struct PackageInfo
{
    juce::String id, name, version;
    int api = 0;
    /** The top folder holding the package, with its "/", or empty when "manifest.json" is at the top. */
    juce::String prefix;
    /** The installed package folder with the same id, if any. */
    juce::File existingFolder;
    juce::String installedVersion;
    int fileCount = 0;
    juce::int64 totalSize = 0;
};

/** True for zip entries that are no package content: "__MACOSX/...", folder entries, ".DS_Store", "Thumbs.db". */
bool isIgnoredZipEntry (const juce::String& name);

/** Checks a zip against the package rules without writing anything; empty text on success, else the reason. */
juce::String inspectExtensionZip (const juce::File& zipFile, PackageInfo& info);

/** Moves a file or folder to the desktop's trash; true when it went. */
using MoveToTrash = std::function<bool (const juce::File&)>;

/** Unpacks the zip into "Installing" / id, checking every entry again by the inspection's rules and capping
    each entry and the whole by the bytes it really inflates to, then puts it in place of the installed version.
    The installed version is moved aside only once the new one is complete, and comes back when the new one
    cannot be put in place; once the new one is in place the old one goes to the trash, else stays in "Replaced".
    Empty text on success, else the reason.
*/
juce::String installExtensionZip (const juce::File& zipFile, const PackageInfo& info,
                                  const MoveToTrash& moveToTrash = {});

} // namespace velmora::engine

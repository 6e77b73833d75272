#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The fingerprint of an extension package and the limits of an installed package's folder. */
namespace extensions
{
/** One fingerprint run over a package folder: what it hashed and, when asked, the scripts it hashed. */
struct PackageFiles
{
    /** 64 lower-case hex digits. */
    juce::String fingerprint;
    /** The relative paths ("/" between folders), sorted by code point. */
    juce::StringArray files;
    juce::int64 totalSize = 0;
    /** The bytes hashed of every ".js" and ".json" file of at most 2 MiB, by relative path: loading runs these,
        never the files read again, so what runs is what was approved.
    */
    std::map<juce::String, juce::MemoryBlock> scripts;

    /** The kept bytes of a relative path, or nullptr. */
    const juce::MemoryBlock* findScript (const juce::String& relativePath) const;
};

/** Hashes a package: SHA-256 over its files sorted by relative path, each framed by its path and contents with
    their lengths (so no two packages share a stream), links by their path alone. ".DS_Store" and "Thumbs.db" are
    left out. keepScripts fills PackageFiles::scripts.
*/
PackageFiles readPackageFiles (const juce::File& folder, bool keepScripts);

/** The fingerprint alone; the file list and total size when asked. */
juce::String fingerprintFolder (const juce::File& folder, juce::StringArray* files = nullptr,
                                juce::int64* totalSize = nullptr);

/** Empty when the folder holds no link, at most 500 files and at most 50 MiB; else the reason. */
juce::String checkFolderLimits (const juce::File& folder);

/** True for a symbolic link (a file or folder). */
bool isLink (const juce::File& file);

/** The package-relative form of a path below folder, with "/" between parts. */
juce::String packageRelativePath (const juce::File& file, const juce::File& folder);
} // namespace extensions

} // namespace velmora::engine

#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The "Kits" folder in the user's Documents folder of the product; created when missing. */
juce::File getKitsFolder();

/** Writes the kit to a .vlkit file (relative paths from its folder) and makes it the kit's file. */
bool saveKitFile (KitPlayer& kit, const juce::File& file);

/** Opens a .vlkitz package (unpacked into the Kits folder) or a .vlkit file into the kit. An empty
    text on success, else the message for the user; the kit is untouched on failure.
*/
juce::String importKitPackage (KitPlayer& kit, const juce::File& file);

/** True when the kit file lies in a folder a .vlkitz package was unpacked into: saving over it would make the
    next import of that package open the edited copy instead of the package's own kit.
*/
bool isUnpackedPackageKit (const juce::File& kitFile);

/** The drum category of a sound file by its folder and file name: 0..11 (also the pad it goes to),
    100 sub bass, 50 percussion, 60 other.
*/
int classifyDrumSound (const juce::File& file);

/** Writes a .vlkitz package (the kit document and a copy of each sound); the number of sounds stored,
    or -1. An existing file is replaced only once the new package is complete.
*/
int writeKitPackage (const KitPlayer& kit, const juce::File& file);

/** Removes the macOS metadata an unpacked archive may hold: files whose name begins with "._" and anything whose
    path holds "__MACOSX" (both case-sensitive). The others keep their order; returns how many went.
*/
int dropMacMetadataEntries (juce::Array<juce::File>& files);

/** Limits of one unpacking. */
struct ZipUnpackLimits
{
    int maxEntries = 4096;
    int64_t maxEntryBytes = (int64_t) 512 << 20;
    int64_t maxTotalBytes = (int64_t) 1 << 30;
};

/** Unpacks every entry of a zip into folder, overwriting: only plain files and folders whose paths stay
    inside folder (symbolic links and escaping or absolute names are skipped), each written in full to a
    temporary file first and stamped with the entry's time. False when a file can't be written or a
    limit is exceeded (entries already unpacked stay).
*/
bool unpackZipSafely (juce::ZipFile& zip, const juce::File& folder, const ZipUnpackLimits& limits = {});

} // namespace velmora::engine

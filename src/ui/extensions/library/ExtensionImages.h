#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Pictures from outside (extension folders, the catalogue), tested before the framework's image readers see them. */
namespace extensions
{
/** The entries the process-wide picture cache of loadExtensionImage holds before it is emptied whole. */
constexpr int maxCachedExtensionImages = 300;

/** The decoded picture when the data passes isAcceptableImageHeader (at most 1 MiB of PNG or JPEG, 1 to 4096
    pixels each way) and the framework's PNG or JPEG reader decodes it; else a null image. Keeps no state: any
    thread.
*/
juce::Image decodeImageSafely (const juce::MemoryBlock& data);

/** A picture named by a path relative to an extension folder: null when the path is empty or leaves the folder,
    names no file, a link, a file over 1 MiB or one not ending in png, jpg or jpeg, or data decodeImageSafely
    refuses. Results (null ones too) are cached for the process by path, write time and size. Message thread.
*/
juce::Image loadExtensionImage (const juce::File& folder, const juce::String& relativePath);

/** How many pictures the cache of loadExtensionImage holds now (for tests). */
int getNumCachedExtensionImages();
} // namespace extensions

} // namespace velmora::ui

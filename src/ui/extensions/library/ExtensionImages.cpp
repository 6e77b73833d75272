/*
 * Loads small pictures for extensions through two gates: the path and file are tested first, then
 * the header of the bytes, before a decoder runs. Results sit in one process-wide map, which the
 * loader fills and the counter reads. The map has no lock, so calls that touch it must stay on one
 * thread.
 */
#include "ui/extensions/library/ExtensionImages.h"

#include "engine/extensions/ExtensionFingerprint.h"
#include "engine/extensions/library/ImageHeader.h"

#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace extensions
{
namespace
{
std::map<juce::String, juce::Image>& extensionImageCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}
} // namespace

juce::Image decodeImageSafely (const juce::MemoryBlock& data)
{
    if (! isAcceptableImageHeader (data.getData(), data.getSize()))
        return {};

    // The stream reads data in place without copying it, so data has to outlive the decoding.
    juce::MemoryInputStream stream (data, false);

    // 0x89 opens the PNG signature; whatever else passed the header test goes to the JPEG reader.
    if (static_cast<const juce::uint8*> (data.getData())[0] == 0x89)
    {
        juce::PNGImageFormat png;
        return png.decodeImage (stream);
    }

    juce::JPEGImageFormat jpeg;
    return jpeg.decodeImage (stream);
}

juce::Image loadExtensionImage (const juce::File& folder, const juce::String& relativePath)
{
    if (relativePath.isEmpty())
        return {};

    const auto file = folder.getChildFile (relativePath);

    // Containment is exact on Linux: the folder must be the file's parent or one of its ancestors.
    if (! file.isAChildOf (folder) || file.isDirectory() || ! file.existsAsFile() || isLink (file)
        || file.getSize() > (juce::int64) maxExtensionImageBytes || ! file.hasFileExtension ("png;jpg;jpeg"))
        return {};

    // An edited file gets a new key and is decoded again; its old entry stays until the map is
    // cleared.
    const auto key = file.getFullPathName() + "|" + juce::String (file.getLastModificationTime().toMilliseconds()) + "|"
                     + juce::String (file.getSize());
    auto& cache = extensionImageCache();

    if (auto found = cache.find (key); found != cache.end())
        return found->second;

    juce::MemoryBlock data;
    auto image = file.loadFileAsData (data) ? decodeImageSafely (data) : juce::Image();

    if ((int) cache.size() > maxCachedExtensionImages)
        cache.clear();

    cache[key] = image;
    return image;
}

int getNumCachedExtensionImages() { return (int) extensionImageCache().size(); }
} // namespace extensions

} // namespace velmora::ui

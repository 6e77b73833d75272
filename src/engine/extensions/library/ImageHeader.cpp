/*
 * Reads width and height straight from the leading bytes of a PNG or JPEG, without decoding a
 * pixel, and refuses other formats and headers that end too soon.
 */
#include "engine/extensions/library/ImageHeader.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
bool isAcceptableImageSide (juce::uint32 side) noexcept
{
    return side >= 1 && side <= (juce::uint32) maxExtensionImageSide;
}

juce::uint32 imageHeaderBigEndian32 (const juce::uint8* b) noexcept
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3];
}

juce::uint32 imageHeaderBigEndian16 (const juce::uint8* b) noexcept { return ((juce::uint32) b[0] << 8) | b[1]; }
} // namespace

bool isAcceptableImageHeader (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr || numBytes > maxExtensionImageBytes || numBytes < 5)
        return false;

    const auto* b = static_cast<const juce::uint8*> (data);

    if (numBytes >= 25 && b[0] == 0x89)
    {
        if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G')
            return false;

        // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, so
        // it starts at 16.
        return isAcceptableImageSide (imageHeaderBigEndian32 (b + 16))
               && isAcceptableImageSide (imageHeaderBigEndian32 (b + 20));
    }

    if (b[0] == 0xff && b[1] == 0xd8)
    {
        size_t p = 2;

        // Keeps b[p + 8], the last byte read below, inside the data.
        while (p + 9 < numBytes)
        {
            if (b[p] != 0xff)
            {
                ++p;
                continue;
            }

            const auto marker = b[p + 1];

            // The three excluded markers lie in the range but start no frame. Height and width
            // follow marker, length and precision: 2 + 2 + 1 = 5.
            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
                return isAcceptableImageSide (imageHeaderBigEndian16 (b + p + 5))
                       && isAcceptableImageSide (imageHeaderBigEndian16 (b + p + 7));

            // These markers carry no length. Other segments advance by at least 2, so the walk
            // ends.
            if ((marker >= 0xd0 && marker <= 0xd8) || marker == 0x01)
                p += 2;
            else
                p += imageHeaderBigEndian16 (b + p + 2) + 2;
        }
    }

    return false;
}
} // namespace extensions

} // namespace velmora::engine

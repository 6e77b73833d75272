/*
 * Recognises a font collection held in memory and rebuilds one of its fonts as a standalone file.
 * Extraction leaves the header checks to the count, then goes over the table records twice: first
 * to check their ranges and add up the output size, then to copy. The output is not allocated
 * until the whole directory has passed.
 */
#include "model/platform/FontCollection.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr int maxCollectionFonts = 256;
constexpr int maxFontTables = 256;

juce::uint32 readCollectionU32 (const juce::uint8* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

int readCollectionU16 (const juce::uint8* p) noexcept { return ((int) p[0] << 8) | (int) p[1]; }

void writeCollectionU32 (juce::uint8* p, juce::uint32 v) noexcept
{
    p[0] = (juce::uint8) (v >> 24);
    p[1] = (juce::uint8) (v >> 16);
    p[2] = (juce::uint8) (v >> 8);
    p[3] = (juce::uint8) v;
}
} // namespace

int countFontsInCollection (const void* data, size_t size)
{
    if (data == nullptr || size < 12 || size > maxFontCollectionBytes)
        return 0;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (std::memcmp (bytes, "ttcf", 4) != 0)
        return 0;

    const auto count = readCollectionU32 (bytes + 8);

    // The fonts' directory offsets start at byte 12, four bytes each, so 3 fonts need at least 24
    // bytes.
    if (count == 0 || count > (juce::uint32) maxCollectionFonts || 12 + (size_t) count * 4 > size)
        return 0;

    return (int) count;
}

juce::MemoryBlock extractFontFromCollection (const void* data, size_t size, int fontIndex)
{
    const int fonts = countFontsInCollection (data, size);

    if (fontIndex < 0 || fontIndex >= fonts)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const size_t directory = readCollectionU32 (bytes + 12 + (size_t) fontIndex * 4);

    // The order matters: size - directory is unsigned and would wrap to a huge value if directory
    // lay past the end.
    if (directory > size || size - directory < 12)
        return {};

    const int tables = readCollectionU16 (bytes + directory + 4);

    if (tables == 0 || tables > maxFontTables || size - directory - 12 < (size_t) tables * 16)
        return {};

    // The new file: the header and directory, then each table padded to 4 bytes
    const size_t headerSize = 12 + (size_t) tables * 16;
    size_t total = headerSize;

    for (int i = 0; i < tables; ++i)
    {
        const auto* record = bytes + directory + 12 + (size_t) i * 16;
        const size_t offset = readCollectionU32 (record + 8), length = readCollectionU32 (record + 12);

        if (offset > size || length > size - offset)
            return {};

        // Rounds up to a multiple of 4: a length of 5 adds 8, and so does a length of 8.
        total += (length + 3) & ~(size_t) 3;

        // Records may name overlapping ranges, so the sum can exceed the input's size and needs
        // its own limit.
        if (total > maxFontCollectionBytes)
            return {};
    }

    // Zero-filled, so the padding after a table needs no writing of its own.
    juce::MemoryBlock out (total, true);
    auto* dest = static_cast<juce::uint8*> (out.getData());
    std::memcpy (dest, bytes + directory, headerSize);
    size_t at = headerSize;

    for (int i = 0; i < tables; ++i)
    {
        const auto* record = bytes + directory + 12 + (size_t) i * 16;
        const size_t offset = readCollectionU32 (record + 8), length = readCollectionU32 (record + 12);
        std::memcpy (dest + at, bytes + offset, length);
        writeCollectionU32 (dest + 12 + (size_t) i * 16 + 8, (juce::uint32) at);
        at += (length + 3) & ~(size_t) 3;
    }

    return out;
}

} // namespace velmora::model

/*
 * Works out which characters a font can draw by parsing its character map straight from the file's
 * bytes. fromFontData locates the map, picks the best Unicode subtable and collects inclusive
 * character ranges from it; finish then sorts and merges them, which the binary search in contains
 * depends on. Numbers are read through ByteView, so a truncated table yields zeros or a failed
 * check instead of a read past the block.
 */
#include "ui/widgets/FontsGlyphCoverage.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Gives the number u32 reads for the same four bytes, so 'cmap' is 0x636d6170. Casting to uint8_t
// first keeps a negative char from spreading its sign over the other bytes.
constexpr uint32_t makeTag (char a, char b, char c, char d) noexcept
{
    return ((uint32_t) (uint8_t) a << 24) | ((uint32_t) (uint8_t) b << 16) | ((uint32_t) (uint8_t) c << 8)
           | (uint32_t) (uint8_t) d;
}

/** Big-endian reads that answer 0 outside the block instead of reading past it. */
struct ByteView
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;

    // Subtracting avoids offset + count, which could wrap. With size 10 and offset 8, a count of 2
    // passes and 3 fails.
    bool has (size_t offset, size_t count) const noexcept { return offset <= size && count <= size - offset; }

    uint16_t u16 (size_t offset) const noexcept
    {
        if (! has (offset, 2))
            return 0;

        return (uint16_t) ((bytes[offset] << 8) | bytes[offset + 1]);
    }

    uint32_t u32 (size_t offset) const noexcept
    {
        if (! has (offset, 4))
            return 0;

        return ((uint32_t) bytes[offset] << 24) | ((uint32_t) bytes[offset + 1] << 16)
               | ((uint32_t) bytes[offset + 2] << 8) | (uint32_t) bytes[offset + 3];
    }

    // Null bytes in the result mark a range that does not fit; callers test for that.
    ByteView sub (size_t offset, size_t count) const noexcept
    {
        if (! has (offset, count))
            return {};

        return { bytes + offset, count };
    }
};

/** Finds the "cmap" table of an OpenType/TrueType file, or of a WOFF container (inflating it when packed). */
bool findCharacterMap (ByteView font, juce::MemoryBlock& inflated, ByteView& table)
{
    // The resulting table points into either the font data or inflated, so both must outlive it.
    const auto signature = font.u32 (0);

    if (signature == makeTag ('w', 'O', 'F', 'F'))
    {
        const auto numTables = font.u16 (12);

        for (size_t i = 0; i < numTables; ++i)
        {
            // A WOFF header takes 44 bytes and each entry 20: tag, offset, packed length, full
            // length, checksum. Entry 2 starts at 84.
            const size_t entry = 44 + i * 20;

            if (! font.has (entry, 20))
                return false;

            if (font.u32 (entry) != makeTag ('c', 'm', 'a', 'p'))
                continue;

            const auto offset = font.u32 (entry + 4);
            const auto packedLength = font.u32 (entry + 8);
            const auto length = font.u32 (entry + 12);
            const auto packed = font.sub (offset, packedLength);

            // The cap of 16 MiB keeps a damaged length field from causing a huge allocation and
            // lets the length fit an int below.
            if (packed.bytes == nullptr || length == 0 || length > (1u << 24))
                return false;

            // WOFF stores a table raw when compression would not shrink it, so equal lengths mean
            // the bytes can be used in place.
            if (packedLength >= length)
            {
                table = packed.sub (0, length);
                return table.bytes != nullptr;
            }

            juce::GZIPDecompressorInputStream stream (new juce::MemoryInputStream (packed.bytes, packed.size, false),
                                                      true, juce::GZIPDecompressorInputStream::zlibFormat,
                                                      (juce::int64) length);
            inflated.setSize (length, true);

            if (stream.read (inflated.getData(), (int) length) != (int) length)
                return false;

            table = { static_cast<const uint8_t*> (inflated.getData()), length };
            return true;
        }

        return false;
    }

    // TrueType outlines, CFF outlines and Apple's older TrueType tag; other signatures, font
    // collections among them, are refused.
    if (signature != 0x00010000u && signature != makeTag ('O', 'T', 'T', 'O')
        && signature != makeTag ('t', 'r', 'u', 'e'))
        return false;

    const auto numTables = font.u16 (4);

    for (size_t i = 0; i < numTables; ++i)
    {
        // Here the header is 12 bytes and an entry 16, with a checksum before the offset, hence +8
        // and +12 below instead of WOFF's +4 and +12.
        const size_t entry = 12 + i * 16;

        if (! font.has (entry, 16))
            return false;

        if (font.u32 (entry) == makeTag ('c', 'm', 'a', 'p'))
        {
            table = font.sub (font.u32 (entry + 8), font.u32 (entry + 12));
            return table.bytes != nullptr;
        }
    }

    return false;
}

/** Rates a character-map subtable: 0 unusable, higher is better (full Unicode before the basic plane). */
int rateSubtable (uint16_t platform, uint16_t encoding, uint16_t format) noexcept
{
    // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 is the basic plane and 10 the
    // full range.
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));

    if (! unicode)
        return 0;

    if (format == 12)
        return 2;

    return format == 4 ? 1 : 0;
}
} // namespace

GlyphCoverage GlyphCoverage::fromFontData (const void* data, size_t size)
{
    GlyphCoverage coverage;

    if (data == nullptr || size == 0)
        return coverage;

    juce::MemoryBlock inflated;
    ByteView cmap;

    if (! findCharacterMap ({ static_cast<const uint8_t*> (data), size }, inflated, cmap))
        return coverage;

    // Pick the best Unicode subtable.
    size_t best = 0;
    int bestRating = 0;
    const auto numSubtables = cmap.u16 (2);

    for (size_t i = 0; i < numSubtables; ++i)
    {
        const size_t record = 4 + i * 8;

        if (! cmap.has (record, 8))
            break;

        const auto offset = cmap.u32 (record + 4);
        const auto rating = rateSubtable (cmap.u16 (record), cmap.u16 (record + 2), cmap.u16 (offset));

        // A strict comparison keeps the first of equally rated subtables, while a format 12 one
        // replaces a format 4 one found earlier.
        if (rating > bestRating && cmap.has (offset, 8))
        {
            best = offset;
            bestRating = rating;
        }
    }

    if (bestRating == 0)
        return coverage;

    if (cmap.u16 (best) == 12)
    {
        const auto numGroups = cmap.u32 (best + 12);

        for (size_t g = 0; g < numGroups; ++g)
        {
            const size_t group = best + 16 + g * 12;

            // Also ends the loop at the end of the table when a damaged count claims billions of
            // groups.
            if (! cmap.has (group, 12))
                return coverage;

            auto first = (juce::juce_wchar) cmap.u32 (group);
            const auto last = (juce::juce_wchar) cmap.u32 (group + 4);

            // Glyph numbers rise by one through a group, so only its first character can map to
            // glyph 0. A one-character group then has first > last and is dropped below.
            if (cmap.u32 (group + 8) == 0)
                ++first; // the first character of this group maps to the missing-glyph box

            if (first <= last && last <= 0x10ffff)
                coverage.add (first, last);
        }
    }
    else
    {
        // The field holds twice the segment count. Four parallel 16-bit arrays follow, with 2
        // padding bytes after the first: for 3 segments they start at best + 14, + 22, + 28 and +
        // 34.
        const size_t segments = cmap.u16 (best + 6) / 2;
        const size_t ends = best + 14;
        const size_t starts = ends + segments * 2 + 2;
        const size_t deltas = starts + segments * 2;
        const size_t rangeOffsets = deltas + segments * 2;

        if (! cmap.has (best, rangeOffsets + segments * 2 - best))
            return coverage;

        for (size_t s = 0; s < segments; ++s)
        {
            const auto start = cmap.u16 (starts + s * 2);
            const auto end = cmap.u16 (ends + s * 2);
            const auto delta = cmap.u16 (deltas + s * 2);
            const size_t rangeOffsetAt = rangeOffsets + s * 2;
            const auto rangeOffset = cmap.u16 (rangeOffsetAt);

            // 0xffff is left out because format 4 uses it for its closing segment, not for a
            // character.
            for (uint32_t c = start; c <= end && c < 0xffff; ++c)
            {
                uint16_t glyph = 0;

                if (rangeOffset == 0)
                {
                    // The sum wraps at 16 bits on purpose: 0x20 with delta 0xffe3 gives glyph 3.
                    glyph = (uint16_t) (c + delta);
                }
                else
                {
                    // The range offset counts bytes from its own position in the array, so the
                    // address starts at rangeOffsetAt, not at the table.
                    const size_t at = rangeOffsetAt + rangeOffset + (c - start) * 2;

                    if (cmap.has (at, 2) && cmap.u16 (at) != 0)
                        glyph = (uint16_t) (cmap.u16 (at) + delta);
                }

                if (glyph != 0)
                    coverage.add ((juce::juce_wchar) c, (juce::juce_wchar) c);
            }
        }
    }

    coverage.finish();
    coverage.known = true;
    return coverage;
}

// Joins only a range that directly follows the last one, so single characters 0x41, 0x42, 0x43
// become one range; other orders are left to finish.
void GlyphCoverage::add (juce::juce_wchar first, juce::juce_wchar last)
{
    if (! ranges.empty() && ranges.back().second + 1 == first)
        ranges.back().second = last;
    else
        ranges.emplace_back (first, last);
}

void GlyphCoverage::finish()
{
    std::sort (ranges.begin(), ranges.end());

    std::vector<CharacterRange> merged;

    for (const auto& range : ranges)
    {
        // The + 1 also joins neighbours: 1-3 and 4-6 become 1-6. Taking the larger end keeps 1-9
        // whole when 3-4 follows.
        if (! merged.empty() && range.first <= merged.back().second + 1)
            merged.back().second = std::max (merged.back().second, range.second);
        else
            merged.push_back (range);
    }

    ranges = std::move (merged);
}

bool GlyphCoverage::contains (juce::juce_wchar character) const noexcept
{
    // Finds the first range starting after the character, so only the one before it can hold it.
    // With 0x20-0x7e and 0xa0-0xff, 0x90 is checked against the first and fails.
    auto after = std::upper_bound (ranges.begin(), ranges.end(), character,
                                   [] (juce::juce_wchar c, const CharacterRange& r) { return c < r.first; });

    if (after == ranges.begin())
        return false;

    --after;
    return character <= after->second;
}

size_t GlyphCoverage::size() const noexcept
{
    size_t total = 0;

    for (const auto& range : ranges)
        total += (size_t) (range.second - range.first) + 1;

    return total;
}

} // namespace velmora::ui

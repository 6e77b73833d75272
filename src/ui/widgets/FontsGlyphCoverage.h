#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The set of characters a font file maps to a glyph, read from the file's character map.

    The framework has no portable way to ask a typeface whether it draws a character (a missing one may come back
    as an empty or a box glyph), so the UI reads the answer from the font data itself. Reads plain OpenType and
    TrueType files and WOFF 1.0 containers; anything it cannot read leaves the coverage unknown.
*/
class GlyphCoverage
{
public:
    /** An unknown coverage. */
    GlyphCoverage() = default;

    /** Reads the character map of a font file held in memory; unknown when the data cannot be read. */
    static GlyphCoverage fromFontData (const void* data, size_t size);

    /** True when the font data was read. */
    bool isKnown() const noexcept { return known; }

    /** True when the font maps the character to a real glyph (false for an unknown coverage). */
    bool contains (juce::juce_wchar character) const noexcept;

    /** The number of characters covered. */
    size_t size() const noexcept;

private:
    using CharacterRange = std::pair<juce::juce_wchar, juce::juce_wchar>; // first and last, inclusive

    void add (juce::juce_wchar first, juce::juce_wchar last);
    void finish();

    std::vector<CharacterRange> ranges;
    bool known = false;
};

} // namespace velmora::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/*  The typefaces the lessons need that JUCE's typeface list leaves out. On Linux JUCE scans single font files only,
    while Debian ships its CJK typefaces (fonts-noto-cjk: "Noto Sans CJK JP", ...) as font collections (.ttc). Those
    are found through fontconfig, and a font is loaded from its collection as a font file of its own. Message thread
    only; the lists and the loaded typefaces are kept for the process.
*/

/** The family names of the fonts in collections on this system (empty where fontconfig is not used). */
const juce::StringArray& getCollectionTypefaceNames();

/** The style names of a family found in a collection (the name compared ignoring case). */
juce::StringArray getCollectionTypefaceStyles (const juce::String& family);

/** Whether a family maps the character to a glyph, from fontconfig's character sets of its fonts; true when
    fontconfig does not know the family (nothing better is known then).
*/
bool typefaceFamilyHasCharacter (const juce::String& family, juce::juce_wchar character);

/** A family's style loaded from its collection, made once and kept; null when the collection has none. */
juce::Typeface::Ptr getCollectionTypeface (const juce::String& family, const juce::String& style);

} // namespace velmora::ui

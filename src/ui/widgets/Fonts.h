#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class GlyphCoverage;

//==============================================================================
/** The typefaces embedded in the program. */
enum class EmbeddedTypeface
{
    juraMedium,
    juraSemiBold,
    juraBold,
    sairaRegular,
    sairaSemiBold,
    sairaBold,
    symbols /**< DejaVu Sans: draws the symbols the two UI families lack. */
};

/** Every embedded typeface, in declaration order. */
constexpr EmbeddedTypeface allEmbeddedTypefaces[] = { EmbeddedTypeface::juraMedium,    EmbeddedTypeface::juraSemiBold,
                                                      EmbeddedTypeface::juraBold,      EmbeddedTypeface::sairaRegular,
                                                      EmbeddedTypeface::sairaSemiBold, EmbeddedTypeface::sairaBold,
                                                      EmbeddedTypeface::symbols };

/** Extra kerning of every UI and label font. */
constexpr float uiFontKerning = 0.01f;

/** The label fonts are this much taller than the UI fonts at the same nominal height. */
constexpr float labelFontHeightFactor = 1.14f;

/** One embedded typeface, created on first use and then shared for the life of the process (never null). */
juce::Typeface::Ptr getEmbeddedTypeface (EmbeddedTypeface which);

/** An embedded typeface's font file as the font package ships it (unpacked when it is stored packed; empty when the
    stored data cannot be read).
*/
juce::MemoryBlock readEmbeddedFontFile (EmbeddedTypeface which);

/** The characters an embedded typeface draws (read from its font data). */
const GlyphCoverage& getEmbeddedGlyphCoverage (EmbeddedTypeface which);

/** The shared Jura Medium typeface; fonts made from it at a height equal makeUiFont at that height. */
juce::Typeface::Ptr getJuraMediumTypeface();

/** The shared DejaVu Sans typeface that draws the symbols the UI families lack. */
juce::Typeface::Ptr getSymbolFallbackTypeface();

//==============================================================================
/*  Heights are in logical units: the editor applies the UI scale to everything it draws as one transform. */

/** The UI font (Jura Medium) at height, extra kerning 0.01. */
juce::Font makeUiFont (float height);

/** Jura SemiBold at height, extra kerning 0.01. */
juce::Font makeUiFontSemiBold (float height);

/** Jura Bold at height, extra kerning 0.01. */
juce::Font makeUiFontBold (float height);

/** The label font (Saira SemiCondensed Regular) at height x 1.14, extra kerning 0.01. */
juce::Font makeLabelFont (float height);

/** Saira SemiCondensed SemiBold at height x 1.14, extra kerning 0.01. */
juce::Font makeLabelFontSemiBold (float height);

/** Saira SemiCondensed Bold at height x 1.14, extra kerning 0.01. */
juce::Font makeLabelFontBold (float height);

/** A font of an embedded typeface at exactly the given height, extra kerning 0.01. */
juce::Font makeEmbeddedFont (EmbeddedTypeface which, float exactHeight);

//==============================================================================
/*  Text with a symbol fallback.

    The framework draws a character the font lacks as an empty or a box glyph; it does not look in another font.
    These functions split a text into runs: characters the font draws stay in it, the others are drawn in the
    embedded DejaVu Sans at the same height, kerning and width scale, on the same baseline.
*/

/** True when the character should be drawn by the fallback typeface instead of the font. */
bool needsSymbolFallback (const juce::Font& font, juce::juce_wchar character);

/** True when any character of the text should be drawn by the fallback typeface. */
bool textNeedsSymbolFallback (const juce::Font& font, const juce::String& text);

/** The fallback font that matches a font's height, kerning and horizontal scale. */
juce::Font makeSymbolFallbackFont (const juce::Font& font);

/** The width of a one-line text drawn with the fallback. */
float getTextWidthWithFallback (const juce::Font& font, const juce::String& text);

/** Appends one line of text with its baseline at (x, baselineY); returns the x after its last character. */
float addLineWithFallback (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text, float x,
                           float baselineY);

/** Draws one line of text in the area, placed by the justification, with the symbol fallback.
    When the text is too wide and useEllipsis is set it is cut and ends with "...".
*/
void drawTextWithFallback (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis = true);

/** Splits a text into lines no wider than maxWidth, breaking at spaces (and inside words that alone are too wide);
    newlines in the text always break.
*/
juce::StringArray wrapTextWithFallback (const juce::Font& font, const juce::String& text, float maxWidth);

/** Draws a wrapped text, line by line, at the font's height times lineSpacing; the block of lines is placed in the
    area by the justification. Returns the height of the block.
*/
float drawWrappedTextWithFallback (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                   juce::Rectangle<float> area, juce::Justification justification,
                                   float lineSpacing = 1.2f);

} // namespace velmora::ui

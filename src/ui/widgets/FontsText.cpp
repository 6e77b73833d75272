/*
 * Measures, cuts, wraps and draws text that may need two fonts: the caller's, and the embedded
 * symbol face for characters the caller's font lacks. FallbackClassifier chooses per character and
 * forEachRun groups equal choices into runs. Measuring and glyph placement both walk these runs
 * and advance by the same widths, so a line that was measured to fit is drawn at that width.
 * Cutting and wrapping rest on the measuring, and wrapped drawing hands its lines to the one-line
 * drawing.
 */
#include "ui/widgets/Fonts.h"

#include "ui/widgets/FontsGlyphCoverage.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Arrows, mathematical operators, technical signs, boxes, shapes, miscellaneous symbols and dingbats: the blocks
    a typeface of unknown coverage is assumed to lack.
*/
bool isSymbolBlock (juce::juce_wchar c) noexcept { return c >= 0x2190 && c <= 0x2bff; }

/** Decides, character by character, which font of a run draws it. */
class FallbackClassifier
{
public:
    // Recognises an embedded face by comparing pointers, which works because those typefaces are
    // shared instances. For another typeface coverage stays null. The references and pointers kept
    // here lead into the process-wide library.
    explicit FallbackClassifier (const juce::Font& font)
        : symbols (getEmbeddedGlyphCoverage (EmbeddedTypeface::symbols))
    {
        const auto face = font.getTypefacePtr();
        isFallbackItself = face == getSymbolFallbackTypeface();

        for (auto which : allEmbeddedTypefaces)
        {
            if (face == getEmbeddedTypeface (which))
            {
                const auto& candidate = getEmbeddedGlyphCoverage (which);

                // An embedded face that failed to load has an unknown coverage; using it would
                // make characters look missing, so the pointer stays null and the block rule
                // applies.
                if (candidate.isKnown())
                    coverage = &candidate;

                break;
            }
        }
    }

    bool needsFallback (juce::juce_wchar c) const noexcept
    {
        // A character that the symbol face lacks too stays in the caller's font, since switching
        // would gain nothing. Spaces and control characters do not start a fallback run.
        if (c <= ' ' || isFallbackItself || ! symbols.contains (c))
            return false;

        if (coverage != nullptr)
            return ! coverage->contains (c);

        // With no coverage to ask, the arrow 0x2192 goes to the fallback while the letter 0x00e9
        // stays.
        return isSymbolBlock (c);
    }

private:
    const GlyphCoverage& symbols;
    const GlyphCoverage* coverage = nullptr;
    bool isFallbackItself = false;
};

/** Calls fn (font, run) for each run of characters that one font draws, in order. */
template <typename RunFunction>
void forEachRun (const juce::Font& font, const juce::String& text, RunFunction&& fn)
{
    if (text.isEmpty())
        return;

    // Built once per text, because its constructor searches the embedded typefaces.
    const FallbackClassifier classifier (font);
    // Made when the first fallback run appears and reused for later ones, so plain text does not
    // pay for it.
    std::optional<juce::Font> fallback;
    juce::String run;
    bool runUsesFallback = false;

    // Hands over the collected run and empties it. It reads runUsesFallback, so it must run before
    // that flag takes the new character's value. If the font lacks the arrow, "Go → now" gives "Go
    // ", "→" and " now", with the middle run in the fallback font.
    auto flush = [&]
    {
        if (run.isEmpty())
            return;

        if (runUsesFallback)
        {
            if (! fallback.has_value())
                fallback = makeSymbolFallbackFont (font);

            fn (*fallback, run);
        }
        else
        {
            fn (font, run);
        }

        run.clear();
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool usesFallback = classifier.needsFallback (c);

        if (usesFallback != runUsesFallback)
            flush();

        runUsesFallback = usesFallback;
        run += c;
    }

    // No change of font follows the last run, so it has to be handed over here.
    flush();
}

/** The longest start of the text that fits in maxWidth together with a trailing "..."; empty when none does. */
juce::String curtail (const juce::Font& font, const juce::String& text, float maxWidth)
{
    const juce::String dots ("...");

    if (getTextWidthWithFallback (font, dots) > maxWidth)
        return {};

    int low = 0, high = text.length();

    while (low < high)
    {
        // Rounding up keeps the search moving: with low 4 and high 5, mid is 5, whereas rounding
        // down would give 4 and low = mid would repeat forever.
        const int mid = (low + high + 1) / 2;

        if (getTextWidthWithFallback (font, text.substring (0, mid).trimEnd() + dots) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }

    // low can be 0, which leaves the dots alone; they are known to fit from the check at the top.
    return text.substring (0, low).trimEnd() + dots;
}

// Fills lines greedily, measuring the whole candidate line each time a word is tried. Repeated
// spaces collapse into one, because empty tokens are removed.
void appendWrappedParagraph (const juce::Font& font, const juce::String& paragraph, float maxWidth,
                             juce::StringArray& lines)
{
    juce::StringArray words;
    words.addTokens (paragraph, " ", {});
    words.removeEmptyStrings();

    if (words.isEmpty())
    {
        // An empty paragraph still yields a line, so blank lines in the text keep their height.
        lines.add ({});
        return;
    }

    juce::String line;

    for (auto word : words)
    {
        const auto candidate = line.isEmpty() ? word : line + " " + word;

        if (getTextWidthWithFallback (font, candidate) <= maxWidth)
        {
            line = candidate;
            continue;
        }

        // The line is empty when the first word is already too wide; adding it would put a blank
        // line on top.
        if (line.isNotEmpty())
            lines.add (line);

        // A word wider than the line is broken wherever it must be.
        while (word.length() > 1 && getTextWidthWithFallback (font, word) > maxWidth)
        {
            // Takes at least one character even when that is too wide, so the word shrinks on each
            // pass. If three characters fit, "abcdefgh" gives "abc" and "def", and "gh" becomes
            // the current line, which later words may join.
            int fit = 1;

            while (fit < word.length() && getTextWidthWithFallback (font, word.substring (0, fit + 1)) <= maxWidth)
                ++fit;

            lines.add (word.substring (0, fit));
            word = word.substring (fit);
        }

        line = word;
    }

    lines.add (line);
}
} // namespace

// Builds a classifier for a single character; for a whole string textNeedsSymbolFallback builds
// just one.
bool needsSymbolFallback (const juce::Font& font, juce::juce_wchar character)
{
    return FallbackClassifier (font).needsFallback (character);
}

bool textNeedsSymbolFallback (const juce::Font& font, const juce::String& text)
{
    const FallbackClassifier classifier (font);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (classifier.needsFallback (p.getAndAdvance()))
            return true;

    return false;
}

juce::Font makeSymbolFallbackFont (const juce::Font& font)
{
    juce::Font fallback (getSymbolFallbackTypeface());
    fallback.setHeight (font.getHeight());
    fallback.setExtraKerningFactor (font.getExtraKerningFactor());
    fallback.setHorizontalScale (font.getHorizontalScale());
    return fallback;
}

float getTextWidthWithFallback (const juce::Font& font, const juce::String& text)
{
    float width = 0.0f;
    forEachRun (font, text,
                [&] (const juce::Font& runFont, const juce::String& run)
                { width += runFont.getStringWidthFloat (run); });
    return width;
}

float addLineWithFallback (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text, float x,
                           float baselineY)
{
    forEachRun (font, text,
                [&] (const juce::Font& runFont, const juce::String& run)
                {
                    // x is this function's own copy. It must advance after the glyphs are placed,
                    // so that the next run starts where this one ends.
                    glyphs.addLineOfText (runFont, run, x, baselineY);
                    x += runFont.getStringWidthFloat (run);
                });
    return x;
}

void drawTextWithFallback (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f)
        return;

    auto shown = text;

    if (useEllipsis && getTextWidthWithFallback (font, text) > area.getWidth())
        shown = curtail (font, text, area.getWidth());

    if (shown.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    // Lays the line out with its top at 0 and its left edge at 0; the width this returns is needed
    // to justify it, and the finished glyphs are then moved into place.
    const auto width = addLineWithFallback (glyphs, font, shown, 0.0f, font.getAscent());
    const auto height = font.getHeight();

    auto x = area.getX();
    auto y = area.getY();

    // An area at x 10, 100 wide, with 40 wide text gives x = 10 + 30 = 40. Left and top need no
    // branch, as x and y start there.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (area.getWidth() - width) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - width;

    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (area.getHeight() - height) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        y = area.getBottom() - height;

    // A count of -1 moves all the glyphs.
    glyphs.moveRangeOfGlyphs (0, -1, x, y);
    glyphs.draw (g);
}

juce::StringArray wrapTextWithFallback (const juce::Font& font, const juce::String& text, float maxWidth)
{
    juce::StringArray lines;
    juce::StringArray paragraphs;
    paragraphs.addLines (text);

    // The width is raised to at least 1, so a zero or negative maxWidth still gives lines.
    for (const auto& paragraph : paragraphs)
        appendWrappedParagraph (font, paragraph, juce::jmax (1.0f, maxWidth), lines);

    return lines;
}

float drawWrappedTextWithFallback (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                   juce::Rectangle<float> area, juce::Justification justification, float lineSpacing)
{
    const auto lines = wrapTextWithFallback (font, text, area.getWidth());
    const auto lineHeight = font.getHeight() * lineSpacing;
    const auto blockHeight = lineHeight * (float) lines.size();

    auto y = area.getY();

    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (area.getHeight() - blockHeight) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        y = area.getBottom() - blockHeight;

    // The caller's vertical flags have already placed the block. Centring each line in its own
    // strip splits the extra spacing evenly above and below it.
    const auto lineJustification =
        juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);

    for (const auto& line : lines)
    {
        // No ellipsis, as the lines are already broken to width; a single character too wide for
        // the area is drawn rather than cut.
        drawTextWithFallback (g, line, font, { area.getX(), y, area.getWidth(), lineHeight }, lineJustification, false);
        y += lineHeight;
    }

    return blockHeight;
}

} // namespace velmora::ui

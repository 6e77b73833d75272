/*
 * Chooses fonts for the lesson language and draws the lesson texts, cards, buttons and pills with
 * them. The language's list of typefaces is resolved to one family, a face is picked for the
 * weight, and an empty family means the program's own fonts. All text goes through
 * LessonRunWriter, which splits it into runs so that missing characters get another font;
 * measuring and drawing share makeLessonLine and so agree on widths. Chosen families, faces and
 * the installed names are kept in static storage for the life of the process, so a font installed
 * meanwhile is not noticed.
 */
#include "ui/lessons/LessonDrawing.h"

#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/LessonTypefaces.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <map>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The style names tried, in order, for a regular and for a bold lesson font. */
const char* const lessonRegularStyles[] = { "Regular", "Normal", "W3", "Medium" };
const char* const lessonBoldStyles[] = { "Semibold", "SemiBold", "W6", "Bold", "Medium" };

/** How lessons set a family in one weight: its style, and the typeface loaded from a font collection when JUCE's
    own list does not hold the family. Chosen once per family and weight.
*/
struct LessonFace
{
    juce::String style;
    // Null when JUCE lists the family itself; the font is then made by family name and style.
    juce::Typeface::Ptr collectionTypeface;
};

// The returned reference stays valid as the cache grows, because std::map does not move its
// entries.
const LessonFace& lessonFaceFor (const juce::String& family, bool bold)
{
    static std::map<juce::String, LessonFace> chosen;
    const auto key = family + (bold ? "|b" : "|r");

    if (const auto found = chosen.find (key); found != chosen.end())
        return found->second;

    auto styles = juce::Font::findAllTypefaceStyles (family);
    const bool inCollection = styles.isEmpty();

    if (inCollection)
        styles = getCollectionTypefaceStyles (family);

    LessonFace face;
    // This style remains if none of the wanted names is found.
    face.style = bold ? "Bold" : "Regular";

    // The wanted names form the outer loop, so their order decides and not the order in which the
    // family lists its styles: a family offering Bold and Semibold gives Semibold for a bold font.
    // The return leaves both loops at the first match and keeps the family's own spelling. The
    // parameter is generic because the two lists differ in length.
    auto tryList = [&] (const auto& wanted)
    {
        for (const char* name : wanted)
            for (const auto& have : styles)
                if (have.equalsIgnoreCase (name))
                {
                    face.style = have;
                    return;
                }
    };

    if (bold)
        tryList (lessonBoldStyles);
    else
        tryList (lessonRegularStyles);

    if (inCollection)
        face.collectionTypeface = getCollectionTypeface (family, face.style);

    return chosen.emplace (key, face).first->second;
}

juce::String lessonTypefaceListOf (const LessonLanguage& language)
{
#if JUCE_MAC
    return language.macFonts;
#elif JUCE_WINDOWS
    return language.windowsFonts;
#else
    return language.linuxFonts;
#endif
}

juce::Colour lessonAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** Chinese and Japanese text has no spaces: a line may break before any ideograph, kana or CJK mark (Korean, which
    spaces its words, is left to the word wrap).
*/
bool lessonAllowsBreakBefore (juce::juce_wchar c) noexcept
{
    // The Hangul letters from 0x3130 to 0x318f lie inside the wide CJK range below, so they have
    // to be excluded by name; the other two ranges are outside it.
    const bool hangul = (c >= 0x1100 && c <= 0x11ff) || (c >= 0x3130 && c <= 0x318f) || (c >= 0xac00 && c <= 0xd7af);
    const bool cjk = (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef)
                     || (c >= 0x20000 && c <= 0x2fa1f);

    if (! cjk || hangul)
        return false;

    // Closing marks, small kana and the prolonged sound mark never start a line
    static const juce::String noStart =
        juce::String::fromUTF8 ("、。，．・：；？！）」』】〉》〕］｝ー々ぁぃぅぇぉっゃゅょァィゥェォッャュョ");
    return ! noStart.containsChar (c);
}

/** Opening brackets keep the character after them on their line. */
bool lessonKeepsNextOnLine (juce::juce_wchar c) noexcept
{
    static const juce::String noEnd = juce::String::fromUTF8 ("（「『【〈《〔［｛");
    return noEnd.containsChar (c);
}

/** The family of a font made for a lesson typeface (neither the program's fonts nor "@appbody"); empty otherwise. */
juce::String lessonFamilyOf (const juce::Font& font)
{
    const auto family = getLessonFontFamily();

    // The typeface name is compared because the lesson functions also receive the program's own
    // fonts while a lesson family is set; those must count as having no lesson family.
    if (family.isEmpty() || family == lessonAppBodyFamily || ! font.getTypefaceName().equalsIgnoreCase (family))
        return {};

    return family;
}

/** The program's own font that stands in for a lesson typeface's missing characters: the same height and weight. */
juce::Font lessonStandInFont (const juce::Font& font)
{
    const auto& languages = getLessonLanguages();
    const int index = getLessonLanguageIndex();
    const bool thai = index >= 0 && index < (int) languages.size() && languages[(size_t) index].code == "th";
    const float height = font.getHeightInPoints() * (thai ? 1.27f : 1.4f);
    const bool bold = font.getTypefaceStyle().containsIgnoreCase ("bold")
                      || font.getTypefaceStyle().containsIgnoreCase ("semi") || font.getTypefaceStyle() == "W6";
    return bold ? makeUiFontSemiBold (height) : makeUiFont (height);
}

/**
    Appends lesson runs to styled text. A character goes to the run's font, or to its stand-in: the program's own
    font where a lesson typeface lacks it, the symbol typeface where the program's font lacks a symbol.

    JUCE's layout breaks lines only where white space starts or ends and where one run of the styled text ends,
    and it joins neighbouring runs of the same font and colour; so a break opportunity inside unspaced CJK text is
    made by starting a new run whose colour differs from the previous one's by 1/255 of alpha (which no one sees).
*/
struct LessonRunWriter
{
    // Held by reference, so the attributed string must outlive the writer.
    juce::AttributedString& out;
    // Off for text set on a single line, where extra runs would serve no purpose.
    bool breakCjk = true;
    // Tells which of the two shades is in use. It is kept between calls to append, so the
    // alternation carries on from one run to the next.
    bool alternate = false;

    void append (const juce::String& run, const juce::Font& font, juce::Colour colour)
    {
        if (run.isEmpty())
            return;

        const auto family = lessonFamilyOf (font);
        // Looks at the whole run once, so that text without such symbols skips the test for each
        // character.
        const bool checkSymbols = family.isEmpty() && textNeedsSymbolFallback (font, run);
        std::optional<juce::Font> standIn;

        auto usesStandIn = [&] (juce::juce_wchar c)
        {
            // Control characters such as line breaks are never looked up in the typeface and stay
            // with the run's own font.
            if (family.isNotEmpty())
                return c > ' ' && ! typefaceFamilyHasCharacter (family, c);

            return checkSymbols && needsSymbolFallback (font, c);
        };

        juce::String piece;
        bool pieceStandIn = false;
        juce::juce_wchar previous = 0;

        auto flush = [&]
        {
            if (piece.isEmpty())
                return;

            if (pieceStandIn && ! standIn.has_value())
                standIn = family.isNotEmpty() ? lessonStandInFont (font) : makeSymbolFallbackFont (font);

            // Alpha 255 becomes 254. A fully transparent colour is left alone, because 0 - 1 would
            // wrap round to 255 in a byte and make the text opaque.
            const auto shade =
                alternate && colour.getAlpha() > 0 ? colour.withAlpha ((juce::uint8) (colour.getAlpha() - 1)) : colour;
            out.append (piece, pieceStandIn ? *standIn : font, shade);
            piece.clear();
        };

        for (auto p = run.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // A space keeps the font of the text before it
            const bool standInHere = c == ' ' ? pieceStandIn : usesStandIn (c);

            // A change of font already separates the pieces, so the shade needs no switch here.
            // Flushing has to come before pieceStandIn is updated below, since flush reads it to
            // choose the font for the text collected so far.
            if (standInHere != pieceStandIn)
            {
                flush();
            }
            else if (breakCjk && piece.isNotEmpty() && lessonAllowsBreakBefore (c)
                     && ! lessonKeepsNextOnLine (previous))
            {
                flush();
                alternate = ! alternate;
            }

            pieceStandIn = standInHere;
            piece += c;
            previous = c;
        }

        flush();
    }
};

// Builds an unwrapped line. Both the measuring and the drawing functions use it, so they see the
// same split into fonts.
juce::AttributedString makeLessonLine (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString line;
    line.setWordWrap (juce::AttributedString::none);
    LessonRunWriter writer { line, false };
    writer.append (text, font, colour);
    return line;
}

float lessonLineWidth (const juce::AttributedString& line)
{
    float width = 0.0f;

    for (int i = 0; i < line.getNumAttributes(); ++i)
    {
        const auto& attribute = line.getAttribute (i);
        width += attribute.font.getStringWidthFloat (
            line.getText().substring (attribute.range.getStart(), attribute.range.getEnd()));
    }

    return width;
}
} // namespace

// One factor for all lesson sizes, at present 1. Code here still multiplies by it, and sizes
// passed to toLessonFontSize are expected to contain it already.
float getLessonScale() noexcept { return 1.0f; }

const juce::StringArray& getTutorialChapterNames()
{
    static const juce::StringArray names { "Basics", "Sound", "Curves & notes", "Vibrato", "DAW & export" };
    return names;
}

//==============================================================================
const juce::StringArray& getInstalledTypefaceNames()
{
    // Collected on the first call and then reused. Families found only in font collections are
    // added unless JUCE lists the same name, ignoring case.
    static const juce::StringArray names = []
    {
        auto all = juce::Font::findAllTypefaceNames();

        for (const auto& family : getCollectionTypefaceNames())
            all.addIfNotAlreadyThere (family, true);

        return all;
    }();

    return names;
}

// Takes names separated by "|" and returns the first installed one in the spelling the system
// uses. With "A|B" and only B installed the result is B; with neither installed it is A, so a list
// that names a family does not fall back to the empty result. The outcome is cached under the
// whole list.
juce::String resolveLessonFontFamily (const juce::String& typefaceList)
{
    if (typefaceList.isEmpty())
        return {};

    // The marker for the program's body font is not a typeface name, so it is passed through
    // without a search.
    if (typefaceList == lessonAppBodyFamily)
        return lessonAppBodyFamily;

    static std::map<juce::String, juce::String> resolved;

    if (const auto found = resolved.find (typefaceList); found != resolved.end())
        return found->second;

    const auto wanted = juce::StringArray::fromTokens (typefaceList, "|", "");
    juce::String family = wanted.isEmpty() ? juce::String() : wanted[0].trim();
    bool installed = false;

    for (const auto& name : wanted)
    {
        for (const auto& have : getInstalledTypefaceNames())
        {
            if (have.equalsIgnoreCase (name.trim()))
            {
                family = have;
                installed = true;
                break;
            }
        }

        // The inner break only leaves the search through the installed names; this one ends the
        // search through the wanted names, so a later entry cannot replace an earlier match.
        if (installed)
            break;
    }

    resolved.emplace (typefaceList, family);
    return family;
}

juce::String getLessonFontFamily() { return getLessonFontFamilyIn (getLessonLanguageIndex()); }

juce::String getLessonFontFamilyIn (int languageIndex)
{
    const auto& languages = getLessonLanguages();

    // An index outside the list gives an empty family, which makeLessonFontIn takes as a request
    // for the program's own fonts.
    if (languageIndex < 0 || languageIndex >= (int) languages.size())
        return {};

    return resolveLessonFontFamily (lessonTypefaceListOf (languages[(size_t) languageIndex]));
}

juce::Font makeLessonFont (int style, float size) { return makeLessonFontIn (getLessonLanguageIndex(), style, size); }

// Style 0 is regular, 1 semibold, and any other value the label font. That third font exists only
// without a lesson family: with one, every style but 0 uses the family's bold face.
juce::Font makeLessonFontIn (int languageIndex, int style, float size)
{
    const float s = getLessonScale();
    const auto family = getLessonFontFamilyIn (languageIndex);

    if (family.isEmpty())
    {
        if (style == 0)
            return makeUiFont (size * s);

        return style == 1 ? makeUiFontSemiBold (size * s) : makeLabelFontSemiBold (size * s);
    }

    if (family == lessonAppBodyFamily)
        return style == 0 ? makeUiFont (size * s) : makeUiFontSemiBold (size * s);

    const auto& languages = getLessonLanguages();
    const bool thai =
        languageIndex >= 0 && languageIndex < (int) languages.size() && languages[(size_t) languageIndex].code == "th";
    // The size is brought to a point height by a divisor that differs for Thai: 14 gives 10 points
    // normally and about 11 for Thai. lessonStandInFont multiplies by the same numbers to get
    // back.
    const float pointHeight = size * s / (thai ? 1.27f : 1.4f);
    const auto& face = lessonFaceFor (family, style != 0);

    if (face.collectionTypeface != nullptr)
        return juce::Font (face.collectionTypeface).withPointHeight (pointHeight);

    // The 12 is only there to construct the font; withPointHeight replaces it at once.
    return juce::Font (family, face.style, 12.0f).withPointHeight (pointHeight);
}

// Converts a size that already includes the lesson scale into the one makeLessonFont expects. The
// scale is divided out because that function applies it again, and the factor of 1.25 enlarges the
// text: 10 becomes 12.5 at scale 1.
float toLessonFontSize (float scaledSize) { return scaledSize / getLessonScale() * 1.25f; }

float getLessonTextWidth (const juce::Font& font, const juce::String& text)
{
    return lessonLineWidth (makeLessonLine (text, font, juce::Colours::black));
}

// Draws one line, clipped to the area. Without useEllipsis, text that is too wide is simply cut at
// the area's edge.
void drawLessonText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis)
{
    if (text.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    auto line = makeLessonLine (text, font, colour);

    if (useEllipsis && lessonLineWidth (line) > area.getWidth())
    {
        // The longest start of the text that fits together with "..."
        int low = 0, high = text.length();

        while (low < high)
        {
            // Rounding up matters: with low = 3 and high = 4, rounding down would give 3 again,
            // and low = mid would never end the loop. If not even one character fits, low stays 0
            // and only the dots are drawn.
            const int mid = (low + high + 1) / 2;

            if (lessonLineWidth (makeLessonLine (text.substring (0, mid).trimEnd() + "...", font, colour))
                <= area.getWidth())
                low = mid;
            else
                high = mid - 1;
        }

        line = makeLessonLine (text.substring (0, low).trimEnd() + "...", font, colour);
    }

    // Laid out from its left end, then the line's own box is placed in the area
    line.setJustification (juce::Justification::topLeft);
    // Measured again because the line may have been shortened above. The extra pixel of layout
    // width absorbs rounding, while the box that is placed in the area uses the measured width.
    const float width = lessonLineWidth (line);
    juce::TextLayout layout;
    layout.createLayout (line, width + 1.0f);
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    layout.draw (g, justification.appliedToRectangle (juce::Rectangle<float> (width, layout.getHeight()), area));
}

//==============================================================================
juce::AttributedString layoutLessonText (const juce::String& text, float size, juce::Colour colour)
{
    const float s = getLessonScale();
    juce::AttributedString out;
    out.setLineSpacing (3.0f * s);
    out.setJustification (juce::Justification::left);
    out.setWordWrap (juce::AttributedString::byWord);

    if (text.isEmpty())
        return out;

    enum class Mode
    {
        plain,
        emphasis,
        key
    };

    const float fontSize = toLessonFontSize (size);
    const juce::Font plainFont = makeLessonFont (0, fontSize);
    const juce::Font boldFont = makeLessonFont (1, fontSize);
    const juce::Font keyFont = makeLessonFont (1, fontSize * 0.92f);
    const juce::Colour textColour (getThemeManager().getTextColour());
    const juce::Colour accent = lessonAccent();

    Mode mode = Mode::plain;
    juce::String pending;
    // One writer serves all runs, so its alternating shade continues across changes of mode.
    LessonRunWriter writer { out };

    // Writes the collected text in the style of the current mode, so it must run before mode is
    // changed; otherwise the text before a mark would get the style that follows it.
    auto flush = [&]
    {
        if (pending.isEmpty())
            return;

        if (mode == Mode::plain)
            writer.append (pending, plainFont, colour);
        else if (mode == Mode::emphasis)
            writer.append (pending, boldFont, textColour);
        else
            writer.append (pending, keyFont, accent);

        pending.clear();
    };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '*')
        {
            flush();
            mode = mode == Mode::emphasis ? Mode::plain : Mode::emphasis;
        }
        else if (c == '[')
        {
            flush();
            // Modes do not nest. A key inside emphasis ends the emphasis, and the closing bracket
            // returns to plain text.
            mode = Mode::key;
        }
        else if (c == ']' && mode == Mode::key)
        {
            flush();
            mode = Mode::plain;
        }
        else
        {
            pending += c;
        }
    }

    flush();
    return out;
}

// Narrows a wrapped text so that its last line is not left very short, without adding a line. The
// layout passed in is always rebuilt, even when no balancing is needed.
void balanceTextLayout (juce::TextLayout& layout, const juce::AttributedString& text, float maxWidth)
{
    layout.createLayout (text, maxWidth);
    const int lines = layout.getNumLines();

    if (lines < 2)
        return;

    // A last line longer than 40 percent of the width is good enough: at 320 that means more than
    // 128.
    if (layout.getLine (lines - 1).getLineBoundsX().getLength() > 0.4f * maxWidth)
        return;

    // Searches for the narrowest width that keeps the line count. high is always a width known to
    // keep it, low starts at half. Seven halvings of a 160 pixel range bring the two within 1.25
    // pixels of each other.
    float low = maxWidth * 0.5f, high = maxWidth;

    for (int i = 0; i < 7; ++i)
    {
        const float mid = (low + high) * 0.5f;
        layout.createLayout (text, mid);

        if (layout.getNumLines() == lines)
            high = mid;
        else
            low = mid;
    }

    // The last trial in the loop may have used a width that was too narrow, so the layout is built
    // again from high. If the rounded width changes the number of lines after all, the full width
    // is restored.
    layout.createLayout (text, std::ceil (high) + 1.0f);

    if (layout.getNumLines() != lines)
        layout.createLayout (text, maxWidth);
}

//==============================================================================
juce::Colour getLessonCardColour()
{
    auto& themes = getThemeManager();
    const juce::Colour shaded (themes.getCurrentTheme().getShadedBackground());
    // In a light theme the card is white moved 12 percent towards the theme's shaded background; a
    // dark theme uses that background as it is.
    return themes.isLightTheme() ? juce::Colours::white.interpolatedWith (shaded, 0.12f) : shaded;
}

juce::Colour getLessonCardBorderColour()
{
    auto& themes = getThemeManager();
    const juce::Colour raised (themes.getRaisedColour());

    if (themes.isLightTheme())
        return juce::Colour ((juce::uint8) (raised.getRed() * 2 / 3), (juce::uint8) (raised.getGreen() * 2 / 3),
                             (juce::uint8) (raised.getBlue() * 2 / 3), (juce::uint8) 255);

    // The cast selects the overload that takes a byte, where 255 is fully opaque.
    return raised.withAlpha ((juce::uint8) 255);
}

// The shadow is the card's own path moved down, without blur, so it has to be drawn before the
// card that covers it.
void drawLessonCardShadow (juce::Graphics& g, const juce::Path& cardPath)
{
    const float s = getLessonScale();
    const bool light = getThemeManager().isLightTheme();
    g.setColour (juce::Colours::black.withAlpha (light ? 0.14f : 0.35f));
    g.fillPath (cardPath, juce::AffineTransform::translation (0.0f, (light ? 3.0f : 5.0f) * s));
}

juce::Path makeLessonCardPath (juce::Rectangle<float> card, float s)
{
    // The top right corner is cut off diagonally. Limiting the cut to the card's width and height
    // keeps the points in order on a very small card.
    const float cut = std::min ({ 12.0f * s, card.getWidth(), card.getHeight() });
    juce::Path path;
    path.startNewSubPath (card.getX(), card.getY());
    path.lineTo (card.getRight() - cut, card.getY());
    path.lineTo (card.getRight(), card.getY() + cut);
    path.lineTo (card.getRight(), card.getBottom());
    path.lineTo (card.getX(), card.getBottom());
    path.closeSubPath();
    return path;
}

void drawLessonCloseCross (juce::Graphics& g, juce::Rectangle<float> r, float s, float thickness)
{
    // Only the centre of the rectangle is used: the cross keeps its size however large the
    // rectangle is.
    const auto c = r.getCentre();
    const float d = 4.0f * s;
    g.setColour (juce::Colour (getThemeManager().getSecondaryTextColour()));
    g.drawLine (c.x - d, c.y - d, c.x + d, c.y + d, thickness);
    g.drawLine (c.x - d, c.y + d, c.x + d, c.y - d, thickness);
}

float lessonPerceivedBrightness (juce::Colour c) noexcept
{
    const float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    // The weights add up to 1, so the result runs from 0 for black to 1 for white. Green counts
    // most: pure green gives about 0.83, pure blue about 0.26. Callers use 0.5 as the border
    // between dark and bright.
    return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
}

void drawLessonButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& label, bool primary,
                       float nominalSize)
{
    const float s = getLessonScale();
    auto& themes = getThemeManager();
    const auto accent = themes.getAccentColour();
    const float labelSize = nominalSize * 1.25f;

    if (getLessonFontFamily().isEmpty())
    {
        drawCard (g, bounds, label, primary, accent, s, labelSize * s);
        return;
    }

    drawCard (g, bounds, {}, primary, accent, s, labelSize * s);

    const bool light = themes.isLightTheme();
    juce::Colour colour;

    if (primary)
        colour = light ? juce::Colours::white : juce::Colour (pickReadableTextColour (accent));
    else
        colour = juce::Colour (themes.getCurrentTheme().hasBrightButton() ? 0xff243130u : 0xff94a3b8u);

    // The size is passed without the scale, because makeLessonFont multiplies by it; drawCard
    // above gets it already multiplied.
    const auto font = makeLessonFont (2, labelSize);

    // Bright labels get a dark copy one scaled pixel lower. Of the two colours for secondary
    // buttons, the grey 0xff94a3b8 has a brightness of about 0.63 and gets the shadow; the dark
    // 0xff243130 does not.
    if (lessonPerceivedBrightness (colour) > 0.5f)
    {
        drawLessonText (g, label, font, juce::Colours::black.withAlpha (primary && light ? 0.35f : 0.4f),
                        bounds.translated (0.0f, s), juce::Justification::centred);
    }

    drawLessonText (g, label, font, colour, bounds, juce::Justification::centred);
}

float getLessonButtonWidth (float s, const juce::String& label)
{
    // Measures with the same font style as drawLessonButton, at a nominal size of 12.5, and adds
    // 18 scaled pixels on each side.
    return getLessonTextWidth (makeLessonFont (2, toLessonFontSize (12.5f * s)), label) + 36.0f * s;
}

float getLanguageButtonWidth()
{
    const float s = getLessonScale();
    const auto& languages = getLessonLanguages();
    const int index = getLessonLanguageIndex();
    // Falls back to "EN" when the language index is outside the list.
    const juce::String label =
        index >= 0 && index < (int) languages.size() ? languages[(size_t) index].shortLabel : juce::String ("EN");
    return getLessonTextWidth (makeLessonFont (2, toLessonFontSize (10.0f * s)), label) + 28.0f * s;
}

// Draws the options as one joined row of equal pills. outBounds may be null; otherwise it must
// have room for one rectangle per label, and each pill's bounds are written there. A selected
// index that matches no label leaves all pills unselected.
void drawOptionPills (juce::Graphics& g, juce::Rectangle<float>* outBounds, const juce::StringArray& labels,
                      int selected, float x, float y, float pillWidth, float height)
{
    const float s = getLessonScale();
    auto& themes = getThemeManager();
    const juce::Colour accent (themes.getAccentColour());
    const bool light = themes.isLightTheme();
    const int n = labels.size();
    const auto font = makeLessonFont (2, toLessonFontSize (10.0f * s));
    const bool brightFace = lessonPerceivedBrightness (juce::Colour (getButtonFaceColour())) > 0.5f;

    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> pill (x + (float) i * pillWidth, y, pillWidth, height);

        if (outBounds != nullptr)
            outBounds[i] = pill;

        // A lone pill is tested first, because index 0 would otherwise make it the first of a row.
        const auto style = n == 1 ? CardStyle::single
                                  : (i == 0 ? CardStyle::first : (i == n - 1 ? CardStyle::last : CardStyle::middle));
        const auto path = makeCardPath (pill, style, s);
        const bool isSelected = i == selected;
        drawCardBackground (g, path, pill, false, accent.getARGB(), false);

        if (isSelected)
        {
            // The clip keeps the tint and the 2 pixel underline inside the pill's shape. It ends
            // with this block, so the outline drawn next, which lies half outside the path, is not
            // cut.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (path);
            g.setColour (accent.withAlpha (light ? 0.1f : 0.08f));
            g.fillRect (pill);
            g.setColour (accent);
            g.fillRect (pill.withTop (pill.getBottom() - 2.0f * s));
        }

        if (isSelected)
        {
            // The cast selects the byte overload of withAlpha; 0xd9 is 217 of 255, about 85
            // percent.
            g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
            g.strokePath (path, juce::PathStrokeType (1.0f));
        }

        // Text colours follow the brightness of the button face and not the theme's light flag, so
        // they contrast with what is drawn behind them. The selected label gets the stronger
        // colour of each pair.
        drawLessonText (g, labels[i], font,
                        juce::Colour (brightFace ? (isSelected ? 0xff111111u : 0xff555555u)
                                                 : (isSelected ? 0xfff1f5f9u : 0xffb0bec5u)),
                        pill.withTrimmedBottom (s), juce::Justification::centred);
    }
}

} // namespace velmora::ui

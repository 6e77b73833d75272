/*
 * Checks that interface text comes from the typefaces embedded in the program and that a character
 * the chosen font lacks is drawn from the symbol typeface. Embedded data gives a typeface and a
 * coverage table, the makers wrap the typeface in a font, and the fallback helpers measure, wrap
 * and draw texts that mix both fonts. Further tests cover JUCE's stock widgets under the
 * look-and-feel and the recorder that reports missing glyphs. Tests that change the default
 * look-and-feel put the old one back and clear the typeface cache, because both are shared by the
 * whole process.
 */
#include "ui/widgets/FontsTestSupport.h"

#include <ui/widgets/Fonts.h>
#include <ui/widgets/FontsGlyphCoverage.h>
#include <ui/widgets/SafeFontLookAndFeel.h>

#include <support/GlyphAudit.h>

#include <cstring>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace velmora::ui;

using namespace widgetstest;

namespace
{
// juce::String takes a plain char pointer as ASCII, so the UTF-8 bytes have to be marked as such.
// A hex escape in a C++ literal also swallows hex digits that follow it: split the literal before
// a letter from a to f.
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

/** The symbols the interface draws: ✕ ⚠ ✓ ● · — ♭ ♯ ∞ ± → ¢ ▾ ♫ ▸ */
const juce::String& uiSymbols()
{
    static const auto symbols = utf8 ("\xe2\x9c\x95\xe2\x9a\xa0\xe2\x9c\x93\xe2\x97\x8f\xc2\xb7\xe2\x80\x94\xe2\x99\xad"
                                      "\xe2\x99\xaf\xe2\x88\x9e\xc2\xb1\xe2\x86\x92\xc2\xa2\xe2\x96\xbe\xe2\x99\xab"
                                      "\xe2\x96\xb8");
    return symbols;
}

// A function pointer per maker lets one loop test them all. heightFactor is the font's height over
// the height asked for: a label font of 10 comes out at 11.4.
struct MakerCase
{
    const char* name;
    juce::Font (*maker) (float);
    EmbeddedTypeface face;
    float heightFactor;
};

const MakerCase makerCases[] = {
    { "makeUiFont", makeUiFont, EmbeddedTypeface::juraMedium, 1.0f },
    { "makeUiFontSemiBold", makeUiFontSemiBold, EmbeddedTypeface::juraSemiBold, 1.0f },
    { "makeUiFontBold", makeUiFontBold, EmbeddedTypeface::juraBold, 1.0f },
    { "makeLabelFont", makeLabelFont, EmbeddedTypeface::sairaRegular, 1.14f },
    { "makeLabelFontSemiBold", makeLabelFontSemiBold, EmbeddedTypeface::sairaSemiBold, 1.14f },
    { "makeLabelFontBold", makeLabelFontBold, EmbeddedTypeface::sairaBold, 1.14f },
};

/** Draws a text with the symbol fallback, centred in a new image. */
juce::Image drawWithFallback (const juce::String& text, const juce::Font& font, int width = 48, int height = 48)
{
    return paintImage (width, height,
                       [&] (juce::Graphics& g)
                       {
                           g.setColour (juce::Colours::white);
                           drawTextWithFallback (g, text, font, { 0.0f, 0.0f, (float) width, (float) height },
                                                 juce::Justification::centred, false);
                       });
}
} // namespace

//==============================================================================
TEST (Fonts, EmbeddedTypefacesAreTheEmbeddedFamiliesNotASystemFallback)
{
    struct Case
    {
        EmbeddedTypeface face;
        const char* family;
        const char* weight; // in the family name or the style
    };

    const Case cases[] = {
        { EmbeddedTypeface::juraMedium, "Jura", "Medium" },
        { EmbeddedTypeface::juraSemiBold, "Jura", "SemiBold" },
        { EmbeddedTypeface::juraBold, "Jura", "Bold" },
        { EmbeddedTypeface::sairaRegular, "Saira SemiCondensed", "Regular" },
        { EmbeddedTypeface::sairaSemiBold, "Saira SemiCondensed", "SemiBold" },
        { EmbeddedTypeface::sairaBold, "Saira SemiCondensed", "Bold" },
        { EmbeddedTypeface::symbols, "DejaVu Sans", "" },
    };

    for (const auto& c : cases)
    {
        const auto face = getEmbeddedTypeface (c.face);
        ASSERT_NE (face, nullptr);
        // The weight may stand in the family name or in the style, so both are searched together.
        const auto nameAndStyle = face->getName() + " " + face->getStyle();

        EXPECT_TRUE (face->getName().startsWith (c.family)) << nameAndStyle;
        EXPECT_TRUE (nameAndStyle.contains (c.weight)) << nameAndStyle;

        // The character map comes from the embedded data: the Latin letters are there.
        const auto& coverage = getEmbeddedGlyphCoverage (c.face);
        // contains also answers false when the font data could not be read, so isKnown is checked
        // first. The highest code point, 0x10ffff, must be absent, which catches a table that says
        // yes to everything.
        EXPECT_TRUE (coverage.isKnown()) << nameAndStyle;
        EXPECT_TRUE (coverage.contains ('A') && coverage.contains ('z') && coverage.contains ('0')) << nameAndStyle;
        EXPECT_FALSE (coverage.contains (0x10ffff)) << nameAndStyle;
    }
}

TEST (Fonts, TypefacesAreCreatedOncePerProcess)
{
    // Compares the pointers, not the fonts' names: a second call has to return the same object.
    for (auto which : allEmbeddedTypefaces)
        EXPECT_EQ (getEmbeddedTypeface (which).get(), getEmbeddedTypeface (which).get());

    ScopedTestSettings settings;
    EXPECT_EQ (getJuraMediumTypeface().get(), makeUiFont (12.0f).getTypefacePtr().get());
    EXPECT_EQ (getSymbolFallbackTypeface().get(), getEmbeddedTypeface (EmbeddedTypeface::symbols).get());
}

// The UI scale is the editor's transform (see the editor's scale tests): a maker's height is the same at every scale
TEST (Fonts, MakersUseTheirFaceAtTheirHeightAtEveryUiScaleWithKerning)
{
    for (const int percent : { 100, 150, 75 })
    {
        // Created anew in each pass, after the previous one is destroyed, so two scales do not
        // overlap.
        ScopedTestSettings settings (percent);

        for (const auto& c : makerCases)
        {
            const auto font = c.maker (10.0f);
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (percent) + "%");

            EXPECT_EQ (font.getTypefacePtr().get(), getEmbeddedTypeface (c.face).get());
            // A label font asked for at 10 has to be 11.4 high at 75, 100 and 150 percent alike;
            // scaling here as well would apply the UI scale twice.
            EXPECT_NEAR (font.getHeight(), 10.0f * c.heightFactor, 1.0e-3f);
            EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.01f);
        }
    }
}

TEST (Fonts, EveryUiSymbolDrawsInkWithEveryUiFont)
{
    ScopedTestSettings settings;

    for (const auto& c : makerCases)
    {
        const auto font = c.maker (24.0f);

        for (auto p = uiSymbols().getCharPointer(); ! p.isEmpty();)
        {
            const auto symbol = juce::String::charToString (p.getAndAdvance());
            const auto ink = countInk (drawWithFallback (symbol, font), {}, 40);

            // Ink alone does not prove the right glyph, as a missing-glyph box is ink too;
            // FallbackGlyphIsTheSymbolNotTheMissingGlyphBox settles that.
            EXPECT_GT (ink, 0) << c.name << " " << symbol;
        }
    }
}

TEST (Fonts, CharactersAFontLacksGoToTheFallbackAndOthersStay)
{
    ScopedTestSettings settings;
    const auto jura = makeUiFont (12.0f);
    const auto& juraCoverage = getEmbeddedGlyphCoverage (EmbeddedTypeface::juraMedium);

    for (auto p = uiSymbols().getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Tied to the coverage table and not to a fixed list, so the check holds for symbols Jura
        // has as well as for those it lacks.
        EXPECT_EQ (needsSymbolFallback (jura, c), ! juraCoverage.contains (c)) << (int) c;
    }

    // Jura has no ✕ (and the framework would draw a box for it); letters and spaces never fall back.
    EXPECT_TRUE (needsSymbolFallback (jura, 0x2715));
    EXPECT_FALSE (needsSymbolFallback (jura, 'A'));
    EXPECT_FALSE (needsSymbolFallback (jura, ' '));
    EXPECT_FALSE (needsSymbolFallback (makeSymbolFallbackFont (jura), 0x2715));
    EXPECT_TRUE (textNeedsSymbolFallback (jura, utf8 ("Close \xe2\x9c\x95")));
    EXPECT_FALSE (textNeedsSymbolFallback (jura, "Close"));

    const auto fallback = makeSymbolFallbackFont (jura);
    EXPECT_EQ (fallback.getTypefacePtr().get(), getSymbolFallbackTypeface().get());
    // Size and kerning carry over from the font being replaced, so a symbol does not change the
    // size or spacing of its line.
    EXPECT_FLOAT_EQ (fallback.getHeight(), jura.getHeight());
    EXPECT_FLOAT_EQ (fallback.getExtraKerningFactor(), jura.getExtraKerningFactor());
}

TEST (Fonts, FallbackGlyphIsTheSymbolNotTheMissingGlyphBox)
{
    ScopedTestSettings settings;
    const auto jura = makeEmbeddedFont (EmbeddedTypeface::juraMedium, 40.0f);
    const auto cross = utf8 ("\xe2\x9c\x95");

    // The fallback draws the glyph of the symbol typeface itself (on the UI font's baseline, so it may sit a
    // pixel higher or lower).
    const auto viaFallback = inkBounds (drawWithFallback (cross, jura, 64, 64), 40);
    // Starts from the symbol font, so no fallback takes part. The horizontal values have to match
    // exactly, which a box drawn in Jura would hardly do.
    const auto direct = inkBounds (drawWithFallback (cross, makeSymbolFallbackFont (jura), 64, 64), 40);
    ASSERT_FALSE (direct.isEmpty());
    EXPECT_EQ (viaFallback.getX(), direct.getX());
    EXPECT_EQ (viaFallback.getWidth(), direct.getWidth());
    EXPECT_NEAR (viaFallback.getHeight(), direct.getHeight(), 1);
    EXPECT_NEAR (viaFallback.getY(), direct.getY(), 2);
}

TEST (Fonts, MixedRunsShareOneBaselineAndAddUpInWidth)
{
    ScopedTestSettings settings;
    const auto font = makeUiFont (14.0f);
    const auto fallback = makeSymbolFallbackFont (font);
    const auto text = utf8 ("B\xe2\x99\xad minor");

    // The text splits into three runs, B, the flat sign and the rest with its leading space, and
    // the expected width is the sum of each run measured in its own font.
    const auto expected = font.getStringWidthFloat ("B") + fallback.getStringWidthFloat (utf8 ("\xe2\x99\xad"))
                          + font.getStringWidthFloat (" minor");
    EXPECT_NEAR (getTextWidthWithFallback (font, text), expected, 0.01f);

    juce::GlyphArrangement glyphs;
    const auto end = addLineWithFallback (glyphs, font, text, 5.0f, 20.0f);
    EXPECT_NEAR (end, 5.0f + expected, 0.01f);
    // length counts characters, not bytes: 8 here, where the UTF-8 text has 10. The space gets a
    // glyph too. Stops on a mismatch because glyph 1 is read below.
    ASSERT_EQ (glyphs.getNumGlyphs(), text.length());

    // Two typefaces can differ in ascent, so aligning runs by their tops could shift the flat
    // sign; the shared baseline prevents it.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        EXPECT_FLOAT_EQ (glyphs.getGlyph (i).getBaselineY(), 20.0f);

    // The flat sign is laid out with the fallback's advance, the letters with the UI font's.
    const auto& flat = glyphs.getGlyph (1);
    EXPECT_NEAR (flat.getRight() - flat.getLeft(), fallback.getStringWidthFloat (utf8 ("\xe2\x99\xad")), 0.01f);
    EXPECT_NEAR (glyphs.getGlyph (1).getLeft(), 5.0f + font.getStringWidthFloat ("B"), 0.01f);
}

TEST (Fonts, TextTooWideIsCutWithEllipsisInsideItsArea)
{
    ScopedTestSettings settings;
    const auto font = makeUiFont (14.0f);
    const auto text = utf8 ("A long caption \xe2\x86\x92 that cannot fit in the box");

    const auto image = paintImage (
        200, 30,
        [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            drawTextWithFallback (g, text, font, { 0.0f, 0.0f, 80.0f, 30.0f }, juce::Justification::centredLeft, true);
        });

    EXPECT_GT (countInk (image, { 0, 0, 80, 30 }), 0);
    // Starts at 81 to leave one column for a soft edge; 81 + 119 reaches the image's right side.
    EXPECT_EQ (countInk (image, { 81, 0, 119, 30 }), 0);

    // Without the ellipsis the same text runs past the area.
    const auto overflowing = paintImage (
        200, 30,
        [&] (juce::Graphics& g)
        {
            g.setColour (juce::Colours::white);
            drawTextWithFallback (g, text, font, { 0.0f, 0.0f, 80.0f, 30.0f }, juce::Justification::centredLeft, false);
        });
    // Proves that the text really is too wide, without which the empty strip above would mean
    // nothing.
    EXPECT_GT (countInk (overflowing, { 81, 0, 119, 30 }), 0);
}

TEST (Fonts, WrappedLinesFitAndKeepEveryWord)
{
    ScopedTestSettings settings;
    const auto font = makeUiFont (13.0f);

    struct Case
    {
        juce::String text;
        float width;
    };

    // The cases are breaking at spaces, measuring runs with fallback symbols, a single word wider
    // than the line, which has to be split inside, and a line break in the text.
    const Case cases[] = {
        { "Every spectrogram layer in this session will be removed. Your notes and synth are not affected.", 160.0f },
        { utf8 ("Tuning \xe2\x99\xaf and \xe2\x99\xad signs \xe2\x86\x92 wrapped"), 70.0f },
        { "Supercalifragilisticexpialidocious", 50.0f },
        { "First line\nSecond line", 400.0f },
    };

    for (const auto& c : cases)
    {
        const auto lines = wrapTextWithFallback (font, c.text, c.width);
        SCOPED_TRACE (c.text);
        ASSERT_FALSE (lines.isEmpty());

        for (const auto& line : lines)
            EXPECT_LE (getTextWidthWithFallback (font, line), c.width + 0.01f) << line;

        // Spaces and line breaks are dropped on both sides because wrapping may swallow them. What
        // remains has to match exactly, so no letter may be lost, repeated or moved, and no hyphen
        // added at a split.
        EXPECT_EQ (lines.joinIntoString ("").removeCharacters (" \n"), c.text.removeCharacters (" \n"));
    }

    // 400 is wide enough for both lines, so the line break alone decides the count.
    EXPECT_EQ (wrapTextWithFallback (font, "First line\nSecond line", 400.0f).size(), 2);
}

TEST (Fonts, EmbeddedFontFilesAreTheFilesTheFontPackagesShip)
{
    struct Case
    {
        EmbeddedTypeface face;
        const char* installed; // the file the build embeds, where a Debian package installs it; else null
        const char* signature;
    };

    const Case cases[] = {
        { EmbeddedTypeface::juraMedium, "/usr/share/fonts/opentype/jura/Jura-Medium.otf", "OTTO" },
        { EmbeddedTypeface::juraSemiBold, "/usr/share/fonts/opentype/jura/Jura-SemiBold.otf", "OTTO" },
        { EmbeddedTypeface::juraBold, "/usr/share/fonts/opentype/jura/Jura-Bold.otf", "OTTO" },
        { EmbeddedTypeface::sairaRegular, nullptr, "wOFF" },
        { EmbeddedTypeface::sairaSemiBold, nullptr, "wOFF" },
        { EmbeddedTypeface::sairaBold, nullptr, "wOFF" },
        { EmbeddedTypeface::symbols, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "\x00\x01\x00\x00" },
    };

    for (const auto& c : cases)
    {
        const auto file = readEmbeddedFontFile (c.face);
        ASSERT_GT (file.getSize(), 4u) << c.signature;
        // Compared with memcmp, since the TrueType signature begins with a zero byte and a string
        // comparison would stop there. The size check above keeps the read of 4 bytes inside the
        // data.
        EXPECT_EQ (std::memcmp (file.getData(), c.signature, 4), 0) << c.signature;
        EXPECT_TRUE (GlyphCoverage::fromFontData (file.getData(), file.getSize()).isKnown()) << c.signature;

        if (c.installed != nullptr)
        {
            // The comparison is byte for byte. Where a path is given the file has to exist: a
            // machine without that font package fails the test and does not skip it.
            juce::MemoryBlock installed;
            ASSERT_TRUE (juce::File (c.installed).loadFileAsData (installed)) << c.installed;
            EXPECT_TRUE (file == installed) << c.installed;
        }
    }
}

TEST (Fonts, CoverageOfDamagedFontDataIsUnknown)
{
    const auto juraFile = readEmbeddedFontFile (EmbeddedTypeface::juraMedium);
    const auto sairaFile = readEmbeddedFontFile (EmbeddedTypeface::sairaRegular);
    const auto* jura = juraFile.getData();
    const auto* saira = sairaFile.getData();
    // Makes sure that the cut lengths used below, 64 and 300, are shorter than the files, so the
    // cases are real truncations and read no byte past the end.
    ASSERT_GT (juraFile.getSize(), 64u);
    ASSERT_GT (sairaFile.getSize(), 300u);
    const char junk[] = "this is not a font at all, only some text";
    const char wOffHeaderOnly[] = { 'w', 'O', 'F', 'F', 0, 1, 0, 0, 0, 0, 0, 44, 0, 9 };

    struct Case
    {
        const char* name;
        const void* data;
        size_t size;
    };

    const Case cases[] = {
        { "null", nullptr, 0 },           { "junk", junk, sizeof (junk) },
        { "truncated otf", jura, 64 },    { "wOFF header only", wOffHeaderOnly, sizeof (wOffHeaderOnly) },
        { "truncated woff", saira, 300 },
    };

    for (const auto& c : cases)
    {
        const auto coverage = GlyphCoverage::fromFontData (c.data, c.size);
        EXPECT_FALSE (coverage.isKnown()) << c.name;
        EXPECT_FALSE (coverage.contains ('A')) << c.name;
    }

    // The counterpart: the same bytes at full length are read, so it was the cut at 300 that made
    // the table unknown.
    const auto whole = GlyphCoverage::fromFontData (saira, sairaFile.getSize());
    EXPECT_TRUE (whole.isKnown());
    EXPECT_TRUE (whole.contains ('A'));
}

//==============================================================================
TEST (SafeFontLookAndFeel, ResolvesFontNamesToTheEmbeddedTypefaces)
{
    auto& lookAndFeel = SafeFontLookAndFeel::getInstance();

    struct Case
    {
        juce::Font font;
        EmbeddedTypeface expected;
    };

    // A font without a name becomes Jura, Medium or Bold by its style flag. A lower-case name
    // matches too, and a weight may sit in the family name: Saira SemiCondensed SemiBold with
    // style Regular has to give the SemiBold face.
    const Case cases[] = {
        { juce::Font (14.0f), EmbeddedTypeface::juraMedium },
        { juce::Font (14.0f, juce::Font::bold), EmbeddedTypeface::juraBold },
        { juce::Font ("Jura", "SemiBold", 14.0f), EmbeddedTypeface::juraSemiBold },
        { juce::Font ("jura", "Medium", 14.0f), EmbeddedTypeface::juraMedium },
        { juce::Font ("Saira SemiCondensed", "Regular", 14.0f), EmbeddedTypeface::sairaRegular },
        { juce::Font ("Saira SemiCondensed", "Bold", 14.0f), EmbeddedTypeface::sairaBold },
        { juce::Font ("Saira SemiCondensed SemiBold", "Regular", 14.0f), EmbeddedTypeface::sairaSemiBold },
        { juce::Font ("DejaVu Sans", "Book", 14.0f), EmbeddedTypeface::symbols },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (c.font).get(), getEmbeddedTypeface (c.expected).get())
            << c.font.getTypefaceName() << " " << c.font.getTypefaceStyle();

    // An unknown name and an empty one give null, so the caller can tell that no embedded face
    // fits.
    EXPECT_EQ (SafeFontLookAndFeel::findEmbeddedTypeface ("Some Other Family", "Bold"), nullptr);
    EXPECT_EQ (SafeFontLookAndFeel::findEmbeddedTypeface ({}, {}), nullptr);
}

TEST (SafeFontLookAndFeel, BecomesTheDefaultOnceAndFontsByNameUseIt)
{
    ScopedTestSettings settings;
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();

    // The old default is saved before this changes it. The checks that follow are EXPECT and not
    // ASSERT, because a fatal one would leave the test before the old default is back.
    SafeFontLookAndFeel::makeDefault();
    SafeFontLookAndFeel::makeDefault();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &SafeFontLookAndFeel::getInstance());

    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr().get(), getJuraMediumTypeface().get());
    EXPECT_EQ (juce::Font ("Jura", "Bold", 13.0f).getTypefacePtr().get(),
               getEmbeddedTypeface (EmbeddedTypeface::juraBold).get());

    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    // JUCE caches the typefaces it looked up by name through the default look-and-feel; left
    // there, they would be handed to later tests under the restored default.
    juce::Typeface::clearTypefaceCache();
}

TEST (SafeFontLookAndFeel, StockWidgetsDrawSymbolsThroughTheFallback)
{
    ScopedTestSettings settings;
    auto& lookAndFeel = SafeFontLookAndFeel::getInstance();
    const auto cross = utf8 ("\xe2\x9c\x95");
    const auto font = makeEmbeddedFont (EmbeddedTypeface::juraMedium, 30.0f);

    // The cross as the symbol typeface draws it.
    const auto expected = inkBounds (drawWithFallback (cross, makeSymbolFallbackFont (font), 60, 40), 40);
    ASSERT_FALSE (expected.isEmpty());

    juce::Label label ({}, cross);
    label.setLookAndFeel (&lookAndFeel);
    label.setFont (font);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setBounds (0, 0, 60, 40);

    // Renders off screen, so no window is needed. Only sizes are compared, since the label's
    // border can shift the position.
    const auto labelInk = inkBounds (label.createComponentSnapshot (label.getLocalBounds(), false), 40);
    EXPECT_EQ (labelInk.getWidth(), expected.getWidth());
    EXPECT_NEAR (labelInk.getHeight(), expected.getHeight(), 1);

    // A text button's font comes from a lookup by name, which the default look-and-feel answers.
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    SafeFontLookAndFeel::makeDefault();

    juce::TextButton button (cross);
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 60, 40);

    // Just the button's text is drawn here; its background would count as ink and hide the cross.
    // The inner block ends the Graphics object before the image is read.
    juce::Image buttonText (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (buttonText);
        lookAndFeel.drawButtonText (g, button, false, false);
    }

    // The look-and-feel picks the font from the button's height, so the expected cross is drawn
    // again with that font.
    const auto buttonFont = lookAndFeel.getTextButtonFont (button, button.getHeight());
    const auto buttonExpected = inkBounds (drawWithFallback (cross, makeSymbolFallbackFont (buttonFont), 60, 40), 40);
    EXPECT_EQ (buttonFont.getTypefacePtr().get(), getJuraMediumTypeface().get());
    EXPECT_EQ (inkBounds (buttonText, 40).getWidth(), buttonExpected.getWidth());

    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    juce::Typeface::clearTypefaceCache();

    label.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
// The recorder the glyph checks of the windows and menus are made with: on this platform a glyph's number is its
// character, so a character a typeface lacks is found by its character map.
TEST (GlyphAudit, RecordsEachGlyphWithItsCharacterAndTypeface)
{
    ScopedTestSettings settings;
    const juce::Image image (juce::Image::ARGB, 200, 80, true);
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        g.setFont (makeUiFont (14.0f));
        g.drawText ("Az 9", juce::Rectangle<int> (0, 0, 200, 30), juce::Justification::centredLeft, false);
        drawTextWithFallback (g, utf8 ("B\xe2\x99\xad"), makeLabelFont (14.0f), { 0.0f, 40.0f, 200.0f, 30.0f },
                              juce::Justification::centredLeft, false);
    }

    const auto& glyphs = recorder.getGlyphs();
    // A, z and 9 come from the first text, B and the flat sign from the second. Stops on a
    // mismatch, since the loop below uses each index in expected, which has 5 entries.
    ASSERT_EQ (glyphs.size(), 5u); // the space draws no glyph

    const std::pair<juce::juce_wchar, EmbeddedTypeface> expected[] = { { 'A', EmbeddedTypeface::juraMedium },
                                                                       { 'z', EmbeddedTypeface::juraMedium },
                                                                       { '9', EmbeddedTypeface::juraMedium },
                                                                       { 'B', EmbeddedTypeface::sairaRegular },
                                                                       { 0x266d, EmbeddedTypeface::symbols } };

    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        EXPECT_EQ (glyphs[i].character, expected[i].first) << i;
        EXPECT_EQ (glyphs[i].typeface.get(), getEmbeddedTypeface (expected[i].second).get()) << i;
    }

    EXPECT_TRUE (testsupport::missingGlyphsOf (glyphs).isEmpty());
    // wrote matches text with its space although the space leaves no glyph, and it respects the
    // order: z and A were both drawn, but not in that sequence.
    EXPECT_TRUE (recorder.wrote ("Az 9"));
    EXPECT_FALSE (recorder.wrote ("zA"));
}

TEST (GlyphAudit, FindsTheBoxOfACharacterTheFontLacks)
{
    ScopedTestSettings settings;
    const auto cross = utf8 ("\xe2\x9c\x95");

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> paint;
        const char* missing;
    };

    const Case cases[] = {
        { "plain text in Jura",
          [&] (juce::Graphics& g)
          {
              g.setFont (makeUiFont (13.0f));
              g.drawText ("Close " + cross, juce::Rectangle<int> (0, 0, 100, 20), juce::Justification::centred);
          },
          "U+2715" },
        { "the fallback",
          [&] (juce::Graphics& g) {
              drawTextWithFallback (g, "Close " + cross, makeUiFont (13.0f), { 0, 0, 100, 20 },
                                    juce::Justification::centred);
          },
          nullptr },
        { "a pictograph no embedded font has, through the fallback",
          [] (juce::Graphics& g)
          {
              // The fallback has its limits: a character that the symbol typeface lacks too still
              // has to be reported.
              drawTextWithFallback (g, juce::String::charToString (0x1f3af) + " Learn", makeUiFont (13.0f),
                                    { 0, 0, 100, 20 }, juce::Justification::centred);
          },
          "U+1F3AF" },
        { "a font by a name the program does not embed",
          [] (juce::Graphics& g)
          {
              // The letter itself is common: what is reported here is the typeface, not the
              // character.
              g.setFont (juce::Font ("Some Other Family", 13.0f, juce::Font::plain));
              g.drawText ("A", juce::Rectangle<int> (0, 0, 100, 20), juce::Justification::centred);
          },
          "not embedded" },
    };

    for (const auto& c : cases)
    {
        const auto missing = testsupport::findMissingGlyphs (c.paint).joinIntoString (", ");

        // With null the report has to be empty, so an unexpected finding also fails; otherwise it
        // just has to contain the given text.
        if (c.missing == nullptr)
            EXPECT_EQ (missing, "") << c.name;
        else
            EXPECT_TRUE (missing.contains (c.missing)) << c.name << ": " << missing;
    }
}

TEST (SafeFontLookAndFeel, MenuSectionHeadersDrawSymbolsThroughTheFallback)
{
    ScopedTestSettings settings;
    juce::PopupMenu menu;
    menu.addSectionHeader (utf8 ("Tuning \xe2\x99\xaf and \xe2\x99\xad"));
    menu.addItem (1, utf8 ("Done \xe2\x9c\x93"));

    EXPECT_EQ (testsupport::findMissingGlyphs (menu).joinIntoString (", "), "");

    // The stock header draws them in the UI font, as boxes
    juce::LookAndFeel_V4 stock;
    // Paints the same menu with JUCE's own look-and-feel. It has to report the sharp sign, which
    // shows that the audit does see section headers and that the empty result above means
    // something.
    const auto stockMissing =
        testsupport::findMissingGlyphs ([&] (juce::Graphics& g) { testsupport::paintMenuEntries (g, stock, menu); });
    EXPECT_TRUE (stockMissing.joinIntoString (", ").contains ("U+266F")) << stockMissing.joinIntoString (", ");
}

/*
 * Checks how lesson text and cards are styled: a language code leads to a font family, the family
 * to sized fonts, and marked-up text to coloured runs that are then wrapped into lines. The
 * helpers depend on program-wide state, the tutorialLanguage setting and the current theme, so the
 * fixture selects the default dark theme and clears the language before each test. Tests that need
 * another language hold a LessonDrawingLanguage while they call the helpers. Expected text sizes
 * are multiplied by getLessonScale(), so they hold at whatever scale is set. The font tests need
 * the named Noto families installed on the machine.
 */
#include <engine/settings/AppSettings.h>
#include <engine/settings/ThemeManager.h>
#include <ui/lessons/LessonDrawing.h>
#include <ui/lessons/LessonLanguages.h>
#include <ui/lessons/LessonTypefaces.h>
#include <ui/widgets/Fonts.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** Sets the lesson language for one test and puts English back afterwards. */
struct LessonDrawingLanguage
{
    // The language applies from here to the end of the enclosing scope, so fonts and styled text
    // have to be made while the object lives.
    explicit LessonDrawingLanguage (const juce::String& code)
    {
        getAppSettings().setString ("tutorialLanguage", code, false);
    }

    // Runs also when an ASSERT leaves the test early. It clears the setting and does not bring
    // back an earlier code, so with two objects alive the end of the inner one also ends the outer
    // language.
    ~LessonDrawingLanguage() { getAppSettings().setString ("tutorialLanguage", {}, false); }
};

/** One run of styled text: its characters, whether it is bold (the lesson font of style 1), its colour, height. */
struct DrawingRun
{
    juce::String text;
    bool bold = false;
    juce::uint32 colour = 0;
    float height = 0.0f;
};

// Turns the attributes into plain values that can be compared, in the order in which they are
// stored; a text without attributes gives an empty list.
std::vector<DrawingRun> drawingRunsOf (const juce::AttributedString& styled)
{
    std::vector<DrawingRun> runs;
    const auto text = styled.getText();

    for (int i = 0; i < styled.getNumAttributes(); ++i)
    {
        const auto& attribute = styled.getAttribute (i);
        // Attribute ranges exclude their end, as substring does, so no character is doubled
        // between neighbouring runs. Bold needs both name and style to match, because two weights
        // may share a family name; the size 10 plays no part in that.
        runs.push_back ({ text.substring (attribute.range.getStart(), attribute.range.getEnd()),
                          attribute.font.getTypefaceName() == makeUiFontSemiBold (10.0f).getTypefaceName()
                              && attribute.font.getTypefaceStyle() == makeUiFontSemiBold (10.0f).getTypefaceStyle(),
                          attribute.colour.getARGB(), attribute.font.getHeight() });
    }

    return runs;
}

struct LessonDrawingTheme : public ::testing::Test
{
    void SetUp() override
    {
        // Has to be read before the switch, as TearDown puts this index back.
        previousTheme = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
        getAppSettings().setString ("tutorialLanguage", {}, false);
    }

    // The theme manager outlives the test, so a test that switches to the light theme would
    // otherwise pass it on to the next one.
    void TearDown() override { getThemeManager().setCurrentThemeIndex (previousTheme); }

    int previousTheme = 0;
};
} // namespace

TEST_F (LessonDrawingTheme, FontFamilyFollowsTheLessonLanguageThroughTheLinuxLists)
{
    // The @appbody answer is a marker and not a font name, so it is left out of the installed
    // check; for Russian, makeLessonFont returns the program's UI font.
    struct Case
    {
        const char* code;
        const char* family;
    };

    // The Debian Noto packages the setup installs provide the first name of each list
    const Case cases[] = { { "", "" },
                           { "en", "" },
                           { "es", "" },
                           { "pt-BR", "" },
                           { "vi", "" },
                           { "id", "" },
                           { "JA", "" }, // a wrong-case code is English
                           { "ru", "@appbody" },
                           { "ja", "Noto Sans CJK JP" },
                           { "zh", "Noto Sans CJK SC" },
                           { "zh-Hant", "Noto Sans CJK TC" },
                           { "ko", "Noto Sans CJK KR" },
                           { "th", "Noto Sans Thai" } };

    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so the setting is cleared before the next code is set.
        LessonDrawingLanguage language (c.code);
        EXPECT_EQ (getLessonFontFamily(), juce::String::fromUTF8 (c.family)) << c.code;

        // Installed, not merely the list's first name: CJK families come from Debian's font collections
        if (juce::String (c.family).isNotEmpty() && juce::String (c.family) != lessonAppBodyFamily)
        {
            EXPECT_TRUE (getInstalledTypefaceNames().contains (c.family)) << c.code;
            const auto font = makeLessonFont (0, 14.0f);
            // JUCE still hands out a font when the requested name is missing, so the name of the
            // typeface it really loaded is checked.
            EXPECT_EQ (font.getTypefacePtr()->getName(), c.family) << c.code;
        }
    }
}

TEST_F (LessonDrawingTheme, TypefaceListTakesTheFirstInstalledNameIgnoringCase)
{
    struct Case
    {
        const char* list;
        const char* family;
    };

    // Names are separated by | and tried from left to right. In the third row the first name is
    // missing and the second matches when case is ignored, so Loma is not needed.
    const Case cases[] = {
        { "", "" },
        { "@appbody", "@appbody" },
        { "Not A Real Face|noto sans thai|Loma", "Noto Sans Thai" }, // the installed spelling
        { "Leelawadee UI|Leelawadee|Tahoma|Noto Sans CJK KR", "Noto Sans CJK KR" },
        { "Nowhere Sans|Nowhere Serif", "Nowhere Sans" }, // none installed: the first name
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveLessonFontFamily (c.list), juce::String (c.list).isEmpty() ? juce::String() : c.family)
            << c.list;

    // The answer is kept: asking again gives the same text
    EXPECT_EQ (resolveLessonFontFamily ("Not A Real Face|noto sans thai|Loma"), "Noto Sans Thai");
}

TEST_F (LessonDrawingTheme, LessonFontsUseTheFamilyAtItsPointHeight)
{
    const float s = getLessonScale();

    {
        LessonDrawingLanguage language ("th");
        const auto regular = makeLessonFont (0, 20.0f);
        const auto bold = makeLessonFont (1, 20.0f);
        EXPECT_EQ (regular.getTypefaceName(), "Noto Sans Thai");
        EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
        EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
        // Setting the expected point height again must leave the height as it is, which proves the
        // font already had it. At scale 1, size 20 means 20 / 1.27 = 15.75 points for Thai and 20
        // / 1.4 = 14.29 for Japanese below.
        EXPECT_NEAR (regular.withPointHeight (20.0f * s / 1.27f).getHeight(), regular.getHeight(), 0.01f);
    }
    {
        LessonDrawingLanguage language ("ja");
        const auto regular = makeLessonFont (0, 20.0f);
        EXPECT_EQ (regular.getTypefaceName(), "Noto Sans CJK JP");
        EXPECT_NEAR (regular.withPointHeight (20.0f * s / 1.4f).getHeight(), regular.getHeight(), 0.01f);
        // The typeface really draws Japanese: the glyph of 日 has an outline
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (regular, juce::String::fromUTF8 ("日本語"), 0.0f, 20.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        // Measures the drawn outline, because glyph positions alone would not show that the
        // typeface has shapes for them.
        EXPECT_GT (outline.getBounds().getWidth(), 20.0f);
    }
    {
        LessonDrawingLanguage language ("ru");
        // Russian gets the program's UI fonts at the plain scaled size, without the division used
        // for Thai and Japanese. Style 2 is the semi-bold UI font here, while English uses the
        // semi-bold label font for it.
        EXPECT_EQ (makeLessonFont (0, 12.0f), makeUiFont (12.0f * s));
        EXPECT_EQ (makeLessonFont (2, 12.0f), makeUiFontSemiBold (12.0f * s));
    }

    // The language objects above have ended with their blocks, so these are the fonts for English.
    EXPECT_EQ (makeLessonFont (0, 12.0f), makeUiFont (12.0f * s));
    EXPECT_EQ (makeLessonFont (1, 12.0f), makeUiFontSemiBold (12.0f * s));
    EXPECT_EQ (makeLessonFont (2, 12.0f), makeLabelFontSemiBold (12.0f * s));
    // Takes a size that already contains the scale and removes it: 10 * s / s * 1.25 = 12.5.
    // makeLessonFont multiplies by the scale itself, so passing it a scaled size would apply the
    // scale twice.
    EXPECT_FLOAT_EQ (toLessonFontSize (10.0f * s), 12.5f);
}

TEST_F (LessonDrawingTheme, MarkupMakesEmphasisAndKeyCapRuns)
{
    auto& themes = getThemeManager();
    // Plain runs must carry this colour from the caller, while emphasis takes the theme's text
    // colour and key caps its accent colour.
    const auto given = 0xff336699u;
    const auto text = themes.getTextColour();
    const auto accent = themes.getAccentColour();
    const float s = getLessonScale();
    // The text below is laid out at 10 * s, which corresponds to the lesson font size 12.5. Key
    // caps are set at 0.92 of that, 11.5.
    const float plainHeight = makeLessonFont (0, 12.5f).getHeight();
    const float keyHeight = makeLessonFont (1, 12.5f * 0.92f).getHeight();

    struct Case
    {
        const char* source;
        std::vector<DrawingRun> runs;
    };

    // Marks are dropped from the text and start a new run: "[ALT]-click" gives the key cap "ALT"
    // and the plain text "-click". In "[K*x" the asterisk ends the key cap without a closing
    // bracket. An empty source gives no run at all, not one empty run.
    const Case cases[] = {
        { "", {} },
        { "plain words", { { "plain words", false, given, plainHeight } } },
        { "Press [SPACE] to hear your notes through it.",
          { { "Press ", false, given, plainHeight },
            { "SPACE", true, accent, keyHeight },
            { " to hear your notes through it.", false, given, plainHeight } } },
        { "[ALT]-click", { { "ALT", true, accent, keyHeight }, { "-click", false, given, plainHeight } } },
        { "*Quick Start*  -  every shortcut",
          { { "Quick Start", true, text, plainHeight }, { "  -  every shortcut", false, given, plainHeight } } },
        // An unmatched asterisk turns the rest bold
        { "a *rest is bold", { { "a ", false, given, plainHeight }, { "rest is bold", true, text, plainHeight } } },
        // A closing bracket outside a key cap is text; an asterisk inside a key cap switches to emphasis
        { "a] b", { { "a] b", false, given, plainHeight } } },
        { "[K*x", { { "K", true, accent, keyHeight }, { "x", true, text, plainHeight } } },
    };

    for (const auto& c : cases)
    {
        const auto styled = layoutLessonText (c.source, 10.0f * s, juce::Colour (given));
        const auto runs = drawingRunsOf (styled);
        // Stops the test when the counts differ, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ (runs.size(), c.runs.size()) << c.source;
        // The gap between lines grows with the scale, as the fonts do.
        EXPECT_FLOAT_EQ (styled.getLineSpacing(), 3.0f * s);
        EXPECT_EQ (styled.getWordWrap(), juce::AttributedString::byWord);

        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].text, c.runs[i].text) << c.source;
            EXPECT_EQ (runs[i].bold, c.runs[i].bold) << c.source << " run " << i;
            EXPECT_EQ (runs[i].colour, c.runs[i].colour) << c.source << " run " << i;
            EXPECT_NEAR (runs[i].height, c.runs[i].height, 0.01f) << c.source << " run " << i;
        }
    }
}

TEST_F (LessonDrawingTheme, BalancedLayoutEvensAShortLastLine)
{
    const float s = getLessonScale();
    const auto styled = layoutLessonText ("Drag the arrow at your selected note's end to make it longer now", 13.0f * s,
                                          juce::Colours::white);
    juce::TextLayout plain;
    // 1000 px holds the text on one line and so gives its natural width. That width is kept in
    // oneLine before the same layout object is filled again for a narrower one.
    plain.createLayout (styled, 1000.0f);
    const float oneLine = plain.getWidth();

    // A width that leaves a short second line: the last word or two wrap
    const float width = oneLine * 0.9f;
    plain.createLayout (styled, width);
    // Makes sure that this width really gives the uneven case; otherwise the balancing below would
    // have nothing to prove.
    ASSERT_EQ (plain.getNumLines(), 2);
    ASSERT_LE (plain.getLine (1).getLineBoundsX().getLength(), 0.4f * width);

    juce::TextLayout balanced;
    balanceTextLayout (balanced, styled, width);
    EXPECT_EQ (balanced.getNumLines(), 2);
    const float first = balanced.getLine (0).getLineBoundsX().getLength();
    const float last = balanced.getLine (1).getLineBoundsX().getLength();
    // Two even lines take about half of oneLine, or 0.5 / 0.9 = 0.56 of the allowed width, so the
    // limit of 0.75 leaves room for breaks that fall between whole words.
    EXPECT_LT (balanced.getWidth(), width * 0.75f);
    EXPECT_GT (last, first * 0.6f); // the lines are about even now

    // One line, or a last line that is long enough, is left alone
    juce::TextLayout single;
    balanceTextLayout (single, styled, 1000.0f);
    EXPECT_EQ (single.getNumLines(), 1);
    // Narrowing a single line would wrap it, so its width has to stay the natural one.
    EXPECT_NEAR (single.getWidth(), oneLine, 0.5f);
}

TEST_F (LessonDrawingTheme, CardColoursFollowTheTheme)
{
    auto& themes = getThemeManager();
    const juce::Colour shaded (themes.getCurrentTheme().getShadedBackground());
    EXPECT_EQ (getLessonCardColour(), shaded);
    // The border is made opaque whatever alpha the raised colour carries.
    EXPECT_EQ (getLessonCardBorderColour(), juce::Colour (themes.getRaisedColour()).withAlpha ((juce::uint8) 255));

    themes.setCurrentThemeIndex (ThemeManager::defaultLightThemeIndex);
    ASSERT_TRUE (themes.isLightTheme());
    const juce::Colour lightShaded (themes.getCurrentTheme().getShadedBackground());
    // The light card is white moved 12 percent towards the shaded background: a channel of 205
    // becomes 255 - 0.12 * 50 = 249.
    EXPECT_EQ (getLessonCardColour(), juce::Colours::white.interpolatedWith (lightShaded, 0.12f));
    const juce::Colour raised (themes.getRaisedColour());
    // The light border is the raised colour darkened to two thirds in whole numbers: a red of 200
    // gives 400 / 3 = 133.
    EXPECT_EQ (getLessonCardBorderColour().getRed(), raised.getRed() * 2 / 3);
    EXPECT_EQ (getLessonCardBorderColour().getAlpha(), 255);
}

TEST_F (LessonDrawingTheme, OptionPillsRecordTheirBoundsAndMarkTheSelectedOne)
{
    juce::Image image (juce::Image::ARGB, 300, 40, true);
    juce::Graphics g (image);
    std::array<juce::Rectangle<float>, 4> bounds;
    // Writes one rectangle per option through the pointer, so the array must have room for as many
    // entries as there are options. The selected index counts from 0, so 2 is the pill "150".
    drawOptionPills (g, bounds.data(), juce::StringArray ("100", "125", "150", "175"), 2, 10.0f, 5.0f, 34.0f, 20.0f);

    // The pills touch each other, with left edges at 10, 44, 78 and 112.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bounds[(size_t) i], juce::Rectangle<float> (10.0f + 34.0f * (float) i, 5.0f, 34.0f, 20.0f));

    // The selected pill carries the accent bar along its bottom; the others do not
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Samples the middle column of a pill in its last row: pill 2 starts at 78, so x = 95, and y =
    // 24 is the last row of a pill that spans 5 to 25.
    const auto barPixel = [&] (int pill) { return image.getPixelAt (10 + 34 * pill + 17, 5 + 19); };
    EXPECT_NEAR (barPixel (2).getRed(), accent.getRed(), 2);
    EXPECT_NEAR (barPixel (2).getGreen(), accent.getGreen(), 2);
    // A clear difference in one channel is enough to show that an unselected pill has no bar
    // there.
    EXPECT_GT (std::abs (barPixel (1).getGreen() - accent.getGreen()), 20);
}

TEST_F (LessonDrawingTheme, ChapterNamesAreTheFiveLessons)
{
    // StringArray compares its entries in order and with their case, so swapping two chapters
    // fails here as well.
    EXPECT_EQ (getTutorialChapterNames(),
               juce::StringArray ("Basics", "Sound", "Curves & notes", "Vibrato", "DAW & export"));
}

TEST_F (LessonDrawingTheme, UnspacedChineseAndJapaneseWrapBetweenCharacters)
{
    LessonDrawingLanguage language ("ja");
    const float s = getLessonScale();
    // The text has no spaces, so wrapping at spaces alone would find no place to break it.
    const auto text =
        juce::String::fromUTF8 ("実際に触って覚える短いツアーです。数分で終わり、いつでもスキップできます。");
    const auto styled = layoutLessonText (text, 13.0f * s, juce::Colours::white);
    // The places to break must not add characters. The line ranges below are used as indexes into
    // text, which works as long as both strings are equal.
    EXPECT_EQ (styled.getText(), text);

    juce::TextLayout layout;
    balanceTextLayout (layout, styled, 200.0f);
    // With a single line the loop below would say nothing about where lines break.
    ASSERT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 200.5f);

    const auto noStart = juce::String::fromUTF8 ("、。ー");

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto& line = layout.getLine (i);
        EXPECT_LE (line.getLineBoundsX().getEnd(), 200.5f) << i;

        // No line starts with a closing mark or the prolonged sound mark
        const int first = line.stringRange.getStart();
        // stringRange counts characters of the whole styled text, so its start finds the first
        // character of this line.
        EXPECT_FALSE (noStart.containsChar (text[first])) << i;
    }

    // Every run is drawn in the colour asked for (the break runs differ by 1/255 of alpha at most)
    for (int i = 0; i < styled.getNumAttributes(); ++i)
        EXPECT_GE (styled.getAttribute (i).colour.getAlpha(), 254);

    // Korean keeps its words whole: it is wrapped at its spaces only
    LessonDrawingLanguage korean ("ko");
    // Korean takes effect although the Japanese object still lives, because the later object
    // overwrites the setting.
    const auto hangul =
        layoutLessonText (juce::String::fromUTF8 ("빠른 실습 투어입니다"), 13.0f * s, juce::Colours::white);
    // One attribute for the whole text shows that no break runs were put between the syllables.
    EXPECT_EQ (hangul.getNumAttributes(), 1);
}

TEST_F (LessonDrawingTheme, ThaiTextSetsLatinInTheProgramsFont)
{
    // Debian's Noto Sans Thai has no Latin letters or digits
    EXPECT_TRUE (typefaceFamilyHasCharacter ("Noto Sans Thai", 0x0e01));
    // V stands in for Latin text here: this answer makes the lesson text switch fonts for "Velmora
    // 10" below.
    EXPECT_FALSE (typefaceFamilyHasCharacter ("Noto Sans Thai", 'V'));
    EXPECT_TRUE (typefaceFamilyHasCharacter ("Noto Sans CJK JP", 'V'));
    EXPECT_TRUE (typefaceFamilyHasCharacter ("No Such Family At All", 'V')); // unknown: assumed to have it

    LessonDrawingLanguage language ("th");
    const float s = getLessonScale();
    const auto styled =
        layoutLessonText (juce::String::fromUTF8 ("ยินดีต้อนรับสู่ Velmora 10"), 13.0f * s, juce::Colours::white);
    // The space after the Thai words stays in the first run. The second starts at V and keeps its
    // inner space, so the name and the number are not split into separate runs.
    ASSERT_EQ (styled.getNumAttributes(), 2);
    EXPECT_EQ (styled.getAttribute (0).font.getTypefaceName(), "Noto Sans Thai");
    EXPECT_EQ (styled.getAttribute (1).font.getTypefaceName(), makeUiFont (10.0f).getTypefaceName());
    EXPECT_EQ (styled.getText().substring (styled.getAttribute (1).range.getStart()), "Velmora 10");
    // The stand-in is as high as the lesson text
    EXPECT_NEAR (styled.getAttribute (1).font.getHeight(), 13.0f * 1.25f * s, 0.01f);

    // One-line texts measure and draw the same way
    const auto font = makeLessonFont (1, toLessonFontSize (11.0f * s));
    const auto thai = juce::String::fromUTF8 ("บทเรียน");
    // The width is the sum over both fonts: the Thai part in the lesson font and "10" in the
    // semi-bold UI font at 11 * 1.25 = 13.75 times the scale. Measuring the mixed text with one
    // font could differ from what is drawn.
    EXPECT_NEAR (getLessonTextWidth (font, thai + "10"),
                 font.getStringWidthFloat (thai) + makeUiFontSemiBold (11.0f * 1.25f * s).getStringWidthFloat ("10"),
                 0.5f);
}

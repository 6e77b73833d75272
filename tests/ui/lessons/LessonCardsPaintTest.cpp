/*
 * Paints the lesson list and the welcome card into off-screen images and checks both the pixels
 * and the hit areas that painting leaves in the overlay. The fixture feeds the overlay through
 * hooks backed by plain fields, so a test changes a field, paints again and compares. Bounds are
 * read only after a paint, since painting is what fills them, and both cards write to the same
 * ones. They stay in unscaled units, so they have to be multiplied by the scale before they are
 * used on an image.
 */
#include <engine/settings/AppSettings.h>
#include <engine/settings/ThemeManager.h>
#include <ui/lessons/LessonCatalogue.h>
#include <ui/lessons/LessonDrawing.h>
#include <ui/lessons/LessonLanguages.h>
#include <ui/lessons/TutorialOverlay.h>
#include <ui/widgets/Fonts.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** The overlay as the roll sets it up for the cards: a note area, the look and size hooks, finished lessons. */
struct LessonCardsFixture : public ::testing::Test
{
    // The theme and language are global settings. The dark theme is fixed here because the pixel
    // checks compare against its accent and card colours, and the old index is saved first so that
    // TearDown can put it back.
    void SetUp() override
    {
        previousTheme = getThemeManager().getCurrentThemeIndex();
        getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
        getAppSettings().setString ("tutorialLanguage", {}, false);
        overlay.setBounds (0, 0, 1000, 800);
        // This area spans x 60 to 960 and y 40 to 760, which is where the expected centre 510 and
        // bottom 760 - 58 = 702 in the tests come from.
        overlay.getNoteArea = [] { return juce::Rectangle<float> (60.0f, 40.0f, 900.0f, 720.0f); };
        overlay.isLightLook = [this] { return light; };
        overlay.setLightLook = [this] (bool l) { light = l; };
        overlay.getUiScalePercent = [this] { return percent; };
        overlay.setUiScalePercent = [this] (int p) { percent = p; };
        overlay.getLessonsDone = [this] { return done; };
    }

    // Clears the language and restores the theme, so a test that switches to Japanese or Thai does
    // not change the next one.
    void TearDown() override
    {
        getAppSettings().setString ("tutorialLanguage", {}, false);
        getThemeManager().setCurrentThemeIndex (previousTheme);
    }

    /** Paints a card at a UI scale the way the editor shows it: its content transform scales the overlay. */
    juce::Image paintAt (int scalePercent, std::function<void (juce::Graphics&)> paintCard)
    {
        percent = scalePercent;
        const float k = (float) scalePercent / 100.0f;
        // The image starts fully transparent, so whatever is opaque afterwards was painted by the
        // card. At 200 percent it is 2000 x 1600 pixels while the overlay itself stays 1000 x 800.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1000 * k), juce::roundToInt (800 * k), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (k));
        paintCard (g);
        return image;
    }

    juce::Image paintWelcome (int scalePercent)
    {
        return paintAt (scalePercent, [this] (juce::Graphics& g) { LessonDrawing::drawWelcomeCard (overlay, g); });
    }

    juce::Image paintList (int scalePercent)
    {
        return paintAt (scalePercent,
                        [this] (juce::Graphics& g) { LessonCatalogue::paintLessonCatalogue (overlay, g); });
    }

    TutorialOverlay overlay;
    bool light = false;
    int percent = 100;
    // One bit per lesson, with bit 0 for the first row: 0b00100 marks only row 2 as finished.
    int done = 0;
    int previousTheme = 0;
};

/** The bounds of the opaque pixels (the card without its translucent shadow). */
juce::Rectangle<int> cardsOpaqueArea (const juce::Image& image)
{
    // The start values lie outside the image on the opposite sides, so the first opaque pixel sets
    // all four. If right is still -1 at the end, nothing opaque was found and the result is an
    // empty rectangle.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    // right and bottom are the last pixels inside, hence the + 1: a single opaque pixel gives a 1
    // x 1 area.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

/** How many pixels in the area differ from the colour by more than a small tolerance (text, icons drawn there). */
int cardsInkPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // The three channel differences are added up, so a grey shift of 20 per channel (60)
            // is ignored and one of 21 (63) counts. Alpha plays no part.
            if (std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen())
                    + std::abs (p.getBlue() - background.getBlue())
                > 60)
                ++count;
        }

    return count;
}

// Turns overlay units into image pixels: a card at (338, 351) sized 344 x 351 becomes (676, 702)
// sized 688 x 702 at k = 2.
juce::Rectangle<int> cardsScaled (juce::Rectangle<float> r, float k) { return (r * k).toNearestInt(); }

/** The languages the cards are checked in, with a text of theirs that only their typeface draws. */
struct CardsLanguage
{
    const char* code;
    // The exact family name getLessonFontFamily() has to return once the code is set as the
    // language.
    const char* family;
};

const CardsLanguage cardsLanguages[] = { { "", "" }, { "ja", "Noto Sans CJK JP" }, { "th", "Noto Sans Thai" } };
} // namespace

TEST_F (LessonCardsFixture, LessonListIs688By702At200Percent)
{
    const auto image = paintList (200);
    // The recorded card is 344 x 351 units, so doubling gives the pixel size at 200 percent.
    EXPECT_EQ (overlay.bubbleBounds.getWidth() * 2.0f, 688.0f);
    EXPECT_EQ (overlay.bubbleBounds.getHeight() * 2.0f, 702.0f);

    // The painted card covers those pixels, its 1-unit outline straddling the edge by one pixel (the shadow is
    // translucent)
    const auto card = cardsOpaqueArea (image);
    EXPECT_EQ (card, cardsScaled (overlay.bubbleBounds, 2.0f).expanded (1));
    EXPECT_EQ (card.getWidth(), 688 + 2);
    EXPECT_EQ (card.getHeight(), 702 + 2);

    // Centred in the note area, its bottom 58 above the area's bottom
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getCentreX(), 510.0f);
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getBottom(), 760.0f - 58.0f);
}

TEST_F (LessonCardsFixture, LessonListRecordsRowsQuickStartAndClose)
{
    // The image is dropped; the paint is needed only to record the bounds.
    paintList (100);
    const auto card = overlay.bubbleBounds;
    // Has to be fatal, as the loop below indexes all five rows.
    ASSERT_EQ (overlay.lessonRowBounds.size(), 5u);

    // Rows follow one another without gaps below a 71-unit header: row 4 starts at 71 + 4 * 46 =
    // 255 and ends at 301. The quick start row takes the last 40 of the 351 units, from 311, which
    // leaves 10 between them.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (overlay.lessonRowBounds[i],
                   juce::Rectangle<float> (card.getX(), card.getY() + 71.0f + 46.0f * (float) i, 344.0f, 46.0f));

    EXPECT_EQ (overlay.secondaryButtonBounds, card.withTop (card.getBottom() - 40.0f));
    EXPECT_EQ (overlay.closeButtonBounds,
               juce::Rectangle<float> (card.getRight() - 34.0f, card.getY() + 15.0f, 16.0f, 16.0f));
    EXPECT_FLOAT_EQ (overlay.languageButtonBounds.getRight(), overlay.closeButtonBounds.getX() - 10.0f);
    EXPECT_FLOAT_EQ (overlay.languageButtonBounds.getHeight(), 18.0f);
}

TEST_F (LessonCardsFixture, FinishedLessonsShowATick)
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Counts accent-like pixels in the 18 x 18 box where a row's tick belongs, 16 from the right
    // edge and centred in height, as (46 - 18) / 2 = 14. Only red and green are compared, with a
    // wide tolerance so that smoothed edges count too. The row bounds come from the latest paint,
    // which works for earlier images because the list does not move between paints.
    auto tickInk = [&] (const juce::Image& image, int row)
    {
        const auto r = overlay.lessonRowBounds[(size_t) row];
        const juce::Rectangle<int> box ((int) (r.getRight() - 16.0f - 18.0f), (int) r.getY() + 14, 18, 18);
        int count = 0;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count +=
                    std::abs (p.getGreen() - accent.getGreen()) < 40 && std::abs (p.getRed() - accent.getRed()) < 40
                        ? 1
                        : 0;
            }

        return count;
    };

    done = 0;
    auto none = paintList (100);

    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (tickInk (none, row), 0) << row;

    done = 0b11111;
    auto all = paintList (100);

    for (int row = 0; row < 5; ++row)
        EXPECT_GT (tickInk (all, row), 8) << row;

    // A single middle bit shows that each tick follows its own lesson and not the number of
    // finished ones.
    done = 0b00100;
    auto one = paintList (100);
    EXPECT_GT (tickInk (one, 2), 8);
    EXPECT_EQ (tickInk (one, 1), 0);
}

TEST_F (LessonCardsFixture, StepCountsUseSingularForOneStep)
{
    EXPECT_EQ (LessonCatalogue::getStepCountText (1), "1 STEP");
    EXPECT_EQ (LessonCatalogue::getStepCountText (10), "10 STEPS");
    EXPECT_EQ (LessonCatalogue::getStepCountText (0), "0 STEPS");
    EXPECT_EQ (LessonCatalogue::getLessonBlurb (9), "Ways to play in a DAW, the timeline, drag out, trigger");
    // The same height as the painted list: 71 header + 5 * 46 rows + 10 gap + 40 quick start =
    // 351.
    EXPECT_FLOAT_EQ (LessonCatalogue::getCardHeight (5, 1.0f), 351.0f);
}

TEST_F (LessonCardsFixture, HoveredQuickStartRowIsHighlightedInsetByOnePixel)
{
    const auto plain = paintList (100);
    // The quick start row is hovered through the index 99, well outside the lesson rows 0 to 4.
    // The two images differ in nothing but this value, so any changed pixel belongs to the
    // highlight.
    overlay.hoveredLessonRow = 99;
    const auto hovered = paintList (100);
    const auto row = overlay.secondaryButtonBounds.toNearestInt();

    // Just inside the inset the wash shows; on the row's own edge pixels it does not
    const juce::Point<int> inside (row.getX() + 2, row.getY() + 3), edge (row.getX() + 4, row.getBottom() - 1);
    EXPECT_NE (plain.getPixelAt (inside.x, inside.y), hovered.getPixelAt (inside.x, inside.y));
    EXPECT_EQ (plain.getPixelAt (edge.x, edge.y), hovered.getPixelAt (edge.x, edge.y));
}

TEST_F (LessonCardsFixture, WelcomeCardOffersTheTourAndTheFirstRunOptions)
{
    paintWelcome (100);
    const auto card = overlay.bubbleBounds;
    EXPECT_FLOAT_EQ (card.getWidth(), 344.0f);
    EXPECT_FLOAT_EQ (card.getCentreX(), 510.0f);
    EXPECT_FLOAT_EQ (card.getBottom(), 760.0f - 58.0f);

    // START THE TOUR flush right, SKIP at the inner left, on one row 30 high
    EXPECT_FLOAT_EQ (overlay.primaryButtonBounds.getRight(), card.getRight() - 16.0f);
    EXPECT_FLOAT_EQ (overlay.primaryButtonBounds.getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (overlay.dismissButtonBounds.getX(), card.getX() + 16.0f);
    EXPECT_FLOAT_EQ (overlay.dismissButtonBounds.getY(), overlay.primaryButtonBounds.getY());

    // DARK LIGHT | 100 125 150 175, all drawn, each 20 high, in one row
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_FALSE (overlay.optionPillBounds[i].isEmpty()) << i;
        EXPECT_FLOAT_EQ (overlay.optionPillBounds[i].getHeight(), 20.0f);
        EXPECT_FLOAT_EQ (overlay.optionPillBounds[i].getY(), overlay.optionPillBounds[0].getY());
    }

    EXPECT_FLOAT_EQ (overlay.optionPillBounds[0].getWidth(), 46.0f);
    // The two look pills touch, forming one switch.
    EXPECT_FLOAT_EQ (overlay.optionPillBounds[1].getX(), overlay.optionPillBounds[0].getRight());
    // The last pill may end exactly at the card's inner margin; the 0.01 absorbs float rounding.
    EXPECT_LE (overlay.optionPillBounds[5].getRight(), card.getRight() - 16.0f + 0.01f);
    EXPECT_FALSE (overlay.languageButtonBounds.isEmpty());
    EXPECT_GT (overlay.languageButtonBounds.getY(), overlay.optionPillBounds[0].getBottom());
    EXPECT_EQ (overlay.closeButtonBounds,
               juce::Rectangle<float> (card.getRight() - 34.0f, card.getY() + 18.0f, 16.0f, 16.0f));
}

TEST_F (LessonCardsFixture, ReturningUserHasNoOptionsAndNotNow)
{
    paintWelcome (100);
    const float firstRunHeight = overlay.bubbleBounds.getHeight();
    const float skipWidth = overlay.dismissButtonBounds.getWidth();

    // The same overlay is painted a second time, so this paint also has to empty the pill bounds
    // left by the first one; otherwise options that are no longer drawn would keep their hit
    // areas.
    overlay.returningUser = true;
    paintWelcome (100);

    for (const auto& pill : overlay.optionPillBounds)
        EXPECT_TRUE (pill.isEmpty());

    EXPECT_GT (overlay.dismissButtonBounds.getWidth(), skipWidth); // "NOT NOW" is longer than "SKIP"
    EXPECT_FALSE (overlay.languageButtonBounds.isEmpty());
    juce::ignoreUnused (firstRunHeight);
}

TEST_F (LessonCardsFixture, WelcomeOptionsNeedBothSetters)
{
    // Only the size setter is removed, yet the look pills have to disappear as well: the options
    // are shown as a whole or not at all.
    overlay.setUiScalePercent = nullptr;
    paintWelcome (100);

    for (const auto& pill : overlay.optionPillBounds)
        EXPECT_TRUE (pill.isEmpty());
}

TEST_F (LessonCardsFixture, SizePillOfTheCurrentScaleIsSelected)
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Samples one pixel in the middle of a pill's bottom edge, where the selected pill has an
    // accent bar. k has to match the scale the image was painted at, because the pill bounds are
    // unscaled.
    auto barIsAccent = [&] (const juce::Image& image, int pill, float k)
    {
        const auto r = overlay.optionPillBounds[(size_t) pill] * k;
        const auto p = image.getPixelAt ((int) r.getCentreX(), (int) (r.getBottom() - 1.0f));
        return std::abs (p.getGreen() - accent.getGreen()) < 10 && std::abs (p.getRed() - accent.getRed()) < 10;
    };

    const auto at125 = paintWelcome (125);
    EXPECT_TRUE (barIsAccent (at125, 3, 1.25f));
    EXPECT_FALSE (barIsAccent (at125, 2, 1.25f));
    EXPECT_TRUE (barIsAccent (at125, 0, 1.25f)); // DARK

    // 110 lies between two offered sizes. No size pill may light up, not even the nearest one.
    const auto at110 = paintWelcome (110);

    for (int pill = 2; pill < 6; ++pill)
        EXPECT_FALSE (barIsAccent (at110, pill, 1.1f)) << pill;

    light = true;
    const auto lightLook = paintWelcome (100);
    EXPECT_TRUE (barIsAccent (lightLook, 1, 1.0f));
    EXPECT_FALSE (barIsAccent (lightLook, 0, 1.0f));
}

TEST_F (LessonCardsFixture, CardMovesBesideAnOpenWindow)
{
    // A window under the card's place: the card goes to its left when there is room
    overlay.getKeepOutBounds = [] (float, float) { return juce::Rectangle<float> (500.0f, 300.0f, 200.0f, 400.0f); };
    paintWelcome (100);
    // The centred card would span x 338 to 682 and overlap the window. To the left it fits: 500 -
    // 16 - 344 = 140, still inside the area that starts at 60.
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getRight(), 500.0f - 16.0f);

    // No room on the left: to its right
    overlay.getKeepOutBounds = [] (float, float) { return juce::Rectangle<float> (200.0f, 300.0f, 200.0f, 400.0f); };
    paintWelcome (100);
    // On the left the card would start at 200 - 16 - 344 = -160, outside the area; on the right it
    // ends at 416 + 344 = 760, before 960.
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getX(), 400.0f + 16.0f);

    // Neither side fits: the area's left margin
    overlay.getKeepOutBounds = [] (float, float) { return juce::Rectangle<float> (100.0f, 300.0f, 760.0f, 400.0f); };
    paintWelcome (100);
    // On the right it would end at 860 + 16 + 344 = 1220, past 960. The card then accepts covering
    // the window in order to stay inside the area.
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getX(), 60.0f + 16.0f);

    // A window elsewhere changes nothing
    overlay.getKeepOutBounds = [] (float, float) { return juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 50.0f); };
    paintWelcome (100);
    EXPECT_FLOAT_EQ (overlay.bubbleBounds.getCentreX(), 510.0f);
}

TEST_F (LessonCardsFixture, CardsDrawEveryLanguageWithItsTypefaceAt100And200Percent)
{
    for (const auto& language : cardsLanguages)
    {
        getAppSettings().setString ("tutorialLanguage", language.code, false);
        EXPECT_EQ (getLessonFontFamily(), juce::String (language.family)) << language.code;

        for (int scale : { 100, 200 })
        {
            const float k = (float) scale / 100.0f;
            const auto cardColour = getLessonCardColour();

            // Welcome card: the title and the introduction are drawn (ink in their boxes)
            const auto welcome = paintWelcome (scale);
            const auto card = overlay.bubbleBounds;
            const auto titleBox = cardsScaled ({ card.getX() + 16.0f, card.getY() + 15.0f, 200.0f, 22.0f }, k);
            // The limit grows with the pixel area, 40 at 100 percent and 160 at 200, so larger
            // text has to leave proportionally more ink.
            EXPECT_GT (cardsInkPixels (welcome, titleBox, cardColour), 40 * (int) (k * k)) << language.code << scale;
            EXPECT_NEAR (cardsOpaqueArea (welcome).getWidth(), 344.0f * k, 2.0f) << language.code;
            // Shrunk by 4 units to keep the button's edge out of the count. The background here is
            // the accent colour, so the ink is the label on the button.
            const auto startBox = cardsScaled (overlay.primaryButtonBounds.reduced (4.0f), k);
            EXPECT_GT (cardsInkPixels (welcome, startBox, juce::Colour (getThemeManager().getAccentColour())), 10)
                << language.code << scale;

            // Lesson list: every row's name has ink, and the card keeps its size in every language
            const auto list = paintList (scale);
            // The outline reaches past the card by a pixel on each side at 200 percent, 704
            // against 702, which just fits the tolerance of 2.
            EXPECT_NEAR (cardsOpaqueArea (list).getHeight(), 351.0f * k, 2.0f) << language.code;

            for (size_t row = 0; row < overlay.lessonRowBounds.size(); ++row)
            {
                const auto r = overlay.lessonRowBounds[row];
                const auto nameBox = cardsScaled ({ r.getX() + 16.0f, r.getY() + 7.0f, 120.0f, 18.0f }, k);
                EXPECT_GT (cardsInkPixels (list, nameBox, getLessonCardColour()), 20) << language.code << row;
            }
        }
    }
}

TEST_F (LessonCardsFixture, JapaneseAndThaiTextComesFromTypefacesThatHaveItsGlyphs)
{
    struct Case
    {
        const char* code;
        const char* family;
        const char* first; // two different characters of the language
        const char* second;
    };

    const Case cases[] = { { "ja", "Noto Sans CJK JP", "日", "本" }, { "th", "Noto Sans Thai", "ก", "ข" } };

    // Returns the glyph shapes as a path, so that characters can be compared without painting
    // them.
    auto outlineOf = [] (const juce::Font& font, const char* utf8)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, juce::String::fromUTF8 (utf8), 0.0f, 30.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path;
    };

    for (const auto& c : cases)
    {
        getAppSettings().setString ("tutorialLanguage", c.code, false);

        for (int style : { 0, 1, 2 })
        {
            const auto font = makeLessonFont (style, toLessonFontSize (17.0f));
            EXPECT_EQ (font.getTypefaceName(), c.family) << c.code;
            // The name above is what the font asks for; this one belongs to the typeface actually
            // loaded, so a silent substitution shows up here.
            EXPECT_EQ (font.getTypefacePtr()->getName(), c.family) << c.code;

            // Real glyphs: two different characters have different, non-empty outlines (a typeface without them
            // would draw the same missing-glyph box for both)
            const auto a = outlineOf (font, c.first), b = outlineOf (font, c.second);
            EXPECT_FALSE (a.isEmpty()) << c.code << style;
            EXPECT_FALSE (a.toString() == b.toString()) << c.code << style;
        }

        // Painted as lesson text, the characters leave ink
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        {
            // The inner block ends the Graphics before the pixels are read.
            juce::Graphics g (image);
            juce::TextLayout layout;
            balanceTextLayout (layout,
                               layoutLessonText (juce::String::fromUTF8 (c.first) + juce::String::fromUTF8 (c.second),
                                                 17.0f, juce::Colours::white),
                               200.0f);
            layout.draw (g, { 0.0f, 0.0f, 200.0f, 60.0f });
        }
        // Untouched pixels read as 0 in all three channels and so match black; only the white text
        // counts as ink.
        EXPECT_GT (cardsInkPixels (image, image.getBounds(), juce::Colours::black), 40) << c.code;
    }
}

/*
 * Paints the lesson list: a header with the language button and the close cross, one row per
 * lesson, and a Quick Start row along the bottom. paintLessonCatalogue takes the height from
 * getCardHeight, fits the card into the host and then works downwards, with the top of the Quick
 * Start row as the limit the title and the lesson rows may not cross. It writes the rectangles of
 * the card and its clickable parts to the overlay and reads the hovered row and the finished
 * lessons from there.
 */
#include "ui/lessons/LessonCatalogue.h"

#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const catalogueBlurbs[] = { "Notes, pitch points, bends, play, copy, erase, move + zoom",
                                        "Pick an instrument, hear it, how bends reach it",
                                        "Bezier handles, the end arrow, select, move, stretch",
                                        "Vibrato: its depth, depth points, speed, the shape box, apply",
                                        "Ways to play in a DAW, the timeline, drag out, trigger" };

void drawCatalogueLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
                        juce::Colour colour)
{
    // Callers pass boxes whose width or height was limited to 0 when no room is left; such lines
    // are simply not drawn.
    if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
        return;

    drawLessonText (g, text, font, colour, box, juce::Justification::centredLeft, true);
}

void drawCatalogueTick (juce::Graphics& g, float cx, float cy, float s, juce::Colour accent)
{
    juce::Path tick;
    // The points lie around the given centre: in from the left, down to the corner, then up to the
    // right, within 5 s to either side.
    tick.startNewSubPath (cx - 5.0f * s, cy);
    tick.lineTo (cx - 1.5f * s, cy + 3.5f * s);
    tick.lineTo (cx + 5.0f * s, cy - 4.0f * s);
    g.setColour (accent);
    g.strokePath (tick, juce::PathStrokeType (1.8f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}
} // namespace

float LessonCatalogue::getCardHeight (int lessonCount, float s) noexcept
{
    // Five lessons at s = 1 need 71 above the rows, 5 x 46 = 230 for them, a gap of 10 and 40 for
    // Quick Start: 351. paintLessonCatalogue places its parts with the same numbers, so a change
    // here needs one there.
    return (12.0f + 3.0f + 16.0f + 10.0f + 22.0f + 8.0f + (float) std::max (0, lessonCount) * 46.0f + 10.0f + 40.0f)
           * s;
}

// The limits match the five blurbs, so another lesson number gets the nearest one. The text is
// still English; the caller translates it.
juce::String LessonCatalogue::getLessonBlurb (int lesson) { return catalogueBlurbs[juce::jlimit (0, 4, lesson)]; }

juce::String LessonCatalogue::getStepCountText (int stepCount)
{
    // Only 1 takes the singular; 0 gives "0 STEPS".
    return translateLessonWith (stepCount == 1 ? "{n} STEP" : "{n} STEPS", { { "{n}", juce::String (stepCount) } });
}

void LessonCatalogue::paintLessonCatalogue (TutorialOverlay& overlay, juce::Graphics& g)
{
    const float s = getLessonScale();
    auto& themes = getThemeManager();
    const juce::Colour accent (themes.getAccentColour());
    const juce::Colour textColour (themes.getTextColour());
    const juce::Colour secondary (themes.getSecondaryTextColour());
    const juce::Colour hintColour (themes.getHintTextColour());
    const juce::Colour raised (themes.getRaisedColour());

    const auto& names = getTutorialChapterNames();
    const int n = names.size();
    const float W = 344.0f * s;
    const auto area = LessonDrawing::getCardHostArea (overlay);
    float H = getCardHeight (n, s);

    // A host smaller than the card keeps the card inside it; the rows then get what is left
    float y = area.getBottom() - H - 58.0f * s;

    // The height is cut to the host and the card starts at its top edge. getCardHeight no longer
    // holds from here on, which is why the rows are measured against quickTop.
    if (H > area.getHeight())
    {
        H = std::max (0.0f, area.getHeight());
        y = area.getY();
    }

    overlay.bubbleBounds = { area.getCentreX() - W * 0.5f, y, W, H };
    // May move the card, so its bounds are read again afterwards.
    LessonDrawing::moveBubbleClear (overlay, area, y, H);
    const auto card = overlay.bubbleBounds;
    const float x = card.getX();
    // Quick Start keeps its 40 s at the bottom even in a shortened card, at the expense of the
    // lesson rows; min stops it from starting above the card.
    const float quickTop = card.getBottom() - std::min (40.0f * s, H);

    // Card body
    const auto shape = makeLessonCardPath (card, s);
    drawLessonCardShadow (g, shape);
    g.setColour (getLessonCardColour());
    g.fillPath (shape);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        g.setColour (accent);
        g.fillRect (card.withHeight (3.0f * s));
        g.setColour (raised.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (x, quickTop, W, 1.0f));
    }
    g.setColour (getLessonCardBorderColour());
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Header row: LEARN, the language button and the close cross
    const float contentLeft = x + 16.0f * s, contentRight = card.getRight() - 16.0f * s;
    const float contentWidth = contentRight - contentLeft;
    const float rowTop = y + 15.0f * s, rowH = 16.0f * s;
    overlay.closeButtonBounds = { contentRight - 16.0f * s - 2.0f * s, rowTop, 16.0f * s, 16.0f * s };
    drawLessonCloseCross (g, overlay.closeButtonBounds, s, 1.0f);

    // The header is placed from right to left: the close cross, the language button, then whatever
    // width remains for the LEARN label.
    const float languageWidth = getLanguageButtonWidth();
    const juce::Rectangle<float> language (overlay.closeButtonBounds.getX() - 10.0f * s - languageWidth,
                                           rowTop + rowH * 0.5f - 9.0f * s, languageWidth, 18.0f * s);
    LessonDrawing::drawLanguageButton (overlay, g, language);

    const auto boldFont = [] (float nominal)
    { return makeLessonFont (1, toLessonFontSize (nominal * getLessonScale())); };
    const auto plainFont = [] (float nominal)
    { return makeLessonFont (0, toLessonFontSize (nominal * getLessonScale())); };

    drawCatalogueLine (g, translateLesson ("LEARN"), boldFont (11.0f),
                       { contentLeft, rowTop, std::max (0.0f, language.getX() - contentLeft), rowH }, accent);

    // Title
    const float titleTop = rowTop + rowH + 10.0f * s;
    // Shrinks to 0 when the title would run into the Quick Start row, and drawCatalogueLine then
    // skips it.
    const float titleH = juce::jlimit (0.0f, 22.0f * s, quickTop - titleTop);
    drawCatalogueLine (g, translateLesson ("Lessons"), boldFont (17.0f),
                       { contentLeft, titleTop, contentWidth, titleH }, textColour);

    // Lesson rows
    const int done = overlay.getLessonsDone != nullptr ? overlay.getLessonsDone() : 0;
    const float tickBox = 18.0f * s;
    const auto nameFont = boldFont (13.5f);
    const auto countFont = plainFont (11.0f);
    const auto blurbFont = plainFont (11.5f);
    const bool lightBackground = themes.isLightTheme();
    const juce::Colour background (themes.getCurrentTheme().bg);
    // The line colour is derived from the theme's background, by one method for light themes and
    // another for the rest, and drawn at about half opacity.
    const auto separator =
        (lightBackground ? scaledChannels (background, 0.89285713f) : liftedChannels (background, 0.9090909f))
            .withAlpha ((juce::uint8) 128);

    // Drops the rectangles of the last paint and makes room for n, so that the loop can write by
    // index.
    overlay.lessonRowBounds.assign ((size_t) n, {});
    float top = titleTop + 22.0f * s + 8.0f * s;

    for (int i = 0; i < n; ++i)
    {
        // With quickTop at 200 and s = 1, a row starting at 170 gets 30 of its 46; the next would
        // start at 216, is pulled back to 200 and gets a height of 0.
        const float rowTopY = std::min (top, quickTop);
        const float height = juce::jlimit (0.0f, 46.0f * s, quickTop - rowTopY);
        const juce::Rectangle<float> row (x, rowTopY, W, height);
        overlay.lessonRowBounds[(size_t) i] = row;
        // Advanced before the early continue and by the full row height, so the positions don't
        // depend on how much of a row was visible.
        top += 46.0f * s;

        if (height <= 0.0f)
            continue;

        juce::Graphics::ScopedSaveState saved (g);
        // Text and tick are placed for a full row; the clip keeps those of a shortened row out of
        // the Quick Start row.
        g.reduceClipRegion (row.getSmallestIntegerContainer());

        if (overlay.hoveredLessonRow == i)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 20));
            g.fillRect (row);
        }

        if (i > 0)
        {
            g.setColour (separator);
            g.fillRect (juce::Rectangle<float> (contentLeft, row.getY(), contentWidth, 1.0f));
        }

        // The test for 31 comes first and keeps the shift within the positive range of an int.
        if (i < 31 && (done & (1 << i)) != 0)
            drawCatalogueTick (g, contentRight - tickBox * 0.5f, row.getY() + 23.0f * s, s, accent);

        const auto name = translateLesson (names[i]);
        const float nameWidth = getLessonTextWidth (nameFont, name);
        const float textRight = contentRight - tickBox;
        drawCatalogueLine (g, name, nameFont,
                           { contentLeft, row.getY() + 7.0f * s, std::max (0.0f, textRight - contentLeft), 18.0f * s },
                           textColour);

        int steps = 0;

        for (const auto& step : overlay.steps)
            if (step.lesson == i)
                ++steps;

        // The count follows the measured name. If a long name leaves no room before the tick
        // column, the width is 0 and the count is left out.
        const float countX = contentLeft + nameWidth + 10.0f * s;
        drawCatalogueLine (g, getStepCountText (steps), countFont,
                           { countX, row.getY() + 7.0f * s, std::max (0.0f, textRight - countX), 18.0f * s },
                           hintColour);
        drawCatalogueLine (g, translateLesson (getLessonBlurb (i)), blurbFont,
                           { contentLeft, row.getY() + 26.0f * s, contentWidth - tickBox, 16.0f * s }, secondary);
    }

    // Quick Start row
    overlay.secondaryButtonBounds = { x, quickTop, W, card.getBottom() - quickTop };

    // hoveredLessonRow also stands for the Quick Start row, with the value 99, which lies beyond
    // the row numbers as long as there are fewer than 100 lessons.
    if (overlay.hoveredLessonRow == 99)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 20));
        g.fillRect (overlay.secondaryButtonBounds.reduced (1.0f));
    }

    juce::TextLayout quick;
    const float quickWidth = W - 32.0f * s;
    balanceTextLayout (
        quick,
        layoutLessonText (translateLesson ("*Quick Start*  -  every shortcut, on one card"), 12.0f * s, secondary),
        quickWidth);
    // The real height is used for centring, so the text stays in the middle of the row even when a
    // translation wraps onto a second line.
    const float quickH = quick.getHeight();
    quick.draw (g, { x + 24.0f * s, overlay.secondaryButtonBounds.getCentreY() - quickH * 0.5f, quickWidth, quickH });
}

} // namespace velmora::ui

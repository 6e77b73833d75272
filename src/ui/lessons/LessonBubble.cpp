/*
 * Paints the card of a running lesson, or its closing card, and records on the overlay where the
 * clickable parts landed. paintStepBubble empties the old rectangles, picks the texts, lays them
 * out as blocks and sums their heights into the card height; then it places the card and draws it
 * from top to bottom. One cursor runs down through the rows, and takeBubbleSpace stops it at the
 * card's bottom, so in a small host the rows that no longer fit are cut or dropped. The gaps in
 * the height sum and those taken while drawing are the same numbers and have to change together.
 */
#include "ui/lessons/LessonBubble.h"

#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int bubbleChapterCount = 5;
// Length of the border flash after a transition; paintStepBubble divides the time left by it.
constexpr double bubbleTransitionMs = 550.0;

/** What each lesson holds, for the done card's next-lesson line (English; translated before use). */
constexpr const char* bubbleHoldsTexts[bubbleChapterCount] { "", "pick an instrument and hear it",
                                                             "shape curves, extend notes, select + move",
                                                             "vibrato, its depth and speed",
                                                             "the timeline, dragging out, trigger" };

/** The three choice cards of the "ways" step: title and subtitle (English; translated before use). */
constexpr const char* bubbleWaysTitles[3] { "Play along", "Drag out", "Trigger" };
constexpr const char* bubbleWaysSubtitles[3] { "follows your DAW's timeline", "as a MIDI clip", "keys start it" };

juce::Colour bubbleThemeColour (std::uint32_t argb) { return juce::Colour (argb); }

/** A lesson font of nominal size n at the scale s. */
juce::Font bubbleFont (int style, float nominal, float s)
{
    return makeLessonFont (style, toLessonFontSize (nominal * s));
}

/** One text slot laid out: the balanced layout and its height. */
struct BubbleBlock
{
    juce::TextLayout layout;
    float height = 0.0f;
    // False for an empty text; the height sum and the drawing then leave out the row together with
    // its gap.
    bool present = false;
};

BubbleBlock layOutBubbleBlock (const juce::String& text, float nominal, juce::Colour colour, float s, float width)
{
    BubbleBlock block;

    if (text.isEmpty())
        return block;

    // The text is styled at the scaled size first, then broken into balanced lines within the
    // width; the height is known only after that, and the card height depends on it.
    const auto styled = layoutLessonText (text, nominal * s, colour);
    balanceTextLayout (block.layout, styled, width);
    block.height = block.layout.getHeight();
    block.present = true;
    return block;
}

/** The texts of the card: step mode or the done card. */
struct BubbleTexts
{
    juce::String headline, main, body, footer;
};

// In step mode only main and body are filled. The empty headline and footer are what make
// paintStepBubble choose the larger main text and leave out the footer rule.
BubbleTexts makeBubbleTexts (const TutorialOverlay& overlay, const LessonStep& step)
{
    BubbleTexts texts;

    if (! overlay.lessonDone)
    {
        // The alternative text needs three things: a step that has one, a callback that is set,
        // and that callback reporting no selected point. Without a callback the normal text is
        // shown.
        const bool alt =
            step.altTitle.isNotEmpty() && overlay.isPointSelected != nullptr && ! overlay.isPointSelected();
        texts.main = alt ? step.altTitle : step.title;
        texts.body = alt ? step.altBody : step.body;
        return texts;
    }

    const int lesson = overlay.currentLesson;

    // With five lessons, lesson 0 gets its own line, lessons 1 to 3 are named in theirs, and
    // lesson 4, which has no successor, gets the closing line.
    if (lesson == 0)
        texts.headline = translateLesson ("That's the basics.");
    else if (lesson > 0 && lesson + 1 < bubbleChapterCount)
        texts.headline = translateLessonWith ("{lesson}: done.", { { "{lesson}", getTranslatedLessonName (lesson) } });
    else
        texts.headline = translateLesson ("That's every lesson.");

    if (lesson + 1 < bubbleChapterCount)
    {
        // The limit keeps the index inside bubbleHoldsTexts even for a negative lesson number;
        // from lesson 3 it gives 4, the last entry.
        const int next = juce::jlimit (0, bubbleChapterCount - 1, lesson + 1);
        texts.main = translateLessonWith ("Next: *{lesson}* - {holds}.",
                                          { { "{lesson}", getTranslatedLessonName (next) },
                                            { "{holds}", translateLesson (bubbleHoldsTexts[next]) } });
    }
    else
    {
        texts.main = translateLesson ("Every shortcut is in *Shortcuts*, on the [?] button.");
    }

    texts.footer = translateLesson ("Every lesson: the [?] button");
    return texts;
}

/** The icon of a choice card in a 16 s square at its top left. */
void drawBubbleWaysIcon (juce::Graphics& g, int card, juce::Point<float> origin, float u, juce::Colour accent)
{
    // Maps a point of the 16-unit icon grid to the drawing: with u = 1.5 and the origin at 10,
    // grid x 8 lands at 22.
    const auto at = [origin, u] (float x, float y) { return juce::Point<float> (origin.x + x * u, origin.y + y * u); };
    g.setColour (accent);

    if (card == 0)
    {
        juce::Path triangle;
        triangle.addTriangle (at (2.0f, 2.0f), at (2.0f, 12.0f), at (10.0f, 7.0f));
        g.fillPath (triangle);
        g.fillRect (juce::Rectangle<float> (origin.x + u, origin.y + 14.5f * u, 15.0f * u, 1.3f * u));
    }
    else if (card == 1)
    {
        // Three separate strokes in one path: the shaft, the arrow head pointing down, and the
        // open tray below it. Each startNewSubPath lifts the pen, so the parts aren't joined.
        juce::Path arrow;
        arrow.startNewSubPath (at (8.0f, 1.0f));
        arrow.lineTo (at (8.0f, 10.0f));
        arrow.startNewSubPath (at (4.0f, 6.5f));
        arrow.lineTo (at (8.0f, 10.5f));
        arrow.lineTo (at (12.0f, 6.5f));
        arrow.startNewSubPath (at (2.0f, 12.0f));
        arrow.lineTo (at (2.0f, 15.0f));
        arrow.lineTo (at (14.0f, 15.0f));
        arrow.lineTo (at (14.0f, 12.0f));
        g.strokePath (arrow,
                      juce::PathStrokeType (1.6f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.drawRect (juce::Rectangle<float> (origin.x + u, origin.y + u, 14.0f * u, 14.0f * u), 1.6f * u);
        g.fillRect (juce::Rectangle<float> (origin.x + 5.0f * u, origin.y + 2.0f * u, 2.0f * u, 7.0f * u));
        g.fillRect (juce::Rectangle<float> (origin.x + 9.5f * u, origin.y + 2.0f * u, 2.0f * u, 7.0f * u));
    }
}

/** Takes up to amount of the height left above the card's bottom; returns what was taken. */
float takeBubbleSpace (float& cursor, float amount, float bottom) noexcept
{
    // With the cursor at 190, the bottom at 200 and 26 asked for, 10 is taken and the cursor stops
    // at 200; each later call then gets 0. The inner jmax keeps the upper limit from going
    // negative when the cursor is already past the bottom.
    const float taken = juce::jlimit (0.0f, juce::jmax (0.0f, bottom - cursor), amount);
    cursor += taken;
    return taken;
}

/** Draws a block at the cursor, clipped to the height left, and moves the cursor past it. */
void drawBubbleBlock (juce::Graphics& g, const BubbleBlock& block, float left, float width, float& cursor, float bottom)
{
    const float top = cursor;
    // The cursor moves even when the block is only partly visible, so the following rows see the
    // space as used up.
    const float height = takeBubbleSpace (cursor, block.height, bottom);

    if (height <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The clip has the height that was granted, while the layout is drawn into its full height: a
    // block that doesn't fit is cut at the card's bottom instead of being squeezed. Rounding the
    // clip outwards keeps the edge pixels of the text.
    g.reduceClipRegion (juce::Rectangle<float> (left, top, width, height).getSmallestIntegerContainer());
    block.layout.draw (g, { left, top, width, block.height });
}
} // namespace

//==============================================================================
juce::String getTranslatedLessonName (int lesson)
{
    // Out-of-range lesson numbers are pulled to the nearest name; the inner jmax keeps the upper
    // limit at 0 if the list is empty.
    const auto& names = getTutorialChapterNames();
    return translateLesson (names[juce::jlimit (0, juce::jmax (0, names.size() - 1), lesson)]);
}

float bubbleButtonWidth (float scale, const juce::String& label)
{
    // Measured in the same bold 11.5 font that drawBubbleButton uses; a different size in one of
    // them would make labels overrun their buttons or sit in too much space.
    return getLessonTextWidth (bubbleFont (1, 11.5f, scale), label) + 28.0f * scale;
}

void drawBubbleButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& label, int style,
                       float scale)
{
    if (style != 2)
    {
        drawLessonButton (g, bounds, label, style == 1, 11.5f);
        return;
    }

    // The link style has no frame, so its text starts at the left edge of the bounds, in line with
    // the card's other text.
    drawLessonText (g, label, bubbleFont (1, 11.5f, scale),
                    bubbleThemeColour (getThemeManager().getSecondaryTextColour()), bounds,
                    juce::Justification::centredLeft, true);
}

//==============================================================================
void paintStepBubble (juce::Graphics& g, TutorialOverlay& overlay)
{
    // Only the buttons this paint draws can take a click
    overlay.backButtonBounds = overlay.nextButtonBounds = overlay.primaryButtonBounds = {};
    overlay.secondaryButtonBounds = overlay.dismissButtonBounds = {};
    overlay.waysCardBounds = {};

    const auto* step = overlay.getCurrentStep();

    // Without a step nothing is drawn, so the card and the close cross must lose their rectangles
    // as well, or the ones from the previous paint would remain.
    if (step == nullptr)
    {
        overlay.bubbleBounds = overlay.closeButtonBounds = {};
        return;
    }

    auto& themes = getThemeManager();
    const float s = getLessonScale();
    const auto accent = bubbleThemeColour (themes.getAccentColour());
    const auto textColour = bubbleThemeColour (themes.getTextColour());
    const auto secondary = bubbleThemeColour (themes.getSecondaryTextColour());
    const auto hint = bubbleThemeColour (themes.getHintTextColour());
    const auto raised = bubbleThemeColour (themes.getRaisedColour());
    const bool done = overlay.lessonDone;
    const bool ways = ! done && step->isWaysStep;

    // Texts and their blocks
    const float W = 344.0f * s;
    // The card is 344 s wide with 16 s of margin on each side, which leaves 312 s for text.
    // contentWidth below has the same value, so lines break where they are drawn.
    const float textWidth = W - 32.0f * s;
    const auto texts = makeBubbleTexts (overlay, *step);
    const bool hasHeadline = texts.headline.isNotEmpty();
    const auto headline = layOutBubbleBlock (texts.headline, 17.0f, textColour, s, textWidth);
    // Under a headline the main text steps back to a smaller size and the secondary colour; alone
    // it serves as the title.
    const auto main =
        layOutBubbleBlock (texts.main, hasHeadline ? 13.5f : 15.0f, hasHeadline ? secondary : textColour, s, textWidth);
    const auto body = layOutBubbleBlock (texts.body, 12.5f, secondary, s, textWidth);
    const auto footer = layOutBubbleBlock (texts.footer, 11.5f, hint, s, textWidth);

    // Height, then the place: centred in the host, 40 s above its bottom, moved off an open window
    float H = 12.0f * s + 3.0f * s + 16.0f * s;
    // The sum starts at 31 s: the space above the header and the header row itself. A step with a
    // main text of 20 and a body of 30 at s = 1 gives 31 + 12 + 20 + 4 + 30 + 54 = 151.
    H += headline.present ? 10.0f * s + headline.height + 4.0f * s : 12.0f * s;
    H += main.height;
    H += body.present ? 4.0f * s + body.height : 0.0f;
    // 100 s is three cards of 30 s with two gaps of 5 s.
    H += ways ? 12.0f * s + 100.0f * s : 0.0f;
    H += 14.0f * s + 26.0f * s + 14.0f * s;
    // 16 s is 8 s between the rule and the footer text and 8 s below the text.
    H += footer.present ? 16.0f * s + footer.height : 0.0f;

    const auto host = LessonDrawing::getCardHostArea (overlay);
    H = juce::jmin (H, juce::jmax (0.0f, host.getHeight())); // a small host clips the card's rows, never its bottom
    // In a host 600 high starting at 0, a card of 200 at s = 1 gets y = 360. When the card needs
    // nearly the whole host, jmax holds it at the host's top edge.
    const float y = juce::jmax (host.getY(), host.getBottom() - H - 40.0f * s);
    overlay.bubbleBounds = { host.getCentreX() - W * 0.5f, y, W, H };
    // The bounds have to be set before this call and read back after it, since it may move the
    // card; the drawing below takes its position from card, not from y.
    LessonDrawing::moveBubbleClear (overlay, host, y, H);
    const auto card = overlay.bubbleBounds;
    const float bottom = card.getBottom();

    // Card body: shadow, fill, accent bar and footer rule, then the border flashing towards the accent
    const auto path = makeLessonCardPath (card, s);
    drawLessonCardShadow (g, path);
    g.setColour (getLessonCardColour());
    g.fillPath (path);

    const float footerRuleY = card.getY() + H - (16.0f * s + footer.height);
    {
        // The clip lets the straight accent bar follow the card's outline. The block ends before
        // the border is stroked, as the clip would cut off the outer half of that line.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);
        g.setColour (accent);
        g.fillRect (card.withHeight (3.0f * s));

        if (footer.present)
        {
            g.setColour (raised.withMultipliedAlpha (0.6f));
            g.fillRect (juce::Rectangle<float> (card.getX(), footerRuleY, W, 1.0f));
        }
    }

    // k falls from 1 to 0 during the transition and stays 0 afterwards. With 275 ms left it is
    // 0.5, and the border is 0.9 x 0.25 = 0.225 of the way to the accent; squaring makes the flash
    // fade quickly at first and then slowly.
    const auto k =
        (float) juce::jlimit (0.0, 1.0, (overlay.transitionEndMs - TutorialOverlay::nowMs()) / bubbleTransitionMs);
    g.setColour (getLessonCardBorderColour().interpolatedWith (accent, 0.9f * k * k));
    g.strokePath (path, juce::PathStrokeType (1.0f));

    // Header row: close cross, label, step counter and progress dots
    const float top = card.getY() + 15.0f * s;
    const float left = card.getX() + 16.0f * s;
    const float contentWidth = W - 32.0f * s;
    const float right = left + contentWidth;

    overlay.closeButtonBounds = { right - 16.0f * s - 2.0f * s, top, 16.0f * s, 16.0f * s };
    drawLessonCloseCross (g, overlay.closeButtonBounds, s, 1.4f * s);

    const auto label = done ? upperCaseText (getTranslatedLessonName (overlay.currentLesson)) : step->category;
    const auto labelFont = bubbleFont (1, 11.0f, s);
    // Besides the measured text, 1.5 s per character and 4 s are reserved, so that the step
    // counter placed after the label keeps its distance.
    const float labelWidth = getLessonTextWidth (labelFont, label) + (float) label.length() * 1.5f * s + 4.0f * s;
    drawLessonText (g, label, labelFont, accent, { left, top, labelWidth, 16.0f * s }, juce::Justification::centredLeft,
                    false);

    if (! done)
    {
        const int first = overlay.firstStepOfLesson (overlay.currentLesson);
        int count = 0;

        for (const auto& each : overlay.steps)
            count += each.lesson == overlay.currentLesson ? 1 : 0;

        // Position 3 for step 7 of a lesson starting at step 5. This relies on a lesson's steps
        // standing next to each other in the list, while the count above does not.
        const int position = overlay.currentStep > first ? overlay.currentStep - first + 1 : 1;
        drawLessonText (g, juce::String (position) + " / " + juce::String (count), bubbleFont (0, 11.0f, s), hint,
                        { left + labelWidth + 10.0f * s, top, 50.0f * s, 16.0f * s }, juce::Justification::centredLeft,
                        false);

        // Dots from right to left, the last step first
        const float dot = 6.0f * s;
        const float centreY = top + 8.0f * s;
        float dotRight = overlay.closeButtonBounds.getX() - 10.0f * s;

        // Going backwards lets the row end at a fixed place beside the close cross, however many
        // steps the lesson has; each dot takes 10 s including its gap.
        for (int i = (int) overlay.steps.size() - 1; i >= 0; --i)
        {
            const auto& each = overlay.steps[(size_t) i];

            if (each.lesson != overlay.currentLesson)
                continue;

            const juce::Rectangle<float> circle { dotRight - dot, centreY - dot * 0.5f, dot, dot };

            if (i == overlay.currentStep)
            {
                g.setColour (textColour);
                g.fillEllipse (circle);
                g.setColour (accent);
                g.drawEllipse (circle.expanded (1.2f * s), 1.0f * s);
            }
            else
            {
                // Steps before the current one count as passed even if they are not in doneSteps;
                // later ones are coloured only if their id is there.
                g.setColour (i < overlay.currentStep || overlay.doneSteps.count (each.id) > 0 ? accent : raised);
                g.fillEllipse (circle);
            }

            dotRight -= dot + 4.0f * s;
        }
    }

    // The text stack
    float cursor = top + 16.0f * s;

    if (done)
    {
        takeBubbleSpace (cursor, 10.0f * s, bottom);
        drawBubbleBlock (g, headline, left, contentWidth, cursor, bottom);
        takeBubbleSpace (cursor, 4.0f * s, bottom);
    }
    else
    {
        takeBubbleSpace (cursor, 12.0f * s, bottom);
    }

    drawBubbleBlock (g, main, left, contentWidth, cursor, bottom);

    if (body.present)
    {
        takeBubbleSpace (cursor, 4.0f * s, bottom);
        drawBubbleBlock (g, body, left, contentWidth, cursor, bottom);
    }

    // The three choice cards of the "ways" step
    if (ways)
    {
        takeBubbleSpace (cursor, 12.0f * s, bottom);

        for (int i = 0; i < 3; ++i)
        {
            const float cardTop = cursor;
            // A card that gets no height is skipped and its rectangle stays empty from the reset
            // at the start, so it can't be hit.
            const float cardHeight = takeBubbleSpace (cursor, 30.0f * s, bottom);

            if (i < 2)
                takeBubbleSpace (cursor, 5.0f * s, bottom);

            if (cardHeight <= 0.0f)
                continue;

            const juce::Rectangle<float> r { left, cardTop, contentWidth, cardHeight };
            overlay.waysCardBounds[(size_t) i] = r;

            // A full card of 30 s would allow a notch of 9 s and is held to 6 s; one cut down to
            // 10 s gets 3 s, so the notch never outgrows the card.
            const auto outline = makeNotchedRectPath (r, 2.5f, juce::jmin (0.3f * r.getHeight(), 6.0f * s));
            drawCardBackground (g, outline, r, false, themes.getAccentColour(), i == overlay.hoveredWaysCard);

            juce::Graphics::ScopedSaveState state (g);
            // The icon is 16 s high and centred, so in a card cut lower than that it would stick
            // out without this clip.
            g.reduceClipRegion (r.getSmallestIntegerContainer());
            const float iconX = r.getX() + 10.0f * s;
            drawBubbleWaysIcon (g, i, { iconX, r.getCentreY() - 8.0f * s }, s, accent);

            const auto titleFont = bubbleFont (1, 12.5f, s);
            const auto title = translateLesson (bubbleWaysTitles[i]);
            const float titleX = iconX + 16.0f * s + 10.0f * s;
            const float titleWidth = getLessonTextWidth (titleFont, title);
            drawLessonText (g, title, titleFont, textColour, { titleX, r.getY(), titleWidth + 1.0f, r.getHeight() },
                            juce::Justification::centredLeft, false);
            // The subtitle follows the measured title, so its place depends on the translation; if
            // a long title leaves no room, the width becomes 0 rather than negative.
            const float subtitleX = titleX + titleWidth + 6.0f * s;
            drawLessonText (g, translateLesson (bubbleWaysSubtitles[i]), bubbleFont (0, 11.5f, s), secondary,
                            { subtitleX, r.getY(), juce::jmax (0.0f, r.getRight() - subtitleX), r.getHeight() },
                            juce::Justification::centredLeft, false);
        }
    }

    // The button row
    takeBubbleSpace (cursor, 14.0f * s, bottom);
    const float rowTop = cursor;
    // The row can be granted less than 26 s, and the buttons then shrink with it. With nothing
    // granted, all button rectangles stay empty.
    const float rowHeight = takeBubbleSpace (cursor, 26.0f * s, bottom);

    if (rowHeight > 0.0f)
    {
        if (! done)
        {
            // The "ways" step offers NEXT as the primary button; other steps offer SKIP in the
            // secondary style.
            const auto next = translateLesson (ways ? "NEXT" : "SKIP");
            const float nextWidth = juce::jmin (bubbleButtonWidth (s, next), contentWidth);
            overlay.nextButtonBounds = { right - nextWidth, rowTop, nextWidth, rowHeight };
            drawBubbleButton (g, overlay.nextButtonBounds, next, ways ? 1 : 0, s);

            // Not offered on the first step of a lesson, so BACK stays within the lesson.
            if (overlay.currentStep > overlay.firstStepOfLesson (overlay.currentLesson))
            {
                const auto back = translateLesson ("BACK");
                // Taking 20 s off the button padding leaves 8 s, enough for a label without a
                // frame. The second limit keeps the link from reaching under the button on the
                // right.
                const float backWidth = juce::jmax (
                    0.0f, juce::jmin (bubbleButtonWidth (s, "< " + back) - 20.0f * s, contentWidth - nextWidth));
                overlay.backButtonBounds = { left, rowTop, backWidth, rowHeight };
                drawBubbleButton (g, overlay.backButtonBounds, juce::String::fromUTF8 ("\xe2\x80\xb9 ") + back, 2, s);
            }
        }
        else if (overlay.currentLesson + 1 < bubbleChapterCount)
        {
            const auto primary = translateLessonWith (
                "NEXT: {lesson}",
                { { "{lesson}", upperCaseText (getTranslatedLessonName (overlay.currentLesson + 1)) } });
            const float primaryWidth = juce::jmin (bubbleButtonWidth (s, primary), contentWidth);
            overlay.primaryButtonBounds = { right - primaryWidth, rowTop, primaryWidth, rowHeight };
            drawLessonButton (g, overlay.primaryButtonBounds, primary, true, 11.5f);

            const auto dismiss = translateLesson ("DONE");
            const float dismissWidth =
                juce::jmax (0.0f, juce::jmin (bubbleButtonWidth (s, dismiss) - 20.0f * s, contentWidth - primaryWidth));
            overlay.dismissButtonBounds = { left, rowTop, dismissWidth, rowHeight };
            drawBubbleButton (g, overlay.dismissButtonBounds, dismiss, 2, s);
        }
        else
        {
            // After the last lesson there is nothing to go on to, so DONE takes the primary look
            // and the place on the right.
            const auto dismiss = translateLesson ("DONE");
            const float dismissWidth = juce::jmin (bubbleButtonWidth (s, dismiss), contentWidth);
            overlay.dismissButtonBounds = { right - dismissWidth, rowTop, dismissWidth, rowHeight };
            drawLessonButton (g, overlay.dismissButtonBounds, dismiss, true, 11.5f);
        }
    }

    // The footer below its rule
    if (footer.present)
    {
        // Normally the rule decides the position. In a shortened card the buttons may reach
        // further down, and the footer then starts below them, or is left out if the cursor is
        // already at the bottom.
        float footerTop = juce::jmax (cursor, footerRuleY + 8.0f * s);
        drawBubbleBlock (g, footer, left, contentWidth, footerTop, bottom);
    }
}

} // namespace velmora::ui

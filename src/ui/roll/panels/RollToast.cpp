/*
 * Runs the life of a single card from one number, life, which show sets and advanceToast counts
 * down. Above 1 the card holds; from 1 to 0 the same number is its opacity. paint also records
 * where the close mark was drawn, and the hit tests rely on that, so a mark can be pressed only
 * once its area has been set.
 */
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/paint/RollPaintPrimitives.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Life taken by one tick of the editor's 30 Hz timer: a life of 1 fades out in 182 ticks. */
constexpr float lifePerTick = 0.0055f;

/** Ticks at full opacity that each unit of a toast's level adds (2 s). */
constexpr float holdTicksPerLevel = 60.0f;

/** How far the card moves up per tick while it fades, in pixels. */
constexpr float slidePerTick = 0.4f;
} // namespace

void RollToast::show (const juce::String& newTitle, const juce::String& newText, float level)
{
    // A level that is not a number would keep the card up for ever: it counts as 0
    const float hold = std::isfinite (level) ? std::max (level, 0.0f) : 0.0f;

    title = newTitle;
    text = newText;
    visible = true;
    hasClose = hold > 0.0f;
    slide = 0.0f;
    // Level 1 gives 60 * 0.0055 + 1 = 1.33: 60 ticks bring it down to 1, then the fade begins.
    life = hold * holdTicksPerLevel * lifePerTick + 1.0f;
    canvasServices.repaintCanvas();
}

bool RollToast::advanceToast()
{
    if (! visible)
        return false;

    // Tested before life is reduced, so a level 0 toast moves from its first tick and rises about
    // 73 pixels over its 182 ticks.
    if (life <= 1.0f)
        slide += slidePerTick;

    life -= lifePerTick;

    if (life <= 0.0f)
    {
        life = 0.0f;
        visible = false;
        hasClose = false;
        closeBounds = {};
    }

    canvasServices.repaintCanvas();
    return true;
}

void RollToast::hide()
{
    visible = false;
    life = 0.0f;
    hasClose = false;
    closeBounds = {};
    canvasServices.repaintCanvas();
}

bool RollToast::isOverCloseMark (juce::Point<float> p) const noexcept
{
    return visible && ! closeBounds.isEmpty() && closeBounds.contains (p);
}

bool RollToast::pressCloseMark (juce::Point<float> p)
{
    if (! isOverCloseMark (p))
        return false;

    hide();
    return true;
}

float RollToast::getOpacity() const noexcept { return visible ? std::clamp (life, 0.0f, 1.0f) : 0.0f; }

void RollToast::paint (juce::Graphics& g, int canvasWidth, int canvasHeight)
{
    if (! visible || ! (life > 0.0f))
    {
        closeBounds = {};
        return;
    }

    const float alpha = std::min (1.0f, life);
    const auto titleFont = makeUiFontSemiBold (18.0f);
    const auto textFont = makeUiFont (13.0f);

    const float widest =
        std::max (getTextWidthWithFallback (titleFont, title), getTextWidthWithFallback (textFont, text));
    // The text area is at least 520 wide but leaves 40 for the card's padding: a canvas 400 wide
    // gives 360. The 160 floor wins on very narrow canvases.
    const float textWidth =
        std::min (std::max (520.0f, widest + 32.0f), std::max (160.0f, (float) canvasWidth - 40.0f));

    const float centreX = (float) canvasWidth * 0.5f;
    // With height 600 and no slide this is 273, so the card runs from 261 to 339, centred on 300.
    const float contentTop = (float) canvasHeight * 0.5f - slide - 27.0f;
    const juce::Rectangle<float> card (centreX - (textWidth + 40.0f) * 0.5f, contentTop - 12.0f, textWidth + 40.0f,
                                       78.0f);

    g.setColour (juce::Colours::black.withAlpha (0.65f * alpha));
    g.fillRoundedRectangle (card, 10.0f);

    drawToastLine (g, title, titleFont, contentTop, alpha, centreX, textWidth, 1.0f);
    drawToastLine (g, text, textFont, contentTop + 34.0f, 0.75f * alpha, centreX, textWidth, 1.0f);

    if (! hasClose)
    {
        closeBounds = {};
        return;
    }

    const float size = 9.0f;
    const juce::Rectangle<float> mark (card.getRight() - 11.0f - size, card.getY() + 11.0f, size, size);

    g.setColour (juce::Colours::white.withAlpha (0.7f * alpha));
    g.drawLine (mark.getX(), mark.getY(), mark.getRight(), mark.getBottom(), 1.6f);
    g.drawLine (mark.getRight(), mark.getY(), mark.getX(), mark.getBottom(), 1.6f);

    // Seven pixels on each side turn the 9 pixel mark into a 23 pixel target.
    closeBounds = mark.expanded (7.0f);
}

} // namespace velmora::ui

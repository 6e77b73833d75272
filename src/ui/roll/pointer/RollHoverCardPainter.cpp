/*
 * Turns a card's texts and anchor into rectangles and wrapped lines, then draws them. The paint
 * function runs the layout afresh on each call and keeps nothing afterwards, so what is measured
 * and what is drawn come from the same arguments. The layout picks a width, wraps the texts to it
 * and adds up the height before it chooses a position, because going above or below the anchor
 * depends on that height.
 */
#include "ui/roll/pointer/RollHoverCardPainter.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour bodyColour { 0xffcbd5e1 };
const juce::Colour tipColour { 0xffeab308 };
const juce::Colour shadowColour { 0x80000000 };
const juce::Colour topColour { 0xf80e1220 };
const juce::Colour bottomColour { 0xf8060a12 };
const juce::Colour borderColour { 0xff334155 };
const juce::Colour sheenColour { 0x12ffffff };
const juce::Colour ruleColour { 0xff262630 };

// The layout measures and wraps with the same three fonts that paint draws with; a size changed
// for only one of them would make lines overrun their boxes.
juce::Font titleFont() { return makeUiFontSemiBold (12.0f); }
juce::Font bodyFont() { return makeUiFont (11.0f); }
juce::Font tipFont() { return makeUiFont (10.5f); }

float widestLine (const juce::Font& font, const juce::StringArray& lines)
{
    float widest = 0.0f;

    for (const auto& line : lines)
        widest = std::max (widest, getTextWidthWithFallback (font, line));

    return widest;
}

float sanitised (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }
} // namespace

//==============================================================================
RollHoverCardPainter::Layout RollHoverCardPainter::layout (const RollHover::HoverHint& card, float rollWidth,
                                                           float rollHeight, float uiScale)
{
    Layout out;

    if (card.title.isEmpty())
        return out;

    // A scale that is NaN, infinite, zero or negative counts as 1; paint repeats this rule so that
    // its insets match the layout.
    const float s = sanitised (uiScale, 1.0f) > 0.0f ? sanitised (uiScale, 1.0f) : 1.0f;
    rollWidth = sanitised (rollWidth, 0.0f);
    rollHeight = sanitised (rollHeight, 0.0f);
    const float m = 8.0f * s, p = 10.0f * s;
    const auto& placement = card.placement;
    const bool explicitSize = placement.getWidth() > 0.0f && placement.getHeight() > 0.0f;

    // Without a placement this is only an upper limit: a roll 400 wide at scale 1 gives min (380,
    // 300) = 300, which leaves 280 for the text after both paddings.
    float w = explicitSize ? placement.getWidth() : std::min (rollWidth - 20.0f, 300.0f * s);
    const float textWidth = std::max (1.0f, w - 2.0f * p);

    const auto tFont = titleFont(), bFont = bodyFont(), tpFont = tipFont();
    out.bodyLines = wrapTextWithFallback (bFont, card.body, textWidth);
    out.lineHeightBody = bFont.getHeight();

    if (card.tip.isNotEmpty())
    {
        out.tipLines = wrapTextWithFallback (tpFont, card.tip, textWidth);
        out.lineHeightTip = tpFont.getHeight();
    }

    const float bodyTextHeight = out.lineHeightBody * (float) out.bodyLines.size();
    const float tipTextHeight = out.lineHeightTip * (float) out.tipLines.size();
    const float titleRow = 2.0f * s + tFont.getHeight();
    const float body = std::ceil (bodyTextHeight) + 2.0f;
    // The gap of 6 units is spent below as 3 above the rule and 3 from the rule to the tip.
    const float tipBlock = card.tip.isNotEmpty() ? std::ceil (tipTextHeight) + 2.0f + 6.0f * s : 0.0f;
    const float h = 2.0f * m + titleRow + body + tipBlock;

    if (! explicitSize)
    {
        const float content = std::max ({ widestLine (tpFont, out.tipLines), widestLine (bFont, out.bodyLines),
                                          getTextWidthWithFallback (tFont, card.title) });
        // Shrinks the card to its widest line: at scale 1, content of 200 gives 222, while content
        // of 100 gives 122 and is raised to 170. The lines keep the wrap made for the wider limit.
        w = std::max (170.0f * s, std::min (w, 2.0f * p + content + 2.0f));
    }

    float x = card.anchor.getRight() - w;
    float y = card.anchor.getY() - h - 8.0f * s;

    if (explicitSize)
    {
        x = placement.getX();
        y = placement.getY();

        if (y + h > rollHeight - 4.0f)
            y = y - placement.getHeight() - h;
    }

    // In a roll too narrow for the card the right-hand limit becomes 4, so the left margin wins.
    x = x < 4.0f ? 4.0f : std::min (x, std::max (rollWidth - w - 4.0f, 4.0f));

    // No room above the anchor, so the card goes below it; this test applies to a placed card too.
    if (y < 4.0f)
        y = card.anchor.getBottom() + m;

    out.card = { x, y, w, h };
    out.title = { x + p, y + m, w - 2.0f * p, titleRow };
    out.body = { x + p, out.title.getBottom(), w - 2.0f * p, body };

    if (card.tip.isNotEmpty())
    {
        const float ruleY = out.body.getBottom() + 3.0f * s;
        out.tipRule = { x + p, ruleY, w - 2.0f * p, 1.0f };
        out.tip = { x + p, ruleY + 3.0f * s, w - 2.0f * p, std::ceil (tipTextHeight) + 2.0f };
    }

    return out;
}

void RollHoverCardPainter::paint (juce::Graphics& g, const RollHover::HoverHint& card, float rollWidth,
                                  float rollHeight, float uiScale, float opacity)
{
    // The negated comparison also turns away a NaN opacity.
    if (! (opacity > 0.0f) || card.title.isEmpty())
        return;

    const auto l = layout (card, rollWidth, rollHeight, uiScale);
    const auto& r = l.card;

    if (r.isEmpty())
        return;

    const float s = std::isfinite (uiScale) && uiScale > 0.0f ? uiScale : 1.0f;
    const juce::Graphics::ScopedSaveState saved (g);
    const bool fading = opacity < 1.0f;

    // The layer fades the finished card as one picture; without it the overlapping shadow, fill
    // and text would show through one another.
    if (fading)
        g.beginTransparencyLayer (opacity);

    juce::DropShadow (shadowColour, (int) std::round (std::max (8.0f * s, 4.0f)),
                      { 0, (int) std::round (std::max (2.0f * s, 1.0f)) })
        .drawForRectangle (g, r.toNearestInt());

    // Half a pixel inwards, so the 1-pixel outline stays within the card's rectangle.
    const auto inner = r.reduced (0.5f);
    const float corner = 6.0f * s;
    g.setGradientFill (juce::ColourGradient (topColour, 0.0f, r.getY(), bottomColour, 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (inner, corner);
    g.setColour (borderColour);
    g.drawRoundedRectangle (inner, corner, 1.0f);
    g.setColour (sheenColour);
    g.fillRect (juce::Rectangle<float> (r.getX() + 6.0f * s, r.getY() + 1.0f, r.getWidth() - 12.0f * s, 1.0f));

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, card.title, titleFont(), l.title, juce::Justification::centredLeft);

    const auto drawLines =
        [&] (const juce::StringArray& lines, const juce::Font& font, float lineHeight, juce::Rectangle<float> area)
    {
        float y = area.getY();

        for (const auto& line : lines)
        {
            drawTextWithFallback (g, line, font, { area.getX(), y, area.getWidth(), lineHeight },
                                  juce::Justification::centredLeft, false);
            y += lineHeight;
        }
    };

    g.setColour (bodyColour);
    drawLines (l.bodyLines, bodyFont(), l.lineHeightBody, l.body);

    if (! l.tip.isEmpty())
    {
        g.setColour (ruleColour);
        g.fillRect (l.tipRule);
        g.setColour (tipColour);
        drawLines (l.tipLines, tipFont(), l.lineHeightTip, l.tip);
    }

    // Closed under the same condition that opened it, since JUCE needs the two calls paired.
    if (fading)
        g.endTransparencyLayer();
}

} // namespace velmora::ui

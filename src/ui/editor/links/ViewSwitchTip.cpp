/*
 * Draws a bubble-shaped tip with a close cross and turns a click on it into onDismiss or onClick.
 * The geometry comes from bubbleOf, worked out anew from the tip's size and stemLength, so
 * outline, stem and text agree. A stemLength above 0 draws a stem; otherwise the outline carries a
 * small notch near arrowX. paint stores closeBox, which mouseUp reads to tell the cross from the
 * rest.
 */
#include "ui/editor/header/HeaderDisplays.h"

#include "ui/editor/header/HeaderPaint.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct Bubble
{
    float s, top, right, body;
};

/** The bubble's edges: top T = stem + 8, right R = max (w - 2, 0) + 1, body height m = max (h - stem - 9, 0). */
Bubble bubbleOf (const ViewSwitchTip& tip) noexcept
{
    // A tip of 300 by 44 with stem 0 gives top 8, right 299 and body 35, so the bottom edge lies
    // at 43: right and bottom stay one pixel inside the component, which leaves room for the
    // stroke.
    const float s = tip.stemLength;
    return { s, s + 8.0f, std::max ((float) tip.getWidth() - 2.0f, 0.0f) + 1.0f,
             std::max ((float) tip.getHeight() - s - 9.0f, 0.0f) };
}
} // namespace

juce::String ViewSwitchTip::getText() { return "Click here to switch between the sound page and the piano roll"; }

float ViewSwitchTip::getNotchX() const noexcept
{
    const auto b = bubbleOf (*this);
    // Keeps the notch, 7 to each side, on the straight part of the top edge: 13 - 7 meets the left
    // corner's end at 6, and right - 12 + 7 meets the right corner's start at right - 5.
    return arrowX < 13.0f ? 13.0f : std::min (arrowX, b.right - 12.0f);
}

float ViewSwitchTip::getStemX() const noexcept
{
    return arrowX < 10.0f ? 10.0f : std::min (arrowX, (float) getWidth() - 10.0f);
}

juce::Path ViewSwitchTip::makeOutline() const
{
    const auto b = bubbleOf (*this);
    const float T = b.top, R = b.right, m = b.body;
    juce::Path p;
    p.startNewSubPath (6.0f, T);

    if (b.s <= 0.0f)
    {
        const float ax = getNotchX();
        p.lineTo (ax - 7.0f, T);
        p.lineTo (ax, T - 6.5f);
        p.lineTo (ax + 7.0f, T);
    }

    p.lineTo (R - 5.0f, T);
    p.quadraticTo (R, T, R, T + 5.0f);
    p.lineTo (R, T + m - 5.0f);
    p.quadraticTo (R, T + m, R - 5.0f, T + m);
    p.lineTo (6.0f, T + m);
    p.quadraticTo (1.0f, T + m, 1.0f, T + m - 5.0f);
    p.lineTo (1.0f, T + 5.0f);
    p.quadraticTo (1.0f, T, 6.0f, T);
    p.closeSubPath();
    return p;
}

// Lets the mouse through above the body, so that the stem does not block what lies beneath it.
bool ViewSwitchTip::hitTest (int, int y) { return (float) y >= stemLength + 7.0f; }

void ViewSwitchTip::mouseMove (const juce::MouseEvent&) { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

void ViewSwitchTip::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // A release outside the tip, after dragging off it, cancels the click.
    if (p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight())
        return;

    const auto exact = e.position;
    const bool inBox = exact.x >= closeBox.getX() && exact.y >= closeBox.getY() && exact.x < closeBox.getRight()
                       && exact.y < closeBox.getBottom();
    const auto& f = inBox ? onDismiss : onClick;

    if (f != nullptr)
        f();
}

void ViewSwitchTip::paint (juce::Graphics& g)
{
    const auto b = bubbleOf (*this);
    const auto accent = headerpaint::accentColour().withAlpha ((std::uint8_t) 0xCC);

    if (b.s > 0.0f)
    {
        g.setColour (accent);
        g.fillRect (getStemX() - 1.5f, 0.0f, 3.0f, b.s + 8.0f);
    }

    const auto outline = makeOutline();
    g.setColour (juce::Colour (0xea0f1523));
    g.fillPath (outline);
    g.setColour (accent);
    g.strokePath (outline, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // A square as wide as the body is high, at the right end. With cx at 264 the text starts at 12
    // and is 252 wide, so it ends where the box begins.
    closeBox = { b.right - b.body, b.top, b.body, b.body };
    const float cx = closeBox.getX();

    g.setColour (juce::Colour (0xffdbe4f0));
    drawTextWithFallback (g, getText(), makeLabelFontSemiBold (13.0f),
                          { std::min (cx, 1.0f) + 11.0f, b.top, std::max (cx - 12.0f, 0.0f), b.body },
                          juce::Justification::centredLeft, false);

    // The divider is inset by 5 at both ends, so a body of 10 or less leaves it no height.
    if (b.body > 10.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((std::uint8_t) 0x33));
        g.fillRect ((float) (int) cx, b.top + 5.0f, 1.0f, b.body - 10.0f);
    }

    const auto centre = closeBox.getCentre();
    g.setColour (juce::Colour (0xffc3cfdd));
    g.drawLine (centre.x - 4.0f, centre.y - 4.0f, centre.x + 4.0f, centre.y + 4.0f, 1.7f);
    g.drawLine (centre.x + 4.0f, centre.y - 4.0f, centre.x - 4.0f, centre.y + 4.0f, 1.7f);
}

} // namespace velmora::ui

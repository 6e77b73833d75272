/*
 * Places the playback bar's controls and paints them from the resulting rectangles. computeLayout
 * centres the TRIGGER group, adds the space setting only when it fits before the tool row, and
 * gives the pattern area what is left on the left side. A control that does not fit keeps an empty
 * rectangle, which paint tests before drawing the switch and the space setting. The two functions
 * share no state beyond the Layout handed from one to the other.
 */
#include "ui/roll/RollPlaybackBar.h"

#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPlaybackBar::Layout RollPlaybackBar::computeLayout (const Input& in) noexcept
{
    // A scale that is NaN, infinite, zero or negative falls back to 1, so the sizes below stay
    // usable.
    const float s = std::isfinite (in.uiScale) && in.uiScale > 0.0f ? in.uiScale : 1.0f;
    const float w = in.width, h = in.height;
    Layout layout;

    // The negated test also catches a NaN size. The empty layout returned here makes paint return
    // at once.
    if (! (w > 0.0f && h > 0.0f))
        return layout;

    layout.bar = { 0.0f, 0.0f, w, h };
    layout.gridMenu = { 12.0f * s, (h - 18.0f * s) * 0.5f, 27.0f * s, 18.0f * s };
    layout.patternAreaStart = 39.0f * s;

    // The TRIGGER and gear buttons fill 110 of the group's 120; the space cell joins the group when it fits
    // before the tool row
    const float spaceCell = in.insideHost ? 126.0f * s + 25.0f : 0.0f;
    // A trial run of the centring below, as if the space cell were shown; trialX is where that
    // cell would start. With a width of 1000 at scale 1 in a host, spaceCell is 151 and trialX is
    // (1000 - 267) / 2 + 120 = 486.5, so the tool row must start at 667.5 or later.
    const float trialGap = spaceCell > 0.0f ? 4.0f : 10.0f * s;
    const float trialX = (w - (spaceCell + 120.0f * s - trialGap)) * 0.5f + 120.0f * s;
    const bool spaceShown = spaceCell > 0.0f && in.toolRowX >= trialX + spaceCell + 30.0f;
    const float groupWidth = 120.0f * s + (spaceShown ? spaceCell : 0.0f);
    const float trim = spaceShown ? 4.0f : 10.0f * s;
    // The trim leaves the group's trailing gap out of the centring. At width 1000 and scale 1
    // without the space cell, triggerX is (1000 - 110) / 2 = 445, and the gear ends at 555,
    // equally far from both ends.
    const float triggerX = (w - (groupWidth - trim)) * 0.5f;

    layout.trigger = { triggerX, (h - 24.0f * s) * 0.5f, 84.0f * s, 24.0f * s };
    layout.gear = layout.trigger.withX (layout.trigger.getRight()).withWidth (26.0f * s);

    if (spaceShown)
    {
        const float gearRight = layout.gear.getRight();
        layout.spaceSeparatorX = std::round (gearRight + 10.0f * s + 10.0f);
        layout.spaceLabel = { gearRight + 10.0f * s + 21.0f, 0.0f, 62.0f * s, h };
        // Derived from the trigger rectangle to keep its top and height, so the pill lines up with
        // the button.
        layout.spacePill = layout.trigger.withX (layout.spaceLabel.getX() + 64.0f * s).withWidth (62.0f * s);
    }

    layout.patternX = layout.patternAreaStart + 10.0f * s;
    // Keeps 14 scaled pixels free before TRIGGER. With triggerX 445 at scale 1 this is 445 - 14 -
    // 49 = 382; on a narrow bar it can go negative, and the switch below is then left empty.
    layout.patternLimit = triggerX - 14.0f * s - layout.patternX;

    // The TIMELINE | PATTERN switch: two sides of 64 at the start of the pattern area, when they fit
    const float side = 64.0f * s;

    if (in.sourceSwitch && layout.patternLimit >= 2.0f * side)
    {
        layout.source[0] = { layout.patternX, (h - 20.0f * s) * 0.5f, side, 20.0f * s };
        layout.source[1] = layout.source[0].withX (layout.source[0].getRight());
    }

    return layout;
}

namespace
{
void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> r, const RollPlaybackBar::Look& look, float corner,
                     bool hovered = false)
{
    // Hovering brightens only the gradient; the highlight line and the outline keep their colours.
    const float lift = hovered ? 0.1f : 0.0f;
    g.setGradientFill (juce::ColourGradient::vertical (look.buttonTop.brighter (lift), r.getY(),
                                                       look.buttonBottom.brighter (lift), r.getBottom()));
    g.fillRoundedRectangle (r, corner);
    g.setColour (look.buttonHighlight);
    g.drawHorizontalLine ((int) r.getY(), r.getX() + 2.0f, r.getRight() - 2.0f);
    g.setColour (look.buttonOutline);
    // The inset is half of the 0.8 stroke, so the outline stays inside the rectangle instead of
    // spilling over its edge.
    g.drawRoundedRectangle (r.reduced (0.4f), corner, 0.8f);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Colour colour, float size)
{
    g.setColour (colour);
    g.setFont (makeLabelFontSemiBold (size));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

void RollPlaybackBar::paint (juce::Graphics& g, const Layout& layout, const Look& look)
{
    // An empty bar means computeLayout had no usable size. The clip test skips the work when a
    // repaint does not touch the bar.
    if (layout.bar.isEmpty() || ! g.clipRegionIntersects (layout.bar.getSmallestIntegerContainer()))
        return;

    const auto bar = layout.bar;
    const auto edge = juce::Colour (0xff3a4a5c);
    const auto top = look.light ? look.base : look.base.interpolatedWith (edge, 0.06f);
    const auto bottom = look.light ? look.base.darker (0.04f) : look.base.interpolatedWith (edge, 0.2f);
    g.setGradientFill (juce::ColourGradient::vertical (top, bar.getY(), bottom, bar.getBottom()));
    g.fillRect (bar);
    g.setColour (look.light ? look.base.darker (0.15f) : look.base.interpolatedWith (juce::Colour (0xff3a4555), 0.9f));
    g.drawHorizontalLine (0, bar.getX(), bar.getRight());
    // The bottom edge lies one past the last pixel row, hence the minus 1.
    g.drawHorizontalLine ((int) bar.getBottom() - 1, bar.getX(), bar.getRight());

    // Grid-menu button: a small face with a down-pointing triangle
    const auto grid = layout.gridMenu;
    drawButtonFace (g, grid, look, 2.0f);
    const auto c = grid.getCentre();
    juce::Path triangle;
    triangle.addTriangle (c.x - 3.8f, c.y - 2.2f, c.x + 3.8f, c.y - 2.2f, c.x, c.y + 3.0f);
    g.setColour (look.light ? juce::Colour (0xff243130) : juce::Colour (0xffd0d8e0));
    g.fillPath (triangle);

    // TIMELINE | PATTERN: the chosen side lit in the play colour
    if (! layout.source[0].isEmpty())
    {
        // One face spans both sides, so the switch reads as a single button; the chosen side is
        // then filled over it, inset by a pixel to leave the outline visible.
        const auto whole = layout.source[0].getUnion (layout.source[1]);
        drawButtonFace (g, whole, look, 2.5f);
        const int chosen = look.timelineChosen ? 0 : 1;
        const auto fill = look.light ? look.play.darker (0.3f) : look.play;
        g.setColour (fill);
        g.fillRoundedRectangle (layout.source[chosen].reduced (1.0f), 2.0f);

        const char* const labels[2] { "TIMELINE", "PATTERN" };

        for (int i = 0; i < 2; ++i)
            drawLabel (g, labels[i], layout.source[i], i == chosen ? fill.contrasting (1.0f) : look.dimText, 9.5f);
    }

    // TRIGGER: lit in the play colour while MIDI keys start patterns
    const auto trigger = layout.trigger;
    // Used by both the label and the keyboard glyph, so the two change together when the lit fill
    // calls for a contrasting colour.
    juce::Colour triggerText = look.light ? juce::Colour (0xff243130) : juce::Colour (0xff94a3b8);

    if (look.triggerMode)
    {
        auto fill = look.light ? look.play.darker (0.3f) : look.play;

        if (look.hovered == 1)
            fill = fill.brighter (0.1f);

        g.setColour (fill);
        g.fillRoundedRectangle (trigger, 2.5f);
        triggerText = fill.contrasting (1.0f);
    }
    else
    {
        drawButtonFace (g, trigger, look, 2.5f, look.hovered == 1);
    }

    // The left trim clears the glyph, which starts 9 pixels in and is 13 wide: it ends at 22,
    // leaving 6 before the label's area.
    drawLabel (g, "TRIGGER", trigger.withTrimmedLeft (28.0f).withTrimmedRight (6.0f), triggerText, 10.5f);

    // Keyboard glyph at the button's left
    const float box = 13.0f;
    const juce::Rectangle<float> glyph (trigger.getX() + 9.0f, trigger.getCentreY() - box * 0.5f, box, box);
    g.setColour (triggerText);
    g.drawRect (glyph, std::max (1.0f, std::round (0.11f * box)));
    // Two short bars hang from the top at about a third from either side, as black keys. In the
    // 13-pixel box they are 2 wide and about 8 high.
    g.fillRect (glyph.getX() + glyph.getWidth() / 3.0f, glyph.getY(), 2.0f, glyph.getHeight() * 0.62f);
    g.fillRect (glyph.getRight() - glyph.getWidth() / 3.0f - 2.0f, glyph.getY(), 2.0f, glyph.getHeight() * 0.62f);

    // Gear button: a face with a ringed circle
    const auto gear = layout.gear;
    drawButtonFace (g, gear, look, 2.5f, look.hovered == 2);
    g.setColour (look.dimText.withMultipliedAlpha (0.5f));
    g.drawVerticalLine ((int) gear.getX(), gear.getY() + 2.0f, gear.getBottom() - 2.0f);
    // Scales the icon's coordinates to pixels: 22 * 0.7 / 24 is about 0.64, so the outer ring is
    // about 10.3 pixels across and the inner one about 3.9.
    const float k = 22.0f * 0.7f / 24.0f;
    const auto gc = gear.getCentre();
    g.setColour (look.text);
    g.drawEllipse (juce::Rectangle<float> (16.0f * k, 16.0f * k).withCentre (gc), 1.5f * k);
    g.drawEllipse (juce::Rectangle<float> (6.0f * k, 6.0f * k).withCentre (gc), 1.5f * k);

    // "Space:" with its DAW / PLUGIN pill, inside a host only
    if (! layout.spacePill.isEmpty())
    {
        g.setColour (look.dimText.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (layout.spaceSeparatorX, bar.getCentreY() - 8.0f, 1.0f, 16.0f));
        g.setColour (look.dimText);
        g.setFont (makeLabelFontSemiBold (10.5f));
        g.drawText ("Space:", layout.spaceLabel, juce::Justification::centredLeft, false);

        const auto fill = look.spaceDrivesHost ? look.accent2 : look.play;
        g.setColour (look.light ? fill.darker (0.3f) : fill);
        g.fillRoundedRectangle (layout.spacePill, 2.5f);
        drawLabel (g, look.spaceDrivesHost ? "DAW" : "PLUGIN", layout.spacePill, fill.contrasting (1.0f), 10.5f);
    }
}

} // namespace velmora::ui

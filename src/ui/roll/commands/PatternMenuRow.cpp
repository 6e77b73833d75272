/*
 * Draws one row of a popup menu and turns mouse releases on it into either a menu choice or a
 * toggle that leaves the menu open. Every eye test goes through eyeArea, so the painted eye and
 * its clickable zone stay the same rectangle. Mouse moves only keep eyeHover up to date, and paint
 * reads it together with the public fields and the isGhostVisible callback.
 */
#include "ui/roll/commands/PatternMenuRow.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Passing false turns off JUCE's automatic triggering; the menu would otherwise close on any
// click, including one on the eye, so releaseAt calls triggerMenuItem itself.
PatternMenuRow::PatternMenuRow()
    : juce::PopupMenu::CustomComponent (false)
{
}

PatternMenuRow::~PatternMenuRow() = default;

juce::Rectangle<float> PatternMenuRow::eyeArea (float width, float height) noexcept
{
    // A row narrower than 32 pixels becomes eye over its whole width: width 200 gives x 168 to
    // 200, width 20 gives 0 to 20.
    const float a = std::min (width, 32.0f);
    return { width - a, 0.0f, a, height };
}

bool PatternMenuRow::isOverEye (juce::Point<float> p) const noexcept
{
    return ghostToggle && ! current && eyeArea ((float) getWidth(), (float) getHeight()).contains (p);
}

void PatternMenuRow::mouseMove (const juce::MouseEvent& e)
{
    const bool over = isOverEye (e.position);

    // Repaints only when the pointer crosses the eye's edge, not on every move.
    if (over != eyeHover)
    {
        eyeHover = over;
        repaint();
    }
}

void PatternMenuRow::mouseExit (const juce::MouseEvent&)
{
    if (eyeHover)
    {
        eyeHover = false;
        repaint();
    }
}

bool PatternMenuRow::releaseAt (juce::Point<float> p)
{
    if (! getLocalBounds().toFloat().contains (p))
        return false;

    if (isOverEye (p))
    {
        if (toggleGhost != nullptr)
            toggleGhost();

        // The menu stays open, so the row must redraw itself to show the new ghost state.
        repaint();
        return true;
    }

    triggerMenuItem();
    return false;
}

void PatternMenuRow::mouseUp (const juce::MouseEvent& e) { releaseAt (e.position); }

void PatternMenuRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    const auto font = getLookAndFeel().getPopupMenuFont();
    // The fixed 110 covers the 40 pixels left of the text, the 36 kept free at the right and the
    // 10 before the shortcut, with 24 to spare.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (shortcut) + font.getStringWidthFloat (text)) + 110;
    idealHeight = 26;
}

void PatternMenuRow::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Colour textColour = lf.findColour (juce::PopupMenu::textColourId);

    // A pointer that came straight onto the eye (no move inside the row yet) counts as hovering it too
    const bool overEye = eyeHover || (isMouseOver() && isOverEye (getMouseXYRelative().toFloat()));

    if (isItemHighlighted() && ! overEye)
    {
        g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (juce::Rectangle<float> (1.0f, 0.0f, w - 2.0f, h));
        textColour = lf.findColour (juce::PopupMenu::highlightedTextColourId);
    }

    const auto font = lf.getPopupMenuFont();
    g.setFont (font);

    if (current)
    {
        // The tick mark, centred in the row's first 22 pixels
        const auto tickArea = juce::Rectangle<float> (0.0f, 0.0f, 22.0f, h).withSizeKeepingCentre (10.0f, 10.0f);
        const auto tick = lf.getTickShape (1.0f);
        g.setColour (textColour);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (24.0f, h * 0.5f - 4.5f, 9.0f, 9.0f));

    const bool shown = ghostsShown();

    if (! shown)
        textColour = textColour.withMultipliedAlpha (0.5f);

    // Text runs from x 40 to w - 36, which ends 4 pixels before the eye: a 200 pixel row has 124
    // pixels of room.
    float room = std::max (std::max (w - 40.0f, 0.0f) - 36.0f, 0.0f);

    if (shortcut.isNotEmpty())
    {
        g.setColour (textColour.withMultipliedAlpha (0.5f));
        g.drawText (shortcut, juce::Rectangle<float> (40.0f, 0.0f, room, h), juce::Justification::centredRight, false);
        // The name gives up the shortcut's width plus a 10 pixel gap; the min keeps room from
        // going below zero.
        room -= std::min (room, font.getStringWidthFloat (shortcut) + 10.0f);
    }

    g.setColour (textColour);
    g.drawText (text, juce::Rectangle<float> (40.0f, 0.0f, room, h), juce::Justification::centredLeft, true);

    if (current || ! ghostToggle)
        return;

    const auto area = eyeArea (w, h);
    const float cx = area.getCentreX(), cy = h * 0.5f;

    if (overEye)
    {
        // withAlpha replaces the alpha, so the hover patch is equally strong on a dimmed row.
        g.setColour (textColour.withAlpha ((juce::uint8) 31));
        g.fillRoundedRectangle (juce::Rectangle<float> (area.getX() + 4.0f, 3.0f,
                                                        std::max (area.getWidth() - 8.0f, 0.0f),
                                                        std::max (h - 6.0f, 0.0f)),
                                3.0f);
    }

    juce::Path eye;
    eye.startNewSubPath (cx - 7.0f, cy);
    // The control points lie 9 pixels off the centre line, but a quadratic curve reaches half of
    // that, so the eye is 9 pixels high in total.
    eye.quadraticTo (cx, cy - 9.0f, cx + 7.0f, cy);
    eye.quadraticTo (cx, cy + 9.0f, cx - 7.0f, cy);
    eye.closeSubPath();
    g.setColour (shown ? textColour : textColour.withMultipliedAlpha (0.4f));
    g.strokePath (eye, juce::PathStrokeType (1.4f));

    if (shown)
        g.fillEllipse (juce::Rectangle<float> (4.4f, 4.4f).withCentre ({ cx, cy }));
    else
        g.drawLine (cx - 7.0f, cy + 5.5f, cx + 7.0f, cy - 5.5f, 1.4f);
}

} // namespace velmora::ui

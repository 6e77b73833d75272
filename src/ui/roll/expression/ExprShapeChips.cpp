/*
 * Draws two small canvas chips and turns presses on them into callbacks: one offers two choices
 * and a close box, the other is a labelled add button. The choice chip takes its painting and its
 * hit tests from the same area methods, so what is drawn is what reacts. Its timer starts in the
 * constructor, restarts after a choice and ends in onDismiss, as a press on the close box does.
 * Neither chip removes itself; the owner has to do that in the callback.
 */
#include "ui/roll/expression/ExprShapeChips.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int cutChipShownMs = 7000;
constexpr int cutChipAfterChoiceMs = 4000;

juce::Colour exprChipAccent() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

//==============================================================================
ExprCutChip::ExprCutChip (bool splitChosen, float scale)
    : split (splitChosen)
    , s (scale > 0.0f ? scale : 1.0f)
{
    // A scale of zero or less has already become 1 here. Sizes are cut to whole pixels: scale 1.25
    // gives 337 by 35.
    setSize ((int) (270.0f * s), (int) (28.0f * s));
    startTimer (cutChipShownMs);
}

ExprCutChip::~ExprCutChip() { stopTimer(); }

juce::Rectangle<float> ExprCutChip::getLabelArea() const
{
    const auto h = (float) getHeight();
    return { 0.0f, 0.0f, 2.2f * h, h };
}

juce::Rectangle<float> ExprCutChip::getCloseBox() const
{
    const auto w = (float) getWidth();
    // At scale 1 the chip is 270 by 28, so d is 22 and the box is 28.6 wide, starting at x 237.4.
    const auto d = (float) getHeight() - 6.0f * s;
    return { w - 4.0f * s - 1.3f * d, 3.0f * s, 1.3f * d, d };
}

juce::Rectangle<float> ExprCutChip::getSegment (int index) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Shares what the label, the close box and two 4 px gaps leave. At scale 1 that is (270 - 4 -
    // 28.6 - 4 - 61.6) / 2 = 85.9, so the segments start at 61.6 and 147.5, each 83.9 wide.
    const float pitch = (w - 4.0f * s - 1.3f * (h - 6.0f * s) - 4.0f * s - 2.2f * h) / 2.0f;
    return { (float) index * pitch + 2.2f * h, 3.0f * s, pitch - 2.0f * s, h - 6.0f * s };
}

void ExprCutChip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xf20e1220));
    g.fillRoundedRectangle (bounds, 3.0f * s);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bounds.reduced (0.5f * s), 3.0f * s, s);

    g.setFont (makeUiFontSemiBold (11.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText ("SHAPE", getLabelArea(), juce::Justification::centred, false);

    const auto accent = exprChipAccent();
    static const char* const labels[] = { "Whole each", "Split" };

    for (int i = 0; i < 2; ++i)
    {
        const auto r = getSegment (i);
        // Exactly one segment is selected: index 1 when split is true, index 0 otherwise.
        const bool selected = (i == 1) == split;

        if (selected)
        {
            g.setGradientFill (
                juce::ColourGradient::vertical (accent.darker (0.1f), r.getY(), accent.darker (0.45f), r.getBottom()));
            g.fillRoundedRectangle (r, 2.0f * s);
            // Replaces the gradient once the fill is done, because the outline after the branch
            // uses the current colour.
            g.setColour (accent.darker (0.5f));
        }
        else
        {
            g.setColour (juce::Colour (0xff475569));
        }

        g.drawRoundedRectangle (r, 2.0f * s, 0.8f * s);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawText (labels[i], r, juce::Justification::centred, false);
    }

    const auto box = getCloseBox();
    g.setColour (juce::Colour (closeHover ? 0xff1e293b : 0xff0b0f1a));
    g.fillRoundedRectangle (box, 2.0f * s);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (box, 2.0f * s, 0.8f * s);

    const auto c = box.getCentre();
    const float tick = 0.22f * box.getHeight();
    juce::Path check;
    check.startNewSubPath (c.x - 1.3f * tick, c.y);
    check.lineTo (c.x - 0.3f * tick, c.y + tick);
    check.lineTo (c.x + 1.4f * tick, c.y - tick);
    g.setColour (accent.brighter (0.3f));
    g.strokePath (check, juce::PathStrokeType (1.8f * s));
}

void ExprCutChip::mouseMove (const juce::MouseEvent& e)
{
    const bool over = getCloseBox().contains (e.position);

    // Repaints only when the pointer crosses the box's edge, not on each move.
    if (over != closeHover)
    {
        closeHover = over;
        repaint();
    }
}

void ExprCutChip::mouseExit (const juce::MouseEvent&)
{
    if (closeHover)
    {
        closeHover = false;
        repaint();
    }
}

void ExprCutChip::mouseDown (const juce::MouseEvent& e)
{
    if (getCloseBox().contains (e.position))
    {
        // Stopped first, so the countdown cannot call onDismiss a second time. Nothing touches the
        // chip after the callback, since the owner may remove it there.
        stopTimer();

        if (onDismiss)
            onDismiss();

        return;
    }

    for (int i = 0; i < 2; ++i)
    {
        if (! getSegment (i).contains (e.position))
            continue;

        // Set before the callback, so isSplitChosen() already gives the new choice inside it. A
        // press on the segment already chosen also reports.
        split = i == 1;

        if (onChoice)
            onChoice (split);

        // The chip is still used after onChoice, so that callback must not delete it.
        repaint();
        // Replaces the time left: a choice made 1 s after showing closes the chip at 5 s, one made
        // at 6 s closes it at 10 s.
        startTimer (cutChipAfterChoiceMs);
        return;
    }
}

void ExprCutChip::timerCallback()
{
    // A JUCE timer repeats until it is stopped, so this makes it fire once.
    stopTimer();

    if (onDismiss)
        onDismiss();
}

//==============================================================================
ExprAddChip::ExprAddChip (juce::String labelText, juce::uint32 argb, float scale)
    : label (std::move (labelText))
    , colour (argb)
    , s (scale > 0.0f ? scale : 1.0f)
{
    // The extra 30 px, times the scale, hold the plus sign left of the text and a margin on its
    // right. A label 50 px wide gives a chip of 80 by 22 at scale 1.
    const float labelWidth = makeUiFontSemiBold (11.0f).getStringWidthFloat (label);
    setSize ((int) (labelWidth + 30.0f * s), (int) (22.0f * s));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ExprAddChip::paint (juce::Graphics& g)
{
    auto r = getLocalBounds().toFloat();
    // Half the outline's thickness, so the stroke stays within the component and is not clipped.
    const float inset = 0.5f * s;
    r = r.withSizeKeepingCentre (juce::jmax (0.0f, r.getWidth() - 2.0f * inset),
                                 juce::jmax (0.0f, r.getHeight() - 2.0f * inset));
    const juce::Colour c (colour);

    // The nearly opaque dark base goes under the translucent tint, so the canvas behind hardly
    // changes the chip's colour.
    g.setColour (juce::Colour (0xf20e1220));
    g.fillRoundedRectangle (r, 3.0f * s);
    g.setColour (c.withAlpha (hover ? 0.3f : 0.16f));
    g.fillRoundedRectangle (r, 3.0f * s);
    g.setColour (c);
    g.drawRoundedRectangle (r, 3.0f * s, s);

    const juce::Point<float> plus (r.getX() + 11.0f * s, r.getCentreY());
    g.fillRect (juce::Rectangle<float> (7.0f * s, 1.5f * s).withCentre (plus));
    g.fillRect (juce::Rectangle<float> (1.5f * s, 7.0f * s).withCentre (plus));

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (label, r.withLeft (r.getX() + 20.0f * s), juce::Justification::centredLeft, false);
}

void ExprAddChip::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void ExprAddChip::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void ExprAddChip::mouseDown (const juce::MouseEvent&)
{
    // Fires on the press, not on the release, and for any mouse button.
    if (onClick)
        onClick();
}

} // namespace velmora::ui

/*
 * Holds a point as two fractions from 0 to 1 and converts them to value units when they are read.
 * The constructor fixes the ranges before it places the point, because setPosition() divides by
 * them. Presses and drags go through moveTo(), which turns pixels into fractions, snaps them to
 * the steps, repaints and calls onChange. Painting uses the reverse of the same pixel mapping, so
 * a change to one needs the matching change in the other.
 */
#include "ui/extensions/panel/XYPad.h"

#include "ui/extensions/panel/FieldPalette.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace fieldpalette;

XYPad::XYPad (const juce::var& effective)
{
    xMin = describedNumber (effective, "xMin", 0.0);
    yMin = describedNumber (effective, "yMin", 0.0);
    // Keeps each range above zero: a maximum equal to or below its minimum is replaced by the
    // minimum plus 1e-6.
    xMax = juce::jmax (describedNumber (effective, "xMax", 1.0), xMin + 1e-6);
    yMax = juce::jmax (describedNumber (effective, "yMax", 1.0), yMin + 1e-6);
    xStep = describedNumber (effective, "xStep", 0.0);
    yStep = describedNumber (effective, "yStep", 0.0);
    xLabel = effective["xLabel"].toString();
    yLabel = effective["yLabel"].toString();

    const auto& start = effective["value"];
    // The start value is clamped into the ranges but not snapped to the steps.
    setPosition (describes (start, "x") ? (double) start["x"] : (xMin + xMax) / 2.0,
                 describes (start, "y") ? (double) start["y"] : (yMin + yMax) / 2.0);
    // Taken after setPosition(), so a reset returns to the clamped start point, not to the raw
    // described value.
    resetX = normX;
    resetY = normY;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

XYPad::~XYPad() = default;

void XYPad::setPosition (double x, double y)
{
    normX = (float) juce::jlimit (0.0, 1.0, (x - xMin) / juce::jmax (xMax - xMin, 1e-9));
    normY = (float) juce::jlimit (0.0, 1.0, (y - yMin) / juce::jmax (yMax - yMin, 1e-9));
    repaint();
}

juce::var XYPad::getValue() const
{
    // The var takes shared ownership of the new object, so nothing has to delete it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("x", getX());
    object->setProperty ("y", getY());
    return juce::var (object);
}

void XYPad::moveTo (juce::Point<int> position, bool free)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Undoes the half-pixel offset used in painting: in a width of 201, x = 100 gives 99.5 / 200 =
    // 0.4975. The vertical axis is flipped so that up means more: in a height of 201, y = 50 gives
    // 150.5 / 200 = 0.7525.
    normX = juce::jlimit (0.0f, 1.0f, ((float) position.x - 0.5f) / juce::jmax (w - 1.0f, 1.0f));
    normY = juce::jlimit (0.0f, 1.0f,
                          (juce::jmax (h - 1.0f, 0.0f) + 0.5f - (float) position.y) / juce::jmax (h - 1.0f, 1.0f));

    if (! free)
    {
        const auto snapAxis = [] (float fraction, double low, double high, double stepSize)
        {
            // Written as a negation so that a NaN step, like zero or a negative one, leaves the
            // axis unsnapped.
            if (! (stepSize > 0.0))
                return fraction;

            // Steps count from zero, not from the low end. In a range of 1 to 10 with step 4, 5.5
            // snaps to 4, while 10 rounds to 12 and is clamped back to 10, so both ends stay
            // reachable even when they are no multiple of the step.
            const double v = std::round ((low + fraction * (high - low)) / stepSize) * stepSize;
            return (float) juce::jlimit (0.0, 1.0, (v - low) / juce::jmax (high - low, 1e-9));
        };

        normX = snapAxis (normX, xMin, xMax, xStep);
        normY = snapAxis (normY, yMin, yMax, yStep);
    }

    repaint();

    if (onChange)
        onChange();
}

// Shift is read again on each event, so snapping can be switched off and on in the middle of a
// drag.
void XYPad::mouseDown (const juce::MouseEvent& e) { moveTo (e.getPosition(), e.mods.isShiftDown()); }

void XYPad::mouseDrag (const juce::MouseEvent& e) { moveTo (e.getPosition(), e.mods.isShiftDown()); }

void XYPad::mouseDoubleClick (const juce::MouseEvent&)
{
    // The presses of the double-click have already moved the point through mouseDown(), with
    // onChange called for them; this puts it back and reports once more.
    normX = resetX;
    normY = resetY;
    repaint();

    if (onChange)
        onChange();
}

void XYPad::paint (juce::Graphics& g)
{
    const float W = juce::jmax ((float) getWidth() - 1.0f, 0.0f), H = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    g.setColour (well());
    g.fillRect (0.5f, 0.5f, W, H);
    g.setColour (juce::Colour (0x14ffffffu));

    for (int i = 1; i <= 3; ++i)
    {
        g.fillRect (W * (float) i / 4.0f + 0.5f, 0.5f, 1.0f, H);
        g.fillRect (0.5f, H * (float) i / 4.0f + 0.5f, W, 1.0f);
    }

    g.setColour (line());
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, W, H), 1.0f);

    // Pixel rows grow downwards, so the fraction is subtracted from the bottom edge.
    const float cx = W * normX + 0.5f, cy = H + 0.5f - H * normY;
    const auto tone = accent();
    g.setColour (tone.withAlpha ((juce::uint8) 0x59));
    g.fillRect (cx, 0.5f, 1.0f, H);
    g.fillRect (0.5f, cy, W, 1.0f);
    // A dark disc of radius 6 under the accent disc of radius 4.5 leaves a rim of 1.5 that sets
    // the point off from the lines crossing it.
    g.setColour (juce::Colour (0xff0a0e16u));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (tone);
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);

    const juce::Rectangle<int> box (6, 4, juce::jmax ((int) W - 12, 0), juce::jmax ((int) H - 8, 0));
    // Affects the text alone: with a step of 1, a Shift drag can leave the value at 3.4, which
    // reads as 3 here while getX() still returns 3.4.
    const auto readout = [] (double v, double stepSize)
    { return stepSize >= 1.0 ? juce::String ((juce::int64) std::llround (v)) : juce::String (v, 2); };
    g.setFont (makeUiFont (10.0f));
    g.setColour (faint());

    if (yLabel.isNotEmpty())
        g.drawText (yLabel, box, juce::Justification::topLeft, true);

    if (xLabel.isNotEmpty())
        g.drawText (xLabel, box, juce::Justification::bottomRight, true);

    g.drawText (readout (getX(), xStep) + "  " + readout (getY(), yStep), box, juce::Justification::topRight, true);
}

} // namespace velmora::ui

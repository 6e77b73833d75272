// The response curve pad's drawing: grid, diagonal, the note-gate thresholds with their crossings, the level
// under the curve, the curve with its bend diamonds and points, the held or live output, the SNAP switch, the
// input meter and the axis titles. Paint reads the pad and its callbacks and changes nothing but the label boxes
// the mouse hits.

#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Draws the pad in layers, back to front: each later call covers earlier ones, so the order of
// calls in paint is the stacking order. Paint works out the plot rectangle and the clamped input
// level once and hands them to its helpers, while toScreen and evaluate place curve values on the
// pad. The callbacks may be unset, and a part that needs a missing one is left out or drawn as
// zero. Two results outlive a paint: the threshold label boxes and the "state" property with the
// painted points.
constexpr juce::uint32 curvePadGreen = 0xff22c55e, curvePadAmber = 0xffeab308, curvePadSlate = 0xff64748b;
constexpr juce::uint32 curvePadLight = 0xffe2e8f0;

/** The pad's fonts follow the panel's UI scale. */
juce::Font curvePadFont (const juce::Component& pad, float height)
{
    // The scale is looked up through the parents on each call, so a pad outside a
    // VoiceSettingsComponent still gets a font, at scale 1.
    const auto* panel = pad.findParentComponentOfClass<VoiceSettingsComponent>();
    return makeUiFontSemiBold (height * (panel != nullptr ? panel->getUiScale() : 1.0f));
}

/** A small triangle of side size whose left edge is x, centred on y, its apex up or down. */
void fillCurvePadTriangle (juce::Graphics& g, float x, float y, float size, bool apexUp)
{
    juce::Path triangle;
    const float half = size * 0.5f;

    // Screen y grows downwards, so the apex at y - half is the upper one. With x 10, y 20 and size
    // 7 the base runs from (10, 23.5) to (17, 23.5) and the apex sits at (13.5, 16.5).
    if (apexUp)
        triangle.addTriangle (x, y + half, x + size, y + half, x + half, y - half);
    else
        triangle.addTriangle (x, y - half, x + size, y - half, x + half, y + half);

    g.fillPath (triangle);
}
} // namespace

void VoiceSettingsComponent::CurvePad::paint (juce::Graphics& g)
{
    const auto plot = plotArea();
    const float x0 = plot.getX(), w = plot.getWidth(), h = plot.getHeight();
    // Clamped here so that the fill, the operating point and the meter share one level from 0 to
    // 1; without a callback it is 0.
    const float level = getInputLevel ? juce::jlimit (0.0f, 1.0f, getInputLevel()) : 0.0f;

    // The inset card and the grid: eighths across, quarters up
    const auto card = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff07070c));
    g.fillRoundedRectangle (card, 2.0f);
    g.setColour (juce::Colour (0xff252530));
    g.drawRoundedRectangle (card, 2.0f, 0.8f);
    g.setColour (juce::Colour (0x22334155));

    // The cast to int drops the fraction, so a 1 px line covers one whole column instead of
    // blurring over two: with x0 20 and w 300 the first line lands at 57, not 57.5. Lines start at
    // y 0 because this drawing takes the plot's top as the pad's top.
    for (int i = 1; i <= 7; ++i)
        g.fillRect ((float) (int) (x0 + w * (float) i / 8.0f), 0.0f, 1.0f, h);

    for (int i = 1; i <= 3; ++i)
        g.fillRect (x0, (float) (int) (h * (float) i / 4.0f), w, 1.0f);

    g.setColour (juce::Colour (0x3364748b));
    // The reference for output equal to input, from the lower left to the upper right.
    g.drawLine (x0 + 4.0f, h - 4.0f, x0 + w - 4.0f, 4.0f, 1.0f);

    // Without the mouse over the pad, a point far outside stands in for it, so no threshold line
    // or label box counts as hovered.
    const auto mouse = isMouseOver() ? getMouseXYRelative().toFloat() : juce::Point<float> (-1000.0f, -1000.0f);

    // paintThresholds calls getThreshold without testing it, so this check has to stay in front.
    if (getThreshold)
        paintThresholds (g, plot, mouse);

    // The input's share of the curve, filled underneath it
    if (getInputLevel && level > 0.001f)
    {
        juce::Path fill;
        fill.startNewSubPath (toScreen (0.0f, 0.0f));

        // Samples the curve at 41 inputs from 0 to the level; at level 0.5, k 20 reads input 0.25.
        // The first one, at input 0, gives the fill a vertical left edge when the curve starts
        // above zero.
        for (int k = 0; k <= 40; ++k)
        {
            const float x = level * (float) k / 40.0f;
            fill.lineTo (toScreen (x, evaluate (x)));
        }

        // Drops from the curve to the bottom at the level; closing the path then runs back along
        // the bottom to the start.
        fill.lineTo (toScreen (level, 0.0f));
        fill.closeSubPath();
        g.setColour (juce::Colour (0x3822c55e));
        g.fillPath (fill);
    }

    // The curve, 16 steps a segment
    if (! points.empty())
    {
        juce::Path curve;
        curve.startNewSubPath (toScreen (points[0].x, points[0].y));

        // Written as i + 1 < size because size() - 1 would wrap on an unsigned zero. A single
        // point gives no segment.
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto& p = points[i];
            const auto& q = points[i + 1];

            // Starts at 1 since the segment's first point is already on the path, and ends at t 1,
            // exactly on q. Input moves evenly with t and only the output goes through bendShape:
            // from x 0.2 to 0.6, step 4 has t 0.25 and x 0.3.
            for (int j = 1; j <= 16; ++j)
            {
                const float t = (float) j / 16.0f;
                curve.lineTo (toScreen (p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * bendShape (t, p.bend)));
            }
        }

        g.setColour (juce::Colour (curvePadGreen));
        g.strokePath (curve, juce::PathStrokeType (2.0f));
    }

    // Drawn before the diamonds and points, which therefore stay visible on top of its lines.
    paintOperatingPoint (g, plot, level);

    g.setColour (juce::Colour (curvePadSlate));

    // One diamond for each segment, so n points have n - 1 of them; they come before the discs so
    // that a point covers a diamond it meets.
    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        const auto c = bendHandle (i);
        juce::Path diamond;
        diamond.addQuadrilateral (c.x, c.y - 3.4f, c.x + 3.4f, c.y, c.x, c.y + 3.4f, c.x - 3.4f, c.y);
        g.fillPath (diamond);
    }

    for (const auto& p : points)
    {
        const auto disc = juce::Rectangle<float> (8.0f, 8.0f).withCentre (toScreen (p.x, p.y));
        g.setColour (juce::Colour (curvePadLight));
        g.fillEllipse (disc);
        g.setColour (juce::Colour (0xff0f172a));
        g.drawEllipse (disc, 1.0f);
    }

    // Sits in the plot's lower right corner with 2 px to spare; paintThresholds moves its labels
    // to the left to keep clear of it.
    const auto toggle = juce::Rectangle<float> (x0 + w - 34.0f, h - 14.0f, 32.0f, 12.0f);
    g.setColour (juce::Colour (snapToGrid ? 0x5522c55e : 0xff252530));
    g.fillRoundedRectangle (toggle, 3.0f);
    g.setColour (juce::Colour (snapToGrid ? 0xffa7f3d0 : 0xff94a3b8));
    g.setFont (curvePadFont (*this, 8.0f));
    g.drawText (snapToGrid ? "SNAP" : "FREE", toggle, juce::Justification::centred, false);

    paintMeterAndTitles (g, plot, level);
    recordPaintedPoints();
}

// Publishes the painted positions as component properties. It runs at the end of each paint but
// replaces the property only when the list differs from the stored one.
void VoiceSettingsComponent::CurvePad::recordPaintedPoints()
{
    // The points as painted, each [x, y] on the unit square and [px, py] in the pad's own coordinates, in the
    // properties' "state" a test reads
    juce::Array<juce::var> painted;

    for (const auto& p : points)
    {
        const auto at = toScreen (p.x, p.y);
        painted.add (juce::Array<juce::var> { p.x, p.y, at.x, at.y });
    }

    // Before the first paint there is no "state", so isObject fails and the list is stored. The
    // comparison goes by the arrays' contents, not their identity.
    if (const auto& now = getProperties()["state"]; now.isObject() && now["points"] == juce::var (painted))
        return;

    // The var takes shared ownership of the new object. Replacing the object, not editing it,
    // leaves a copy held by a reader unchanged.
    auto* state = new juce::DynamicObject();
    state->setProperty ("points", painted);
    getProperties().set ("state", juce::var (state));
}

void VoiceSettingsComponent::CurvePad::paintThresholds (juce::Graphics& g, juce::Rectangle<float> plot,
                                                        juce::Point<float> mouse)
{
    const float x0 = plot.getX(), w = plot.getWidth(), h = plot.getHeight();
    const float lineY[2] { thresholdLineY (0), thresholdLineY (1) };
    // The smaller y is the higher line on screen, so this works whichever threshold is the larger.
    // With lines at 40 and 70 in a plot 130 high, 70 to 130 gets the darker shade and 40 to 70 the
    // lighter.
    const float upper = std::min (lineY[0], lineY[1]), lower = std::max (lineY[0], lineY[1]);

    // Below the lower line the gate is shut; between the lines a note holds but does not start
    g.setColour (juce::Colours::black.withAlpha (0.34f));
    g.fillRect (x0, lower, w, std::max (0.0f, h - lower));
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    g.fillRect (x0, upper, w, lower - upper);

    for (int i = 0; i < 2; ++i)
    {
        const float y = lineY[i];
        const auto colour = juce::Colour (i == 0 ? curvePadGreen : curvePadAmber);
        const bool nearTop = y < 13.0f, nearBottom = h - y < 13.0f;
        // ON normally stands above its line and OFF below; near an edge each flips to stay inside.
        // With h 130, ON at y 8 gets its label at 10, and OFF at y 120 gets it at 108.
        const float labelTop = (i == 0 && ! nearTop) || nearBottom ? y - 12.0f : y + 2.0f;
        // Within 26 px of the bottom a label on the right would run into the SNAP switch, so it
        // moves to the left edge.
        const float labelX = h - y < 26.0f ? x0 + 4.0f : x0 + w - 46.0f;
        auto& box = thresholdLabelBoxes[(size_t) i];
        // Set before the hover test below, which reads it; it is larger than the drawn label to be
        // easier to hit.
        box = { labelX - 3.0f, labelTop - 4.0f, 48.0f, 19.0f };
        // A dragged line stays lit even when the pointer leaves it. The distance test looks at y
        // alone, so pointing anywhere along the line lights it.
        const bool hot = draggedThreshold == i || std::abs (mouse.y - y) <= 6.0f || box.contains (mouse);

        const float thickness = hot ? 2.0f : 1.0f;
        g.setColour (colour.withAlpha (hot ? 0.95f : 0.3f));
        g.fillRect (x0 + 2.0f, y - thickness * 0.5f, w - 4.0f, thickness);

        // inputForOutput runs the curve backwards, giving the input at which the output reaches
        // the threshold. The 6 px inset on both sides matches the meter strip: with x0 20 and w
        // 312, input 0.5 lands at 300 * 0.5 + 26 = 176.
        const float crossing = (w - 12.0f) * inputForOutput (getThreshold (i)) + x0 + 6.0f;
        const float dashes[] { 3.0f, 3.0f };
        g.setColour (colour.withAlpha (hot ? 0.55f : 0.18f));
        g.drawDashedLine ({ crossing, y, crossing, h }, dashes, 2, 1.0f);

        g.setColour (colour.withAlpha (hot ? 0.95f : 0.55f));
        fillCurvePadTriangle (g, labelX, labelTop + 5.5f, 7.0f, i == 0);
        g.setFont (curvePadFont (*this, 9.0f));
        g.drawText (i == 0 ? "ON" : "OFF", juce::Rectangle<float> (labelX + 10.0f, labelTop, 32.0f, 11.0f),
                    juce::Justification::centredLeft, false);
    }
}

// Draws either the held value or the live point, never both, since the hold branch returns. Both
// hold callbacks must be set before the held state is asked for.
void VoiceSettingsComponent::CurvePad::paintOperatingPoint (juce::Graphics& g, juce::Rectangle<float> plot, float level)
{
    const float x0 = plot.getX(), w = plot.getWidth(), h = plot.getHeight();
    g.setFont (curvePadFont (*this, 9.0f));

    // A held route shows the value it holds; otherwise the live input's place on the curve
    if (isHoldActive && getHoldLevel && isHoldActive())
    {
        // Held within 0 to 1, so the number shown stays within 0 to 127; 0.25 reads as 32.
        const float value = juce::jlimit (0.0f, 1.0f, getHoldLevel());
        const float y = toScreen (0.0f, value).y;
        const float dashes[] { 4.0f, 3.0f };
        g.setColour (juce::Colour (curvePadAmber).withAlpha (0.8f));
        g.drawDashedLine ({ x0, y, x0 + w, y }, dashes, 2, 1.4f);
        g.setColour (juce::Colour (curvePadAmber));
        g.drawText ("HOLD " + juce::String (juce::roundToInt (value * 127.0f)),
                    juce::Rectangle<float> (x0 + 3.0f, y - 12.0f, 70.0f, 11.0f).toNearestInt(),
                    juce::Justification::centredLeft, false);
        return;
    }

    // The same limit as the fill in paint, so the marker and the fill vanish together.
    if (level <= 0.001f)
        return;

    const float value = juce::jlimit (0.0f, 1.0f, evaluate (level));
    const auto p = toScreen (level, value);
    const float dashes[] { 3.0f, 3.0f };
    g.setColour (juce::Colour (0x8ce2e8f0));
    // One dashed line runs left to the output axis, the other down to the input edge.
    g.drawDashedLine ({ x0, p.y, p.x, p.y }, dashes, 2, 1.0f);
    g.drawDashedLine ({ p.x, p.y, p.x, h }, dashes, 2, 1.0f);
    g.setColour (juce::Colour (curvePadLight));
    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (p));
    g.drawText (juce::String (juce::roundToInt (value * 127.0f)),
                juce::Rectangle<float> (x0 + 3.0f, p.y - 12.0f, 70.0f, 11.0f).toNearestInt(),
                juce::Justification::centredLeft, false);
}

void VoiceSettingsComponent::CurvePad::paintMeterAndTitles (juce::Graphics& g, juce::Rectangle<float> plot, float level)
{
    const float x0 = plot.getX(), w = plot.getWidth(), h = plot.getHeight();

    if (getInputLevel)
    {
        g.setColour (juce::Colour (curvePadAmber));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (toScreen (level, evaluate (level))));
    }

    // Lies just below the plot with the threshold crossings' inset, so a bar that reaches a
    // crossing's x shows the input at that threshold.
    const juce::Rectangle<float> strip (x0 + 6.0f, h + 1.5f, std::max (w - 12.0f, 0.0f), 6.0f);
    g.setColour (juce::Colour (0xff060b14));
    g.fillRoundedRectangle (strip, 2.0f);

    if (getInputLevel)
    {
        // The gradient spans the whole strip, not the filled part, so a given position keeps its
        // colour and a longer bar uncovers more amber.
        g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0xff16a34a), strip.getX(),
                                                             juce::Colour (curvePadAmber), strip.getRight()));
        g.fillRoundedRectangle (strip.withWidth (strip.getWidth() * level), 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.fillRect (strip.getX() + strip.getWidth() * peakLevel - 0.75f, strip.getY(), 1.5f, strip.getHeight());
    }

    if (! showAxisTitles)
        return;

    g.setColour (juce::Colour (curvePadSlate));
    g.setFont (curvePadFont (*this, 8.5f));
    g.drawText ("INPUT", juce::Rectangle<float> (x0, (float) getHeight() - 11.0f, w, 11.0f),
                juce::Justification::centred, false);

    // OUTPUT reads upwards in the left margin, centred on the plot's height
    juce::Graphics::ScopedSaveState saved (g);
    const auto centre = juce::Point<float> (x0 * 0.5f, h * 0.5f);
    // The text box is h wide and x0 high before the quarter turn, which makes it x0 wide and h
    // high in the margin. The saved state undoes the rotation when the method ends.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.drawText ("OUTPUT", juce::Rectangle<float> (h, std::max (x0, 1.0f)).withCentre (centre),
                juce::Justification::centred, false);
}

} // namespace velmora::ui

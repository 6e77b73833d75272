/*
 * Draws and measures small pieces that tool windows share: a rotary knob, sampled curve icons, a
 * Shift-snapping slider and hint boxes. The hint box works in two passes: getTooltipBounds picks a
 * size from the text, then drawTooltip paints into it. Both lay the text out through layOutTip
 * with the same padding, so the measured height fits the wrapped lines that are drawn. The knob is
 * painted back to front, so the order of its fills decides what stays visible.
 */
#include "ui/tools/ToolWidgets.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void ArpKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                           float startAngle, float endAngle, juce::Slider&)
{
    const auto colour = themeAccent();
    const float r = (float) std::min (width, height) * 0.42f;
    const juce::Point<float> c ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const auto circle = [c] (float radius)
    { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (c); };

    g.setColour (colour.withAlpha ((juce::uint8) 0x0f));
    g.fillEllipse (circle (r + 6.0f));
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff0e1220), c.y - r, juce::Colour (0xff060a12), c.y + r));
    g.fillEllipse (circle (r));
    g.setColour (juce::Colour (0xff334155));
    g.drawEllipse (circle (r), 1.0f);

    // The arcs run 4 inside the knob's edge, so the 3 wide stroke stays within the body.
    const float track = r - 4.0f;
    const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path arc;
    arc.addCentredArc (c.x, c.y, track, track, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xff1e293b));
    g.strokePath (arc, stroke);

    // Out-of-range proportions are clamped so the arc can't run past the track: 0.25 on a sweep
    // from 1 to 5 radians gives an angle of 2.
    const float angle = startAngle + juce::jlimit (0.0f, 1.0f, proportion) * (endAngle - startAngle);
    // At the minimum there is no arc to stroke, and the pointer dot alone marks the position.
    if (angle - startAngle > 0.01f)
    {
        juce::Path value;
        value.addCentredArc (c.x, c.y, track, track, 0.0f, startAngle, angle, true);
        g.setGradientFill (juce::ColourGradient (colour.darker (0.3f), c.x - r, c.y + r, colour.brighter (0.2f),
                                                 c.x + r, c.y - r, false));
        g.strokePath (value, stroke);
    }

    // Paths and getPointOnCircumference both measure angles clockwise from the top, so the dot
    // sits exactly on the arc's end.
    const auto dot = c.getPointOnCircumference (track, angle);
    const auto dotOf = [dot] (float diameter) { return juce::Rectangle<float> (diameter, diameter).withCentre (dot); };
    g.setColour (colour.withAlpha ((juce::uint8) 0x4c));
    g.fillEllipse (dotOf (16.0f));
    g.setColour (colour);
    g.fillEllipse (dotOf (8.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x99));
    g.fillEllipse (dotOf (4.0f));

    g.setColour (juce::Colour (0xff080c14));
    g.fillEllipse (circle (0.52f * r));
    g.setColour (juce::Colour (0xff1e293b));
    g.drawEllipse (circle (0.52f * r), 1.0f);
}

//==============================================================================
std::vector<juce::Point<float>> curveIconPoints (const CurvePointList& points, double minValue, double maxValue)
{
    std::vector<juce::Point<float>> icon;
    for (int i = 0; i <= 24; ++i)
    {
        // Dividing by 24.0 makes the last sample land exactly on 1, so the curve's end point is
        // included.
        const double x = i / 24.0;
        // With a range of 0 to 1, a value of 0.75 becomes 0.5 and 0 becomes -1. If both limits are
        // equal the division gives infinity or NaN, which the next line turns into 0, the icon's
        // middle.
        const double v = (evaluatePointCurve (points, x) - minValue) / (maxValue - minValue) * 2.0 - 1.0;
        icon.emplace_back ((float) x, (float) juce::jlimit (-1.0, 1.0, std::isfinite (v) ? v : 0.0));
    }
    return icon;
}

//==============================================================================
double MachinedParts::ShiftSnapSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (dragMode == notDragging)
        return attemptedValue;
    // The modifiers are read live, so pressing or releasing Shift in the middle of a drag takes
    // effect at the next mouse move. An empty snapFn must be skipped, since calling it would
    // throw.
    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown() && snapFn)
        return snapFn (attemptedValue);
    return attemptedValue;
}

//==============================================================================
namespace VoiceStyle
{
namespace
{
constexpr float minWidth = 170.0f, maxWidth = 340.0f, padX = 10.0f, padY = 7.0f;
juce::Font tipFont() { return makeUiFont (12.0f); }
} // namespace

juce::Colour TipLnF::lineColour (const juce::String& line, int lineIndex)
{
    // Tested before the index, so a first line that starts with the marker is amber too. Leading
    // spaces don't matter, but case does.
    if (line.trimStart().startsWith ("TIP:"))
        return juce::Colour (0xffeab308);
    return juce::Colour (lineIndex == 0 ? 0xffcbd5e1 : 0xff7c8aa0);
}

juce::TextLayout TipLnF::layOutTip (const juce::String& text, float width)
{
    juce::AttributedString attributed;
    attributed.setWordWrap (juce::AttributedString::byWord);
    const auto lines = juce::StringArray::fromLines (text);
    // fromLines strips the line breaks, so they are put back between lines. The last line gets
    // none, which would otherwise add an empty row to the height.
    for (int i = 0; i < lines.size(); ++i)
        attributed.append (lines[i] + (i + 1 < lines.size() ? "\n" : ""), tipFont(), lineColour (lines[i], i));
    juce::TextLayout layout;
    layout.createLayout (attributed, std::max (width, 1.0f));
    return layout;
}

juce::Rectangle<int> TipLnF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea)
{
    float widest = 0.0f;
    const auto font = tipFont();
    for (const auto& line : juce::StringArray::fromLines (tipText))
        widest = std::max (widest, font.getStringWidthFloat (line));
    // The extra pixel keeps rounding from wrapping the widest line. A text 100 wide needs 121 and
    // gets the minimum of 170; one 400 wide is held at 340 and wraps at 320.
    const int w = juce::roundToInt (juce::jlimit (minWidth, maxWidth, widest + 2.0f * padX + 1.0f));
    const auto layout = layOutTip (tipText, (float) w - 2.0f * padX);
    const int h = (int) std::ceil (layout.getHeight() + 2.0f * padY);

    // The box opens towards the middle of the parent area, away from the nearer edge. With the
    // centre at 960 and a box 200 wide, a pointer at 1000 puts its left side at 788 and one at 100
    // puts it at 124. constrainedWithin then pulls in what still sticks out.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void TipLnF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the box.
    const juce::Rectangle<float> panel (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff0a0a11), 0.0f, juce::Colour (0xff15151d), (float) height));
    g.fillRoundedRectangle (panel, 3.0f);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (panel, 3.0f, 1.0f);

    const auto layout = layOutTip (text, (float) width - 2.0f * padX);
    layout.draw (g, juce::Rectangle<float> (padX, padY, (float) width - 2.0f * padX, (float) height - 2.0f * padY));
}
} // namespace VoiceStyle

} // namespace velmora::ui

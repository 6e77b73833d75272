/*
 * Edits one transfer curve on a canvas and maps its 0..1 result linearly onto an output range the
 * user can type. Canvas edits, presets and typed range ends all end in onCurveChanged, while a
 * timer polls liveInput by repainting and the marker is drawn above the canvas. The range feeds
 * back into the view: its text width sets the left margin and, in semitone mode, its span sets the
 * grid and the step count. So a change of range has to refresh the labels, the value divisions and
 * the layout together. resized works from the canvas downwards, and both painting and hit testing
 * read the rectangles it leaves behind.
 */
#include "ui/tools/shapes/ModCurveEditor.h"

#include "model/notes/curves/CurveEval.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 markerColour = 0xff22c55e;
constexpr juce::uint32 applyColour = 0xff22c55e;
constexpr juce::uint32 cancelColour = 0xffef4444;
// Indexed in parallel with presetAreas and, through the cast in mouseDown, with the Preset enum,
// so all three must keep the same order and length.
const char* const presetNames[] = { "Linear", "Invert", "S-Curve", "Steps" };
const char* const captionText = "Output Range:";

/** A typed range end: a finite number, optionally followed by the unit; false for anything else. */
bool parseRangeText (juce::String text, double& value)
{
    text = text.trim();

    // "7 st" is reduced to "7", while a lone "st" is reduced to nothing and is rejected by the
    // next test.
    if (text.endsWithIgnoreCase ("st"))
        text = text.dropLastCharacters (2).trim();

    if (text.isEmpty() || text.length() > 32)
        return false;

    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double parsed = std::strtod (utf8.c_str(), &end);

    // Three rejections: no number at all, trailing text such as "12abc", and results such as
    // "inf", "nan" or an overflowing "1e999", which strtod accepts but which would spoil every
    // later range calculation.
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (parsed))
        return false;

    // Written only on success, so the caller's variable is untouched when the text is rejected.
    value = parsed;
    return true;
}

/** Each channel moved towards 255: 255 - (255 - c) x 0.8333333. */
juce::Colour lightened (juce::uint32 argb)
{
    // For example, 34 becomes 255 - 221 x 0.8333333 = 70.8, rounded to 71, while 255 stays 255.
    // The result can't leave the byte range.
    auto lift = [] (juce::uint8 c) { return (juce::uint8) std::lround (255.0 - (255.0 - c) * 0.8333333); };
    const juce::Colour c (argb);
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

//==============================================================================
ModCurveEditor::ModCurveEditor()
{
    canvas.getSettings().valueMin = 0.0;
    canvas.getSettings().valueMax = 1.0;
    canvas.getSettings().endHandlesAlwaysShown = true;
    canvas.getSettings().endsLinked = false;
    canvas.getSettings().timeDivisions = 8;
    canvas.getSettings().valueDivisions = 8;
    canvas.getSettings().panEnabled = false;
    canvas.getSettings().zoomEnabled = false;
    canvas.getSettings().hintEnabled = false;
    canvas.getSettings().themed = false;
    // Assigned straight to the field while onChange is still unset, so building the panel reports
    // no change.
    canvas.points = makeLinearCurve (false);
    canvas.selectedIndex = -1;
    canvas.onChange = [this]
    {
        // repaint() follows the callback, so the owner must not delete the editor from
        // onCurveChanged, unlike from onApply and onCancel.
        if (onCurveChanged)
            onCurveChanged();

        repaint();
    };
    addAndMakeVisible (canvas);

    for (auto* label : { &minimumLabel, &maximumLabel })
    {
        label->setFont (makeUiFont (13.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (0xffa0aec0));
        label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff3a3a48));
        label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff0f0f14));
        label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffa0aec0));
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (true, false, false);
        addAndMakeVisible (*label);
    }

    // Each label is bound to the range end it edits; rangeTextChanged writes through that
    // reference.
    minimumLabel.onTextChange = [this] { rangeTextChanged (minimumLabel, outputMin); };
    maximumLabel.onTextChange = [this] { rangeTextChanged (maximumLabel, outputMax); };
    updateRangeLabels();
    // Replaces the 8 value divisions set above: with the default semitone mode and the range
    // -12..12 the grid gets 24.
    updateValueDivisions();
    // About 30 ticks a second, enough for the live marker to look continuous.
    startTimer (33);
}

ModCurveEditor::~ModCurveEditor() { stopTimer(); }

//==============================================================================
CurvePointList ModCurveEditor::makeLinearCurve (bool inverted)
{
    const double a = inverted ? 1.0 : 0.0, b = inverted ? 0.0 : 1.0;
    // The non-zero offset pairs follow the line's own slope, a quarter of the way in from each
    // end, which keeps the curve straight. Inverted, they are (0.25, -0.25) at the start and
    // (-0.25, 0.25) at the end.
    return { CurvePoint (0.0, a, 0.0, 0.0, 0.25, 0.25 * (b - a)),
             CurvePoint (1.0, b, -0.25, -0.25 * (b - a), 0.0, 0.0) };
}

// Builds n flat treads plus a final point at (1, 1), 2n + 1 points in all. With n = 4 the list
// runs (0, 0), (0.249, 0), (0.25, 0.25), (0.499, 0.25) and so on, so each rise takes 0.001 of the
// input. Points stay in ascending order only while 1/n is larger than 0.001; getStepCount stops at
// 48.
CurvePointList ModCurveEditor::makeStepsCurve (int steps)
{
    const int n = std::max (1, steps);
    CurvePointList points;
    points.reserve ((size_t) (2 * n + 1));

    for (int i = 0; i <= n; ++i)
    {
        const double level = (double) i / n;
        points.emplace_back (level, level);

        // The last level has no tread after it, since its end would lie beyond input 1.
        if (i < n)
            points.emplace_back ((double) (i + 1) / n - 0.001, level);
    }

    return points;
}

int ModCurveEditor::getStepCount() const noexcept
{
    if (mode != 1)
        return 8;

    // The magnitude is used, so a reversed range counts the same: 12..-12 gives 24. A span of 0.5
    // is raised to 2 and one of 200 is cut to 48.
    const double span = std::abs (outputMax - outputMin);
    // Clamping comes before the cast because a huge double doesn't fit an int, and a span that
    // isn't finite skips the arithmetic altogether.
    return std::isfinite (span) ? (int) std::clamp (std::floor (span), 2.0, 48.0) : 48;
}

juce::String ModCurveEditor::formatRangeValue (double number)
{
    // The magnitude limit keeps the cast within 64 bits. 12.0 reads "12" and -2.5 reads "-2.5";
    // the rounding affects only the text, as the stored range keeps its full precision.
    if (std::isfinite (number) && number == std::floor (number) && std::abs (number) < 1.0e15)
        return juce::String ((juce::int64) number);

    return juce::String (number, 1);
}

juce::String ModCurveEditor::getUnitSuffix() const { return mode == 1 ? " st" : ""; }

//==============================================================================
void ModCurveEditor::setCurve (CurvePointList points, double minimum, double maximum)
{
    // Overrides any mode set earlier. An owner that wants semitones sets mode after this call and
    // then calls setOutputRange, because nothing watches the field and the grid, labels and margin
    // would otherwise stay as they were.
    mode = 2;
    // Stored before the curve is handed over, so a callback raised by the canvas already reads the
    // new range.
    outputMin = minimum;
    outputMax = maximum;

    if (points.empty())
        points = makeLinearCurve (false);

    canvas.setPoints (std::move (points));
    updateRangeLabels();
    updateValueDivisions();
    resized();
    canvas.repaint();
}

void ModCurveEditor::setOutputRange (double minimum, double maximum)
{
    outputMin = minimum;
    outputMax = maximum;
    updateRangeLabels();
    updateValueDivisions();
    resized();
    repaint();
}

void ModCurveEditor::applyPreset (Preset preset)
{
    switch (preset)
    {
        case Preset::linear:
            canvas.setPoints (makeLinearCurve (false));
            break;
        case Preset::invert:
            canvas.setPoints (makeLinearCurve (true));
            break;
        case Preset::sCurve:
            // Both offsets are horizontal, so the curve leaves 0 and arrives at 1 with no slope
            // and is steepest in the middle.
            canvas.setPoints (
                { CurvePoint (0.0, 0.0, 0.0, 0.0, 0.25, 0.0), CurvePoint (1.0, 1.0, -0.25, 0.0, 0.0, 0.0) });
            break;
        case Preset::steps:
            // The count is taken at the moment of the click. Narrowing the range from -12..12 to
            // 0..12 later redraws the grid with 12 lines but leaves the 24 steps in the curve.
            canvas.setPoints (makeStepsCurve (getStepCount()));
            break;
    }

    repaint();
}

void ModCurveEditor::updateRangeLabels()
{
    // Sending no notification keeps a refresh from coming back through onTextChange as if the user
    // had typed it.
    minimumLabel.setText (formatRangeValue (outputMin), juce::dontSendNotification);
    maximumLabel.setText (formatRangeValue (outputMax), juce::dontSendNotification);
}

void ModCurveEditor::updateValueDivisions()
{
    canvas.getSettings().valueDivisions = getStepCount();
    canvas.repaint();
}

// Handles both labels; target is outputMin or outputMax itself. The ends aren't ordered against
// each other: a minimum above the maximum simply turns the mapping round.
void ModCurveEditor::rangeTextChanged (juce::Label& label, double& target)
{
    double value = 0.0;

    if (! parseRangeText (label.getText(), value))
    {
        // Not a number: the range keeps its value and the label shows it again
        updateRangeLabels();
        return;
    }

    target = value;
    updateValueDivisions();
    // The new number may be wider or narrower than the old one, which moves the canvas's left
    // edge.
    resized();

    if (onCurveChanged)
        onCurveChanged();

    repaint();
}

//==============================================================================
double ModCurveEditor::curveAt (double input) const
{
    // With fewer than two points there is no curve to follow, so the output rests at outputMin.
    if (canvas.points.size() < 2)
        return 0.0;

    // The result is clamped as well as the input, so the mapped output can't leave the range
    // whatever the curve's handles do.
    return std::clamp (evaluatePointCurve (canvas.points, std::clamp (input, 0.0, 1.0)), 0.0, 1.0);
}

juce::String ModCurveEditor::getReadoutText (double input) const
{
    // The finite test has to come first, as std::clamp passes NaN through unchanged.
    const double in = std::clamp (std::isfinite (input) ? input : 0.0, 0.0, 1.0);
    const double c = curveAt (in);
    const double out = outputMin + (outputMax - outputMin) * c;
    auto oneDecimal = [] (double v)
    {
        // Rounding -0.04 gives negative zero, which would print a minus sign; it compares equal to
        // 0.0 and is replaced, so the offset reads "+0.0".
        const double rounded = std::round (v * 10.0) / 10.0;
        return rounded == 0.0 ? 0.0 : rounded; // no "-0.0"
    };

    const juce::String inText = "In: " + juce::String (in, 2);

    if (absoluteReadout)
        return inText + "  Out: " + juce::String (oneDecimal (out), 1) + getUnitSuffix();

    // With the range -12..12, a straight curve and restInput 0.5, rest is 0; input 0.75 maps to 6
    // and reads "In: 0.75  Offset: +6.0 st".
    const double rest = outputMin + (outputMax - outputMin) * curveAt (restInput);
    const double offset = oneDecimal (out - rest);
    return inText + "  Offset: " + (offset >= 0.0 ? "+" : "") + juce::String (offset, 1) + getUnitSuffix();
}

juce::Rectangle<float> ModCurveEditor::getReadoutArea() const
{
    const auto c = canvas.getBounds().toFloat();
    // Sits between the input name, which ends 13 pixels below the canvas, and the range row, which
    // starts at 28.
    return { c.getX(), c.getBottom() + 13.0f, c.getWidth(), 14.0f };
}

//==============================================================================
void ModCurveEditor::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto unit = getUnitSuffix();
    const auto small = makeUiFontSemiBold (9.0f);

    layout.title = 42.0f;
    layout.captionWidth = makeUiFont (12.0f).getStringWidthFloat (captionText) + 2.0f;
    layout.rangeTextWidth = std::max (small.getStringWidthFloat (formatRangeValue (outputMax) + unit),
                                      small.getStringWidthFloat (formatRangeValue (outputMin) + unit));
    // Long range texts push the canvas to the right; short ones never bring the margin below 28.
    layout.leftMargin = std::max (28.0f, layout.rangeTextWidth + 4.0f);

    const float canvasWidth = std::max (0.0f, w - 28.0f - layout.leftMargin);
    // The canvas is square unless height runs short: a 300 x 400 panel with the smallest margin
    // gets 244 x 190. The lower limit of 0 covers layouts made before the panel has a size.
    const float canvasHeight = std::max (0.0f, std::min (h - 210.0f, canvasWidth));
    canvas.setBounds (juce::Rectangle<float> (layout.leftMargin + 14.0f, 42.0f, canvasWidth, canvasHeight)
                          .getSmallestIntegerContainer());

    // Read back from the canvas because its bounds were rounded outwards to whole pixels;
    // everything below hangs from this value.
    layout.rangeRowTop = (float) canvas.getBottom() + 28.0f;
    const float minimumX = 14.0f + layout.captionWidth + 16.0f;
    minimumLabel.setBounds (juce::Rectangle<float> (minimumX, layout.rangeRowTop + 1.0f, 55.0f, 24.0f).toNearestInt());
    // The 40 pixel gap holds the unit and the word "to", which paintRangeTexts draws there.
    maximumLabel.setBounds (
        juce::Rectangle<float> ((float) minimumLabel.getRight() + 40.0f, layout.rangeRowTop + 1.0f, 55.0f, 24.0f)
            .toNearestInt());

    // The 40 is two 14 pixel margins and three 4 pixel gaps, so a 300 pixel panel gets buttons 65
    // wide.
    const float presetWidth = (w - 40.0f) / 4.0f;

    for (size_t i = 0; i < presetAreas.size(); ++i)
        presetAreas[i] = { 14.0f + (float) i * (presetWidth + 4.0f), layout.rangeRowTop + 32.0f, presetWidth, 26.0f };

    applyArea = { w - 2.0f * 90.0f - 8.0f - 14.0f, layout.rangeRowTop + 66.0f, 90.0f, 30.0f };
    cancelArea = { w - 90.0f - 14.0f, layout.rangeRowTop + 66.0f, 90.0f, 30.0f };
}

//==============================================================================
void ModCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).position;

    // The strip above the canvas drags the panel, and the return keeps such a press from reaching
    // the buttons.
    if (p.y < layout.title)
    {
        moving = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    for (size_t i = 0; i < presetAreas.size(); ++i)
    {
        if (presetAreas[i].contains (p))
        {
            applyPreset ((Preset) i);
            return;
        }
    }

    // The owner may delete the editor from either callback: nothing is touched after them
    if (applyArea.contains (p))
    {
        if (onApply)
            onApply();

        return;
    }

    if (cancelArea.contains (p) && onCancel)
        onCancel();
}

void ModCurveEditor::mouseDrag (const juce::MouseEvent& e)
{
    // Only a press in the title strip sets the flag, so drags begun elsewhere leave the panel
    // where it is.
    if (moving)
        dragger.dragComponent (this, e, nullptr);
}

void ModCurveEditor::mouseUp (const juce::MouseEvent&) { moving = false; }

void ModCurveEditor::mouseMove (const juce::MouseEvent& e)
{
    hover = e.getEventRelativeTo (this).position;
    repaint();
}

void ModCurveEditor::mouseExit (const juce::MouseEvent&)
{
    // Every button lies below y = 0, so this point highlights none of them.
    hover = { -1.0f, -1.0f };
    repaint();
}

void ModCurveEditor::timerCallback()
{
    // The input is polled rather than pushed; without a source the tick costs no repaint.
    if (liveInput)
        repaint();
}

//==============================================================================
void ModCurveEditor::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float w = bounds.getWidth();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f,
                                             bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (14.0f));
    g.drawText (inputName + juce::String::fromUTF8 ("  \xe2\x86\x92  ") + outputName,
                juce::Rectangle<float> (14.0f, 8.0f, w - 28.0f, 20.0f), juce::Justification::centredLeft, true);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));

    for (const float x : { w - 44.0f, w - 34.0f, w - 24.0f })
        for (const float y : { 10.0f, 18.0f })
            g.fillEllipse (x, y, 4.0f, 4.0f);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap",
                juce::Rectangle<float> (14.0f, 26.0f, w - 28.0f, 14.0f), juce::Justification::centredLeft, true);

    const auto c = canvas.getBounds().toFloat();
    g.setFont (makeUiFontSemiBold (9.0f));
    g.drawText (inputName, juce::Rectangle<float> (c.getX(), c.getBottom() + 1.0f, c.getWidth(), 12.0f),
                juce::Justification::centred, true);
    {
        // The rotation must end with this block, or the range texts and buttons drawn next would
        // be turned too.
        juce::Graphics::ScopedSaveState saved (g);
        const juce::Point<float> centre (c.getX() - 16.0f, c.getCentreY());
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
        g.drawText (outputName, juce::Rectangle<float> (120.0f, 12.0f).withCentre (centre),
                    juce::Justification::centred, false);
    }

    paintRangeTexts (g);
    paintButtons (g);
}

void ModCurveEditor::paintRangeTexts (juce::Graphics& g) const
{
    const auto c = canvas.getBounds().toFloat();
    const auto unit = getUnitSuffix();
    const auto small = makeUiFontSemiBold (9.0f);
    const auto top = formatRangeValue (outputMax) + unit, bottom = formatRangeValue (outputMin) + unit;
    // Measured again because mode can change without a new layout; a wider text then grows to the
    // left and its right edge stays 2 pixels from the canvas.
    const float width =
        std::max ({ layout.rangeTextWidth, small.getStringWidthFloat (top), small.getStringWidthFloat (bottom) });

    g.setColour (juce::Colour (0xffa0aec0));
    g.setFont (small);
    g.drawText (top, juce::Rectangle<float> (c.getX() - 2.0f - width, c.getY(), width, 12.0f),
                juce::Justification::centredRight, false);
    g.drawText (bottom, juce::Rectangle<float> (c.getX() - 2.0f - width, c.getBottom() - 12.0f, width, 12.0f),
                juce::Justification::centredRight, false);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (12.0f));
    g.drawText (captionText, juce::Rectangle<float> (14.0f, layout.rangeRowTop, layout.captionWidth + 4.0f, 26.0f),
                juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (11.0f));
    const auto minimum = minimumLabel.getBounds().toFloat(), maximum = maximumLabel.getBounds().toFloat();

    if (unit.isNotEmpty())
    {
        const auto unitText = unit.trim();

        for (const auto& label : { minimum, maximum })
            g.drawText (unitText, juce::Rectangle<float> (label.getRight() + 2.0f, layout.rangeRowTop, 20.0f, 26.0f),
                        juce::Justification::centredLeft, false);
    }

    // With a unit shown, "to" starts after its 2 pixel gap and 20 pixel box.
    const float toX = minimum.getRight() + (unit.isNotEmpty() ? 22.0f : 4.0f);
    g.drawText ("to", juce::Rectangle<float> (toX, layout.rangeRowTop, 20.0f, 26.0f), juce::Justification::centred,
                false);
}

void ModCurveEditor::paintButtons (juce::Graphics& g) const
{
    for (size_t i = 0; i < presetAreas.size(); ++i)
    {
        const auto& r = presetAreas[i];
        const bool over = r.contains (hover);
        g.setColour (juce::Colour (over ? 0xff1e293b : 0xff141a26));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 3.0f, 0.6f);
        g.setColour (over ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawText (presetNames[i], r, juce::Justification::centred, false);
    }

    for (const auto& [r, argb, text] :
         { std::tuple { applyArea, applyColour, "Apply" }, std::tuple { cancelArea, cancelColour, "Cancel" } })
    {
        const juce::Colour colour (argb);
        g.setColour (colour.withAlpha (r.contains (hover) ? 0.3f : 0.15f));
        g.fillRoundedRectangle (r, 4.0f);
        // The cast selects the byte overload of withAlpha, where 0x99 is 60% opacity; the float
        // overload used above takes 0..1.
        g.setColour (colour.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (r, 4.0f, 0.8f);
        g.setColour (lightened (argb));
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText (text, r, juce::Justification::centred, false);
    }
}

// Runs after the children are painted; drawn in paint, the marker would lie beneath the canvas.
void ModCurveEditor::paintOverChildren (juce::Graphics& g)
{
    if (! liveInput)
        return;

    const double raw = liveInput();
    const double in = std::clamp (std::isfinite (raw) ? raw : 0.0, 0.0, 1.0);
    const double value = curveAt (in);
    const auto c = canvas.getBounds().toFloat();
    const float x = c.getX() + c.getWidth() * (float) in;
    // The curve's 0..1 covers the middle 90% of the height. On a canvas 200 high, value 0 lands
    // 190 below the top, 0.5 at 100 and 1 at 10. The canvas must use the same margins for the dot
    // to sit on its curve.
    const float y = c.getY() + c.getHeight() - c.getHeight() * (float) value * 0.9f - c.getHeight() * 0.05f;

    g.setColour (juce::Colour (0x5022c55e));
    g.fillRect (x, c.getY(), 1.0f, c.getHeight());
    g.fillRect (c.getX(), y, c.getWidth(), 1.0f);
    g.setColour (juce::Colour (0x3022c55e));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ x, y }));
    const auto dot = juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ x, y });
    g.setColour (juce::Colour (markerColour));
    g.fillEllipse (dot);
    g.setColour (juce::Colours::white);
    g.drawEllipse (dot, 1.2f);

    g.setColour (juce::Colour (markerColour));
    g.setFont (makeUiFontSemiBold (11.0f));
    // Reuses the sample taken above instead of calling liveInput again, so the text and the dot
    // describe the same input.
    g.drawText (getReadoutText (in), getReadoutArea(), juce::Justification::centred, false);
}

} // namespace velmora::ui

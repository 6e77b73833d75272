/*
 * Draws and runs the window that edits the pitch simplify settings, and reports through onChange,
 * onApply and onCancel; the simplifying itself happens elsewhere. Geometry is kept in unscaled
 * units: layOut fills hits, paint scales the drawing, and mouse positions pass through toUnits
 * before they are tested against hits. Time snap is held in two forms, a choice plus a reach
 * fraction, and the grid and reach in settings. applyTimeSnapChoice writes the first form into the
 * second, and syncTimeSnapFromSettings goes the other way, so it must run after settings are
 * replaced from outside.
 */
#include "ui/tools/PitchSimplifyDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/PitchCurveSimplify.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"
#include "ui/widgets/ShownArea.h"

namespace velmora::ui
{

// Static, so the open or closed state is shared by the dialogs of one run and outlives each
// window. preferredHeight depends on it too.
bool PitchSimplifyDialog::advancedOpen = false;

namespace
{
// Grid sizes in beats, where 0 is off. The two label tables below use the same indices, and the
// literal 5s and 6s in timeSnapGridOf, syncTimeSnapFromSettings, layOut, painting and the mouse
// handlers must change with the length.
constexpr double timeSnapGrids[] = { 0.0, 0.125, 0.25, 0.5, 1.0, 2.0 };
const char* const timeSnapLabels[] = { "OFF", "1/32", "1/16", "1/8", "1/4", "1/2" };
const char* const timeSnapSummaries[] = { "off", "1/32", "1/16", "1/8", "1/4", "1/2" };
// Same order as presetLabels. A higher strength simplifies more, so LEAN has the highest value.
constexpr double presetStrengths[] = { 0.85, 0.5, 0.2 };
const char* const presetLabels[] = { "LEAN", "BALANCED", "DETAIL" };
const char* const twelveQuantizeLabels[] = { "OFF", "1/4", "1/2", "SEMI", "WHOLE" };
// Pitch steps in semitones, index for index with twelveQuantizeLabels. In EDO mode the steps are
// computed from edoStep instead, so edoQuantizeLabels has no table of its own.
constexpr double twelveQuantizeSteps[] = { 0.0, 0.25, 0.5, 1.0, 2.0 };
const char* const edoQuantizeLabels[] = { "OFF", "1 STEP", "2 STEPS" };

const juce::Colour amber (0xfffbbf24);
const juce::Colour slate (0xff475569);

juce::Colour accentColour() { return juce::Colour (getThemeManager().getAccentColour()); }

/** Each channel c becomes c / (1 + a). */
juce::Colour darkerBy (juce::Colour c, float a)
{
    // With a at 0 or above the result stays within 0..255, so the cast cannot wrap. A channel of
    // 200 with a = 0.45 becomes 138.
    const auto f = [a] (juce::uint8 v) { return (juce::uint8) juce::roundToInt ((float) v / (1.0f + a)); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}

/** Each channel c becomes 255 - (255 - c) / (1 + a). */
juce::Colour brighterBy (juce::Colour c, float a)
{
    // This shrinks the distance to white: a channel of 200 with a = 0.35 becomes 255 - 55 / 1.35,
    // rounded to 214.
    const auto f = [a] (juce::uint8 v)
    { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / (1.0f + a)); };
    return juce::Colour (f (c.getRed()), f (c.getGreen()), f (c.getBlue()), c.getAlpha());
}

// The label column runs from x = 18 to 96, exactly where the controls placed by layOut begin.
void sectionLabel (juce::Graphics& g, const juce::String& text, float y, float h)
{
    g.setColour (juce::Colour (0xff8a98ad));
    g.setFont (makeLabelFontSemiBold (9.0f));
    g.drawText (text, juce::Rectangle<float> (18.0f, y, 78.0f, h), juce::Justification::centredLeft, false);
}

/** Equal segments over area; their rectangles go into out (the slots past count are emptied). */
template <std::size_t N>
void segmented (juce::Graphics& g, juce::Rectangle<float> area, const char* const* labels, int count, int chosen,
                juce::Colour highlight, std::array<juce::Rectangle<float>, N>& out)
{
    g.setColour (juce::Colour (0x40000000));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f), 5.0f);
    // The floor of 1 avoids a division by zero when there are no segments.
    const float w = area.getWidth() / (float) std::max (count, 1);

    // An empty rectangle contains no point, so clearing the slots keeps unused ones from reacting
    // to the mouse. count must not exceed N, since the loop below writes out[i] without a check.
    for (std::size_t i = 0; i < N; ++i)
        out[i] = {};

    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> r (area.getX() + w * (float) i, area.getY(), w, area.getHeight());
        // The callers pass the same area that layOut divides, so this stores the same rectangles
        // again. If one of the two geometries changes, the other must follow, or presses and
        // drawing drift apart between paints.
        out[(std::size_t) i] = r;
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, i == 0, i == count - 1,
                                   i == 0, i == count - 1);
        // A chosen index of -1 matches no segment, which is how a strength or quantize step
        // between the choices is shown.
        const bool on = i == chosen;
        g.setGradientFill (on ? juce::ColourGradient::vertical (darkerBy (highlight, 0.1f), r.getY(),
                                                                darkerBy (highlight, 0.45f), r.getBottom())
                              : juce::ColourGradient::vertical (juce::Colour (0xe0101625), r.getY(),
                                                                juce::Colour (0xf0080c14), r.getBottom()));
        g.fillPath (shape);
        g.setColour (on ? juce::Colour (0x2effffff) : juce::Colour (0x15ffffff));
        g.fillRect (r.getX() + 2.0f, r.getY() + 1.0f, r.getWidth() - 4.0f, on ? 1.2f : 1.0f);
        g.setColour (on ? darkerBy (highlight, 0.55f) : juce::Colour (0xff3b475a));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (on ? juce::Colours::white : juce::Colour (0xff9fb0c6));
        g.setFont (makeLabelFontSemiBold (on ? 9.5f : 9.0f));
        g.drawText (labels[i], r, juce::Justification::centred, false);

        if (i < count - 1)
        {
            g.setColour (juce::Colour (0x80000000));
            g.fillRect (r.getRight() - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
        }
    }
}

// The look depends on the arguments alone. Callers pass on = false and slate when the stored
// setting currently has no effect, so the button can look off while the setting is still true.
void toggle (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool on, juce::Colour colour)
{
    g.setGradientFill (
        on ? juce::ColourGradient::vertical (darkerBy (colour, 0.1f), r.getY(), darkerBy (colour, 0.45f), r.getBottom())
           : juce::ColourGradient::vertical (juce::Colour (0xf0080c14), r.getY(), juce::Colour (0xe0101625),
                                             r.getBottom()));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? darkerBy (colour, 0.55f) : juce::Colour (0xff3b475a));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (on ? juce::Colours::white : juce::Colour (0xff9fb0c6));
    g.setFont (makeLabelFontSemiBold (9.0f));
    g.drawText (label, r, juce::Justification::centred, false);
}

// value must already lie in 0..1, as nothing here limits it: the strength is clamped at the call,
// and reachFraction is clamped where it is set from the mouse or from settings.
void slider (juce::Graphics& g, juce::Rectangle<float> row, double value, juce::Colour colour)
{
    const auto track = row.withSizeKeepingCentre (row.getWidth(), 6.0f);
    g.setColour (juce::Colour (0xff080c14));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (track, 3.0f, 1.0f);
    // At least 6 units are filled, twice the corner radius, so the rounded end keeps its shape
    // near 0. The knob's centre uses the exact value, so at 0 and 1 half of the knob reaches past
    // the track.
    const float filled = std::max (6.0f, track.getWidth() * (float) value);
    g.setGradientFill (juce::ColourGradient::horizontal (darkerBy (colour, 0.1f), track.getX(), darkerBy (colour, 0.4f),
                                                         track.getRight()));
    g.fillRoundedRectangle (track.withWidth (filled), 3.0f);
    const juce::Point<float> centre (track.getX() + track.getWidth() * (float) value, track.getCentreY());
    g.setColour (juce::Colour (0x80000000));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre.translated (0.0f, 1.0f)));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre), 2.0f);
}

void footerButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, const juce::String& hint,
                   bool primary)
{
    const auto accent = accentColour();
    const auto path = makeNotchedRectPath (r, 4.0f, 5.0f);
    g.setGradientFill (primary ? juce::ColourGradient::vertical (brighterBy (accent, 0.08f), r.getY(),
                                                                 darkerBy (accent, 0.3f), r.getBottom())
                               : juce::ColourGradient::vertical (juce::Colour (0xff1c2534), r.getY(),
                                                                 juce::Colour (0xff101724), r.getBottom()));
    g.fillPath (path);
    g.setColour (primary ? brighterBy (accent, 0.35f).withAlpha ((juce::uint8) 0xcc) : juce::Colour (0xff475569));
    g.strokePath (path, juce::PathStrokeType (1.0f));

    const auto labelFont = makeLabelFontSemiBold (10.5f);
    const auto hintFont = makeLabelFontSemiBold (8.5f);
    const float labelW = labelFont.getStringWidthFloat (label);
    const float hintW = hintFont.getStringWidthFloat (hint);
    // Label, a gap of 6 and hint are centred as one block. Widths of 40 and 20 make 66, so the
    // label starts 33 left of the centre. The extra unit of width in the text boxes leaves room
    // for rounding.
    float x = r.getCentreX() - (labelW + 6.0f + hintW) / 2.0f;
    g.setColour (primary ? juce::Colours::white : juce::Colour (0xffcbd5e1));
    g.setFont (labelFont);
    g.drawText (label, juce::Rectangle<float> (x, r.getY(), labelW + 1.0f, r.getHeight()),
                juce::Justification::centredLeft, false);
    x += labelW + 6.0f;
    g.setColour (primary ? accent.withAlpha ((juce::uint8) 0xb2) : juce::Colour (0xff7c8aa0));
    g.setFont (hintFont);
    g.drawText (hint, juce::Rectangle<float> (x, r.getY(), hintW + 1.0f, r.getHeight()),
                juce::Justification::centredLeft, false);
}

/** A track's hit area: 6 higher and 12 taller. */
juce::Rectangle<float> sliderHitArea (juce::Rectangle<float> track)
{
    // The strength track, at 126 and 14 high, reacts from 120 to 146. That stays clear of the
    // preset row, which ends at 114, and of the ADVANCED row, which starts at 150.
    return { track.getX(), track.getY() - 6.0f, track.getWidth(), track.getHeight() + 12.0f };
}

// JUCE treats Command and Ctrl as the same modifier except on macOS, where they are separate keys,
// so both are asked for.
bool hasMods (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}
} // namespace

//==============================================================================
PitchSimplifyDialog::PitchSimplifyDialog()
{
    setComponentID ("roll.pitch_simplify");
    // Without this the window could not take the focus, and keyPressed would not get Esc, Enter
    // and the arrows.
    setWantsKeyboardFocus (true);
    scale = (float) getAppSettings().scale().getUiScalePercent() / 100.0f;

    // The scale is used as a divisor in paintContent, so zero, negative and non-finite values fall
    // back to 1.
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        scale = 1.0f;

    // Brings the grid and reach in settings into line with the initial choice before anyone reads
    // them.
    applyTimeSnapChoice();
}

PitchSimplifyDialog::~PitchSimplifyDialog()
{
    // The callbacks are emptied first, so nothing that runs during the rest of the teardown can
    // call the owner through them.
    onChange = nullptr;
    onApply = nullptr;
    onCancel = nullptr;
}

void PitchSimplifyDialog::setUiScale (float newScale)
{
    // The bounds are not touched, so the caller has to resize the window with preferredHeight for
    // the new scale. The hit areas stay in units and need no conversion.
    scale = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    repaint();
}

int PitchSimplifyDialog::preferredHeight (float uiScale)
{
    // Both heights leave 14 units below the footer buttons, and their difference of 92 equals the
    // footer's shift in layOut, so a new row has to change both places. At a scale of 1.25 the
    // heights are 385 and 270.
    return (int) std::ceil ((advancedOpen ? 308.0 : 216.0) * (double) uiScale);
}

double PitchSimplifyDialog::timeSnapGridOf (int index) noexcept { return timeSnapGrids[std::clamp (index, 0, 5)]; }

void PitchSimplifyDialog::syncTimeSnapFromSettings()
{
    // Off is the starting point and remains when the reach is 0 or the grid is not in the table.
    // applyTimeSnapChoice then writes that back, so an unlisted grid does not survive this call.
    timeSnapIndex = 0;

    if (settings.timeSnapReach > 0.0)
        for (const int index : { 5, 4, 3, 2, 1 })
            if (std::abs (settings.timeSnapGrid - timeSnapGrids[index]) <= 1e-9)
            {
                timeSnapIndex = index;
                // The reach is stored as a share of half the grid, its largest value. A grid of
                // 0.5 with a reach of 0.125 gives index 3 and a fraction of 0.5; a longer reach
                // than half the grid is cut to 1.
                reachFraction = std::clamp (settings.timeSnapReach / (timeSnapGrids[index] * 0.5), 0.0, 1.0);
                break;
            }

    applyTimeSnapChoice();
}

void PitchSimplifyDialog::applyTimeSnapChoice()
{
    const double grid = timeSnapGridOf (timeSnapIndex);
    // Off is expressed by a reach of 0, while the grid keeps a positive placeholder of 0.25. With
    // a grid of 1.0 and a fraction of 0.5 the reach is 0.25 beats. reachFraction is not changed,
    // so it applies again when a grid is chosen later.
    settings.timeSnapGrid = grid > 0.0 ? grid : 0.25;
    settings.timeSnapReach = grid > 0.0 ? grid * reachFraction * 0.5 : 0.0;
}

double PitchSimplifyDialog::quantizeChoiceStep (int index) const noexcept
{
    // The clamp keeps the table read in bounds for an index past the last choice. Index 0 gives a
    // step of 0 in both modes, which means no quantizing.
    index = std::clamp (index, 0, numQuantizeChoices() - 1);
    return edoMode ? edoStep * (double) index : twelveQuantizeSteps[index];
}

int PitchSimplifyDialog::quantizeIndex() const
{
    if (settings.quantizeStep <= 0.0)
        return 0;

    // The search starts at 1 because a step of 0 was answered above. The small tolerance absorbs
    // rounding in edoStep times the index; a step that fits no choice gives -1.
    for (int i = 1; i < numQuantizeChoices(); ++i)
        if (std::abs (quantizeChoiceStep (i) - settings.quantizeStep) <= 1e-9)
            return i;

    return -1;
}

juce::String PitchSimplifyDialog::quantizeLabel (int index) const
{
    if (index < 0)
        return "OFF";

    index = std::min (index, numQuantizeChoices() - 1);
    return edoMode ? edoQuantizeLabels[index] : twelveQuantizeLabels[index];
}

// The mouse and arrow-key edits of settings end here, after the new value is stored, so onChange
// sees the finished state. syncTimeSnapFromSettings changes settings without this call, so loading
// them does not raise onChange.
void PitchSimplifyDialog::notifyChanged()
{
    repaint();

    if (onChange)
        onChange();
}

int PitchSimplifyDialog::presetIndex() const noexcept
{
    // The presets lie at least 0.3 apart, so no more than one can match within 0.01. A strength of
    // 0.505 still shows BALANCED, while 0.55 shows no preset.
    for (int i = 0; i < 3; ++i)
        if (std::abs (settings.strength - presetStrengths[i]) <= 0.01)
            return i;

    return -1;
}

juce::String PitchSimplifyDialog::toleranceText() const
{
    // The tolerance is multiplied by 100 to give cents, so 0.12 reads as 12.0.
    const double cents = 100.0 * pitchToleranceFromStrength (settings.strength);
    return juce::String (cents, 1) + juce::String::fromUTF8 ("\xc2\xa2") + " tolerance";
}

juce::String PitchSimplifyDialog::reachText() const
{
    // The choice decides, not the reach: with a grid chosen and the fraction at 0, the text is "up
    // to 0.000 beats".
    if (timeSnapIndex <= 0)
        return "time snap off";

    return "up to " + juce::String (settings.timeSnapReach, 3) + " beats";
}

juce::String PitchSimplifyDialog::pointsBeforeText() const
{
    if (statNotes == 1)
        return juce::String (statPointsBefore) + " points on 1 note";

    return juce::String (statPointsBefore) + " points on " + juce::String (statNotes) + " notes";
}

juce::String PitchSimplifyDialog::pointsAfterText() const
{
    return juce::String::fromUTF8 ("\xe2\x86\x92  ") + juce::String (statPointsAfter) + " points";
}

juce::String PitchSimplifyDialog::deviationText() const
{
    const auto cent = juce::String::fromUTF8 ("\xc2\xa2");
    return "max " + juce::String (statMaxCents, 1) + cent + "   rms " + juce::String (statRmsCents, 1) + cent;
}

juce::Colour PitchSimplifyDialog::deviationColour() const noexcept
{
    // Compared as shown (one decimal): 25.0 stays grey, 25.1 is amber
    return std::round (statMaxCents * 10.0) > 250.0 ? amber : juce::Colour (0xff94a3b8);
}

juce::String PitchSimplifyDialog::advancedSummary() const
{
    auto text = "Quantize " + quantizeLabel (std::max (quantizeIndex(), 0)).toLowerCase();

    // The mark follows the rule that lights LEVELS ONLY in paintContent: the flag counts only
    // while there is a step to quantize to.
    if (settings.levelsOnly && settings.quantizeStep > 0.0)
        text << " (levels)";

    text << juce::String::fromUTF8 ("\xc2\xb7") << " Time snap " << timeSnapSummaries[std::clamp (timeSnapIndex, 0, 5)];

    if (timeSnapIndex > 0)
        text << ", reach " << juce::String (settings.timeSnapReach, 3);

    return text;
}

//==============================================================================
void PitchSimplifyDialog::layOut()
{
    const float w = widthUnits();
    // Clearing everything first leaves the advanced areas empty while that section is closed, so
    // the mouse handlers can test them without asking for advancedOpen.
    hits = {};
    hits.close = { w - 36.0f, 12.0f, 22.0f, 22.0f };

    // The mode row ends at w - 110, which leaves a gap of 8 before CURVE FIT. For w = 400 the
    // modes cover 96 to 290 and the button 298 to 382, 18 from the edge.
    const float modeWidth = w - 206.0f;
    for (int i = 0; i < 2; ++i)
        hits.mode[(std::size_t) i] = { 96.0f + modeWidth / 2.0f * (float) i, 58.0f, modeWidth / 2.0f, 24.0f };

    hits.curveFit = { w - 102.0f, 58.0f, 84.0f, 24.0f };
    const float controlWidth = w - 114.0f;

    for (int i = 0; i < 3; ++i)
        hits.preset[(std::size_t) i] = { 96.0f + controlWidth / 3.0f * (float) i, 90.0f, controlWidth / 3.0f, 24.0f };

    hits.strengthTrack = { 96.0f, 126.0f, w - 224.0f, 14.0f };
    hits.advanced = { 18.0f, 150.0f, w - 36.0f, 20.0f };

    if (advancedOpen)
    {
        // With fewer choices than slots, the remaining rectangles stay empty, so the loops over 6
        // in mouseDown and mouseMove pass them by.
        const int count = numQuantizeChoices();
        const float quantizeWidth = w - 214.0f;

        for (int i = 0; i < count; ++i)
            hits.quantize[(std::size_t) i] = { 96.0f + quantizeWidth / (float) count * (float) i, 176.0f,
                                               quantizeWidth / (float) count, 24.0f };

        hits.levelsOnly = { w - 110.0f, 176.0f, 92.0f, 24.0f };

        for (int i = 0; i < 6; ++i)
            hits.timeSnap[(std::size_t) i] = { 96.0f + controlWidth / 6.0f * (float) i, 208.0f, controlWidth / 6.0f,
                                               24.0f };

        hits.reachTrack = { 96.0f, 242.0f, w - 224.0f, 14.0f };
    }

    // The footer moves down by 92 to make room for the three advanced rows, the last of which ends
    // at 256.
    const float footer = advancedOpen ? 268.0f : 176.0f;
    hits.cancel = { w - 250.0f, footer, 112.0f, 26.0f };
    hits.apply = { w - 130.0f, footer, 112.0f, 26.0f };

    // Where the controls were laid out, in the window's own coordinates, and the strength, for a test to read
    const auto area = [this] (juce::Rectangle<float> r) { return shownArea (r * scale); };
    // A DynamicObject is reference-counted: the var made from it below takes ownership, so it is
    // not deleted by hand, and setting a new state releases the previous one.
    auto* placed = new juce::DynamicObject();
    placed->setProperty ("apply", area (hits.apply));
    placed->setProperty ("cancel", area (hits.cancel));
    placed->setProperty ("strength_track", area (hits.strengthTrack));
    placed->setProperty ("strength", settings.strength);
    getProperties().set ("state", juce::var (placed));
}

void PitchSimplifyDialog::paint (juce::Graphics& g)
{
    // The areas are computed before drawing because the painting reads them. They stay unscaled;
    // the transform below enlarges the drawing, so the painting code must not multiply by scale
    // itself.
    layOut();
    g.addTransform (juce::AffineTransform::scale (scale));
    paintContent (g);
}

void PitchSimplifyDialog::paintContent (juce::Graphics& g)
{
    // The height is converted back to units, since the component's own height already includes the
    // scale.
    const float w = widthUnits(), h = (float) getHeight() / scale;
    const auto accent = accentColour();

    // The inset of half a unit keeps the outline, one unit wide and centred on the edge, inside
    // the window.
    const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf4141c2c), 0.0f, juce::Colour (0xf40b111c), h));
    g.fillRoundedRectangle (body, 7.0f);
    g.setColour (juce::Colour (0x2affffff));
    g.drawRoundedRectangle (body, 7.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (7.0f, 0.0f, std::max (w - 14.0f, 0.0f), 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (14.0f));
    g.drawText ("SIMPLIFY PITCH", juce::Rectangle<float> (18.0f, 12.0f, w - 60.0f, 22.0f),
                juce::Justification::centredLeft, false);
    toolframe::paintGripDots (g, { w / 2.0f - 9.5f, 7.0f });
    toolframe::paintCloseBox (g, hits.close, hits.close.contains (hover));

    // Result row
    const auto beforeText = pointsBeforeText();
    const auto beforeFont = makeUiFont (10.5f);
    // The first text is measured so that the second can start 8 units after it, whatever the
    // number of digits.
    const float beforeW = beforeFont.getStringWidthFloat (beforeText);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (beforeFont);
    g.drawText (beforeText, juce::Rectangle<float> (18.0f, 36.0f, beforeW + 2.0f, 16.0f),
                juce::Justification::centredLeft, false);
    g.setColour (accent);
    drawTextWithFallback (g, pointsAfterText(), makeUiFontSemiBold (11.0f),
                          juce::Rectangle<float> (18.0f + beforeW + 8.0f, 36.0f, 140.0f, 16.0f),
                          juce::Justification::centredLeft, false);
    g.setColour (deviationColour());
    g.setFont (makeUiFont (10.0f));
    g.drawText (deviationText(), juce::Rectangle<float> (18.0f, 36.0f, w - 36.0f, 16.0f),
                juce::Justification::centredRight, false);

    // MODE and CURVE FIT
    sectionLabel (g, "MODE", 58.0f, 24.0f);
    const char* const modeLabels[] = { "MUSICAL", "GEOMETRIC" };
    segmented (g, { 96.0f, 58.0f, w - 206.0f, 24.0f }, modeLabels, 2, std::clamp (settings.method, 0, 1), accent,
               hits.mode);
    // Curve fit lights up only in the first mode. The flag itself is kept in the other one, where
    // the button is slate, and shows again on switching back.
    toggle (g, hits.curveFit, "CURVE FIT", settings.curveFit && settings.method == 0,
            settings.method == 0 ? accent : slate);

    sectionLabel (g, "PRESET", 90.0f, 24.0f);
    segmented (g, { 96.0f, 90.0f, w - 114.0f, 24.0f }, presetLabels, 3, presetIndex(), accent, hits.preset);

    sectionLabel (g, "STRENGTH", 124.0f, 16.0f);
    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, toleranceText(), makeUiFontSemiBold (10.5f),
                          juce::Rectangle<float> (w - 118.0f, 124.0f, 100.0f, 16.0f), juce::Justification::centredRight,
                          false);
    // Clamped here because settings can hold a strength that did not come from this window's
    // controls.
    slider (g, hits.strengthTrack, std::clamp (settings.strength, 0.0, 1.0), accent);

    // ADVANCED
    const bool advancedHot = advancedOpen || hits.advanced.contains (hover);
    g.setColour (advancedHot ? juce::Colours::white : juce::Colour (0xff94a3b8));
    drawTextWithFallback (g, juce::String::fromUTF8 (advancedOpen ? "\xe2\x96\xbe" : "\xe2\x96\xb8") + "  ADVANCED",
                          makeUiFontSemiBold (10.0f), hits.advanced, juce::Justification::centredLeft, false);

    if (! advancedOpen)
    {
        g.setColour (juce::Colour (0xff64748b));
        // The summary lies inside hits.advanced, so pressing it opens the section just as pressing
        // the heading does.
        drawTextWithFallback (g, advancedSummary(), makeUiFont (9.5f),
                              juce::Rectangle<float> (136.0f, 150.0f, w - 18.0f - 136.0f, 20.0f),
                              juce::Justification::centredRight, false);
    }
    else
    {
        sectionLabel (g, "QUANTIZE", 176.0f, 24.0f);
        // Just the first numQuantizeChoices() entries are filled and read, so that count must not
        // exceed 5.
        const char* labels[5];
        for (int i = 0; i < numQuantizeChoices(); ++i)
            labels[i] = edoMode ? edoQuantizeLabels[i] : twelveQuantizeLabels[i];
        segmented (g, { 96.0f, 176.0f, w - 214.0f, 24.0f }, labels, numQuantizeChoices(), quantizeIndex(), amber,
                   hits.quantize);
        toggle (g, hits.levelsOnly, "LEVELS ONLY", settings.levelsOnly && settings.quantizeStep > 0.0,
                settings.quantizeStep > 0.0 ? amber : slate);

        sectionLabel (g, "TIME SNAP", 208.0f, 24.0f);
        segmented (g, { 96.0f, 208.0f, w - 114.0f, 24.0f }, timeSnapLabels, 6, timeSnapIndex, amber, hits.timeSnap);

        sectionLabel (g, "REACH", 240.0f, 16.0f);
        g.setColour (timeSnapIndex > 0 ? juce::Colours::white : juce::Colour (0xff64748b));
        g.setFont (makeUiFontSemiBold (10.5f));
        g.drawText (reachText(), juce::Rectangle<float> (w - 118.0f, 240.0f, 100.0f, 16.0f),
                    juce::Justification::centredRight, false);
        // With time snap off the slider turns slate but keeps its position and can still be
        // dragged; the fraction takes effect once a grid is chosen.
        slider (g, hits.reachTrack, reachFraction, timeSnapIndex > 0 ? amber : slate);
    }

    // Footer
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (9.5f));
    g.drawText ("Previews live on the roll", juce::Rectangle<float> (18.0f, hits.apply.getY(), 160.0f, 26.0f),
                juce::Justification::centredLeft, false);
    footerButton (g, hits.cancel, "CANCEL", "Esc", false);
    footerButton (g, hits.apply, "APPLY", "Enter", true);
}

//==============================================================================
void PitchSimplifyDialog::setSliderFromX (int which, float x)
{
    const auto& track = which == 1 ? hits.strengthTrack : hits.reachTrack;
    // A track at x = 96 and 200 wide turns x = 146 into 0.25. Positions past either end are held
    // at 0 or 1, so a drag may leave the track. The minimum width of 1 avoids a division by zero
    // before the first layout.
    const double value = std::clamp ((double) (x - track.getX()) / std::max ((double) track.getWidth(), 1.0), 0.0, 1.0);

    if (which == 1)
    {
        settings.strength = value;
    }
    else
    {
        reachFraction = value;
        // The fraction alone changes nothing in settings; this call turns it into a reach in beats
        // for the chosen grid.
        applyTimeSnapChoice();
    }

    notifyChanged();
}

void PitchSimplifyDialog::toggleAdvanced()
{
    // The flag must flip before preferredHeight is called, since that height depends on it.
    advancedOpen = ! advancedOpen;
    const int height = preferredHeight (scale);
    int y = getY();

    if (auto* parent = getParentComponent())
        y = std::max (0, std::min (y, parent->getHeight() - height - 10));

    setBounds (getX(), y, getWidth(), height);
    layOut();
    repaint();
}

void PitchSimplifyDialog::mouseDown (const juce::MouseEvent& e)
{
    // The width, scale or settings may have changed since the last paint, so the areas are
    // computed again before the press is tested.
    layOut();
    const auto p = toUnits (e.position);
    // Calling an empty std::function throws, so an unset callback is skipped. The callers return
    // straight after it and read no member once the owner has been told.
    const auto call = [] (const std::function<void()>& f)
    {
        if (f)
            f();
    };

    if (hits.close.contains (p))
        return call (onCancel);

    if (hits.apply.contains (p))
        return call (onApply);

    if (hits.cancel.contains (p))
        return call (onCancel);

    for (int i = 0; i < 2; ++i)
        if (hits.mode[(std::size_t) i].contains (p))
        {
            settings.method = i;
            return notifyChanged();
        }

    for (int i = 0; i < 3; ++i)
        if (hits.preset[(std::size_t) i].contains (p))
        {
            settings.strength = presetStrengths[i];
            return notifyChanged();
        }

    if (hits.curveFit.contains (p))
    {
        settings.curveFit = ! settings.curveFit;
        return notifyChanged();
    }

    if (hits.advanced.contains (p))
        return toggleAdvanced();

    for (int i = 0; i < 6; ++i)
        if (hits.quantize[(std::size_t) i].contains (p))
        {
            // Pressing a segment replaces a step that matched no choice, so quantizeIndex finds a
            // segment again.
            settings.quantizeStep = quantizeChoiceStep (i);
            return notifyChanged();
        }

    if (hits.levelsOnly.contains (p))
    {
        settings.levelsOnly = ! settings.levelsOnly;
        return notifyChanged();
    }

    for (int i = 0; i < 6; ++i)
        if (hits.timeSnap[(std::size_t) i].contains (p))
        {
            timeSnapIndex = i;
            applyTimeSnapChoice();
            return notifyChanged();
        }

    if (sliderHitArea (hits.strengthTrack).contains (p))
    {
        // The press itself moves the knob to the pointer, and the stored number tells mouseDrag
        // which slider to go on with until the button is released.
        sliderDrag = 1;
        return setSliderFromX (1, p.x);
    }

    // An empty track means the advanced section is closed. It is tested separately because
    // sliderHitArea gives even an empty rectangle a height of 12.
    if (! hits.reachTrack.isEmpty() && sliderHitArea (hits.reachTrack).contains (p))
    {
        sliderDrag = 2;
        return setSliderFromX (2, p.x);
    }

    // The title strip moves the window. This test comes last, so a press on the close box, which
    // lies in the same strip, is not taken for a drag.
    if (p.y < 36.0f)
    {
        windowDrag = true;
        // Screen coordinates are used because the window moves under the pointer; positions
        // relative to it would shift with each step and make the drag jump.
        dragMouseStart = e.getScreenPosition();
        dragWindowStart = getPosition();
    }
}

void PitchSimplifyDialog::mouseDrag (const juce::MouseEvent& e)
{
    // A slider keeps following the pointer when it leaves the track, since just x is used. One
    // press starts either a slider or a window drag, not both.
    if (sliderDrag != 0)
        setSliderFromX (sliderDrag, toUnits (e.position).x);
    else if (windowDrag)
        setTopLeftPosition (dragWindowStart + (e.getScreenPosition() - dragMouseStart));
}

void PitchSimplifyDialog::mouseUp (const juce::MouseEvent&)
{
    sliderDrag = 0;
    windowDrag = false;
}

void PitchSimplifyDialog::mouseMove (const juce::MouseEvent& e)
{
    // Kept for paintContent, which highlights the close box and the ADVANCED heading from it; the
    // repaint at the end shows the change.
    hover = toUnits (e.position);
    bool pointing = hits.close.contains (hover) || hits.apply.contains (hover) || hits.cancel.contains (hover)
                    || hits.curveFit.contains (hover) || hits.levelsOnly.contains (hover)
                    || hits.advanced.contains (hover) || sliderHitArea (hits.strengthTrack).contains (hover)
                    || (! hits.reachTrack.isEmpty() && sliderHitArea (hits.reachTrack).contains (hover));

    for (const auto* group : { hits.mode.data(), hits.preset.data() })
        for (int i = 0; i < (group == hits.mode.data() ? 2 : 3); ++i)
            pointing = pointing || group[i].contains (hover);

    for (std::size_t i = 0; i < 6; ++i)
        pointing = pointing || hits.quantize[i].contains (hover) || hits.timeSnap[i].contains (hover);

    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

bool PitchSimplifyDialog::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer shortcuts with modifiers to the parent components instead of
    // swallowing them here.
    if (hasMods (key))
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        if (onCancel)
            onCancel();

        // The key counts as used even without a callback, so Esc does not also reach a window
        // behind this one; Enter below does the same.
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (onApply)
            onApply();

        return true;
    }

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const double step = code == juce::KeyPress::leftKey ? -0.05 : 0.05;
        // One press moves the strength by 0.05, from 0.5 to 0.55 for example, and stops at 0 and
        // 1. onChange is raised at the limits too, though the value stays the same.
        settings.strength = std::clamp (settings.strength + step, 0.0, 1.0);
        notifyChanged();
        return true;
    }

    return false;
}

} // namespace velmora::ui

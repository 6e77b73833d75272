/*
 * Draws and drives the window that edits one QuantizeSettings record: two grid rows, a tuplet row,
 * an anchor row and two strength knobs. Everything is painted by hand, so layOut computes
 * rectangles that both paint and hitAt read, and hitAt serves clicks and tooltips alike. An edit
 * writes into settings and then passes through settingsChanged, which marks the history dirty,
 * sends the record to onPreview and repaints. The quantizing itself is left to the callbacks, and
 * paint only reads the inferred divisions to ring a pill.
 */
#include "ui/tools/QuantizeDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/PanelTooltipWindow.h"
#include "ui/widgets/ThemeAccent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The position in each label row is the index hitAt returns, so the order is shared with
// divisionsOfPill, with the stored tupletMode and with the tips arrays in tooltipAt. A reordered
// row needs all of them changed together.
const char* const gridLabels[] = { "Auto", "1/4", "1/8", "1/16", "1/32" };
const char* const tupletLabels[] = { "Str", "Trip", "Auto" };
const char* const anchorLabels[] = { "None", "Middle", "End" };
// Grid lines per quarter note for each grid pill: index 3, "1/16", gives 4. The 0 under Auto is a
// placeholder that mouseDown does not store.
constexpr int divisionsOfPill[] = { 0, 1, 2, 4, 8 };

constexpr float pillHeight = 24.0f;
constexpr float gridX = 106.0f;

// Divides the colour channels and keeps alpha. A divisor of 1 returns the colour unchanged and
// larger ones darken it: a channel of 0.6 with divisor 1.5 becomes 0.4.
juce::Colour darkened (juce::Colour c, float divisor)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() / divisor, c.getFloatGreen() / divisor,
                                        c.getFloatBlue() / divisor, c.getFloatAlpha());
}

// Shrinks each channel's distance to white and keeps alpha. Factor 1 changes nothing and smaller
// factors lighten: 0.4 with factor 0.5 becomes 1 - 0.6 * 0.5 = 0.7.
juce::Colour lightened (juce::Colour c, float factor)
{
    const auto lift = [factor] (float v) { return 1.0f - (1.0f - v) * factor; };
    return juce::Colour::fromFloatRGBA (lift (c.getFloatRed()), lift (c.getFloatGreen()), lift (c.getFloatBlue()),
                                        c.getFloatAlpha());
}

// One width for a whole row, taken from its widest label. Both fonts are measured because the
// selected pill is drawn semi-bold, so a row keeps its width whichever pill is lit. The 20 added
// leaves about 10 pixels on either side of the widest text.
float pillWidth (const char* const* labels, int count)
{
    float widest = 0.0f;
    for (int i = 0; i < count; ++i)
        widest = std::max ({ widest, makeUiFont (12.5f).getStringWidthFloat (labels[i]),
                             makeUiFontSemiBold (12.5f).getStringWidthFloat (labels[i]) });
    return std::ceil (widest) + 20.0f;
}

// Pills touch without a gap, which lets drawPillRow treat the row as one strip and leaves no dead
// zone between neighbours.
template <std::size_t N>
void placeRow (std::array<juce::Rectangle<float>, N>& row, float x, float y, float width)
{
    for (std::size_t i = 0; i < N; ++i)
        row[i] = { x + width * (float) i, y, width, pillHeight };
}

// The index of the pill under p, or -1. A rectangle contains its left edge but not its right one,
// so a point on a shared border belongs to the right-hand pill alone.
template <std::size_t N>
int indexIn (const std::array<juce::Rectangle<float>, N>& row, juce::Point<float> p)
{
    for (std::size_t i = 0; i < N; ++i)
        if (row[i].contains (p))
            return (int) i;
    return -1;
}
} // namespace

QuantizeDialog::QuantizeDialog()
    : history (QuantizeSettings {})
{
    setComponentID ("roll.quantize"); // the name a test finds the window by
    setWantsKeyboardFocus (true);
    tooltipWindow = std::make_unique<PanelTooltipWindow> (*this, 450, this);
    tooltipWindow->setLookAndFeel (&tipLook);
    // The forced fields are set before anything can read settings, and a first layout at 568 x 300
    // gives hitAt usable rectangles before the first paint.
    forceWindowFields();
    layOut (568.0f, 300.0f);
}

// The destructor body runs before the members are destroyed, so the tooltip window goes while the
// tipLook it points to still exists.
QuantizeDialog::~QuantizeDialog() { tooltipWindow.reset(); }

// Connects the history to settings through lambdas that hold this, so they must not be called once
// the dialog is gone.
void QuantizeDialog::bindHistory()
{
    history.capture = [this] { return settings; };
    // Restoring previews and repaints directly instead of through settingsChanged, which would
    // mark the history dirty for a change the history itself made. The forced fields are set again
    // because the snapshot replaces the whole record.
    history.restore = [this] (const QuantizeSettings& snapshot)
    {
        settings = snapshot;
        forceWindowFields();
        if (onPreview)
            onPreview (settings);
        repaint();
    };
}

// Pins three fields that no control in this window edits. Without it a record could bring in swing
// or humanize that the user could neither see nor switch off here.
void QuantizeDialog::forceWindowFields() noexcept
{
    settings.gridEnabled = true;
    settings.swing = 0.0f;
    settings.humanize = false;
}

// The common end of each pill click and knob movement. Call it after writing settings, since
// onPreview receives the record as it stands. A knob drag comes through here on every mouse event,
// so the preview runs many times per gesture.
void QuantizeDialog::settingsChanged()
{
    history.markDirty();
    if (onPreview)
        onPreview (settings);
    repaint();
}

// Turns a division count back into a pill index, the reverse of divisionsOfPill: 4 gives 3, the
// "1/16" pill. It does not return 0, because Auto is a separate flag and not a division. The
// default covers 8 and whatever else arrives, so the result is a valid index for any input.
int QuantizeDialog::gridSegmentFor (int divisions) noexcept
{
    switch (divisions)
    {
        case 1:
            return 1;
        case 2:
            return 2;
        case 4:
            return 3;
        default:
            return 4;
    }
}

// Places the controls for a size of w by h. The close box and the buttons follow the right and
// bottom edges, while the grid rows, anchor row and knobs keep fixed positions. At 568 x 300
// Cancel spans x 390 to 466 and Apply 474 to 552, which leaves an 8 pixel gap and a 16 pixel
// margin.
void QuantizeDialog::layOut (float w, float h)
{
    closeBox = { w - 38.0f, 10.0f, 22.0f, 22.0f };
    cancelButton = { w - 178.0f, h - 38.0f, 76.0f, 22.0f };
    applyButton = { w - 94.0f, h - 38.0f, 78.0f, 22.0f };

    const float gridWidth = pillWidth (gridLabels, 5);
    const float tupletWidth = pillWidth (tupletLabels, 3);
    placeRow (startPills, gridX, 64.0f, gridWidth);
    placeRow (endPills, gridX, 98.0f, gridWidth);
    // Right-aligned with a 16 pixel margin, unless that would run into the start grid. The minimum
    // of 76 past the grid row holds a 16 pixel gap and the TUPLET label, which paint puts 60
    // pixels left of these pills.
    placeRow (tupletPills, std::max (w - 16.0f - 3.0f * tupletWidth, gridX + 5.0f * gridWidth + 76.0f), 64.0f,
              tupletWidth);
    placeRow (anchorPills, gridX, 219.0f, pillWidth (anchorLabels, 3));

    startKnob = { 106.0f, 142.0f, 54.0f, 54.0f };
    endKnob = { 238.0f, 142.0f, 54.0f, 54.0f };
}

// Finds the control under p from the rectangles of the last layOut. The index is the pill's
// position in its row, and -1 for controls that are not rows, so use it as an array index only for
// the row kinds.
QuantizeDialog::HitResult QuantizeDialog::hitAt (juce::Point<float> p) const
{
    if (closeBox.contains (p))
        return { Hit::close, -1 };
    if (cancelButton.contains (p))
        return { Hit::cancel, -1 };
    if (applyButton.contains (p))
        return { Hit::apply, -1 };
    if (const int i = indexIn (startPills, p); i >= 0)
        return { Hit::startGrid, i };
    if (const int i = indexIn (endPills, p); i >= 0)
        return { Hit::endGrid, i };
    if (const int i = indexIn (tupletPills, p); i >= 0)
        return { Hit::tuplet, i };
    if (const int i = indexIn (anchorPills, p); i >= 0)
        return { Hit::anchor, i };
    // The knobs react 8 pixels beyond their box on each side, a 70 pixel target for a 54 pixel
    // knob. The grown boxes still clear each other and the pill rows above and below.
    if (startKnob.expanded (8.0f).contains (p))
        return { Hit::startKnob, -1 };
    if (endKnob.expanded (8.0f).contains (p))
        return { Hit::endKnob, -1 };
    return {};
}

// The hover point is only stored here; paint compares it with the rectangles, so each move needs a
// repaint. JUCE sends drags to mouseDrag instead, so the highlight stays where it was while a
// button is held.
void QuantizeDialog::mouseMove (const juce::MouseEvent& e)
{
    hoverPoint = e.position;
    repaint();
}

// Ends any earlier drag, then acts on the control under the pointer. Buttons and pills act on the
// press, not the release. Knobs only start a drag, and a press on none of the controls moves the
// window.
void QuantizeDialog::mouseDown (const juce::MouseEvent& e)
{
    knobDrag = 0;
    windowDrag.stop();
    const auto hit = hitAt (e.position);

    switch (hit.what)
    {
        case Hit::close:
        case Hit::cancel:
            if (onCancel)
                onCancel();
            return;
        case Hit::apply:
            if (onApply)
                onApply();
            return;
        case Hit::startGrid:
        case Hit::endGrid:
        {
            const bool start = hit.what == Hit::startGrid;
            auto& automatic = start ? settings.startAuto : settings.endAuto;
            auto& divisions = start ? settings.startDivisions : settings.endDivisions;
            // Choosing Auto sets the flag and leaves the stored division alone, so the last fixed
            // choice stays in the record. Clicking "1/8", index 2, clears the flag and stores 2.
            automatic = hit.index == 0;
            if (hit.index > 0)
                divisions = divisionsOfPill[hit.index];
            settingsChanged();
            return;
        }
        case Hit::tuplet:
            settings.tupletMode = hit.index;
            settingsChanged();
            return;
        case Hit::anchor:
            // Both flags are written on each click, so at most one ends up true, and "None" clears
            // both.
            settings.anchorMiddle = hit.index == 1;
            settings.anchorEnd = hit.index == 2;
            settingsChanged();
            return;
        case Hit::startKnob:
        case Hit::endKnob:
            // Remembers the press height and the strength at that moment. The strength does not
            // change until the pointer moves, so a plain click on a knob sends no preview.
            knobDrag = hit.what == Hit::startKnob ? 1 : 2;
            knobDragStartY = e.position.y;
            knobDragStartValue = knobDrag == 1 ? settings.startStrength : settings.endStrength;
            return;
        case Hit::none:
            break;
    }

    windowDrag.start (*this, e);
}

void QuantizeDialog::mouseDrag (const juce::MouseEvent& e)
{
    // A window drag takes the event first. After a press on a pill or button neither kind of drag
    // is active, so sliding across other pills changes nothing.
    if (windowDrag.drag (*this, e))
        return;

    if (knobDrag == 0)
        return;

    // Upward movement raises the value by 0.008 per pixel, so the full range takes 125 pixels.
    // From 0.5, moving up 25 pixels gives 0.7. The value is worked out from the press position and
    // not from the previous event, so rounding and clamping do not build up during a drag.
    const float value = juce::jlimit (0.0f, 1.0f, knobDragStartValue + (knobDragStartY - e.position.y) * 0.008f);
    (knobDrag == 1 ? settings.startStrength : settings.endStrength) = value;
    settingsChanged();
}

void QuantizeDialog::mouseUp (const juce::MouseEvent&)
{
    knobDrag = 0;
    windowDrag.stop();
}

bool QuantizeDialog::keyPressed (const juce::KeyPress& key) { return cancelOrApplyKey (key, onCancel, onApply); }

// The dialog is one component with many controls, so the text is chosen from the pointer's
// position each time it is asked for.
juce::String QuantizeDialog::getTooltip() { return tooltipAt (getMouseXYRelative().toFloat()); }

// Takes the point as an argument, so a text can be looked up without a real mouse. Empty space
// gives an empty string, for which JUCE shows no tip.
juce::String QuantizeDialog::tooltipAt (juce::Point<float> p) const
{
    const auto hit = hitAt (p);
    // Shared by both grid rows, with what being "starts" or "ends". Index 0 explains Auto; index 3
    // yields "Pull note starts to 1/16 gridlines".
    const auto gridTip = [&hit] (const juce::String& what) -> juce::String
    {
        if (hit.index == 0)
            return "One division inferred for all " + what
                   + " - the coarsest that explains them. The ringed pill shows what it picked.";
        return "Pull note " + what + " to " + gridLabels[hit.index] + " gridlines";
    };

    switch (hit.what)
    {
        case Hit::close:
        case Hit::cancel:
            return "Close and restore everything (Esc)";
        case Hit::apply:
            return "Commit as one undo step (Enter)";
        case Hit::startGrid:
            return gridTip ("starts");
        case Hit::endGrid:
            return gridTip ("ends");
        case Hit::tuplet:
        {
            // One text per tuplet pill, in the order of tupletLabels, since hit.index picks it
            // directly.
            const char* const tips[] = {
                "Straight subdivisions only", "Triplet subdivisions only",
                "Each note picks straight or triplet. Straight is favoured - triplets only win when clearly closer."
            };
            return tips[hit.index];
        }
        case Hit::startKnob:
            return "Moves the whole note toward the grid by its start. A note that scoops into its pitch anchors on "
                   "the arrival. 100% lands exactly on the line.";
        case Hit::endKnob:
            return "Additionally pulls the note's END to the END GRID above, stretching the note. Ends usually want "
                   "a finer grid than starts. Start 0 + End up = only the tails move.";
        case Hit::anchor:
        {
            // One text per anchor pill, in the order of anchorLabels; adjacent literals join, so
            // only the commas separate entries.
            const char* const tips[] = {
                "Anchor nothing: the whole note slides to the grid, keeping the length it was played with.",
                "Anchor each note's midpoint where it sits. Pull the start and the first half stretches to fit while "
                "the second half stays exactly as played - and the mirror for the end.",
                "Anchor the end wherever the END knob put it. The start still moves and the note stretches, but the "
                "end no longer rides along with it."
            };
            return tips[hit.index];
        }
        case Hit::none:
            break;
    }
    return {};
}

//==============================================================================
namespace
{
// Draws the text twice: a translucent black copy one pixel lower, then the coloured one over it.
// The shadow must come first or it would cover the letters.
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                juce::Colour colour)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawText (text, box.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, box, juce::Justification::centred, false);
}

// Draws a row as one strip with a lit pill and an optional outlined one; pass -1 as ringed for no
// outline. Selected is tested first, so a pill that is both is drawn as selected. The array labels
// must hold at least N entries.
template <std::size_t N>
void drawPillRow (juce::Graphics& g, const std::array<juce::Rectangle<float>, N>& row, const char* const* labels,
                  int selected, int ringed, juce::Point<float> hover)
{
    const auto first = row.front();
    const float width = first.getWidth();
    g.setColour (juce::Colour (0x40000000));
    g.fillRoundedRectangle (first.getX() + 0.5f, first.getY() + 2.0f, width * (float) N - 1.0f, pillHeight, 4.0f);

    const auto colour = themeAccent();
    for (std::size_t i = 0; i < N; ++i)
    {
        const auto r = row[i];
        juce::Path shape;
        // Only the outer corners of the strip are rounded: the left ones of the first pill and the
        // right ones of the last.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, i == 0, i + 1 == N,
                                   i == 0, i + 1 == N);
        const bool isSelected = (int) i == selected, isRinged = (int) i == ringed, hovered = r.contains (hover);

        if (isSelected)
        {
            g.setGradientFill (juce::ColourGradient::vertical (darkened (colour, 1.1f), r.getY(),
                                                               darkened (colour, 1.4f), r.getBottom()));
            g.fillPath (shape);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
            // The highlight line stops 3 pixels short at a rounded end, so it does not poke out of
            // the corner.
            g.fillRect (r.getX() + (i == 0 ? 3.0f : 0.0f), r.getY() + 1.0f,
                        r.getWidth() - (i == 0 ? 3.0f : 0.0f) - (i + 1 == N ? 3.0f : 0.0f), 1.2f);
            g.setColour (darkened (colour, 1.5f));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
            drawLabel (g, labels[i], r, makeUiFontSemiBold (12.5f), juce::Colours::white);
        }
        else
        {
            g.setGradientFill (
                juce::ColourGradient::vertical (juce::Colour (hovered ? 0xe00c1220 : 0xe0080c14), r.getY(),
                                                juce::Colour (hovered ? 0xf0060c18 : 0xf0040810), r.getBottom()));
            g.fillPath (shape);
            g.setColour (isRinged ? colour.withAlpha (0.55f) : juce::Colour (0xff475569));
            g.strokePath (shape, juce::PathStrokeType (isRinged ? 1.2f : 0.8f));
            drawLabel (g, labels[i], r, makeUiFont (12.5f),
                       isRinged ? colour.withAlpha (0.85f) : juce::Colour (0xff94a3b8));
        }

        // The divider straddles the border with the previous pill. It is drawn after both
        // neighbours are filled, otherwise this pill's fill would hide its right half.
        if (i > 0)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
            g.fillRect (r.getX() - 0.5f, r.getY() + 2.0f, 1.0f, 20.0f);
        }
    }
}

// Paints a knob for a value from 0 to 1, from back to front: glow, body, track, value arc, dot,
// percentage. Glow, arc colours and dot all strengthen with the value.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> box, float value)
{
    const auto colour = themeAccent();
    const auto c = box.getCentre();
    const float r = box.getWidth() / 2.0f;

    g.setColour (colour.withAlpha (0.03f + 0.09f * value));
    const float glow = r + 2.5f + 2.5f * value;
    g.fillEllipse (c.x - glow, c.y - glow, glow * 2.0f, glow * 2.0f);

    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff0e1220), c.y - r, juce::Colour (0xff060a12), c.y + r));
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 1.0f);

    const float track = r - 4.0f;
    // JUCE measures these angles clockwise from the top. The track runs from 216 degrees at lower
    // left over the top to 504, which is 144 at lower right: a 288 degree sweep with the gap at
    // the bottom. A value of 0.5 lands on 360, straight up.
    const float startAngle = juce::degreesToRadians (216.0f), endAngle = juce::degreesToRadians (504.0f);
    const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path arc;
    arc.addCentredArc (c.x, c.y, track, track, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colour (0xff1e293b));
    g.strokePath (arc, stroke);

    const float valueAngle = startAngle + (endAngle - startAngle) * value;
    // Near zero the arc is left out, as its rounded caps would still paint a blob for an almost
    // empty length. The dot below is drawn regardless and marks the start position.
    if (valueAngle - startAngle > 0.01f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (c.x, c.y, track, track, 0.0f, startAngle, valueAngle, true);
        g.setGradientFill (juce::ColourGradient::vertical (darkened (colour, 1.25f - 0.15f * value), c.y - track,
                                                           lightened (colour, 1.0f / (1.05f + 0.3f * value)),
                                                           c.y + track));
        g.strokePath (valueArc, stroke);
    }

    const auto dot = c.getPointOnCircumference (track, valueAngle);
    const float size = value + 3.5f;
    g.setColour (colour.withAlpha (0.2f + 0.35f * value));
    g.fillEllipse (dot.x - 1.7f * size, dot.y - 1.7f * size, 3.4f * size, 3.4f * size);
    g.setColour (colour);
    g.fillEllipse (dot.x - size, dot.y - size, size * 2.0f, size * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.45f + 0.35f * value));
    g.fillEllipse (dot.x - size / 2.0f, dot.y - size / 2.0f, size, size);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (12.0f));
    // The text takes its x from the box but its y is fixed at 162, which centres it on knobs that
    // layOut puts at y 142 with height 54. Moving the knobs vertically means changing this number
    // too.
    g.drawText (juce::String (juce::roundToInt (value * 100.0f)) + "%",
                juce::Rectangle<float> (box.getX(), 162.0f, 54.0f, 14.0f), juce::Justification::centred, false);
}

void drawDoubleRule (juce::Graphics& g, float y, float w)
{
    // Below 32 pixels of width the side margins leave nothing to draw.
    if (w - 32.0f <= 0.0f)
        return;
    g.setColour (themeAccent().withAlpha ((juce::uint8) 0x33));
    g.fillRect (16.0f, y, w - 32.0f, 1.0f);
    g.fillRect (16.0f, y + 2.0f, w - 32.0f, 1.0f);
}

// The primary button uses the accent gradient, the other the dark fill of an unselected pill.
// Hovering brightens the fill; on the primary one the top divisor drops from 1.1 to 1.0, the plain
// accent.
void drawButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool primary, bool hovered)
{
    const auto colour = themeAccent();
    if (primary)
        g.setGradientFill (juce::ColourGradient::vertical (darkened (colour, hovered ? 1.0f : 1.1f), r.getY(),
                                                           darkened (colour, hovered ? 1.3f : 1.4f), r.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xe00c1220 : 0xe0080c14), r.getY(),
                                                           juce::Colour (hovered ? 0xf0060c18 : 0xf0040810),
                                                           r.getBottom()));
    g.fillRoundedRectangle (r, 2.5f);
    g.setColour (primary ? juce::Colours::white.withAlpha ((juce::uint8) 0x2e) : juce::Colour (0x15ffffff));
    g.fillRect (r.getX() + 2.5f, r.getY() + 1.0f, r.getWidth() - 5.0f, 1.2f);
    g.setColour (primary ? darkened (colour, 1.5f) : juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, 2.5f, 1.0f);

    if (primary)
        drawLabel (g, text, r, makeUiFontSemiBold (12.5f), juce::Colours::white);
    else
        drawLabel (g, text, r, makeUiFont (12.5f), hovered ? juce::Colours::white : juce::Colour (0xff94a3b8));
}
} // namespace

void QuantizeDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The layout is renewed before any drawing, so the rectangles match the present size both for
    // this paint and for the clicks that follow it.
    layOut (w, h);

    const auto colour = themeAccent();
    toolframe::paintBody (g, w, h);

    toolframe::paintTitle (g, "Quantize", { 16.0f, 10.0f, 200.0f, 24.0f });

    toolframe::paintGripDots (g, { w / 2.0f - 11.0f, 7.0f });

    toolframe::paintCloseBox (g, closeBox, closeBox.contains (hoverPoint));

    g.setColour (colour);
    g.setFont (makeUiFont (11.0f));
    g.drawText ("Live preview on selection  |  Shift+Q opens this  |  Q repeats it",
                juce::Rectangle<float> (16.0f, 36.0f, w - 32.0f, 14.0f), juce::Justification::centredLeft, false);

    drawDoubleRule (g, 58.0f, w);
    drawDoubleRule (g, 132.0f, w);

    const auto sectionLabel = [&] (const juce::String& text, float x, float y, float width)
    {
        g.setColour (colour);
        g.setFont (makeUiFont (13.0f));
        g.drawText (text, juce::Rectangle<float> (x, y, width, 24.0f), juce::Justification::centredLeft, false);
    };
    sectionLabel ("START GRID", 16.0f, 64.0f, 160.0f);
    sectionLabel ("END GRID", 16.0f, 98.0f, 160.0f);
    sectionLabel ("TUPLET", tupletPills[0].getX() - 60.0f, 64.0f, 48.0f);
    sectionLabel ("ANCHOR", 16.0f, 219.0f, 160.0f);

    // Returns the lit pill and the ringed pill for a grid row. Under Auto the first pill is lit
    // and the inferred division is ringed: an inferred 2 lights "Auto" and rings "1/8". With a
    // fixed division that pill is lit and -1 means no ring.
    const auto gridState = [] (bool automatic, int divisions, int inferred) {
        return automatic ? std::make_pair (0, gridSegmentFor (inferred))
                         : std::make_pair (gridSegmentFor (divisions), -1);
    };
    const auto [startSelected, startRing] =
        gridState (settings.startAuto, settings.startDivisions, inferredStartDivisions);
    const auto [endSelected, endRing] = gridState (settings.endAuto, settings.endDivisions, inferredEndDivisions);
    drawPillRow (g, startPills, gridLabels, startSelected, startRing, hoverPoint);
    drawPillRow (g, endPills, gridLabels, endSelected, endRing, hoverPoint);
    // The mode is clamped so that a value outside 0 to 2 still lights a pill.
    drawPillRow (g, tupletPills, tupletLabels, juce::jlimit (0, 2, settings.tupletMode), -1, hoverPoint);
    // Should a record have both anchor flags set, Middle is the one shown.
    drawPillRow (g, anchorPills, anchorLabels, settings.anchorMiddle ? 1 : (settings.anchorEnd ? 2 : 0), -1,
                 hoverPoint);

    drawKnob (g, startKnob, settings.startStrength);
    drawKnob (g, endKnob, settings.endStrength);
    g.setColour (colour);
    g.setFont (makeUiFont (11.5f));
    // The captions sit at a fixed y of 199, 3 pixels under the knobs, and are 12 pixels wider than
    // the knob on each side to stay centred on it.
    g.drawText ("START", juce::Rectangle<float> (startKnob.getX() - 12.0f, 199.0f, 78.0f, 14.0f),
                juce::Justification::centred, false);
    g.drawText ("END", juce::Rectangle<float> (endKnob.getX() - 12.0f, 199.0f, 78.0f, 14.0f),
                juce::Justification::centred, false);

    drawButton (g, cancelButton, "Cancel", false, cancelButton.contains (hoverPoint));
    drawButton (g, applyButton, "Apply", true, applyButton.contains (hoverPoint));
}

} // namespace velmora::ui

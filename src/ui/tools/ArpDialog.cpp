/*
 * Turns four knobs and five rows of chips into arpeggio settings and shows the result as a live
 * preview. A knob change or a chip press ends in regenerate(), which runs the arpeggiator over
 * sourceNotes and hands the new notes to onPreview. The chips and panel are drawn in paint() from
 * rectangles that layOut() computes and hitAt() tests, while knobs, labels and the two buttons are
 * child components placed in resized(). Apply and Cancel only call their callbacks. The history
 * captures and restores the same knob values, choices and seed that feed makeSettings().
 */
#include "ui/tools/ArpDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The position of a label is the number stored in choices and passed on by makeSettings(), so
// reordering labels changes what a chip does.
const char* const typeCells[] = { "Note", "Dot", "Trip" };
const char* const velocityCells[] = { "Source", "Fixed", "Accent" };
const char* const stepCells[] = { "Up", "Down", "U/D", "D/U", "Conv", "Rand" };
const char* const expressionCells[] = { "Off", "Slice", "Hold", "Glide" };
const char* const octaveCells[] = { "1", "2", "3", "4" };

struct RowInfo
{
    const char* caption;
    const char* const* cells;
    int count;
    bool large; ///< TYPE and STEPS: accent caption, bigger labels, smaller corners
};

// Indexed by the same row number as rows and choices. Each count must match both its label array
// and the count that layOut() gives placeRow, because drawChipRow reads one label for each
// laid-out cell.
const RowInfo rowInfo[] = {
    { "TYPE", typeCells, 3, true },        { "VEL", velocityCells, 3, false }, { "STEPS", stepCells, 6, true },
    { "EXPR", expressionCells, 4, false }, { "OCT", octaveCells, 4, false },
};

struct KnobInfo
{
    const char* caption;
    double minimum, maximum, initial;
};

// In the order of the knobs array. Rate is an index into the note lengths of rateName(), so its
// initial 3 means 1/8; the other three are percentages.
const KnobInfo knobInfo[] = {
    { "Rate", 0.0, 6.0, 3.0 },
    { "Gate", 5.0, 100.0, 80.0 },
    { "Glide", 0.0, 100.0, 35.0 },
    { "Swing", 0.0, 66.0, 0.0 },
};

constexpr float titleHeight = 34.0f;

} // namespace

ArpDialog::ArpDialog()
    : history (HistSnap {})
{
    for (int k = 0; k < 4; ++k)
    {
        auto& knob = knobs[(std::size_t) k];
        const auto& info = knobInfo[k];
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // The range comes before the value, which the slider would otherwise clamp to its default
        // range. The step of 1 keeps values whole, so the casts to int elsewhere lose nothing.
        knob.setRange (info.minimum, info.maximum, 1.0);
        knob.setLookAndFeel (&knobLook);
        knob.onValueChange = [this]
        {
            repaint();
            regenerate();
        };
        addAndMakeVisible (knob);
        // Delivered on the next turn of the message loop, after the launcher has set the callbacks: the first
        // preview the user sees.
        knob.setValue (info.initial, juce::sendNotificationAsync);

        // The caption and the value under the knob; presses pass through to the window
        for (auto* label : { &captionLabels[(std::size_t) k], &valueLabels[(std::size_t) k] })
        {
            label->setJustificationType (juce::Justification::centred);
            label->setBorderSize ({});
            label->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*label);
        }
        captionLabels[(std::size_t) k].setText (info.caption, juce::dontSendNotification);
        captionLabels[(std::size_t) k].setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1));
        valueLabels[(std::size_t) k].setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));
    }
    // The knobs' notifications are still pending here, so the value texts are filled in directly.
    updateValueLabels();
    applyGlow.setGlowColour (juce::Colour (0xff22c55e));
    applyGlow.setPrimary (true);
    applyGlow.setStyle (GlowButton::commitStyle, false);
    cancelGlow.setGlowColour (juce::Colour (0xffef4444));
    cancelGlow.setStyle (GlowButton::quietStyle, false);
    applyGlow.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    cancelGlow.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (applyGlow);
    addAndMakeVisible (cancelGlow);
    // A provisional width, so that the rectangles exist before the first resized() replaces them.
    layOut (460.0f);
}

// Connects the history to the dialog's state. Octaves are kept as a cell index from 0 to 3 in
// choices but as a count from 1 to 4 in a snapshot, so capture adds one and restore takes it off
// again.
void ArpDialog::bindHistory()
{
    history.capture = [this]
    {
        HistSnap s;
        s.rate = knobs[0].getValue();
        s.gate = knobs[1].getValue();
        s.glide = knobs[2].getValue();
        s.swing = knobs[3].getValue();
        s.noteType = choices[0];
        s.order = choices[2];
        s.expressionMode = choices[3];
        s.velocityMode = choices[1];
        s.octaves = choices[4] + 1;
        s.seed = seed;
        return s;
    };
    history.restore = [this] (const HistSnap& s)
    {
        // The knobs are set without notification, so that the arpeggio is computed once, at the
        // end, from the complete snapshot and not from a mix of old and new values.
        setKnob (Knob::rate, s.rate, false);
        setKnob (Knob::gate, s.gate, false);
        setKnob (Knob::glide, s.glide, false);
        setKnob (Knob::swing, s.swing, false);
        // The list follows the row order (type, velocity, steps, expression, octaves), not the
        // order of the snapshot's fields. The limits keep a stored value within its row's cells.
        // Writing choices directly, without choose(), also keeps a random order repeatable, as
        // choose() would draw a new seed.
        choices = { juce::jlimit (0, 2, s.noteType), juce::jlimit (0, 2, s.velocityMode), juce::jlimit (0, 5, s.order),
                    juce::jlimit (0, 3, s.expressionMode), juce::jlimit (1, 4, s.octaves) - 1 };
        seed = s.seed;
        repaint();
        regenerate();
    };
}

double ArpDialog::getKnob (Knob k) const { return knobs[(std::size_t) k].getValue(); }

juce::Slider& ArpDialog::getKnobSlider (Knob k) noexcept { return knobs[(std::size_t) k]; }

void ArpDialog::setKnob (Knob k, double value, bool notify)
{
    const auto& info = knobInfo[(int) k];
    // Rounded first, then limited: a rate of 6.7 becomes 7 and then 6. NaN or infinity falls back
    // to the initial value.
    const double v =
        std::isfinite (value) ? juce::jlimit (info.minimum, info.maximum, std::round (value)) : info.initial;
    auto& knob = knobs[(std::size_t) k];
    // An unchanged value leaves here, so it causes no preview even when notify is true.
    if (v == knob.getValue())
        return;
    // With notify, onValueChange runs inside this call and regenerates the preview before setKnob
    // returns; without it, the caller has to regenerate.
    knob.setValue (v, notify ? juce::sendNotificationSync : juce::dontSendNotification);
    updateValueLabels();
    repaint();
}

void ArpDialog::updateValueLabels()
{
    for (int k = 0; k < 4; ++k)
        valueLabels[(std::size_t) k].setText (knobValueText ((Knob) k, knobs[(std::size_t) k].getValue()),
                                              juce::dontSendNotification);
}

// Returns the cell index, except for octaves, where the third cell (index 2) gives 3.
int ArpDialog::getChoice (Row r) const noexcept
{
    return r == Row::octaves ? choices[(std::size_t) r] + 1 : choices[(std::size_t) r];
}

// Length in quarter-note beats: index 3 reads beats[2], 0.5, an eighth note. Index 0 or below
// gives the bar length passed in, and an index above 6 counts as 6, a sixty-fourth.
double ArpDialog::rateBeats (int index, double bar) noexcept
{
    static constexpr double beats[] = { 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
    if (index <= 0)
        return bar;
    return beats[std::min (index, 6) - 1];
}

// Limits the index at the same ends as rateBeats(), so name and length agree for an index out of
// range too.
juce::String ArpDialog::rateName (int index)
{
    static const char* const names[] = { "1 Bar", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    return names[juce::jlimit (0, 6, index)];
}

// Rate 3 reads "1/8", while gate 80 reads "80%".
juce::String ArpDialog::knobValueText (Knob k, double value)
{
    if (k == Knob::rate)
        return rateName ((int) value);
    return juce::String ((int) value) + "%";
}

// Converts percentages to fractions, so gate 80 becomes 0.8, and the rate index to beats. The knob
// order (rate, gate, glide, swing) and the row order are written out here as plain indexes, so a
// change to either order has to be made here as well.
ArpSettings ArpDialog::makeSettings() const
{
    ArpSettings s;
    s.rate = rateBeats ((int) knobs[0].getValue(), barLength);
    s.rateMode = (std::uint32_t) choices[0];
    s.gate = knobs[1].getValue() / 100.0;
    s.pattern = choices[2];
    s.octaves = choices[4] + 1;
    s.outputMode = choices[3];
    s.glide = knobs[2].getValue() / 100.0;
    s.velocityMode = (std::uint32_t) choices[1];
    s.swing = knobs[3].getValue() / 100.0;
    s.seed = seed;
    return s;
}

// The one path to a new preview. The report is cleared before the run, so that a message from the
// previous run can't stay on screen, and the notes are moved to the callback, so they can't be
// used here afterwards.
void ArpDialog::regenerate()
{
    history.markDirty();
    updateValueLabels();
    lastReport = {};
    auto notes = arpeggiateNotes (sourceNotes, makeSettings(), &lastReport);
    repaint();
    if (onPreview)
        onPreview (std::move (notes));
}

void ArpDialog::choose (Row r, int cell)
{
    // Cell 5 is "Rand". Each press draws a new seed, even when the chip is already chosen, which
    // gives another order; other changes keep the seed, so a random order holds while the knobs
    // move.
    if (r == Row::steps && cell == 5)
        seed = (int) juce::Random::getSystemRandom().nextInt();
    choices[(std::size_t) r] = cell;
    repaint();
    regenerate();
}

// Computes the rectangles from the width alone; the vertical positions are fixed. It leaves each
// row's hovered cell untouched, so paint() can call it freely.
void ArpDialog::layOut (float w)
{
    // Centres each 68-pixel box in a quarter of the width: at 460 the centres are 57.5, 172.5,
    // 287.5 and 402.5.
    for (int i = 0; i < 4; ++i)
        knobBoxes[(std::size_t) i] = { w * (float) (2 * i + 1) / 8.0f - 34.0f, 54.0f, 68.0f, 68.0f };

    const auto placeRow = [] (ChipRow& row, int count, float x0, float x1, float y, float height)
    {
        row.caption = { x0, y, 55.0f, height };
        const float start = x0 + 59.0f;
        // At width 460 the first row runs from 71 to 225, which gives three cells of about 51.3.
        // The floor of 10 keeps cells from getting a zero or negative width in a narrow window.
        const float cellWidth = std::max ((x1 - start) / (float) count, 10.0f);
        row.cells.resize ((std::size_t) count);
        for (int i = 0; i < count; ++i)
            row.cells[(std::size_t) i] = { start + cellWidth * (float) i, y, cellWidth, height };
    };
    placeRow (rows[0], 3, 12.0f, w / 2.0f - 5.0f, 166.0f, 26.0f);
    placeRow (rows[1], 3, w / 2.0f + 5.0f, w - 12.0f, 166.0f, 26.0f);
    placeRow (rows[2], 6, 12.0f, w - 12.0f, 208.0f, 26.0f);
    placeRow (rows[3], 4, 12.0f, w / 2.0f - 5.0f, 250.0f, 26.0f);
    placeRow (rows[4], 4, w / 2.0f + 5.0f, w - 12.0f, 250.0f, 26.0f);

    cancelButton = { w - 12.0f - 100.0f, 296.0f, 100.0f, 34.0f };
    applyButton = cancelButton.translated (-106.0f, 0.0f);
}

// For a chip, group is the row and index the cell; for a knob, group is the knob number.
// Neighbouring cells share an edge, which belongs to the right-hand cell because a rectangle
// excludes its right side.
ArpDialog::HitResult ArpDialog::hitAt (juce::Point<float> p) const
{
    if (cancelButton.contains (p))
        return { Hit::cancel };
    if (applyButton.contains (p))
        return { Hit::apply };
    for (int k = 0; k < 4; ++k)
        if (knobBoxes[(std::size_t) k].contains (p))
            return { Hit::knob, k };
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < (int) rows[(std::size_t) r].cells.size(); ++i)
            if (rows[(std::size_t) r].cells[(std::size_t) i].contains (p))
                return { Hit::chip, r, i };
    return {};
}

void ArpDialog::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (e.position.y < titleHeight ? juce::MouseCursor::DraggingHandCursor
                                               : juce::MouseCursor::NormalCursor);
    hoverPoint = e.position;
    bool changed = false;
    // All rows are visited even after a change is found, since the row the pointer has left must
    // lose its hovered cell too.
    for (auto& row : rows)
    {
        int hovered = -1;
        for (int i = 0; i < (int) row.cells.size(); ++i)
            if (row.cells[(std::size_t) i].contains (hoverPoint))
                hovered = i;
        changed = changed || hovered != row.hovered;
        row.hovered = hovered;
    }
    if (changed)
        repaint();
}

void ArpDialog::mouseDown (const juce::MouseEvent& e)
{
    // Ends a drag whose release never arrived, before this press can start another.
    windowDrag.stop();

    // The title strip is checked before the hit test, so a press there can only move the window.
    if (e.position.y < titleHeight)
    {
        windowDrag.start (*this, e);
        return;
    }

    const auto hit = hitAt (e.position);
    switch (hit.what)
    {
        case Hit::cancel:
            if (onCancel)
                onCancel();
            return;
        case Hit::apply:
            if (onApply)
                onApply();
            return;
        case Hit::knob: // the knob's slider takes its own presses
            return;
        case Hit::chip:
            choose ((Row) hit.group, hit.index);
            return;
        case Hit::none:
            return;
    }
}

void ArpDialog::mouseDrag (const juce::MouseEvent& e) { windowDrag.drag (*this, e); }

void ArpDialog::mouseUp (const juce::MouseEvent&) { windowDrag.stop(); }

void ArpDialog::resized()
{
    // The launcher gives the window baseWidth x baseHeight; the window keeps the size it is given
    // (the roll pulls tool windows of any size back into its panel area).
    layOut ((float) getWidth());
    for (int k = 0; k < 4; ++k)
    {
        auto& knob = knobs[(std::size_t) k];
        knob.setBounds (knobBoxes[(std::size_t) k].toNearestInt());
        knob.setMouseDragSensitivity (std::max (1, 200)); // 200 units sweep the range

        // The box ends at 122, so the caption starts at 124 and the value at 138. Both are 88
        // wide, ten more than the knob on either side, which leaves room for longer text.
        const auto under = knobBoxes[(std::size_t) k].withY (122.0f + 2.0f).withHeight (16.0f).expanded (10.0f, 0.0f);
        captionLabels[(std::size_t) k].setBounds (under.toNearestInt());
        captionLabels[(std::size_t) k].setFont (makeUiFont (13.0f));
        valueLabels[(std::size_t) k].setBounds (under.withY (138.0f).withHeight (14.0f).toNearestInt());
        valueLabels[(std::size_t) k].setFont (makeUiFontSemiBold (13.0f));
    }
    applyGlow.setBounds (applyButton.toNearestInt());
    cancelGlow.setBounds (cancelButton.toNearestInt());
}

//==============================================================================
namespace
{
void drawSeparator (juce::Graphics& g, float y, float w, bool single)
{
    // The line is inset by 12 on both sides, so at 24 or less no width remains.
    if (w <= 24.0f)
        return;
    if (single)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (12.0f, y, w - 24.0f, 1.0f);
        return;
    }
    g.setColour (themeAccent().withAlpha ((juce::uint8) 0x33));
    g.fillRect (12.0f, y, w - 24.0f, 1.0f);
    g.fillRect (12.0f, y + 2.0f, w - 24.0f, 1.0f);
}

void drawChipRow (juce::Graphics& g, const RowInfo& info, juce::Rectangle<float> caption,
                  const std::vector<juce::Rectangle<float>>& cells, int chosen, int hovered)
{
    const auto colour = themeAccent();
    g.setFont (info.large ? makeUiFont (13.0f) : makeUiFontSemiBold (10.5f));
    g.setColour (info.large ? colour : juce::Colour (0xff64748b));
    g.drawText (info.caption, caption, juce::Justification::centredLeft, false);

    const float radius = info.large ? 3.0f : 5.0f;
    const float labelSize = info.large ? 14.0f : 13.0f;
    const auto n = cells.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto r = cells[i];
        juce::Path shape;
        // Only the outer corners of the first and last cell are rounded, so the row reads as one
        // bar.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, i == 0, i + 1 == n,
                                   i == 0, i + 1 == n);
        const bool isChosen = (int) i == chosen;
        if (isChosen)
        {
            g.setGradientFill (juce::ColourGradient::vertical (colour, r.getY(), colour.darker (0.4f), r.getBottom()));
            g.fillPath (shape);
            g.setColour (juce::Colours::white);
            g.setFont (makeUiFontSemiBold (labelSize));
        }
        else
        {
            // Hover shows only in the rows with small captions, and not on the chosen cell.
            const bool lighter = ! info.large && (int) i == hovered;
            g.setColour (juce::Colour (lighter ? 0xff1a2232 : 0xff0a0f1a));
            g.fillPath (shape);
            g.setColour (juce::Colour (0xff94a3b8));
            g.setFont (makeUiFont (labelSize));
        }
        g.drawText (info.cells[i], r, juce::Justification::centred, false);
        // The divider straddles the edge with the previous cell. It is drawn after both cells are
        // filled, as a later fill would cover half of it.
        if (i > 0)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
            g.fillRect (r.getX() - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
        }
    }
}

} // namespace

void ArpDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    layOut (w);
    const auto colour = themeAccent();

    toolframe::paintBody (g, w, h);

    toolframe::paintTitle (g, "Arpeggiate", { 12.0f, 4.0f, w - 24.0f, 26.0f });

    toolframe::paintGripDots (g, { w - 36.0f, 12.0f });

    g.setColour (colour);
    g.setFont (makeUiFont (11.0f));
    g.drawText ("Select notes to arpeggiate  |  Live preview", juce::Rectangle<float> (12.0f, 32.0f, w - 24.0f, 14.0f),
                juce::Justification::centredLeft, false);

    drawSeparator (g, 158.0f, w, false);
    drawSeparator (g, 200.0f, w, false);
    drawSeparator (g, 242.0f, w, true);
    drawSeparator (g, 286.0f, w, false);

    for (int r = 0; r < 5; ++r)
    {
        const auto& row = rows[(std::size_t) r];
        // One row number selects the labels, the rectangles and the chosen cell, so the three
        // arrays must stay in step.
        drawChipRow (g, rowInfo[r], row.caption, row.cells, choices[(std::size_t) r], row.hovered);
    }

    if (lastReport.message.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfffbbf24));
        g.setFont (makeUiFont (11.0f));
        // The text ends 6 pixels before the Apply button: at width 460 it runs from 12 to 236 and
        // the button starts at 242. A longer message is cut with an ellipsis.
        g.drawText (lastReport.message, juce::Rectangle<float> (12.0f, 296.0f, applyButton.getX() - 18.0f, 34.0f),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace velmora::ui

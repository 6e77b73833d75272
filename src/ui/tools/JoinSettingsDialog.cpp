/*
 * Shows the join options, lets clicks change them and keeps an undo history of whole snapshots. A
 * click in mouseDown changes a field, refreshes what depends on it and then calls commitSettings,
 * which records the previous snapshot and asks for a preview. The resized method derives the rows
 * and boxes from the scale and the randomize flag, and both painting and hit testing read that
 * stored layout. The dialog sets its own height, since the two randomize modes show different
 * rows. The transition length lives outside the dialog behind a pointer that may be null, while
 * the other options are its own fields.
 */
#include "ui/tools/JoinSettingsDialog.h"
#include "ui/widgets/DialogKeys.h"

#include "engine/settings/ThemeManager.h"
#include "model/tools/JoinEngine.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t joinGreyText = 0xff94a3b8, joinHintText = 0xff64748b;

juce::Colour joinAccent() { return juce::Colour (getThemeManager().getAccentColour()); }
juce::Colour joinAccent2() { return juce::Colour (getThemeManager().getAccent2Colour()); }

// May return any int, including negative values and zero, so no seed value can stand for "unset".
int joinNextSystemSeed() { return juce::Random::getSystemRandom().nextInt(); }

/** A path whose left corners (first), right corners (last) or both are rounded. */
juce::Path joinSegmentPath (juce::Rectangle<float> r, float radius, bool first, bool last)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, first, last, first, last);
    return p;
}
} // namespace

//==============================================================================
bool JoinSettingsDialog::JoinSnap::operator== (const JoinSnap& o) const noexcept
{
    // Compares the length exactly, without a tolerance. That suffices because clicks copy it from
    // the stop table and history steps copy it from a snapshot. The minimum and maximum lengths
    // are left out, as refreshLengths derives them from the two indices.
    return transitionLength == o.transitionLength && randomize == o.randomize && smartVoices == o.smartVoices
           && minIndex == o.minIndex && maxIndex == o.maxIndex && seed == o.seed;
}

// The seed is drawn before the body so that the first snapshot already holds it. setSize comes
// after the buttons are set up, because it runs resized, which positions them.
JoinSettingsDialog::JoinSettingsDialog()
    : seed (joinNextSystemSeed())
{
    setOpaque (false);
    setWantsKeyboardFocus (true);

    setUpApplyAndCancel (*this, applyButton, cancelButton, onApply, onCancel, juce::Colour (0xff64748b));

    setSize (baseWidth, baseHeight);
    committed = currentSettings();
}

JoinSettingsDialog::~JoinSettingsDialog() = default;

//==============================================================================
JoinSettingsDialog::JoinSnap JoinSettingsDialog::currentSettings() const
{
    // With no transitionLength attached, 0.5 stands in, the same fallback valueText and
    // drawLengthStops use. The braces fill JoinSnap by position, so this order must match its
    // fields.
    return { transitionLength != nullptr ? *transitionLength : 0.5, randomize, smartVoices, minIndex, maxIndex, seed };
}

// Makes the present values the starting point and empties both stacks. Call it after assigning the
// options from outside; otherwise the first click would record the older baseline as an undo step.
void JoinSettingsDialog::startHistory()
{
    committed = currentSettings();
    undoSnaps.clear();
    redoSnaps.clear();
}

// Call this after the fields have changed, not before. It compares them with the last committed
// snapshot, and that older snapshot is what goes onto the undo stack. After going from A to B to
// C, undoSnaps holds A and B, and committed holds C.
void JoinSettingsDialog::commitSettings()
{
    const auto now = currentSettings();

    if (now != committed)
    {
        undoSnaps.push_back (committed);
        // A new edit starts a new branch, so the steps undone before it can no longer be redone.
        redoSnaps.clear();
        committed = now;
    }

    // The preview also runs when nothing changed, for example on a click on the active choice;
    // only the history step is skipped.
    if (onPreview)
        onPreview();
}

// Undo and redo are one operation with the stacks swapped. With A and B in undoSnaps and C
// committed, an undo moves C to redoSnaps and makes B current. Returns false, with nothing
// changed, when there is no step in that direction.
bool JoinSettingsDialog::stepHistory (bool redo)
{
    auto& source = redo ? redoSnaps : undoSnaps;
    auto& target = redo ? undoSnaps : redoSnaps;

    if (source.empty())
        return false;

    // Pushes the committed snapshot and not the live fields, so an edit that skipped
    // commitSettings would be lost here.
    target.push_back (committed);
    committed = source.back();
    source.pop_back();

    if (transitionLength != nullptr)
        *transitionLength = committed.transitionLength;

    // The fields are written directly and commitSettings is not called, because it is the one
    // place that clears the redo stack on an edit.
    randomize = committed.randomize;
    smartVoices = committed.smartVoices;
    seed = committed.seed;
    minIndex = committed.minIndex;
    maxIndex = committed.maxIndex;
    // Lengths first, then layout: a step can switch randomize, which changes both the visible rows
    // and the height. The callbacks follow once the dialog is consistent again.
    refreshLengths();
    refreshLayout();

    if (onSeedChanged)
        onSeedChanged();

    if (onPreview)
        onPreview();

    return true;
}

// Brings the indices into 0 to 7 and copies the matching lengths. The minimum must be clamped
// first, as it is the lower bound for the maximum: a pair of 5 and 2 becomes 5 and 5.
void JoinSettingsDialog::refreshLengths()
{
    minIndex = std::clamp (minIndex, 0, 7);
    maxIndex = std::clamp (maxIndex, minIndex, 7);
    minLength = model::joinLengthStops[(std::size_t) minIndex].length;
    maxLength = model::joinLengthStops[(std::size_t) maxIndex].length;
}

void JoinSettingsDialog::refreshLayout()
{
    applyButton.setEnabled (multipleSelected);
    // Called directly because setSize only triggers it when the size differs, while rows and
    // buttons may need new places at the same size.
    resized();
    repaint();
}

void JoinSettingsDialog::setJoinKeyText (const juce::String& keyText)
{
    joinKeyText = keyText;
    repaint();
}

void JoinSettingsDialog::setUiScale (float newScale)
{
    // Zero, negative, infinite and NaN scales fall back to 1. NaN fails the first comparison, so
    // it needs no test of its own.
    scale = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    refreshLayout();
}

// With randomize on, shows the range between the two stops; otherwise the single length. Below
// 0.05 it reads "Instant", and 0.25 reads "0.250 beats".
juce::String JoinSettingsDialog::valueText() const
{
    if (randomize)
        return juce::String (model::lengthStopLabel (minIndex)) + juce::String::fromUTF8 (" \xe2\x80\x93 ")
               + model::lengthStopLabel (maxIndex);

    const double length = transitionLength != nullptr ? *transitionLength : 0.5;
    return length < 0.05 ? juce::String ("Instant") : juce::String (length, 3) + " beats";
}

//==============================================================================
void JoinSettingsDialog::resized()
{
    // Converts design units to pixels by cutting off the fraction. At a scale of 1.25, 46 becomes
    // 57.
    const auto at = [this] (double design) { return (int) (design * scale); };
    const float w = (float) getWidth();
    auto& l = layout;

    l.transitionRow = at (46);

    if (randomize)
    {
        // A row of -1 marks a hidden row; stopCell tests for it. The rows below move up to take
        // the place of the grid.
        l.gridRow = -1;
        l.randomizeRow = l.transitionRow + at (28);
    }
    else
    {
        l.gridRow = l.transitionRow + at (28);
        // The grid needs two rows of 30 and a gap of 4, so 64 of the 72 units; the other 8
        // separate it from the next row.
        l.randomizeRow = l.gridRow + at (72);
    }

    const float pillX = (float) at (14 + 116);
    const float pillH = 28.0f * scale;
    l.onBox = { pillX, (float) (l.randomizeRow + at (1)), 50.0f * scale, pillH };
    l.offBox = l.onBox.withX (l.onBox.getRight());
    // Placed even while randomize is off, when it is neither drawn nor clickable: paint passes
    // only two boxes and mouseDown returns before testing it.
    l.seedBox = { l.offBox.getRight(), l.onBox.getY(), 55.0f * scale, pillH };

    l.voicesRow = l.randomizeRow + at (34);
    l.smartBox = { pillX, (float) (l.voicesRow + at (1)), 65.0f * scale, pillH };
    l.plainBox = l.smartBox.withX (l.smartBox.getRight());

    if (randomize)
    {
        l.minRow = l.voicesRow + at (48);
        l.maxRow = l.minRow + at (34);
        l.footerRow = l.maxRow + at (34);
    }
    else
    {
        l.minRow = l.maxRow = -1;
        l.footerRow = l.voicesRow + at (48);
    }

    const int buttonsRow = l.footerRow + at (24);
    const int bw = at (110), bh = at (36), margin = at (14);
    l.applyBounds = { margin, buttonsRow, bw, bh };
    l.cancelBounds = { (int) w - bw - margin, buttonsRow, bw, bh };
    applyButton.setBounds (l.applyBounds);
    cancelButton.setBounds (l.cancelBounds);
    applyButton.setEnabled (multipleSelected);

    // At scale 1 the height is 300 with the grid (buttons at 252, plus 36 and 12) and 296 with the
    // minimum and maximum rows (buttons at 248).
    layoutHeight = buttonsRow + bh + at (12);
    const int width = at (baseWidth);

    // setSize calls resized again, and the second pass places Cancel by the new width. It stops
    // there, since height and width depend on scale and randomize but not on the current size.
    if (getHeight() != layoutHeight || getWidth() != width)
        setSize (width, layoutHeight); // lays out again at the new size
}

// Gives the cell of one length stop. Row 0 is the single-length grid, 1 the minimum row and any
// other value the maximum row. A hidden row yields an empty rectangle. The same geometry serves
// drawing and clicks, so they cannot drift apart.
juce::Rectangle<float> JoinSettingsDialog::stopCell (int row, int index) const
{
    const float w = (float) getWidth(), m = 14.0f * scale;

    if (row == 0)
    {
        if (layout.gridRow < 0)
            return {};

        const float cw = (w - 2.0f * m) / 4.0f, ch = 30.0f * scale;
        // Eight stops in two rows of four: index 5 becomes row 1, column 1.
        const int r = index / 4, c = index % 4;
        return { m + cw * (float) c, (float) layout.gridRow + (float) r * (ch + 4.0f * scale), cw, ch };
    }

    const int top = row == 1 ? layout.minRow : layout.maxRow;

    if (top < 0)
        return {};

    // The first 42 units hold the "Min" or "Max" label, and the eight cells share what remains
    // between the margins.
    const float x0 = m + 42.0f * scale, cw = (w - 2.0f * m - 42.0f * scale) / 8.0f;
    return { x0 + cw * (float) index, (float) top, cw, 26.0f * scale };
}

// Returns the stop under the point, or -1 for a miss or a hidden row. Cells touch, but a rectangle
// excludes its right edge, so a point on the border belongs to one cell only.
int JoinSettingsDialog::lengthStopAt (juce::Point<float> position, int row) const
{
    for (int i = 0; i < 8; ++i)
        if (const auto cell = stopCell (row, i); ! cell.isEmpty() && cell.contains (position))
            return i;

    return -1;
}

//==============================================================================
bool JoinSettingsDialog::keyPressed (const juce::KeyPress& key) { return cancelOrApplyKey (key, onCancel, onApply); }

void JoinSettingsDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    draggingWindow = false;

    // The top 44 units form the title strip and move the window. Testing them first is enough to
    // keep the controls apart, as the first row starts at 46.
    if (p.y < 44.0f * scale)
    {
        draggingWindow = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    if (! randomize)
    {
        if (const int stop = lengthStopAt (p, 0); stop >= 0)
        {
            // Without an attached length the click changes nothing, and commitSettings then adds
            // no undo step.
            if (transitionLength != nullptr)
                *transitionLength = model::joinLengthStops[(std::size_t) stop].length;

            repaint();
            commitSettings();
            return;
        }
    }

    if (layout.onBox.contains (p) || layout.offBox.contains (p))
    {
        randomize = layout.onBox.contains (p);
        // The lengths and the new height are settled before commitSettings runs the preview, so
        // its handler sees a finished state.
        refreshLengths();
        refreshLayout();
        commitSettings();
        return;
    }

    if (layout.smartBox.contains (p) || layout.plainBox.contains (p))
    {
        smartVoices = layout.smartBox.contains (p);
        repaint();
        commitSettings();
        return;
    }

    // Everything below belongs to the randomize mode. This return also keeps the undrawn Seed box
    // from reacting.
    if (! randomize)
        return;

    if (layout.seedBox.contains (p))
    {
        // The seed is part of the snapshot, so drawing a new one can be undone like any other
        // edit.
        seed = joinNextSystemSeed();

        if (onSeedChanged)
            onSeedChanged();

        repaint();
        commitSettings();
        return;
    }

    // The limit just clicked wins and pushes the other along, which keeps the minimum at or below
    // the maximum. With 2 and 4 set, choosing 6 as minimum gives 6 and 6; choosing 1 as maximum
    // then gives 1 and 1.
    if (const int low = lengthStopAt (p, 1); low >= 0)
    {
        minIndex = low;
        maxIndex = std::max (maxIndex, low);
    }
    else if (const int high = lengthStopAt (p, 2); high >= 0)
    {
        maxIndex = high;
        minIndex = std::min (minIndex, high);
    }
    else
    {
        return;
    }

    refreshLengths();
    repaint();
    commitSettings();
}

void JoinSettingsDialog::mouseDrag (const juce::MouseEvent& e)
{
    // The null constrainer sets no limits on where the window can go. The flag ensures that the
    // dragger is used only after startDraggingComponent.
    if (draggingWindow)
        dragger.dragComponent (this, e, nullptr);
}

void JoinSettingsDialog::mouseUp (const juce::MouseEvent&) { draggingWindow = false; }

//==============================================================================
void JoinSettingsDialog::drawPill (juce::Graphics& g, const juce::Rectangle<float>* boxes, const char* const* labels,
                                   int count, int selected, bool voicesPill) const
{
    const float radius = 3.0f * scale;
    // The first and last box span the whole control, so count must be at least 1 and the boxes
    // must lie side by side in order.
    const auto whole = boxes[0].getUnion (boxes[count - 1]);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillPath (joinSegmentPath (whole.translated (0.0f, 2.0f * scale), radius, true, true));

    for (int i = 0; i < count; ++i)
    {
        const auto box = boxes[i];
        const auto path = joinSegmentPath (box, radius, i == 0, i == count - 1);
        const bool on = i == selected;

        if (on)
        {
            const auto a2 = joinAccent2();
            const auto top = voicesPill ? a2.withAlpha (0.4f) : a2.withMultipliedBrightness (10.0f / 11.0f);
            const auto bottom = voicesPill ? a2.withAlpha (0.1f) : a2.withMultipliedBrightness (5.0f / 7.0f);
            g.setGradientFill (juce::ColourGradient (top, 0.0f, box.getY(), bottom, 0.0f, box.getBottom(), false));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0040810), 0.0f, box.getY(),
                                                     juce::Colour (0xe0080c14), 0.0f, box.getBottom(), false));
        }

        g.fillPath (path);
        g.setColour (juce::Colour (0xff475569));
        g.strokePath (path, juce::PathStrokeType (1.0f));

        // The label text itself decides the smaller font, so renaming that label also changes its
        // size.
        const bool seedLabel = juce::String (labels[i]) == "Seed";
        const float size = seedLabel ? 13.0f : 15.0f;
        g.setFont (on ? makeUiFontSemiBold (size) : makeUiFont (size));
        g.setColour (on ? juce::Colours::white : juce::Colour (voicesPill ? 0xffb0bec5 : joinGreyText));
        g.drawText (labels[i], box, juce::Justification::centred, false);
    }
}

// Draws the eight cells of one row in either mode. Row 0 takes its selection from the length, rows
// 1 and 2 from the two indices.
void JoinSettingsDialog::drawLengthStops (juce::Graphics& g, int row) const
{
    const float radius = 3.0f * scale;
    const bool single = row == 0;
    const double length = transitionLength != nullptr ? *transitionLength : 0.5;

    for (int i = 0; i < 8; ++i)
    {
        const auto cell = stopCell (row, i);
        const bool rowFirst = single ? i % 4 == 0 : i == 0;
        const bool rowLast = single ? i % 4 == 3 : i == 7;
        // Matches with a tolerance of 0.001 because the length comes from outside. A length that
        // equals no stop leaves all cells unlit.
        const bool on = single ? std::abs (length - model::joinLengthStops[(std::size_t) i].length) < 0.001
                               : i == (row == 1 ? minIndex : maxIndex);
        // Fades the stops beyond the other limit: with a maximum of 4, cells 5 to 7 of the minimum
        // row are dim. They still take clicks, which then move the other limit too.
        const bool dimmed = (row == 1 && i > maxIndex) || (row == 2 && i < minIndex);
        const auto path = joinSegmentPath (cell, radius, rowFirst, rowLast);
        const auto colour = single ? joinAccent() : joinAccent2();

        juce::Graphics::ScopedSaveState state (g);

        // The layer fades fill, line and label together as one picture. It must be closed under
        // the same condition before the saved state ends.
        if (dimmed)
            g.beginTransparencyLayer (0.3f);

        if (on)
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.1f), 0.0f, cell.getY(), colour.darker (0.3f),
                                                     0.0f, cell.getBottom(), false));
        else
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0040810), 0.0f, cell.getY(),
                                                     juce::Colour (0xe0080c14), 0.0f, cell.getBottom(), false));

        g.fillPath (path);

        if (! rowLast)
        {
            g.setColour (juce::Colour (0xff1e293b));
            g.drawVerticalLine ((int) cell.getRight(), cell.getY() + 2.0f, cell.getBottom() - 2.0f);
        }

        const float size = single ? 15.0f : 13.0f;
        g.setFont (on ? makeUiFontSemiBold (size) : makeUiFont (size));
        const char* label = model::lengthStopLabel (i);
        // The label is drawn twice, first in dark and one unit lower as a shadow, so the order
        // matters.
        g.setColour (juce::Colour (0xc0000000));
        g.drawText (label, cell.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (on ? juce::Colours::white : juce::Colour (joinGreyText));
        g.drawText (label, cell, juce::Justification::centred, false);

        if (dimmed)
            g.endTransparencyLayer();
    }
}

void JoinSettingsDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), s = scale;
    const auto& l = layout;

    toolframe::paintBody (g, w, (float) getHeight(), toolframe::Body::lined, s);

    const auto titleFont = makeUiFontSemiBold (20.0f);
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText ("Join Settings", juce::Rectangle<float> (16.0f * s, 10.0f * s, w - 32.0f * s, 28.0f * s),
                juce::Justification::centredLeft, false);

    if (joinKeyText.isNotEmpty())
    {
        // The hint starts 12 units after the measured title and ends at w - 48, just before the
        // grip dots at w - 44. On a narrow window the width stops at zero instead of going
        // negative.
        const float hintX = 16.0f * s + titleFont.getStringWidthFloat ("Join Settings") + 12.0f * s;
        g.setFont (makeUiFont (11.0f));
        g.setColour (juce::Colour (joinHintText));
        g.drawText (
            "Quick Apply: " + joinKeyText + "   Settings: Ctrl+" + joinKeyText,
            juce::Rectangle<float> (hintX, (38.0f - 14.0f) * s, std::max (w - hintX - 48.0f * s, 0.0f), 14.0f * s),
            juce::Justification::centredLeft, false);
    }

    g.setColour (juce::Colours::white.withAlpha (0.25f));

    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            g.fillEllipse (w - 44.0f * s + 10.0f * s * (float) i, 14.0f * s + 8.0f * s * (float) j, 4.0f * s, 4.0f * s);

    const auto transitionArea = juce::Rectangle<float> (14.0f * s, (float) l.transitionRow, w - 28.0f * s, 24.0f * s);
    g.setFont (makeUiFont (15.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Transition Length", transitionArea, juce::Justification::centredLeft, false);
    g.setFont (makeUiFontSemiBold (15.0f));
    g.setColour (randomize ? joinAccent2() : joinAccent());
    g.drawText (valueText(), transitionArea, juce::Justification::centredRight, false);

    if (! randomize)
        drawLengthStops (g, 0);

    g.setFont (makeUiFont (16.0f));
    g.setColour (juce::Colour (joinGreyText));
    g.drawText ("Voices", juce::Rectangle<float> (14.0f * s, (float) l.voicesRow, 110.0f * s, 28.0f * s),
                juce::Justification::centredLeft, false);
    const juce::Rectangle<float> voiceBoxes[] = { l.smartBox, l.plainBox };
    const char* const voiceLabels[] = { "Smart", "Plain" };
    drawPill (g, voiceBoxes, voiceLabels, 2, smartVoices ? 0 : 1, true);
    g.setFont (makeUiFont (10.5f));
    g.setColour (juce::Colour (joinHintText));
    g.drawText (smartVoices ? "Pairs notes by voice and joins each voice on its own (random per voice)"
                            : "Folds the whole selection into one note",
                juce::Rectangle<float> (14.0f * s, (float) l.voicesRow + 30.0f * s, w - 28.0f * s, 14.0f * s),
                juce::Justification::centredLeft, false);

    const auto randomFont = makeUiFont (16.0f);
    g.setFont (randomFont);
    g.setColour (juce::Colour (joinGreyText));
    g.drawText ("Randomize",
                juce::Rectangle<float> (14.0f * s, (float) l.randomizeRow,
                                        randomFont.getStringWidthFloat ("Randomize") + 8.0f * s, 28.0f * s),
                juce::Justification::centredLeft, false);
    const juce::Rectangle<float> randomBoxes[] = { l.onBox, l.offBox, l.seedBox };
    const char* const randomLabels[] = { "On", "Off", "Seed" };
    // With randomize off only two boxes are drawn and Seed disappears. The selected index is 0 or
    // 1, so Seed is never shown as selected and acts as a plain button.
    drawPill (g, randomBoxes, randomLabels, randomize ? 3 : 2, randomize ? 0 : 1, false);

    if (randomize)
    {
        g.setFont (makeUiFont (14.0f));
        g.setColour (juce::Colour (joinGreyText));
        g.drawText ("Min", juce::Rectangle<float> (14.0f * s, (float) l.minRow, 36.0f * s, 26.0f * s),
                    juce::Justification::centredLeft, false);
        g.drawText ("Max", juce::Rectangle<float> (14.0f * s, (float) l.maxRow, 36.0f * s, 26.0f * s),
                    juce::Justification::centredLeft, false);
        drawLengthStops (g, 1);
        drawLengthStops (g, 2);
    }

    g.setFont (makeUiFont (12.0f));
    g.setColour (juce::Colour (joinHintText));
    g.drawText ("Controls pitch slide speed between joined notes",
                juce::Rectangle<float> (14.0f * s, (float) l.footerRow, w - 28.0f * s, 20.0f * s),
                juce::Justification::centredLeft, false);
}

} // namespace velmora::ui

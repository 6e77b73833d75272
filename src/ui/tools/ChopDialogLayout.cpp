/*
 * Lays out, draws and hit-tests the parts of the Chop window that are not child components, and
 * sets the bounds of the child controls. resized() fills a Layout with rectangles and stores it in
 * `layout`; paint(), mouseDown(), updateHover() and tooltipAt() read that one copy, so what is
 * drawn and what reacts to a press stay in step. A press changes a field such as mode, curveTab or
 * wholeEach and then starts whatever repaint, new layout or regenerate() that field needs. Hover
 * and drag state sits in `pointer`. The rhythm list is a child that reaches rows, selection and
 * mode through its owner pointer.
 */
#include "engine/settings/ThemeManager.h"
#include "ui/tools/ChopDialog.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Row height before scaling. The window's rows, the list's height, its painting and its hit test
// all multiply this by the scale, so a press lands on the row that was drawn only while they share
// it.
constexpr float chopRowUnits = 22.0f;

juce::Colour chopTextColour() { return juce::Colour (getThemeManager().getTextColour()); }

// On a light theme the accent is darkened so that small text drawn in it still stands out from the
// background.
juce::Colour chopAccentText()
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    return getThemeManager().isLightTheme() ? accent.darker (0.4f) : accent;
}

// Gives the index of the first cell that holds p, or -1. Rectangle::contains leaves out the right
// and bottom edges, so two chips that share an edge never both claim a point, and an empty
// rectangle claims none.
template <std::size_t N>
int chopHitIndex (const std::array<juce::Rectangle<float>, N>& cells, juce::Point<float> p)
{
    for (std::size_t i = 0; i < N; ++i)
        if (cells[i].contains (p))
            return (int) i;

    return -1;
}

// Copies the fixed-size array into a vector, so rows of two, three and four cells can all be
// handed to the same drawing function.
template <std::size_t N>
std::vector<juce::Rectangle<float>> chopCells (const std::array<juce::Rectangle<float>, N>& cells)
{
    return { cells.begin(), cells.end() };
}
} // namespace

//==============================================================================
void ChopDialog::resized()
{
    const float s = scale();

    if (getHeight() != windowHeightForMode())
    {
        // The height follows from the mode. The inner run finds the height already right and does
        // the whole layout before setSize() comes back, so the outer run has nothing left to do
        // and must stop.
        setSize (getWidth(), windowHeightForMode()); // runs resized again
        return;
    }

    // Turns units into whole pixels so that edges stay sharp: at scale 1.25 a row of 22 units is
    // 27.5 and becomes 28. Since parts are rounded one by one, u (6) + u (6) gives 16 there while
    // u (12) gives 15, so keep sums in the same form when two edges have to meet.
    const auto u = [s] (float units) { return std::round (units * s); };
    const float w = (float) getWidth(), h = (float) getHeight();
    const float m = u (10.0f), right = w - m, innerW = w - 2.0f * m;
    // Begins with empty rectangles and is filled in only for the current mode and showShapeRow.
    // Parts that are skipped stay empty, so a hit test on them finds nothing.
    Layout l;

    // Header
    const float top = u (8.0f), row = u (chopRowUnits);
    const auto titleFont = makeUiFontSemiBold (14.0f * s);
    l.title = { m, top, std::round (titleFont.getStringWidthFloat ("CHOP")) + u (2.0f), row };
    // The chips are 2 units lower than the row and centred in it: at scale 1 the row starts at 8
    // and the chips at 9.
    const float chipW = u (58.0f), chipH = u (20.0f), chipY = top + (row - chipH) / 2.0f;
    l.modeChips[0] = { l.title.getRight() + u (10.0f), chipY, chipW, chipH };
    l.modeChips[1] = l.modeChips[0].translated (chipW, 0.0f);
    // The close box is measured back from the right edge, and the grip from the close box, so this
    // order has to stay.
    l.closeBox = { w - u (6.0f) - u (16.0f), top + (row - u (16.0f)) / 2.0f, u (16.0f), u (16.0f) };
    l.grip = { l.closeBox.getX() - u (6.0f) - u (12.0f), l.closeBox.getY(), u (12.0f), u (16.0f) };
    l.headerHeight = u (8.0f + chopRowUnits);

    // Presets row
    const float row2 = top + row + u (6.0f);
    controls.saveButton.setBounds (juce::Rectangle<float> (right - u (48.0f), row2, u (48.0f), row).toNearestInt());
    // Stops 4 units short of the Save button's rounded bounds, so the button must be placed first.
    l.presets = { m, row2, (float) controls.saveButton.getX() - u (4.0f) - m, row };

    // Divide row or rhythm list
    const float row3 = row2 + row + u (6.0f);
    // Slices mode needs a row of 22 units, a gap of 4 and an info line of 12, which makes 38; the
    // rhythm list gets 74. Everything from the curve tabs down starts from this height, so at
    // scale 1 those parts sit 36 pixels lower in Rhythm mode.
    const float blockH = mode == 0 ? u (38.0f) : u (74.0f);

    if (mode == 0)
    {
        const auto labelFont = makeUiFont (10.0f * s);
        l.divideLabel = { m, row3, std::round (labelFont.getStringWidthFloat ("Divide")) + u (8.0f), row };
        const float kindsX = right - u (120.0f);
        const float kindW = u (120.0f) / 3.0f;

        for (std::size_t i = 0; i < 3; ++i)
            l.kindChips[i] = { kindsX + kindW * (float) i, row3, kindW, row };

        const float chipsX = l.divideLabel.getRight(), chipsEnd = kindsX - u (8.0f);
        // The four chips share the space between the label and the kind chips. If there is none,
        // max() gives zero width instead of a negative one, and a chip of zero width can't be hit.
        const float divideW = std::max (chipsEnd - chipsX, 0.0f) / 4.0f;

        for (std::size_t i = 0; i < 4; ++i)
            l.divideChips[i] = { chipsX + divideW * (float) i, row3, divideW, row };

        l.info = { m, row3 + row + u (4.0f), innerW, u (12.0f) };
    }
    else
    {
        controls.scanButton.setBounds (juce::Rectangle<float> (right - u (48.0f), row3, u (48.0f), row).toNearestInt());
        controls.openButton.setBounds (
            juce::Rectangle<float> (right - u (48.0f), row3 + row + u (4.0f), u (48.0f), row).toNearestInt());
        controls.rhythmViewport.setBounds (
            juce::Rectangle<float> (m, row3, (float) controls.scanButton.getX() - u (8.0f) - m, u (74.0f))
                .toNearestInt());
        // Has to follow the viewport's setBounds(), because the list takes its width from the
        // viewport.
        layoutRhythmList();
    }

    // Curve tabs and the Shape row
    const float curveY = row3 + blockH + u (6.0f);
    const float tabW = u (62.0f), tabH = u (20.0f);

    for (std::size_t i = 0; i < 3; ++i)
        l.curveTabs[i] = { m + tabW * (float) i, curveY, tabW, tabH };

    // Placed from right to left: SPLIT at the margin, WHOLE EACH beside it, and the label in
    // whatever is left up to the VELOCITY tab, which may be nothing.
    if (showShapeRow)
    {
        l.shapeChips[1] = { right - u (44.0f), curveY, u (44.0f), tabH };
        l.shapeChips[0] = { l.shapeChips[1].getX() - u (70.0f), curveY, u (70.0f), tabH };
        l.shapeLabel = { l.curveTabs[2].getRight(), curveY,
                         std::max (l.shapeChips[0].getX() - u (6.0f) - l.curveTabs[2].getRight(), 0.0f), tabH };
    }

    // Canvases
    const float canvasTop = curveY + tabH + u (4.0f);
    // The 75 units held back cover the gap of 6 above the sliders, the 30 from there to the bottom
    // row, that row's 24 and a margin of 15. In Slices mode at scale 1 canvasTop is 132, so a
    // window 400 high gives a canvas of 193. In a short window the floor of 90 wins.
    const float canvasH = std::max (h - canvasTop - u (75.0f), u (90.0f));
    const auto canvasArea = juce::Rectangle<float> (m, canvasTop, innerW, canvasH).toNearestInt();

    // The three canvases share one rectangle, so choosing another curve tab needs no new layout,
    // just a change of visibility.
    for (auto* canvas : { &controls.speedCanvas, &controls.gapCanvas, &controls.velocityCanvas })
        canvas->setBounds (canvasArea);

    controls.velocityHint.setBounds (juce::Rectangle<float> (m + u (6.0f), canvasTop + u (2.0f),
                                                             std::max (innerW - u (6.0f) - u (56.0f), 0.0f), u (13.0f))
                                         .toNearestInt());

    // Slider row
    const float sliderY = canvasTop + canvasH + u (6.0f);
    const auto captionFont = makeUiFont (10.5f * s);
    // Slices and Rate take the same slot in the left half, so the caption is as wide as the wider
    // of the two words and both sliders start at the same x.
    const float captionW =
        std::round (std::max (captionFont.getStringWidthFloat ("Slices"), captionFont.getStringWidthFloat ("Rate")))
        + u (6.0f);
    const float middle = w / 2.0f, valueW = u (40.0f), keep = u (2.0f);
    const auto leftCaption = juce::Rectangle<float> (m, sliderY, captionW, row).toNearestInt();
    const auto leftValue = juce::Rectangle<float> (middle - valueW, sliderY, valueW, row).toNearestInt();
    const auto leftSlider =
        juce::Rectangle<float> (m + captionW, sliderY, std::max (middle - valueW - keep - m - captionW, 0.0f), row)
            .toNearestInt();

    for (auto* caption : { &controls.slicesCaption, &controls.rateCaption })
        caption->setBounds (leftCaption);

    for (auto* value : { &controls.slicesValue, &controls.rateValue })
        value->setBounds (leftValue);

    controls.slicesSlider.setBounds (leftSlider);
    controls.rateSlider.setBounds (leftSlider);

    const float gapX = middle + u (16.0f);
    const float gapCaptionW = std::round (captionFont.getStringWidthFloat ("Gap")) + u (6.0f);
    controls.gapCaption.setBounds (juce::Rectangle<float> (gapX, sliderY, gapCaptionW, row).toNearestInt());
    controls.gapValue.setBounds (juce::Rectangle<float> (right - valueW, sliderY, valueW, row).toNearestInt());
    // Takes what the caption and the value leave over in the right half, less a gap of 2 units;
    // max() keeps the width from going negative in a narrow window.
    controls.gapSlider.setBounds (juce::Rectangle<float> (gapX + gapCaptionW, sliderY,
                                                          std::max (right - valueW - keep - gapX - gapCaptionW, 0.0f),
                                                          row)
                                      .toNearestInt());

    // Bottom row
    const float bottomY = sliderY + u (30.0f), bottomH = u (24.0f);
    l.followToggle = { m, bottomY, std::round (captionFont.getStringWidthFloat ("Follow curve")) + u (20.0f), bottomH };
    // Apply, Bake and Cancel are placed from the right margin leftwards, each measured from the
    // one before, so a wider button pushes the others to the left.
    const auto apply = juce::Rectangle<float> (right - u (74.0f), bottomY, u (74.0f), bottomH);
    const auto bake = juce::Rectangle<float> (apply.getX() - u (6.0f) - u (58.0f), bottomY, u (58.0f), bottomH);
    const auto cancel = juce::Rectangle<float> (bake.getX() - u (2.0f) - u (62.0f), bottomY, u (62.0f), bottomH);
    controls.applyButton.setBounds (apply.toNearestInt());
    controls.bakeButton.setBounds (bake.toNearestInt());
    controls.cancelButton.setBounds (cancel.toNearestInt());
    l.separatorY = bottomY - u (4.0f);

    // Painting and hit testing use the new rectangles from here on. A part added to Layout has to
    // be set on l above this line.
    layout = l;
}

//==============================================================================
void ChopDialog::paint (juce::Graphics& g)
{
    const float s = scale();
    const auto& theme = getThemeManager();
    // Nothing is measured while painting. A change that moves a part has to go through resized()
    // first; a repaint alone would draw it at its old place.
    const auto& l = layout;

    drawToolWindowFrame (g, getLocalBounds().toFloat(), s, l.separatorY);

    g.setColour (chopTextColour());
    // The same font and size that resized() measured the word with. The widths for "Divide" and
    // "Follow curve" depend on matching sizes in the same way, so change both places together.
    g.setFont (makeUiFontSemiBold (14.0f * s));
    g.drawText ("CHOP", l.title, juce::Justification::centredLeft, false);

    drawSegmentedChoice (g, chopCells (l.modeChips), mode, { "SLICES", "RHYTHM" },
                         { juce::Colour (theme.getAccentColour()), juce::Colour (theme.getAccentColour()) },
                         makeUiFontSemiBold (10.0f * s), {}, pointer.hoveredMode);
    drawGripDots (g, l.grip, s);
    drawWindowCloseButton (g, l.closeBox, s, pointer.closeHovered);

    // Presets button
    {
        const auto r = l.presets;
        g.setColour (juce::Colour (getButtonFaceColour (pointer.presetsHovered)));
        g.fillRoundedRectangle (r, 4.0f * s);

        if (pointer.presetsMenuOpen)
        {
            g.setColour (juce::Colour (theme.getAccentColour()));
            // The line is one pixel wide and centred on its path, so moving the path in by half a
            // pixel keeps the whole line inside the button.
            g.drawRoundedRectangle (r.reduced (0.5f), 4.0f * s, 1.0f);
        }

        g.setFont (makeUiFont (11.5f * s));
        // With no preset name the button shows a placeholder, in the secondary colour so that it
        // doesn't read as the name of a preset.
        g.setColour (currentPresetName.isEmpty() ? juce::Colour (theme.getSecondaryTextColour()) : chopTextColour());
        g.drawText (currentPresetName.isEmpty() ? juce::String ("Presets...") : currentPresetName,
                    r.reduced (8.0f * s, 0.0f).withTrimmedRight (14.0f * s), juce::Justification::centredLeft, true);

        juce::Path triangle;
        // The triangle reaches from 13.5 to 6.5 units off the right edge. The text above stops 22
        // units off that edge (8 from the inset and 14 trimmed), so a long name ends in an
        // ellipsis before it gets to the triangle.
        const float cx = r.getRight() - 10.0f * s, cy = r.getCentreY(), half = 3.5f * s;
        triangle.addTriangle (cx - half, cy - half * 0.6f, cx + half, cy - half * 0.6f, cx, cy + half * 0.6f);
        g.setColour (juce::Colour (theme.getAccentColour()));
        g.fillPath (triangle);
    }

    if (mode == 0)
    {
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (10.0f * s));
        g.drawText ("Divide", l.divideLabel, juce::Justification::centredLeft, false);
        paintChips (g, s);

        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (9.5f * s));
        g.drawFittedText (infoLineText(), l.info.toNearestInt(), juce::Justification::centredLeft, 1, 0.85f);
    }
    else
    {
        g.setColour (juce::Colour (theme.getRaisedColour()));
        g.drawRect (controls.rhythmViewport.getBounds().toFloat().expanded (1.0f), 1.0f);
    }

    // The tab colours are read from the canvases' own settings, so a tab matches the curve it
    // opens even after those colours change.
    drawSegmentedChoice (g, chopCells (l.curveTabs), curveTab, { "SPEED", "GAP", "VELOCITY" },
                         { juce::Colour (controls.speedCanvas.getSettings().curveColour),
                           juce::Colour (controls.gapCanvas.getSettings().curveColour),
                           juce::Colour (controls.velocityCanvas.getSettings().curveColour) },
                         makeUiFontSemiBold (9.5f * s), {}, pointer.hoveredTab);

    if (showShapeRow)
    {
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (10.0f * s));
        g.drawText ("Shape", l.shapeLabel, juce::Justification::centredRight, false);
        // Index 0 stands for wholeEach being true, the same order mouseDown() uses when it turns a
        // chip into the flag. No hover index is passed, as none is kept for this row.
        drawSegmentedChoice (g, chopCells (l.shapeChips), wholeEach ? 0 : 1, { "WHOLE EACH", "SPLIT" },
                             { juce::Colour (theme.getAccentColour()), juce::Colour (theme.getAccentColour()) },
                             makeUiFontSemiBold (9.0f * s));
    }

    g.setFont (makeUiFont (10.5f * s));
    drawCheckBox (g, l.followToggle, followCurve, "Follow curve", s, pointer.followHovered);
}

void ChopDialog::paintChips (juce::Graphics& g, float s)
{
    const auto& theme = getThemeManager();
    const juce::Colour accent (theme.getAccentColour());
    // One flag per divide chip, in chip order. mouseDown() applies the same usable-count test
    // before it sets the slider, so the look of a chip and its response rest on one rule.
    std::vector<bool> enabled;

    for (int chip = 0; chip < 4; ++chip)
        enabled.push_back (isUsableChopDivideCount (divideCountFor (chip)));

    drawSegmentedChoice (g, chopCells (layout.divideChips), highlightedDivideChip(), { "1/4", "1/8", "1/16", "1/32" },
                         { accent, accent, accent, accent }, makeUiFontSemiBold (10.0f * s), enabled,
                         pointer.hoveredDivide);
    drawSegmentedChoice (g, chopCells (layout.kindChips), noteKind, { "NORM", "TRIP", "DOT" },
                         { accent, accent, accent }, makeUiFontSemiBold (9.0f * s), {}, pointer.hoveredKind);
}

//==============================================================================
void ChopDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& l = layout;
    // Cleared first, so that a drag can start only from this press. The tests below run in order
    // and the first hit returns; the header comes last because its band also holds the close box
    // and the mode chips, which would otherwise start a drag.
    pointer.dragging = false;

    if (l.presets.contains (p))
    {
        openPresetsMenu();
        return;
    }

    if (l.closeBox.contains (p))
    {
        // No member is read after this callback. Keep it so, since the callback may close the
        // window.
        if (onCancel)
            onCancel();

        return;
    }

    if (const int tab = chopHitIndex (l.curveTabs, p); tab >= 0)
    {
        // A tab only chooses which curve is shown. The chop stays as it is, so regenerate() is not
        // called.
        if (tab != curveTab)
        {
            curveTab = tab;
            updateCurveVisibility();
            repaint();
        }

        return;
    }

    if (showShapeRow)
        if (const int chip = chopHitIndex (l.shapeChips, p); chip >= 0)
        {
            const bool whole = chip == 0;

            // Pressing the chip that is already chosen is swallowed without another regenerate().
            if (whole != wholeEach)
            {
                wholeEach = whole;
                repaint();
                regenerate();
            }

            return;
        }

    if (const int chip = chopHitIndex (l.modeChips, p); chip >= 0)
    {
        // The mode is set first because resized() reads it for the window height, for the block
        // under the presets row and for which chips get rectangles.
        mode = chip;
        updateModeVisibility();
        resized();
        regenerate();
        return;
    }

    if (l.followToggle.contains (p))
    {
        followCurve = ! followCurve;
        regenerate();
        repaint();
        return;
    }

    if (mode == 0)
    {
        if (const int kind = chopHitIndex (l.kindChips, p); kind >= 0)
        {
            // Stores the kind and repaints so that paintChips() works out again which divide chips
            // are usable and which is highlighted. The slice count itself changes when a divide
            // chip is pressed.
            noteKind = kind;
            repaint();
            return;
        }

        if (const int chip = chopHitIndex (l.divideChips, p); chip >= 0)
        {
            // The count goes through the slider, so a chip has the same effect as moving the
            // slider by hand. With synchronous notification the slider's listeners have run by the
            // time setValue() returns. A count that can't be used leaves the slider alone, but the
            // press is still consumed.
            if (const int count = divideCountFor (chip); isUsableChopDivideCount (count))
                controls.slicesSlider.setValue (count, juce::sendNotificationSync);

            return;
        }
    }

    if (p.y < l.headerHeight)
    {
        // Reached for a press in the header that hit none of the controls above, such as on the
        // title or the grip dots.
        pointer.dragging = true;
        pointer.dragger.startDraggingComponent (this, e);
    }
}

void ChopDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Without this check, a drag that began on a chip or a button would move the window with a
    // dragger that was never started for it.
    if (pointer.dragging)
        pointer.dragger.dragComponent (this, e, nullptr);
}

void ChopDialog::mouseUp (const juce::MouseEvent&) { pointer.dragging = false; }

void ChopDialog::updateHover (juce::Point<float> p)
{
    const auto& l = layout;
    // Despite its name, mode0 is the index of the mode chip under the pointer, or -1, and not the
    // current mode.
    const int mode0 = chopHitIndex (l.modeChips, p), tab = chopHitIndex (l.curveTabs, p);
    // Divide and kind count only in Slices mode; in Rhythm mode both are -1, so no leftover
    // highlight or hand cursor can come from them.
    const int divide = mode == 0 ? chopHitIndex (l.divideChips, p) : -1;
    const int kind = mode == 0 ? chopHitIndex (l.kindChips, p) : -1;
    const bool close = l.closeBox.contains (p), presets = l.presets.contains (p), follow = l.followToggle.contains (p);
    // Compared with the old state before it is overwritten below, so that moving about within one
    // chip causes no repaint.
    const bool changed = mode0 != pointer.hoveredMode || tab != pointer.hoveredTab || divide != pointer.hoveredDivide
                         || kind != pointer.hoveredKind || close != pointer.closeHovered
                         || presets != pointer.presetsHovered || follow != pointer.followHovered;
    pointer.hoveredMode = mode0;
    pointer.hoveredTab = tab;
    pointer.hoveredDivide = divide;
    pointer.hoveredKind = kind;
    pointer.closeHovered = close;
    pointer.presetsHovered = presets;
    pointer.followHovered = follow;

    // The shape chips affect the cursor but not the repaint, because their hover is neither stored
    // nor drawn.
    const bool overShape = showShapeRow && chopHitIndex (l.shapeChips, p) >= 0;
    const bool pointing = mode0 >= 0 || tab >= 0 || divide >= 0 || kind >= 0 || close || presets || follow || overShape;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (changed)
        repaint();
}

void ChopDialog::mouseMove (const juce::MouseEvent& e) { updateHover (e.position); }

// A point far outside every rectangle makes all the hit tests fail, which clears the hover state
// and puts the normal cursor back.
void ChopDialog::mouseExit (const juce::MouseEvent&) { updateHover ({ -1.0e6f, -1.0e6f }); }

juce::String ChopDialog::getTooltip() { return tooltipAt (getMouseXYRelative().toFloat()); }

// Takes the point as an argument instead of asking for the mouse position, so it answers for any
// place in the window. Empty text means there is no tip.
juce::String ChopDialog::tooltipAt (juce::Point<float> p) const
{
    const auto& l = layout;

    if (l.title.contains (p))
        return "Chop - Quick Apply: " + chopKeyText + "  |  Settings: Ctrl+" + chopKeyText;

    if (l.modeChips[0].contains (p))
        return "SLICES: cut the region into equal (or Speed-curved) pieces";
    if (l.modeChips[1].contains (p))
        return "RHYTHM: cut it to a rhythm pattern";
    if (l.closeBox.contains (p))
        return "Close (Cancel)";
    if (l.grip.contains (p))
        return "Drag to move the window";
    if (l.presets.contains (p))
        return "Chop presets - your saved chops";
    if (l.followToggle.contains (p))
        return "Follow curve: each slice keeps the note's pitch curve (off: a straight line start to end)";
    if (l.curveTabs[0].contains (p))
        return "SPEED: how the slices bunch up across the region";
    if (l.curveTabs[1].contains (p))
        return "GAP: how much of the Gap each slice gets";
    // When hasVelocityExpression is set, the tip repeats the hint label's text, so the two can't
    // say different things.
    if (l.curveTabs[2].contains (p))
        return hasVelocityExpression ? controls.velocityHint.getText()
                                     : juce::String ("VELOCITY: each slice's strike velocity");
    if (showShapeRow && l.shapeChips[0].contains (p))
        return "The note's Each note shape plays whole on every slice";
    if (showShapeRow && l.shapeChips[1].contains (p))
        return "The slices split the one shape between them";
    // Below this point there are only the Slices chips, which Rhythm mode doesn't have.
    if (mode == 1)
        return {};
    if (chopHitIndex (l.divideChips, p) >= 0)
        return "Slice to this note value (the count it works out to)";

    // In the order of kindChips: NORM, TRIP, DOT. The chip index picks the text directly.
    static const char* const kinds[] = { "Straight note values", "Triplet note values", "Dotted note values" };

    if (const int kind = chopHitIndex (l.kindChips, p); kind >= 0)
        return kinds[kind];

    return {};
}

//==============================================================================
// The rhythm list
void ChopDialog::layoutRhythmList()
{
    // The list has no owner until this has run, which is why its rowAt(), paint() and mouseDown()
    // check for null.
    controls.rhythmList.owner = this;
    const float s = scale();
    // The USER heading needs both built-in and user rhythms. rowAt() works out the same condition
    // and paint() arrives at it inside its loop; if one of them differs, rows and presses drift
    // apart by the heading's height.
    const bool userHeader = builtInRhythmCount > 0 && (int) rhythms.size() > builtInRhythmCount;
    const int width = std::max (controls.rhythmViewport.getWidth() - 12, 100);
    // With 8 built-in rhythms out of 10 at scale 1 this is 10 * 22 + 16 = 236 pixels. An empty
    // list still gets a height of 10.
    const int height =
        std::max (juce::roundToInt (((float) rhythms.size() * chopRowUnits + (userHeader ? 16.0f : 0.0f)) * s), 10);
    controls.rhythmList.setSize (width, height);
    controls.rhythmList.repaint();
}

int ChopDialog::RhythmListContent::rowAt (float y) const
{
    if (owner == nullptr)
        return -1;

    const float s = owner->scale();
    const int builtIn = owner->builtInRhythmCount;
    const int count = (int) owner->rhythms.size();
    const bool userHeader = builtIn > 0 && count > builtIn;
    const float rowH = chopRowUnits * s, headerH = 16.0f * s;
    const float builtInEnd = (float) builtIn * rowH;

    // Stays -1 for a point on the USER heading. With 8 built-in rhythms at scale 1 the heading
    // runs from 176 to 192, so y = 180 gives no row, while y = 200 gives 8 + floor (8 / 22) = 8.
    int row = -1;

    // floor() matters for a y just above the list: it gives -1, where a plain cast to int would
    // give row 0.
    if (y < builtInEnd || ! userHeader)
        row = (int) std::floor (y / rowH);
    else if (y >= builtInEnd + headerH)
        row = builtIn + (int) std::floor ((y - builtInEnd - headerH) / rowH);

    return row >= 0 && row < count ? row : -1;
}

void ChopDialog::RhythmListContent::paint (juce::Graphics& g)
{
    if (owner == nullptr)
        return;

    const auto& theme = getThemeManager();
    const float s = owner->scale();
    const float rowH = chopRowUnits * s, headerH = 16.0f * s, w = (float) getWidth();
    const int builtIn = owner->builtInRhythmCount;
    const juce::Colour accent (theme.getAccentColour());
    float y = 0.0f;

    for (int i = 0; i < (int) owner->rhythms.size(); ++i)
    {
        // Since i is below the list size, this is true only when at least one user rhythm follows
        // the built-in ones.
        if (i == builtIn && builtIn > 0)
        {
            const auto font = makeUiFontSemiBold (9.0f * s);
            const float wordEnd = 8.0f * s + font.getStringWidthFloat ("USER");
            g.setColour (chopAccentText());
            g.setFont (font);
            g.drawText ("USER", juce::Rectangle<float> (8.0f * s, y, wordEnd - 8.0f * s + 2.0f, headerH),
                        juce::Justification::centredLeft, false);
            // A rule one pixel high fills the rest of the heading. Its y is floored so that it
            // covers one row of pixels and doesn't blur over two.
            g.fillRect (juce::Rectangle<float> (wordEnd + 6.0f * s, std::floor (y + headerH * 0.5f),
                                                std::max (0.0f, w - 8.0f * s - wordEnd - 6.0f * s), 1.0f));
            y += headerH;
        }

        const auto& rhythm = owner->rhythms[(std::size_t) i];
        const bool selected = i == owner->selectedRhythm;
        const auto rowArea = juce::Rectangle<float> (0.0f, y, w, rowH);

        // The chosen row is marked as selected only in Rhythm mode; in Slices mode it can still
        // show the fainter hover fill.
        if (selected && owner->mode == 1)
        {
            // The cast picks the overload that takes 0 to 255, so 46 is about 18 percent. The
            // hover fill uses the float overload, where 0.08 is 8 percent.
            g.setColour (accent.withAlpha ((juce::uint8) 46));
            g.fillRect (rowArea.reduced (1.0f, 0.0f));
        }
        else if (i == hoveredRow)
        {
            g.setColour (accent.withAlpha (0.08f));
            g.fillRect (rowArea);
        }

        g.setColour (juce::Colour (selected ? theme.getTextColour() : theme.getSecondaryTextColour()));
        g.setFont (makeUiFont (11.0f * s).withExtraKerningFactor (0.01f));
        g.drawFittedText (rhythm.name.isEmpty() ? juce::String ("Preset") : rhythm.name,
                          juce::Rectangle<float> (8.0f * s, y, 96.0f * s, rowH).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.8f);

        // The timeline of its pieces: a bar from 110 units to 8 short of the right edge, 9 units high
        if (const double length = rhythm.rhythm.length; length > 0.001)
        {
            const float barH = 9.0f * s;
            const auto bar =
                juce::Rectangle<float> (110.0f * s, y + (rowH - barH) * 0.5f, std::max (w - 118.0f * s, 0.0f), barH);
            g.setColour (juce::Colour (theme.getCurrentTheme().getShadedBackground()));
            g.fillRect (bar);
            g.setColour (juce::Colour (theme.getRaisedColour()));
            g.drawRect (bar, 1.0f);
            g.setColour (selected ? accent : accent.withAlpha ((juce::uint8) 153));

            // Slice times become fractions of the length: with a length of 4 and a bar 200 wide, a
            // slice from 1 to 2 starts 50 in and is 50 wide. Very short slices still get one
            // pixel, and the pixel left free above and below keeps the bar's outline visible.
            for (const auto& [start, end] : rhythm.rhythm.slices)
                g.fillRect (juce::Rectangle<float> (
                    bar.getX() + bar.getWidth() * (float) (start / length), bar.getY() + 1.0f,
                    std::max (1.0f, bar.getWidth() * (float) ((end - start) / length)), bar.getHeight() - 2.0f));
        }

        y += rowH;
    }
}

void ChopDialog::RhythmListContent::mouseMove (const juce::MouseEvent& e)
{
    // Moving within one row costs no repaint.
    if (const int row = rowAt (e.position.y); row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void ChopDialog::RhythmListContent::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

void ChopDialog::RhythmListContent::mouseDown (const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;

    const int row = rowAt (e.position.y);

    // A press on the row that is already chosen changes nothing and so leaves no settings step
    if (row < 0 || (row == owner->selectedRhythm && owner->mode == 1))
        return;

    // Both fields are set before the calls, so regenerate() works from the new choice.
    owner->mode = 1;
    owner->selectedRhythm = row;
    owner->updateModeVisibility();
    owner->regenerate();
    repaint();
}

} // namespace velmora::ui

/*
 * Places the panel's controls and drawn cells from top to bottom and paints the drawn ones.
 * resized runs layOutAll to learn the height the current settings need, shortens the shape
 * canvases if the parent is too small, and then gives the panel that height. The rectangles land
 * in the shared layout struct, which painting and the mouse handlers both read, so what is drawn
 * and what can be clicked agree. A row that does not apply is left empty there, and painting skips
 * it. Settings that add or remove rows therefore need a new layout pass before the next paint.
 */
#include "ui/tools/ExpressionToolDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Each x comes from the index, not from a running sum, so neighbours share an edge and the row
// ends at x + width: five cells over 200 pixels start at 0, 40, 80, 120 and 160.
template <std::size_t N>
void layoutCellsInRow (std::array<juce::Rectangle<float>, N>& cells, float y, float x, float width, float height)
{
    for (std::size_t i = 0; i < N; ++i)
        cells[i] = { x + (float) i * width / (float) N, y, width / (float) N, height };
}

// Empty is the mark for "not shown": drawSegmentedControl skips such cells and cellAt never
// reports them.
template <std::size_t N>
void clearCells (std::array<juce::Rectangle<float>, N>& cells)
{
    cells.fill ({});
}

// Component bounds are whole pixels; fractions are cut off, and a width or height that turns
// negative in a very narrow panel becomes 0.
juce::Rectangle<int> truncated (float x, float y, float w, float h)
{
    return { (int) x, (int) y, std::max (0, (int) w), std::max (0, (int) h) };
}

/** Each colour channel times the factor, alpha kept. */
juce::Colour scaled (juce::Colour c, float factor)
{
    // The clamp comes before the cast, because a float outside 0 to 255 does not convert to a byte
    // in a defined way. A channel of 200 times 0.9090909 is 181.8 and is stored as 181.
    const auto ch = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v * factor); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// The first cell of a row rounds its left corners and the last one its right corners; inner cells
// stay square so that the row reads as one bar. A single cell that is both first and last is
// rounded all round.
juce::Path cellPath (juce::Rectangle<float> r, float corner, bool first, bool last)
{
    juce::Path p;
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first, last);
    return p;
}
/** An unchosen chip or card: the dark gradient, and its outline colour set for the stroke that follows. */
void paintUnchosenCell (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> r)
{
    // The order matters to callers: the fill uses the gradient, and the outline colour is left set
    // on the graphics context for the strokePath they call next.
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xe0080c14), r.getY(), juce::Colour (0xf0040810), r.getBottom()));
    g.fillPath (path);
    g.setColour (juce::Colour (0xff475569));
}

/** The 1-pixel divider at a cell's right edge. */
void paintCellDivider (juce::Graphics& g, juce::Rectangle<float> r, float s)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (r.getRight() - 0.5f, r.getY() + 2.0f * s, 1.0f, r.getHeight() - 4.0f * s);
}
} // namespace

/** A row of adjacent chips: outer corners rounded, the chosen one lit in the accent, labels centred. */
static void drawSegmentedControl (juce::Graphics& g, const juce::Rectangle<float>* cells, int n,
                                  const juce::StringArray& labels, int selected, juce::Colour accent, float fontSize)
{
    // An empty first cell means the whole row is hidden, so callers can draw rows without asking
    // whether they apply.
    if (n <= 0 || cells[0].isEmpty())
        return;
    for (int i = 0; i < n; ++i)
    {
        const auto r = cells[i];
        if (r.isEmpty())
            continue;
        const auto path = cellPath (r, 2.5f, i == 0, i == n - 1);
        // A selected value that matches no cell, such as -1, leaves the whole row unlit.
        const bool chosen = i == selected;
        if (chosen)
        {
            g.setGradientFill (juce::ColourGradient::vertical (accent.withAlpha (0.45f), r.getY(),
                                                               accent.withAlpha (0.1f), r.getBottom()));
            g.fillPath (path);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (r.getX() + 2.5f, r.getY(), std::max (0.0f, r.getWidth() - 5.0f), 1.5f);
            g.setColour (accent.withAlpha (0.5f));
        }
        else
        {
            paintUnchosenCell (g, path, r);
        }
        g.strokePath (path, juce::PathStrokeType (0.8f));
        if (i < n - 1)
            paintCellDivider (g, r, 1.0f);
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFontSemiBold (fontSize));
        g.drawText (labels[i], r, juce::Justification::centred, false);
    }
}

//==============================================================================
void ExpressionToolDialog::resized()
{
    // Counts passes, including the nested one that setBounds starts below when the height changes.
    ++viewState.layoutCount;

    // The shape canvases give up height first when the roll is too short for the whole panel (a small window, the
    // playlist open above the roll, Advanced open), then the margin under the roll's top, so that the bottom row
    // with Apply stays on screen; in a roll too short even for that the panel stays under the margin
    constexpr float fullCanvasHeight = 124.0f, smallestCanvasHeight = 48.0f;
    constexpr int topMargin = 30, bottomMargin = 10;
    auto* const parent = getParentComponent();
    // The first pass uses full canvases, to measure how tall the panel wants to be.
    int height = layOutAll (fullCanvasHeight);

    if (parent != nullptr && height > parent->getHeight() - topMargin - bottomMargin)
    {
        // The canvas height enters the panel height one for one, so the overflow is simply taken
        // off it: a panel 560 tall with room for 520 gets canvases of 124 - 40 = 84. It reads
        // height by reference and so counts on the value from the first pass.
        const auto canvasFor = [&] (int room) { return fullCanvasHeight - (float) (height - room); };
        const float underMargin = canvasFor (parent->getHeight() - topMargin - bottomMargin);
        // Two steps. With a panel 560 tall in a parent of 540, the room under the margin is 500
        // and the canvases get 64. In a parent of 500 that room is 460, which would leave 24, so
        // the top margin is given up: 490 of room leaves 54. Below that they stay at 48 and the
        // panel is taller than its room.
        height = layOutAll (underMargin >= smallestCanvasHeight
                                ? underMargin
                                : std::max (smallestCanvasHeight, canvasFor (parent->getHeight() - bottomMargin)));
    }

    // The height follows the layout; near the parent's bottom the panel moves up
    if (height != getHeight())
    {
        int y = getY();

        if (parent != nullptr && y + height > parent->getHeight() - bottomMargin)
        {
            // In a parent of 700, a panel 600 tall moves up to y = 90, which keeps 10 pixels below
            // it. If it cannot fit at all the result is negative, and the top margin is used so
            // that the title band stays in reach.
            const int bottomRowShown = parent->getHeight() - height - bottomMargin;
            y = bottomRowShown >= 0 ? bottomRowShown : topMargin;
        }

        setBounds (getX(), y, getWidth(), height); // lays out again at the new height
    }
}

// Works from the panel's width, the settings and the view state, never from the current height;
// resized relies on this to settle. It may run several times in a row, so each pass must set or
// clear every cell it owns, or an old rectangle would still be drawn and clicked.
int ExpressionToolDialog::layOutAll (float canvasHeight)
{
    const auto& st = state.settings;
    const float pad = 12.0f;
    const float w = (float) getWidth() - 2.0f * pad;
    // The label column is as wide as DIRECTION in the font paint uses for row labels, plus 10
    // pixels, so the chips of all rows start at the same x.
    const float lw = std::ceil (makeUiFontSemiBold (11.0f).getStringWidthFloat ("DIRECTION") + 10.0f);
    auto& L = layout;
    // The labels are appended row by row, so without this each pass would add a second set.
    L.rowLabels.clear();
    const auto rowLabel = [&] (float y, const juce::String& text) {
        L.rowLabels.push_back ({ { pad, y, lw, 24.0f }, text });
    };

    // Title, target chip, drag band.
    const auto titleFont = makeUiFontSemiBold (18.0f);
    const float t = titleFont.getHeight();
    L.title = { pad, 9.0f, w, t };
    // The width is measured for VELOCITY whatever the target is, so the chip keeps its size when
    // the target changes. The extra 38 pixels hold the dot on the left and the triangle on the
    // right.
    L.targetChip = { pad + titleFont.getStringWidthFloat ("Expression") + 10.0f, 9.0f + (t - 18.0f) / 2.0f,
                     makeUiFontSemiBold (11.0f).getStringWidthFloat ("VELOCITY") + 38.0f, 18.0f };
    L.dragBottom = 9.0f + t + 4.0f;

    // Group header.
    const float y0 = std::ceil (9.0f + t + 8.0f);
    L.groupHeader = { pad, y0, w, 26.0f };
    // Unlink and Join group get the same place, so showing both at once would put one on top of
    // the other.
    const auto groupButton = truncated (pad + w - 3.0f - 96.0f, y0 + 3.0f, 96.0f, 20.0f);
    controls.unlinkButton.setBounds (groupButton);
    controls.joinGroupButton.setBounds (groupButton);

    // Spread cards; velocity has no Each note card.
    const float y1 = y0 + 32.0f;
    // The two remaining cards keep indexes 1 and 2 and share the full width. The index is the
    // spread value that mouseDown passes on, so they must not move down to 0 and 1.
    if (st.target == 3)
    {
        L.spreadCards[0] = {};
        L.spreadCards[1] = { pad, y1, w / 2.0f, 40.0f };
        L.spreadCards[2] = { pad + w / 2.0f, y1, w / 2.0f, 40.0f };
    }
    else
    {
        layoutCellsInRow (L.spreadCards, y1, pad, w, 40.0f);
    }

    // Page tabs.
    const float y2 = y1 + 48.0f;
    layoutCellsInRow (L.pageTabs, y2, pad, w, 24.0f);

    // Preset row, span chips and the canvases.
    const float y3 = y2 + 28.0f;
    // Nine buttons with eight gaps of 3 pixels: for w = 376, (376 - 24) / 9 is about 39.1, cut to
    // 39 when placed.
    const float b = (w - 8.0f * 3.0f) / 9.0f;
    for (int i = 0; i < 9; ++i)
        shapeButtons[(size_t) i].setBounds (truncated (pad + (float) i * (b + 3.0f), y3, b, 22.0f));
    // The five envelope buttons use the same row as the shape buttons but take just 48 % of its
    // width, four gaps included; the span chips fill the rest after a gap of 8.
    const float e = (0.48f * w - 4.0f * 3.0f) / 5.0f;
    for (int i = 0; i < 5; ++i)
        envelopeButtons[(size_t) i].setBounds (truncated (pad + (float) i * (e + 3.0f), y3, e, 22.0f));
    const float spanX = pad + 0.48f * w + 8.0f;
    if (viewState.editPage != 0)
        layoutCellsInRow (L.spanChips, y3, spanX, pad + w - spanX, 22.0f);
    else
        clearCells (L.spanChips);
    // All three canvases get the same rectangle, so a change of page does not have to move them.
    for (auto* canvas : { &shapeCanvas, &depthCanvas, &speedCanvas })
        canvas->setBounds (truncated (pad, y3 + 26.0f, w, canvasHeight));

    // Tool row.
    const float y4 = y3 + 26.0f + canvasHeight + 4.0f;
    const float square = 20.0f;
    // The right-hand group is placed backwards from the right edge, each x derived from the one
    // before. Read from the left it is the nudge label, earlier, later, the flip label, mirror,
    // invert and Fit, so widening one item shifts those to its left.
    const float fitX = pad + w - 30.0f;
    controls.fitButton.setBounds (truncated (fitX, y4, 30.0f, square));
    const float invertX = fitX - 6.0f - square, mirrorX = invertX - 2.0f - square;
    editButtons[0].setBounds (truncated (invertX, y4, square, square));
    editButtons[1].setBounds (truncated (mirrorX, y4, square, square));
    const float flipX = mirrorX - 30.0f;
    controls.flipLabel.setBounds (truncated (flipX, y4, 28.0f, square));
    const float laterX = flipX - 6.0f - square, earlierX = laterX - 2.0f - square;
    editButtons[3].setBounds (truncated (laterX, y4, square, square));
    editButtons[2].setBounds (truncated (earlierX, y4, square, square));
    controls.nudgeLabel.setBounds (truncated (earlierX - 44.0f, y4, 42.0f, square));
    controls.savedButton.setBounds (truncated (pad, y4, 66.0f, square));
    controls.saveButton.setBounds (truncated (pad + 70.0f, y4, 46.0f, square));

    // The rows: fit (each note only), chips, slider, depth.
    const float y5 = y4 + 22.0f;
    const bool eachNote = st.spread == 0;
    const bool timeMode = exprwindow::isTimeMode (st);
    float chipY = y5 + 6.0f;
    if (eachNote)
    {
        rowLabel (chipY, "REPEAT");
        layoutCellsInRow (L.fitChips, chipY, pad + lw, w - lw, 24.0f);
        // The extra row moves everything below it down by 30, so leaving or entering Each note
        // changes the panel's height.
        chipY += 30.0f;
    }
    else
    {
        clearCells (L.fitChips);
    }
    // Length chips and cycle chips take turns in one row; whichever is not in use is cleared, so
    // it is neither drawn nor clicked.
    rowLabel (chipY, timeMode ? "EVERY" : "TIMES");
    if (timeMode)
    {
        layoutCellsInRow (L.lengthChips, chipY, pad + lw, w - lw, 24.0f);
        clearCells (L.cycleChips);
    }
    else
    {
        layoutCellsInRow (L.cycleChips, chipY, pad + lw, w - lw, 24.0f);
        clearCells (L.lengthChips);
    }
    const float sliderY = chipY + 30.0f, depthY = sliderY + 30.0f;
    controls.cyclesSlider.setBounds (truncated (pad + lw, sliderY, w - 6.0f - 72.0f - lw, 24.0f));
    // The two sliders share one place, like the two chip rows above them.
    controls.lengthSlider.setBounds (controls.cyclesSlider.getBounds());
    controls.cyclesField.setBounds (truncated (pad + w - 72.0f, sliderY, 72.0f, 24.0f));
    rowLabel (depthY, "DEPTH");
    controls.depthSlider.setBounds (truncated (pad + lw, depthY, w - 6.0f - 54.0f - lw, 24.0f));
    controls.depthField.setBounds (truncated (pad + w - 54.0f, depthY, 54.0f, 24.0f));

    // Advanced.
    const float y6 = depthY + 32.0f;
    L.advancedToggle = { pad, y6, w, 22.0f };
    // Cleared before the section is laid out, for mouseMove tests these cells without asking
    // whether Advanced is open: old rectangles would give a pointing hand over empty space. The
    // three-cell rows need their own calls because the list can hold only one array type.
    for (auto* cells : { &L.playChips, &L.endChips, &L.lockChips, &L.rangeChips, &L.spacingChips, &L.subHeaders })
        clearCells (*cells);
    clearCells (L.combineChips);
    clearCells (L.levelChips);
    L.fitToNotesChip = {};
    // Where the bottom row goes while Advanced is closed; the open section pushes it down as it
    // adds rows.
    float y7 = y6 + 24.0f;
    if (viewState.advancedOpen)
    {
        const float c = w - lw, half = c / 2.0f;
        // An each-note shape that is fitted to the note has no timing rows: its first subheader
        // stays empty and LEVEL moves up into that place.
        if (! eachNote || st.fit == 1)
        {
            L.subHeaders[0] = { pad, y6 + 24.0f, w, 16.0f };
            const float y = y6 + 40.0f;
            if (st.spread == 2)
            {
                rowLabel (y, "RANGE");
                layoutCellsInRow (L.rangeChips, y, pad + lw, 0.65f * c, 24.0f);
                rowLabel (y + 30.0f, "SPACING");
                layoutCellsInRow (L.spacingChips, y + 30.0f, pad + lw, 0.65f * c, 24.0f);
                y7 = y + 60.0f;
            }
            else if (st.spread == 1)
            {
                rowLabel (y, "LOCK");
                layoutCellsInRow (L.lockChips, y, pad + lw, half, 24.0f);
                L.fitToNotesChip = { pad + lw + half + 12.0f, y, c - half - 12.0f, 24.0f };
                y7 = y + 30.0f;
            }
            else
            {
                rowLabel (y, "PLAY");
                layoutCellsInRow (L.playChips, y, pad + lw, half - 4.0f, 24.0f);
                // Leaves 6 pixels between the two pairs: the first ends 4 before the middle and
                // the second starts 2 after it, ending flush with the right edge.
                layoutCellsInRow (L.endChips, y, pad + lw + half + 2.0f, half - 2.0f, 24.0f);
                y7 = y + 30.0f;
            }
        }
        L.subHeaders[1] = { pad, y7, w, 16.0f };
        rowLabel (y7 + 16.0f, "COMBINE");
        layoutCellsInRow (L.combineChips, y7 + 16.0f, pad + lw, c, 24.0f);
        // The same three cells serve both meanings; the label, the drawing and mouseDown all
        // decide by combine == 2.
        rowLabel (y7 + 46.0f, st.combine == 2 ? "ANCHOR" : "DIRECTION");
        layoutCellsInRow (L.levelChips, y7 + 46.0f, pad + lw, c, 24.0f);
        // The subheader's 16 pixels plus two rows of 30.
        y7 += 76.0f;
    }

    // Bottom row.
    const float bottomY = y7 + 4.0f;
    // Apply, Bake and Cancel are placed from the right, each reading the bounds of the one before,
    // so this order of calls must stay.
    controls.applyButton.setBounds (truncated (pad + w - 64.0f, bottomY, 64.0f, 28.0f));
    controls.bakeButton.setBounds (
        truncated ((float) controls.applyButton.getX() - 6.0f - 64.0f, bottomY, 64.0f, 28.0f));
    controls.cancelButton.setBounds (
        truncated ((float) controls.bakeButton.getX() - 6.0f - 64.0f, bottomY, 64.0f, 28.0f));
    controls.removeGroupButton.setBounds (truncated (pad, bottomY, 100.0f, 28.0f));

    // The button height and a bottom margin of 10 close the panel. The canvas height has entered
    // the sum once, through y4, which is what resized counts on when it shortens the canvases.
    return juce::roundToInt (bottomY + 28.0f + 10.0f);
}

//==============================================================================
void ExpressionToolDialog::paintSpreadCards (juce::Graphics& g, float s)
{
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    static const char* const names[] = { "Each note", "Across the phrase", "Across pitch" };
    static const char* const subtitles[] = { "on every note", "one shape over time", "lowest to highest note" };
    // The outer cards are looked up rather than assumed: for velocity card 0 is empty, so card 1
    // has to get the rounded left corners.
    int first = -1, last = -1;
    for (int i = 0; i < 3; ++i)
        if (! layout.spreadCards[(size_t) i].isEmpty())
        {
            first = first < 0 ? i : first;
            last = i;
        }
    for (int i = 0; i < 3; ++i)
    {
        const auto r = layout.spreadCards[(size_t) i];
        if (r.isEmpty())
            continue;
        const bool chosen = state.settings.spread == i;
        const auto path = cellPath (r, 3.0f * s, i == first, i == last);
        if (chosen)
        {
            g.setGradientFill (juce::ColourGradient::vertical (scaled (accent, 0.9090909f), r.getY(),
                                                               scaled (accent, 0.6896551f), r.getBottom()));
            g.fillPath (path);
            g.setColour (scaled (accent, 0.6666667f));
        }
        else
        {
            paintUnchosenCell (g, path, r);
        }
        g.strokePath (path, juce::PathStrokeType (0.8f * s));
        // The title takes the upper 55 % and the subtitle the rest: in a card 40 tall they meet 22
        // pixels down, the title sitting on that line and the subtitle hanging from it.
        const float split = r.getY() + r.getHeight() * 0.55f;
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xffcbd5e1));
        g.setFont (makeUiFontSemiBold (12.0f));
        g.drawText (names[i],
                    juce::Rectangle<float> (r.getX(), r.getY() + 3.0f * s, r.getWidth(), split - r.getY() - 3.0f * s),
                    juce::Justification::centredBottom, true);
        g.setColour (chosen ? juce::Colours::white.withAlpha (0.8f) : juce::Colour (0xff64748b));
        g.setFont (makeUiFont (10.0f));
        g.drawText (subtitles[i], juce::Rectangle<float> (r.getX(), split, r.getWidth(), r.getBottom() - split),
                    juce::Justification::centredTop, true);
    }
}

void ExpressionToolDialog::paintPageTabs (juce::Graphics& g, float s)
{
    static const char* const pages[] = { "SHAPE", "DEPTH", "SPEED" };
    const juce::Colour accents[] = { pageAccentColour (0, state.settings.target),
                                     pageAccentColour (1, state.settings.target),
                                     pageAccentColour (2, state.settings.target) };
    for (int i = 0; i < 3; ++i)
    {
        const auto r = layout.pageTabs[(size_t) i];
        if (r.isEmpty())
            continue;
        const bool chosen = i == viewState.editPage;
        const auto path = cellPath (r, 3.0f * s, i == 0, i == 2);
        if (chosen)
        {
            g.setGradientFill (juce::ColourGradient::vertical (scaled (accents[i], 0.9090909f), r.getY(),
                                                               scaled (accents[i], 0.6896551f), r.getBottom()));
            g.fillPath (path);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.fillRect (r.getX() + 3.0f * s, r.getY(), r.getWidth() - 6.0f * s, 1.2f * s);
            g.setColour (scaled (accents[i], 0.64516133f));
        }
        else
        {
            paintUnchosenCell (g, path, r);
        }
        g.strokePath (path, juce::PathStrokeType (0.8f * s));
        if (i < 2)
            paintCellDivider (g, r, s);
        g.setFont (chosen ? makeUiFontSemiBold (11.0f) : makeUiFont (11.0f));
        // The dark copy one pixel lower must be drawn first, so that it lies under the text as a
        // shadow.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (pages[i], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (chosen ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawText (pages[i], r, juce::Justification::centred, false);
    }
}

void ExpressionToolDialog::paintAdvanced (juce::Graphics& g, float s)
{
    const auto& st = state.settings;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto toggle = layout.advancedToggle;
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRect (toggle.getX(), toggle.getY(), toggle.getWidth(), 1.0f);
    const auto toggleText =
        juce::String::fromUTF8 (viewState.advancedOpen ? "\xe2\x96\xbe  Advanced" : "\xe2\x96\xb8  Advanced");
    const auto toggleFont = makeUiFontSemiBold (11.0f);
    g.setColour (juce::Colour (0xffcbd5e1));
    drawTextWithFallback (g, toggleText, toggleFont, toggle, juce::Justification::centredLeft, false);
    // The summary starts 10 pixels after the toggle's text, so the width has to be measured with
    // the same font and fallback that drew it.
    const float summaryX = toggle.getX() + getTextWidthWithFallback (toggleFont, toggleText) + 10.0f * s;
    const auto summary = exprwindow::advancedSummary (st, notesHaveOwnCurves, notesAreChopped);
    g.setColour (juce::Colour (summary.colour));
    drawTextWithFallback (g, summary.text, makeUiFont (11.0f), toggle.withLeft (summaryX),
                          juce::Justification::centredLeft, true);

    // The toggle line and its summary are drawn in both states; the rest needs the open section.
    if (! viewState.advancedOpen)
        return;

    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (accent);
    if (! layout.subHeaders[0].isEmpty())
        g.drawText (st.spread == 2 ? "PITCH" : "TIMING", layout.subHeaders[0], juce::Justification::centredLeft, false);
    g.drawText ("LEVEL", layout.subHeaders[1], juce::Justification::centredLeft, false);

    static const char* const once[] = { "Once", "Loop" };
    static const char* const ends[] = { "At start", "At end" };
    static const char* const locks[] = { "Time", "Note" };
    static const char* const fitNotes[] = { "Fit to the notes" };
    static const char* const ranges[] = { "Selection", "Each stack" };
    static const char* const spacings[] = { "By interval", "By order" };
    static const char* const combines[] = { "Scale", "Add", "Replace" };
    static const char* const anchors[] = { "Bottom", "Middle", "Top" };
    static const char* const directions[] = { "Cut", "Both", "Boost" };
    // The timing and pitch rows are all passed on unconditionally. Those the layout left empty
    // draw nothing, so the choice by spread and fit is made in layOutAll alone.
    drawSegmentedControl (g, layout.playChips.data(), 2, juce::StringArray (once, 2), st.loop ? 1 : 0, accent, 10.0f);
    drawSegmentedControl (g, layout.endChips.data(), 2, juce::StringArray (ends, 2), st.atEnd ? 1 : 0, accent, 10.0f);
    drawSegmentedControl (g, layout.lockChips.data(), 2, juce::StringArray (locks, 2), st.lockToNote ? 1 : 0, accent,
                          10.0f);
    // A single cell used as a switch: index 0 lights it and -1 leaves it dark. The group test
    // matches the one mouseDown makes before it toggles the setting.
    if (group.inGroup)
        drawSegmentedControl (g, &layout.fitToNotesChip, 1, juce::StringArray (fitNotes, 1), st.fitToNotes ? 0 : -1,
                              accent, 10.0f);
    drawSegmentedControl (g, layout.rangeChips.data(), 2, juce::StringArray (ranges, 2), st.perStack ? 1 : 0, accent,
                          10.0f);
    drawSegmentedControl (g, layout.spacingChips.data(), 2, juce::StringArray (spacings, 2), st.byOrder ? 1 : 0, accent,
                          10.0f);
    // The limit keeps one chip lit even if the stored value lies outside 0 to 2.
    drawSegmentedControl (g, layout.combineChips.data(), 3, juce::StringArray (combines, 3),
                          juce::jlimit (0, 2, st.combine), accent, 10.0f);
    if (st.combine == 2)
        drawSegmentedControl (g, layout.levelChips.data(), 3, juce::StringArray (anchors, 3),
                              juce::jlimit (0, 2, st.anchor), accent, 10.0f);
    else
        drawSegmentedControl (g, layout.levelChips.data(), 3, juce::StringArray (directions, 3),
                              st.direction == 2 ? 0 : (st.direction == 1 ? 2 : 1), accent, 10.0f);
}

void ExpressionToolDialog::paint (juce::Graphics& g)
{
    const auto& st = state.settings;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto target = juce::Colour (expressionTargetColour (st.target));

    // Background and title. The body is opaque: the notes, lanes and rail under the window would show through it.
    toolframe::paintBody (g, (float) getWidth(), (float) getHeight(), toolframe::Body::opaque, 1.0f);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (18.0f));
    g.drawText ("Expression", layout.title, juce::Justification::centredLeft, false);

    // Target chip.
    const auto chip = layout.targetChip;
    g.setColour (target.withAlpha (0.18f));
    g.fillRoundedRectangle (chip, 2.5f);
    g.setColour (target);
    g.drawRoundedRectangle (chip, 2.5f, 1.0f);
    // The dot is 7 wide and starts 7 from the chip's left edge, so it ends at 14; the text below
    // starts at 18 to clear it.
    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ chip.getX() + 7.0f + 3.5f, chip.getCentreY() }));
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText (juce::String (expressionTargetName (st.target)).toUpperCase(), chip.withTrimmedLeft (18.0f),
                juce::Justification::centredLeft, false);
    juce::Path triangle;
    const float tx = chip.getRight() - 9.0f, ty = chip.getCentreY();
    triangle.addTriangle (tx - 3.5f, ty - 2.0f, tx + 3.5f, ty - 2.0f, tx, ty + 2.5f);
    g.setColour (target);
    g.fillPath (triangle);

    // Grip.
    g.setColour (juce::Colour (0x40ffffff));
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            g.fillEllipse ((float) getWidth() - 34.0f + 8.0f * (float) col,
                           layout.title.getCentreY() - 6.0f + 8.0f * (float) row, 3.5f, 3.5f);

    // Group header.
    const auto header = layout.groupHeader;
    g.setColour (juce::Colour (0xff0a0e18));
    g.fillRoundedRectangle (header, 3.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (header, 3.0f, 1.0f);
    const auto headerTitle = group.inGroup ? "Group " + juce::String (group.groupNumber) : juce::String ("New layer");
    const auto headerFont = makeUiFontSemiBold (12.0f);
    g.setFont (headerFont);
    g.setColour (juce::Colour (0xffe2e8f0));
    const float titleX = header.getX() + 9.0f;
    g.drawText (headerTitle, header.withX (titleX).withWidth (header.getWidth()), juce::Justification::centredLeft,
                false);
    g.setFont (makeUiFont (11.0f));
    // The status turns amber when the selection spans two groups or more.
    g.setColour (juce::Colour (groupsSelected >= 2 ? 0xfff59e0b : 0xff64748b));
    // Follows the measured title, so a longer group number pushes it right; text wider than 62 %
    // of the header is cut with an ellipsis.
    g.drawText (juce::String::fromUTF8 ("\xc2\xb7  ") + getGroupStatusText(),
                juce::Rectangle<float> (titleX + headerFont.getStringWidthFloat (headerTitle) + 6.0f, header.getY(),
                                        header.getWidth() * 0.62f, header.getHeight()),
                juce::Justification::centredLeft, true);

    // Spread cards and page tabs.
    paintSpreadCards (g, 1.0f);
    paintPageTabs (g, 1.0f);

    // Envelope span chips.
    if (viewState.editPage != 0)
    {
        static const char* const spans[] = { "Match", "Each note", "Phrase" };
        const auto pageAccent = pageAccentColour (viewState.editPage, st.target);
        // Across the phrase the speed envelope is shown as Phrase whatever speedEnvSpan holds, and
        // at 35 % opacity, since mouseDown ignores these chips there. The stored choice shows
        // again once the spread changes.
        const bool phraseSpeed = viewState.editPage == 2 && st.spread == 1;
        juce::Graphics::ScopedSaveState saved (g);
        if (phraseSpeed)
            g.beginTransparencyLayer (0.35f);
        drawSegmentedControl (g, layout.spanChips.data(), 3, juce::StringArray (spans, 3),
                              phraseSpeed ? 2 : (viewState.editPage == 1 ? st.depthEnvSpan : st.speedEnvSpan),
                              pageAccent, 10.0f);
        // The layer must be closed before the saved state is restored at the end of this block, so
        // both tests have to use the same condition.
        if (phraseSpeed)
            g.endTransparencyLayer();
    }

    // Fit row, row labels, chip row.
    static const char* const fits[] = { "Fit to the note", "Every set time" };
    drawSegmentedControl (g, layout.fitChips.data(), 2, juce::StringArray (fits, 2), st.fit, accent, 10.5f);
    // Set again here, because drawSegmentedControl leaves its own font and colour behind.
    g.setFont (makeUiFontSemiBold (11.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    for (const auto& label : layout.rowLabels)
        g.drawText (label.text, label.box, juce::Justification::centredLeft, false);
    // The labels must keep the order of exprwindow::cycleChipValues, and the lengths that of
    // lengthChipValues, because mouseDown uses the index of the clicked cell to look up the value.
    const juce::StringArray cycleLabels { juce::String::fromUTF8 ("1\xc3\x97"), juce::String::fromUTF8 ("2\xc3\x97"),
                                          juce::String::fromUTF8 ("4\xc3\x97"), juce::String::fromUTF8 ("8\xc3\x97"),
                                          juce::String::fromUTF8 ("16\xc3\x97") };
    static const char* const lengths[] = { "1/16", "1/8", "1/4", "1/2", "1 beat", "2 beats" };
    drawSegmentedControl (g, layout.cycleChips.data(), 5, cycleLabels, exprwindow::selectedCycleChip (st), accent,
                          10.5f);
    drawSegmentedControl (g, layout.lengthChips.data(), 6, juce::StringArray (lengths, 6),
                          exprwindow::selectedLengthChip (st), accent, 10.5f);

    // Advanced.
    paintAdvanced (g, 1.0f);
}

} // namespace velmora::ui

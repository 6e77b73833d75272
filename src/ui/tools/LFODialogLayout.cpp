/*
 * Computes the geometry of the LFO window and paints what is not a child component. resized()
 * works from top to bottom, turning the window size and the state into component bounds and into
 * the rectangles of viewState.areas, which paint() later draws from. It ends in
 * updatePageVisibility(), which shows the controls of the page in state.page, or hides them while
 * the preset view is open. A change to state.multiTarget, state.held.keepFixedShown or the
 * lfoMatchSpeed setting therefore needs resized() as well as a repaint. All three pages are laid
 * out on each pass, so changing page alters visibility, not positions.
 */
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Callers here pass a factor of 1, which returns the length unchanged. Sums are scaled in one call
// where they can be, because rounding each term may drift: at 1.2, 4 and 8 give 5 + 10 = 15, while
// their sum 12 gives 14.
int scaled (int length, float s) { return juce::roundToInt ((float) length * s); }

} // namespace

// Draws adjoining rectangles as one segmented control: tint, label and divider for each segment,
// then a single outline round their union. rects, labels and colours are read in parallel and must
// each hold count entries. A selected index outside 0 to count - 1 highlights nothing.
void LFODialog::drawPills (juce::Graphics& g, const juce::Rectangle<int>* rects, int count, int selected,
                           const char* const* labels, const juce::Colour* colours, const juce::Font& font)
{
    const auto& theme = getThemeManager();
    const bool light = theme.isLightTheme();
    juce::Rectangle<int> whole;

    for (int i = 0; i < count; ++i)
    {
        const auto r = rects[i];

        // An empty rectangle stands for a hidden segment. Skipping it also keeps it out of the
        // union, so a row of empty rectangles draws no outline either.
        if (r.isEmpty())
            continue;

        whole = whole.isEmpty() ? r : whole.getUnion (r);
        // On a light theme the selected label takes a darkened form of its colour, while the tint
        // below keeps the plain one.
        const auto colour = light ? juce::Colour (theme.darkenForLightTheme (colours[i].getARGB())) : colours[i];

        if (i == selected)
        {
            // 0x2e is 46 of 255, about 18% opacity, so the label drawn over the tint stays
            // legible. The one-pixel inset keeps the tint off the outline.
            g.setColour (colours[i].withAlpha ((juce::uint8) 0x2e));
            g.fillRect (r.reduced (1));
        }

        g.setFont (font);
        g.setColour (i == selected ? colour : juce::Colour (light ? 0xff555555 : 0xffb0bec5));
        g.drawText (labels[i], r, juce::Justification::centred, false);

        // A divider lies on the left edge of its own segment, so the first segment has none.
        if (i > 0)
        {
            g.setColour (juce::Colour (theme.getRaisedColour()).withAlpha (0.8f));
            g.fillRect (r.getX(), r.getY(), 1, r.getHeight());
        }
    }

    if (! whole.isEmpty())
    {
        g.setColour (juce::Colour (theme.getRaisedColour()).withAlpha (1.0f).brighter (0.1f));
        g.drawRoundedRectangle (whole.toFloat(), 2.0f, 1.0f);
    }
}

// Places one caption, slider and entry at height y. In a window 400 wide the entry starts at 400 -
// 10 - 32 = 358 and the slider ends 6 pixels before it, at 352.
void LFODialog::layoutValueRow (juce::Label& caption, juce::Slider& slider, juce::Label& entry, int y)
{
    // The caption as wide as the wider of the two captions, the entry at the right edge, the slider between
    const int m = scaled (10, 1.0f);
    const int row = scaled (22, 1.0f);
    // This must stay the font that resized() gives both captions, or the measured width no longer
    // fits the text. Using the wider text for both rows makes the two sliders start at the same x.
    const auto captionFont = makeUiFontSemiBold (10.5f);
    const int captionWidth = (int) std::ceil (std::max (captionFont.getStringWidthFloat ("Depth"),
                                                        captionFont.getStringWidthFloat ("Cycles")))
                             + scaled (10, 1.0f);

    caption.setBounds (m, y, captionWidth, row);
    entry.setBounds (getWidth() - m - scaled (32, 1.0f), y, scaled (32, 1.0f), row);
    // Reads entry.getX(), so the entry has to be placed first.
    slider.setBounds (m + captionWidth, y, entry.getX() - scaled (6, 1.0f) - m - captionWidth, row);
}

// The index is clamped, so -1 selects page 0 and 7 selects page 2. resized() is called for the
// visibility update at its end, and the repaint moves the tab highlight and swaps the headings
// that paint() draws.
void LFODialog::setPage (int index)
{
    state.page = juce::jlimit (0, 2, index);
    resized();
    repaint();
}

void LFODialog::updatePageVisibility()
{
    const bool open = viewState.presetViewOpen;
    // With the preset view open all three flags are false, which clears the child components from
    // the area that presetGrid covers.
    const bool shape = state.page == 0 && ! open, depth = state.page == 1 && ! open, speed = state.page == 2 && ! open;
    controls.shapeCanvas.setVisible (shape);
    controls.depthCanvas.setVisible (depth);
    controls.speedCanvas.setVisible (speed);
    controls.speedReadout.setVisible (speed);

    for (auto& b : controls.shapeButtons)
        b.setVisible (shape);

    for (auto& b : controls.editButtons)
        b.setVisible (shape);

    controls.nudgeCaption.setVisible (shape);
    controls.flipCaption.setVisible (shape);

    // DEPTH and SPEED share one set of envelope buttons, which sit in the row that the shape
    // buttons use on SHAPE.
    for (auto& b : controls.envelopeButtons)
        b.setVisible (depth || speed);

    controls.savedButton.setVisible (! open);
    controls.plusButton.setVisible (! open);
    // The width carries a message from resized(), which makes it 0 unless there are several
    // targets and lfoMatchSpeed is on. This function must therefore run after the label's bounds
    // are set.
    controls.rateLabel.setVisible (! open && isSameSpeed() && controls.rateLabel.getWidth() >= 1);
}

// Each row's y is built on the one before: the header starts at 8, row 2 at 36, row 3 at 64 and
// the canvas at 90. Only the canvas absorbs spare height, and the rows under it hang from its
// bottom edge. Whoever changes a row height or a gap must also change the sum subtracted for
// canvasHeight.
void LFODialog::resized()
{
    const int m = scaled (10, 1.0f);
    const int w = getWidth(), h = getHeight();
    const int row = scaled (22, 1.0f);

    // Colours and fonts of the labels and value entries, for the current theme.
    {
        // The colours are fetched on each layout, so a new theme reaches these labels the next
        // time resized() runs.
        const auto& theme = getThemeManager();
        // Text contrast follows the measured brightness of the background, whereas the editor
        // background further down follows isLightTheme(). The two tests are independent.
        const bool bright = juce::Colour (theme.getCurrentTheme().bg).getBrightness() > 0.5f;
        const auto dim = juce::Colour (bright ? 0xff555555 : 0xffb0bec5);
        const auto accent = juce::Colour (theme.getAccentColour());
        for (auto* label :
             { &controls.nudgeCaption, &controls.flipCaption, &controls.cyclesCaption, &controls.depthCaption })
            label->setColour (juce::Label::textColourId, dim);
        controls.cyclesCaption.setFont (makeUiFontSemiBold (10.5f));
        controls.depthCaption.setFont (makeUiFontSemiBold (10.5f));
        // On a dark theme the editing field is the window background at about 72% of its
        // brightness, which sets it apart from the window.
        const auto editorBackground =
            theme.isLightTheme() ? juce::Colour (0xfff3f5f8)
                                 : juce::Colour (theme.getCurrentTheme().bg).withMultipliedBrightness (0.7246377f);
        for (auto* entry : { &controls.cyclesEntry, &controls.depthEntry, &controls.rateLabel })
        {
            entry->setColour (juce::Label::textColourId, accent);
            entry->setColour (juce::Label::outlineWhenEditingColourId, accent);
            entry->setColour (juce::Label::backgroundWhenEditingColourId, editorBackground);
            entry->setColour (juce::Label::textWhenEditingColourId, juce::Colour (bright ? 0xff111111 : 0xfff1f5f9));
            entry->setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x4c));
        }
        controls.cyclesEntry.setFont (makeUiFontSemiBold (10.5f));
        controls.depthEntry.setFont (makeUiFontSemiBold (10.5f));
        controls.rateLabel.setFont (makeUiFont (10.5f));
        controls.speedReadout.setFont (makeUiFont (10.0f));
        // JUCE may squeeze the readout to 80% of its normal width before it has to shorten the
        // text.
        controls.speedReadout.setMinimumHorizontalScale (0.8f);
        controls.speedReadout.setColour (juce::Label::textColourId, juce::Colour (theme.getAccent2Colour()));
        // Gives the curve the same accent as the readout and the SPEED tab.
        controls.speedCanvas.getSettings().curveColour = theme.getAccent2Colour();
    }

    // Header: title, three tabs, close button, grip and the target count.
    const auto titleFont = makeUiFontSemiBold (14.0f);
    const int headerY = scaled (8, 1.0f);
    // Rounding up and adding 2 pixels keeps the title from being clipped. The tabs start from its
    // right edge, so they move if the title font changes.
    viewState.areas.title = { m, headerY, 2 + (int) std::ceil (titleFont.getStringWidthFloat ("LFO")), row };
    int x = viewState.areas.title.getRight() + scaled (10, 1.0f);
    const int tabHeight = scaled (20, 1.0f);

    for (auto& tab : viewState.areas.tabs)
    {
        tab = { x, headerY + (row - tabHeight) / 2, scaled (50, 1.0f), tabHeight };
        x += tab.getWidth();
    }

    const int closeSize = scaled (16, 1.0f);
    // The close box reaches 4 pixels into the right margin: in a window 400 wide it runs from 378
    // to 394.
    viewState.areas.close = { w + scaled (4, 1.0f) - closeSize - m, headerY + (row - closeSize) / 2, closeSize,
                              closeSize };
    viewState.areas.grip = { viewState.areas.close.getX() - scaled (6, 1.0f) - scaled (12, 1.0f),
                             headerY + (row - closeSize) / 2, scaled (12, 1.0f), closeSize };
    const int countX = viewState.areas.tabs[2].getRight() + scaled (8, 1.0f);
    // Takes whatever is left between the last tab and the grip, and stops at 0 in a narrow window
    // instead of going negative.
    viewState.areas.targetCount = { countX, headerY,
                                    std::max (0, viewState.areas.grip.getX() - scaled (6, 1.0f) - countX), row };
    viewState.areas.headerBottom = headerY + row;

    // Row 2: presets, SAVE and the two grid steppers.
    const int y2 = scaled (6, 1.0f) + row + scaled (8, 1.0f);
    viewState.areas.row2Y = y2;
    const int stepperWidth = scaled (48, 1.0f);
    // Row 2 is built from the right. The steppers and SAVE have fixed widths, and the presets box
    // gets the remainder, which is why it comes last.
    viewState.areas.gridDivisions = { w - stepperWidth - m, y2, stepperWidth, row };
    viewState.areas.gridLines = { viewState.areas.gridDivisions.getX() - scaled (4, 1.0f) - stepperWidth, y2,
                                  stepperWidth, row };
    // The gap between SAVE and the steppers is 13 pixels. 13 / 2 is cut to 6, so the one-pixel
    // line has 6 free pixels on each side.
    viewState.areas.separatorX = viewState.areas.gridLines.getX() - scaled (13, 1.0f) / 2 - 1;
    controls.saveButton.setBounds (viewState.areas.gridLines.getX() - scaled (13, 1.0f) - scaled (44, 1.0f), y2,
                                   scaled (44, 1.0f), row);
    viewState.areas.presets = { m, y2, std::max (0, controls.saveButton.getX() - scaled (4, 1.0f) - m), row };
    controls.presetsBox.setBounds (viewState.areas.presets);

    // Row 3 and the canvas.
    const int y3 = y2 + row + scaled (6, 1.0f);
    const int yc = y3 + scaled (4, 1.0f) + row;
    // The 26 extra pixels for several targets are the same 26 that y5 moves down by for the SAME
    // CYCLES row, so the footer keeps its distance from the bottom edge.
    const int gap = scaled (state.multiTarget ? 38 : 12, 1.0f);
    // Subtracts everything above and below the canvas. At h = 400 with one target that is 12 + 117
    // + 90 = 219, leaving 181; with several targets it is 245, leaving 155. The floor of 100 is
    // reached at h = 319 and h = 345, and in a shorter window the rows below stop moving up.
    const int canvasHeight = std::max (scaled (100, 1.0f), h - (gap + scaled (12 + 3 + 8 + 24 + 66 + 4, 1.0f) + yc));
    controls.shapeCanvas.setBounds (m, yc, w - 2 * m, canvasHeight);
    controls.speedCanvas.setBounds (m, yc, w - 2 * m, canvasHeight);
    // DEPTH puts nothing in row 3, so its canvas starts there. The added 26 pixels are the row of
    // 22 and the gap of 4, which brings its bottom edge level with the other two canvases.
    controls.depthCanvas.setBounds (m, y3, w - 2 * m, canvasHeight + scaled (26, 1.0f));

    // Row 3 on SHAPE: "Nudge" < >, "Flip" H V.
    const auto smallFont = makeUiFont (10.0f);
    const int nudgeWidth = scaled (6, 1.0f) + (int) std::ceil (smallFont.getStringWidthFloat ("Nudge"));
    const int flipWidth = scaled (6, 1.0f) + (int) std::ceil (smallFont.getStringWidthFloat ("Flip"));
    // Shares out what remains after the margins, both captions and the gaps of 3, 14 and 3. The
    // division can drop up to 3 pixels; the last button picks them up by ending at the right
    // margin instead of using this width.
    const int editWidth =
        std::max (0, (w - 2 * scaled (3, 1.0f) - 2 * m - scaled (14, 1.0f) - flipWidth - nudgeWidth) / 4);
    controls.nudgeCaption.setBounds (m, y3, nudgeWidth, row);
    controls.editButtons[0].setBounds (controls.nudgeCaption.getRight(), y3, editWidth, row);
    controls.editButtons[1].setBounds (controls.editButtons[0].getRight() + scaled (3, 1.0f), y3, editWidth, row);
    controls.flipCaption.setBounds (controls.editButtons[1].getRight() + scaled (14, 1.0f), y3, flipWidth, row);
    controls.editButtons[2].setBounds (controls.flipCaption.getRight(), y3, editWidth, row);
    controls.editButtons[3].setBounds (controls.editButtons[2].getRight() + scaled (3, 1.0f), y3,
                                       std::max (0, w - m - controls.editButtons[2].getRight() - scaled (3, 1.0f)),
                                       row);

    // Row 3 on SPEED: the "Keep fixed" heading, then START, END and BOTH.
    const int keepFixedRight = m + scaled (6, 1.0f) + (int) std::ceil (smallFont.getStringWidthFloat ("Keep fixed"));
    // Three touching pills of 44 pixels, or empty rectangles that drawPills() skips. The heading
    // gets no rectangle of its own: paint() fits it between the margin and the first pill.
    for (int i = 0; i < 3; ++i)
        viewState.areas.keepFixed[i] =
            state.held.keepFixedShown
                ? juce::Rectangle<int> (keepFixedRight + i * scaled (44, 1.0f), y3, scaled (44, 1.0f), row)
                : juce::Rectangle<int>();

    // Without the pills the readout takes the whole row from the left margin.
    const int readoutX = state.held.keepFixedShown ? viewState.areas.keepFixed[2].getRight() + scaled (8, 1.0f) : m;
    controls.speedReadout.setBounds (readoutX, y3, w - m - readoutX, row);

    // Row 4: shape or envelope buttons, SAVED and "+".
    const int y4 = yc + canvasHeight + scaled (6, 1.0f);
    // Spans row 3, the canvas and row 4: starting at y3, this height ends exactly at y4 + row.
    viewState.areas.presetGrid = { m, y3, w - 2 * m, 2 * row + scaled (4, 1.0f) + canvasHeight + scaled (6, 1.0f) };
    controls.plusButton.setBounds (w - m - row, y4, row, row);
    controls.savedButton.setBounds (controls.plusButton.getX() - scaled (4, 1.0f) - scaled (50, 1.0f), y4,
                                    scaled (50, 1.0f), row);
    const int right = controls.savedButton.getX() - scaled (8, 1.0f);
    // One extra gap is added so that each eighth of the span holds a button and the gap after it.
    const int span = right + scaled (3, 1.0f) - m;

    for (int k = 0; k < 8; ++k)
    {
        // Multiplying before dividing spreads the rounding over the row instead of piling it up at
        // the end. At w = 400, right is 306 and span is 299: button 0 covers 10 to 44, button 1
        // covers 47 to 81, button 2 covers 84 to 119, and the last one ends at 306 itself.
        const int left = m + span * k / 8;
        const int end = k == 7 ? right : m + span * (k + 1) / 8 - scaled (3, 1.0f);
        controls.shapeButtons[(size_t) k].setBounds (left, y4, std::max (0, end - left), row);
    }

    viewState.areas.envelopeHeading = { m, y4,
                                        scaled (6, 1.0f) + (int) std::ceil (smallFont.getStringWidthFloat ("Envelope")),
                                        row };
    const int headingRight = viewState.areas.envelopeHeading.getRight();
    // The five buttons are 34 pixels wide at most, and narrower when the room between the heading
    // and SAVED runs short.
    const int envelopeWidth =
        std::max (0, std::min (scaled (34, 1.0f), (right - 4 * scaled (3, 1.0f) - headingRight) / 5));

    for (int k = 0; k < 5; ++k)
        controls.envelopeButtons[(size_t) k].setBounds (headingRight + k * (envelopeWidth + scaled (3, 1.0f)), y4,
                                                        envelopeWidth, row);

    // Row 5: SAME CYCLES / SAME SPEED with several targets.
    int y5 = y4 + row + scaled (6, 1.0f);

    if (state.multiTarget)
    {
        // The two rectangles touch, so drawPills() shows them as one strip. The rate label follows
        // after 2 x 76 pixels and a gap of 8.
        viewState.areas.sameCycles = { m, y5, scaled (76, 1.0f), scaled (20, 1.0f) };
        viewState.areas.sameSpeed = { m + scaled (76, 1.0f), y5, scaled (76, 1.0f), scaled (20, 1.0f) };
        controls.rateLabel.setBounds (m + scaled (8 + 152, 1.0f), y5,
                                      getAppSettings().getBool ("lfoMatchSpeed") ? scaled (90, 1.0f) : 0,
                                      scaled (20, 1.0f));
        y5 += scaled (26, 1.0f);
    }
    else
    {
        // Drops the rectangles left from an earlier layout with several targets. The zero width
        // also makes updatePageVisibility() hide the rate label.
        viewState.areas.sameCycles = viewState.areas.sameSpeed = {};
        controls.rateLabel.setBounds ({});
    }

    // Slider rows.
    layoutValueRow (controls.cyclesCaption, controls.cyclesSlider, controls.cyclesEntry, y5);
    layoutValueRow (controls.depthCaption, controls.depthSlider, controls.depthEntry, y5 + row + scaled (4, 1.0f));

    // Buttons.
    const int y6 = y5 + 2 * row + scaled (4 + 8, 1.0f);
    viewState.areas.footerY = y6 - scaled (4, 1.0f);
    // The right-hand buttons chain leftwards from this one, each reading the x of the one placed
    // before, so their order matters. Each offset is gap plus width, as in 6 + 58.
    controls.applyButton.setBounds (w - m - scaled (70, 1.0f), y6, scaled (70, 1.0f), scaled (24, 1.0f));
    controls.bakeButton.setBounds (controls.applyButton.getX() - scaled (6 + 58, 1.0f), y6, scaled (58, 1.0f),
                                   scaled (24, 1.0f));
    controls.cancelButton.setBounds (controls.bakeButton.getX() - scaled (2 + 62, 1.0f), y6, scaled (62, 1.0f),
                                     scaled (24, 1.0f));
    controls.deleteButton.setBounds (m - scaled (8, 1.0f), y6, scaled (58, 1.0f), scaled (24, 1.0f));

    updatePageVisibility();
}

// Splits the box by fixed offsets: the icon is centred 10 pixels in, the number runs from 18
// pixels in to 12 before the right edge, and the arrows are centred 7 before it. At the width of
// 48 set in resized() the number has 18 pixels.
void LFODialog::drawGridStepper (juce::Graphics& g, juce::Rectangle<int> r, bool horizontal, int value)
{
    if (r.isEmpty())
        return;
    const auto& theme = getThemeManager();
    const bool light = theme.isLightTheme();
    const auto box = r.toFloat();
    g.setColour (juce::Colour (theme.getPanelColour()).withAlpha (1.0f));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colour (theme.getRaisedColour()).withAlpha (1.0f));
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);

    g.setColour (juce::Colour (theme.getSecondaryTextColour()));
    const float bx = box.getX() + 10.0f, cy = box.getCentreY();
    for (int i = -1; i <= 1; ++i)
    {
        // The three lines lie at -3.2, 0 and 3.2 from the icon's centre. Half the length and half
        // the thickness are subtracted because fillRect takes the top left corner.
        const float offset = 3.2f * (float) i;
        if (horizontal)
            g.fillRect (bx - 4.5f, cy + offset - 0.5f, 9.0f, 1.0f);
        else
            g.fillRect (bx + offset - 0.5f, cy - 4.5f, 1.0f, 9.0f);
    }

    g.setColour (juce::Colour (theme.getTextColour()));
    g.setFont (makeUiFontSemiBold (10.5f));
    g.drawText (juce::String (value),
                juce::Rectangle<float> (box.getX() + 18.0f, box.getY(),
                                        std::max (0.0f, box.getRight() - 12.0f - box.getX() - 18.0f), box.getHeight()),
                juce::Justification::centred, false);

    // The bases of the two arrows lie 1 pixel above and below the centre line, which leaves a gap
    // of 2 between them.
    const float ax = box.getRight() - 7.0f, half = 2.8f;
    juce::Path arrows;
    arrows.addTriangle (ax - half, cy - 1.0f, ax + half, cy - 1.0f, ax, cy - 5.0f);
    arrows.addTriangle (ax - half, cy + 1.0f, ax + half, cy + 1.0f, ax, cy + 5.0f);
    g.setColour (juce::Colour (light ? 0xff555555 : 0xffb0bec5));
    g.fillPath (arrows);
}

void LFODialog::paint (juce::Graphics& g)
{
    const auto& theme = getThemeManager();

    drawToolWindowFrame (g, getLocalBounds().toFloat(), 1.0f, (float) viewState.areas.footerY);

    g.setFont (makeUiFontSemiBold (14.0f));
    g.setColour (juce::Colour (theme.getTextColour()));
    g.drawText ("LFO", viewState.areas.title, juce::Justification::centredLeft, false);

    // A status text takes precedence over the count. Without one, three targets read "3 notes",
    // and a single target leaves the space blank.
    const auto headerText =
        state.statusText.isNotEmpty()
            ? state.statusText
            : (state.targetCount > 1 ? juce::String (state.targetCount) + " notes" : juce::String());

    if (headerText.isNotEmpty())
    {
        g.setFont (makeUiFont (10.5f));
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.drawText (headerText, viewState.areas.targetCount, juce::Justification::centredLeft, true);
    }

    static const char* const tabLabels[] = { "SHAPE", "DEPTH", "SPEED" };
    const juce::Colour tabColours[] = { juce::Colour (theme.getAccentColour()), juce::Colour (theme.getAccent3Colour()),
                                        juce::Colour (theme.getAccent2Colour()) };
    drawPills (g, viewState.areas.tabs, 3, state.page, tabLabels, tabColours, makeUiFontSemiBold (10.0f));

    drawGripDots (g, viewState.areas.grip.toFloat(), 1.0f);
    drawWindowCloseButton (g, viewState.areas.close.toFloat(), 1.0f, viewState.closeHovered);

    // The presets box's face (the box itself never shows; a press opens the preset view).
    {
        const auto r = viewState.areas.presets.toFloat();
        const juce::Colour panel (theme.getPanelColour());
        g.setColour ((viewState.presetsHovered ? panel.brighter (0.08f) : panel).withAlpha (1.0f));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (viewState.presetViewOpen ? juce::Colour (theme.getAccentColour())
                                              : juce::Colour (theme.getRaisedColour()).withAlpha (1.0f));
        g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
        // JUCE reports id 0 when nothing is selected; the placeholder then appears in the
        // secondary text colour.
        const bool selected = controls.presetsBox.getSelectedId() > 0;
        g.setFont (makeUiFont (11.5f));
        g.setColour (juce::Colour (selected ? theme.getTextColour() : theme.getSecondaryTextColour()));
        // The text starts 8 pixels in and is 28 narrower than the box, leaving 20 at the right,
        // clear of the chevron that begins 13.5 from the edge.
        g.drawText (selected ? controls.presetsBox.getText() : juce::String ("Presets..."),
                    r.withTrimmedLeft (8.0f).withWidth (std::max (0.0f, r.getWidth() - 28.0f)),
                    juce::Justification::centredLeft, true);
        juce::Path chevron;
        chevron.startNewSubPath (r.getRight() - 13.5f, r.getCentreY() - 1.8f);
        chevron.lineTo (r.getRight() - 10.0f, r.getCentreY() + 2.0f);
        chevron.lineTo (r.getRight() - 6.5f, r.getCentreY() - 1.8f);
        g.setColour (juce::Colour (theme.getAccentColour()));
        g.strokePath (chevron, juce::PathStrokeType (1.4f));
    }

    // The x works out as the window width less 117, so a window no wider than that gets no
    // separator.
    if (viewState.areas.separatorX > 0)
    {
        g.setColour (juce::Colour (theme.getRaisedColour()).withAlpha (0.8f));
        g.fillRect (viewState.areas.separatorX, viewState.areas.row2Y + scaled (3, 1.0f), 1,
                    scaled (22, 1.0f) - 2 * scaled (3, 1.0f));
    }

    auto& canvas = currentCanvas();
    // Both numbers come from the canvas that currentCanvas() returns, so they can differ from one
    // canvas to another.
    drawGridStepper (g, viewState.areas.gridLines, true, canvas.getSettings().valueDivisions);
    drawGridStepper (g, viewState.areas.gridDivisions, false, canvas.getSettings().timeDivisions);

    // While the preset view is open, the early return leaves out the envelope heading, the anchor
    // pills and the SAME CYCLES pair.
    if (viewState.presetViewOpen)
    {
        paintPresetView (g);
        return;
    }

    if (state.page != 0)
    {
        g.setFont (makeUiFont (10.0f));
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.drawText ("Envelope", viewState.areas.envelopeHeading, juce::Justification::centredLeft, false);
    }

    // Hidden anchors have empty rectangles at x 0, which would give the heading below a width of 0
    // - 10, hence the test.
    if (state.page == 2 && state.held.keepFixedShown)
    {
        static const char* const anchors[] = { "START", "END", "BOTH" };
        const auto a2 = juce::Colour (theme.getAccent2Colour());
        const juce::Colour colours[] = { a2, a2, a2 };
        g.setFont (makeUiFont (10.0f));
        g.setColour (juce::Colour (theme.getSecondaryTextColour()));
        g.drawText ("Keep fixed",
                    juce::Rectangle<int> (juce::roundToInt (10), viewState.areas.keepFixed[0].getY(),
                                          viewState.areas.keepFixed[0].getX() - juce::roundToInt (10),
                                          viewState.areas.keepFixed[0].getHeight()),
                    juce::Justification::centredLeft, true);
        drawPills (g, viewState.areas.keepFixed, 3, state.held.speedAnchor, anchors, colours,
                   makeUiFontSemiBold (9.5f));
    }

    if (state.multiTarget)
    {
        static const char* const labels[] = { "SAME CYCLES", "SAME SPEED" };
        const auto accent = juce::Colour (theme.getAccentColour());
        const juce::Colour colours[] = { accent, accent };
        const juce::Rectangle<int> rects[] = { viewState.areas.sameCycles, viewState.areas.sameSpeed };
        drawPills (g, rects, 2, getAppSettings().getBool ("lfoMatchSpeed") ? 1 : 0, labels, colours,
                   makeUiFontSemiBold (9.5f));
    }
}

} // namespace velmora::ui

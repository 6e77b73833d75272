/*
 * Works out the geometry of the equation window and paints what its child components do not draw
 * themselves. layoutControls() turns the width, the settings and the open state of the extra
 * section into rectangles kept in layout and into bounds for editors, sliders and buttons, and
 * paint() then draws into those same rectangles, so layout has to run first whenever one of these
 * inputs changes. The height functions work in unscaled units while layoutControls() works in
 * scaled pixels, and both must keep the same figures. The preset and mode chip rectangles are
 * filled in during paint(), so they are current once a paint has run.
 */
#include "ui/tools/EquationDialog.h"

#include "ui/tools/EquationText.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour hintColour (0xff64748b);
const juce::Colour quietText (0xff94a3b8);
const juce::Colour green (0xff22c55e);

juce::Rectangle<int> rounded (juce::Rectangle<float> r) { return r.toNearestInt(); }

// Lays the text out as glyphs and measures their box; the -1 takes in the whole line and the final
// true counts whitespace as well.
float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

/** Flows chips of the given widths into rows of rowWidth with a gap; returns the number of rows (at least 1). */
template <typename PlaceChip>
int flowChips (const std::vector<float>& widths, float rowWidth, float gap, PlaceChip&& place)
{
    // Starting at 1 means an empty list still reports one row, so the (rows - 1) in the height
    // formulas cannot go negative.
    int rows = 1;
    float x = 0.0f;
    bool rowEmpty = true;

    for (std::size_t i = 0; i < widths.size(); ++i)
    {
        // The rowEmpty test keeps a chip wider than the whole row from wrapping for ever: it stays
        // alone in its row and overhangs. The trailing gap is not counted against the row. With
        // rowWidth 100, gap 5 and widths 60, 30 and 20, the second chip sits at 65 and ends at 95,
        // while the third would end at 120 and opens row two.
        if (! rowEmpty && x + widths[i] > rowWidth)
        {
            ++rows;
            x = 0.0f;
            rowEmpty = true;
        }

        // The callback gets x relative to the row's start and a row index from zero, so the caller
        // adds its own origin.
        place (i, x, rows - 1);
        x += widths[i] + gap;
        rowEmpty = false;
    }

    return rows;
}

// Widths come back in scaled pixels, in preset order: the text in the regular face plus 8 units of
// padding on each side. A lit chip is drawn in the semibold face and has just that padding to grow
// into.
std::vector<float> presetChipWidths (float s)
{
    std::vector<float> widths;
    const auto font = makeUiFont (10.5f * s);

    for (const auto& preset : EquationGen::equationPresets())
        widths.push_back (textWidth (font, equationtext::toJuce (preset.name)) + 16.0f * s);

    return widths;
}
} // namespace

//==============================================================================
float EquationDialog::equationBoxHeight() const
{
    // Counts lines as one plus the number of line breaks, found by comparing the length with and
    // without them. "a", "b" and "c" on three lines have length 5 against 3, which gives 3 lines
    // and a height of 3 * 18 + 12 = 66. A break at the very end counts as a further, empty line.
    const auto text = equationtext::toJuce (settings.text);
    const int lines = 1 + text.length() - text.removeCharacters ("\n").length();

    if (text.isEmpty() || lines <= 1)
        return 48.0f;

    // Growth stops at seven lines, 138 units, so a long program cannot push the rest of the window
    // down without limit.
    return (float) juce::jmin (lines, 7) * 18.0f + 12.0f;
}

// Repeats in unscaled units the row count that layoutControls() makes in pixels. Margin, gap and
// chip height must match there, or the window's height and its contents drift apart.
float EquationDialog::presetsAreaHeight() const
{
    const float s = scale();
    // Before the window has a width, 460 units stand in, so a height can already be worked out.
    const float w = getWidth() > 0 ? (float) getWidth() / s : 460.0f;
    auto widths = presetChipWidths (s);

    // The text was measured at the current scale; dividing by it brings the widths into the same
    // units as w and the gap.
    for (auto& width : widths)
        width /= s;

    const int rows = flowChips (widths, w - 28.0f, 5.0f, [] (std::size_t, float, int) {});
    // A row is an 18 unit chip plus a 5 unit gap, and the last row has no gap: three rows take 2 *
    // 23 + 18 = 64.
    return (float) (rows - 1) * 23.0f + 18.0f;
}

// Counts the sliders with the same test layoutControls() uses to show them. If one of the two
// changes, the other must follow, because each slider adds height.
int EquationDialog::shownSliderCount() const
{
    const auto program = EquationGen::parseEquation (settings.text);

    // A program with an error, or one without a y expression to evaluate (negative yRoot), shows
    // no sliders even if it mentions parameters.
    if (! equationtext::toJuce (program.error).isEmpty() || program.yRoot < 0)
        return 0;

    return (int) program.usesA + (int) program.usesB + (int) program.usesC + (int) program.usesD;
}

void EquationDialog::layoutControls()
{
    const float s = scale();
    // Runs ahead of the width check, so the fonts follow the scale even when nothing can be placed
    // yet.
    applyFieldFonts (s);
    const float W = (float) getWidth();
    // The content width between the two 14 unit side margins; most rows below span it.
    const float e = W - 28.0f * s;

    // Nothing to place before the owner gives the window its width
    if (W <= 0.0f)
        return;

    layout.titleBar = { 14.0f * s, 10.0f * s, e - 20.0f * s, 22.0f * s };
    layout.closeBox = { W - 14.0f * s - 18.0f * s, 10.0f * s, 18.0f * s, 22.0f * s };

    const float boxHeight = equationBoxHeight() * s;
    equationEditor->setBounds (rounded ({ 14.0f * s, 38.0f * s, e, boxHeight }));
    equationEditor->setVisible (true);

    layout.statusLine = { 14.0f * s, 38.0f * s + boxHeight + 4.0f * s, e, 14.0f * s };

    // Just the row count is needed here, hence the empty callback. paint() repeats the flow with
    // the same widths, gap and row width, so the chips fill exactly the rows reserved.
    const int rows = flowChips (presetChipWidths (s), e, 5.0f * s, [] (std::size_t, float, int) {});
    layout.presetsArea = { 14.0f * s, layout.statusLine.getY() + 20.0f * s, e,
                           18.0f * s + 23.0f * s * (float) (rows - 1) };

    // Only the parameters a valid equation uses get a slider
    const auto program = EquationGen::parseEquation (settings.text);
    const bool usable = equationtext::toJuce (program.error).isEmpty() && program.yRoot >= 0;
    // The order a, b, c, d is the index order of paramSliders, and paint() derives each slider's
    // letter from that index.
    sliderShown = { usable && program.usesA, usable && program.usesB, usable && program.usesC,
                    usable && program.usesD };

    float y = layout.presetsArea.getBottom() + 8.0f * s;

    for (std::size_t i = 0; i < paramSliders.size(); ++i)
    {
        paramSliders[i].setVisible (sliderShown[i]);

        if (sliderShown[i])
        {
            // The slider starts 18 units inside the margin to leave room for its letter, which
            // paint() draws to its left. Hidden sliders do not advance y, so the shown ones close
            // up without holes.
            paramSliders[i].setBounds (rounded ({ 32.0f * s, y, e - 18.0f * s, 20.0f * s }));
            y += 22.0f * s;
        }
    }

    // The preview follows the last shown slider (22 units a slider, as the owner's height counts them)
    const float afterSliders = y - 8.0f * s;
    // Takes back the 8 unit gap y started with and leaves 6 instead. Without sliders the preview
    // begins 6 units below the presets; with two it begins 2 * 22 + 6 = 50 below.
    layout.previewBox = { 14.0f * s, afterSliders + 6.0f * s, e, 110.0f * s };

    layout.modeRow = { 14.0f * s, layout.previewBox.getY() + 118.0f * s, e, 20.0f * s };

    // Of these 42 units the mode row takes 20; the rest leaves space for the captions
    // drawFieldLabel() puts in the 14 units above each field.
    const float fieldsY = layout.modeRow.getY() + 42.0f * s;
    // Four equal columns with three 8 unit gaps. At scale 1 and a width of 460, e is 432 and f is
    // 102, so the columns start at 14, 124, 234 and 344 and the last ends at 446, right on the
    // margin.
    const float f = (e - 24.0f * s) / 4.0f;
    const auto fieldX = [&] (int k) { return 14.0f * s + (float) k * (f + 8.0f * s); };

    juce::TextEditor* const mainFields[] = { startBarField.get(), lengthField.get(), spanField.get(),
                                             centreField.get() };

    for (int k = 0; k < 4; ++k)
    {
        mainFields[k]->setBounds (rounded ({ fieldX (k), fieldsY, f, 26.0f * s }));
        mainFields[k]->setVisible (true);
    }

    layout.moreToggle = { 14.0f * s, fieldsY + 40.0f * s, 80.0f * s, 28.0f * s };
    const float buttonsY = layout.moreToggle.getY();
    // The three buttons are placed from the right edge with 6 units between them, so they keep
    // their distance from it at each width.
    playButton.setBounds (rounded ({ W - 14.0f * s - 286.0f * s, buttonsY, 90.0f * s, 28.0f * s }));
    cancelButton.setBounds (rounded ({ W - 14.0f * s - 190.0f * s, buttonsY, 90.0f * s, 28.0f * s }));
    placeButton.setBounds (rounded ({ W - 14.0f * s - 94.0f * s, buttonsY, 94.0f * s, 28.0f * s }));

    juce::TextEditor* const moreFields[] = { xFromField.get(), xToField.get(), breakField.get(), clipField.get() };

    for (auto* field : moreFields)
        field->setVisible (moreOpen);

    // Semitones per y mean something just in the "1 y = N st" mapping, so the field also stays
    // hidden while the span is fitted.
    semitonesPerYField->setVisible (moreOpen && ! settings.fitSpan);

    if (moreOpen)
    {
        const float moreY = buttonsY + 60.0f * s;

        for (int k = 0; k < 4; ++k)
            moreFields[k]->setBounds (rounded ({ fieldX (k), moreY, f, 24.0f * s }));

        const float y1 = moreY + 26.0f * s;
        layout.mappingLabel = { 14.0f * s, y1, 90.0f * s, 20.0f * s };
        layout.fitChip = { 104.0f * s, y1, 80.0f * s, 20.0f * s };
        layout.perYChip = { 188.0f * s, y1, 80.0f * s, 20.0f * s };
        // The width e - 262 makes the field end on the right margin, since 276 + e - 262 equals 14
        // + e.
        semitonesPerYField->setBounds (rounded ({ 276.0f * s, y1, e - 262.0f * s, 20.0f * s }));

        const float y2 = y1 + 26.0f * s;
        layout.stepLabel = { 14.0f * s, y2, 90.0f * s, 20.0f * s };

        for (std::size_t k = 0; k < layout.stepChips.size(); ++k)
            layout.stepChips[k] = { 104.0f * s + 50.0f * s * (float) k, y2, 46.0f * s, 20.0f * s };

        const float y3 = y2 + 26.0f * s;
        layout.snapLabel = { 14.0f * s, y3, 90.0f * s, 20.0f * s };

        for (std::size_t k = 0; k < layout.snapChips.size(); ++k)
            layout.snapChips[k] = { 104.0f * s + 82.0f * s * (float) k, y3, 78.0f * s, 20.0f * s };

        layout.helpText = { 14.0f * s, y3 + 30.0f * s, e, 36.0f * s };
    }
    else
    {
        // A closed section has nothing to press
        layout.mappingLabel = layout.fitChip = layout.perYChip = layout.stepLabel = layout.snapLabel =
            layout.helpText = {};
        // An empty rectangle contains no point, so positions left from an open section cannot
        // match the mouse any more.
        layout.stepChips = {};
        layout.snapChips = {};
    }

    // The rectangles in layout are drawn by paint(), so moving them has no visible effect until a
    // repaint.
    repaint();
}

//==============================================================================
bool EquationDialog::mouseOver (juce::Rectangle<float> r) const
{
    // Passing true counts the mouse as over the window while it is above a child component too.
    // The answer holds for the moment of the call, so a hover colour changes when the next paint
    // asks again.
    return isMouseOver (true) && r.contains (getMouseXYRelative().toFloat());
}

// Lit wins over hover, so a lit chip looks the same with the mouse on it. The outline is pulled in
// by half a pixel so that its one pixel stroke stays inside r.
void EquationDialog::drawChip (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool lit) const
{
    const float s = scale();
    g.setColour (lit ? juce::Colour (0x2e22c55e) : juce::Colour (0xff0d1320));
    g.fillRoundedRectangle (r, 3.0f * s);
    g.setColour (lit             ? juce::Colour (0xe622c55e)
                 : mouseOver (r) ? juce::Colour (0xff475569)
                                 : juce::Colour (0xff243044));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f * s, 1.0f);
    g.setColour (lit ? juce::Colours::white : quietText);
    g.setFont (lit ? makeUiFontSemiBold (10.5f * s) : makeUiFont (10.5f * s));
    g.drawText (label, r, juce::Justification::centred, true);
}

// Takes its position from the editor's own bounds, so the caption follows layoutControls() unaided
// and disappears together with a hidden field.
void EquationDialog::drawFieldLabel (juce::Graphics& g, const juce::TextEditor* editor, const juce::String& label) const
{
    if (editor == nullptr || ! editor->isVisible())
        return;

    const float s = scale();
    const auto b = editor->getBounds().toFloat();
    g.setColour (hintColour);
    g.setFont (makeUiFont (10.0f * s));
    g.drawText (label, juce::Rectangle<float> (b.getX(), b.getY() - 14.0f * s, b.getWidth(), 13.0f * s),
                juce::Justification::bottomLeft, true);
}

void EquationDialog::paint (juce::Graphics& g)
{
    const float s = scale();
    const auto bounds = getLocalBounds().toFloat();
    const float W = bounds.getWidth();

    // Background (solid: the notes under the window do not show through), outline and the top highlight
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0e1220), 0.0f, 0.0f, juce::Colour (0xff060a12), 0.0f,
                                             bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f * s, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    // Inset by the corner radius at both ends, so the highlight stays on the straight part of the
    // top edge.
    g.fillRect (juce::Rectangle<float> (6.0f * s, 0.0f, W - 12.0f * s, 1.0f));

    // Title, hint and the close mark
    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (13.0f * s));
    g.drawText ("EQUATION", layout.titleBar, juce::Justification::centredLeft, true);

    g.setColour (hintColour);
    g.setFont (makeUiFont (10.5f * s));
    const auto hint = juce::String (settings.beatsMapping ? "x = beats from the start, 1 y = an octave"
                                                          : "x runs across the bars, y is pitch")
                      + "  -  Cmd/Ctrl+Enter: place  (Y)";
    g.drawText (hint,
                juce::Rectangle<float> (layout.titleBar.getX() + 84.0f * s, layout.titleBar.getY(),
                                        juce::jmax (0.0f, layout.titleBar.getWidth() - 84.0f * s),
                                        layout.titleBar.getHeight()),
                juce::Justification::centredLeft, true);

    g.setColour (mouseOver (layout.closeBox) ? juce::Colours::white : quietText);
    g.setFont (makeUiFontSemiBold (14.0f * s));
    g.drawText ("x", layout.closeBox, juce::Justification::centred, false);

    // Status: the error in red, else the note count
    g.setFont (makeUiFont (10.5f * s));

    if (previewError.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff87171));
        g.drawText (previewError, layout.statusLine, juce::Justification::centredLeft, true);
    }
    else
    {
        const auto n = previewNotes.size();
        auto status = juce::String ((int) n) + (n == 1 ? " note" : " notes");

        // The remark about breaks belongs to glide mode, and it appears once the curve has
        // actually come out in more than one piece.
        if (! settings.notesMode && n > 1)
            status << "  -  breaks where the curve jumps or leaves the window";

        g.setColour (quietText);
        g.drawText (status, layout.statusLine, juce::Justification::centredLeft, true);
    }

    // Preset chips, flowed from the top left of their area
    {
        const auto widths = presetChipWidths (s);
        const auto& presets = EquationGen::equationPresets();
        const auto text = equationtext::toJuce (settings.text);
        // Sized before the flow because the callback writes by index; without this it would write
        // past the end.
        layout.presetChipRects.assign (widths.size(), {});
        flowChips (widths, layout.presetsArea.getWidth(), 5.0f * s,
                   [&] (std::size_t i, float x, int row)
                   {
                       layout.presetChipRects[i] = { layout.presetsArea.getX() + x,
                                                     layout.presetsArea.getY() + 23.0f * s * (float) row, widths[i],
                                                     18.0f * s };
                   });

        // A chip is lit while the equation text equals its preset exactly, so typing one more
        // character unlights it.
        for (std::size_t i = 0; i < layout.presetChipRects.size() && i < presets.size(); ++i)
            drawChip (g, layout.presetChipRects[i], equationtext::toJuce (presets[i].name),
                      text == equationtext::toJuce (presets[i].text));
    }

    // The parameter letters left of their sliders
    g.setColour (quietText);
    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f * s, juce::Font::bold));

    for (std::size_t i = 0; i < paramSliders.size(); ++i)
    {
        if (! sliderShown[i])
            continue;

        const auto b = paramSliders[i].getBounds().toFloat();
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('a' + (int) i)),
                    juce::Rectangle<float> (b.getX() - 16.0f * s, b.getY(), 12.0f * s, b.getHeight()),
                    juce::Justification::centredRight, false);
    }

    paintPreview (g);

    // Mode row
    const auto row = layout.modeRow;
    // These three rectangles depend just on the mode row, two from its left edge and one from its
    // right.
    layout.glideChip = { row.getX(), row.getY(), 64.0f * s, row.getHeight() };
    layout.notesChip = { row.getX() + 68.0f * s, row.getY(), 64.0f * s, row.getHeight() };
    layout.beatsChip = { row.getRight() - 118.0f * s, row.getY(), 118.0f * s, row.getHeight() };
    drawChip (g, layout.glideChip, "Glide", ! settings.notesMode);
    drawChip (g, layout.notesChip, "Notes", settings.notesMode);
    drawChip (g, layout.beatsChip, juce::String::fromUTF8 ("Beats \xc2\xb7 octaves"),
              settings.beatsMapping && ! settings.fitSpan);
    g.setColour (hintColour);
    g.setFont (makeUiFont (10.0f * s));
    // The text runs from 140 units, past the two left chips, to 6 units before the right one: a
    // 432 unit row leaves 432 - 140 - 124 = 168. The clamps keep a narrow window from producing a
    // negative width.
    g.drawText (settings.notesMode ? "one note per step" : "one bending MPE note per piece",
                juce::Rectangle<float> (row.getX() + 140.0f * s, row.getY(),
                                        juce::jmax (juce::jmax (row.getWidth() - 140.0f * s, 0.0f) - 124.0f * s, 0.0f),
                                        row.getHeight()),
                juce::Justification::centredLeft, true);

    drawFieldLabel (g, startBarField.get(), "Start bar");
    drawFieldLabel (g, lengthField.get(), "Length (bars)");
    // One editor serves both mappings, so its caption has to say which of the two meanings the
    // number has.
    drawFieldLabel (g, spanField.get(), settings.fitSpan ? "Pitch span (st)" : "1 y = (st)");
    drawFieldLabel (g, centreField.get(), "Centre");

    g.setColour (mouseOver (layout.moreToggle) ? juce::Colours::white : quietText);
    g.setFont (makeUiFont (11.0f * s));
    g.drawText (moreOpen ? "More  ^" : "More  v", layout.moreToggle, juce::Justification::centredLeft, false);

    if (moreOpen)
        paintMoreSection (g);
}

// Called while the section is open; closed, layoutControls() has emptied the rectangles used here.
void EquationDialog::paintMoreSection (juce::Graphics& g)
{
    const float s = scale();
    drawFieldLabel (g, xFromField.get(), "x from");
    drawFieldLabel (g, xToField.get(), "x to");
    drawFieldLabel (g, breakField.get(), "Break at jumps over (st)");
    drawFieldLabel (g, clipField.get(), "Clip past span (st)");

    g.setColour (hintColour);
    g.setFont (makeUiFont (10.5f * s));
    g.drawText ("Mapping", layout.mappingLabel, juce::Justification::centredLeft, true);
    g.drawText ("Step (Notes)", layout.stepLabel, juce::Justification::centredLeft, true);
    g.drawText ("Snap", layout.snapLabel, juce::Justification::centredLeft, true);

    drawChip (g, layout.fitChip, "Span (fit)", settings.fitSpan);
    drawChip (g, layout.perYChip, "1 y = N st", ! settings.fitSpan);

    // Lengths in beats, where a quarter note is 1, in the same order as stepNames. Both arrays
    // need an entry for each step chip. A step that matches none of them, such as 0.3, leaves all
    // four unlit.
    constexpr double steps[] = { 1.0, 0.5, 0.25, 0.125 };
    const char* const stepNames[] = { "1/4", "1/8", "1/16", "1/32" };

    for (std::size_t k = 0; k < layout.stepChips.size(); ++k)
        drawChip (g, layout.stepChips[k], stepNames[k], std::abs (settings.stepBeats - steps[k]) < 1e-9);

    const char* const snapNames[] = { "Off", "Semitone", "Scale / grid" };

    // The snap setting is the chip's index, so reordering these names would change what a stored
    // value means.
    for (std::size_t k = 0; k < layout.snapChips.size(); ++k)
        drawChip (g, layout.snapChips[k], snapNames[k], settings.snap == (int) k);

    g.setColour (hintColour);
    g.setFont (makeUiFont (9.5f * s));
    // Up to three lines; the minimum scale of 1.0 forbids squeezing the letters to make the text
    // fit.
    g.drawFittedText (
        "One statement per line:  K(d) = 4.7e^(-12d) - 2.2   u = x mod 4   c = (0, 7, 12)  (c[i] wraps)   "
        "y = ...   Piecewise: { a if cond, b otherwise } - no otherwise = silence.  defined for cond.  "
        "sin cos tan abs sqrt log exp floor ceil round min max mod clamp, pi e, |x|, a b c d = sliders",
        layout.helpText.toNearestInt(), juce::Justification::topLeft, 3, 1.0f);
}

// Works in two passes: the first finds the range of beats and pitches, the second maps the notes
// into the box. The picture therefore stretches to fill the box and shows the form of the curve,
// not its absolute pitch or length.
void EquationDialog::paintPreview (juce::Graphics& g) const
{
    const float s = scale();
    const auto box = layout.previewBox;
    g.setColour (juce::Colour (0xff12161d));
    g.fillRoundedRectangle (box, 4.0f * s);
    g.setColour (juce::Colour (0xff1f2630));

    // Rounding down to a whole pixel keeps the one pixel quarter lines from blurring across two.
    for (int k = 1; k <= 3; ++k)
        g.fillRect (juce::Rectangle<float> (box.getX(), std::floor (box.getY() + box.getHeight() * (float) k / 4.0f),
                                            box.getWidth(), 1.0f));

    // Without notes the range below would keep its inverted start values, so the empty grid is the
    // whole picture.
    if (previewNotes.empty())
        return;

    // Each bound starts at the far end so the first note replaces it. The upper ones need
    // lowest(), because min() of a double is the smallest positive value, not the most negative.
    double firstBeat = std::numeric_limits<double>::max(), lastBeat = std::numeric_limits<double>::lowest();
    double lowPitch = std::numeric_limits<double>::max(), highPitch = std::numeric_limits<double>::lowest();

    for (const auto& note : previewNotes)
    {
        firstBeat = std::min (firstBeat, note.start);
        lastBeat = std::max (lastBeat, note.start + note.length);
        const double base = note.pitch + note.micro;

        if (note.pitchPoints.empty())
        {
            lowPitch = std::min (lowPitch, base);
            highPitch = std::max (highPitch, base);
        }

        // Curve values are offsets from the base pitch. For a note with points the base itself
        // does not widen the range, since the line need not pass through it.
        for (const auto& point : note.pitchPoints)
        {
            lowPitch = std::min (lowPitch, base + point.value);
            highPitch = std::max (highPitch, base + point.value);
        }
    }

    // A flat curve would otherwise give a span of zero to divide by. A steady pitch of 60 becomes
    // 59.5 to 60.5 and is drawn halfway up.
    if (highPitch - lowPitch < 1.0)
    {
        lowPitch -= 0.5;
        highPitch += 0.5;
    }

    const auto plot = box.reduced (8.0f * s);
    // Keeps the division in xOf defined when the notes have no length at all.
    const double beatSpan = std::max (1e-9, lastBeat - firstBeat);
    const double pitchSpan = highPitch - lowPitch;
    const auto xOf = [&] (double beat)
    { return plot.getX() + (float) ((beat - firstBeat) / beatSpan) * juce::jmax (0.0f, plot.getWidth()); };
    // Screen y grows downwards, so the pitch is measured up from the bottom: between 60 and 72, a
    // pitch of 66 lands at half height.
    const auto yOf = [&] (double pitch)
    { return plot.getBottom() - (float) ((pitch - lowPitch) / pitchSpan) * juce::jmax (0.0f, plot.getHeight()); };

    g.setColour (green);
    const juce::PathStrokeType stroke (2.2f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    for (const auto& note : previewNotes)
    {
        juce::Path path;
        const double base = note.pitch + note.micro;

        if (note.pitchPoints.empty())
        {
            path.startNewSubPath (xOf (note.start), yOf (base));
            path.lineTo (xOf (note.start + note.length) - 1.0f, yOf (base));
        }
        else
        {
            bool first = true;

            for (const auto& point : note.pitchPoints)
            {
                // The point's t is a fraction of the note's length: in a note starting at beat 2
                // and lasting 4, t = 0.25 lies on beat 3.
                const juce::Point<float> p (xOf (note.start + point.t * note.length), yOf (base + point.value));

                if (first)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);

                first = false;
            }
        }

        // Each note is stroked as a path of its own, so no line joins one piece to the next across
        // a break.
        g.strokePath (path, stroke);
    }
}

} // namespace velmora::ui

/*
 * Runs the strum settings window: direction, amount, curve shape and end mode. The choice cells
 * are painted and hit-tested by the window itself from rectangles set in resized, while the curve
 * canvas, shape buttons, slider and Apply and Cancel are child components. User edits to the
 * settings end in changed, which marks the history dirty and asks for a preview. The history's
 * timer later commits the settings as one snapshot, and undo or redo writes a snapshot back
 * through the restore function. That function updates the controls silently, so that a restore is
 * not taken for a new edit.
 */
#include "ui/tools/StrumDialog.h"

#include "engine/settings/ThemeManager.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::Colour strumAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// A press above this height moves the window. The topmost cells start at 65, so none of them lies
// in the strip.
constexpr float strumDragStrip = 40.0f;

CurvePointList strumPresetPoints (int index)
{
    static const std::array<std::vector<std::pair<double, double>>, 3> presets { {
        { { 0.0, -1.0 }, { 1.0, 0.0 } },
        { { 0.0, -1.0 }, { 0.5, -0.75 }, { 0.8, -0.35 }, { 1.0, 0.0 } },
        { { 0.0, -1.0 }, { 0.2, -0.35 }, { 0.5, -0.1 }, { 1.0, 0.0 } },
    } };
    CurvePointList points;

    for (const auto& [t, value] : presets[(std::size_t) juce::jlimit (0, 2, index)])
        points.push_back (CurvePoint (t, value));

    return points;
}

// The icons are a separate table in the same coordinates as strumPresetPoints. The index order
// must match there, or a button would show one shape and load another.
std::vector<juce::Point<float>> strumPresetIcon (int index)
{
    static const std::array<std::vector<juce::Point<float>>, 3> icons { {
        { { 0.0f, -1.0f }, { 1.0f, 0.0f } },
        { { 0.0f, -1.0f }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1.0f, 0.0f } },
        { { 0.0f, -1.0f }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1.0f, 0.0f } },
    } };
    return icons[(std::size_t) juce::jlimit (0, 2, index)];
}

// Darkens the three colour channels and leaves alpha alone: a channel of 220 with 10/11 becomes
// 200. The factor must lie in 0..1, because a product above 255 would wrap in the cast to uint8.
juce::Colour strumScaledRgb (juce::Colour c, float factor)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::roundToInt ((float) c.getRed() * factor),
                                   (juce::uint8) juce::roundToInt ((float) c.getGreen() * factor),
                                   (juce::uint8) juce::roundToInt ((float) c.getBlue() * factor), c.getAlpha());
}

// Selects the colours of the lit cell only; unlit cells look the same in both. accent uses a
// translucent accent colour, while endMode darkens its RGB and keeps its alpha.
enum class StrumCellLook
{
    accent,
    endMode
};

/** One group of choice cells: the shadow, each cell's body (outer corners rounded on the first and last),
    the separators and the centred labels.
*/
void paintStrumCells (juce::Graphics& g, const juce::Rectangle<float>* cells, int count, int selected,
                      const char* const* labels, float fontHeight, StrumCellLook look)
{
    // Cells are empty until resized has run, and the preset cells also when the window is too
    // narrow to give them a width.
    if (count == 0 || cells[0].isEmpty())
        return;

    const auto accent = strumAccent();
    // The union of the first and last cell spans the whole group only because the cells stand in
    // one row from left to right.
    const auto group = cells[0].getUnion (cells[count - 1]);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (group.translated (0.0f, 2.0f).withTrimmedRight (1.0f), 4.0f);

    for (int i = 0; i < count; ++i)
    {
        const auto r = cells[i];
        // A selected value of -1 matches no index, so the group is drawn with no cell lit.
        const bool first = i == 0, last = i == count - 1, lit = i == selected;
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, first, last, first,
                                   last);

        juce::Colour top, bottom, line, outline;
        float lineHeight = 1.0f;

        if (! lit)
        {
            top = juce::Colour (0xf0040810);
            bottom = juce::Colour (0xe0080c14);
            line = juce::Colour (0x15ffffff);
            outline = juce::Colour (0xff475569);
        }
        else if (look == StrumCellLook::accent)
        {
            top = accent.withAlpha (0.4f);
            bottom = accent.withAlpha (0.1f);
            line = juce::Colours::white.withAlpha (0.18f);
            outline = accent.withAlpha (0.5f);
            lineHeight = 1.2f;
        }
        else
        {
            top = strumScaledRgb (accent, 10.0f / 11.0f);
            bottom = strumScaledRgb (accent, 5.0f / 7.0f);
            line = juce::Colours::white.withAlpha ((juce::uint8) 0x2e);
            outline = strumScaledRgb (accent, 2.0f / 3.0f);
            lineHeight = 1.2f;
        }

        g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
        g.fillPath (shape);
        g.setColour (line);
        // The highlight along the top edge starts 3 pixels in at a rounded corner, the corner
        // radius, so it does not stick out past the curve.
        g.fillRect (r.getX() + (first ? 3.0f : 0.0f), r.getY(),
                    r.getWidth() - (first ? 3.0f : 0.0f) - (last ? 3.0f : 0.0f), lineHeight);
        g.setColour (outline);
        g.strokePath (shape, juce::PathStrokeType (0.8f));

        // The separator is centred on the edge shared with the previous cell. Drawing it with the
        // right-hand cell puts it on top of both bodies.
        if (! first)
        {
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRect (r.getX() - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
        }

        g.setFont (lit ? makeUiFontSemiBold (fontHeight) : makeUiFont (fontHeight));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawText (labels[i], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (lit ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawText (labels[i], r, juce::Justification::centred, false);
    }
}
} // namespace

//==============================================================================
juce::String StrumDialog::amountTimeText (double ms)
{
    // NaN and infinity stop here, before the cast to int below, which is undefined for them.
    if (! std::isfinite (ms))
        return "0ms";

    if (ms < 999.5)
        return juce::String ((int) std::floor (ms + 0.5)) + "ms"; // halves round up: 62.5 shows 63

    const double seconds = ms / 1000.0;

    // The choice of decimals uses the rounded value: 9.996 rounds to 10.0 and shows "10.0s", where
    // testing the raw value would show "10.00" before trimming. 9.99 keeps two decimals.
    if (std::round (seconds * 100.0) / 100.0 >= 10.0)
        return juce::String (seconds, 1) + "s";

    auto text = juce::String (seconds, 2);

    // Trailing zeros go, but one decimal stays: "1.50" becomes "1.5" and "1.00" becomes "1.0",
    // where the length test ends the loop.
    while (text.length() >= 4 && text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    return text + "s";
}

// The HistSnap given to the history is only a start value. The first commitPending after
// bindHistory replaces it with a real capture and records no undo step.
StrumDialog::StrumDialog()
    : history (HistSnap { 0, 0, 0.125, false, 42, {}, 0 })
{
    setComponentID ("roll.strum");
    applyButton.setComponentID ("roll.strum.apply");
    cancelButton.setComponentID ("roll.strum.cancel");
    shapeCanvas.getSettings().timeDivisions = 8;
    shapeCanvas.getSettings().valueDivisions = 4;
    // Filled before onChange is assigned, so loading the first curve does not reach changed.
    shapeCanvas.setPoints (strumPresetPoints (0));
    shapeCanvas.onChange = [this] { changed(); };
    addAndMakeVisible (shapeCanvas);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = shapeButtons[(std::size_t) i];
        button.setIconPoints (strumPresetIcon (i));
        button.setFramed (false);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        button.onClick = [this, i] { chooseShapePreset (i); };
        addAndMakeVisible (button);
    }

    amountCaption.setText ("Amount", juce::dontSendNotification);
    amountCaption.setFont (makeUiFont (15.0f));
    amountCaption.setColour (juce::Label::textColourId, juce::Colours::white);
    amountCaption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (amountCaption);

    amountValue.setFont (makeUiFont (15.0f));
    amountValue.setJustificationType (juce::Justification::centredRight);
    amountValue.setEditable (false, false, false);
    amountValue.setColour (juce::Label::textColourId, strumAccent());
    amountValue.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (amountValue);

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    amountSlider.setLookAndFeel (&sliderLook);
    // The amount is in beats, from 1/32 to 2 in steps of 1/32.
    amountSlider.setRange (1.0 / 32.0, 2.0, 1.0 / 32.0);
    amountSlider.onValueChange = [this]
    {
        amount = amountSlider.getValue();
        // Moving the slider marks the amount as free, which turns off the preset cells even when
        // the value equals one of them.
        amountFree = true;
        updateAmountLabel();
        changed();
    };
    addAndMakeVisible (amountSlider);

    setUpApplyAndCancel (*this, applyButton, cancelButton, onApply, onCancel, juce::Colour (0xffef4444), false);

    selectShapePreset (0);
    bindHistory();

    // Delivered on the next turn of the message loop, once the launcher has set the callbacks: the first preview
    amountSlider.setValue (0.125, juce::sendNotificationAsync);
    // The slider's own notification comes later, so the label is filled here and is not blank
    // until then.
    updateAmountLabel();
}

// The slider holds only a plain pointer to sliderLook, so it is detached before the members are
// destroyed.
StrumDialog::~StrumDialog() { amountSlider.setLookAndFeel (nullptr); }

void StrumDialog::bindHistory()
{
    // HistSnap is filled by position, so this order has to match its fields and the initial value
    // in the constructor.
    history.capture = [this]
    { return HistSnap { direction, endMode, amount, amountFree, seed, shapeCanvas.points, shapePreset }; };
    history.restore = [this] (const HistSnap& s)
    {
        direction = s.direction;
        endMode = s.endMode;
        seed = s.seed;
        amount = s.amount;
        amountFree = s.amountFree;
        // Sent silently, since a notification would run onValueChange and set amountFree,
        // overwriting the flag just restored.
        amountSlider.setValue (s.amount, juce::dontSendNotification);
        updateAmountLabel();
        // Assigned directly instead of through setPoints, so the canvas reports no change and the
        // single changed call below makes the preview.
        shapeCanvas.points = s.shape;
        // An index into the old list could lie past the end of the restored one, so the selection
        // is dropped.
        shapeCanvas.selectedIndex = -1;
        shapeCanvas.repaint();
        selectShapePreset (s.shapePreset);
        // The history is in its restoring state here and ignores markDirty, so this call only
        // refreshes the preview and adds no step.
        changed();
        repaint();
    };
}

void StrumDialog::changed()
{
    // This only sets a flag. A drag therefore previews at each change, while the timer commits it
    // as one step after the mouse button is released.
    history.markDirty();

    if (onPreview)
        onPreview();
}

void StrumDialog::updateAmountLabel()
{
    // A tempo that is zero, negative or not finite falls back to 120. At 120 an amount of 0.125
    // beats is 60 / 120 * 0.125 * 1000 = 62.5 ms, shown as "63ms".
    const double bpm = tempoBpm > 0.0 && std::isfinite (tempoBpm) ? tempoBpm : 120.0;
    amountValue.setText (amountTimeText (60.0 / bpm * amount * 1000.0), juce::dontSendNotification);
    repaint();
}

// Updates the stored index and the button lights but not the curve, which lets restore call it
// after putting back an edited shape.
void StrumDialog::selectShapePreset (int index)
{
    shapePreset = juce::jlimit (0, 2, index);

    for (int i = 0; i < 3; ++i)
        shapeButtons[(std::size_t) i].setSelected (i == shapePreset);
}

// The seed is part of the history snapshot, so undo brings back the earlier random draw along with
// the direction.
void StrumDialog::chooseDirection (int index)
{
    direction = juce::jlimit (0, 2, index);

    // Every click on Random draws a new seed, so each click gives a new random strum
    if (direction == 2)
        seed = juce::Random::getSystemRandom().nextInt();

    changed();
    repaint();
}

void StrumDialog::chooseEndMode (int index)
{
    endMode = juce::jlimit (0, 1, index);
    changed();
    repaint();
}

void StrumDialog::chooseAmountPreset (int index)
{
    amount = amountPresets[(std::size_t) juce::jlimit (0, 5, index)];
    // Silent for the same reason as in restore: onValueChange would mark the amount as free and
    // the chosen cell would not light.
    amountSlider.setValue (amount, juce::dontSendNotification);
    amountFree = false;
    updateAmountLabel();
    changed();
    repaint();
}

void StrumDialog::chooseShapePreset (int index)
{
    shapeCanvas.setPoints (strumPresetPoints (index)); // previews through the canvas's change
    // The preview has already run at this point, but the history captures on a later commit, so
    // its step holds the new curve and the new index together.
    selectShapePreset (index);
}

bool StrumDialog::isAmountPresetLit (int index) const noexcept
{
    // The tolerance of 0.001 absorbs rounding and is far below the slider's step of 0.03125, so a
    // neighbouring slider value cannot match.
    return ! amountFree && index >= 0 && index < 6 && std::abs (amount - amountPresets[(std::size_t) index]) <= 0.001;
}

void StrumDialog::setStrumKeyText (const juce::String& keyText)
{
    strumKeyText = keyText;
    repaint();
}

//==============================================================================
void StrumDialog::resized()
{
    const float w = (float) getWidth();
    const auto trunc = [] (float v) { return std::floor (v); };

    directionRowY = 64.0f;
    directionCells = { juce::Rectangle<float> (104.0f, 65.0f, 58.0f, 30.0f),
                       { 162.0f, 65.0f, 58.0f, 30.0f },
                       { 220.0f, 65.0f, 72.0f, 30.0f } };

    // Places the buttons from the right edge with gaps of 4. At a width of 400 they start at 290,
    // 324 and 358, and the last ends at 388, 12 short of the edge.
    for (int i = 0; i < 3; ++i)
        shapeButtons[(std::size_t) i].setBounds (
            juce::Rectangle<float> (trunc (w - 12.0f - 30.0f * (float) (3 - i) - 4.0f * (float) (2 - i)), 64.0f, 30.0f,
                                    32.0f)
                .toNearestInt());

    shapeCanvas.setBounds (juce::Rectangle<float> (12.0f, 102.0f, std::max (w - 24.0f, 0.0f), 110.0f).toNearestInt());

    // The caption is measured in its font and grows past 95 if the text needs it; the slider start
    // below moves along with it.
    const float captionWidth = std::max (95.0f, trunc (makeUiFont (15.0f).getStringWidthFloat ("Amount") + 10.0f));
    amountCaption.setBounds (juce::Rectangle<float> (12.0f, 228.0f, captionWidth, 32.0f).toNearestInt());
    const float valueX = w - 12.0f - 65.0f;
    amountValue.setBounds (juce::Rectangle<float> (valueX, 228.0f, 65.0f, 32.0f).toNearestInt());
    const float sliderX = 12.0f + captionWidth + 12.0f;
    // The slider takes what is left between caption and value. At a width of 400 with a 95-wide
    // caption it runs from 119 to 317, and in a narrow window its width stops at 0.
    amountSlider.setBounds (
        juce::Rectangle<float> (sliderX, 228.0f, std::max (valueX - 6.0f - sliderX, 0.0f), 32.0f).toNearestInt());

    const float presetWidth = std::max (w - 24.0f, 0.0f) / 6.0f;

    for (int i = 0; i < 6; ++i)
        presetCells[(std::size_t) i] = { 12.0f + presetWidth * (float) i, 274.0f, presetWidth, 28.0f };

    const float endCaptionWidth =
        std::max (100.0f, trunc (makeUiFont (15.0f).getStringWidthFloat ("End Mode") + 10.0f));
    endModeCaption = { 12.0f, 320.0f, endCaptionWidth, 32.0f };
    endModeCells = { juce::Rectangle<float> (12.0f + endCaptionWidth + 8.0f, 323.0f, 84.0f, 26.0f),
                     { 12.0f + endCaptionWidth + 8.0f + 84.0f, 323.0f, 72.0f, 26.0f } };
    // One line falls in each gap: between the canvas and the amount row, between that row and the
    // presets, and between the presets and the end mode row.
    dividerY = { 218.0f, 264.0f, 310.0f };

    applyButton.setBounds ((int) w - 236, 360, 110, 36);
    cancelButton.setBounds ((int) w - 116, 360, 110, 36);
}

// Presses on the canvas, buttons and slider go to those children. The two amount labels let clicks
// through, but no cell lies under them.
void StrumDialog::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    const auto p = e.position;

    if (p.y < strumDragStrip)
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    // Neighbouring cells share an edge, and a rectangle excludes its right edge, so x = 162
    // belongs to the second cell alone.
    for (int i = 0; i < 3; ++i)
        if (directionCells[(std::size_t) i].contains (p))
            return chooseDirection (i);

    if (! presetCells[0].isEmpty())
        for (int i = 0; i < 6; ++i)
            if (presetCells[(std::size_t) i].contains (p))
                return chooseAmountPreset (i);

    for (int i = 0; i < 2; ++i)
        if (endModeCells[(std::size_t) i].contains (p))
            return chooseEndMode (i);
}

void StrumDialog::mouseDrag (const juce::MouseEvent& e)
{
    // The flag keeps a drag that began on a cell from moving the window. No constrainer is passed,
    // so the position is not limited here.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void StrumDialog::mouseUp (const juce::MouseEvent&) { dragging = false; }

//==============================================================================
void StrumDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = strumAccent();

    toolframe::paintBody (g, w, h, toolframe::Body::lined);

    const juce::String title ("Strum Generator");
    const auto titleFont = makeUiFontSemiBold (20.0f);
    toolframe::paintTitle (g, title, { 14.0f, 6.0f, titleFont.getStringWidthFloat (title) + 4.0f, 26.0f });

    if (strumKeyText.isNotEmpty())
    {
        const float x = titleFont.getStringWidthFloat (title) + 26.0f;
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (makeUiFont (11.0f));
        g.drawText ("Quick Apply: " + strumKeyText + "   Settings: Ctrl+" + strumKeyText,
                    juce::Rectangle<float> (x, 15.0f, std::max (w - 14.0f - x, 0.0f), 14.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));

    // Draws the grip in the drag strip: three columns of dots starting 44, 34 and 24 pixels from
    // the right edge, in two rows.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (w - (44.0f - 10.0f * (float) i), 14.0f + 8.0f * (float) j, 4.0f, 4.0f);

    g.setColour (accent);
    g.setFont (makeUiFont (13.0f));
    g.drawText ("Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap",
                juce::Rectangle<float> (14.0f, 36.0f, std::max (w - 28.0f, 0.0f), 18.0f),
                juce::Justification::centredLeft, false);

    for (const float y : dividerY)
        drawDividerLines (g, y, w, 1.0f);

    g.setFont (makeUiFont (15.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("Direction", juce::Rectangle<float> (12.0f, directionRowY, 86.0f, 32.0f),
                juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText ("End Mode", endModeCaption, juce::Justification::centredLeft, false);

    // The label order is the meaning of the stored indices: direction 2 is Random, which
    // chooseDirection relies on to draw a seed, and endMode 1 is Extend.
    static const char* const directionLabels[] = { "Up", "Down", "Random" };
    static const char* const presetLabels[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1" };
    static const char* const endModeLabels[] = { "Maintain", "Extend" };

    // Stays -1 while the amount is free or matches no preset, and then no amount cell is lit.
    int litPreset = -1;

    for (int i = 0; i < 6; ++i)
        if (isAmountPresetLit (i))
            litPreset = i;

    paintStrumCells (g, directionCells.data(), 3, direction, directionLabels, 15.0f, StrumCellLook::accent);
    paintStrumCells (g, presetCells.data(), 6, litPreset, presetLabels, 14.0f, StrumCellLook::accent);
    paintStrumCells (g, endModeCells.data(), 2, endMode, endModeLabels, 14.0f, StrumCellLook::endMode);
}

} // namespace velmora::ui

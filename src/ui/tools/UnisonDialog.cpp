/*
 * Turns one source note into a set of detuned voices and previews them while the settings change.
 * The sliders, the envelope canvas, the unit pills and a history restore all end in regenerate,
 * which builds the notes and hands them to onPreview. The detune slider holds semitones or cents
 * depending on centsMode, so code that needs the real interval goes through getDetuneSemitones.
 * resized stores the rectangles that paint draws and hitAt tests, which keeps the drawn cells and
 * their click areas the same.
 */
#include "ui/tools/UnisonDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/text/NumberText.h"
#include "model/tools/UnisonEngine.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Height of the strip that drags the window; the first control row starts below it, at 48.
constexpr float titleStrip = 44.0f;
constexpr juce::uint32 amber = 0xfff59e0b;

// Two points at value 1 across the full 0 to 1 span, so the envelope starts out level at the top
// of the canvas's range.
CurvePointList flatEnvelope()
{
    CurvePoint a, b;
    a.t = 0.0;
    a.value = 1.0;
    b.t = 1.0;
    b.value = 1.0;
    return { a, b };
}

/** An offset as the preview labels it: "+0.00st" / "-2.00st", or whole cents with "c". */
juce::String offsetText (double semitones, bool cents)
{
    // Negative numbers bring their own minus, so only zero and above need a sign added: 0.5 reads
    // "+0.50st" or "+50c".
    const juce::String sign = semitones >= 0.0 ? "+" : "";
    if (cents)
        return sign + juce::String (juce::roundToInt (semitones * 100.0)) + "c";
    return sign + juce::String (semitones, 2) + "st";
}
} // namespace

//==============================================================================
double UnisonDialog::SemitoneDetentSlider::snapValue (double value, DragMode dragMode)
{
    if (dragMode == notDragging)
        return value;
    // A spacing of zero turns the detents off and must leave here, before the division below.
    // Holding Alt gives free movement.
    if (detentSpacing <= 0.0 || juce::ModifierKeys::getCurrentModifiers().isAltDown())
        return value;
    // With a spacing of 1 and a catch range of 0.1, 2.07 is pulled to 2 while 2.15 stays. In
    // cents, with 100 and 10, 693 becomes 700.
    const double nearest = detentSpacing * std::round (value / detentSpacing);
    if (std::abs (value - nearest) <= catchRange)
        return juce::jlimit (getMinimum(), getMaximum(), nearest);
    return value;
}

//==============================================================================
UnisonDialog::UnisonDialog()
    : history (HistSnap {})
{
    const auto caption = [this] (juce::Label& label, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (makeUiFont (12.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        // Clicks pass through the captions to the window behind them.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    };
    caption (voicesCaption, "Voices");
    caption (detuneCaption, "Detune");
    caption (envelopeCaption, "Depth Env");
    envelopeCaption.setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));

    for (auto* value : { &voicesValue, &detuneValue })
    {
        value->setFont (makeUiFont (11.0f));
        value->setJustificationType (juce::Justification::centredRight);
        // A single click opens the editor, and losing focus keeps the typed text instead of
        // discarding it.
        value->setEditable (true, false, false);
        value->setColour (juce::Label::textColourId, juce::Colour (0xffcbd5e1));
        value->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff1e293b));
        value->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        addAndMakeVisible (*value);
    }
    // These handlers run for typed text. The code that writes the labels uses
    // dontSendNotification, so slider and label don't trigger each other in a loop.
    voicesValue.onTextChange = [this] { voicesTextEntered (voicesValue.getText()); };
    detuneValue.onTextChange = [this] { detuneTextEntered (detuneValue.getText()); };

    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (juce::Slider* slider : { &voicesSlider, static_cast<juce::Slider*> (&detuneSlider) })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        addAndMakeVisible (*slider);
    }
    voicesSlider.setRange (2.0, 9.0, 1.0);
    voicesSlider.onValueChange = [this]
    {
        voicesValue.setText (juce::String (getVoices()), juce::dontSendNotification);
        regenerate();
    };
    detuneSlider.onValueChange = [this]
    {
        updateDetuneLabel();
        regenerate();
    };

    depthCanvas.getSettings().valueMin = 0.0;
    depthCanvas.getSettings().valueMax = 1.0;
    depthCanvas.getSettings().curveColour = amber;
    depthCanvas.setPoints (flatEnvelope());
    // Connected after setPoints, so loading the starting envelope can't reach regenerate.
    depthCanvas.onChange = [this] { regenerate(); };
    addAndMakeVisible (depthCanvas);

    setUpApplyAndCancel (*this, applyButton, cancelButton, onApply, onCancel);

    // The hooks are in place before setCentsMode below, whose regenerate marks the history dirty.
    bindHistory();

    // Delivered on the next turn of the message loop, after the launcher has set the callbacks: the first preview
    // the user sees.
    voicesSlider.setValue (3.0, juce::sendNotificationAsync);
    // The range comes before the value because a slider constrains a new value to its current
    // range. Only the callback is deferred: the slider holds 2.0 as soon as setValue returns, and
    // setCentsMode below relies on that.
    detuneSlider.setRange (0.0, 12.0, 0.01);
    detuneSlider.setValue (2.0, juce::sendNotificationAsync);
    // Written by hand because the slider's own callback, which would fill the label, hasn't run
    // yet.
    voicesValue.setText ("3", juce::dontSendNotification);
    // Sets the detents and the detune text for semitones. Its regenerate finds no onPreview during
    // construction and skips the call.
    setCentsMode (false);
}

UnisonDialog::~UnisonDialog()
{
    // The sliders let go of sliderLook before the members are destroyed, as JUCE asserts when a
    // look is deleted while a component still uses it.
    voicesSlider.setLookAndFeel (nullptr);
    detuneSlider.setLookAndFeel (nullptr);
}

void UnisonDialog::bindHistory()
{
    // The detune is stored as the raw slider number, which means nothing without centsMode next to
    // it: 7 can be seven semitones or seven cents.
    history.capture = [this]
    {
        HistSnap s;
        s.voices = getVoices();
        s.detune = detuneSlider.getValue();
        s.centsMode = centsMode;
        s.envelope = depthCanvas.points;
        return s;
    };
    history.restore = [this] (const HistSnap& s)
    {
        // The unit goes first because it sets the slider's range. A stored 700 cents would be cut
        // to 12 if the range were still in semitones. The value that setCentsMode converts on the
        // way is overwritten two lines down.
        setCentsMode (s.centsMode);
        voicesSlider.setValue (s.voices, juce::dontSendNotification);
        detuneSlider.setValue (s.detune, juce::dontSendNotification);
        voicesValue.setText (juce::String (getVoices()), juce::dontSendNotification);
        updateDetuneLabel();
        depthCanvas.points = s.envelope;
        // The selected index belongs to the old point list and may not exist in the restored one.
        depthCanvas.selectedIndex = -1;
        depthCanvas.repaint();
        // The values above were set silently, so this call is the one that previews the complete
        // restored state.
        regenerate();
    };
}

int UnisonDialog::getVoices() const { return juce::roundToInt (voicesSlider.getValue()); }

double UnisonDialog::getDetuneSemitones() const
{
    // 700 cents come back as 7.0, so note building and drawing don't need to know the unit.
    return centsMode ? detuneSlider.getValue() / 100.0 : detuneSlider.getValue();
}

// The common end of a settings change. It also repaints the window, since the voice preview is
// drawn from the current control values and not from the notes built here.
void UnisonDialog::regenerate()
{
    history.markDirty();
    auto envelope = depthCanvas.points;
    auto voices = makeUnisonNotes (sourceNote, getVoices(), getDetuneSemitones(), envelope);
    if (onPreview)
        onPreview (std::move (voices));
    repaint();
}

void UnisonDialog::setCentsMode (bool cents)
{
    // Compared before centsMode is overwritten. Choosing the unit that is already active must not
    // scale the value again.
    const bool changed = cents != centsMode;
    centsMode = cents;
    // Read before setRange, which constrains the slider's value to the new range. Going from 700
    // cents to semitones, the slider itself drops to 12, while v keeps 700 and becomes 7.0.
    double v = detuneSlider.getValue();
    if (cents)
    {
        detuneSlider.setRange (0.0, 1200.0, 1.0);
        // One detent per semitone, with a catch of a tenth of a semitone on either side; the other
        // branch sets the same distances in its own unit.
        detuneSlider.detentSpacing = 100.0;
        detuneSlider.catchRange = 10.0;
        v = changed ? v * 100.0 : v;
        v = juce::jlimit (0.0, 1200.0, v);
    }
    else
    {
        detuneSlider.setRange (0.0, 12.0, 0.01);
        detuneSlider.detentSpacing = 1.0;
        detuneSlider.catchRange = 0.1;
        v = changed ? v / 100.0 : v;
        v = juce::jlimit (0.0, 12.0, v);
    }
    // Set silently, so the label and the preview are refreshed explicitly below, and also when the
    // value didn't change.
    detuneSlider.setValue (v, juce::dontSendNotification);
    updateDetuneLabel();
    repaint();
    regenerate();
}

void UnisonDialog::updateDetuneLabel()
{
    const double v = detuneSlider.getValue();
    detuneValue.setText (centsMode ? juce::String (juce::roundToInt (v)) + " c" : juce::String (v, 2) + " st",
                         juce::dontSendNotification);
}

void UnisonDialog::voicesTextEntered (const juce::String& text)
{
    const auto trimmed = text.trim();
    // getIntValue returns 0 for text without digits, so such input is dropped first.
    if (! trimmed.containsAnyOf ("0123456789"))
        return;
    const int voices = trimmed.getIntValue();
    // Numbers outside 2 to 9 are ignored, not clamped: "12" leaves the slider where it was.
    if (voices >= 2 && voices <= 9)
        voicesSlider.setValue (voices, juce::sendNotificationAsync);
}

void UnisonDialog::detuneTextEntered (const juce::String& text)
{
    auto rest = text;
    // Drops everything before the first digit or point, so "+3.5" is read from "3.5" and a leading
    // minus is lost: "-2" counts as 2. The empty check ends the loop for text that has neither.
    while (rest.isNotEmpty() && ! (juce::CharacterFunctions::isDigit (rest[0]) || rest[0] == '.'))
        rest = rest.substring (1);
    // A lone "." gets through the loop but holds no number, so the slider keeps its value.
    if (rest.containsAnyOf ("0123456789"))
    {
        // The text is taken in the unit on display and clamped to its range: 15 becomes 12 in
        // semitones but stays 15 in cents.
        const double v = juce::jlimit (0.0, centsMode ? 1200.0 : 12.0, readNumber (rest).value_or (0.0));
        detuneSlider.setValue (v, juce::sendNotificationSync);
    }
    // The slider sends nothing when the value is unchanged, so the label is rewritten here as
    // well. Typing "2" at 2.0 semitones still ends up as "2.00 st".
    updateDetuneLabel();
}

void UnisonDialog::setUnisonKeyText (const juce::String& keyText)
{
    unisonKeyText = keyText;
    repaint();
}

//==============================================================================
void UnisonDialog::resized()
{
    const int needed = 349;
    // The height is fixed. setSize calls resized again with the right height, and that inner call
    // does the layout, so this one returns at once. The second pass finds the heights equal, which
    // ends the recursion.
    if (getHeight() != needed)
    {
        setSize (getWidth(), needed); // calls resized again
        return;
    }
    const float w = (float) getWidth(), m = 12.0f;
    const auto row = [&] (juce::Label& caption, juce::Slider& slider, juce::Label& value, float y)
    {
        const float h = 28.0f;
        caption.setBounds (juce::Rectangle<float> (m, y, 72.0f, h).toNearestInt());
        value.setBounds (juce::Rectangle<float> (w - m - 58.0f, y, 58.0f, h).toNearestInt());
        // The slider takes what is left between caption and value, with a gap of 3 on each side.
        // At a width of 400 it runs from 87 to 327. The width is held at 0 in a very narrow
        // window.
        const float x0 = m + 72.0f + 3.0f, x1 = w - m - 58.0f - 3.0f;
        slider.setBounds (juce::Rectangle<float> (x0, y, std::max (x1 - x0, 0.0f), h).toNearestInt());
    };
    row (voicesCaption, voicesSlider, voicesValue, 48.0f);
    row (detuneCaption, detuneSlider, detuneValue, 79.0f);

    const auto font = makeUiFontSemiBold (10.0f);
    // Both pills take the width of the longer name plus 24 for padding. They meet at the window's
    // centre line, so the pair stays centred.
    const float pillWidth =
        24.0f + std::max (font.getStringWidthFloat ("Cents"), font.getStringWidthFloat ("Semitones"));
    pills[0] = { w / 2.0f - pillWidth, 110.0f, pillWidth, 20.0f };
    pills[1] = pills[0].translated (pillWidth, 0.0f);

    separatorY = { 136.0f, 227.0f };
    envelopeCaption.setBounds (juce::Rectangle<float> (m, 144.0f, w - 2.0f * m, 14.0f).toNearestInt());
    depthCanvas.setBounds (juce::Rectangle<float> (m, 160.0f, w - 2.0f * m, 64.0f).toNearestInt());
    previewPanel = { m, 235.0f, std::max (w - 2.0f * m, 0.0f), 64.0f };

    const auto cancel = juce::Rectangle<float> (w - m - 110.0f, 305.0f, 110.0f, 34.0f);
    cancelButton.setBounds (cancel.toNearestInt());
    // Moved left by its own width of 110 plus a gap of 6.
    applyButton.setBounds (cancel.translated (-116.0f, 0.0f).toNearestInt());
}

UnisonDialog::Hit UnisonDialog::hitAt (juce::Point<float> p) const
{
    // Tested first, so the whole strip drags the window at any x. Child components receive their
    // own clicks and don't come through here.
    if (p.y < titleStrip)
        return Hit::title;
    if (pills[0].contains (p))
        return Hit::semitonesPill;
    if (pills[1].contains (p))
        return Hit::centsPill;
    return Hit::none;
}

void UnisonDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = hitAt (e.position);
    const int hovered = hit == Hit::semitonesPill ? 0 : (hit == Hit::centsPill ? 1 : -1);
    // Repaints only when the highlighted pill changes, not on each mouse move.
    if (hovered != hoveredPill)
    {
        hoveredPill = hovered;
        repaint();
    }
}

void UnisonDialog::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first so that a press on a pill or an empty spot can't go on with an earlier drag.
    dragging = false;
    switch (hitAt (e.position))
    {
        case Hit::title:
            dragging = true;
            dragger.startDraggingComponent (this, e);
            return;
        case Hit::semitonesPill:
            setCentsMode (false);
            return;
        case Hit::centsPill:
            setCentsMode (true);
            return;
        case Hit::none:
            return;
    }
}

void UnisonDialog::mouseDrag (const juce::MouseEvent& e)
{
    // dragComponent needs the start made in mouseDown, which the flag guarantees. The null
    // constrainer means the position isn't limited.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void UnisonDialog::mouseUp (const juce::MouseEvent&) { dragging = false; }

//==============================================================================
float UnisonDialog::previewX (juce::Rectangle<float> panel, double offset, double detune)
{
    // The floor of 0.1 avoids a division by zero when the detune is 0, and the factor 1.08 leaves
    // a margin. An offset equal to the detune lands about 0.39 of the panel's width from its
    // centre, or roughly 146 in a panel 376 wide.
    const double z = std::max (0.1, detune) * 1.08;
    return panel.getCentreX() + (float) (offset / z) * 0.42f * panel.getWidth();
}

void UnisonDialog::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto colour = themeAccent();

    toolframe::paintBody (g, w, h, toolframe::Body::opaque);

    const float m = 12.0f;
    g.setColour (juce::Colours::white);
    const auto titleFont = makeUiFontSemiBold (13.0f);
    g.setFont (titleFont);
    const juce::String title ("Detuned Unison");
    // Measured because the key text is placed 10 past the title's end.
    const float titleWidth = titleFont.getStringWidthFloat (title);
    g.drawText (title, juce::Rectangle<float> (m, 8.0f, titleWidth + 2.0f, 18.0f), juce::Justification::centredLeft,
                false);
    if (unisonKeyText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (makeUiFont (10.0f));
        g.drawText ("Apply: " + unisonKeyText, juce::Rectangle<float> (m + titleWidth + 10.0f, 8.0f, 160.0f, 18.0f),
                    juce::Justification::centredLeft, false);
    }
    {
        // The saved state keeps the grip's colour from leaking into later drawing.
        juce::Graphics::ScopedSaveState saved (g);
        toolframe::paintGripDots (g, { w - 36.0f, 12.0f });
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    g.setFont (makeUiFont (10.0f));
    g.drawText ("Click: add  |  Right: del  |  Shift: snap", juce::Rectangle<float> (m, 30.0f, w - 2.0f * m, 14.0f),
                juce::Justification::centredLeft, false);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
    for (const float y : separatorY)
        g.fillRect (m, y, std::max (w - 2.0f * m, 0.0f), 1.0f);

    const char* const pillNames[] = { "Semitones", "Cents" };
    for (int i = 0; i < 2; ++i)
    {
        const auto r = pills[(std::size_t) i];
        // Pill 0 is chosen when centsMode is false and pill 1 when it is true.
        const bool chosen = (i == 1) == centsMode;
        juce::Path shape;
        // The flags round only the outer corners, left for the first pill and right for the
        // second, so the shared edge is straight.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 4.0f, 4.0f, i == 0, i == 1, i == 0,
                                   i == 1);
        if (chosen)
            g.setGradientFill (juce::ColourGradient::vertical (hoveredPill == i ? colour.brighter (0.15f) : colour,
                                                               r.getY(), colour.darker (0.4f), r.getBottom()));
        else
            g.setColour (juce::Colour (hoveredPill == i ? 0xff1a2232 : 0xff0a0f1a));
        g.fillPath (shape);
        g.setColour (juce::Colour (0xff334155));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (chosen || hoveredPill == i ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.setFont (makeUiFontSemiBold (10.0f));
        g.drawText (pillNames[i], r, juce::Justification::centred, false);
    }

    paintVoicePreview (g, 1.0f);
}

void UnisonDialog::paintVoicePreview (juce::Graphics& g, float s)
{
    const auto panel = previewPanel;
    // The panel has no area before the first layout or when the window is no wider than its
    // margins.
    if (panel.isEmpty())
        return;
    const auto colour = themeAccent();
    g.setColour (juce::Colour (0xff0d1119));
    g.fillRoundedRectangle (panel, 3.0f * s);
    g.setColour (juce::Colour (0xff252535));
    g.drawRoundedRectangle (panel, 3.0f * s, 1.0f);

    const double d = getDetuneSemitones();
    const int voices = getVoices();
    // The bars stand on this line. Even the tallest, 22 high with its label above, fits in the 44
    // that remain over it.
    const float baseline = panel.getBottom() - 20.0f * s;
    // At zero detune there is no spread to shade. Otherwise the glow covers the outermost offsets
    // plus 10 on either side.
    if (d > 1e-6)
    {
        const float x0 = previewX (panel, -d, d) - 10.0f * s, x1 = previewX (panel, d, d) + 10.0f * s;
        g.setGradientFill (juce::ColourGradient::vertical (colour.withAlpha ((juce::uint8) 0x00), panel.getY(),
                                                           colour.withAlpha ((juce::uint8) 0x30), baseline));
        g.fillRect (juce::Rectangle<float> (x0, panel.getY() + 1.0f, x1 - x0, baseline - panel.getY() - 1.0f));
    }
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x18));
    g.fillRect (panel.getX() + 6.0f * s, baseline, panel.getWidth() - 12.0f * s, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x30));
    g.fillRect (panel.getCentreX() - 0.5f, panel.getY() + 4.0f * s, 1.0f, panel.getHeight() - 8.0f * s);

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeLabelFontSemiBold (9.0f));
    const auto amount = centsMode ? juce::String (juce::roundToInt (d * 100.0)) + " C" : juce::String (d, 2) + " ST";
    g.drawText (juce::String (voices) + " VOICES   " + juce::String::fromUTF8 ("\xc2\xb1") + amount,
                panel.reduced (6.0f * s, 3.0f * s).withHeight (12.0f * s), juce::Justification::centredLeft, false);

    const auto offsets = unisonOffsets (voices, d);
    const auto labelFont = makeUiFontSemiBold (9.0f);
    // Starts at the largest float so the first gap always replaces it. The smallest distance
    // between neighbouring voices then decides whether the labels have room.
    float narrowest = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < offsets.size(); ++i)
        narrowest = std::min (narrowest, previewX (panel, offsets[i], d) - previewX (panel, offsets[i - 1], d));
    // Measured with a long sample text plus a gap of 4: if that text is 40 wide, voices must be at
    // least 44 apart for all of them to be labelled.
    const bool labelAll = narrowest >= labelFont.getStringWidthFloat ("+00.00st") + 4.0f;

    for (std::size_t i = 0; i < offsets.size(); ++i)
    {
        const double o = offsets[i];
        const bool centre = std::abs (o) < 0.0001;
        // How far out the voice is, from 0 at the centre to 1 at the full detune. With a detune of
        // 2, an offset of 1 gives 0.5: a bar 19.25 high instead of 22, coloured halfway to amber.
        // Checking d first avoids dividing by zero.
        const float a = d > 0.0 && ! centre ? (float) std::min (1.0, std::abs (o) / d) : 0.0f;
        const float x = previewX (panel, o, d);
        const float barHeight = 22.0f * s * (1.0f - 0.25f * a);
        const auto barColour = colour.interpolatedWith (juce::Colour (amber), a);
        g.setColour (barColour);
        g.fillRect (juce::Rectangle<float> (x - 1.5f * s, baseline - barHeight, 3.0f * s, barHeight));
        g.fillEllipse (juce::Rectangle<float> (4.8f * s, 4.8f * s).withCentre ({ x, baseline - barHeight }));

        // When the voices are crowded, only the centre and the two ends keep their labels, which
        // still shows the full spread.
        if (centre || i == 0 || i + 1 == offsets.size() || labelAll)
        {
            g.setColour ((centre ? juce::Colours::white : barColour).withAlpha ((juce::uint8) 0xd9));
            g.setFont (labelFont);
            g.drawText (offsetText (o, centsMode),
                        juce::Rectangle<float> (x - 30.0f * s, baseline - barHeight - 15.0f * s, 60.0f * s, 11.0f * s),
                        juce::Justification::centred, false);
        }
    }
}

} // namespace velmora::ui

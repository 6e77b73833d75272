/*
 * Keeps one number within a range and draws it as a dial with a caption and a value text.
 * Dragging, the wheel, a double click and typed text all end in setValue, which clamps, snaps,
 * repaints and reports. Painting also records where the value text lies, and the mouse handlers
 * use that area to tell a click on the text from one on the dial.
 */
#include "ui/extensions/panel/KnobField.h"

#include "ui/extensions/panel/FieldPalette.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace fieldpalette;

KnobField::KnobField (const juce::var& effective, const juce::var& described, juce::Colour arcColour)
    : arc (arcColour)
{
    minimum = describedNumber (effective, "min", 0.0);
    maximum = juce::jmax (describedNumber (effective, "max", 1.0), minimum + 1e-9);
    step = juce::jmax (0.0, describedNumber (effective, "step", 0.0));
    bipolar = describes (effective, "bipolar") && (bool) effective["bipolar"];
    // A knob without a label of its own is captioned with its id, as every control is
    label = effective["label"].toString().isNotEmpty() ? effective["label"].toString() : effective["id"].toString();
    format = engine::extensions::FieldFormat::fromDescription (effective);
    // Assigned directly, so the starting value is clamped but neither snapped nor reported. The
    // reset value comes from the other description, so a double click can return to a number
    // different from the starting one.
    value = juce::jlimit (minimum, maximum, describedNumber (effective, "value", minimum));
    defaultValue = juce::jlimit (minimum, maximum, describedNumber (described, "value", minimum));
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

KnobField::~KnobField() = default;

void KnobField::setValue (double x)
{
    x = juce::jlimit (minimum, maximum, x);

    // Steps count from the minimum, and the second clamp catches rounding past the end: with 0 to
    // 10 in steps of 4, 9 becomes 8, while 10 rounds to 12 and is held at 10.
    if (step > 0.0)
        x = juce::jlimit (minimum, maximum, minimum + step * std::round ((x - minimum) / step));

    // An unchanged result stops here, so a drag within one step does not call onChange again and
    // again.
    if (std::abs (x - value) < 1e-12)
        return;

    value = x;
    repaint();

    if (onChange)
        onChange();
}

void KnobField::mouseEnter (const juce::MouseEvent&) { repaint(); }

void KnobField::mouseExit (const juce::MouseEvent&) { repaint(); }

void KnobField::mouseDown (const juce::MouseEvent& e)
{
    lastDragY = e.position.y;
    // The drag adds up in an unsnapped copy. With 0 to 10 in steps of 1, a pixel is worth about
    // 0.056 and would round away each time; ten pixels together reach 0.56 and move the knob to 1.
    dragValue = value;
    pendingTextEdit = valueTextArea.contains (e.position) && e.getNumberOfClicks() == 1;
}

void KnobField::mouseDrag (const juce::MouseEvent& e)
{
    // A press on the value text must travel 3 pixels before it turns the knob; until then it still
    // counts as a click. lastDragY stays put meanwhile, so the first pixels are not lost.
    if (pendingTextEdit && juce::roundToInt (e.getDistanceFromDragStart()) < 3)
        return;

    pendingTextEdit = false;
    const float dy = lastDragY - e.position.y;
    lastDragY = e.position.y;
    // The full range takes 180 pixels, or 1500 with Shift. The rate applies per movement, so
    // pressing Shift midway causes no jump.
    const double perPixel = (maximum - minimum) / (e.mods.isShiftDown() ? 1500.0 : 180.0);
    dragValue = juce::jlimit (minimum, maximum, dragValue + perPixel * dy);
    setValue (dragValue);
}

void KnobField::mouseUp (const juce::MouseEvent&)
{
    if (! pendingTextEdit)
        return;

    pendingTextEdit = false;
    openEditor();
}

void KnobField::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (valueTextArea.contains (e.position))
        return;

    setValue (defaultValue);
}

void KnobField::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    double d = wheel.deltaY != 0.0f ? wheel.deltaY : -wheel.deltaX;

    if (wheel.isReversed)
        d = -d;

    if (std::abs (d) < 1e-6)
        return;

    const bool fine = e.mods.isShiftDown();
    double increment = 0.0;

    // A coarse notch covers about a fiftieth of the range in whole steps, and at least one: 0 to
    // 127 in steps of 1 moves by 3. Only the wheel's direction counts, not its speed.
    if (step > 0.0)
        increment = fine ? step : step * juce::jmax (1.0, std::round ((maximum - minimum) / step / 50.0));
    else
        increment = (maximum - minimum) / (fine ? 500.0 : 50.0);

    setValue (d > 0.0 ? value + increment : value - increment);
}

void KnobField::openEditor()
{
    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (makeUiFont (11.0f));
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, well());
    editor->setColour (juce::TextEditor::outlineColourId, edge());
    editor->setColour (juce::TextEditor::focusedOutlineColourId, accent());
    editor->setColour (juce::TextEditor::textColourId, ink());
    editor->setText (format.format (value), false);
    editor->selectAll();
    editor->setBounds (valueTextArea.toNearestInt().expanded (2, 1));
    editor->onReturnKey = [this] { endEdit (true); };
    editor->onFocusLost = [this] { endEdit (true); };
    editor->onEscapeKey = [this] { endEdit (false); };
    addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
}

void KnobField::endEdit (bool apply)
{
    if (editor == nullptr || ! editor->isVisible())
        return;

    const auto text = editor->getText();
    // This runs inside the editor's own callbacks, so deleting it at once would destroy the object
    // still executing. The weak reference covers a knob that is gone before the message arrives.
    juce::MessageManager::callAsync (
        [safe = juce::WeakReference<KnobField> (this)]
        {
            if (auto* knob = safe.get())
                knob->editor.reset();
        });

    if (apply)
        setValue (format.parse (text, value));

    // Hiding takes the focus away; the loss of focus then finds the editor hidden and applies nothing again
    editor->setVisible (false);
}

void KnobField::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float x0 = (w - 36.0f) / 2.0f, y0 = (juce::jmin (h, 36.0f) - 36.0f) / 2.0f;
    const float cx = x0 + 18.0f, cy = y0 + 18.0f;
    const bool hovered = isMouseOverOrDragging();
    const double n = minimum < maximum ? (value - minimum) / (maximum - minimum) : 0.0;
    // Angles run clockwise from the top: the minimum sits at 1.25 pi, lower left, the middle at 2
    // pi, straight up, and the maximum at 2.75 pi.
    const auto a = (float) (juce::MathConstants<double>::pi * 1.25 + n * juce::MathConstants<double>::pi * 1.5);

    const juce::Rectangle<float> body (x0 + 4.0f, y0 + 4.0f, 28.0f, 28.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hovered ? 0xff141420u : 0xff0f0f14u), y0,
                                                       juce::Colour (hovered ? 0xff0f0f18u : 0xff0a0a10u), y0 + 36.0f));
    g.fillEllipse (body);
    g.setColour (juce::Colour (hovered ? 0xff3a3a48u : 0xff252530u));
    g.drawEllipse (body, 0.8f);

    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const float pi = juce::MathConstants<float>::pi;
    juce::Path track;
    track.addCentredArc (cx, cy, 15.5f, 15.5f, 0.0f, pi * 1.25f, pi * 2.75f, true);
    g.setColour (juce::Colour (0xff1c1c26u));
    g.strokePath (track, stroke);

    // A bipolar arc grows from the top to either side, so its ends are put in order below: at a
    // quarter of the range it spans 1.625 pi to 2 pi.
    const float start = bipolar ? pi * 2.0f : pi * 1.25f;
    const auto arcColour = arc.getAlpha() != 0 ? arc : accent();

    if (std::abs (a - start) > 0.001f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (cx, cy, 15.5f, 15.5f, 0.0f, juce::jmin (a, start), juce::jmax (a, start), true);
        g.setColour (arcColour);
        g.strokePath (valueArc, stroke);
    }

    g.setColour (hovered ? juce::Colours::white : juce::Colour (0xffcbd5e1u));
    g.drawLine (cx + 8.5f * std::sin (a), cy - 8.5f * std::cos (a), cx + 13.5f * std::sin (a),
                cy - 13.5f * std::cos (a), 1.6f);

    // Height below the dial goes to a gap, then the caption, then the value: 60 pixels leave 24,
    // split into 4, 14 and 6.
    float rest = h - juce::jmin (h, 36.0f);
    float y = juce::jmin (h, 36.0f) + juce::jmin (rest, 4.0f);
    rest -= juce::jmin (rest, 4.0f);
    const float caption = juce::jmin (rest, 14.0f);
    const float valueHeight = juce::jmin (rest - caption, 14.0f);
    g.setFont (makeUiFont (11.0f));

    if (caption > 0.0f)
    {
        g.setColour (muted());
        g.drawFittedText (label, juce::Rectangle<float> (0.0f, y, w, caption).toNearestInt(),
                          juce::Justification::centred, 1, 0.8f);
    }

    // Stored even when no height is left; an empty area contains no point, so every click then
    // belongs to the dial.
    valueTextArea = { 0.0f, y + caption, w, valueHeight };

    if (valueHeight > 0.0f)
    {
        g.setColour (hovered ? arcColour : ink());
        g.drawFittedText (format.format (value), valueTextArea.toNearestInt(), juce::Justification::centred, 1, 0.75f);
    }
}

} // namespace velmora::ui

/*
 * Turns the controls of a pitch-ramp window into a preview curve and a settings record. User edits
 * change plain members, the sliders or the canvas, and their handlers end in regenerate, which
 * sends a fresh curve to onPreview. Code that moves a control itself does so silently or with the
 * canvas's onChange lifted out, so that one action gives one preview. The undo history does not
 * hook into the handlers: a timer compares snapshots of the controls and commits the differences.
 * The drawn parts share one layout, written by resized and read by paint, itemAt and tooltipAt, so
 * resized must run before they give useful results.
 */
#include "ui/tools/RampDialog.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// One preset button's data. Both lists are written for a ramp into the note's start, with time
// running from 0 to 1; choosePreset and updatePresetIcons turn them round for a ramp out.
struct RampPreset
{
    const char* tooltip;
    CurvePointList points;
    // Kept apart from points because a curve's bend can live in its handles: the S-curve has only
    // two points, so its icon spells the bend out in five.
    std::vector<juce::Point<float>> icon;
};

const std::array<RampPreset, 5>& rampPresets()
{
    // Built on the first call and shared from then on, so callers must copy an entry before
    // changing it. The size 5 is also written into the button loops and the range check in
    // choosePreset, which have to change with it.
    static const std::array<RampPreset, 5> presets { {
        { "Linear ramp up", { { 0.0, -1.0 }, { 1.0, 0.0 } }, { { 0.0f, -1.0f }, { 1.0f, 0.0f } } },
        { "Linear ramp down", { { 0.0, 1.0 }, { 1.0, 0.0 } }, { { 0.0f, 1.0f }, { 1.0f, 0.0f } } },
        { "S-curve",
          { CurvePoint (0.0, -1.0, 0.0, 0.0, 0.3, 0.0), CurvePoint (1.0, 0.0, -0.3, 0.0, 0.0, 0.0) },
          { { 0.0f, -1.0f }, { 0.25f, -0.95f }, { 0.5f, -0.5f }, { 0.75f, -0.05f }, { 1.0f, 0.0f } } },
        { "Exponential: slow start, fast end",
          { { 0.0, -1.0 }, { 0.5, -0.75 }, { 0.8, -0.35 }, { 1.0, 0.0 } },
          { { 0.0f, -1.0f }, { 0.25f, -0.9f }, { 0.5f, -0.7f }, { 0.75f, -0.3f }, { 1.0f, 0.0f } } },
        { "Logarithmic: fast start, slow end",
          { { 0.0, -1.0 }, { 0.2, -0.35 }, { 0.5, -0.1 }, { 1.0, 0.0 } },
          { { 0.0f, -1.0f }, { 0.25f, -0.3f }, { 0.5f, -0.1f }, { 0.75f, -0.02f }, { 1.0f, 0.0f } } },
    } };
    return presets;
}

// The order is tied to RampDialog::segmentBeats, shifted by one for FREE: label 3, "1/4", belongs
// to segmentBeats[2], 0.25 beats.
const char* const rampSegmentLabels[] = { "FREE", "1/16", "1/8", "1/4", "1/2", "1", "2" };

float rampTextWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

juce::Colour rampAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** The number in a text, read from its digits and points only. */
double rampNumberIn (const juce::String& text) { return text.retainCharacters ("0123456789.").getDoubleValue(); }

// Decides whether the timer commits an undo step. A new HistSnap field has to be compared here
// too, or a change to it alone would never become a step. Exact comparison of the doubles fits,
// since both sides are copies of stored values and not results of separate calculations.
bool rampSnapshotsDiffer (const RampDialog::HistSnap& a, const RampDialog::HistSnap& b)
{
    if (a.depth != b.depth || a.time != b.time || a.timeFree != b.timeFree || a.extendMidi != b.extendMidi
        || a.rampOut != b.rampOut || a.randomDepth != b.randomDepth || a.seed != b.seed
        || a.presetIndex != b.presetIndex || a.shape.size() != b.shape.size())
        return true;

    // Equal sizes are established above, so indexing b with a's range is valid.
    for (std::size_t i = 0; i < a.shape.size(); ++i)
    {
        const auto& p = a.shape[i];
        const auto& q = b.shape[i];

        if (p.t != q.t || p.value != q.value || p.inX() != q.inX() || p.inY() != q.inY() || p.outX() != q.outX()
            || p.outY() != q.outY())
            return true;
    }

    return false;
}
} // namespace

//==============================================================================
RampDialog::RampDialog()
{
    // The names a test finds the window and its parts by
    setComponentID ("roll.ramp");
    depthValue.setComponentID ("roll.ramp.depth");
    timeValue.setComponentID ("roll.ramp.time");
    applyButton.setComponentID ("roll.ramp.apply");
    cancelButton.setComponentID ("roll.ramp.cancel");

    // Reads the button state at the moment of the call, because the timer asks outside any mouse
    // event.
    isMouseButtonDown = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown(); };
    seed = juce::Random::getSystemRandom().nextInt();

    shapeCanvas.getSettings().timeDivisions = 8;
    shapeCanvas.getSettings().valueDivisions = 4;
    shapeCanvas.getSettings().valueMargin = 0.14f;
    shapeCanvas.getSettings().timeMargin = 0.03f;
    shapeCanvas.getSettings().zoomEnabled = true;
    shapeCanvas.getSettings().panEnabled = true;
    shapeCanvas.getSettings().hintEnabled = true;
    shapeCanvas.getSettings().hintText = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";
    // The ends badge is offered, unlinked: a ramp's two ends sit at different heights
    shapeCanvas.getSettings().endsLinked = false;
    shapeCanvas.getSettings().endsTooltipOn =
        "Ends linked: the first and last point keep the same height (click: unlink)";
    shapeCanvas.getSettings().endsTooltipOff = "Ends free: the first and last point move on their own (click: link)";
    shapeCanvas.setPoints (makeDefaultRampShape());
    // Assigned after the default shape is loaded, so that loading it cannot start a preview from a
    // half-built window.
    shapeCanvas.onChange = [this] { regenerate(); };
    addAndMakeVisible (shapeCanvas);

    for (int i = 0; i < 5; ++i)
    {
        auto& button = presetButtons[(std::size_t) i];
        button.setTooltip (rampPresets()[(std::size_t) i].tooltip);
        button.onClick = [this, i] { choosePreset (i); };
        addAndMakeVisible (button);
    }

    updatePresetIcons();
    lightPreset (0);

    const auto setUpLabel = [this] (juce::Label& label, const juce::String& text, const juce::String& tip)
    {
        label.setText (text, juce::dontSendNotification);
        label.setTooltip (tip);
        label.setFont (makeUiFontSemiBold (10.5f));
        addAndMakeVisible (label);
    };

    setUpLabel (depthCaption, "Depth", "Depth in semitones, as the +/- reach");
    setUpLabel (timeCaption, "Time", "The ramp's length");
    setUpLabel (depthValue, {}, "Type the reach in semitones");
    setUpLabel (timeValue, {}, "Type a length: ms (125), seconds (0.5s) or a note value in beats (1/8)");

    for (auto* value : { &depthValue, &timeValue })
    {
        value->setJustificationType (juce::Justification::centredRight);
        // Opens the editor on a single or a double click; the last argument makes losing the focus
        // keep the typed text and not discard it.
        value->setEditable (true, true, false);
        value->setMouseCursor (juce::MouseCursor::IBeamCursor);
        // A label creates a new editor each time editing starts, so the ID and the highlight
        // colour have to be set on every show.
        value->onEditorShow = [value]
        {
            if (auto* editor = value->getCurrentTextEditor())
            {
                editor->setComponentID (value->getComponentID() + ".editor");
                editor->setColour (juce::TextEditor::highlightColourId,
                                   juce::Colour (getThemeManager().getAccentColour()).withAlpha ((juce::uint8) 0x4c));
            }
        };
    }

    depthValue.onTextChange = [this] { depthTextChanged (depthValue.getText()); };
    timeValue.onTextChange = [this] { timeTextChanged (timeValue.getText()); };

    for (auto* slider : { &depthSlider, &timeSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setLookAndFeel (&sliderLook);
        addAndMakeVisible (*slider);
    }

    depthSlider.setRange (1.0, 48.0, 0.1);
    // The slider holds the full swing, twice the reach, so whole semitones of reach are even
    // slider values: 7.3 becomes 2 * round(3.65) = 8, a reach of 4.
    depthSlider.snapFn = [] (double v) { return std::clamp (2.0 * std::round (v / 2.0), 2.0, 48.0); };
    depthSlider.setTooltip (
        "Depth: the ramp's reach in semitones (the slider holds the full swing). Hold SHIFT for whole semitones");
    depthSlider.onValueChange = [this] { depthChanged(); };
    // Asynchronous, so that the first regenerate with the launcher's callbacks in place runs just after opening
    depthSlider.setValue (7.0, juce::sendNotificationAsync);
    // The slider's notice arrives later, through the message loop, so the label and the canvas
    // grid are set here for the first paint.
    depthValue.setText (formatRampDepth (7.0), juce::dontSendNotification);
    setCanvasDivisionsFromDepth (7.0);

    // No step is given, so typed lengths and the exact note values pass through unrounded.
    timeSlider.setRange (0.0625, 4.0);
    timeSlider.setValue (0.25, juce::dontSendNotification);
    timeSlider.setScrollWheelEnabled (false);
    // Rounds to sixteenths of a beat: 0.3 * 16 = 4.8 goes to 5, which gives 0.3125.
    timeSlider.snapFn = [] (double v) { return std::clamp (std::round (v * 16.0) / 16.0, 0.0625, 4.0); };
    timeSlider.setTooltip ("Ramp time (FREE). Hold SHIFT for 1/16-beat steps");
    timeSlider.onValueChange = [this]
    {
        // Moving the slider always switches to FREE, even if it lands on a note value. Code that
        // sets the slider for another reason must therefore suppress the notice.
        timeFree = true;
        time = timeSlider.getValue();
        updateTimeLabel();
        regenerate();
    };

    setUpApplyAndCancel (*this, applyButton, cancelButton, onApply, onCancel);

    reseedButton.setGlowColour (juce::Colour (0xff475569));
    reseedButton.setTooltip ("A new random spread of depths");
    reseedButton.onClick = [this]
    {
        // Lives on between clicks, so each click continues the random sequence instead of starting
        // a new generator.
        thread_local juce::Random reseedRandom;
        seed = reseedRandom.nextInt();
        regenerate();
        repaint();
    };

    // Added hidden; resized shows it while randomDepth is set.
    addChildComponent (reseedButton);

    updateTimeLabel();
    // Runs resized, which places the children and fills the layout, so it comes after the parts
    // have been set up.
    setSize (baseWidth, baseHeight);
    startTimer (100);
}

RampDialog::~RampDialog()
{
    stopTimer();
    // sliderLook is declared after the sliders and so is destroyed before them; without this they
    // would still point to it while being destroyed.
    depthSlider.setLookAndFeel (nullptr);
    timeSlider.setLookAndFeel (nullptr);
}

//==============================================================================
void RampDialog::regenerate()
{
    // The ramp cannot be longer than the note it is previewed on: a time of 2 beats on a 1-beat
    // note gives a fraction of 1.
    const double d = std::min (time, noteLength);
    CurvePointList fragment;

    // The shape is placed by its share of the note and by the reach, half the slider's swing. With
    // 0.25 beats on a 4-beat note and a swing of 7, that is a fraction of 0.0625 and a reach of
    // 3.5. The limit on noteLength also keeps the division away from zero.
    if (d >= 0.001 && noteLength >= 0.001 && ! shapeCanvas.points.empty())
        fragment =
            placeRampShape (shapeCanvas.points, d / noteLength, rampOut, depthSlider.getValue() * 0.5, noteStartValue);

    // An empty fragment is sent as well, so the receiver learns that there is no ramp to show.
    if (onPreview)
        onPreview (std::move (fragment));
}

// Hands over the raw control values: depth is the full swing, not the reach that regenerate uses,
// and time is not limited to the first note's length.
RampSettings RampDialog::getSettings() const
{
    RampSettings s;
    s.depth = depthSlider.getValue();
    s.time = time;
    s.rampOut = rampOut;
    s.extendMidi = extendMidi;
    s.randomDepth = randomDepth;
    s.seed = seed;
    s.shape = shapeCanvas.points;
    return s;
}

void RampDialog::updateTimeLabel()
{
    // At 120 bpm a beat lasts 500 ms, so 0.25 beats read "125ms".
    const double ms = 60.0 / tempoBpm * time * 1000.0;
    juce::String text;

    // The limit is 999.5 and not 1000 because the value is rounded for display: 999.7 would
    // otherwise read "1000ms", where it now becomes "1.0s".
    if (ms < 999.5)
    {
        text = juce::String (juce::roundToInt (ms)) + "ms";
    }
    else if (const double s = ms / 1000.0; s < 10.0)
    {
        text = juce::String (s, 2);

        // Drops the second decimal when it is zero but keeps the first: "1.50" becomes "1.5" and
        // "2.00" becomes "2.0", where the length test stops the loop.
        while (text.endsWith ("0") && text.length() >= 4)
            text = text.dropLastCharacters (1);

        text += "s";
    }
    else
    {
        text = juce::String (s, 1) + "s";
    }

    // Silent, because a notice would send the rounded text through timeTextChanged and back into
    // the slider.
    timeValue.setText (text, juce::dontSendNotification);
    repaint();
}

juce::String RampDialog::formatRampDepth (double depth)
{
    const double reach = depth / 2.0;
    // The tolerance absorbs floating-point noise. A depth of 7 gives a reach of 3.5 and one
    // decimal; 7.1 gives 3.55, whose tenfold 35.5 is not whole, so two decimals are shown.
    const bool oneDecimal = std::abs (reach * 10.0 - std::round (reach * 10.0)) < 1e-6;
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String (reach, oneDecimal ? 1 : 2);
}

//==============================================================================
void RampDialog::depthTextChanged (const juce::String& text)
{
    // The label shows the reach and the slider holds the swing, so "3.5" becomes 7. The sign is
    // already gone, as rampNumberIn keeps only digits and points.
    const double swing = std::abs (rampNumberIn (text)) * 2.0;

    // A reach outside 0.5 to 24 is ignored and not clamped: "30" gives 60 and leaves the slider
    // alone.
    if (swing >= 1.0 && swing <= 48.0)
        depthSlider.setValue (swing, juce::sendNotificationSync);

    // Rewrites the label from the slider in either case, which puts rejected text back to the
    // value in force and shows accepted text in the usual format.
    depthValue.setText (formatRampDepth (depthSlider.getValue()), juce::dontSendNotification);
}

// Converts typed text to beats, where 0 means unusable. Text with a slash is a fraction of beats,
// "1/8" being 0.125; otherwise the ending picks the unit, and a bare number counts as
// milliseconds. At 120 bpm "125" gives 0.25 beats and "0.5s" gives 1.
void RampDialog::timeTextChanged (const juce::String& typed)
{
    const auto text = typed.trim().toLowerCase().removeCharacters (" ");
    double beats = 0.0;

    if (text.isNotEmpty())
    {
        if (text.containsChar ('/'))
        {
            const double divisor = rampNumberIn (text.fromFirstOccurrenceOf ("/", false, false));
            // A missing or zero divisor, as in "1/", gives 0 and so changes nothing.
            beats = divisor > 0.0 ? rampNumberIn (text.upToFirstOccurrenceOf ("/", false, false)) / divisor : 0.0;
        }
        else if (const double number = rampNumberIn (text); number > 0.0)
        {
            // The floor of 1 bpm keeps a zero tempo from causing a division by zero.
            const double secondsPerBeat = 60.0 / std::max (tempoBpm, 1.0);

            // The order of these tests matters: "125ms" and "2beats" also end in "s", so the
            // seconds test has to come after them.
            if (text.endsWith ("ms"))
                beats = number / 1000.0 / secondsPerBeat;
            else if (text.endsWith ("b") || text.endsWith ("beat") || text.endsWith ("beats"))
                beats = number;
            else if (text.endsWith ("s") || text.endsWith ("sec"))
                beats = number / secondsPerBeat;
            else
                beats = number / 1000.0 / secondsPerBeat;
        }
    }

    // Unlike depth, a length out of range is clamped: "8b" becomes 4 beats. The synchronous notice
    // runs the slider's handler, which stores the time, switches to FREE and previews.
    if (beats > 0.0)
        timeSlider.setValue (std::clamp (beats, timeSlider.getMinimum(), timeSlider.getMaximum()),
                             juce::sendNotificationSync);

    // Also needed when nothing was set, to replace unusable text with the current time.
    updateTimeLabel();
}

void RampDialog::setRampKeyText (const juce::String& keyText)
{
    rampKeyText = keyText;
    applyButton.setKeyHint (keyText);
}

void RampDialog::depthChanged()
{
    setCanvasDivisionsFromDepth (depthSlider.getValue());
    shapeCanvas.repaint();
    depthValue.setText (formatRampDepth (depthSlider.getValue()), juce::dontSendNotification);
    regenerate();
}

void RampDialog::setCanvasDivisionsFromDepth (double depth)
{
    // Two divisions per semitone of swing, at most 24: a depth of 7 gives 14, while 12 and above
    // give 24.
    const int whole = std::max (1, juce::roundToInt (depth));
    shapeCanvas.getSettings().valueDivisions = std::clamp (2 * whole, 2, 24);
}

//==============================================================================
void RampDialog::lightPreset (int index)
{
    // Only records and lights the choice; the canvas is left alone, which lets restoreSnapshot
    // bring back an edited shape with its preset still lit. An index such as -1 lights no button.
    presetIndex = index;

    for (int i = 0; i < 5; ++i)
        presetButtons[(std::size_t) i].setSelected (i == index);
}

void RampDialog::choosePreset (int index)
{
    if (index < 0 || index >= 5)
        return;

    // One regenerate for the click: the canvas's own change notices stay quiet while it loads and mirrors
    auto change = std::exchange (shapeCanvas.onChange, nullptr);
    shapeCanvas.setPoints (rampPresets()[(std::size_t) index].points);

    // The table holds ramps into the start, so a ramp out needs the loaded shape turned round.
    if (rampOut)
        shapeCanvas.mirror();

    shapeCanvas.onChange = std::move (change);
    lightPreset (index);
    regenerate();
    repaint();
}

void RampDialog::updatePresetIcons()
{
    for (int i = 0; i < 5; ++i)
    {
        // A copy, because the flip below must not reach the shared preset table. A point at 0.25
        // moves to 0.75.
        auto icon = rampPresets()[(std::size_t) i].icon;

        if (rampOut)
            for (auto& p : icon)
                p.x = 1.0f - p.x;

        presetButtons[(std::size_t) i].setIconPoints (std::move (icon));
    }
}

void RampDialog::setRampOut (bool out)
{
    // Mirroring is a toggle, so a second click on the side already chosen would turn the shape the
    // wrong way round.
    if (rampOut == out)
        return;

    rampOut = out;
    // The shape on the canvas is mirrored rather than reloaded from its preset, so hand edits
    // survive the switch. The handler is taken out meanwhile, leaving the single regenerate below.
    auto change = std::exchange (shapeCanvas.onChange, nullptr);
    shapeCanvas.mirror();
    shapeCanvas.onChange = std::move (change);
    updatePresetIcons();
    regenerate();
}

void RampDialog::setTimeFromSegment (int segment)
{
    // FREE keeps the present time and only changes the mode. Segments 1 to 6 read the table one
    // place lower: segment 3 takes segmentBeats[2], 0.25 beats.
    if (segment == 0)
        timeFree = true;
    else
    {
        time = segmentBeats[(std::size_t) segment - 1];
        timeFree = false;
    }

    // Silent, because the slider's handler would set timeFree again and undo the choice of a note
    // value.
    timeSlider.setValue (time, juce::dontSendNotification);
    updateTimeLabel();
    regenerate();
}

//==============================================================================
RampDialog::HistSnap RampDialog::captureSnapshot() const
{
    // The values are matched to HistSnap by position. Four bools stand in a row there, so swapping
    // two would compile and quietly mix up the settings.
    return { shapeCanvas.points, depthSlider.getValue(), time, timeFree, extendMidi, rampOut, randomDepth, seed,
             presetIndex };
}

// Sets the controls without notices and previews once at the end. The members are written first
// because updateTimeLabel reads time and updatePresetIcons reads rampOut.
void RampDialog::restoreSnapshot (const HistSnap& s)
{
    time = s.time;
    timeFree = s.timeFree;
    extendMidi = s.extendMidi;
    rampOut = s.rampOut;
    randomDepth = s.randomDepth;
    seed = s.seed;
    depthSlider.setValue (s.depth, juce::dontSendNotification);
    depthValue.setText (formatRampDepth (s.depth), juce::dontSendNotification);
    setCanvasDivisionsFromDepth (s.depth);
    lightPreset (s.presetIndex);
    timeSlider.setValue (s.time, juce::dontSendNotification);
    updateTimeLabel();
    updatePresetIcons();
    reseedButton.setVisible (randomDepth);
    resized();

    auto change = std::exchange (shapeCanvas.onChange, nullptr);
    // The snapshot took the shape as it stood on the canvas, already mirrored for a ramp out, so
    // it is loaded without another mirror.
    shapeCanvas.setPoints (s.shape);
    shapeCanvas.onChange = std::move (change);
    regenerate();
    repaint();
}

void RampDialog::timerCallback()
{
    // Waiting for the release turns a drag into one step: pulling depth from 7 to 12 over many
    // ticks stores only the state with 7.
    if (isMouseButtonDown && isMouseButtonDown())
        return;

    auto snapshot = captureSnapshot();

    // The first tick only takes the starting state to compare with; there is nothing to undo yet.
    if (! hasCurrent)
    {
        current = std::move (snapshot);
        hasCurrent = true;
        return;
    }

    if (rampSnapshotsDiffer (snapshot, current))
    {
        // The stack receives the state before the change, while current always holds the last
        // committed one. A new change also ends the redo path.
        undoStack.push_back (std::move (current));
        redoStack.clear();
        current = std::move (snapshot);
    }
}

bool RampDialog::stepHistory (std::vector<HistSnap>& from, std::vector<HistSnap>& to)
{
    // Commits an edit made since the last tick, so that undo starts from it and does not lose it.
    // If that edit comes just before a redo, the commit empties the redo stack and the step
    // returns false.
    timerCallback();

    if (from.empty() || ! hasCurrent)
        return false;

    // With A on the undo stack and B current, undo moves B to the redo stack and makes A current.
    // Redo is the same move with the stacks swapped.
    to.push_back (current);
    current = from.back();
    from.pop_back();
    // current is already the restored state here, so the next tick compares the controls with it
    // and not with the state just left.
    restoreSnapshot (current);
    return true;
}

//==============================================================================
void RampDialog::resized()
{
    const int wantedHeight = baseHeight;

    // The height is fixed. setBounds calls resized again with the right height and that call does
    // the layout, so this one stops.
    if (getHeight() != wantedHeight)
    {
        setBounds (getX(), getY(), getWidth(), wantedHeight);
        return;
    }

    const float width = (float) getWidth();
    const float margin = 10.0f, row = 22.0f;
    const float inner = width - 2.0f * margin;
    auto& l = layout;

    // Title row
    const float titleWidth = rampTextWidth (makeUiFontSemiBold (14.0f), "RAMP") + 2.0f;
    l.title = { margin, 8.0f, titleWidth, row };
    l.startSegment = { 2.0f * margin + titleWidth, 8.0f + (row - 20.0f) * 0.5f, 48.0f, 20.0f };
    l.endSegment = l.startSegment.translated (48.0f, 0.0f);
    l.closeBox = { width - margin - 16.0f + 4.0f, 8.0f + (row - 16.0f) * 0.5f, 16.0f, 16.0f };
    l.grip = { l.closeBox.getX() - 6.0f - 12.0f, l.closeBox.getY(), 12.0f, 16.0f };
    l.headerHeight = 8.0f + row;

    // The shape
    const float canvasHeight = std::max (100.0f, (float) getHeight() - 165.0f);
    shapeCanvas.setBounds (juce::Rectangle<float> (margin, 36.0f, inner, canvasHeight).toNearestInt());
    float y = 36.0f + canvasHeight + 6.0f;

    // Presets and Extend MIDI
    for (int i = 0; i < 5; ++i)
        presetButtons[(std::size_t) i].setBounds (
            juce::Rectangle<float> (margin + (float) i * 31.0f, y, 28.0f, row).toNearestInt());

    const float extendWidth = rampTextWidth (makeUiFont (10.5f), "Extend MIDI") + 20.0f;
    l.extendBox = { width - margin - extendWidth, y, extendWidth, row };
    y += row + 4.0f;

    // Time segments: FREE takes 17 %, the note values share the rest in rounded steps
    const float freeWidth = std::round (inner * 0.17f);
    l.timeSegments[0] = { margin, y, freeWidth, row };
    const float step = std::round ((inner - freeWidth) / 6.0f);

    for (int i = 1; i < 7; ++i)
    {
        const float x = margin + freeWidth + (float) (i - 1) * step;
        // The last segment runs to the margin and takes up what rounding the steps left over, so
        // the row ends flush at any width.
        const float right = i == 6 ? width - margin : x + step;
        l.timeSegments[(std::size_t) i] = { x, y, right - x, row };
    }

    y += row + 6.0f;

    // Depth and Time halves
    const float half = (inner - 16.0f) * 0.5f;
    // Caption and value have fixed widths at the two ends of a half, and the slider takes the
    // space between them.
    const auto layHalf =
        [&] (float x, juce::Label& caption, juce::Slider& slider, juce::Label& value, const juce::String& text)
    {
        const float captionWidth = rampTextWidth (makeUiFontSemiBold (10.5f), text) + 6.0f;
        caption.setBounds (juce::Rectangle<float> (x, y, captionWidth, row).toNearestInt());
        value.setBounds (juce::Rectangle<float> (x + half - 44.0f, y, 44.0f, row).toNearestInt());
        slider.setBounds (
            juce::Rectangle<float> (x + captionWidth, y, half - captionWidth - 44.0f - 2.0f, row).toNearestInt());
    };

    layHalf (margin, depthCaption, depthSlider, depthValue, "Depth");
    layHalf (margin + half + 16.0f, timeCaption, timeSlider, timeValue, "Time");
    y += row + 8.0f;

    // Footer
    l.footerRuleY = y - 4.0f;
    const float randomWidth = rampTextWidth (makeUiFont (10.5f), "Rand. depth") + 20.0f;
    l.randomBox = { margin, y, randomWidth, 24.0f };
    reseedButton.setBounds (juce::Rectangle<float> (margin + randomWidth + 2.0f, y, 56.0f, 24.0f).toNearestInt());
    // mouseDown relies on this: toggling random depth calls resized to show or hide the button.
    reseedButton.setVisible (randomDepth);
    applyButton.setBounds (juce::Rectangle<float> (width - margin - 74.0f, y, 74.0f, 24.0f).toNearestInt());
    cancelButton.setBounds (
        juce::Rectangle<float> ((float) applyButton.getX() - 2.0f - 62.0f, y, 62.0f, 24.0f).toNearestInt());

    // Label colours
    const auto& theme = getThemeManager();
    const auto titleColour = juce::Colour (theme.getTextColour());
    const auto valueColour = juce::Colour (theme.darkenForLightTheme (theme.getAccentColour()));
    const auto shaded = juce::Colour (theme.getCurrentTheme().getShadedBackground());
    // In a dark theme the editing background is a darkened, fully opaque form of the theme's
    // shaded colour.
    const auto field = theme.isLightTheme() ? juce::Colour (0xfff3f5f8)
                                            : juce::Colour::fromFloatRGBA (shaded.getFloatRed() * 0.7246377f,
                                                                           shaded.getFloatGreen() * 0.7246377f,
                                                                           shaded.getFloatBlue() * 0.7246377f, 1.0f);

    for (auto* caption : { &depthCaption, &timeCaption })
        caption->setColour (juce::Label::textColourId, titleColour);

    for (auto* value : { &depthValue, &timeValue })
    {
        value->setColour (juce::Label::textColourId, valueColour);
        value->setColour (juce::Label::textWhenEditingColourId, titleColour);
        value->setColour (juce::Label::backgroundWhenEditingColourId, field);
    }
}

void RampDialog::paint (juce::Graphics& g)
{
    const auto& theme = getThemeManager();
    const auto& l = layout;
    // Only the parts without a component of their own are drawn here; canvas, buttons, labels and
    // sliders paint themselves as children.
    drawToolWindowFrame (g, getLocalBounds().toFloat(), 1.0f, l.footerRuleY);

    g.setFont (makeUiFontSemiBold (14.0f));
    g.setColour (juce::Colour (theme.getTextColour()));
    g.drawText ("RAMP", l.title, juce::Justification::centredLeft, false);

    const auto accent = rampAccent();
    drawSegmentedChoice (g, { l.startSegment, l.endSegment }, rampOut ? 1 : 0, { "START", "END" }, { accent, accent },
                         makeUiFontSemiBold (10.0f), {}, hoveredItem == 1 || hoveredItem == 2 ? hoveredItem - 1 : -1);
    drawGripDots (g, l.grip, 1.0f);
    drawWindowCloseButton (g, l.closeBox, 1.0f, hoveredItem == 3);

    // FREE wins even when the time equals a note value. Otherwise the matching segment is lit, or
    // none (-1) if no value lies within 0.001 beats.
    int selectedSegment = timeFree ? 0 : -1;

    if (! timeFree)
        for (int i = 0; i < 6; ++i)
            if (std::abs (segmentBeats[(std::size_t) i] - time) <= 0.001)
                selectedSegment = i + 1;

    juce::StringArray labels;

    for (const auto* label : rampSegmentLabels)
        labels.add (label);

    drawSegmentedChoice (g, std::vector<juce::Rectangle<float>> (l.timeSegments.begin(), l.timeSegments.end()),
                         selectedSegment, labels, std::vector<juce::Colour> (7, accent), makeUiFontSemiBold (10.0f), {},
                         hoveredItem >= 10 && hoveredItem <= 16 ? hoveredItem - 10 : -1);
    drawCheckBox (g, l.extendBox, extendMidi, "Extend MIDI", 1.0f, hoveredItem == 4);
    drawCheckBox (g, l.randomBox, randomDepth, "Rand. depth", 1.0f, hoveredItem == 5);
}

//==============================================================================
int RampDialog::itemAt (juce::Point<float> p) const
{
    // The title and the grip are not items: they give 0, which lets mouseDown treat them as places
    // to drag the window by. The codes for START and END and for the time segments run without
    // gaps, as paint and mouseDown turn them into indices by subtraction.
    const auto& l = layout;

    if (l.startSegment.contains (p))
        return 1;
    if (l.endSegment.contains (p))
        return 2;
    if (l.closeBox.contains (p))
        return 3;
    if (l.extendBox.contains (p))
        return 4;
    if (l.randomBox.contains (p))
        return 5;

    for (int i = 0; i < 7; ++i)
        if (l.timeSegments[(std::size_t) i].contains (p))
            return 10 + i;

    return 0;
}

juce::String RampDialog::tooltipAt (juce::Point<float> p) const
{
    // Tests the rectangles directly and not through itemAt, since the title and the grip have
    // tooltips but no item number.
    const auto& l = layout;

    if (l.title.contains (p))
        return "Ramp - Quick Apply: " + rampKeyText + "  |  Settings: Ctrl+" + rampKeyText;
    if (l.startSegment.contains (p))
        return "Ramp INTO the note's start";
    if (l.endSegment.contains (p))
        return "Ramp OUT at the note's end";
    if (l.closeBox.contains (p))
        return "Close (Cancel)";
    if (l.grip.contains (p))
        return "Drag to move the window";
    if (l.extendBox.contains (p))
        return "Extend MIDI: the ramp adds its time to the note instead of eating into it";
    if (l.randomBox.contains (p))
        return "Random depth: each note gets its own depth (up to this one)";
    if (l.timeSegments[0].contains (p))
        return "FREE: the Time slider sets the length";

    for (int i = 1; i < 7; ++i)
        if (l.timeSegments[(std::size_t) i].contains (p))
            return "Ramp time: a note value (in beats)";

    return {};
}

juce::String RampDialog::getTooltip() { return tooltipAt (getMouseXYRelative().toFloat()); }

void RampDialog::mouseMove (const juce::MouseEvent& e)
{
    const int item = itemAt (e.position);

    // Repaints only when the pointer crosses into another item, not on every move.
    if (item == hoveredItem)
        return;

    hoveredItem = item;
    setMouseCursor (item != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void RampDialog::mouseExit (const juce::MouseEvent&)
{
    hoveredItem = 0;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void RampDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const int item = itemAt (p);

    if (item == 3)
    {
        if (onCancel)
            onCancel();

        // Returns at once, so no member is used after the callback, whatever the launcher did with
        // the window.
        return;
    }

    if (item == 1)
        setRampOut (false);
    else if (item == 2)
        setRampOut (true);
    else if (item >= 10 && item <= 16)
        setTimeFromSegment (item - 10);
    else if (item == 4)
    {
        extendMidi = ! extendMidi;
        regenerate();
    }
    else if (item == 5)
    {
        randomDepth = ! randomDepth;
        resized();
        regenerate();
    }
    else if (p.y < layout.headerHeight)
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
    }
    else
        return;

    repaint();
}

void RampDialog::mouseDrag (const juce::MouseEvent& e)
{
    // The flag keeps a drag that began on a segment or check box from moving the window.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void RampDialog::mouseUp (const juce::MouseEvent&) { dragging = false; }

} // namespace velmora::ui

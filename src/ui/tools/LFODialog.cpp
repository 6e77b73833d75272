/*
 * Runs an LFO editor window that turns slider values and three drawn curves (wave, depth envelope,
 * speed envelope) into rendered pitch points for a preview callback. The live values sit in the
 * controls, the rest in state.held, and getSettings merges the two into the one picture that
 * rendering, presets and history read. Most edits end in updateReadouts, which renders and calls
 * onPreview. Loads go the other way, writing the controls from a NoteLfo or a preset file. Undo
 * works by polling: a timer hands snapshots to the history, and applySnapshot sends one back
 * through setLfo.
 */
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ShapeEdits.h"
#include "model/notes/curves/ShapePresets.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Tooltips by button index. The order must match the cases of shapePoints, and there must be a
// name for each shape button, because buildControls uses one index for both.
const char* const shapeNames[] = { "Sine", "Triangle", "Saw", "Square", "Pluck", "Dome", "Pulse 25%", "Sidechain" };
// Same pairing as above, here with the cases of envelopePoints and the envelope buttons.
const char* const envelopeNames[] = { "Full (flat)", "Fade in", "Decay", "Swell", "Triangle" };
const char* const canvasHint = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";

// The wave for a shape button. Index 0 has no case of its own: it takes the default branch, so the
// sine is also the answer to an index outside 1 to 7.
CurvePointList shapePoints (int index)
{
    switch (index)
    {
        case 1:
            return makeTriangleShapePoints();
        case 2:
            return makeSawShapePoints();
        case 3:
            return makeSquareShapePoints();
        case 4:
            return makePluckShapePoints();
        case 5:
            return makeDomeShapePoints();
        case 6:
            return makePulse25ShapePoints();
        case 7:
            return makeSidechainShapePoints();
        default:
            return makeDefaultSineShape();
    }
}

// The envelope for an envelope button; 0 and unknown indexes give the flat one, which is also what
// buildControls puts in the depth and speed canvases at the start.
CurvePointList envelopePoints (int index)
{
    switch (index)
    {
        case 1:
            return makeFadeInShapePoints();
        case 2:
            return makeDecayShapePoints();
        case 3:
            return makeSwellShapePoints();
        case 4:
            return makeTriangleEnvelopePoints();
        default:
            return makeFlatShapePoints();
    }
}
} // namespace

double LfoCyclesSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    if (dragMode != notDragging && juce::ModifierKeys::currentModifiers.isShiftDown())
        return std::max (std::round (attemptedValue), 1.0);

    return attemptedValue;
}

//==============================================================================
LFODialog::LFODialog()
{
    // The controls come first because the calls after it write into them. The depth rule runs with
    // false, so it sets labels and grid lines without rendering.
    buildControls();
    setSelectedShape (0);
    updateEndModeTexts();
    refreshPresetList();
    applyDepthRule (false);
    refreshRate (1.0);

    // The history is fed by polling ten times a second instead of by calls from the edit methods,
    // so a new kind of edit needs no commit call of its own. It does need a field in
    // captureSnapshot and applySnapshot.
    history.tick = [this] { commitHistory(); };
    history.startTimer (100);
}

LFODialog::~LFODialog()
{
    // Two separate timers: the history's, whose tick calls into this window, and the window's own,
    // which delays heavy renders.
    history.stopTimer();
    stopTimer();
}

// What the three canvases share. The value range, labels and end handling differ and are set by
// buildControls after this call.
void LFODialog::configureCanvas (WaveformCanvas& canvas)
{
    canvas.getSettings().panEnabled = canvas.getSettings().zoomEnabled = canvas.getSettings().themed =
        canvas.getSettings().hintEnabled = true;
    canvas.getSettings().hintText = canvasHint;
    addAndMakeVisible (canvas);
}

// Wires each control once. The callbacks capture this, and values set here use
// dontSendNotification, so building the window doesn't start a render.
void LFODialog::buildControls()
{
    configureCanvas (controls.shapeCanvas);
    // Linked ends and the third state together encode three end modes: linked alone is land,
    // linked with the third state is follow, and unlinked is step.
    controls.shapeCanvas.getSettings().endsLinked = true;
    controls.shapeCanvas.getSettings().endsTriState = true;
    controls.shapeCanvas.getSettings().valueDivisions = 4;
    controls.shapeCanvas.onChange = [this] { updateReadouts(); };

    configureCanvas (controls.depthCanvas);
    controls.depthCanvas.getSettings().valueMin = 0.0;
    controls.depthCanvas.getSettings().valueMax = 1.0;
    controls.depthCanvas.getSettings().showEndsBadge = false;
    controls.depthCanvas.getSettings().topLabel = juce::String::fromUTF8 ("\xc3\x97") + "1  (full depth)";
    controls.depthCanvas.getSettings().bottomLabel = juce::String::fromUTF8 ("\xc3\x97") + "0";
    controls.depthCanvas.getSettings().curveColour = 0xfffbbf24;
    controls.depthCanvas.points = makeFlatShapePoints();
    controls.depthCanvas.onChange = [this] { updateReadouts(); };

    configureCanvas (controls.speedCanvas);
    controls.speedCanvas.getSettings().valueMin = 0.0;
    controls.speedCanvas.getSettings().valueMax = 1.0;
    controls.speedCanvas.getSettings().showEndsBadge = false;
    controls.speedCanvas.getSettings().topLabel = "1x rate";
    controls.speedCanvas.getSettings().bottomLabel = "stopped";
    controls.speedCanvas.getSettings().curveColour = getThemeManager().getAccent2Colour();
    controls.speedCanvas.points = makeFlatShapePoints();
    // The rate readout follows the selected speed point, so a point at 0.5 shows the rate at half
    // speed. While a point moves, onPointMoved supplies its value directly.
    controls.speedCanvas.onChange = [this]
    {
        refreshRate (selectedSpeedValue());
        updateReadouts();
    };
    controls.speedCanvas.onPointMoved = [this] (int, double, double value) { refreshRate (value); };

    controls.cyclesSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls.cyclesSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    controls.cyclesSlider.setRange (0.1, 1000.0, 0.1);
    // The skew gives the left half of the track to 0.1 to 8 cycles and the right half to 8 to
    // 1000, so the small counts stay easy to hit.
    controls.cyclesSlider.setSkewFactorFromMidPoint (8.0);
    controls.cyclesSlider.setValue (4.0, juce::dontSendNotification);
    controls.cyclesSlider.setTooltip (
        "Cycles across the run. Hold SHIFT for whole cycles (or type a value, or Hz, in the box)");
    controls.cyclesSlider.onValueChange = [this]
    {
        // Without a notification, or writing the label would call enterCycles and set the slider
        // again.
        controls.cyclesEntry.setText (juce::String (controls.cyclesSlider.getValue(), 1), juce::dontSendNotification);
        refreshRate (selectedSpeedValue());

        // Above 150 cycles the render waits. Every further change restarts the 150 ms countdown,
        // so a fast drag through 200, 400 and 600 renders once the value rests, not at each step.
        // The entry and the rate text above are still updated at once.
        if (controls.cyclesSlider.getValue() > 150.0)
        {
            startTimer (150);
            return;
        }

        // Back at 150 or below, a countdown left from a higher value is dropped, since the render
        // here already covers it.
        stopTimer();
        updateReadouts();
    };
    // Letting go renders the final value at once rather than waiting for the countdown.
    controls.cyclesSlider.onDragEnd = [this]
    {
        stopTimer();
        updateReadouts();
    };
    controls.cyclesSlider.setLookAndFeel (&controls.thinSliderLook);
    addAndMakeVisible (controls.cyclesSlider);

    controls.depthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls.depthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    controls.depthSlider.setRange (0.0, 48.0, 0.1);
    controls.depthSlider.setSkewFactorFromMidPoint (6.0);
    controls.depthSlider.setValue (2.0, juce::dontSendNotification);
    // The depth has no delay of its own: applyDepthRule with true relabels the wave canvas, writes
    // the entry and renders on every change.
    controls.depthSlider.onValueChange = [this] { applyDepthRule (true); };
    controls.depthSlider.setLookAndFeel (&controls.thinSliderLook);
    addAndMakeVisible (controls.depthSlider);

    for (auto* label : { &controls.cyclesCaption, &controls.depthCaption, &controls.cyclesEntry, &controls.depthEntry,
                         &controls.speedReadout, &controls.rateLabel })
        addAndMakeVisible (label);

    controls.cyclesCaption.setText ("Cycles", juce::dontSendNotification);
    controls.depthCaption.setText ("Depth", juce::dontSendNotification);
    controls.depthCaption.setTooltip ("Depth in semitones (0 - 48)");
    controls.cyclesEntry.setText ("4.0", juce::dontSendNotification);
    controls.depthEntry.setText ("2.0", juce::dontSendNotification);
    controls.depthEntry.setTooltip ("Type a depth in semitones");

    // A single click opens these two labels for editing; the text goes to enterCycles or
    // enterDepth.
    for (auto* entry : { &controls.cyclesEntry, &controls.depthEntry })
    {
        entry->setEditable (true, false, false);
        entry->setMouseCursor (juce::MouseCursor::IBeamCursor);
        entry->setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getAccentColour()));
    }

    controls.cyclesEntry.onTextChange = [this] { enterCycles (controls.cyclesEntry.getText()); };
    controls.depthEntry.onTextChange = [this] { enterDepth (controls.depthEntry.getText()); };
    controls.speedReadout.setJustificationType (juce::Justification::centredRight);
    controls.speedReadout.setInterceptsMouseClicks (false, false);
    controls.speedReadout.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getAccent2Colour()));
    controls.rateLabel.setInterceptsMouseClicks (false, false);

    for (int i = 0; i < (int) controls.shapeButtons.size(); ++i)
    {
        // The icon is drawn from the same points the button loads, scaled to the wave's range of
        // -1 to 1. The envelopes below use 0 to 1.
        controls.shapeButtons[(size_t) i].setIconPoints (curveIconPoints (shapePoints (i), -1.0, 1.0));
        controls.shapeButtons[(size_t) i].setTooltip (shapeNames[i]);
        controls.shapeButtons[(size_t) i].onClick = [this, i] { chooseShape (i); };
        addAndMakeVisible (controls.shapeButtons[(size_t) i]);
    }

    for (int i = 0; i < (int) controls.envelopeButtons.size(); ++i)
    {
        controls.envelopeButtons[(size_t) i].setIconPoints (curveIconPoints (envelopePoints (i), 0.0, 1.0));
        controls.envelopeButtons[(size_t) i].setTooltip (envelopeNames[i]);
        controls.envelopeButtons[(size_t) i].onClick = [this, i] { chooseEnvelope (i); };
        // Added hidden, unlike the shape buttons, as the window starts on the wave.
        addChildComponent (controls.envelopeButtons[(size_t) i]);
    }

    const char* editTexts[] = { "<", ">", "H", "V" }; // nudge left, nudge right, mirror, invert
    const char* editTips[] = { "Nudge left 1/8 cycle - Shift: 1/64, Cmd/Ctrl: 1/4",
                               "Nudge right 1/8 cycle - Shift: 1/64, Cmd/Ctrl: 1/4", "Flip in time (mirror)",
                               "Flip upside down (invert)" };

    for (int i = 0; i < 4; ++i)
    {
        controls.editButtons[(size_t) i].setGlyph (editTexts[i]);
        controls.editButtons[(size_t) i].setTooltip (editTips[i]);
        addAndMakeVisible (controls.editButtons[(size_t) i]);
    }

    controls.nudgeCaption.setText ("Nudge", juce::dontSendNotification);
    controls.nudgeCaption.setTooltip (
        "Nudge the shape by 1/8 cycle - Shift-click: fine (1/64), Cmd/Ctrl-click: coarse (1/4)");
    controls.flipCaption.setText ("Flip", juce::dontSendNotification);
    for (auto* caption : { &controls.nudgeCaption, &controls.flipCaption })
    {
        caption->setFont (makeUiFont (10.0f));
        caption->setBorderSize ({});
        caption->setColour (juce::Label::textColourId,
                            juce::Colour (getThemeManager().isLightTheme() ? 0xff555555 : 0xffb0bec5));
        addAndMakeVisible (caption);
    }

    // The modifiers are read at the moment of the click, since onClick passes none.
    controls.editButtons[0].onClick = [this] { nudgeShape (false, juce::ModifierKeys::currentModifiers); };
    controls.editButtons[1].onClick = [this] { nudgeShape (true, juce::ModifierKeys::currentModifiers); };
    controls.editButtons[2].onClick = [this]
    {
        // An edited wave no longer matches its button, so -1 clears the highlight. The nudge and
        // invert buttons do the same.
        controls.shapeCanvas.mirror();
        setSelectedShape (-1);
    };
    controls.editButtons[3].onClick = [this]
    {
        controls.shapeCanvas.invert();
        setSelectedShape (-1);
    };

    controls.applyButton.setGlowColour (juce::Colour (0xff22c55e));
    controls.applyButton.setPrimary (true);
    controls.bakeButton.setGlowColour (juce::Colour (0xfff59e0b));
    controls.cancelButton.setGlowColour (juce::Colour (0xffef4444));
    controls.deleteButton.setGlowColour (juce::Colour (0xffef4444));
    controls.bakeButton.setTooltip ("Bake: write the wave into the note as plain pitch points");
    controls.deleteButton.setTooltip ("Remove this LFO from the note");
    for (auto* quiet : { &controls.saveButton, &controls.savedButton, &controls.plusButton })
        quiet->setStyle (GlowButton::quietStyle, false);

    controls.saveButton.setTooltip ("Save this whole LFO as a preset");
    controls.savedButton.setTooltip ("Your saved curves (import / export inside)");
    controls.plusButton.setTooltip ("Save this curve to SAVED");

    controls.applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    controls.bakeButton.onClick = [this]
    {
        if (onBake)
            onBake();
    };
    controls.cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    controls.deleteButton.onClick = [this]
    {
        if (onDelete)
            onDelete();
    };
    controls.plusButton.onClick = [this] { saveCurrentCurve(); };
    controls.saveButton.onClick = [this]
    {
        // The chooser is a member because launchAsync returns at once and the object must outlive
        // the open file window.
        chooser = std::make_unique<juce::FileChooser> ("Save LFO Preset", shapelib::getLfoPresetsFolder(), "*.vllfop");
        // The user can close this window while the file chooser is still open; the safe pointer
        // then turns null and the answer is dropped. A cancelled chooser gives an empty File,
        // which is skipped too.
        juce::Component::SafePointer<LFODialog> safe (this);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->savePresetTo (fc.getResult());
                              });
    };
    controls.savedButton.onClick = [this] { showSavedShapesMenu(); };

    for (auto* b : { &controls.applyButton, &controls.bakeButton, &controls.cancelButton, &controls.saveButton,
                     &controls.savedButton, &controls.plusButton })
        addAndMakeVisible (b);

    // Hidden until setEditingExisting (true), as a new LFO has nothing to delete.
    addChildComponent (controls.deleteButton);

    controls.presetsBox.setTextWhenNothingSelected ("Presets...");
    controls.presetsBox.setLookAndFeel (&controls.comboLook);
    controls.presetsBox.onChange = [this] { applyPreset (controls.presetsBox.getSelectedId()); };
    addChildComponent (controls.presetsBox); // never shown: the window paints its face and opens the preset view
}

//==============================================================================
lfowindow::Settings LFODialog::getSettings() const
{
    // Starts from the held values (span, tempo, anchor and the like) and overwrites those a
    // control owns. Writing cycles, depth or curves into state.held therefore has no effect on the
    // result.
    auto s = state.held;
    s.cycles = controls.cyclesSlider.getValue();
    s.depth = controls.depthSlider.getValue();
    s.shape = controls.shapeCanvas.points;
    s.depthEnv = controls.depthCanvas.points;
    s.speedEnv = controls.speedCanvas.points;
    s.tied = controls.shapeCanvas.getSettings().endsLinked;
    // Follow needs all three: allowed here, ends linked and the third state set. A third state
    // left on after the ends were unlinked doesn't count.
    s.follow = s.followAllowed && controls.shapeCanvas.getSettings().endsLinked
               && controls.shapeCanvas.getSettings().endsThirdState;
    return s;
}

void LFODialog::setSpan (double t0, double p0, double t1, double p1)
{
    state.held.t0 = t0;
    state.held.p0 = p0;
    state.held.t1 = t1;
    state.held.p1 = p1;
    updateReadouts();
}

// For points from a stored LFO: they are brought into the canvas's value range before it gets
// them. The list is taken by value, so the caller's LFO stays as it was.
void LFODialog::setCurvePoints (WaveformCanvas& canvas, CurvePointList points)
{
    shapeedits::sanitise (points, canvas.getSettings().valueMin, canvas.getSettings().valueMax);
    canvas.setPoints (std::move (points));
}

// Fills the sliders and canvases from an LFO without rendering; the caller has to call
// updateReadouts afterwards, as setLfo does.
void LFODialog::loadLfoShape (const NoteLfo& lfo)
{
    controls.cyclesSlider.setValue (lfo.cycles, juce::dontSendNotification);
    controls.depthSlider.setValue (lfo.depth, juce::dontSendNotification);
    // Read back from the slider, not from lfo, so the text shows the value in force: a stored
    // depth of 60 is held to the slider's 48 and shown as 48.0.
    controls.cyclesEntry.setText (juce::String (controls.cyclesSlider.getValue(), 1), juce::dontSendNotification);
    controls.depthEntry.setText (juce::String (controls.depthSlider.getValue(), 1), juce::dontSendNotification);

    // Loading renders once, not once per canvas.
    const std::array<WaveformCanvas*, 3> canvases { &controls.shapeCanvas, &controls.depthCanvas,
                                                    &controls.speedCanvas };
    std::array<std::function<void()>, 3> kept;

    // The callbacks are taken out while the points change and put back below. An early return
    // between the two loops would leave the canvases without their preview callback.
    for (size_t i = 0; i < 3; ++i)
        kept[i] = std::exchange (canvases[i]->onChange, nullptr);

    // An LFO without a wave gets the sine, while an empty envelope leaves that canvas's current
    // points in place.
    setCurvePoints (controls.shapeCanvas, lfo.shape.empty() ? makeDefaultSineShape() : lfo.shape);

    if (! lfo.depthEnv.empty())
        setCurvePoints (controls.depthCanvas, lfo.depthEnv);

    if (! lfo.speedEnv.empty())
        setCurvePoints (controls.speedCanvas, lfo.speedEnv);

    for (size_t i = 0; i < 3; ++i)
        canvases[i]->onChange = kept[i];

    repaint();
}

// Takes over a whole LFO, also for each history step. The end mode, perp and anchor are set before
// updateReadouts because the render reads them through getSettings. Follow and the anchor are
// dropped when this window has them turned off.
void LFODialog::setLfo (const NoteLfo& lfo)
{
    state.held.t0 = lfo.t0;
    state.held.t1 = lfo.t1;
    state.held.p0 = lfo.p0;
    state.held.p1 = lfo.p1;
    loadLfoShape (lfo);
    applyDepthRule (false);

    controls.shapeCanvas.getSettings().endsLinked = lfo.tied;
    controls.shapeCanvas.getSettings().endsThirdState = lfo.tied && lfo.followEnd && state.held.followAllowed;
    state.held.perp = lfo.perp;
    state.held.speedAnchor = state.held.keepFixedShown ? juce::jlimit (0, 2, lfo.speedAnchor) : 0;

    updateReadouts();
    repaint();
}

// Only stores the curve; it enters the picture with the next updateReadouts.
void LFODialog::setBaseCurve (LfoBaseCurve curve) { state.baseCurve = std::move (curve); }

// Like the engine rate and the note length below, this changes the rate text but doesn't ask for a
// preview. The multiplier 1.0 shows the rate at full speed.
void LFODialog::setTempo (double bpm)
{
    state.held.tempoBpm = bpm;
    refreshRate (1.0);
}

void LFODialog::setEngineRate (double sampleRate, int blockSize)
{
    // A rate or block size of zero or less keeps the previous cap.
    if (sampleRate > 0.0 && blockSize > 0)
        state.held.engineCapHz = lfowindow::engineCapHz (sampleRate, blockSize);

    refreshRate (1.0);
}

void LFODialog::setNoteBeats (double beats)
{
    state.held.noteBeats = beats;
    refreshRate (1.0);
}

// Turns the follow mode off for this window. With followAllowed false, setLfo and loadPresetFile
// also ignore a stored follow flag, and getSettings reports none.
void LFODialog::disableFollowMode()
{
    state.held.followAllowed = false;
    controls.shapeCanvas.getSettings().endsTriState = false;
    controls.shapeCanvas.getSettings().endsThirdState = false;
    updateEndModeTexts();
    controls.shapeCanvas.repaint();
}

// Fixes the speed anchor at 0. From here on setSpeedAnchor returns early, and loaded LFOs and
// presets get anchor 0 as well.
void LFODialog::hideKeepFixed()
{
    state.held.keepFixedShown = false;
    state.held.speedAnchor = 0;

    // An empty window hasn't been given its size yet, so there is nothing to lay out; the first
    // setBounds will do it.
    if (! getBounds().isEmpty())
        resized();

    repaint();
}

void LFODialog::setEditingExisting (bool editing)
{
    state.editingExisting = editing;
    controls.deleteButton.setVisible (editing);

    if (! getBounds().isEmpty())
        resized();
}

void LFODialog::setTargetCount (int count)
{
    state.targetCount = count;
    repaint();
}

void LFODialog::setMultiTarget (bool multi)
{
    // Stored first, since scaledHeight depends on it. JUCE calls resized from setBounds only when
    // the size changes, so a window that already has the right height, or none yet, is laid out
    // directly.
    state.multiTarget = multi;

    if (getHeight() == 0 || getHeight() == scaledHeight())
        resized();
    else
        setBounds (getX(), getY(), getWidth(), scaledHeight());
}

int LFODialog::scaledWidth() const { return lfowindow::scaledWidth (100); }

int LFODialog::scaledHeight() const { return lfowindow::scaledHeight (100, state.multiTarget); }

// Highlights one shape button; -1 matches none and clears them all. The wave itself is not
// touched.
void LFODialog::setSelectedShape (int index)
{
    state.selectedShape = index;

    for (int i = 0; i < (int) controls.shapeButtons.size(); ++i)
        controls.shapeButtons[(size_t) i].setSelected (i == index);
}

void LFODialog::updateEndModeTexts()
{
    const auto texts = lfowindow::endModeTexts (state.held.followAllowed);
    controls.shapeCanvas.getSettings().endsTooltipOn = texts.land;
    controls.shapeCanvas.getSettings().endsTooltipThird = texts.follow;
    controls.shapeCanvas.getSettings().endsTooltipOff = texts.step;
}

// Matching speeds needs several targets as well as the app-wide setting, so the setting can stay
// on without effect for a single target.
bool LFODialog::isSameSpeed() const { return state.multiTarget && getAppSettings().getBool ("lfoMatchSpeed"); }

// The common end of edits: refreshes the cycles text, the tooltip and the same-speed label, then
// renders and hands the points to onPreview. It is costly at high cycle counts, which is why the
// cycles slider can delay it.
void LFODialog::updateReadouts()
{
    const auto s = getSettings();
    controls.cyclesEntry.setText (juce::String (s.cycles, 1), juce::dontSendNotification);

    if (isSameSpeed())
        controls.rateLabel.setText (lfowindow::sameSpeedRateLabel (s), juce::dontSendNotification);

    controls.cyclesEntry.setTooltip (lfowindow::cyclesTooltip (s));
    auto points = renderLfoPoints (lfowindow::buildLfo (s), state.baseCurve);

    if (onPreview)
        onPreview (std::move (points));
}

// Ties the wave canvas's labels, and its grid lines unless the user chose them, to the depth. With
// fromSlider false it stops there, so setLfo can set more state before its single render.
void LFODialog::applyDepthRule (bool fromSlider)
{
    const double depth = controls.depthSlider.getValue();

    if (! state.gridLinesByUser)
        controls.shapeCanvas.getSettings().valueDivisions = lfowindow::gridLinesForDepth (depth);

    controls.shapeCanvas.getSettings().topLabel = lfowindow::topLabelForDepth (depth);
    controls.shapeCanvas.getSettings().bottomLabel = lfowindow::bottomLabelForDepth (depth);

    if (! fromSlider)
        return;

    controls.shapeCanvas.repaint();
    controls.depthEntry.setText (juce::String (depth, 1), juce::dontSendNotification);
    updateReadouts();
}

// The selected speed point's value, or 1.0 (full rate) with no selection or an index beyond the
// list, which can shrink when points are deleted.
double LFODialog::selectedSpeedValue() const
{
    const int i = controls.speedCanvas.selectedIndex;
    return i >= 0 && i < (int) controls.speedCanvas.points.size() ? controls.speedCanvas.points[(size_t) i].value : 1.0;
}

void LFODialog::refreshRate (double multiplier)
{
    controls.speedReadout.setText (lfowindow::rateText (getSettings(), multiplier), juce::dontSendNotification);
}

// Stopping first makes the timer fire once per rest of the slider instead of every 150 ms.
void LFODialog::timerCallback()
{
    stopTimer();
    updateReadouts();
}

//==============================================================================
void LFODialog::setCyclesValue (double cycles) { controls.cyclesSlider.setValue (cycles, juce::sendNotificationSync); }

// Notifies synchronously, as setCyclesValue does, so the slider's onValueChange has run before
// this returns. JUCE skips the callback when the value stays the same.
void LFODialog::setDepthValue (double depth) { controls.depthSlider.setValue (depth, juce::sendNotificationSync); }

// Text that can't be parsed changes nothing. Either way the label is rewritten from the slider, so
// bad text turns back into the current value and a parsed 3.14 ends as 3.1, the slider's step
// being 0.1.
void LFODialog::enterCycles (const juce::String& text)
{
    if (const auto cycles = lfowindow::parseCyclesEntry (text, getSettings()))
        setCyclesValue (*cycles);

    controls.cyclesEntry.setText (juce::String (controls.cyclesSlider.getValue(), 1), juce::dontSendNotification);
}

void LFODialog::enterDepth (const juce::String& text)
{
    if (const auto depth = lfowindow::parseDepthEntry (text))
        setDepthValue (*depth);

    controls.depthEntry.setText (juce::String (controls.depthSlider.getValue(), 1), juce::dontSendNotification);
}

// There is no updateReadouts here: the preview depends on the canvas reporting the new points
// through onChange.
void LFODialog::chooseShape (int index)
{
    controls.shapeCanvas.setPoints (shapePoints (index));
    setSelectedShape (index);

    if (index == 5 && onShapeChosen)
        onShapeChosen (5);
}

void LFODialog::chooseEnvelope (int index)
{
    // On page 0 currentCanvas is the wave, which an envelope must not replace.
    if (state.page == 1 || state.page == 2)
        currentCanvas().setPoints (envelopePoints (index));
}

void LFODialog::nudgeShape (bool right, const juce::ModifierKeys& mods)
{
    // The step comes from the modifiers and the direction from its sign: a plain click on the left
    // button moves the wave by -1/8 cycle.
    const double step = lfowindow::nudgeStep (mods.isShiftDown(), mods.isCommandDown());
    controls.shapeCanvas.nudge (right ? step : -step);
    setSelectedShape (-1);
}

void LFODialog::setSpeedAnchor (int anchor)
{
    if (anchor == state.held.speedAnchor || ! state.held.keepFixedShown)
        return;

    state.held.speedAnchor = juce::jlimit (0, 2, anchor);
    updateReadouts();
    refreshRate (1.0);
}

// Saves the setting before the layout and the readouts, as isSameSpeed reads it back from the app
// settings.
void LFODialog::setSameSpeed (bool sameSpeed)
{
    auto& settings = getAppSettings();

    if (settings.getBool ("lfoMatchSpeed") == sameSpeed)
        return;

    settings.setBool ("lfoMatchSpeed", sameSpeed);
    resized();
    updateReadouts();
    repaint();
}

// The canvas of the open page: 1 depth, 2 speed, anything else the wave. Saving and loading single
// curves go through here.
WaveformCanvas& LFODialog::currentCanvas()
{
    return state.page == 1 ? controls.depthCanvas : (state.page == 2 ? controls.speedCanvas : controls.shapeCanvas);
}

//==============================================================================
void LFODialog::refreshPresetList()
{
    // Clearing the box loses the selection, so the id is kept and set again without loading the
    // preset a second time.
    const int selected = controls.presetsBox.getSelectedId();
    controls.presetsBox.clear (juce::dontSendNotification);
    controls.presetFiles = shapefiles::listLfoPresetFiles (shapelib::getLfoPresetsFolder());

    for (int i = 0; i < controls.presetFiles.size(); ++i)
    {
        const auto name = controls.presetFiles[i].getFileNameWithoutExtension();

        // The id is the file's index plus 100, and loadPresetFile subtracts it again: the third
        // file is id 102. Ids keep to the file index even when a nameless file is skipped.
        if (name.isNotEmpty())
            controls.presetsBox.addItem (name, 100 + i);
    }

    if (selected > 0)
        controls.presetsBox.setSelectedId (selected, juce::dontSendNotification);
}

juce::StringArray LFODialog::getPresetNames() const
{
    juce::StringArray names;

    for (int i = 0; i < controls.presetsBox.getNumItems(); ++i)
        names.add (controls.presetsBox.getItemText (i));

    return names;
}

void LFODialog::applyPreset (int id)
{
    // JUCE reports id 0 when the box has no selection.
    if (id <= 0)
        return;

    loadPresetFile (id);
    updateReadouts();
}

void LFODialog::loadPresetFile (int id)
{
    const int index = id - 100;

    if (index < 0 || index >= controls.presetFiles.size())
        return;

    shapefiles::LfoPreset preset;

    // Read into a local preset first, so a file that fails to load leaves the window unchanged.
    if (! shapefiles::loadLfoPreset (controls.presetFiles[index], preset))
        return;

    // Goes through the sliders with notification, so the entries, the depth labels and the grid
    // lines follow by the same path as a drag.
    setCyclesValue (preset.cycles);
    setDepthValue (preset.depth);
    controls.shapeCanvas.getSettings().endsLinked = preset.tied;
    controls.shapeCanvas.getSettings().endsThirdState = preset.tied && state.held.followAllowed && preset.followEnd;
    state.held.perp = preset.perp;
    state.held.speedAnchor = state.held.keepFixedShown ? preset.speedAnchor : 0;

    if (! preset.shape.empty())
        controls.shapeCanvas.setPoints (preset.shape);

    controls.depthCanvas.setPoints (preset.depthEnv);
    controls.speedCanvas.setPoints (preset.speedEnv);
    updateReadouts();
}

// Writes the settings as a preset and leaves the outcome in the status text as well as in the
// result. The note's span isn't part of it, so a preset can be loaded onto another note.
juce::Result LFODialog::savePresetTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return juce::Result::fail ("no file was chosen");

    const auto s = getSettings();
    shapefiles::LfoPreset preset;
    preset.cycles = s.cycles;
    preset.depth = s.depth;
    preset.noteBeats = s.noteBeats;
    preset.tied = s.tied;
    preset.followEnd = s.follow;
    preset.perp = s.perp;
    preset.speedAnchor = s.speedAnchor;
    preset.shape = s.shape;
    preset.depthEnv = s.depthEnv;
    preset.speedEnv = s.speedEnv;

    auto result = shapefiles::saveLfoPreset (chosen, preset);
    state.statusText = result.wasOk() ? juce::String::fromUTF8 ("Saved \xe2\x9c\x93")
                                      : "Couldn't save the preset: " + result.getErrorMessage();
    // Lists the folder again, so a preset saved there can be picked at once.
    refreshPresetList();
    repaint();
    return result;
}

juce::Result LFODialog::saveCurrentCurve()
{
    static const char* const prefixes[] = { "Shape", "Depth", "Speed" };
    juce::File written;
    // The flag records the scale of the points: false for the wave, true for the 0 to 1 envelopes.
    // loadSavedShape needs it to convert between them.
    auto result = shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), currentCanvas().points, state.page != 0,
                                                  prefixes[juce::jlimit (0, 2, state.page)], written);
    state.statusText = result.wasOk() ? juce::String::fromUTF8 ("Saved \xe2\x9c\x93")
                                      : "Couldn't save the curve: " + result.getErrorMessage();
    repaint();
    return result;
}

void LFODialog::loadSavedShape (const shapefiles::SavedShapeEntry& entry)
{
    auto& canvas = currentCanvas();
    // A curve may have been saved from another page, so its points are converted from the scale
    // stored with it to the one of the open page.
    canvas.setPoints (shapefiles::convertCurveScale (entry.points, entry.range01, state.page != 0,
                                                     canvas.getSettings().valueMin, canvas.getSettings().valueMax));

    if (state.page == 0)
        setSelectedShape (-1);

    updateReadouts();
}

//==============================================================================
lfowindow::HistSnap LFODialog::captureSnapshot() const
{
    // A setting that undo should cover must be copied both here and in applySnapshot. The span,
    // tempo and note length are left out, so undo doesn't move the LFO.
    const auto s = getSettings();
    lfowindow::HistSnap snap;
    snap.cycles = s.cycles;
    snap.depth = s.depth;
    snap.shape = s.shape;
    snap.depthEnv = s.depthEnv;
    snap.speedEnv = s.speedEnv;
    snap.tied = s.tied;
    snap.follow = s.follow;
    snap.perp = s.perp;
    snap.lfoMatchSpeed = getAppSettings().getBool ("lfoMatchSpeed");
    snap.speedAnchor = s.speedAnchor;
    return snap;
}

void LFODialog::applySnapshot (const lfowindow::HistSnap& snap)
{
    auto& settings = getAppSettings();

    // The app setting is restored before setLfo, whose updateReadouts asks isSameSpeed. The layout
    // is redone only when the setting differs.
    if (settings.getBool ("lfoMatchSpeed") != snap.lfoMatchSpeed)
    {
        settings.setBool ("lfoMatchSpeed", snap.lfoMatchSpeed);
        resized();
    }

    NoteLfo lfo;
    // The snapshot holds no span, so the current one is passed back in; otherwise setLfo would
    // overwrite it with the defaults of a new NoteLfo.
    lfo.t0 = state.held.t0;
    lfo.t1 = state.held.t1;
    lfo.p0 = state.held.p0;
    lfo.p1 = state.held.p1;
    lfo.cycles = snap.cycles;
    lfo.depth = snap.depth;
    lfo.shape = snap.shape;
    lfo.depthEnv = snap.depthEnv;
    lfo.speedEnv = snap.speedEnv;
    lfo.tied = snap.tied;
    lfo.followEnd = snap.follow;
    lfo.perp = snap.perp;
    lfo.speedAnchor = snap.speedAnchor;
    setLfo (lfo);
    refreshRate (1.0);
}

void LFODialog::commitHistory()
{
    // Skipping ticks while a button is down makes a drag one step: depth dragged from 2.0 to 7.5
    // is first seen at 7.5, on the tick after the release.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    history.steps.commit (captureSnapshot());
}

bool LFODialog::stepHistory (bool undo)
{
    // Stepping during a drag would change the values under the mouse, so it is refused with false.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return false;

    // The live state goes in with the direction, since the latest edit may be newer than the last
    // tick. An empty answer means there is no step to take.
    const auto snap = history.steps.step (captureSnapshot(), undo);

    if (! snap)
        return false;

    applySnapshot (*snap);
    return true;
}

} // namespace velmora::ui

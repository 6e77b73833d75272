#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/CurveEval.h"
#include "model/notes/ShapeEdits.h"
#include "model/notes/ShapePresets.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const char* const shapeNames[] = { "Sine", "Triangle", "Saw", "Square", "Pluck", "Dome", "Pulse 25%", "Sidechain" };
const char* const envelopeNames[] = { "Full (flat)", "Fade in", "Decay", "Swell", "Triangle" };
const char* const canvasHint = "Click: add  |  Right: del  |  Mid: bezier  |  Shift: snap";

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
    buildControls();
    setSelectedShape (0);
    updateEndModeTexts();
    refreshPresetList();
    applyDepthRule (false);
    refreshRate (1.0);

    historyTicker.tick = [this] { commitHistory(); };
    historyTicker.startTimer (100);
}

LFODialog::~LFODialog()
{
    historyTicker.stopTimer();
    stopTimer();
}

void LFODialog::configureCanvas (WaveformCanvas& canvas)
{
    canvas.getSettings().panEnabled = canvas.getSettings().zoomEnabled = canvas.getSettings().themed =
        canvas.getSettings().hintEnabled = true;
    canvas.getSettings().hintText = canvasHint;
    addAndMakeVisible (canvas);
}

void LFODialog::buildControls()
{
    configureCanvas (shapeCanvas);
    shapeCanvas.getSettings().endsLinked = true;
    shapeCanvas.getSettings().endsTriState = true;
    shapeCanvas.getSettings().valueDivisions = 4;
    shapeCanvas.onChange = [this] { updateReadouts(); };

    configureCanvas (depthCanvas);
    depthCanvas.getSettings().valueMin = 0.0;
    depthCanvas.getSettings().valueMax = 1.0;
    depthCanvas.getSettings().showEndsBadge = false;
    depthCanvas.getSettings().topLabel = juce::String::fromUTF8 ("\xc3\x97") + "1  (full depth)";
    depthCanvas.getSettings().bottomLabel = juce::String::fromUTF8 ("\xc3\x97") + "0";
    depthCanvas.getSettings().curveColour = 0xfffbbf24;
    depthCanvas.points = makeFlatShapePoints();
    depthCanvas.onChange = [this] { updateReadouts(); };

    configureCanvas (speedCanvas);
    speedCanvas.getSettings().valueMin = 0.0;
    speedCanvas.getSettings().valueMax = 1.0;
    speedCanvas.getSettings().showEndsBadge = false;
    speedCanvas.getSettings().topLabel = "1x rate";
    speedCanvas.getSettings().bottomLabel = "stopped";
    speedCanvas.getSettings().curveColour = getThemeManager().getAccent2Colour();
    speedCanvas.points = makeFlatShapePoints();
    speedCanvas.onChange = [this]
    {
        refreshRate (selectedSpeedValue());
        updateReadouts();
    };
    speedCanvas.onPointMoved = [this] (int, double, double value) { refreshRate (value); };

    cyclesSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    cyclesSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    cyclesSlider.setRange (0.1, 1000.0, 0.1);
    cyclesSlider.setSkewFactorFromMidPoint (8.0);
    cyclesSlider.setValue (4.0, juce::dontSendNotification);
    cyclesSlider.setTooltip ("Cycles across the run. Hold SHIFT for whole cycles (or type a value, or Hz, in the box)");
    cyclesSlider.onValueChange = [this]
    {
        cyclesEntry.setText (juce::String (cyclesSlider.getValue(), 1), juce::dontSendNotification);
        refreshRate (selectedSpeedValue());

        if (cyclesSlider.getValue() > 150.0)
        {
            startTimer (150);
            return;
        }

        stopTimer();
        updateReadouts();
    };
    cyclesSlider.onDragEnd = [this]
    {
        stopTimer();
        updateReadouts();
    };
    cyclesSlider.setLookAndFeel (&thinSliderLook);
    addAndMakeVisible (cyclesSlider);

    depthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    depthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    depthSlider.setRange (0.0, 48.0, 0.1);
    depthSlider.setSkewFactorFromMidPoint (6.0);
    depthSlider.setValue (2.0, juce::dontSendNotification);
    depthSlider.onValueChange = [this] { applyDepthRule (true); };
    depthSlider.setLookAndFeel (&thinSliderLook);
    addAndMakeVisible (depthSlider);

    for (auto* label : { &cyclesCaption, &depthCaption, &cyclesEntry, &depthEntry, &speedReadout, &rateLabel })
        addAndMakeVisible (label);

    cyclesCaption.setText ("Cycles", juce::dontSendNotification);
    depthCaption.setText ("Depth", juce::dontSendNotification);
    depthCaption.setTooltip ("Depth in semitones (0 - 48)");
    cyclesEntry.setText ("4.0", juce::dontSendNotification);
    depthEntry.setText ("2.0", juce::dontSendNotification);
    depthEntry.setTooltip ("Type a depth in semitones");

    for (auto* entry : { &cyclesEntry, &depthEntry })
    {
        entry->setEditable (true, false, false);
        entry->setMouseCursor (juce::MouseCursor::IBeamCursor);
        entry->setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getAccentColour()));
    }

    cyclesEntry.onTextChange = [this] { enterCycles (cyclesEntry.getText()); };
    depthEntry.onTextChange = [this] { enterDepth (depthEntry.getText()); };
    speedReadout.setJustificationType (juce::Justification::centredRight);
    speedReadout.setInterceptsMouseClicks (false, false);
    speedReadout.setColour (juce::Label::textColourId, juce::Colour (getThemeManager().getAccent2Colour()));
    rateLabel.setInterceptsMouseClicks (false, false);

    for (int i = 0; i < (int) shapeButtons.size(); ++i)
    {
        shapeButtons[(size_t) i].setIconPoints (curveIconPoints (shapePoints (i), -1.0, 1.0));
        shapeButtons[(size_t) i].setTooltip (shapeNames[i]);
        shapeButtons[(size_t) i].onClick = [this, i] { chooseShape (i); };
        addAndMakeVisible (shapeButtons[(size_t) i]);
    }

    for (int i = 0; i < (int) envelopeButtons.size(); ++i)
    {
        envelopeButtons[(size_t) i].setIconPoints (curveIconPoints (envelopePoints (i), 0.0, 1.0));
        envelopeButtons[(size_t) i].setTooltip (envelopeNames[i]);
        envelopeButtons[(size_t) i].onClick = [this, i] { chooseEnvelope (i); };
        addChildComponent (envelopeButtons[(size_t) i]);
    }

    const char* editTexts[] = { "<", ">", "H", "V" }; // nudge left, nudge right, mirror, invert
    const char* editTips[] = { "Nudge left 1/8 cycle - Shift: 1/64, Cmd/Ctrl: 1/4",
                               "Nudge right 1/8 cycle - Shift: 1/64, Cmd/Ctrl: 1/4", "Flip in time (mirror)",
                               "Flip upside down (invert)" };

    for (int i = 0; i < 4; ++i)
    {
        editButtons[(size_t) i].setGlyph (editTexts[i]);
        editButtons[(size_t) i].setTooltip (editTips[i]);
        addAndMakeVisible (editButtons[(size_t) i]);
    }

    nudgeCaption.setText ("Nudge", juce::dontSendNotification);
    nudgeCaption.setTooltip ("Nudge the shape by 1/8 cycle - Shift-click: fine (1/64), Cmd/Ctrl-click: coarse (1/4)");
    flipCaption.setText ("Flip", juce::dontSendNotification);
    for (auto* caption : { &nudgeCaption, &flipCaption })
    {
        caption->setFont (makeUiFont (10.0f));
        caption->setBorderSize ({});
        caption->setColour (juce::Label::textColourId,
                            juce::Colour (getThemeManager().isLightTheme() ? 0xff555555 : 0xffb0bec5));
        addAndMakeVisible (caption);
    }

    editButtons[0].onClick = [this] { nudgeShape (false, juce::ModifierKeys::currentModifiers); };
    editButtons[1].onClick = [this] { nudgeShape (true, juce::ModifierKeys::currentModifiers); };
    editButtons[2].onClick = [this]
    {
        shapeCanvas.mirror();
        setSelectedShape (-1);
    };
    editButtons[3].onClick = [this]
    {
        shapeCanvas.invert();
        setSelectedShape (-1);
    };

    applyButton.setGlowColour (juce::Colour (0xff22c55e));
    applyButton.setPrimary (true);
    bakeButton.setGlowColour (juce::Colour (0xfff59e0b));
    cancelButton.setGlowColour (juce::Colour (0xffef4444));
    deleteButton.setGlowColour (juce::Colour (0xffef4444));
    bakeButton.setTooltip ("Bake: write the wave into the note as plain pitch points");
    deleteButton.setTooltip ("Remove this LFO from the note");
    for (auto* quiet : { &saveButton, &savedButton, &plusButton })
        quiet->setStyle (GlowButton::quietStyle, false);

    saveButton.setTooltip ("Save this whole LFO as a preset");
    savedButton.setTooltip ("Your saved curves (import / export inside)");
    plusButton.setTooltip ("Save this curve to SAVED");

    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    bakeButton.onClick = [this]
    {
        if (onBake)
            onBake();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    deleteButton.onClick = [this]
    {
        if (onDelete)
            onDelete();
    };
    plusButton.onClick = [this] { saveCurrentCurve(); };
    saveButton.onClick = [this]
    {
        chooser = std::make_unique<juce::FileChooser> ("Save LFO Preset", shapelib::getLfoPresetsFolder(), "*.vllfop");
        juce::Component::SafePointer<LFODialog> safe (this);
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->savePresetTo (fc.getResult());
                              });
    };
    savedButton.onClick = [this] { showSavedShapesMenu(); };

    for (auto* b : { &applyButton, &bakeButton, &cancelButton, &saveButton, &savedButton, &plusButton })
        addAndMakeVisible (b);

    addChildComponent (deleteButton);

    presetsBox.setTextWhenNothingSelected ("Presets...");
    presetsBox.setLookAndFeel (&comboLook);
    presetsBox.onChange = [this] { applyPreset (presetsBox.getSelectedId()); };
    addChildComponent (presetsBox); // never shown: the window paints its face and opens the preset view
}

//==============================================================================
lfowindow::Settings LFODialog::getSettings() const
{
    auto s = held;
    s.cycles = cyclesSlider.getValue();
    s.depth = depthSlider.getValue();
    s.shape = shapeCanvas.points;
    s.depthEnv = depthCanvas.points;
    s.speedEnv = speedCanvas.points;
    s.tied = shapeCanvas.getSettings().endsLinked;
    s.follow = s.followAllowed && shapeCanvas.getSettings().endsLinked && shapeCanvas.getSettings().endsThirdState;
    return s;
}

void LFODialog::setSpan (double t0, double p0, double t1, double p1)
{
    held.t0 = t0;
    held.p0 = p0;
    held.t1 = t1;
    held.p1 = p1;
    updateReadouts();
}

void LFODialog::setCurvePoints (WaveformCanvas& canvas, CurvePointList points)
{
    shapeedits::sanitise (points, canvas.getSettings().valueMin, canvas.getSettings().valueMax);
    canvas.setPoints (std::move (points));
}

void LFODialog::loadLfoShape (const NoteLfo& lfo)
{
    cyclesSlider.setValue (lfo.cycles, juce::dontSendNotification);
    depthSlider.setValue (lfo.depth, juce::dontSendNotification);
    cyclesEntry.setText (juce::String (cyclesSlider.getValue(), 1), juce::dontSendNotification);
    depthEntry.setText (juce::String (depthSlider.getValue(), 1), juce::dontSendNotification);

    // Loading renders once, not once per canvas.
    const std::array<WaveformCanvas*, 3> canvases { &shapeCanvas, &depthCanvas, &speedCanvas };
    std::array<std::function<void()>, 3> kept;

    for (size_t i = 0; i < 3; ++i)
        kept[i] = std::exchange (canvases[i]->onChange, nullptr);

    setCurvePoints (shapeCanvas, lfo.shape.empty() ? makeDefaultSineShape() : lfo.shape);

    if (! lfo.depthEnv.empty())
        setCurvePoints (depthCanvas, lfo.depthEnv);

    if (! lfo.speedEnv.empty())
        setCurvePoints (speedCanvas, lfo.speedEnv);

    for (size_t i = 0; i < 3; ++i)
        canvases[i]->onChange = kept[i];

    repaint();
}

void LFODialog::setLfo (const NoteLfo& lfo)
{
    held.t0 = lfo.t0;
    held.t1 = lfo.t1;
    held.p0 = lfo.p0;
    held.p1 = lfo.p1;
    loadLfoShape (lfo);
    applyDepthRule (false);

    shapeCanvas.getSettings().endsLinked = lfo.tied;
    shapeCanvas.getSettings().endsThirdState = lfo.tied && lfo.followEnd && held.followAllowed;
    held.perp = lfo.perp;
    held.speedAnchor = held.keepFixedShown ? juce::jlimit (0, 2, lfo.speedAnchor) : 0;

    updateReadouts();
    repaint();
}

void LFODialog::setBaseCurve (LfoBaseCurve curve) { baseCurve = std::move (curve); }

void LFODialog::setTempo (double bpm)
{
    held.tempoBpm = bpm;
    refreshRate (1.0);
}

void LFODialog::setEngineRate (double sampleRate, int blockSize)
{
    if (sampleRate > 0.0 && blockSize > 0)
        held.engineCapHz = lfowindow::engineCapHz (sampleRate, blockSize);

    refreshRate (1.0);
}

void LFODialog::setNoteBeats (double beats)
{
    held.noteBeats = beats;
    refreshRate (1.0);
}

void LFODialog::disableFollowMode()
{
    held.followAllowed = false;
    shapeCanvas.getSettings().endsTriState = false;
    shapeCanvas.getSettings().endsThirdState = false;
    updateEndModeTexts();
    shapeCanvas.repaint();
}

void LFODialog::hideKeepFixed()
{
    held.keepFixedShown = false;
    held.speedAnchor = 0;

    if (! getBounds().isEmpty())
        resized();

    repaint();
}

void LFODialog::setEditingExisting (bool editing)
{
    editingExisting = editing;
    deleteButton.setVisible (editing);

    if (! getBounds().isEmpty())
        resized();
}

void LFODialog::setTargetCount (int count)
{
    targetCount = count;
    repaint();
}

void LFODialog::setMultiTarget (bool multi)
{
    multiTarget = multi;

    if (getHeight() == 0 || getHeight() == scaledHeight())
        resized();
    else
        setBounds (getX(), getY(), getWidth(), scaledHeight());
}

int LFODialog::scaledWidth() const { return lfowindow::scaledWidth (100); }

int LFODialog::scaledHeight() const { return lfowindow::scaledHeight (100, multiTarget); }

void LFODialog::setSelectedShape (int index)
{
    selectedShape = index;

    for (int i = 0; i < (int) shapeButtons.size(); ++i)
        shapeButtons[(size_t) i].setSelected (i == index);
}

void LFODialog::updateEndModeTexts()
{
    const auto texts = lfowindow::endModeTexts (held.followAllowed);
    shapeCanvas.getSettings().endsTooltipOn = texts.land;
    shapeCanvas.getSettings().endsTooltipThird = texts.follow;
    shapeCanvas.getSettings().endsTooltipOff = texts.step;
}

bool LFODialog::isSameSpeed() const { return multiTarget && getAppSettings().getBool ("lfoMatchSpeed"); }

void LFODialog::updateReadouts()
{
    const auto s = getSettings();
    cyclesEntry.setText (juce::String (s.cycles, 1), juce::dontSendNotification);

    if (isSameSpeed())
        rateLabel.setText (lfowindow::sameSpeedRateLabel (s), juce::dontSendNotification);

    cyclesEntry.setTooltip (lfowindow::cyclesTooltip (s));
    auto points = renderLfoPoints (lfowindow::buildLfo (s), baseCurve);

    if (onPreview)
        onPreview (std::move (points));
}

void LFODialog::applyDepthRule (bool fromSlider)
{
    const double depth = depthSlider.getValue();

    if (! gridLinesByUser)
        shapeCanvas.getSettings().valueDivisions = lfowindow::gridLinesForDepth (depth);

    shapeCanvas.getSettings().topLabel = lfowindow::topLabelForDepth (depth);
    shapeCanvas.getSettings().bottomLabel = lfowindow::bottomLabelForDepth (depth);

    if (! fromSlider)
        return;

    shapeCanvas.repaint();
    depthEntry.setText (juce::String (depth, 1), juce::dontSendNotification);
    updateReadouts();
}

double LFODialog::selectedSpeedValue() const
{
    const int i = speedCanvas.selectedIndex;
    return i >= 0 && i < (int) speedCanvas.points.size() ? speedCanvas.points[(size_t) i].value : 1.0;
}

void LFODialog::refreshRate (double multiplier)
{
    speedReadout.setText (lfowindow::rateText (getSettings(), multiplier), juce::dontSendNotification);
}

void LFODialog::timerCallback()
{
    stopTimer();
    updateReadouts();
}

//==============================================================================
void LFODialog::setCyclesValue (double cycles) { cyclesSlider.setValue (cycles, juce::sendNotificationSync); }

void LFODialog::setDepthValue (double depth) { depthSlider.setValue (depth, juce::sendNotificationSync); }

void LFODialog::enterCycles (const juce::String& text)
{
    if (const auto cycles = lfowindow::parseCyclesEntry (text, getSettings()))
        setCyclesValue (*cycles);

    cyclesEntry.setText (juce::String (cyclesSlider.getValue(), 1), juce::dontSendNotification);
}

void LFODialog::enterDepth (const juce::String& text)
{
    if (const auto depth = lfowindow::parseDepthEntry (text))
        setDepthValue (*depth);

    depthEntry.setText (juce::String (depthSlider.getValue(), 1), juce::dontSendNotification);
}

void LFODialog::chooseShape (int index)
{
    shapeCanvas.setPoints (shapePoints (index));
    setSelectedShape (index);

    if (index == 5 && onShapeChosen)
        onShapeChosen (5);
}

void LFODialog::chooseEnvelope (int index)
{
    if (page == 1 || page == 2)
        currentCanvas().setPoints (envelopePoints (index));
}

void LFODialog::nudgeShape (bool right, const juce::ModifierKeys& mods)
{
    const double step = lfowindow::nudgeStep (mods.isShiftDown(), mods.isCommandDown());
    shapeCanvas.nudge (right ? step : -step);
    setSelectedShape (-1);
}

void LFODialog::setSpeedAnchor (int anchor)
{
    if (anchor == held.speedAnchor || ! held.keepFixedShown)
        return;

    held.speedAnchor = juce::jlimit (0, 2, anchor);
    updateReadouts();
    refreshRate (1.0);
}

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

WaveformCanvas& LFODialog::currentCanvas() { return page == 1 ? depthCanvas : (page == 2 ? speedCanvas : shapeCanvas); }

//==============================================================================
void LFODialog::refreshPresetList()
{
    const int selected = presetsBox.getSelectedId();
    presetsBox.clear (juce::dontSendNotification);
    presetFiles = shapefiles::listLfoPresetFiles (shapelib::getLfoPresetsFolder());

    for (int i = 0; i < presetFiles.size(); ++i)
    {
        const auto name = presetFiles[i].getFileNameWithoutExtension();

        if (name.isNotEmpty())
            presetsBox.addItem (name, 100 + i);
    }

    if (selected > 0)
        presetsBox.setSelectedId (selected, juce::dontSendNotification);
}

juce::StringArray LFODialog::getPresetNames() const
{
    juce::StringArray names;

    for (int i = 0; i < presetsBox.getNumItems(); ++i)
        names.add (presetsBox.getItemText (i));

    return names;
}

void LFODialog::applyPreset (int id)
{
    if (id <= 0)
        return;

    loadPresetFile (id);
    updateReadouts();
}

void LFODialog::loadPresetFile (int id)
{
    const int index = id - 100;

    if (index < 0 || index >= presetFiles.size())
        return;

    shapefiles::LfoPreset preset;

    if (! shapefiles::loadLfoPreset (presetFiles[index], preset))
        return;

    setCyclesValue (preset.cycles);
    setDepthValue (preset.depth);
    shapeCanvas.getSettings().endsLinked = preset.tied;
    shapeCanvas.getSettings().endsThirdState = preset.tied && held.followAllowed && preset.followEnd;
    held.perp = preset.perp;
    held.speedAnchor = held.keepFixedShown ? preset.speedAnchor : 0;

    if (! preset.shape.empty())
        shapeCanvas.setPoints (preset.shape);

    depthCanvas.setPoints (preset.depthEnv);
    speedCanvas.setPoints (preset.speedEnv);
    updateReadouts();
}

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
    statusText = result.wasOk() ? juce::String::fromUTF8 ("Saved \xe2\x9c\x93")
                                : "Couldn't save the preset: " + result.getErrorMessage();
    refreshPresetList();
    repaint();
    return result;
}

juce::Result LFODialog::saveCurrentCurve()
{
    static const char* const prefixes[] = { "Shape", "Depth", "Speed" };
    juce::File written;
    auto result = shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), currentCanvas().points, page != 0,
                                                  prefixes[juce::jlimit (0, 2, page)], written);
    statusText = result.wasOk() ? juce::String::fromUTF8 ("Saved \xe2\x9c\x93")
                                : "Couldn't save the curve: " + result.getErrorMessage();
    repaint();
    return result;
}

void LFODialog::loadSavedShape (const shapefiles::SavedShapeEntry& entry)
{
    auto& canvas = currentCanvas();
    canvas.setPoints (shapefiles::convertCurveScale (entry.points, entry.range01, page != 0,
                                                     canvas.getSettings().valueMin, canvas.getSettings().valueMax));

    if (page == 0)
        setSelectedShape (-1);

    updateReadouts();
}

//==============================================================================
lfowindow::HistSnap LFODialog::captureSnapshot() const
{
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

    if (settings.getBool ("lfoMatchSpeed") != snap.lfoMatchSpeed)
    {
        settings.setBool ("lfoMatchSpeed", snap.lfoMatchSpeed);
        resized();
    }

    NoteLfo lfo;
    lfo.t0 = held.t0;
    lfo.t1 = held.t1;
    lfo.p0 = held.p0;
    lfo.p1 = held.p1;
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
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    history.commit (captureSnapshot());
}

bool LFODialog::stepHistory (bool undo)
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return false;

    const auto snap = history.step (captureSnapshot(), undo);

    if (! snap)
        return false;

    applySnapshot (*snap);
    return true;
}

} // namespace velmora::ui

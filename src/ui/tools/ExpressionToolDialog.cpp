/*
 * Runs the expression window, where a shape, a depth envelope and a speed envelope are edited on
 * three canvases, one per edit page. The values being edited live in state: canvases and controls
 * write into it, syncControls() pushes it back to the controls without triggering their callbacks,
 * and notifyChanged() reports the edit to the owner through onChange. Undo rests on snapshots of
 * state: an edit marks the history dirty, a timer offers the current state for commit, and
 * stepHistory() puts an older snapshot back. Applying, cancelling, baking and group changes are
 * left to the owner's callbacks.
 */
#include "ui/tools/ExpressionToolDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/ShapeEdits.h"
#include "ui/tools/LfoDialogModel.h"
#include "ui/tools/ToolWidgets.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Both name lists are indexed like makeShapePreset() and makeEnvelopePreset(), so their order and
// length must follow the presets and the button loops.
const char* const shapeButtonNames[] = { "Flat", "Ramp down", "Swell", "Pluck", "Arch",
                                         "Sine", "Triangle",  "Saw",   "Square" };
const char* const envelopeButtonNames[] = { "Flat", "Rise", "Fall", "Tent", "Dome" };

} // namespace

// Targets 0 to 2 have a colour of their own; each other value, negative ones included, shares slot
// 3. Target 1 asks for UI colour 3 with the second default, targets -1 and 7 both ask for colour 5
// with the last.
juce::uint32 expressionTargetColour (int target)
{
    static const juce::uint32 defaults[] = { 0xffffc93c, 0xff3ff0a0, 0xff5fe0ff, 0xffff4d3a };
    const int slot = target >= 0 && target <= 2 ? target : 3;
    return resolveUiColour (2 + slot, defaults[slot]);
}

// Just the shape page follows the target; the depth page has a fixed colour and the speed page
// takes the theme's second accent.
juce::Colour pageAccentColour (int page, int target)
{
    if (page == 1)
        return juce::Colour (0xfffbbf24);

    if (page == 2)
        return juce::Colour (getThemeManager().getAccent2Colour());

    return juce::Colour (expressionTargetColour (target));
}

namespace
{
bool advancedOpenRemembered = false; ///< the Advanced section's state for the next window of this process
} // namespace

// The order matters: buildControls() sets the canvases' value ranges, which the quiet fills then
// use to sanitise the points, and setEditPage() brings the controls in line with state. The first
// commit gives undo a starting point before the timer begins to offer later states.
ExpressionToolDialog::ExpressionToolDialog()
{
    setComponentID ("roll.expression");
    viewState.advancedOpen = advancedOpenRemembered;
    buildControls();
    setCanvasPointsQuietly (shapeCanvas, state.settings.shape);
    setCanvasPointsQuietly (depthCanvas, state.settings.depthEnv);
    setCanvasPointsQuietly (speedCanvas, state.settings.speedEnv);
    setEditPage (0);
    history.commit (exprwindow::capture (state), false, false);
    startTimer (100);
}

ExpressionToolDialog::~ExpressionToolDialog()
{
    // The sliders hold a pointer to sliderLook, so it is taken away from them before the members
    // are destroyed.
    stopTimer();
    for (auto* slider : { &controls.cyclesSlider, &controls.depthSlider, &controls.lengthSlider })
        slider->setLookAndFeel (nullptr);
}

// Runs once, from the constructor. Page dependent parts are added hidden, and setEditPage()
// decides which of them show.
void ExpressionToolDialog::buildControls()
{
    for (auto* canvas : { &shapeCanvas, &depthCanvas, &speedCanvas })
    {
        canvas->getSettings().timeDivisions = 8;
        canvas->getSettings().valueDivisions = 4;
        canvas->getSettings().valueMargin = 0.22f;
        canvas->getSettings().timeMargin = 0.03f;
        canvas->getSettings().panEnabled = true;
        canvas->getSettings().showPointReadout = true;
        // Just the shape can loop, so it alone shows whether its ends meet; updateLoopBadge()
        // supplies the answer.
        canvas->getSettings().showEndsBadge = canvas == &shapeCanvas;
        addChildComponent (canvas);
    }

    for (auto* envelope : { &depthCanvas, &speedCanvas })
    {
        // Envelopes are multipliers from 0 to 1. The shape canvas keeps its own range, and its
        // preset icons are drawn over -1 to 1.
        envelope->getSettings().valueMin = 0.0;
        envelope->getSettings().valueMax = 1.0;
    }

    depthCanvas.getSettings().topLabel = juce::String::fromUTF8 ("\xc3\x97") + "1  (full depth)";
    depthCanvas.getSettings().bottomLabel = juce::String::fromUTF8 ("\xc3\x97") + "0";
    speedCanvas.getSettings().topLabel = "1x rate";
    speedCanvas.getSettings().bottomLabel = "stopped";

    shapeCanvas.onChange = [this]
    {
        state.settings.shape = shapeCanvas.points;
        // Drawing a curve whose ends meet switches looping on, but one with open ends does not
        // switch it off, so a loop that was already set survives the edit.
        state.settings.loop = exprwindow::shapeLoops (shapeCanvas.points) || state.settings.loop;
        notifyChanged();
    };
    depthCanvas.onChange = [this]
    {
        state.settings.depthEnv = depthCanvas.points;
        notifyChanged();
    };
    speedCanvas.onChange = [this]
    {
        state.settings.speedEnv = speedCanvas.points;
        notifyChanged();
    };

    for (int i = 0; i < 9; ++i)
    {
        // The range passed with the points is the one the icon is scaled to: -1 to 1 for shapes
        // here, 0 to 1 for envelopes below.
        shapeButtons[(size_t) i].setIconPoints (curveIconPoints (makeShapePreset (i), -1.0, 1.0));
        shapeButtons[(size_t) i].setTooltip (shapeButtonNames[i]);
        shapeButtons[(size_t) i].onClick = [this, i] { chooseShape (i); };
        addChildComponent (shapeButtons[(size_t) i]);
    }

    for (int i = 0; i < 5; ++i)
    {
        envelopeButtons[(size_t) i].setIconPoints (curveIconPoints (makeEnvelopePreset (i), 0.0, 1.0));
        envelopeButtons[(size_t) i].setTooltip (envelopeButtonNames[i]);
        envelopeButtons[(size_t) i].onClick = [this, i] { chooseEnvelope (i); };
        addChildComponent (envelopeButtons[(size_t) i]);
    }

    // The position in this list is the button number editShape() switches on: flip values, mirror
    // in time, nudge left, nudge right.
    const char* editTexts[] = { "V", "H", "<", ">" };

    for (int i = 0; i < 4; ++i)
    {
        editButtons[(size_t) i].setGlyph (editTexts[i]);
        // The modifier keys are read at the moment of the click, as they choose the nudge
        // distance.
        editButtons[(size_t) i].onClick = [this, i] { editShape (i, juce::ModifierKeys::currentModifiers); };
        addChildComponent (editButtons[(size_t) i]);
    }

    editButtons[2].setTooltip ("Nudge the shape by 1/8 cycle - Shift-click: fine (1/64), Cmd/Ctrl-click: coarse (1/4)");
    editButtons[3].setTooltip (editButtons[2].getTooltip());

    controls.nudgeLabel.setText ("Nudge:", juce::dontSendNotification);
    controls.nudgeLabel.setTooltip (editButtons[2].getTooltip());
    controls.flipLabel.setText ("Flip:", juce::dontSendNotification);
    for (auto* label : { &controls.nudgeLabel, &controls.flipLabel })
    {
        label->setJustificationType (juce::Justification::centredRight);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff94a3b8));
        label->setFont (makeUiFont (11.0f));
        label->setBorderSize ({});
        addChildComponent (label);
    }

    // The sliders have no text box of their own; separate labels show the values. With the wheel
    // disabled, scrolling over a slider does not change it by accident.
    for (auto* slider : { &controls.cyclesSlider, &controls.depthSlider, &controls.lengthSlider })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setScrollWheelEnabled (false);
        slider->setLookAndFeel (&sliderLook);
        addAndMakeVisible (slider);
    }

    controls.cyclesSlider.setRange (0.25, 128.0, 0.25);
    // Puts 8 cycles at the middle of the track, so half of the travel covers 0.25 to 8 and the
    // other half 8 to 128.
    controls.cyclesSlider.setSkewFactorFromMidPoint (8.0);
    controls.cyclesSlider.setDoubleClickReturnValue (true, 1.0);
    controls.depthSlider.setRange (0.0, 100.0, 1.0);
    controls.depthSlider.setDoubleClickReturnValue (true, 100.0);
    // This slider holds an index into exprCycleLengths, not a number of beats, hence the whole
    // steps from 0 to 15.
    controls.lengthSlider.setRange (0.0, 15.0, 1.0);
    controls.lengthSlider.setDoubleClickReturnValue (true, 3.0);

    controls.cyclesSlider.onValueChange = [this] { setAmount (1, controls.cyclesSlider.getValue(), false); };
    controls.depthSlider.onValueChange = [this]
    {
        // The slider counts in percent and state in fractions: 35 is stored as 0.35.
        state.settings.depth = juce::jlimit (0.0, 1.0, controls.depthSlider.getValue() / 100.0);
        updateValueLabels();
        repaint();
        notifyChanged();
    };
    controls.lengthSlider.onValueChange = [this]
    {
        // Records that the length was picked by hand, which sets it apart from one filled in by
        // the program.
        state.lengthSetByUser = true;
        state.settings.length = exprCycleLengths[(size_t) juce::jlimit (0, 15, (int) controls.lengthSlider.getValue())];
        updateValueLabels();
        repaint();
        notifyChanged();
    };

    for (auto* field : { &controls.cyclesField, &controls.depthField })
    {
        // A double click opens the editor and a single click does not; losing focus keeps the
        // typed text instead of discarding it.
        field->setEditable (false, true, false);
        field->setJustificationType (juce::Justification::centredRight);
        field->setColour (juce::Label::textColourId, juce::Colour (0xffe2e8f0));
        field->setFont (makeUiFontSemiBold (15.0f)); // the Jura SemiBold face at the UI scale, kerning 0.01
        field->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff0f0f14));
        field->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffe2e8f0));
        field->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xff3a3a48));
        addAndMakeVisible (field);
    }

    // Typed text passes through the parsing methods, which write the label again. That rewrite
    // sends no notification, so it does not come back here.
    controls.cyclesField.onTextChange = [this] { typeCycles (controls.cyclesField.getText()); };
    controls.depthField.onTextChange = [this] { typeDepth (controls.depthField.getText()); };

    controls.saveButton.onClick = [this] { saveCurrentCurve(); };
    controls.fitButton.onClick = [this] { fitViews(); };
    // The owner decides what applying means; without a callback the button does nothing. The
    // buttons below follow the same pattern.
    controls.applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    controls.cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    controls.bakeButton.onClick = [this]
    {
        if (onBake)
            onBake();
    };
    controls.removeGroupButton.onClick = [this]
    {
        if (onRemoveGroup)
            onRemoveGroup();
    };
    controls.joinGroupButton.onClick = [this]
    {
        if (onJoinGroupMenu)
            onJoinGroupMenu (&controls.joinGroupButton);
    };
    controls.unlinkButton.onClick = [this]
    {
        // If the owner supplies a check and it answers no, the notes are unlinked at once and keep
        // their sound. Without a check the menu is shown.
        if (shouldAskBeforeUnlink && ! shouldAskBeforeUnlink())
        {
            if (onUnlink)
                onUnlink (true);

            return;
        }

        juce::PopupMenu menu;
        menu.addItem (1, "Keep how it sounds");
        menu.addItem (2, group.selectedInGroup == 1 ? "Fit the shape to this note" : "Fit the shape to these notes");
        // The menu answers later, when the window may be gone; the pointer then reads as null and
        // the answer is dropped.
        juce::Component::SafePointer<ExpressionToolDialog> safe (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&controls.unlinkButton),
                            [safe] (int result)
                            {
                                // A dismissed menu returns 0 and does nothing. Item 1 passes true,
                                // keep the sound, and item 2 passes false, fit the shape.
                                if (safe != nullptr && result > 0 && safe->onUnlink)
                                    safe->onUnlink (result == 1);
                            });
    };
    controls.savedButton.onClick = [this] { showExprSavedShapesMenu(); };

    for (auto* b : { &controls.savedButton, &controls.saveButton, &controls.fitButton, &controls.removeGroupButton,
                     &controls.unlinkButton, &controls.joinGroupButton })
        b->setGlowColour (juce::Colour (0xff64748b));
    controls.applyButton.setGlowColour (juce::Colour (0xff22c55e));
    controls.applyButton.setStyle (GlowButton::commitStyle, false);
    controls.cancelButton.setGlowColour (juce::Colour (0xffef4444));
    controls.cancelButton.setStyle (GlowButton::quietStyle, false);
    controls.bakeButton.setGlowColour (juce::Colour (0xfff59e0b));

    for (auto* b : { &controls.savedButton, &controls.saveButton, &controls.fitButton, &controls.applyButton,
                     &controls.cancelButton, &controls.bakeButton })
        addAndMakeVisible (b);

    // Hidden until setGroupInfo() finds a selection that each of them applies to.
    for (auto* b : { &controls.removeGroupButton, &controls.unlinkButton, &controls.joinGroupButton })
        addChildComponent (b);
}

//==============================================================================
void ExpressionToolDialog::setCanvasPointsQuietly (WaveformCanvas& canvas, const CurvePointList& points)
{
    // With the handler taken off, filling the canvas does not count as a user edit. The points are
    // copied before cleaning, so the caller's list stays as it was; a caller that wants the
    // cleaned points reads them back from the canvas, as loadSettings() does.
    auto kept = std::exchange (canvas.onChange, nullptr);
    auto safe = points;
    shapeedits::sanitise (safe, canvas.getSettings().valueMin, canvas.getSettings().valueMax);
    canvas.setPoints (std::move (safe));
    canvas.onChange = std::move (kept);
}

// The common end of each edit, to be called once state holds the new values, because onChange lets
// the owner read them straight away.
void ExpressionToolDialog::notifyChanged()
{
    edited = true;

    // While restore() runs, the change comes from the history itself and must not be recorded as a
    // new step.
    if (! viewState.restoring)
        history.markDirty();

    repaint();

    if (onChange)
        onChange();
}

// Sent without notification, since a normal text change would run typeCycles() or typeDepth() on
// the text just written.
void ExpressionToolDialog::updateValueLabels()
{
    controls.cyclesField.setText (exprwindow::cyclesFieldText (state), juce::dontSendNotification);
    controls.depthField.setText (exprwindow::depthFieldText (state), juce::dontSendNotification);
}

// Carries values one way, from state to the controls, and does not call notifyChanged(), so
// callers that made an edit have to do so themselves.
void ExpressionToolDialog::syncControls()
{
    const auto& s = state.settings;
    controls.cyclesSlider.setValue (s.cycles, juce::dontSendNotification);
    controls.lengthSlider.setValue (nearestExprCycleLengthIndex (s.length), juce::dontSendNotification);
    controls.depthSlider.setValue (s.depth * 100.0, juce::dontSendNotification);

    // The cycles and length sliders stand for two ways of setting the rate, so exactly one of them
    // is visible.
    const bool timeMode = exprwindow::isTimeMode (s);
    controls.cyclesSlider.setVisible (! timeMode);
    controls.lengthSlider.setVisible (timeMode);

    const int key = exprwindow::layoutKey (s);

    // Lays out again just when the settings call for another arrangement. Without a width the new
    // key is not stored, so the check succeeds later, once the window has a size.
    if (key != viewState.layoutKey && getWidth() > 0)
    {
        viewState.layoutKey = key;
        resized();
    }

    updateValueLabels();

    // A preset of -1, used after an edit by hand, matches no button and leaves them all
    // unselected.
    for (int i = 0; i < 9; ++i)
        shapeButtons[(size_t) i].setSelected (i == state.shapePreset);

    // The depth and speed pages share one row of buttons, so the selection has to come from the
    // page being shown.
    const int envelopePreset = viewState.editPage == 2 ? state.speedPreset : state.depthPreset;

    for (int i = 0; i < 5; ++i)
        envelopeButtons[(size_t) i].setSelected (i == envelopePreset);

    const auto [top, bottom] = exprwindow::shapeLabels (s);
    shapeCanvas.getSettings().topLabel = top;
    shapeCanvas.getSettings().bottomLabel = bottom;
    shapeCanvas.getSettings().curveColour = pageAccentColour (0, s.target).getARGB();
    depthCanvas.getSettings().curveColour = pageAccentColour (1, s.target).getARGB();
    speedCanvas.getSettings().curveColour = pageAccentColour (2, s.target).getARGB();
    updateLoopBadge();

    for (auto* canvas : { &shapeCanvas, &depthCanvas, &speedCanvas })
        canvas->repaint();

    repaint();
}

void ExpressionToolDialog::updateLoopBadge()
{
    // Goes by the curve itself and not by the loop setting, which can be on for a shape with open
    // ends.
    shapeCanvas.getSettings().endsLinked = exprwindow::shapeLoops (state.settings.shape);
    shapeCanvas.repaint();
}

void ExpressionToolDialog::setTarget (int target)
{
    exprwindow::setTarget (state, target);
    syncControls();
    notifyChanged();
}

// Replaces all settings and counts as an edit, so the owner is told and the history is marked
// dirty.
void ExpressionToolDialog::loadSettings (const ShapeSpec& settings)
{
    exprwindow::loadSettings (state, settings);
    setCanvasPointsQuietly (shapeCanvas, state.settings.shape);
    setCanvasPointsQuietly (depthCanvas, state.settings.depthEnv);
    setCanvasPointsQuietly (speedCanvas, state.settings.speedEnv);
    // The canvases received cleaned copies of the curves. Reading them back makes state hold the
    // same points the user sees.
    state.settings.shape = shapeCanvas.points;
    state.settings.depthEnv = depthCanvas.points;
    state.settings.speedEnv = speedCanvas.points;
    syncControls();
    notifyChanged();
}

void ExpressionToolDialog::setGroupInfo (bool inGroup, int groupNoteCount, int selectedInGroup, int joiningCount,
                                         int groupNumber, bool canJoin)
{
    const GroupFacts facts { inGroup, groupNoteCount, selectedInGroup, joiningCount, groupNumber, canJoin };

    // Identical facts return early, which spares a new layout when the owner reports the selection
    // again without a change.
    if (facts == group)
        return;

    group = facts;
    // Unlinking is offered for a part of one group with no outside notes in the selection: 2 of 5
    // notes qualify, all 5 do not. The join button gives way in that case.
    const bool unlinkCase = inGroup && joiningCount == 0 && selectedInGroup > 0 && selectedInGroup < groupNoteCount;
    controls.removeGroupButton.setVisible (inGroup);
    controls.unlinkButton.setVisible (unlinkCase);
    controls.unlinkButton.setButtonText ("Unlink " + juce::String (selectedInGroup));
    controls.joinGroupButton.setVisible (canJoin && ! unlinkCase);
    resized();
    repaint();
}

// The quiet flag concerns the controls, not the owner, who is told either way. With true every
// control is set from state; with false, as the cycles slider calls it, that slider already stands
// at the value and just the labels follow.
void ExpressionToolDialog::setAmount (int which, double value, bool quiet)
{
    exprwindow::setAmount (state, which, value);

    if (quiet)
    {
        syncControls();
    }
    else
    {
        updateValueLabels();
        repaint();
    }

    notifyChanged();
}

// Same meaning of quiet as in setAmount(): it chooses between a full sync and the labels alone.
void ExpressionToolDialog::setCycleLength (double beats, bool quiet)
{
    exprwindow::setCycleLength (state, beats);

    if (quiet)
        syncControls();
    else
        updateValueLabels();

    notifyChanged();
}

// The tempo only affects what the labels say here, so it is neither an edit nor a step for undo.
void ExpressionToolDialog::setTempo (double bpm)
{
    state.tempoBpm = bpm;
    updateValueLabels();
}

void ExpressionToolDialog::setEditPage (int page)
{
    // Limiting the page to 0 to 2 also protects the lookups that use it as an index, such as the
    // prefixes in saveCurrentCurve().
    viewState.editPage = juce::jlimit (0, 2, page);
    shapeCanvas.setVisible (viewState.editPage == 0);
    depthCanvas.setVisible (viewState.editPage == 1);
    speedCanvas.setVisible (viewState.editPage == 2);

    for (auto& b : shapeButtons)
        b.setVisible (viewState.editPage == 0);

    for (auto& b : editButtons)
        b.setVisible (viewState.editPage == 0);

    controls.nudgeLabel.setVisible (viewState.editPage == 0);
    controls.flipLabel.setVisible (viewState.editPage == 0);

    for (auto& b : envelopeButtons)
        b.setVisible (viewState.editPage != 0);

    // Comes last because which envelope button is selected depends on the page just stored.
    syncControls();
}

// Gives the canvas of the shown page, so saving and loading work on the curve the user is looking
// at.
WaveformCanvas& ExpressionToolDialog::pageCanvas()
{
    return viewState.editPage == 1 ? depthCanvas : (viewState.editPage == 2 ? speedCanvas : shapeCanvas);
}

void ExpressionToolDialog::chooseShape (int index)
{
    exprwindow::chooseShape (state, index);
    shapeCanvas.setPoints (state.settings.shape);
    syncControls();
}

// Stores the preset index and fills the canvas; it does not write the envelope in state itself,
// that copy is made in the canvas's onChange handler. On the shape page neither branch runs.
void ExpressionToolDialog::chooseEnvelope (int index)
{
    if (viewState.editPage == 1)
    {
        state.depthPreset = index;
        depthCanvas.setPoints (makeEnvelopePreset (index));
    }
    else if (viewState.editPage == 2)
    {
        state.speedPreset = index;
        speedCanvas.setPoints (makeEnvelopePreset (index));
    }

    syncControls();
}

void ExpressionToolDialog::editShape (int button, const juce::ModifierKeys& mods)
{
    const double step = lfowindow::nudgeStep (mods.isShiftDown(), mods.isCommandDown());

    switch (button)
    {
        case 0:
            shapeCanvas.invert();
            break;
        case 1:
            shapeCanvas.mirror();
            break;
        case 2:
            shapeCanvas.nudge (-step);
            break;
        default:
            shapeCanvas.nudge (step);
            break;
    }

    // An inverted, mirrored or nudged curve is no longer the preset it came from, so the preset's
    // button is released.
    state.shapePreset = -1;
    syncControls();
}

void ExpressionToolDialog::typeCycles (const juce::String& text)
{
    if (exprwindow::typeCycles (state, text))
    {
        syncControls();
        notifyChanged();
        return;
    }

    // Text that could not be used is replaced by the current value, so the field does not keep
    // showing a number that is not in effect.
    updateValueLabels();
}

void ExpressionToolDialog::typeDepth (const juce::String& text)
{
    if (exprwindow::typeDepth (state, text))
    {
        syncControls();
        notifyChanged();
        return;
    }

    updateValueLabels();
}

// The page decides the curve, the name prefix and whether the points are stored as a 0 to 1
// envelope. The outcome shows on the button for 1.2 seconds, while the reason for a failure stays
// in the tooltip until a later save succeeds.
juce::Result ExpressionToolDialog::saveCurrentCurve()
{
    static const char* const prefixes[] = { "Shape", "Depth", "Speed" };
    juce::File written;
    auto result = shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), pageCanvas().points,
                                                  viewState.editPage != 0, prefixes[viewState.editPage], written);

    if (result.failed())
    {
        controls.saveButton.setButtonText ("Not saved");
        controls.saveButton.setTooltip ("Couldn't save the curve: " + result.getErrorMessage());
    }
    else
    {
        controls.saveButton.setButtonText (juce::String::fromUTF8 ("Saved \xe2\x9c\x93"));
        controls.saveButton.setTooltip ({});
    }

    // The delayed reset may fire after the window has closed, and then finds a null pointer.
    juce::Component::SafePointer<ExpressionToolDialog> safe (this);
    juce::Timer::callAfterDelay (1200,
                                 [safe]
                                 {
                                     if (safe != nullptr)
                                         safe->controls.saveButton.setButtonText ("Save");
                                 });
    return result;
}

// Loads into the shown page and clears just that page's preset index, as the curve now comes from
// the library.
void ExpressionToolDialog::loadSavedShape (const shapefiles::SavedShapeEntry& entry)
{
    auto& canvas = pageCanvas();
    // A saved curve may use the other scale than this page, so it is converted to the canvas's
    // value range before use; range01 tells which scale the entry was stored in.
    const auto points = shapefiles::convertCurveScale (entry.points, entry.range01, viewState.editPage != 0,
                                                       canvas.getSettings().valueMin, canvas.getSettings().valueMax);
    (viewState.editPage == 0   ? state.shapePreset
     : viewState.editPage == 1 ? state.depthPreset
                               : state.speedPreset) = -1;
    canvas.setPoints (points);
    syncControls();
}

// Resets the zoom and position of all three canvases, hidden ones too; the points and the history
// are untouched.
void ExpressionToolDialog::fitViews()
{
    for (auto* canvas : { &shapeCanvas, &depthCanvas, &speedCanvas })
        canvas->resetView();
}

//==============================================================================
void ExpressionToolDialog::restore (const exprwindow::Snap& snap)
{
    const int oldTarget = state.settings.target;
    // Must be set before the first change and cleared after the last notifyChanged(), or undoing
    // would itself become a step to undo.
    viewState.restoring = true;
    state.settings = snap.settings;
    state.shapePreset = snap.shapePreset;
    state.depthPreset = snap.depthPreset;
    state.speedPreset = snap.speedPreset;
    // These two flags are not part of a snapshot, so they are cleared rather than left describing
    // the state being replaced.
    state.spreadWasForced = state.comboWasSwapped = false;
    setCanvasPointsQuietly (shapeCanvas, state.settings.shape);
    setCanvasPointsQuietly (depthCanvas, state.settings.depthEnv);
    setCanvasPointsQuietly (speedCanvas, state.settings.speedEnv);
    syncControls();

    // When the step leads to another target, the owner hears of the switch before the general
    // change, and the window then counts as unedited for that target.
    if (state.settings.target != oldTarget)
    {
        if (onTargetRestored)
            onTargetRestored (state.settings.target);

        notifyChanged();
        edited = false;
    }
    else
    {
        notifyChanged();
    }

    viewState.restoring = false;
}

// Called by the timer with force off. The mouse state goes along so that the history can tell a
// drag in progress from a finished edit, and the owner is told just when a step was really
// recorded.
void ExpressionToolDialog::commitHistory (bool force)
{
    if (history.commit (exprwindow::capture (state), force, juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        && onHistoryChanged)
        onHistoryChanged();
}

bool ExpressionToolDialog::stepHistory (bool undo)
{
    const auto snap =
        history.step (exprwindow::capture (state), undo, juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown());

    if (! snap)
        return false;

    restore (*snap);
    // Takes state as it stands after restoring, because the owner's callbacks may have altered it,
    // so that the next commit compares with what is really there.
    history.rebase (exprwindow::capture (state));
    return true;
}

void ExpressionToolDialog::timerCallback() { commitHistory (false); }

//==============================================================================
void ExpressionToolDialog::setAdvancedOpen (bool open)
{
    // Also stored outside the object, so the next window opens with the section as this one left
    // it.
    viewState.advancedOpen = advancedOpenRemembered = open;
    resized();
    repaint();
}

bool ExpressionToolDialog::isUnlinkCase() const noexcept
{
    // The same condition as in setGroupInfo(); change both together, or the status text and the
    // visible button will disagree.
    return group.inGroup && group.joiningCount == 0 && group.selectedInGroup > 0
           && group.selectedInGroup < group.groupNoteCount;
}

juce::String ExpressionToolDialog::getGroupStatusText() const
{
    return exprwindow::groupStatusText (groupsSelected, isUnlinkCase(), group.selectedInGroup, group.groupNoteCount,
                                        group.groupNoteCount, group.joiningCount);
}

void ExpressionToolDialog::showExprSavedShapesMenu()
{
    // Both callbacks can run after the window has gone, so they hold this pointer instead of
    // capturing this.
    juce::Component::SafePointer<ExpressionToolDialog> safe (this);
    shapelib::showSavedShapesMenu (
        controls.savedButton, nullptr, "No saved shapes yet - Save one here or in the LFO tool", {},
        [safe]
        {
            if (safe != nullptr)
                safe->showExprSavedShapesMenu();
        },
        [safe] (int result, const std::vector<shapefiles::SavedShapeEntry>& entries)
        {
            if (safe != nullptr)
                safe->savedShapesMenuResult (result, entries);
        });
}

void ExpressionToolDialog::savedShapesMenuResult (int itemId, const std::vector<shapefiles::SavedShapeEntry>& entries)
{
    if (itemId >= 1 && itemId <= (int) entries.size())
        loadSavedShape (entries[(size_t) itemId - 1]);
}

} // namespace velmora::ui

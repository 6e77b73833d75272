#include "ui/editor/PageStack.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::pushViewStateToRoll()
{
    const auto& settings = side.getSettings();
    auto& roll = pages->roll->pianoRoll;

    roll.setKeyAndScale (settings.scaleHighlight.load(), settings.scaleRoot.load(), settings.scaleMode.load(),
                         settings.scaleFlats.load());
    roll.getKeyScale().setKeyChosen (settings.scaleKeyChosen.load());
    roll.setTimeSignature (transport.timeSigNum, transport.timeSigDen);

    GrooveSettings groove;
    groove.enabled = settings.grooveOn.load();
    groove.swing = settings.grooveSwing.load();
    groove.amount = settings.grooveAmount.load();
    groove.tighten = settings.grooveTighten.load();
    groove.accent = settings.grooveAccent.load();
    groove.divisionsPerBeat = settings.grooveDiv.load();
    roll.setGrooveSettings (groove);
    roll.getTuningSnap().setReferencePitchHz (settings.tuneSnapHz.load());

    roll.setView (settings.viewScrollX.load(), settings.viewScrollY.load(), settings.viewZoomX.load(),
                  settings.viewZoomY.load());
    roll.setExpressionPanelOpen (settings.exprPanelOpen.load());
    roll.getKeyScale().setLocked (settings.scaleLock.load());
    roll.getKeyScale().setLiveLocked (settings.liveScaleLock.load());
    roll.setScaleFold (settings.scaleFold.load());
    roll.getKeyScale().setPredictorOn (settings.scalePredictor.load());
    roll.setCurrentTool (rollToolFromStoredValue (settings.uiTool.load()));
    roll.getSnapping().setGridDivision (settings.uiGridFixed.load(), settings.uiTriplet.load(),
                                        settings.uiGridDotted.load());
    roll.getKeyScale().setEdoGrid (juce::jlimit (1, 128, settings.uiEDO.load()), settings.uiEDORoot.load());
    roll.setCleanUi (settings.uiClean.load());
    roll.getFollow().setMode (juce::jlimit (0, 3, settings.uiFollow.load()));
    roll.setQuickRampSettings (
        { settings.uiRampD.load(), settings.uiRampT.load(), settings.uiRampExt.load(), settings.uiRampEnd.load() });
    roll.setStrumSettings ({ settings.uiStrumAmt.load(), settings.uiStrumDir.load(), settings.uiStrumKeep.load() });
    roll.setNoteLengthSetting (settings.uiNoteLen.load());
    roll.setKeyboardOctave (settings.uiKbOctave.load());
    roll.getSnapping().setTimeSnapEnabled (getAppSettings().getBool ("timeSnapping"));
    roll.getSnapping().setPitchSnapEnabled (getAppSettings().getBool ("pitchSnapping"));

    // Tuning Snap: a state without a root mode takes the user's setting; the tuning's name wins over its index
    auto& tuning = roll.getTuningSnap();
    const int rootMode = settings.tuneRootSrc.load();
    tuning.setOn (settings.tuneSnapOn.load());
    tuning.setRootMode (rootMode >= 0 ? rootMode : getAppSettings().getJiRootSource());
    tuning.restoreStoredTuning (settings.tuneSnapIdx.load(), settings.getText (&InstanceSettings::tuneSnapName));
    roll.loadActiveTuning();
    roll.rebuildRowLabels();
}

void VelmoraAudioProcessorEditor::writeTuningSnapBack()
{
    auto& settings = side.getSettings();
    const auto& tuning = pages->roll->pianoRoll.getTuningSnap();
    settings.tuneSnapOn.store (tuning.isOn());
    settings.tuneSnapIdx.store (tuning.getActiveTuningIndex());
    settings.tuneRootSrc.store (tuning.getRootMode());

    if (tuning.isTuningLoaded())
        settings.setText (&InstanceSettings::tuneSnapName, tuning.getActiveTuningName());
}

void VelmoraAudioProcessorEditor::writeViewStateBack()
{
    auto& settings = side.getSettings();
    const auto& roll = pages->roll->pianoRoll;

    // The loop and playback values as the window last saw them
    transport.writeTo (side);

    // Key, scale and groove
    settings.scaleHighlight.store (roll.getKeyScale().isHighlighted());
    settings.scaleRoot.store (roll.getKeyScale().getRoot());
    settings.scaleMode.store (roll.getKeyScale().getMode());
    settings.scaleFlats.store (roll.getKeyScale().getFlatsChoice());
    settings.scaleKeyChosen.store (roll.getKeyScale().isKeyChosen());
    settings.scaleLock.store (roll.getKeyScale().isLocked());
    settings.liveScaleLock.store (roll.getKeyScale().isLiveLocked());
    settings.scaleFold.store (roll.getKeyScale().isFolded());
    settings.scalePredictor.store (roll.getKeyScale().isPredictorOn());

    const auto& groove = roll.getSnapping().getGroove();
    settings.grooveOn.store (groove.enabled);
    settings.grooveSwing.store (groove.swing);
    settings.grooveAmount.store (groove.amount);
    settings.grooveTighten.store (groove.tighten);
    settings.grooveAccent.store (groove.accent);
    settings.grooveDiv.store (groove.divisionsPerBeat);
    settings.tuneSnapHz.store (roll.getTuningSnap().getReferencePitchHz());
    writeTuningSnapBack();

    // View, tools and grid
    settings.viewScrollX.store (roll.getViewScrollX());
    settings.viewScrollY.store (roll.getViewScrollY());
    settings.viewZoomX.store (roll.getViewZoomX());
    settings.viewZoomY.store (roll.getViewZoomY());
    settings.exprPanelOpen.store (roll.isExpressionPanelOpen());
    settings.uiTool.store (toStoredToolValue (roll.getCurrentTool()));
    settings.uiGridFixed.store (roll.getSnapping().getGridDivisionChoice());
    settings.uiTriplet.store (roll.getSnapping().isTripletGrid());
    settings.uiGridDotted.store (roll.getSnapping().isDottedGrid());
    settings.uiEDO.store (juce::jlimit (1, 128, roll.getKeyScale().getEdoDivisions()));
    settings.uiEDORoot.store (roll.getKeyScale().getEdoReferenceSetting());
    settings.uiClean.store (roll.isCleanUi());
    settings.uiFollow.store (roll.getFollow().getMode());

    const auto& ramp = roll.getQuickRampSettings();
    settings.uiRampD.store (ramp.depth);
    settings.uiRampT.store (ramp.time);
    settings.uiRampExt.store (ramp.extend);
    settings.uiRampEnd.store (ramp.toEnd);

    const auto& strum = roll.getStrumSettings();
    settings.uiStrumAmt.store (strum.amount);
    settings.uiStrumDir.store (strum.direction);
    settings.uiStrumKeep.store (strum.keep);
    settings.uiNoteLen.store (roll.getNoteLengthSetting());
    settings.uiKbOctave.store (roll.getKeyboardOctave());

    settings.uiTab.store (currentPage == Page::sound ? 1 : 0);
}

} // namespace velmora::ui

#include "ui/editor/links/ViewStateMirror.h"

#include "model/notes/types/GrooveSettings.h"
#include "ui/editor/header/TransportView.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollJoinTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/RecordedNotesTarget.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ViewStateMirror::ViewStateMirror (EditorSide& sideToUse, PianoRollEditor& rollToUse) noexcept
    : side (sideToUse)
    , roll (rollToUse)
{
}

void ViewStateMirror::pushToRoll (const TransportView& transport)
{
    readsShown = side.getStateReadCount();
    mirroredLoop.reset(); // the loop the roll shows now is the processor's: the next tick only takes it in
    const auto& settings = side.getSettings();

    roll.getKeyScale().setKeyAndScale (settings.scaleHighlight.load(), settings.scaleRoot.load(),
                                       settings.scaleMode.load(), settings.scaleFlats.load());
    roll.repaint();
    roll.getKeyScale().setKeyChosen (settings.scaleKeyChosen.load());
    roll.getSnapping().setTimeSignature (transport.timeSigNum, transport.timeSigDen);
    roll.getPanels().getPlaybackSettings().setPlaybackValues (transport.loopStartBar, transport.loopCount);

    GrooveSettings groove;
    groove.enabled = settings.grooveOn.load();
    groove.swing = settings.grooveSwing.load();
    groove.amount = settings.grooveAmount.load();
    groove.tighten = settings.grooveTighten.load();
    groove.accent = settings.grooveAccent.load();
    groove.divisionsPerBeat = settings.grooveDiv.load();
    roll.getContext().setGrooveSettings (groove);
    roll.getTuningSnap().setReferencePitchHz (settings.tuneSnapHz.load());

    roll.getViewport().setDockHeight (juce::jmax (lowestRestoredLaneHeight, settings.uiExprH.load()));
    roll.getViewMoves().setView (settings.viewScrollX.load(), settings.viewScrollY.load(), settings.viewZoomX.load(),
                                 settings.viewZoomY.load());
    roll.setExpressionPanelOpen (settings.exprPanelOpen.load());
    roll.getKeyScale().setLocked (settings.scaleLock.load());
    roll.getKeyScale().setLiveLocked (settings.liveScaleLock.load());
    roll.getKeyScale().setScaleFold (settings.scaleFold.load());
    roll.repaint();
    roll.getKeyScale().setPredictorOn (settings.scalePredictor.load());
    roll.getToolState().currentTool = rollToolFromStoredValue (settings.uiTool.load());
    roll.getSnapping().setGridDivision (settings.uiGridFixed.load(), settings.uiTriplet.load(),
                                        settings.uiGridDotted.load());
    roll.getPaintPass().getGrid().getCache().setGridVisible (settings.uiGridVis.load());
    roll.getPainters().getThemeLook().refreshThemeMetric();
    roll.getKeyScale().setEdoGrid (juce::jlimit (1, 128, settings.uiEDO.load()), settings.uiEDORoot.load());
    roll.getToolState().cleanUi = settings.uiClean.load();
    roll.getPainters().getNoteLayerView().setRevealMode (settings.uiReveal.load());
    roll.getFollow().setMode (juce::jlimit (0, 3, settings.uiFollow.load()));
    roll.getPlayback().setCursor (juce::jmax (0.0, settings.uiMarker.load()));
    roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost = settings.spaceBarDAW.load();
    // The playback bar's TRIGGER button shows the mode that was read (a read with cues may have switched it)
    roll.getPanels().getTriggerCard().setTriggerMode (transport.playbackMode == 1 ? 1 : 0);
    // The playhead's colour, opacity and thickness are the document's; the Design modal's PLAYHEAD section edits them
    if (auto* playhead = dynamic_cast<RollDesignModalPlayhead*> (
            roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead)))
        playhead->setPlayheadLook ({ (juce::uint32) settings.playheadColor.load(), settings.playheadOpacity.load(),
                                     settings.playheadThickness.load() });

    // The note thickness and point size are the user's, for every document
    adoptNoteLook();
    roll.getPaintPass().getNotePainter().defaultNoteLineWidth =
        juce::jlimit (0.02f, 2.0f, getAppSettings().getFloat ("noteThickness"));
    roll.getPainters().getNoteLayerView().setPointSize (getAppSettings().getFloat ("pointSize"));

    auto& join = roll.getToolLaunchers().getJoinTool().getSettings();
    join.transitionLength = settings.joinLen.load();
    join.randomize = settings.joinRand.load();
    join.randomMin = settings.joinRMin.load();
    join.randomMax = settings.joinRMax.load();
    join.smartVoices = settings.joinSmart.load();
    roll.getToolState().quickRamp = { settings.uiRampD.load(), settings.uiRampT.load(), settings.uiRampExt.load(),
                                      settings.uiRampEnd.load() };
    roll.getToolState().strum = { settings.uiStrumAmt.load(), settings.uiStrumDir.load(), settings.uiStrumKeep.load() };
    roll.getToolState().noteLengthSetting = settings.uiNoteLen.load();
    roll.getToolState().keyboardOctave = settings.uiKbOctave.load();
    roll.getSnapping().setTimeSnapEnabled (getAppSettings().getBool ("timeSnapping"));
    roll.getSnapping().setPitchSnapEnabled (getAppSettings().getBool ("pitchSnapping"));

    // Tuning Snap: a state without a root mode takes the user's setting; the tuning's name wins over its index
    auto& tuning = roll.getTuningSnap();
    const int rootMode = settings.tuneRootSrc.load();
    tuning.setOn (settings.tuneSnapOn.load());
    tuning.setRootMode (rootMode >= 0 ? rootMode : getAppSettings().getJiRootSource());
    tuning.restoreStoredTuning (settings.tuneSnapIdx.load(), settings.getText (&InstanceSettings::tuneSnapName));
    roll.getTuningSnap().loadActiveTuning();

    // The row table (custom names and colours) the Scrivet keeps, before the strip is sized for it
    auto& rows = roll.getPaintPass().getHeaderChrome().getRowSettings();
    rows.clear();

    for (const auto& [note, custom] : side.getScrivetState().getLists().customNotes)
        rows[note] = RowSetting { custom.name, custom.autoColour, custom.colour };

    roll.getCommands().getTuningCommands().rebuildRowLabels();

    // The Note Design panel's pitch mapping and saved lists the Scrivet keeps
    auto& design = roll.getPanels().getNoteDesign().getState();
    design.designPitchGlobal = settings.exprPitchGlobal.load();
    design.designRangeMinPitch = settings.exprPitchMin.load();
    design.designRangeMaxPitch = settings.exprPitchMax.load();
    design.designRangeInHz = settings.exprPitchHz.load();
    design.savedDesigns = side.getScrivetState().getLists().designs;
    design.savedGradients = side.getScrivetState().getLists().exprGradients;
}

void ViewStateMirror::writeTuningSnapBack()
{
    auto& settings = side.getSettings();
    const auto& tuning = roll.getTuningSnap();
    settings.tuneSnapOn.store (tuning.isOn());
    settings.tuneSnapIdx.store (tuning.getActiveTuningIndex());
    settings.tuneRootSrc.store (tuning.getRootMode());

    if (tuning.isTuningLoaded())
        settings.setText (&InstanceSettings::tuneSnapName, tuning.getActiveTuningName());
}

void ViewStateMirror::writeBack (const TransportView& transport, bool soundPageShown)
{
    // A state read the roll does not show yet keeps what it read (the next tick shows it)
    if (side.getStateReadCount() != readsShown)
        return;

    auto& settings = side.getSettings();

    // The loop and playback values as the window last saw them
    transport.writeTo (side);

    // PLAYBACK SETTINGS: the roll's "Start at bar" and "Loop count" are what the processor plays
    settings.loopStartBar.store (roll.getPanels().getPlaybackSettings().playStartBar());
    settings.loopCount.store (roll.getPanels().getPlaybackSettings().playLoopCount());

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

    // The Note Design panel's pitch mapping
    const auto& design = roll.getPanels().getNoteDesign().getState();
    settings.exprPitchGlobal.store (design.designPitchGlobal);
    settings.exprPitchMin.store (design.designRangeMinPitch);
    settings.exprPitchMax.store (design.designRangeMaxPitch);
    settings.exprPitchHz.store (design.designRangeInHz);

    // View, tools and grid
    settings.viewScrollX.store (roll.getViewport().getScrollBeat());
    settings.viewScrollY.store (roll.getViewport().getScrollRow());
    settings.viewZoomX.store (roll.getViewport().getZoomX());
    settings.viewZoomY.store (roll.getViewport().getZoomY());
    settings.exprPanelOpen.store (roll.getExpressionPanel().isOpen());
    settings.uiExprH.store (roll.getViewport().getDockHeight());
    settings.uiTool.store (toStoredToolValue (roll.getToolState().currentTool));
    settings.uiGridFixed.store (roll.getSnapping().getGridDivisionChoice());
    settings.uiTriplet.store (roll.getSnapping().isTripletGrid());
    settings.uiGridDotted.store (roll.getSnapping().isDottedGrid());
    settings.uiGridVis.store (roll.getPaintPass().getGrid().getCache().isGridVisible());
    settings.uiGridOp.store (roll.getPainters().getThemeLook().getGridOpacity());
    settings.uiEDO.store (juce::jlimit (1, 128, roll.getKeyScale().getEdoDivisions()));
    settings.uiEDORoot.store (roll.getKeyScale().getEdoReferenceSetting());
    settings.uiClean.store (roll.getToolState().cleanUi);
    settings.uiReveal.store (roll.getPainters().getNoteLayerView().isRevealMode());
    settings.uiFollow.store (roll.getFollow().getMode());
    settings.uiMarker.store (roll.getPlayback().getCursor());
    settings.spaceBarDAW.store (roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost);
    settings.uiLinkPanel.store (roll.getPointerRouter().getHeaderStripPresses().linkPanelOpen);
    // Saved designs and gradients, automatic colours and the expression pitch range wait for the design panel

    if (const auto* playhead = dynamic_cast<const RollDesignModalPlayhead*> (
            roll.getPanels().getDesignModal().getSection (DesignModalSection::playhead)))
    {
        const auto look = playhead->getPlayheadLook();
        settings.playheadColor.store ((int) look.colour);
        settings.playheadOpacity.store (look.opacity);
        settings.playheadThickness.store (look.size);
    }

    const auto& join = roll.getToolLaunchers().getJoinTool().getSettings();
    settings.joinLen.store (join.transitionLength);
    settings.joinRand.store (join.randomize);
    settings.joinRMin.store (join.randomMin);
    settings.joinRMax.store (join.randomMax);
    settings.joinSmart.store (join.smartVoices);

    const auto& ramp = roll.getToolState().quickRamp;
    settings.uiRampD.store (ramp.depth);
    settings.uiRampT.store (ramp.time);
    settings.uiRampExt.store (ramp.extend);
    settings.uiRampEnd.store (ramp.toEnd);

    const auto& strum = roll.getToolState().strum;
    settings.uiStrumAmt.store (strum.amount);
    settings.uiStrumDir.store (strum.direction);
    settings.uiStrumKeep.store (strum.keep);
    settings.uiNoteLen.store (roll.getToolState().noteLengthSetting);
    settings.uiKbOctave.store (roll.getToolState().keyboardOctave);

    settings.uiTab.store (soundPageShown ? 1 : 0);

    // The note thickness and point size the roll draws with are the user's settings, once set
    if (const float thickness = getAppSettings().getFloat ("noteThickness"); thickness > 0.0f)
        settings.noteWidthFactor.store (thickness);

    if (const float pointSize = getAppSettings().getFloat ("pointSize"); pointSize >= 0.0f)
        settings.pitchPointSize.store (pointSize);

    writeSnapSettings();
    sendTransportRange();
    mirrorLoop();
    mirrorCapturedLanes();
}

void ViewStateMirror::mirrorCapturedLanes()
{
    auto& store = recordedNotesTarget (side.getDocument());
    auto& armPanel = roll.getPanels().getRecordArmPanel();

    // A new window's roll starts from what the processor captures already (an earlier window armed it)
    if (! capturedLaneOptions.has_value())
        armPanel.followRecorder (side.getRollHost(), store.getCCLanes().copyLanes());

    const auto& options = armPanel.recArmLanes;
    const void* published = store.getCCLanes().getPublishedLanes();

    if (capturedLaneOptions.has_value() && capturedLanesStore == &store && capturedLanesPublished == published
        && *capturedLaneOptions == options)
        return;

    capturedLanesStore = &store;
    capturedLanesPublished = published;
    capturedLaneOptions = options;

    std::vector<ArmedLanes::Lane> captured;

    for (const auto& lane : store.getCCLanes().copyLanes())
    {
        const auto option = options.find (lane.id);

        // A synth parameter lane has no MIDI controller to capture
        if (option == options.end() || ! option->second || lane.cc < -499)
            continue;

        const bool everyChannel = lane.channel < 1 || lane.channel > 16;

        for (int channel = everyChannel ? 1 : lane.channel; channel <= (everyChannel ? 16 : lane.channel); ++channel)
            captured.push_back ({ lane.cc, channel });
    }

    side.getMidiCapture().getMidiRecorder().getArmedLanes().setArmedLanes (captured);
}

void ViewStateMirror::applyRestoredState (const TransportView& transport)
{
    side.getScrivetState().takeViewRefreshRequest();
    adoptNoteLook();
    pushToRoll (transport);

    // What was just read is what the file or the host holds
    side.getDocument().markScrivetSaved();
    roll.repaint();
}

// The user's note thickness and point size win over the document's; a document read before the user set them
// gives them their first values
void ViewStateMirror::adoptNoteLook()
{
    auto& settings = side.getSettings();
    auto& app = getAppSettings();

    if (app.getFloat ("noteThickness") <= 0.0f)
        app.setFloat ("noteThickness", juce::jlimit (0.02f, 2.0f, settings.noteWidthFactor.load()));

    if (app.getFloat ("pointSize") < 0.0f)
        app.setFloat ("pointSize", juce::jlimit (0.0f, 24.0f, settings.pitchPointSize.load()));

    settings.noteWidthFactor.store (app.getFloat ("noteThickness"));
    settings.pitchPointSize.store (app.getFloat ("pointSize"));
}

// The snapping toggles are the user's, kept in the settings rather than in the Scrivet
void ViewStateMirror::writeSnapSettings()
{
    const bool timeSnap = roll.getSnapping().isTimeSnapEnabled();
    const bool pitchSnap = roll.getSnapping().isPitchSnapEnabled();

    if (! storedTimeSnap.has_value())
        storedTimeSnap = getAppSettings().getBool ("timeSnapping");

    if (! storedPitchSnap.has_value())
        storedPitchSnap = getAppSettings().getBool ("pitchSnapping");

    if (timeSnap != *storedTimeSnap)
    {
        storedTimeSnap = timeSnap;
        getAppSettings().setBool ("timeSnapping", timeSnap);
    }

    if (pitchSnap != *storedPitchSnap)
    {
        storedPitchSnap = pitchSnap;
        getAppSettings().setBool ("pitchSnapping", pitchSnap);
    }
}

// The loop the ruler draws reaches the block as its play range once the flags are let go; a loop shorter than a
// 1/32 beat (a click on the ruler) is sent as off, keeping the range the processor had. A loop with a repeat
// count, the pattern's or the playback settings' loop count, stays the loop range's alone, which counts its passes.
void ViewStateMirror::sendTransportRange()
{
    // A range dragged on the ruler or a loop flag being dragged is sent once it is let go
    if (roll.getPointerRouter().getStripPress().rangeSelectActive || roll.getCommands().getLoop().isFlagPressActive())
        return;

    const auto& playback = roll.getPlayback();
    const double start = playback.getLoopStart();
    const double end = playback.getLoopEnd();
    auto& processorTransport = side.getTransport();

    const bool counted =
        playback.getPatternLoop().repeatCount > 0.0 || roll.getPanels().getPlaybackSettings().playLoopCount() > 0.0;

    if (playback.isLoopOn() && ! counted && end - start >= shortestTransportRange)
    {
        processorTransport.setTransportRange (true, start, end);
        return;
    }

    const auto current = processorTransport.getTransportRange();
    processorTransport.setTransportRange (false, current.playRangeStart, current.playRangeEnd);
}

// Where playback wraps follows the roll's loop, whichever control set it (the loop menu, the flags, the header's
// Loop button): the processor's loop range becomes the loop start and the loop's effective end (endless while the
// loop is off), and the open pattern keeps the loop's switch and end, which pattern and song playback read. Only
// a change does this: the tick after the window opened or a state was shown takes the roll's loop as it is and
// leaves the processor's range alone, so that opening the window never changes what plays. The end is worked out
// again when the loop changes, or when the notes change while the end follows them.
void ViewStateMirror::mirrorLoop()
{
    // A range dragged on the ruler or a loop flag being dragged is sent once it is let go
    if (roll.getPointerRouter().getStripPress().rangeSelectActive || roll.getCommands().getLoop().isFlagPressActive())
        return;

    const auto& playback = roll.getPlayback();
    const auto shown = playback.getPatternLoop();
    auto& loop = roll.getCommands().getLoop();

    LoopFacts facts;
    facts.on = playback.isLoopOn();
    facts.start = playback.getLoopStart();
    facts.handSetEnd = shown.handSetEnd;
    facts.endSetByHand = shown.endSetByHand;
    facts.beatsPerBar = loop.getBeatsPerBar();
    facts.notesVersion = roll.getWorkingCopy().getVersion();

    const bool firstLook = ! mirroredLoop.has_value();
    const bool endFollowsNotes = facts.on && ! (facts.endSetByHand && facts.handSetEnd > 0.0);

    if (! firstLook && *mirroredLoop == facts
        && ! (endFollowsNotes && mirroredLoop->notesVersion != facts.notesVersion))
        return;

    mirroredLoop = facts;

    if (firstLook)
        return;

    const double end = loop.getEffectiveSongLengthBeats();
    side.getTransport().setLoopRange (facts.start, end);

    auto& arrangement = side.getDocument().getArrangement();
    auto* pattern = arrangement.findPattern (side.getDocument().getCurrentPatternId());

    if (pattern == nullptr || pattern->sequence != roll.getWorkingCopy().getStore())
        return;

    auto& kept = pattern->loop;

    if (kept.on == facts.on && (! facts.on || kept.end == end))
        return;

    if (facts.on)
    {
        kept.present = true;
        kept.end = end;
    }

    kept.on = facts.on;
    arrangement.markChanged();
}

} // namespace velmora::ui

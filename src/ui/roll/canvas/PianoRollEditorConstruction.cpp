/*
 * Wires the piano roll canvas together and takes it apart again. The constructor fills the slots
 * of the state, press, paint and command holders in dependency order: a part that another's
 * constructor dereferences is made first, and a link that has to point forwards is a callback that
 * looks its target up when it runs. Presses reach the families handed to the pointer router, time
 * arrives through the heartbeat timer, and painting follows one ordered layer list that is split
 * between child components. The destructor stops the timers first, then silences live notes and
 * takes previews back out of the store, which outlives the canvas. The getters at the end mostly
 * build their panels on first request.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/stamp/RollCustomChordCard.h"

#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/design/PianoRollEditorDesignModalSwitch.h"
#include "ui/roll/design/PianoRollEditorNoteSettings.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/drags/RollWidgetDrags.h"
#include "ui/roll/expression/RecordedCurveCleanup.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/PianoRollEditorRecordCards.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollStartupPrompts.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/playback/RollVisualisers.h"
#include "ui/roll/pointer/PianoRollEditorFoldReleaseWatcher.h"
#include "ui/roll/pointer/PianoRollEditorHoverWalk.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/pointer/RollWidgetPresses.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/PianoRollEditorSimplifyCommands.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollKeyboardLauncher.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/tools/stamps/StampLibrary.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/types/ModelHelpers.h"
#include "ui/tuning/ReferencePitchMenu.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/ThemeLibrary.h"

#include <atomic>

#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Milliseconds between heartbeats: 1000 / 33 gives about 30 ticks a second. Several callbacks in
// the constructor pass the literal 33 to startTimerIfStopped for the same interval, so a change
// here has to be repeated there.
constexpr int canvasTimerMs = 33;
} // namespace

//==============================================================================
// Builds a canvas on the pattern store it edits (the store must outlive the canvas). Reads its start-up options
// from the settings, installs the process-wide theme-name provider and colour override hook (the last canvas built
// wins) and starts its timer at 33 ms.
PianoRollEditor::PianoRollEditor (NoteSequence& store)
    : toolFamily (std::make_unique<Tools> (*this))
    , panelFamily (std::make_unique<Panels> (*this))
    , painterFamily (std::make_unique<Painters> (*this))
    , commandFamily (std::make_unique<Commands> (*this))
    , stateParts (std::make_unique<RollCanvasStateParts> (*this, store))
    , pressParts (std::make_unique<RollCanvasPressParts> (*this, *stateParts))
    , paintParts (std::make_unique<RollCanvasPaintParts> (*this, *stateParts))
    , commandParts (std::make_unique<RollCanvasCommandParts> (*this, *stateParts))
{
    // The press families are made over the pointer router's state (gesture marks where each takes it); the
    // painters read its queries
    auto& router = *pressParts->pointerRouter;
    // Marks the place in a makeFamily argument list where the family's constructor takes the
    // router's state. The place differs between families: most take it second, while the
    // navigation controls take it third and the heartbeat takes it after its Parts.
    constexpr auto gesture = RollPointerRouter::sharedState;
    const auto gestureQueries = pressParts->pointerRouter->getGestureQueries();

    // Made this early because the canvas presses, the navigation controls, the named states and
    // several painters dereference it in their own constructor calls below.
    stateParts->canvasLayout =
        std::make_unique<RollCanvasLayout> (*this, stateParts->viewport, stateParts->headerBands);
    stateParts->startupPrompts = std::make_unique<RollStartupPrompts>();
    stateParts->viewMoves =
        std::make_unique<RollViewMoves> (stateParts->partContext, stateParts->viewport, stateParts->follow);
    stateParts->songLength = std::make_unique<RollSongLength> (stateParts->partContext);
    // The export panel's slot is still empty here. It is passed without being dereferenced and is
    // filled further down, after the MIDI export and the loop that the panel needs, so the open
    // panels must not use it while the constructor runs.
    commandParts->openPanels =
        std::make_unique<RollOpenPanels> (*this, commandParts->exportPanel, commandParts->tuningPanels);
    // Lets the roll claim a pointer position ahead of an open panel: the question goes back to
    // takesPointerBeforePanel with the panel and the point, so the rule stays in one place for
    // every open panel.
    commandParts->openPanels->setTakesPointerFirst ([this] (const RollPanelComponent& panel, juce::Point<float> p)
                                                    { return takesPointerBeforePanel (panel, p); });
    stateParts->patternSwitch =
        std::make_unique<RollPatternSwitch> (stateParts->partContext, stateParts->playback, stateParts->lfoEdit);
    // The parts a switch ends are made after it: the roll ends them
    stateParts->patternSwitch->endTransientEdits = [this] { endTransientEdits(); };
    // The launcher canvas comes before the launchers because their constructor call dereferences
    // it. The same pairing of a made canvas followed by the part that uses it recurs below for the
    // note painter, the note layer, the LFO bindings, the curve gestures and others.
    commandParts->toolLauncherCanvas = CanvasSides::makeToolLauncherCanvas (*this);
    commandParts->toolLaunchers = std::make_unique<RollToolLaunchers> (
        stateParts->partContext, commandParts->toolWindows, *this, *commandParts->toolLauncherCanvas);
    commandParts->equationLauncher =
        std::make_unique<RollEquationLauncher> (stateParts->partContext, commandParts->toolWindows, *this);
    // Dereferences the computer keyboard, which this constructor body does not make, so the state
    // parts must already hold it when the body starts.
    commandParts->keyboardLauncher =
        std::make_unique<RollKeyboardLauncher> (commandParts->toolWindows, *this, *stateParts->computerKeyboard);
    // Has to exist before the point labels, the grid menus, the keys and the header painter, which
    // are all given a reference to it.
    paintParts->noteLayerView = std::make_unique<RollNoteLayerView>();
    commandParts->midiExport = std::make_unique<RollMidiExport> (stateParts->partContext);
    pressParts->exprTool = std::make_unique<RollExpressionTool> (stateParts->partContext, commandParts->toolWindows,
                                                                 stateParts->playback, *this, paintParts->pointerHover,
                                                                 stateParts->exprPanel, stateParts->viewport);
    commandParts->triggerCard = std::make_unique<RollTriggerCard> (stateParts->partContext, *this);
    commandParts->installedExtensions = std::make_unique<RollInstalledExtensions> (
        stateParts->partContext, paintParts->quickActionRail, CanvasSides::makeInstalledExtensionsCanvas (*this));
    // First link of a chain of constructor references: the header chrome and the trigger card go
    // into the triggers, the triggers into the loop, and the loop into the export panel. Moving
    // one of them up the list would dereference an empty slot.
    paintParts->headerChrome = std::make_unique<RollHeaderChrome>();
    commandParts->triggers = std::make_unique<RollTriggers> (stateParts->partContext, *this, *paintParts->headerChrome,
                                                             *commandParts->triggerCard, commandParts->toolWindows);
    commandParts->loop =
        std::make_unique<RollLoop> (stateParts->partContext, stateParts->playback, *this, *paintParts->headerChrome,
                                    stateParts->headerBands, *commandParts->triggers);
    // Fills the slot that the open panels were given earlier. It waits until here because it takes
    // the MIDI export and the loop by reference.
    commandParts->exportPanel = std::make_unique<RollExportPanel> (
        stateParts->partContext, *this, *commandParts->midiExport, *commandParts->loop, paintParts->pointerHover);
    stateParts->scan = std::make_unique<RollScan> (stateParts->partContext);
    // Asks for the heartbeat through the playback part and not by touching a timer. The hook that
    // turns the playback part's interval into a running timer is installed much further down, once
    // the heartbeat timer exists.
    stateParts->scan->startHeartbeat = [this] { stateParts->playback.startTimerIfStopped (33); };
    pressParts->dropTargets =
        std::make_unique<RollDropTargets> (stateParts->partContext, paintParts->playheadPicture, *stateParts->scan);
    // Asked when the drop targets need the answer and not stored, so a design modal opened or
    // closed after construction is seen at once.
    pressParts->dropTargets->setDesignModalQuery ([this]
                                                  { return getPanels().getDesignModalSwitch().isDesignModalOpen(); });
    // A dropped audio file is not analysed directly here: its full path goes to the scan
    // confirmation, which is fetched through the panels when the drop happens.
    pressParts->dropTargets->setScanAudioHandler (
        [this] (const juce::File& audio) { getPanels().getScanConfirm().openScanConfirm (audio.getFullPathName()); });
    stateParts->scanRange = std::make_unique<RollScanRange> (stateParts->partContext, this);
    commandParts->linkedNotes = std::make_unique<RollLinkedNotes> (stateParts->partContext);
    commandParts->clipboard = std::make_unique<RollClipboard> (stateParts->partContext);
    pressParts->freeCurve = std::make_unique<RollFreeCurve> (stateParts->partContext);
    pressParts->quickDetune = std::make_unique<RollQuickDetune> (stateParts->partContext, stateParts->statusLine);
    pressParts->razor = std::make_unique<RollRazor> (stateParts->partContext);
    // The hit tests are made later than the razor. The callback fetches them through getHitTest
    // when it is called, so it must not run before that part exists.
    pressParts->razor->isHiddenNote = [this] (const NoteData& note)
    { return getHitTest().isNoteHiddenAttached (note); };
    // Moves what still points at a removed note over to the note that is kept. With removedId 12
    // and keptId 7, a follow on note 12 moves to 7 while a follow on note 5 is left alone. Each
    // holder is checked separately because they can point at different notes at the same time.
    pressParts->razor->moveNoteReferences = [this] (int removedId, int keptId)
    {
        if (stateParts->follow.getNoteId() == removedId)
            stateParts->follow.setNoteId (keptId);

        // The LFO window and the LFO handles on the canvas stay with the part kept in the note's place
        auto& windows = commandParts->toolWindows;

        if (windows.lfoDialogNoteId == removedId)
            windows.lfoDialogNoteId = keptId;

        auto& lfoEdit = stateParts->lfoEdit;

        // Keeps the index that was being edited and swaps just the note under it, with the current
        // store passed along for the new target.
        if (lfoEdit.getNoteId() == removedId)
            lfoEdit.setTarget (keptId, lfoEdit.getIndex(), stateParts->document.getStore());

        // The speed card remembers its note in a field of its own, so moving the edit target above
        // does not move the card.
        if (lfoEdit.speedCardNoteId == removedId)
            lfoEdit.speedCardNoteId = keptId;
    };
    // Returning true refuses the start of Detune. An open LFO window or unison window refuses it
    // straight away, and the launchers are asked about the Expression tool only when both windows
    // are closed, because the checks stop at the first true one.
    pressParts->quickDetune->refusesStart = [this]
    {
        const auto& windows = commandParts->toolWindows;
        return windows.lfoDialog != nullptr || windows.unisonDialog != nullptr
               || commandParts->toolLaunchers->blockedByExpressionTool ("Detune");
    };
    pressParts->scanTrace = std::make_unique<RollScanTrace> (stateParts->partContext);
    // The scan panel's TRACE pill sets traceOn; the trace reads the active layer's analysis
    pressParts->scanTrace->currentSnapshot = [this]
    {
        // The active analyser is looked up for each request, so the trace follows a change of
        // active layer. With no active analyser the snapshot is null, and the trace has to accept
        // that.
        const auto analyser = stateParts->scan->getActiveAnalyser();
        return analyser != nullptr ? analyser->getSnapshot() : nullptr;
    };
    // The trace follows the heatmap's ridge with the roll's one heatmap settings record
    pressParts->scanTrace->followRidge = [this] (const RollScanTrace::Snapshot& snapshot,
                                                 const std::vector<std::pair<double, double>>& path, double width)
    { return RollScanTrace::followHeatmapRidge (snapshot, path, width, stateParts->scan->heatmapSettings); };
    // A plain static function, unlike the ridge callback above: turning a segment into a note
    // needs nothing from the canvas, so nothing is captured.
    pressParts->scanTrace->segmentToNote = RollScanTrace::heatmapSegmentToNote;
    // Takes the scan and the trace by reference, so both are made above. The links set in the
    // following block use the scan range and the playback part, which exist by then too.
    pressParts->scanPanel =
        std::make_unique<RollScanPanel> (stateParts->partContext, *stateParts->scan, *pressParts->scanTrace);
    {
        // Gives the panel the roll itself as the component that its fields are placed in.
        pressParts->scanPanel->setFieldParent (this);
        auto& links = pressParts->scanPanel->links;
        links.startAnimation = [this] { stateParts->playback.startTimerIfStopped (33); };
        // "Pitch range shown": the display range dialog over the active layer, and its label
        links.showScanRangeDialog = [this]
        { stateParts->scanRange->showScanRangeDialog (stateParts->scan->getActiveAnalyser()); };
        // Read through the scan range at each call, so the panel shows the label as it stands
        // after the dialog has changed the range.
        links.rangeLabel = [this] { return stateParts->scanRange->getLabel(); };
    }
    // Needed by the note drags, the selection boxes and the curve gestures below, which all take
    // it by reference.
    commandParts->pitchSnappingPart = std::make_unique<RollPitchSnapping> (stateParts->partContext);
    paintParts->notePaintCanvas = CanvasSides::makeNotePaintCanvas (*this);
    // The centre of the next few steps: the hit tests, the note layer and the delete animation all
    // take this painter by reference, as do the LFO overlay and the paint pass much later, so it
    // is made before any of them.
    paintParts->notePainter =
        std::make_unique<RollNotePainter> (stateParts->partContext, gestureQueries, paintParts->pointerHover,
                                           paintParts->notePictures, *paintParts->notePaintCanvas);
    // Built on the note painter, so what a press finds can be worked out by the same part that
    // draws the notes. The lane presses, note drags, selection boxes, menus and curve gestures
    // share this one object.
    pressParts->hitTests = std::make_unique<RollHitTest> (stateParts->partContext, stateParts->lfoEdit, gestureQueries,
                                                          *paintParts->notePainter, *this, stateParts->exprPanel);
    paintParts->noteLayerCanvas = CanvasSides::makeNoteLayerCanvas (*this);
    paintParts->noteLayer = std::make_unique<RollNoteLayer> (stateParts->partContext, gestureQueries,
                                                             paintParts->pointerHover, *paintParts->notePainter,
                                                             paintParts->notePictures, *paintParts->noteLayerCanvas);
    paintParts->deletePopAnimation = std::make_unique<RollDeletePopAnimation> (
        stateParts->partContext, paintParts->deletePops, *paintParts->notePainter, *paintParts->noteLayer,
        *paintParts->noteLayerView, *this);
    {
        // The Set Pitch panel: a reference changed on Apply becomes the roll's A4 (kept in the range the reference
        // menu allows), and the roll re-tunes as a reference change does
        RollSetPitchPanel::Reference reference;
        // Reads the reference from the tuning part at each call, so the panel sees a value that
        // was changed elsewhere since it was last shown.
        reference.get = [this] { return stateParts->tuningSnap.getReferencePitchHz(); };
        reference.set = [this] (double hz)
        {
            // The value is clamped before it is stored, so the tuning part gets no reference from
            // this panel outside the permitted range. The stale tuning warning comes after the
            // store because it concerns the new value.
            stateParts->tuningSnap.setReferencePitchHz (clampReferencePitch (hz));
            // The tuning commands are made further down. Reaching them through getCommands at
            // Apply time keeps this callback valid although it is built first.
            getCommands().getTuningCommands().warnStaleTuning();
        };
        commandParts->setPitchPanel = std::make_unique<RollSetPitchPanel> (
            stateParts->partContext, *commandParts->openPanels, *this, std::move (reference));
        // Over the open panel the roll's own places answer a move first, as they do beside it
        commandParts->setPitchPanel->setRollHoverFirst (
            [this] (const juce::MouseEvent& e)
            {
                // The roll handles the move before the question is answered, because
                // leftMoveToPanel is about the move that has just been walked. The callback
                // returns true when the roll kept the move and false when it left the move to the
                // panel.
                mouseMove (e);
                return ! getPainters().getHoverWalk().leftMoveToPanel();
            });
    }
    // Families made with router.makeFamily get the router's shared state through the gesture
    // marker. They are also the ones that have to be entered in the routed list below if the
    // router is to pass them pointer events.
    pressParts->curvePointPresses =
        router.makeFamily<RollCurvePointPresses> (stateParts->partContext, gesture, stateParts->previews);
    pressParts->pointHold = router.makeFamily<RollPointHold> (stateParts->partContext, gesture);
    pressParts->baseNotes = router.makeFamily<RollBaseNotes> (stateParts->partContext, gesture, *this);
    commandParts->lfoBindingCanvas = CanvasSides::makeLfoBindingCanvas (*this);
    // The LFO parts build on each other: the pitch binding takes the canvas, the span binding
    // takes the pitch binding, and the edit hooks take both. Lane presses, note drags and
    // selection boxes then take the edit hooks, so this group stays above them.
    commandParts->pitchLfoBinding = std::make_unique<RollPitchLfoBinding> (
        stateParts->partContext, commandParts->toolWindows, *commandParts->lfoBindingCanvas);
    commandParts->spanLfoBinding =
        std::make_unique<RollSpanLfoBinding> (stateParts->partContext, commandParts->toolWindows,
                                              *commandParts->pitchLfoBinding, *commandParts->lfoBindingCanvas);
    commandParts->editHooks =
        std::make_unique<RollEditHooks> (stateParts->partContext, commandParts->toolWindows,
                                         *commandParts->pitchLfoBinding, *commandParts->spanLfoBinding);
    // Calls getSimplify on the launchers during construction, so the launchers must already be
    // complete here and not just have a slot.
    pressParts->lanePresses = router.makeFamily<RollLanePresses> (
        stateParts->partContext, gesture, *pressParts->pointHold, stateParts->menuState, *pressParts->hitTests,
        *commandParts->editHooks, *commandParts->spanLfoBinding, commandParts->toolLaunchers->getSimplify(), *this);
    // The tuning commands are made before the note drags, which snap moved notes and points through them
    commandParts->tuningCommands = std::make_unique<RollTuningCommands> (
        stateParts->partContext, stateParts->tuningSnap, stateParts->keyScale, stateParts->viewport,
        paintParts->headerChrome, commandParts->tuningPanels, *this, commandParts->confirmDialog);
    // The Parts list dereferences each owned part at this moment. A part added to it has to be
    // made above this call, while something made later can be reached only through a callback in
    // Links.
    pressParts->noteDrags = router.makeFamily<RollNoteDrags> (
        stateParts->partContext, gesture, stateParts->previews,
        RollNoteDrags::Parts { stateParts->tuningSnap, *commandParts->tuningCommands, *commandParts->pitchSnappingPart,
                               *pressParts->hitTests, stateParts->viewport, *stateParts->viewMoves,
                               *stateParts->songLength, *this, stateParts->exprPanel, commandParts->toolWindows,
                               *commandParts->pitchLfoBinding, *commandParts->editHooks },
        RollNoteDrags::Links { [this] { restoreToolCursor(); },
                               [this] (bool horizontal, juce::Point<float> at)
                               {
                                   // The heartbeat ends the axis cursor's moment
                                   getPainters().getCursors().flashCursor (
                                       *this, horizontal, getPointerRouter().getGestureQueries().holdNow(), at);
                                   // Without a running heartbeat the flashed cursor would have
                                   // nothing to end it, so the flash also asks for the timer in
                                   // case the roll was idle.
                                   getPlayback().startTimerIfStopped (33);
                               } });
    pressParts->selectionBoxes = router.makeFamily<RollSelectionBoxes> (
        stateParts->partContext, gesture, pressParts->boxGestures, stateParts->keyScale, stateParts->previews,
        *pressParts->razor, *pressParts->noteDrags, *commandParts->editHooks, *pressParts->hitTests,
        *commandParts->pitchSnappingPart);
    // The boxes and the free transform need each other. The transform takes the boxes by
    // reference, so the boxes are made first and reach back through these callbacks.
    pressParts->selectionBoxes->restoreToolCursor = [this] { restoreToolCursor(); };
    // Dereferences the free transform, whose slot is filled by the statement after these
    // callbacks. Neither this callback nor the stretch query below may be called before that.
    pressParts->selectionBoxes->freeTransformRunning = [this] { return commandParts->freeTransform->isActive(); };
    pressParts->selectionBoxes->stretchModeOn = [this] { return commandParts->freeTransform->isStretchMode(); };
    // Closes the loop with the selection boxes: from here on their freeTransformRunning and
    // stretchModeOn callbacks have something to ask.
    commandParts->freeTransform = std::make_unique<RollFreeTransform> (
        stateParts->partContext, *commandParts->toolLaunchers, commandParts->toolWindows, router,
        *pressParts->selectionBoxes, pressParts->boxGestures, stateParts->headerBands, stateParts->statusLine);
    commandParts->freeTransform->restoreToolCursor = [this] { restoreToolCursor(); };
    // The parts the note menu reaches (the Save as Stamp card among them is made here, before it; the tuning
    // panels, made on first use, it opens through the roll)
    commandParts->noteSolo = std::make_unique<RollNoteSolo> (stateParts->partContext);
    commandParts->pitchLfoMenu =
        std::make_unique<RollPitchLfoMenu> (stateParts->partContext, *commandParts->pitchLfoBinding, *this);
    // Made before the note menu, which takes it by reference, and before the theme look, which is
    // later handed a plain pointer to it.
    stateParts->noteDesign = std::make_unique<RollNoteDesign> (stateParts->partContext);
    // A script's new notes, and notes it gives no colour, take the default design
    commandParts->installedExtensions->getExtensionCanvas().resetNoteDesign = [this] (int noteId)
    { stateParts->noteDesign->resetNoteDesign (noteId, 0); };
    commandParts->saveStampCard = std::make_unique<RollSaveStampCard> (
        stateParts->partContext, *this, *commandParts->openPanels, StampLibrary::getInstance());
    // A stamp saved while the Stamp tool is active is chosen at once, on the Stamps tab
    commandParts->saveStampCard->onStampSaved = [this] (const juce::File& file)
    {
        // With another tool active the callback does nothing, and the stamp browser is not fetched
        // for it. The new file is then just saved and the user's current choice of stamp stays as
        // it was.
        if (stateParts->toolState.currentTool == RollTool::stamp)
            getTools().getStampBrowser().chooseSavedStamp (file);
    };
    // One of the widest constructor calls here: the references and the Parts list reach across the
    // command, press, paint and state holders. Moving any part they name below this line would
    // dereference an empty slot. The ratio dialog stays a callback so that its panels are not
    // requested during construction.
    commandParts->noteMenu = std::make_unique<RollNoteMenu> (
        stateParts->partContext, *commandParts->clipboard, *commandParts->linkedNotes, *commandParts->toolLaunchers,
        *commandParts->triggers, *commandParts->installedExtensions,
        RollNoteMenu::Parts { *this, stateParts->exprPanel, stateParts->follow, *paintParts->noteLayer,
                              *pressParts->hitTests, *commandParts->pitchLfoBinding, *commandParts->pitchLfoMenu,
                              *commandParts->setPitchPanel, *commandParts->saveStampCard, *commandParts->noteSolo,
                              *commandParts->tuningCommands, *stateParts->noteDesign, *commandParts->freeTransform },
        RollNoteMenu::Links { [this] (const std::set<int>& ids)
                              { getPanels().getTuningPanels().showJiRatioDialog (ids); } });
    // The pitch point deletion is made before the curve gestures, whose point menu and deletion reach it
    pressParts->pitchPointDeletion = std::make_unique<RollPitchPointDeletion> (
        stateParts->partContext, gestureQueries, commandParts->toolWindows, *commandParts->pitchLfoBinding);
    pressParts->curveGestureCanvas = CanvasSides::makeCurveGestureCanvas (*this);
    // The menu parts are requested from the command family while this call runs, not at the first
    // press. That is what ties the curve gestures to a place after the parts which that menu
    // reaches.
    pressParts->curveGestures = router.makeFamily<RollCurveGestures> (
        stateParts->partContext, gesture, pressParts->boxGestures, stateParts->lfoEdit, *pressParts->pointHold,
        stateParts->tuningSnap, stateParts->previews,
        RollCurveGestures::Parts { *pressParts->hitTests, *commandParts->pitchSnappingPart, *stateParts->viewMoves,
                                   *commandParts->pitchLfoMenu, *commandParts->pitchLfoBinding,
                                   paintParts->pointerHover, paintParts->cursors,
                                   getCommands().getPitchPointMenuParts() },
        *pressParts->curveGestureCanvas);
    // The note layer and the selection boxes are passed as plain pointers that the labels do not
    // own. Both are already made, so the pointers are set; moving this above either of them would
    // compile and pass null.
    paintParts->pointLabels = std::make_unique<RollPointLabels> (
        stateParts->partContext, gestureQueries, stateParts->lfoEdit, *paintParts->noteLayerView,
        stateParts->tuningSnap, paintParts->noteLayer.get(), pressParts->selectionBoxes.get());
    paintParts->channelBadges = std::make_unique<RollChannelBadges> (stateParts->partContext);
    pressParts->canvasPressCanvas = CanvasSides::makeCanvasPressCanvas (*this);
    // The chord placement, the live tools and the Perform overlay do not exist yet. They reach the
    // canvas presses through setToolParts further down, so those presses are not complete until
    // that call.
    pressParts->canvasPresses = router.makeFamily<RollCanvasPresses> (
        stateParts->partContext, gesture, pressParts->boxGestures, stateParts->previews, *pressParts->freeCurve,
        *paintParts->headerChrome, getCommands().getTuningCommands(), *stateParts->songLength,
        *stateParts->canvasLayout, stateParts->headerBands, paintParts->pointerHover, *pressParts->canvasPressCanvas);
    // Offers a press to the scan trace. True means that the trace took the press and has started;
    // false means that nothing was changed and the press can go on to its usual handling.
    pressParts->canvasPresses->startScanTrace = [this] (const juce::MouseEvent& e)
    {
        auto& trace = *pressParts->scanTrace;

        // The modifiers are part of the question, so the same position can start a trace with one
        // set of keys held and be refused with another.
        if (! trace.wantsPress (e.position.x, e.position.y, e.mods))
            return false;

        trace.startTrace (e.position.x, e.position.y);
        return true;
    };
    // Takes the gestures, boxes, drags, razor and note menu by reference, so it comes after all of
    // them: a release has to finish whatever one of those began.
    pressParts->noteReleases = router.makeFamily<RollNoteReleases> (
        stateParts->partContext, gesture, pressParts->boxGestures, stateParts->previews, *pressParts->freeCurve,
        *pressParts->curveGestures, *pressParts->selectionBoxes, *pressParts->noteDrags, *pressParts->razor,
        *commandParts->noteMenu, getCommands().getTuningCommands());
    pressParts->noteReleases->restoreToolCursor = [this] { restoreToolCursor(); };
    pressParts->headerStripCanvas = CanvasSides::makeHeaderStripCanvas (*this);
    pressParts->headerStripPresses =
        std::make_unique<RollHeaderStripPresses> (stateParts->partContext, *pressParts->headerStripCanvas);
    pressParts->laneStripCanvas = CanvasSides::makeLaneStripCanvas (*this);
    pressParts->laneStrip = router.makeFamily<RollLaneStripPresses> (
        stateParts->partContext, gesture, *pressParts->lanePresses, *pressParts->headerStripPresses,
        pressParts->laneRuler, stateParts->exprPanel, *pressParts->laneStripCanvas);
    pressParts->widgetDrags = CanvasSides::makeWidgetDrags (*this);
    // The two links let the navigation controls trigger a new header height and open the tuning
    // panel without holding those parts. The tuning panels are therefore not requested until the
    // link is used.
    pressParts->navControls = router.makeFamily<RollNavControls> (
        stateParts->partContext, stateParts->viewport, gesture, stateParts->headerBands, *stateParts->canvasLayout,
        *stateParts->songLength, *stateParts->viewMoves, *this,
        RollNavControls::Links { [this] { computeHeaderHeight(); },
                                 [this] { getPanels().getTuningPanels().setPanelOpen (true); } });
    pressParts->repeatSpan = router.makeFamily<RollRepeatSpan> (stateParts->partContext, gesture,
                                                                *paintParts->notePainter, paintParts->pointerHover);
    // The entries are matched by position, so their order has to follow the order of the fields in
    // Families. The heartbeat and the press holds cannot be listed yet because the press holds
    // need the router and the finished heartbeat; they are set by name below.
    RollPointerRouter::Families routedFamilies { pressParts->canvasPresses.get(),
                                                 pressParts->noteDrags.get(),
                                                 pressParts->noteReleases.get(),
                                                 pressParts->curveGestures.get(),
                                                 pressParts->curvePointPresses.get(),
                                                 pressParts->pointHold.get(),
                                                 pressParts->baseNotes.get(),
                                                 pressParts->selectionBoxes.get(),
                                                 pressParts->freeCurve.get(),
                                                 pressParts->lanePresses.get(),
                                                 pressParts->laneStrip.get(),
                                                 pressParts->headerStripPresses.get(),
                                                 pressParts->navControls.get(),
                                                 pressParts->repeatSpan.get(),
                                                 &stateParts->previews,
                                                 &pressParts->boxGestures,
                                                 nullptr,
                                                 nullptr,
                                                 pressParts->widgetDrags.get() };
    // The first of two hand-overs. The routed list is kept as a local variable so that the later
    // parts can be added to it and the whole list passed again.
    pressParts->pointerRouter->setFamilies (stateParts->partContext, routedFamilies);
    paintParts->overlays = std::make_unique<RollOverlays> (stateParts->partContext, router, stateParts->follow,
                                                           *commandParts->freeTransform, *pressParts->razor);
    commandParts->layersPanel =
        std::make_unique<RollLayersPanel> (stateParts->partContext, *pressParts->headerStripPresses, *this);
    // Undo and redo can step more than the note store, so the Owner callbacks let the history ask
    // the host for its arrangement steps and the Expression tool for its own. The host is fetched
    // at each call, so one that is attached after construction is used.
    pressParts->history = std::make_unique<RollHistory> (
        stateParts->partContext, *pressParts->freeCurve, pressParts->boxGestures, *pressParts->quickDetune,
        *commandParts->toolLaunchers, *commandParts->freeTransform, *paintParts->deletePopAnimation,
        RollHistory::Owner { [this] (bool redo) { return getHost().getArrangementHistoryStamp (redo); },
                             [this] (bool redo) { getHost().stepArrangementHistory (redo); },
                             [this] (std::uint64_t serial, bool redo) { getHost().noteSequenceStepped (serial, redo); },
                             [this] (bool redo, const std::function<void (bool)>& stepStore)
                             { return getTools().getExpressionTool().stepExpressionHistory (redo, stepStore); } });
    pressParts->spaceTransport = std::make_unique<RollSpaceTransport> (
        stateParts->partContext, stateParts->playback, *pressParts->headerStripPresses, *commandParts->triggerCard,
        stateParts->follow, stateParts->toast, *this, [this] (double beat) { getHost().onTogglePlayback (beat); });
    // The panels and tuning commands are passed as functions that return references. They are thus
    // looked up when a menu needs them, and panels that are made on first use are not built just
    // because the menus are.
    commandParts->gridMenus = std::make_unique<RollGridMenus> (
        stateParts->partContext, *this, *paintParts->noteLayerView, stateParts->tuningSnap,
        *commandParts->toolLaunchers, *stateParts->computerKeyboard,
        RollGridMenus::RollCalls { [this]() -> RollMpeDefaults& { return getPanels().getMpeDefaults(); },
                                   [this]() -> RollTuningPanels& { return getPanels().getTuningPanels(); },
                                   [this]() -> RollTuningCommands& { return getCommands().getTuningCommands(); },
                                   [this] { showScaleHighlightDialog(); }, [this] { showComputerKeyboardDialog(); },
                                   [this] (int id) { return runTimeSignatureCommand (id); } });
    pressParts->modePillPresses = std::make_unique<RollModePillPresses> (stateParts->partContext, paintParts->modePills,
                                                                         *commandParts->gridMenus, *this);
    pressParts->modePillPresses->showScaleHighlightDialog = [this] { showScaleHighlightDialog(); };
    // Opens the panel through the family getter at the moment of the press, as the navigation
    // controls do, so both routes lead to the same tuning panel.
    pressParts->modePillPresses->openTuningSnapPanel = [this] { getPanels().getTuningPanels().setPanelOpen (true); };
    // The heartbeat: the roll's own timer runs at the playback part's interval and ticks it
    pressParts->heartbeatCanvas = CanvasSides::makeHeartbeatCanvas (*this);
    // Ticks the hold, the transport, the follow and the expression panel, which is why it is given
    // them all by reference and is made after them.
    pressParts->heartbeat = router.makeFamily<RollHeartbeat> (
        RollHeartbeat::Parts { stateParts->partContext, stateParts->playback, stateParts->viewport, stateParts->follow,
                               stateParts->exprPanel, *pressParts->pointHold, *pressParts->spaceTransport },
        gesture, *pressParts->heartbeatCanvas);
    // Takes the finished heartbeat and the note menu by reference, so it is the last family that
    // the routed list waits for.
    pressParts->pressHolds = router.makeFamily<RollPressHolds> (
        stateParts->partContext, gesture, *commandParts->noteMenu, getCommands().getPitchPointMenuParts(),
        *commandParts->freeTransform, router, *pressParts->heartbeat, [this] { restoreToolCursor(); });
    // The heartbeat and the press holds come last: the router is given them once they are made
    routedFamilies.heartbeat = pressParts->heartbeat.get();
    routedFamilies.pressHolds = pressParts->pressHolds.get();
    // Passes the completed list. Leaving this second call out would keep the router without the
    // heartbeat and the press holds, as the first hand-over had null in their places.
    pressParts->pointerRouter->setFamilies (stateParts->partContext, routedFamilies);
    // Has to exist before the interval hook is installed on the next statement, because the hook
    // dereferences it without a check.
    pressParts->heartbeatTimer = CanvasSides::makeHeartbeatTimer (*this);
    // The single bridge between the playback part's interval and the real timer. Code elsewhere
    // asks the playback part for an interval and does not start the timer itself, so the two
    // cannot drift apart.
    stateParts->playback.onTimerIntervalChanged = [this] (int ms)
    {
        // A positive interval starts the timer with that period, and zero or less stops it. An
        // interval of 33 therefore gives about 30 ticks a second, and 0 gives none.
        if (ms > 0)
            pressParts->heartbeatTimer->startTimer (ms);
        else
            pressParts->heartbeatTimer->stopTimer();
    };
    // An armed hold is measured by the heartbeat, so arming one has to wake an idle timer.
    // Otherwise a pointer that is kept still would produce no further event to complete the hold.
    router.setOnHoldArmed ([this] { stateParts->playback.startTimerIfStopped (canvasTimerMs); });
    // Owned parts that already exist are passed by reference, and the chord placement and the
    // erase control, which are made later, are reached from callbacks. Those callbacks dereference
    // their slots without a check, so no key may be handled until the constructor has finished.
    pressParts->keys = std::make_unique<RollKeys> (
        RollKeys::Parts { *commandParts->clipboard, *commandParts->openPanels, *pressParts->spaceTransport,
                          *pressParts->history, stateParts->previews, *commandParts->installedExtensions,
                          *commandParts->freeTransform, *stateParts->computerKeyboard, pressParts->holdErase,
                          *commandParts->exportPanel, *pressParts->exprTool, *pressParts->curveGestures,
                          *commandParts->toolLaunchers, commandParts->toolWindows, *commandParts->equationLauncher },
        RollKeys::Links { [this] (const juce::KeyPress& key) { return getPanels().getAdjustTiming().keyPressed (key); },
                          [this] { return getPanels().getAdjustTiming().isOpen(); },
                          [this] (const juce::KeyPress& key) { return getHost().forwardKeyToEditor (key); },
                          [this] { return getPanels().closeDesignModal(); },
                          [this] { return getPanels().closeInCanvasPanel(); },
                          [this] { return commandParts->chordPlacement->commitChordBuild(); },
                          [this] { return commandParts->chordPlacement->dismissAnchor(); },
                          [this] (int keyCode) { pressParts->holdEraseControl->beginHoldErase (keyCode); } },
        RollArrowKeys::Parts {
            stateParts->viewport, *stateParts->viewMoves, stateParts->tuningSnap, stateParts->previews,
            *stateParts->heldFragment, *commandParts->editHooks, *commandParts->pitchLfoBinding,
            [this] (const std::set<int>& ids) { getCommands().getTuningCommands().snapSelectionToTuning (ids); } },
        RollCommandKeys::Parts { *commandParts->toolLaunchers, commandParts->toolWindows,
                                 *commandParts->equationLauncher, *pressParts->exprTool, *commandParts->freeTransform,
                                 *commandParts->pitchLfoBinding, *paintParts->noteLayerView, stateParts->follow,
                                 *stateParts->scan },
        RollCommandKeys::Links {
            [this] { return getCommands().getSimplifyCommands().runSimplifyCommand(); },
            [this] { getPanels().getAdjustTiming().repeatAdjustTiming(); }, [this] { restoreToolCursor(); },
            [this] { getTools().getVisualisers().openForSelection(); }, [this] { closeAllOscilloscopes(); },
            [this] { getPainters().getRunner().toggleRunner(); } });
    // Hold to erase reads the keys' help overlay (it is made after them; the keys start it through a callback)
    pressParts->holdEraseControl = router.makeFamily<RollHoldEraseControl> (
        stateParts->partContext, pressParts->holdErase, gesture, paintParts->cursors, *this, *commandParts->openPanels,
        *pressParts->keys, *pressParts->noteDrags);
    // The quick start card opens the keys' shortcut card
    commandParts->quickStartCard = CanvasSides::makeQuickStartCard (*this);
    // Alt+1 to Alt+9 open the patterns the Patterns menu lists with those shortcuts
    pressParts->keys->onNumberKey = [this] (int slot)
    { return getCommands().getPatternsMenu().selectPatternSlot (slot); };
    // The start-up options read from the settings, and the process-wide hooks
    auto& settings = getAppSettings();

    paintParts->themeLook = std::make_unique<RollThemeLook> (stateParts->partContext);
    // The address of a member of the paint parts, so it stays valid as long as they do and the
    // theme look writes to the same picture that the painters read.
    paintParts->themeLook->setPlayheadLookTarget (&paintParts->playheadPicture);
    paintParts->themeLook->setNoteDesignTarget (stateParts->noteDesign.get());
    // Made directly before the overlays because their Parts list dereferences it.
    stateParts->liveVoice = std::make_unique<RollLiveVoice> (stateParts->partContext);
    paintParts->canvasOverlays = std::make_unique<RollCanvasOverlays> (
        stateParts->partContext, router,
        RollCanvasOverlays::Parts { *pressParts->dropTargets, *stateParts->scan, *stateParts->liveVoice,
                                    *pressParts->pressHolds, *this, *stateParts->computerKeyboard,
                                    *commandParts->keyboardLauncher, *pressParts->keys, commandParts->designModal,
                                    *commandParts->quickStartCard, *commandParts->openPanels, stateParts->exprPanel });
    paintParts->playheadPicture.restorePlayheadImage();
    defaultBaseNoteRule.store (settings.getMpeBaseMode());
    // Loaded before the chord builder and the stamp panel are given the chord tool, so the custom
    // chords are present when either of them first reads it.
    commandParts->chordTool.loadCustomChords (getSettingsFolder().getChildFile ("custom_chords.json"));
    // The default note settings come through a callback, so the builder uses the defaults in force
    // when a chord is built and not those of the moment the canvas was opened.
    commandParts->chordBuilder = std::make_unique<RollChordBuilder> (RollChordBuilder::Sources {
        commandParts->chordTool, stateParts->document, stateParts->keyScale, stateParts->tuningSnap,
        [this] { return getPanels().getMpeDefaults().getEffectiveDefaults(); } });
    // The panel's links are filled in two places: the painting, wheel and custom chord links here,
    // and the preview and audition key links below, once the audition exists.
    commandParts->stampPanel = std::make_unique<RollStampPanel> (stateParts->partContext, commandParts->chordTool);
    {
        auto& links = commandParts->stampPanel->links;
        links.startAnimation = [this] { stateParts->playback.startTimerIfStopped (canvasTimerMs); };
        // The panel's tips are shown as the roll's own tooltip, so a tip set by the panel replaces
        // whatever the roll had set before.
        links.setTooltip = [this] (const juce::String& tip) { setTooltip (tip); };

        // The Stamps tab's body is the stamp browser, made on first use
        links.paintStampsTab = [this] (juce::Graphics& g, juce::Rectangle<float> body)
        { getTools().getStampBrowser().paint (g, body); };
        // Left and right presses share one browser method. The last argument tells them apart:
        // false here and true in the right press link below.
        links.pressStampsTab = [this] (const juce::MouseEvent& e, juce::Point<float> p)
        { return getTools().getStampBrowser().press (e, p.x, p.y, false); };
        links.rightPressStampsTab = [this] (const juce::MouseEvent& e, juce::Point<float> p)
        { return getTools().getStampBrowser().press (e, p.x, p.y, true); };
        // The position is ignored because the whole tab body scrolls as one list. The result tells
        // the caller whether the browser used the wheel.
        links.wheelStampsTab = [this] (juce::Point<float>, float delta)
        { return getTools().getStampBrowser().wheel (delta); };
        links.reloadStamps = [this] { getTools().getStampBrowser().onTabShown(); };
        links.stampsTabHidden = [this]
        {
            // Looks at the slot directly instead of calling getStampBrowser, since that getter
            // would make a browser just to hide its search field. If the tab has not been used,
            // there is nothing to drop.
            if (commandParts->stampBrowser != nullptr)
                commandParts->stampBrowser->dropSearchField();
        };

        // The custom chords' card and chip menu (the cards paint as their own layers over the roll)
        links.openCustomChordEditor = [this] { getTools().getCustomChordCard().openCustomChordDialog(); };
        // The lambda and the method it calls share a name, and the link passes on just the index
        // of the custom chord.
        links.showCustomChordMenu = [this] (int customIndex) { showCustomChordMenu (customIndex); };
    }
    // Over the panel's Stamps tab the wheel scrolls the stamp list before it steps the chord
    commandParts->chordTool.onStampPanelWheel = [this] (juce::Point<float> p, float delta)
    { return commandParts->stampPanel->wheel (p, delta); };
    // From here on the chord callbacks given to the keys earlier have an object to work on. The
    // hooks below connect the placement to parts that it does not hold itself.
    commandParts->chordPlacement = std::make_unique<RollChordPlacement> (
        stateParts->partContext, commandParts->chordTool, *commandParts->chordBuilder, stateParts->tuningSnap);
    {
        // The side panel, the stamp browser, the custom chord card and the audition fill the rest of its hooks
        auto& placementHooks = commandParts->chordPlacement->hooks;
        placementHooks.applyRowColourToNote = [this] (int noteId, int pitch)
        {
            // The qualified name picks the free function in the namespace. The row settings and
            // the store are read at each call, so a note placed after a settings change gets the
            // colour that applies then.
            velmora::ui::applyRowColourToNote (getPaintPass().getHeaderChrome().getRowSettings(),
                                               stateParts->document.getStore(), noteId, pitch);
        };
        placementHooks.isBoxSelecting = [this]
        { return pressParts->pointerRouter->getGestureQueries().isBoxSelecting(); };
        // Read from the painter at each use, so a placed note gets the width that the painter
        // holds at that moment.
        placementHooks.defaultNoteLineWidth = [this] { return getPaintPass().getNotePainter().defaultNoteLineWidth; };
        placementHooks.isCustomChordEditorOpen = [this]
        { return commandParts->customChordDialog.isCustomChordDialogOpen(); };
        placementHooks.pressCustomChordEditor = [this] (const juce::MouseEvent&, float x, float y) {
            // The event itself is not needed: the card works from the position alone, so the two
            // coordinates are joined into a point.
            commandParts->customChordDialog.handleCustomChordDialogPress ({ x, y });
        };
        placementHooks.stampPanelContains = [this] (float x, float y) {
            return commandParts->stampPanel->contains ({ x, y });
        };
        placementHooks.pressStampPanel = [this] (const juce::MouseEvent& e, float x, float y)
        { return commandParts->stampPanel->pressStampPanel (e, x, y); };
        placementHooks.stampPanelMode = [this] { return commandParts->stampPanel->stampPanelTab; };
        // Goes through the getter, so asking for the chosen stamp makes the browser if it does not
        // exist yet. Compare stampsTabHidden above, which avoids that on purpose.
        placementHooks.getChosenStamp = [this] { return getTools().getStampBrowser().getChosenStamp(); };
    }
    // The Stamp tool's chord audition with its builder, pointer and key hooks
    {
        auto& state = *stateParts;
        auto& commands = *commandParts;

        // Owned by the command parts and handed to the audition as a plain pointer below, so it
        // has to live at least as long as the audition uses it.
        commands.chordAuditionBuilder = makeChordAuditionBuilder (*commands.chordBuilder, commands.chordTool);
        commands.chordAudition =
            std::make_unique<RollChordAudition> (state.partContext, state.previews, state.playback, commands.chordTool);

        // Many callbacks below capture this reference and not the slot. They stay valid while the
        // same audition object lives; replacing commands.chordAudition would leave the keys,
        // previews, panel links and placement hooks pointing at the old one.
        auto& audition = *commands.chordAudition;
        audition.builder = commands.chordAuditionBuilder.get();
        audition.computerKeyboard = state.computerKeyboard.get();

        // The pointer: the row and snapped beat under it; above the note area, or outside the roll, the note area's
        // middle row
        audition.pointer = [this]
        {
            auto& view = stateParts->viewport;
            const auto area = view.getNoteArea();
            // The position is asked for now and not taken from an event, because the audition can
            // be started by a key while the mouse is still.
            auto at = getMouseXYRelative().toFloat();

            // Changes the height alone. With a note area from y 60 to y 460, a pointer over the
            // header at y 40 is read as y 260, so a chord still gets a playable row. The beat
            // keeps following the pointer's own x.
            if (! getLocalBounds().toFloat().contains (at) || at.y < area.getY())
                at.y = area.getCentreY();

            RollChordAudition::Pointer p;
            p.row = view.yToNoteNumber (at.y);
            p.beat = stateParts->partContext.snapBeatClamped (view.xToBeat (at.x), false);
            // Both halves are needed. The first sees a button held anywhere on the screen, and the
            // second limits it to this roll. The argument true includes child components, which
            // matters because the roll's children cover it.
            p.buttonDown = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && isMouseOverOrDragging (true);
            return p;
        };

        // The keys: the capture first, then the audition key and Space with the Stamp tool
        auto& keys = *pressParts->keys;
        keys.onAuditionKeyCapture = [&audition] (const juce::KeyPress& key)
        { return audition.handleStampKeyCapture (key); };
        keys.onStampAuditionKey = [&audition] (const juce::KeyPress& key) { return audition.auditionKeyPressed (key); };
        keys.onStampSpace = [&audition] { return audition.spacePressed(); };

        // The placement's anchor and ghost length are what the audition hears; a new anchor sounds its chord and a
        // dismissed one ends it
        auto& placement = *commands.chordPlacement;
        // The placement is captured by reference under the same condition as the audition: the
        // object must not be replaced after this point. The anchor and the length are read live,
        // so no copy has to be kept in step.
        audition.anchorNoteId = [&placement] { return placement.chordAnchorNoteId; };
        audition.ghostLength = [&placement] { return placement.chordGhostLength; };
        placement.hooks.previewChord = [&audition]
        {
            // The stored signature is cleared first, so previewChord runs with no earlier chord's
            // signature in place and a new anchor is treated as a fresh chord.
            audition.chordAuditionSignature = 0;
            audition.previewChord();
        };
        placement.hooks.cancelChordPreview = [&audition] { audition.cancelChordPreview(); };
        placement.hooks.buildChordPreviewNotes = [&audition]
        {
            // Adapts the audition's output parameters to a plain return value. Start and length
            // are filled in and dropped because this hook hands back just the notes; the vector
            // stays empty when nothing is added to it.
            std::vector<NoteData> notes;
            double start = 0.0, length = 0.0;
            audition.buildChordPreviewNotes (notes, start, length);
            return notes;
        };

        // The previews hear the chord tool: the hover chord under the pointer, and the anchor's chord after an
        // arrow-key move
        auto& links = state.previews.chordLinks;
        // The same builder as in the hook above, this time with start and length passed through,
        // because the previews also need to know when the chord begins and how long it is.
        links.buildChordPreviewNotes = [&audition] (std::vector<NoteData>& out, double& start, double& length)
        { return audition.buildChordPreviewNotes (out, start, length); };
        links.stampHoverAllowed = [this, &placement]
        {
            const auto& panel = *commandParts->stampPanel;
            const auto at = getMouseXYRelative().toFloat();
            // The hover chord needs all four conditions: the Stamp tool is active, the side panel
            // is not being dragged, the pointer is in the note area, and it is not over the
            // placement's panel. The cheap tool check comes first and ends the test for every
            // other tool.
            return stateParts->toolState.currentTool == RollTool::stamp && ! panel.isDragging()
                   && stateParts->viewport.getNoteArea().contains (at) && ! placement.panelContains (at.x, at.y);
        };
        // The switch alone is not enough: the anchor note also has to be found, so a preview that
        // is turned on stays silent when there is no anchor.
        links.anchorPreviewOn = [&audition, &placement]
        { return audition.chordPreviewEnabled && placement.getChordToolAnchorNote() != nullptr; };
        links.refreshChordAnchor = [&placement]
        {
            // Remembers the anchor before the update so that the result reports a change and not
            // just that an update ran. An anchor of 14 that is still 14 afterwards gives false,
            // and one that becomes 20 gives true.
            const int before = placement.chordAnchorNoteId;
            placement.updateChordAnchorFocus();
            return placement.chordAnchorNoteId != before;
        };
        links.startChordPreviewPlayback = [&audition] { return audition.startChordPreviewPlayback (false, false); };
        links.playChordOnce = [&audition] (const std::vector<NoteData>& notes) { audition.playChordLiveOnce (notes); };

        // The side panel's preview toggle, key chip and Reset
        auto& panelLinks = commands.stampPanel->links;
        // Completes the stamp panel's links that were begun earlier. They come here because each
        // of them calls the audition, which did not exist when the panel was made.
        panelLinks.isChordPreviewOn = [&audition] { return audition.chordPreviewEnabled; };
        panelLinks.setChordPreviewOn = [&audition] (bool on) { audition.setChordPreviewEnabled (on); };
        panelLinks.releaseAuditionNotes = [&audition] { audition.releaseAuditionNotes(); };
        panelLinks.cancelChordPreview = [&audition] { audition.cancelChordPreview(); };
        panelLinks.isCapturingAuditionKey = [&audition] { return audition.auditionKeyCapturing; };
        panelLinks.toggleAuditionKeyCapture = [this, &audition]
        {
            // The capture flag is read again after this call because the link acts as a toggle:
            // the call can leave the capture off as well as on.
            audition.beginAuditionKeyCapture();

            // Key presses go to the component that holds the keyboard focus. The roll takes it
            // when a capture is on, as otherwise the next key could go elsewhere; when the capture
            // is off the focus is left where it is.
            if (audition.auditionKeyCapturing)
                grabKeyboardFocus();
        };
        panelLinks.resetAuditionKey = [&audition] { audition.resetAuditionKey(); };

        // Play, stop and the roll hidden end the preview and the follow notes
        pressParts->spaceTransport->onCancelChordPreview = [&audition]
        {
            // The two calls end different sounds: the first the chord preview, the second the
            // notes that follow the held audition key. Leaving out either one could let its notes
            // ring on.
            audition.cancelChordPreview();
            audition.releaseAuditionNotes();
        };
    }
    // The Perform tool's live gesture with its pointer and song hooks
    {
        auto& state = *stateParts;
        auto& commands = *commandParts;

        // Made just before the live tools because their constructor call dereferences it. The
        // canvas presses and the widget presses later share the same overlay.
        commands.performOverlay = std::make_unique<PerformOverlay>();
        commands.liveTools = std::make_unique<RollLiveTools> (state.partContext, state.previews, state.playback,
                                                              *commands.performOverlay);
        // Captured by reference in the Escape callback below, so the live tools object has to stay
        // the same one for as long as the keys can call it.
        auto& live = *commands.liveTools;

        // The pointer over the roll, with the keys and the button that round or free its pitch
        live.pointer = [this]
        {
            // Position and modifiers are both read at the time of the call, so one returned record
            // describes a single moment even between mouse events.
            const auto at = getMouseXYRelative().toFloat();
            const auto mods = juce::ModifierKeys::currentModifiers;
            PerformPointer p;
            p.position = at;
            // True inside the roll from the top edge of the note area downwards. Only the height
            // is compared with the note area, so a pointer over the key column at the side counts
            // as well.
            p.belowHeader =
                getLocalBounds().toFloat().contains (at) && at.y >= stateParts->viewport.getNoteArea().getY();
            p.shift = mods.isShiftDown();
            p.ctrl = mods.isCtrlDown();
            p.rightButton = mods.isRightButtonDown();
            return p;
        };

        // The W key's wheel axis is the expression the gesture sends and records
        live.expressionTarget = [this] { return pressParts->keys->getCommandKeys().getWheelAxis(); };
        // Asks the loop for the effective length at each call, so a song that grows during a long
        // gesture is measured as it stands.
        live.songLengthBeats = [this] { return commandParts->loop->getEffectiveSongLengthBeats(); };

        // Escape drops a recording gesture: no note, and the live note ends
        pressParts->keys->onPerformEscape = [&live]
        {
            // A gesture that is merely pending counts too. With neither flag set the callback
            // returns false, which tells the keys that this Escape was not used here.
            if (! (live.performActive || live.performPending))
                return false;

            // The argument false ends the gesture without keeping it, and returning true then
            // marks the key as used so that one Escape does one thing.
            live.endPerform (false);
            return true;
        };

        // A recorded curve goes through the recordings' clean-up (vibrato as LFOs when the setting asks for it)
        live.cleanNoteCurve = [this] (int noteId)
        {
            // Without a store there is nothing to clean and the call is skipped. The setting is
            // read for each recording, so changing it takes effect from the next one.
            if (auto* notes = stateParts->document.getStore())
                velmora::ui::cleanNoteCurve (*notes, noteId, false, getAppSettings().getBool ("recordCaptureLFOs"));
        };
    }
    // Completes the canvas presses, which were made long before these tools. It has to stay below
    // the creation of all three, since they are dereferenced here.
    pressParts->canvasPresses->setToolParts (*commandParts->chordPlacement, *commandParts->liveTools,
                                             *commandParts->performOverlay);
    // The named states come once the edits that block a switch (the Perform tool's recording last) exist
    commandParts->states =
        std::make_unique<RollStates> (stateParts->partContext, *pressParts->headerStripPresses, *this,
                                      RollStates::Blockers { *commandParts->freeTransform, commandParts->toolWindows,
                                                             *pressParts->exprTool, *commandParts->liveTools },
                                      *stateParts->canvasLayout);

    // Process-wide hooks: the last canvas built wins, and nothing removes them
    settings.look().setThemeNameProvider ([] { return getThemeManager().getCurrentThemeName(); });
    // Captures nothing, so it can still be called after this canvas has been destroyed. Capturing
    // the canvas here would leave a dangling pointer in a hook that nothing removes.
    getColourOverrideHook() = [] (int slot) -> juce::uint32
    {
        // Slots 1 to 6 have a theme colour, and any other slot answers 0. Slot 6 thus reads the
        // theme's sixth entry, while slots 0 and 7 return before the settings are touched.
        if (slot < 1 || slot > 6)
            return 0;

        auto& appSettings = getAppSettings();
        // The current theme is looked up for each query, so a theme switch changes the answers
        // without the hook being installed again.
        return appSettings.look().getThemeExprColour (appSettings.look().getCurrentThemeName(), slot);
    };

    // Lets the roll receive key presses, which the keys, the audition key capture and the computer
    // keyboard depend on.
    setWantsKeyboardFocus (true);
    // A promise to the framework that the roll fills its whole area, so nothing behind it is
    // painted first. The paint pass has to keep that promise, or old pixels could show through.
    setOpaque (true);

    ThemeLibrary::getInstance().reload();

    stateParts->startupPrompts->readFromSettings();

    paintParts->themeLook->refreshThemeMetric();
    // Set before computeHeaderHeight so that the height is worked out with the navigation bar's
    // setting already in place.
    stateParts->headerBands.setNavBarVisible (settings.getBool ("navBarVisible"));
    computeHeaderHeight();

    // Starts the heartbeat: the interval reaches the timer through onTimerIntervalChanged, which
    // was installed above. Placed before that hook, this call would set a number and start no
    // timer.
    stateParts->playback.setTimerInterval (canvasTimerMs);

    // Takes the chord audition and the triggers as plain pointers, so it has to come after both
    // are made. Placed earlier it would still compile and would keep a null audition.
    paintParts->headerChromePainter = std::make_unique<RollHeaderChromePainter> (
        stateParts->partContext, *paintParts->notePainter, *paintParts->headerChrome,
        RollHeaderChromePainter::Parts { *stateParts->canvasLayout, stateParts->headerBands, *stateParts->songLength,
                                         *pressParts->navControls, paintParts->playheadPicture, stateParts->previews,
                                         commandParts->chordAudition.get(), *paintParts->noteLayerView,
                                         paintParts->pointerHover, commandParts->triggers.get(),
                                         &stateParts->tuningSnap });
    paintParts->expressionPanelPainter = std::make_unique<RollExpressionPanelPainter> (
        stateParts->partContext, stateParts->exprPanel, paintParts->modePills, pressParts->laneRuler,
        *pressParts->lanePresses, *this, *stateParts->canvasLayout, *stateParts->songLength, *paintParts->noteLayer);
    // Uses the expression panel painter by reference, which is why it is made down here although
    // it belongs to the press parts.
    pressParts->panelHover = std::make_unique<RollPanelHover> (
        stateParts->partContext, paintParts->pointerHover, stateParts->exprPanel, paintParts->cursors,
        *stateParts->canvasLayout, *paintParts->expressionPanelPainter, *pressParts->hitTests);
    paintParts->canvasChromeCanvas = CanvasSides::makeCanvasChromeCanvas (*this);
    // The rail's sub-steps are steps of the frame the roll's paint opened
    paintParts->quickActionRail.onPaintStep = [this] (const char* label)
    {
        const auto& frame = paintParts->openFrame;

        // The rail can report a step while no frame is open or while no trace is attached to the
        // frame. Such steps are dropped, and the pointer is checked before it is used.
        if (frame.open && frame.trace != nullptr)
            frame.trace->tracePaintStep (label);
    };
    paintParts->canvasChrome = std::make_unique<RollCanvasChrome> (
        stateParts->partContext, *paintParts->notePainter, paintParts->quickActionRail, paintParts->modePills,
        paintParts->toolButtons, *paintParts->canvasChromeCanvas);
    // The LFO overlay, once the pitch LFO binding and the edit hooks it calls exist
    paintParts->lfoOverlay = router.makeFamily<RollLfoOverlay> (
        stateParts->partContext, gesture, paintParts->pointerHover, stateParts->lfoEdit, *paintParts->notePainter,
        *pressParts->curveGestures, *pressParts->hitTests, *paintParts->noteLayer, paintParts->cursors,
        commandParts->toolWindows, *commandParts->pitchLfoBinding, *commandParts->editHooks, *pressParts->noteDrags,
        *this);
    // The widget presses come once every widget they meet over the note area is made
    pressParts->widgetPresses = router.makeFamily<RollWidgetPresses> (
        stateParts->partContext, gesture, router,
        RollWidgetPresses::Parts { *this, stateParts->playback, *commandParts->freeTransform, *pressParts->hitTests,
                                   *stateParts->canvasLayout, pressParts->holdErase, *pressParts->holdEraseControl,
                                   *commandParts->quickStartCard, *commandParts->performOverlay, stateParts->lfoEdit,
                                   *paintParts->lfoOverlay, *stateParts->scan, *pressParts->scanPanel,
                                   *commandParts->toolLaunchers, *commandParts->loop, commandParts->chordTool,
                                   *commandParts->stampPanel, *paintParts->canvasChrome, *pressParts->modePillPresses },
        RollWidgetPresses::Links { [this] (juce::Point<float> p, bool popupMenu)
                                   { return getPanels().getRecordCards().pressRecordArmCards (p, popupMenu); },
                                   [this] (juce::Point<float> p)
                                   {
                                       auto& panels = getPanels();
                                       // The open check comes first, so the modal is fetched only
                                       // when it is showing. An open modal that accepts input
                                       // takes presses inside its panel, and with the eyedropper
                                       // active it takes presses at any position, because a colour
                                       // can be picked anywhere on the roll.
                                       return panels.getDesignModalSwitch().isDesignModalOpen()
                                              && panels.getDesignModal().acceptsInput()
                                              && (panels.getDesignModal().getState().areas.panel.contains (p)
                                                  || panels.getDesignModalSwitch().isEyedropperActive());
                                   } });
    // The strike labels, and the runner with the scrub trace (they read the previews and the note painter)
    paintParts->noteStrikes = std::make_unique<RollNoteStrikes> (stateParts->partContext);
    paintParts->runner =
        std::make_unique<RollRunner> (stateParts->partContext, stateParts->previews, *paintParts->notePainter);

    // Gathers the painters made above by reference, so it can be built only once the last of them
    // exists.
    paintParts->paintPass = std::make_unique<RollPaintPass> (
        stateParts->partContext,
        RollPaintPass::Painters { *paintParts->notePainter, paintParts->notePictures, *paintParts->noteLayer,
                                  *paintParts->lfoOverlay, *paintParts->headerChrome, *paintParts->headerChromePainter,
                                  *paintParts->canvasChrome, *paintParts->expressionPanelPainter,
                                  *paintParts->themeLook });
    // Fills the layer list that the search below walks. If it ran after that search, no layer name
    // would be found and the children would get no proper ranges.
    paintParts->paintPass->registerPaintLayers();
    commandParts->scriptedRun = std::make_unique<RollScriptedRun> (
        stateParts->partContext, stateParts->viewport, *this, *pressParts->hitTests, *stateParts->songLength,
        paintParts->paintPass->getFrames(), *paintParts->deletePopAnimation);

    // The trace of the paint pass's steps and the pixel probe
    paintParts->paintTrace =
        std::make_unique<RollPaintTrace> (paintParts->paintPass->getFrames().perf, *this, stateParts->viewport,
                                          stateParts->exprPanel, paintParts->quickActionRail, stateParts->rollHost);

    // The icon pictures and the cursors, built once; the Pencil's cursor to start with
    paintParts->icons.build (getThemeManager().getCurrentTheme().header);
    paintParts->cursors.build (getThemeManager().getCurrentTheme().note, 0xff52ba63, RollIcons::makeHandPicture());
    setMouseCursor (paintParts->cursors.pencilCursor);
    // A changed hover card repaints the whole roll, since the card may have left one place and
    // appeared in another.
    paintParts->pointerHover.onCardChanged = [this] { repaint(); };

    // Timeline length, key naming and Fold to Scale: the scan layers count as content, a rebuilt key spelling
    // goes to the processor, and every button release repeats the fold check
    stateParts->songLength->setScanSource (stateParts->scan.get());
    stateParts->keyScale.setSpellingPublisher (
        [this] (const KeySpelling& spelling)
        {
            // A canvas without a processor behind it has nowhere to publish the spelling, so the
            // call is skipped. The pointer is read at each call and not captured.
            if (stateParts->rollHost != nullptr)
                stateParts->rollHost->scrivetLists().publishKeySpelling (spelling);
        });
    stateParts->foldReleaseWatcher = std::make_unique<FoldReleaseWatcher> (*this);

    // The header, a child that paints the header's bands and takes the presses on them, the canvas layers over it,
    // the keyboard, a child over the key column that paints the keys and takes their presses, and the layers
    // painted over it; the header's layers are those from the beat numbers to the navigation bar, the keyboard's
    // those from the piano keys to the markers on their edge
    auto& open = paintParts->openFrame;
    // The list is in paint order, and an index into it is what the child ranges are made of.
    // Registering a further layer later would shift these indices, so the list has to be complete
    // by now.
    const auto& layers = paintParts->paintPass->getLayers().getLayers();

    // Finds the ranges by name so that they move with the list. If the beat numbers are at index
    // 3, the navigation bar at 9, the piano keys at 14 and the edge markers at 17, the header
    // paints 3 to 9, the canvas layers 10 to 13, the keyboard 14 to 17 and the upper layers
    // everything from 18.
    for (size_t i = 0; i < layers.size(); ++i)
    {
        // The names must match the registered ones exactly. Wrapping the name in a juce::String
        // compares the text and not the address of the characters.
        if (juce::String (layers[i].name) == "drawBeatNumbers")
            open.headerBegin = i;

        // Ends are exclusive, hence the added one: a navigation bar at index 9 gives headerEnd 10,
        // which is also where the canvas layers begin.
        if (juce::String (layers[i].name) == "drawNavBar")
            open.headerEnd = i + 1;

        if (juce::String (layers[i].name) == "drawPianoKeys")
            open.keysBegin = i;

        if (juce::String (layers[i].name) == "key strip pitch markers")
            open.keysEnd = i + 1;
    }

    // Guards against a renamed or reordered layer, in debug builds. The header and the keyboard
    // must each have at least one layer, while headerEnd may equal keysBegin, which leaves the
    // canvas layers an empty range.
    jassert (open.headerBegin < open.headerEnd && open.headerEnd <= open.keysBegin && open.keysBegin < open.keysEnd);
    // Each child paints its range of the paint pass's layers as steps of the frame the roll's paint opened; the
    // upper layers close it
    const auto paintFrameRange = [this] (juce::Graphics& g, size_t RollOpenFrame::*begin, size_t RollOpenFrame::*end)
    {
        auto& frame = paintParts->openFrame;
        // The range is passed as pointers to members and looked up while painting, so one function
        // serves several children and reads the indices as they are at that time.
        frame.paintSteps (getPaintPass().getLayers(), *this, g, frame.*begin, frame.*end);
    };
    // Copies paintFrameRange into the link because the original is a local variable that ends with
    // this constructor. The header and the canvas layers copy it for the same reason.
    paintParts->keyboard = std::make_unique<RollKeyboard> (
        getContext(), *this, *pressParts->canvasPresses,
        RollKeyboard::Links { [paintFrameRange] (juce::Graphics& g)
                              { paintFrameRange (g, &RollOpenFrame::keysBegin, &RollOpenFrame::keysEnd); },
                              [this] (float x, float y) { return pressCustomNoteSettingsKey (*this, x, y); } });
    // Paints the rest of the list, from keysEnd to its end, and then finishes the frame. It does
    // not use paintFrameRange because its upper limit is the size of the list and because it has
    // the closing work to do.
    paintParts->upperLayers = std::make_unique<RollUpperLayers> (
        [this] (juce::Graphics& g)
        {
            auto& frame = paintParts->openFrame;
            // Taken before the steps are painted, as is the clip, so that the decisions below rest
            // on the state this paint began with.
            const bool wasOpen = frame.open;
            const auto clip = g.getClipBounds();
            frame.paintSteps (getPaintPass().getLayers(), *this, g, frame.keysEnd,
                              getPaintPass().getLayers().getLayers().size());

            // The layers are painted either way, but the theme fade and the closing belong to a
            // frame that was opened. If this child is painted without one, there is nothing to
            // close.
            if (! wasOpen)
                return;

            // The old theme's frame fading out over this one after a theme switch
            if (getPanels().getDesignModalSwitch().isDesignModalOpen())
                getPanels().getDesignModal().getThemeCrossFade().paintOver (g);

            // Comes after the fade so that the frame's record covers that work too. The clip tells
            // it which part of the roll was repainted.
            frame.close (getPaintPass().getFrames().perf, clip, getLocalBounds());
        });
    paintParts->header =
        std::make_unique<RollHeader> (getContext(), *this,
                                      [paintFrameRange] (juce::Graphics& g)
                                      { paintFrameRange (g, &RollOpenFrame::headerBegin, &RollOpenFrame::headerEnd); });
    paintParts->canvasLayers = std::make_unique<RollCanvasLayers> (
        [paintFrameRange] (juce::Graphics& g)
        { paintFrameRange (g, &RollOpenFrame::headerEnd, &RollOpenFrame::keysBegin); });
    // Children are painted in the order in which they are added, so these four calls have to
    // follow the layer list: header, canvas layers, keyboard, upper layers. Adding the upper
    // layers earlier would close the frame before the others had painted and would put them
    // underneath.
    addAndMakeVisible (*paintParts->header);
    addAndMakeVisible (*paintParts->canvasLayers);
    addAndMakeVisible (*paintParts->keyboard);
    addAndMakeVisible (*paintParts->upperLayers);
    // The header, the canvas layers and the upper layers each span the whole roll, so their layers
    // can paint in the roll's own coordinates. The keyboard alone gets bounds of its own.
    paintParts->header->setBounds (getLocalBounds());
    paintParts->canvasLayers->setBounds (getLocalBounds());
    paintParts->upperLayers->setBounds (getLocalBounds());
    paintParts->keyboard->setBounds (paintParts->keyboard->boundsInRoll());
}

// Works from the outside in: first whatever could still call into the canvas, then sounding notes
// and flags in the processor, then previews that must leave the store, then the child components.
// The parts themselves are still whole during all of this, since members are destroyed after the
// body has run.
PianoRollEditor::~PianoRollEditor()
{
    // The heartbeat and the hold's arming go first: nothing may tick into members being destroyed
    stateParts->playback.onTimerIntervalChanged = nullptr;
    // Stopped directly because the hook that would pass an interval on to the timer has just been
    // cleared. The interval of 0 set next therefore changes the playback part alone.
    pressParts->heartbeatTimer->stopTimer();
    stateParts->playback.setTimerInterval (0);
    // The hold callback asks the playback part for a heartbeat, so it is removed before anything
    // below could arm a hold and wake the timer again.
    pressParts->pointerRouter->setOnHoldArmed (nullptr);
    // The modifier tip's poll reads the parts below: it stops before any of them goes
    paintParts->modTipPoll->stopTimer();

    // Nothing the roll sounds live keeps sounding: note-offs and centred bends through the UI MIDI ring
    stateParts->previews.silenceLiveNotes (true);

    // A drag the window's close cut short leaves no note drag flagged in the processor, and no preview note the
    // roll queued waits for the audio side
    if (auto* host = stateParts->rollHost)
    {
        // Both calls belong to the processor's side, which can live on after the canvas. Without a
        // processor attached the whole step is skipped.
        host->activity().setNoteDragActive (false);
        host->preview().clearPendingPreviewNotes();
    }

    // An open Expression tool's preview goes back into the store, which outlives the canvas
    getTools().getExpressionTool().discardExpressionPreview();

    // The lesson overlay asks the roll through its hooks: it stops and leaves the editor it covers before the roll
    // goes (the extension tool panels, closeExtensionPanels, wait for their own group)
    if (auto* overlay = commandParts->lessonOverlay.getTutorialOverlay())
    {
        // Stopped while it is still attached and the roll is still whole, because stopping may use
        // the hooks that ask the roll.
        overlay->stop (false);

        // The overlay can exist without being placed in a parent, in which case there is nothing
        // to remove it from.
        if (auto* parent = overlay->getParentComponent())
            parent->removeChildComponent (overlay);
    }

    // Open tools put their kept notes back: the store outlives the roll and must not keep a preview (Quantize and
    // Groove restore their source notes, and Groove its settings; Join puts its sources back in place of its preview)
    commandParts->toolLaunchers->cancelOpenTools();
    // Comes while the roll's parts are still alive, so that the extensions' windows can be let go
    // without reaching into destroyed members.
    getInstalledExtensions().releaseExtensionUi();

    // A scan analysis that finishes later finds no callback into the closed roll
    stateParts->scan->detachScanLayerCallbacks();

    // Children go before the canvas's own members; the framework must not see them half-destroyed
    removeAllChildren();
}

// Returns a usable host in every case, so callers can call straight through without a null check.
// Callers should ask each time and not keep the reference, because the host can be set after the
// canvas is built.
PianoRollEditor::Host& PianoRollEditor::getHost() const noexcept
{
    // Stateless, so one answers for every canvas without an owner
    static NullHost noOwner;
    return stateParts->host != nullptr ? *stateParts->host : noOwner;
}

//==============================================================================
// The settings panels, made on first use
RollCameraPanel& PianoRollEditor::Panels::getCameraPanel()
{
    // Fills the slot at the first request and returns the same panel from then on, so its address
    // stays the same for the life of the canvas.
    if (canvas.commandParts->cameraPanel == nullptr)
        canvas.commandParts->cameraPanel = std::make_unique<RollCameraPanel> (*canvas.commandParts->openPanels);

    return *canvas.commandParts->cameraPanel;
}

// The first call also fetches the tuning panels, because the new panel is given their shared
// scroll. Later calls just return the stored panel.
RollPlaybackSettings& PianoRollEditor::Panels::getPlaybackSettings()
{
    if (canvas.commandParts->playbackSettings == nullptr)
    {
        canvas.commandParts->playbackSettings = std::make_unique<RollPlaybackSettings> (
            *canvas.commandParts->openPanels, canvas.stateParts->playback, canvas, getTuningPanels().getSharedScroll());
        // The message goes through the canvas's services when it is shown. The lambda captures the
        // panel family, which the canvas owns, so it is valid for as long as the canvas is.
        canvas.commandParts->playbackSettings->showStatusMessage = [this] (const juce::String& text, int ms)
        { canvas.getServices().showStatusMessage (text, ms); };
    }

    return *canvas.commandParts->playbackSettings;
}

// Follows the same first-use pattern as the playback settings, including the status message link,
// which has to be set before the panel is returned so that its first message is not lost.
RollStretchBpm& PianoRollEditor::Panels::getStretchBpm()
{
    if (canvas.commandParts->stretchBpm == nullptr)
    {
        canvas.commandParts->stretchBpm = std::make_unique<RollStretchBpm> (*canvas.commandParts->openPanels, canvas);
        canvas.commandParts->stretchBpm->showStatusMessage = [this] (const juce::String& text, int ms)
        { canvas.getServices().showStatusMessage (text, ms); };
    }

    return *canvas.commandParts->stretchBpm;
}

// Unlike its neighbours this getter makes nothing: the constructor has already built the panel
// with its reference callbacks, so the slot is dereferenced without a check.
RollSetPitchPanel& PianoRollEditor::Panels::getSetPitchPanel() { return *canvas.commandParts->setPitchPanel; }

// The Adjust Timing panel: the canvas makes it on first use and gives it the status line's hint and the LFO
// window's follow-up
RollAdjustTiming& PianoRollEditor::Panels::getAdjustTiming()
{
    // A reference to the owning slot, so the assignment below stores the panel in the canvas and
    // not in a local variable that would end with this call.
    auto& slot = canvas.commandParts->adjustTiming;

    if (slot == nullptr)
    {
        slot = std::make_unique<RollAdjustTiming> (canvas.getContext(), *canvas.commandParts->openPanels, canvas);
        // Passes the name of this tool to the launchers, which decide whether another open tool
        // stands in its way. It is asked at each call, so the answer follows the tools that are
        // open then.
        slot->blockedByOtherTool = [this] { return canvas.getToolLaunchers().blockedByOpenTool ("Adjust Timing"); };
        // An open LFO window shows values taken from the note, so it is brought back in step after
        // the panel has moved the note's pitch points.
        slot->onPitchPointsMoved = [this] { canvas.commandParts->pitchLfoBinding->syncLfoDialogToNote(); };
        // The hint overrides the status line's usual one until clearToolHint is called, so the two
        // links belong together: a hint that is set and not cleared would stay after the panel has
        // closed.
        slot->setToolHint = [this] (const juce::String& hint) { canvas.getStatusLine().setToolHintOverride (hint); };
        slot->clearToolHint = [this] { canvas.getStatusLine().clearToolHintOverride(); };
    }

    return *slot;
}

// Reaches the panel through the family getter, so the first command to use it also builds it. The
// kind is passed on unchanged.
void PianoRollEditor::Services::showAdjustTiming (int kind)
{
    canvas.getPanels().getAdjustTiming().showAdjustTiming (kind);
}

// Opens the same panel for chosen points of one lane of one note instead of for whole notes. The
// indices refer to points in that lane, so they have to be valid for the note as it is when this
// is called.
void PianoRollEditor::Services::showAdjustTimingOnLanePoints (int noteId, int lane, const std::vector<int>& indices)
{
    canvas.getPanels().getAdjustTiming().showForLanePoints (noteId, lane, indices);
}

} // namespace velmora::ui

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollWidgetPresses.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollBrushPanel.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollPreferences.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int pressTimerMs = 33;
} // namespace

//==============================================================================
bool PianoRollEditor::takesPointerBeforePanel (const juce::Component& panel, juce::Point<float> p)
{
    // The toast, a running DETUNE tool and the Brush panel take the press before handlePress (mouseDown)
    if (stateParts->toast.isOverCloseMark (p) || pressParts->quickDetune->isActive()
        || (stateParts->toolState.currentTool == RollTool::brush
            && getTools().getBrush().getPanel().getLayout().panel.contains (p)))
        return true;

    // The shortcut card, the custom chord card and the Note Design card, then the Export panel
    if (pressParts->keys->helpOverlayOpen || commandParts->customChordDialog.isCustomChordDialogOpen()
        || getPanels().getNoteDesign().getState().designPanelOpen || commandParts->exportPanel->exportPanelOpen())
        return true;

    // The panels in handlePress's order, up to this one
    const auto& open = *commandParts->openPanels;
    if (commandParts->scanConfirm != nullptr && &panel == &commandParts->scanConfirm->getPanelComponent())
        return false;

    if (&panel == &commandParts->saveStampCard->getPanelComponent())
        return open.isOpen<RollScanConfirm>();

    const bool beforeCamera = open.isOpen<RollScanConfirm>() || open.isOpen<RollSaveStampCard>();

    if (commandParts->cameraPanel != nullptr && &panel == &commandParts->cameraPanel->getPanelComponent())
        return beforeCamera;

    if (commandParts->adjustTiming != nullptr && &panel == &commandParts->adjustTiming->getPanelComponent())
        return beforeCamera || open.isOpen<RollCameraPanel>();

    const bool beforeSetPitch = beforeCamera || open.isOpen<RollCameraPanel>()
                                || (commandParts->adjustTiming != nullptr && commandParts->adjustTiming->isOpen())
                                || open.isOpen<RollAdjustTiming>();

    if (commandParts->setPitchPanel != nullptr && &panel == &commandParts->setPitchPanel->getPanelComponent())
        return beforeSetPitch;

    const bool beforeStretch = beforeSetPitch || open.isOpen<RollSetPitchPanel>();

    if (commandParts->stretchBpm != nullptr && &panel == &commandParts->stretchBpm->getPanelComponent())
        return beforeStretch;

    if (commandParts->playbackSettings != nullptr && &panel == &commandParts->playbackSettings->getPanelComponent())
        return beforeStretch || open.isOpen<RollStretchBpm>();

    const bool beforeMpeDefaults = beforeStretch || open.isOpen<RollStretchBpm>() || open.isOpen<RollPlaybackSettings>()
                                   || open.isTuningSnapPanelOpen();

    if (commandParts->mpeDefaults != nullptr && &panel == &commandParts->mpeDefaults->getPanelComponent())
        return beforeMpeDefaults;

    return beforeMpeDefaults || open.isOpen<RollMpeDefaults>() || open.isOpen<RollRecordPanel>();
}

void PianoRollEditor::handlePress (const juce::MouseEvent& e)
{
    auto& router = *pressParts->pointerRouter;
    const auto mods = e.mods;
    const float x = (float) e.getPosition().x;
    const float y = (float) e.getPosition().y;
    const auto area = stateParts->viewport.getNoteArea();

    router.beginPress ({ x, y });
    paintParts->modTipPoll->hideModifierTip();

    if (mods.isLeftButtonDown() && mods.isCtrlDown() && mods.isShiftDown() && mods.isAltDown())
    {
        pressParts->canvasPresses->writePaintProbe (paintParts->paintTrace->buildPaintProbeReport (e.getPosition()));
        repaint();
        return;
    }

    // The open shortcut card lies over everything and takes every press
    if (pressParts->keys->helpOverlayOpen)
    {
        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();

        router.pressOffNotes();
        pressParts->keys->getShortcutCard().press ({ x, y }, mods.isRightButtonDown() || mods.isPopupMenu(),
                                                   (float) getWidth(), (float) getHeight());
        repaint();
        return;
    }

    // The Create / Edit Custom Chord card takes every press while it is open, on the canvas or in the Stamp panel
    if (commandParts->customChordDialog.isCustomChordDialogOpen())
    {
        router.pressOffNotes();
        commandParts->customChordDialog.handleCustomChordDialogPress ({ x, y });
        return;
    }

    // The Design modal takes every press inside it (the Export panel and the in-canvas panels lie above it); one
    // beside it reaches the roll
    if (commandParts->designModalSwitch.isDesignModalOpen() && ! commandParts->openPanels->isOverlayOpen()
        && getPanels().getDesignModal().press ({ x, y }, mods))
    {
        router.pressOffNotes();
        return;
    }

    if (mods.isRightButtonDown() && mods.isAltDown() && ! commandParts->openPanels->isOverlayOpen() && x >= area.getX()
        && y >= area.getY())
    {
        router.startScrub (x);
        stateParts->previews.scrubAuditionAt (std::max (0.0, stateParts->viewport.xToBeat (x)));
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        repaint();
        return;
    }

    // The open Note Design card takes every press
    if (getPanels().getNoteDesign().getState().designPanelOpen)
    {
        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();

        router.pressOffNotes();
        getPanels().getNoteDesignPresses().press ({ x, y }, mods.isRightButtonDown() || mods.isPopupMenu());
        return;
    }

    // The computer keyboard's banner is drawn over the mode pills and the canvas widgets, so it answers before them:
    // its close area turns the keyboard off, the rest opens its window
    if (! commandParts->openPanels->isOverlayOpen() && ! mods.isRightButtonDown() && ! mods.isPopupMenu()
        && getPainters().getCanvasOverlays().pressKeyboardBanner ({ x, y }))
    {
        router.pressOffNotes();
        return;
    }

    // Panel guard: the open panel's own step below takes the press
    if (commandParts->openPanels->isOverlayOpen())
    {
        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();

        stateParts->playback.startTimerIfStopped (pressTimerMs);

        router.pressOffNotes();
    }
    // Nothing open: the Quick Start card lies over the canvas's widgets (the quick action rail runs on under it) and
    // takes every press on it first
    else if (commandParts->quickStartCard->pressCard ({ x, y }))
    {
        return;
    }
    // Nothing open: the widgets over the note area, in their order (Free Transform, the hold key's sweep, the
    // stretch bar and mode, repeat span, record arm, the pressed segment, scan move, Alt+click join, the point box,
    // the LFO editor, stale drags, the quick action rail and mode pills, the navigation bar, the custom chord menu)
    else if (pressParts->widgetPresses->press (e))
    {
        return;
    }

    // Open panels, in the guard's order: each takes every press while it is open
    if (commandParts->exportPanel->exportPanelOpen())
    {
        commandParts->exportPanel->press ({ x, y });
        return;
    }

    // The modal panels in their order: Tuning Snap and Recording; each takes every press while it is open
    if (commandParts->openPanels->isTuningSnapPanelOpen())
    {
        commandParts->tuningPanels->pressPanel ({ x, y });
        repaint();
        return;
    }

    if (commandParts->openPanels->isOpen<RollRecordPanel>())
    {
        getPanels().getRecordPanel().press ({ x, y }, getContext().rollHost,
                                            getAppSettings().scale().getUiScale()); // hairline tolerance
        repaint();
        return;
    }

    // The User Preferences window takes every press that reaches it and ends it
    if (commandParts->openPanels->isOpen<RollPreferences>())
    {
        getPanels().getPreferences().press ({ x, y });
        return;
    }

    // A press the roll took ahead of a panel that takes its own presses goes no further
    if (commandParts->openPanels->isAnyOpen())
        return;

    // The Quick Start card takes every press on it; a press beside it falls through and leaves it open
    if (commandParts->quickStartCard->pressCard ({ x, y }))
        return;

    // The synth swap card takes every press while it is open; the Layers card only those inside it
    if (commandParts->layersPanel->press ({ x, y }))
    {
        // Its step (link edits pushed back, the warning's fade) runs in the timer
        stateParts->playback.startTimerIfStopped (pressTimerMs);
        router.pressOffNotes();
        return;
    }

    // The cancel button of a running scan raises the analyser's cancel request
    if (const auto analyser = getTools().getScan().getActiveAnalyser();
        analyser != nullptr && analyser->isAnalysing()
        && getPainters().getCanvasOverlays().getScanCancelBounds().contains (x, y))
    {
        analyser->cancelAnalysis();
        router.pressOffNotes();
        repaint();
        return;
    }

    // The IMAGE panel of a placed picture is drawn over the scan panel: it takes every press on it first (a right
    // press ends there without effect)
    if (auto& overlay = getCommands().getDropTargets().getImageOverlay(); overlay.panelAreas.panel.contains (x, y))
    {
        if (! mods.isRightButtonDown() && ! mods.isPopupMenu())
            pressImageOverlayPanel (overlay, { x, y }, getViewport().getVisibleBeatCount());

        router.pressOffNotes();
        repaint();
        return;
    }

    // The scan panel takes presses on its card; while locked, only its right-click menu
    if (auto& scanPanel = getPanels().getScanPanel(); scanPanel.contains ({ x, y }))
    {
        const bool right = mods.isRightButtonDown() || mods.isPopupMenu();
        if (right ? scanPanel.pressRight ({ x, y })
                  : scanPanel.pressLeft ({ x, y }, juce::Time::getMillisecondCounterHiRes()))
        {
            router.pressOffNotes();
            repaint();
            return;
        }
    }

    // The Stamp tool's side panel takes every press on it, left or right
    if (commandParts->stampPanel->pressStampPanel (e, x, y))
    {
        router.pressOffNotes();
        return;
    }

    const int pressedNote = y >= area.getY() ? getHitTest().noteIndexAt (x, y) : -1;
    router.pressNote (pressedNote, pressedNote >= 0 && ! stateParts->selection.isNoteSelected (pressedNote));

    if (const auto* primary = stateParts->document.findWorkingNote (stateParts->selection.getPrimaryId()))
        stateParts->stampPreviewLength = primary->length;

    if (paintParts->dragOutButton.getBounds().contains (x, y))
    {
        if (! mods.isRightButtonDown() && ! mods.isPopupMenu())
        {
            router.armDragOut();
            paintParts->dragOutButton.setPressed (true);
        }

        repaint (paintParts->dragOutButton.getBounds().getSmallestIntegerContainer().expanded (2));
        return;
    }

    if (pressParts->laneStrip->pressHeaderAndLanes (e))
        return;

    // The middle button always ends the press (the edited pitch LFO's widgets have had it first)
    if (mods.isMiddleButtonDown())
    {
        pressParts->canvasPresses->pressMiddleButton (x, y, mods.isShiftDown());
        return;
    }

    if (pressParts->canvasPresses->pressGhostSweep (e, x, y) || pressParts->canvasPresses->pressToolPill (x, y))
        return;

    const float pressY = pressParts->canvasPresses->moveSongEndStripPress (x, y);

    if (x >= area.getX() && pressY >= area.getY())
    {
        pressParts->canvasPresses->handleNoteAreaPress (e, x, y);
        return;
    }

    if (router.pressOn (*pressParts->canvasPresses, e))
        return;

    // Nothing over the keys took a press that began on them: the keyboard takes it
    if (paintParts->keyboard != nullptr && paintParts->keyboard->isTakingPress())
        paintParts->keyboard->pressKeys (e);
}

} // namespace velmora::ui

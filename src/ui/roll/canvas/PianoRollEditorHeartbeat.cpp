/*
 * Ties the roll's periodic tick to the canvas. A timer runs the heartbeat's tick, and an adapter
 * carries out canvas work for the heartbeat, mostly by looking up the part concerned through the
 * editor's getters during the call and forwarding to it. The adapter keeps a reference to the
 * editor and the timer keeps references to two of its slots, so neither may outlive what it refers
 * to. The editor's CanvasSides factories hand both out as base class pointers, which keeps the
 * concrete classes local to this file.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/drags/RollNoteDragFlag.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/view/RollHeaderChromePainter.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the heartbeat: columns, the posted note menu, the whole-note grab and the scan. */
class HeartbeatCanvas final : public RollHeartbeatCanvas
{
public:
    explicit HeartbeatCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    // A 10 px column of the note area centred on x
    void beatRepaintColumn (float x) override
    {
        const auto area = roll.getViewport().getNoteArea();
        // The casts drop the fraction: x = 100.7 gives a left edge of 95, so pixels 95 to 104 are
        // repainted.
        roll.repaint ((int) (x - 5.0f), (int) area.getY(), 10, (int) area.getHeight());
    }

    void beatGrabWholeNote (int noteId, juce::Point<float> pressPosition) override
    {
        const auto* note = roll.getWorkingCopy().findWorkingNote (noteId);

        // The id may no longer match a note in the working copy, and a note without pitch points
        // is refused too. Either way no grab starts and the cursor stays as it was.
        if (note == nullptr || note->pitchPoints.empty())
            return;

        roll.getPointerRouter().grabWholeNote (noteId, pressPosition);
        roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    // Taken from a reference, so the pointer is not null; the caller must not delete it.
    RollScan* beatScan() const override { return &roll.getTools().getScan(); }

    bool beatRepaintModifierTip() override
    {
        // The result of the tip's tick goes back unchanged; nothing is repainted here.
        return roll.getPainters().getModifierTip().tickModifierTip (roll.getPainters().getModTipPoll().now());
    }

    void beatEndCursorFlash (juce::uint32 nowMs) override
    {
        roll.getPainters().getCursors().endCursorFlash (roll, nowMs);
    }

    juce::Rectangle<float> beatRecordArmArea() const override
    {
        const auto& arms = roll.getPanels().getRecordArmPanel();
        // getUnion ignores an empty rectangle, so with only one of the two showing the result is
        // that one's bounds, not an area stretched to the origin.
        return arms.getPillBounds().getUnion (arms.getPanelBounds());
    }

    juce::Rectangle<float> beatRecordingStatusArea() const override
    {
        auto& panel = roll.getPanels().getRecordPanel();
        // While the modal is closed the answer is an empty rectangle, whatever midiStatus still
        // holds.
        return panel.isMpeRecordModalOpen() ? panel.getAreas().midiStatus : juce::Rectangle<float>();
    }

    void beatSyncNoteDragFlag() override { roll.getPointerRouter().syncNoteDragFlag(); }

    bool beatTickNoteStrikes() override
    {
        auto& strikes = roll.getPainters().getNoteStrikes();
        // The update comes first, so the answer tells whether strikes remain after this tick
        // rather than before it.
        strikes.updateNoteStrikes();
        return strikes.hasStrikes();
    }

    void beatTickRunner() override { roll.getPainters().getRunner().repaintRunner(); }

    void beatRepaintAnimatedOverlays() override { roll.getPainters().getCanvasOverlays().repaintAnimatedOverlays(); }

    void beatRepaintNavMarker (double beat) override
    {
        const auto marker = roll.getPaintPass().getHeaderPainter().navBarMarkerRect (beat);

        // An empty marker asks for no repaint at all.
        if (! marker.isEmpty())
            roll.repaint (marker);
    }

    void beatFollowLfoDialogAndExpressionTool() override
    {
        roll.getTools().getPitchLfoBinding().syncLfoDialogToNote();

        // The Expression tool's window closes when the store it shapes was replaced under it, and its Add chip
        // follows the selection and the view
        roll.getTools().getExpressionTool().updateExprAddChip();
    }

    bool beatExpressionToolShowing() const override
    {
        return roll.getTools().getExpressionTool().isExpressionToolShowing();
    }

    bool beatThemeCrossFade() override
    {
        // The order matters: the open check comes first, so a closed modal is neither ticked nor
        // made by getDesignModal(), which creates it on first use. False means that nothing was
        // repainted.
        if (! roll.getPanels().getDesignModalSwitch().isDesignModalOpen()
            || ! roll.getPanels().getDesignModal().getThemeCrossFade().tick())
            return false;

        roll.repaint();
        return true;
    }

    bool beatRebuildThemeCursors() override
    {
        // The theme's note value is read afresh on each call, so a theme change reaches the
        // cursors without a separate notification.
        return roll.getPainters().getCursors().rebuildThemeCursors (getThemeManager().getCurrentTheme().note);
    }

    void beatFreeRetiredScanLayers() override
    {
        // There may be no scan layers, in which case there is nothing to purge.
        if (auto* layers = roll.getTools().getScan().getScanLayers())
            layers->purgeRetired();
    }

    void beatPollStatesPanel() override { roll.getPanels().getStates().pollStatesPanel(); }
    bool beatFollowStampAnchor() override { return roll.getTools().getChordPlacement().updateChordAnchorFocus(); }
    RollChordAudition* beatChordAudition() const override { return &roll.getTools().getChordAudition(); }
    RollLiveTools* beatLiveTools() const override { return &roll.getTools().getLiveTools(); }
    bool beatStepLayers (bool gestureUnderWay) override
    {
        return roll.getPanels().getLayersPanel().timerStep (gestureUnderWay);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollHeartbeatCanvas> PianoRollEditor::CanvasSides::makeHeartbeatCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HeartbeatCanvas> (canvas);
}

namespace
{
/** The roll's own timer: each tick runs the heartbeat's tick, timed as the roll's timer step. */
class HeartbeatTimer final : public juce::Timer
{
public:
    // Only binds the references, so either slot may still be empty here. Both must be filled
    // before the first callback, which dereferences them unchecked.
    HeartbeatTimer (const std::unique_ptr<RollPaintTrace>& paintTraceSlot,
                    const std::unique_ptr<RollHeartbeat>& heartbeatSlot) noexcept
        : trace (paintTraceSlot)
        , heartbeat (heartbeatSlot)
    {
    }

    // JUCE calls this on the message thread, so a slow tick delays painting and input.
    void timerCallback() override
    {
        // The scope needs its name: it lives to the end of the callback and so spans the tick,
        // while an unnamed temporary would end before the tick began.
        const RollPerfScope timed (*trace, rollsteps::rollTimer);
        heartbeat->tick();
    }

private:
    // The canvas's slots, read at each tick (the trace is made after the timer)
    const std::unique_ptr<RollPaintTrace>& trace;
    const std::unique_ptr<RollHeartbeat>& heartbeat;
};
} // namespace

std::unique_ptr<juce::Timer> PianoRollEditor::CanvasSides::makeHeartbeatTimer (PianoRollEditor& canvas)
{
    // Passes the slots themselves, not the objects in them, so paintParts and pressParts must
    // already exist and outlive the timer. The timer is returned stopped; the caller has to start
    // it.
    return std::make_unique<HeartbeatTimer> (canvas.paintParts->paintTrace, canvas.pressParts->heartbeat);
}

// Valid only once the heartbeat slot is filled, since the pointer is dereferenced without a check.
RollHeartbeat& PianoRollEditor::getHeartbeat() noexcept { return *pressParts->heartbeat; }

} // namespace velmora::ui

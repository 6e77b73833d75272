/*
 * Handles double clicks on the roll canvas by asking its places in a fixed order: open panels, the
 * expression lanes, the edited LFO, the loop band, pitch LFOs, curve segments and finally notes
 * with their pitch points. The first place that claims the click returns, so moving a block
 * changes which one wins where two overlap. Each note edit made here pushes an undo state first,
 * writes to the store, then syncs the working notes from it and repaints. Hit tests and lookups
 * read the working notes, which is why the sync has to follow the write.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/view/RollHitTest.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// How long after a point was added a double click on a pitch point is ignored, so that quick
// clicking does not remove the point it has just made.
constexpr juce::uint32 pointAddGuardMs = 500;

/** Adds a pitch point; an empty curve also gets a start point at 0 and an auto end point with the same value. */
void addPitchPoint (NoteSequence& store, const NoteData& note, double t, double value)
{
    if (! note.pitchPoints.empty())
    {
        NoteEdits::insertPitchPoint (store, note.id, t, value);
        return;
    }

    // A click at t 0.5 with value 2 builds (0, 0), (0.5, 2) and (1, 2), so the pitch rises to the
    // point and then holds.
    CurvePointList curve;

    // Within 0.01 of either end the clicked point serves as that end itself; a second point there
    // would almost coincide with it.
    if (t > 0.01)
        curve.emplace_back (0.0, 0.0);

    curve.emplace_back (t, value);

    if (t < 0.99)
        curve.emplace_back (1.0, value, 0.0, 0.0, 0.0, 0.0, false, true);

    NoteEdits::setPitchPoints (store, note.id, std::move (curve));
}
} // namespace

//==============================================================================
bool PianoRollEditor::addLfoDepthPoint (float x)
{
    const auto* note = stateParts->document.findWorkingNote (stateParts->lfoEdit.getNoteId());
    const int index = stateParts->lfoEdit.getIndex();

    if (note == nullptr || stateParts->document.getStore() == nullptr || index < 0 || index >= (int) note->lfos.size())
        return false;

    const auto& lfo = note->lfos[(size_t) index];
    const float width = noteScreenWidth (stateParts->viewport, *note);
    // A note with no width on screen cannot be divided by; the LFO's start stands in for the
    // click.
    const double at = width > 0.0f ? (double) ((x - noteScreenX (stateParts->viewport, *note)) / width) : lfo.t0;
    // Keeps the point strictly inside the LFO's span, so it never lands on the envelope's end
    // points at 0 and 1.
    const double inSpan = std::max (lfo.t0 + 0.0001, std::min (at, lfo.t1 - 0.0001));
    // The envelope runs 0..1 over the LFO's span, not the note's: with t0 0.25 and t1 0.75, a
    // click at 0.5 of the note gives f 0.5, and one at 0.375 gives 0.25.
    const double f = (inSpan - lfo.t0) / std::max (lfo.t1 - lfo.t0, 1.0e-9);

    auto points = lfo.depthEnv;

    // An empty envelope gets full depth at both ends, so there is a curve to read the new point's
    // depth from.
    if (points.empty())
    {
        points.emplace_back (0.0, 1.0);
        points.emplace_back (1.0, 1.0);
    }

    // The depth comes from the curve at f and not from the click's height, so the new point starts
    // on the existing line.
    const double depth = std::clamp (evalLaneCurve (points, f), 0.0, 1.0);
    points.emplace_back (f, depth);
    sortByT (points);

    // The id is copied before the edit, so that nothing after it needs note or lfo, which point
    // into the working notes.
    const int noteId = note->id;
    stateParts->document.getStore()->pushUndoState();
    NoteEdits::setPitchLfoPoints (*stateParts->document.getStore(), noteId, index, std::move (points));
    getCommands().getEditHooks().noteEdited (noteId);
    stateParts->lfoEdit.keepThroughOwnEdit (stateParts->document.getStore());
    stateParts->document.syncNotesFromStore();
    getServices().notifyTutorialAction ("depthpt");
    repaint();
    return true;
}

//==============================================================================
// The double click: lane values, curve segments and pitch points.
void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto& router = *pressParts->pointerRouter;
    const auto mods = e.mods;
    const float x = e.position.x, y = e.position.y;

    if (mods.isRightButtonDown())
        return;

    // The first press may have started a hold; it is cancelled before the early returns below, so
    // it cannot fire after the double click.
    router.cancelHold();

    if (getTools().getHoldEraseControl().isHoldShortcutDown())
        return;

    if (commandParts->openPanels->isOverlayOpen())
        return;

    // A double click on the Layers card's name line renames this instance
    if (commandParts->layersPanel->doubleClick (e.position))
        return;

    if (stateParts->exprPanel.isOpen() && ! mods.isAltDown() && ! mods.isMiddleButtonDown()
        && getPaintPass().getExpressionPanelPainter().getBodyBounds().contains (x, y))
    {
        const auto view = pressParts->laneStrip->getLanePressView();
        int firstClickNote = -1, firstClickValue = -1;

        // On this tab the double click's first press may already have changed a velocity. That
        // press is taken back before the value entry opens, and put back below when no entry
        // opens.
        if (view.tab == 0)
        {
            firstClickNote = pressParts->lanePresses->velocity.undoNote;
            firstClickValue = pressParts->lanePresses->takeBackVelocityPress (view.velocityMode);
        }

        if (pressParts->laneStrip->openLaneValueEntry (x, y))
            return;

        pressParts->lanePresses->restoreVelocityPress (firstClickNote, firstClickValue, view.velocityMode);
    }

    if (stateParts->lfoEdit.isOpen() && ! mods.isAltDown() && getHitTest().isOverActiveLfoZone (x, y)
        && addLfoDepthPoint (x))
        return;

    // A point on a help panel strip and renaming the instance in the Layers panel come here once those panels
    // are drawn

    const auto area = stateParts->viewport.getNoteArea();

    // The band between the ruler's height and the top of the note area, right of the keys: a
    // double click there switches a running loop off. With the loop off the click falls through
    // and ends at the bounds check below.
    if (y >= (float) stateParts->headerBands.getRulerHeight() && y < area.getY() && x >= area.getX()
        && stateParts->playback.isLoopOn())
    {
        stateParts->playback.setLoop (false, 0.0, 0.0);
        repaint();
        return;
    }

    // Everything below uses the store without checking it again.
    if (x < area.getX() || y < area.getY() || stateParts->document.getStore() == nullptr)
        return;

    // A pitch LFO (or its depth handle) opens the LFO window on it
    auto lfoHit = getHitTest().activePitchLfoAt (x, y);

    if (lfoHit.first < 0)
        lfoHit = getHitTest().lfoDepthHandleAt (x, y);

    if (const auto* lfoNote = stateParts->document.findWorkingNote (lfoHit.first);
        lfoNote != nullptr && lfoHit.second >= 0 && lfoHit.second < (int) lfoNote->lfos.size())
    {
        const auto& lfo = lfoNote->lfos[(size_t) lfoHit.second];
        const int count = (int) lfoNote->pitchPoints.size();
        // The LFO's own point indices count only when both exist and are in order. With 4 points,
        // ai0 1 and ai1 2 open the window on 1..2, while ai0 -1 opens it on the whole curve, 0..3.
        const bool anchored = lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1 && lfo.ai1 < count;
        getTools().getPitchLfoBinding().editPitchLfo (lfoHit.first, lfoHit.second, anchored ? lfo.ai0 : 0,
                                                      anchored ? lfo.ai1 : count - 1);
        return;
    }

    const bool pitchLayer = router.getGestureQueries().curveLayer() == RollGestureRecords::CurveLayer::pitch;

    if (mods.isAltDown() && pitchLayer)
    {
        const auto [segmentNote, segment] = getHitTest().segmentHit (x, y);

        if (const auto* note = stateParts->document.findWorkingNote (segmentNote);
            note != nullptr && segment >= 0 && segment + 1 < (int) note->pitchPoints.size())
        {
            // Only the two handles that face the segment are zeroed: the first point keeps its
            // incoming handle and the second its outgoing one, so the neighbouring segments keep
            // their shape.
            const auto& a = note->pitchPoints[(size_t) segment];
            const auto& b = note->pitchPoints[(size_t) segment + 1];
            stateParts->document.getStore()->pushUndoState();

            {
                const NoteSequence::ScopedBatch batch (*stateParts->document.getStore());
                NoteEdits::setPitchPointHandles (*stateParts->document.getStore(), segmentNote, segment, a.inX(),
                                                 a.inY(), 0.0, 0.0);
                NoteEdits::setPitchPointHandles (*stateParts->document.getStore(), segmentNote, segment + 1, 0.0, 0.0,
                                                 b.outX(), b.outY());
            }

            getCommands().getEditHooks().noteEdited (segmentNote);
            stateParts->document.syncNotesFromStore();
            repaint();
            return;
        }
    }

    int noteId = getHitTest().noteIndexAt (x, y, false, false);

    // A near miss still counts for the primary note: eight positions 4 px around the pointer are
    // tried, and another note found there is not taken.
    if (noteId < 0 && stateParts->selection.hasPrimary())
        for (const float dx : { -4.0f, 0.0f, 4.0f })
            for (const float dy : { -4.0f, 0.0f, 4.0f })
                if ((dx != 0.0f || dy != 0.0f) && noteId < 0
                    && getHitTest().noteIndexAt (x + dx, y + dy) == stateParts->selection.getPrimaryId())
                    noteId = stateParts->selection.getPrimaryId();

    const auto* note = stateParts->document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    const auto point = pitchLayer ? getHitTest().pitchPointHit (x, y) : std::make_pair (-1, -1);

    if (point.first < 0)
    {
        // Adding a point needs a note that is already selected, so a double click that merely
        // reaches an unselected note changes nothing.
        if (! stateParts->selection.isNoteSelected (noteId) || router.getGestureQueries().pressWasOnOtherNote()
            || mods.isAltDown())
            return;

        stateParts->selection.setPrimaryId (noteId);
        stateParts->selection.setNoteIds ({ noteId });
        stateParts->selection.clearCurveParts();
        stateParts->menuState.exprPointSelection.clear();
        stateParts->menuState.exprPointOwner = -1;

        const float width = noteScreenWidth (stateParts->viewport, *note);
        double t = width > 0.0f
                       ? std::clamp ((double) ((x - noteScreenX (stateParts->viewport, *note)) / width), 0.0, 1.0)
                       : 0.0;

        // Snapping is done in beats and turned back into a fraction: for a note at beat 4 of
        // length 2, t 0.3 is beat 4.6, and a snap to 4.5 gives t 0.25. The clamp holds the point
        // inside the note when the nearest grid line lies outside it.
        if (note->length > 0.0)
            t = std::clamp ((stateParts->partContext.snapBeat (note->start + note->length * t, false) - note->start)
                                / note->length,
                            0.0, 1.0);

        const double pitch = note->exactPitch();
        double value = stateParts->viewport.heightToPitchSpan (pitch, y - noteRowCentreY (stateParts->viewport, *note));

        // With pitch snap on, the point takes the curve's present offset at t and the click's
        // height is dropped; Ctrl keeps the height.
        if (! mods.isCtrlDown() && stateParts->snapping.isPitchSnapEnabled())
            value = note->pitchOffsetAt (note->start + note->length * t);

        // Scale snapping works on absolute pitch, so the note's pitch is added and then removed
        // again: pitch 60 with value 1.6 rounds to 62, and if the scale keeps 62 the value becomes
        // 2.
        if (stateParts->keyScale.snapsToScale() && ! stateParts->keyScale.usesEdoGrid() && ! mods.isCtrlDown())
            value = stateParts->keyScale.snapPitchToScale ((int) std::lround (value + pitch)) - pitch;

        stateParts->document.getStore()->pushUndoState();
        addPitchPoint (*stateParts->document.getStore(), *note, t, value);
        getServices().notifyTutorialAction ("convert");
        stateParts->lastPointAddTime = juce::Time::getMillisecondCounter();
        stateParts->document.syncNotesFromStore();
        repaint();
        return;
    }

    // A third click in a row never removes a point, nor does one too soon after an addition: for a
    // point added at 10000 ms, a double click at 10300 is ignored and one at 10500 goes through.
    if (e.getNumberOfClicks() >= 3
        || juce::Time::getMillisecondCounter() - stateParts->lastPointAddTime < pointAddGuardMs)
        return;

    // The hit came from the working notes, so its index is checked against the stored curve before
    // the erase.
    if (const auto stored = NoteEdits::findNote (*stateParts->document.getStore(), point.first);
        stored && point.second < (int) stored->pitchPoints.size())
    {
        auto curve = stored->pitchPoints;
        curve.erase (curve.begin() + point.second);
        stateParts->document.getStore()->pushUndoState();
        NoteEdits::setPitchPoints (*stateParts->document.getStore(), point.first, std::move (curve));
        getCommands().getEditHooks().noteEdited (point.first);
        auto points = stateParts->selection.getPoints();
        points.erase ({ point.first, point.second });
        stateParts->selection.setPoints (std::move (points));
        stateParts->document.syncNotesFromStore();
        repaint();
    }
}

} // namespace velmora::ui

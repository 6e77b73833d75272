/*
 * Decides which edit a press on a pitch curve starts: a new LFO from a rail, a drag of an existing
 * LFO, a Bezier handle, handles pulled out of a point, or a segment bend. pressPitchCurve tries
 * these in a fixed order; the branch that matches fills its drag record in the roll's gesture
 * state, sets the drag mode and returns true to consume the press. Apart from the rail, which
 * manages its own step, edits call takeCurveUndo first, which pushes an undo step and keeps the
 * notes' earlier state. giveBackUnchangedCurveUndo compares against that state and takes the step
 * back if nothing changed.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollPointHold.h"

#include "model/notes/CurveEval.h"
#include "model/notes/LfoRender.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pixels by which a rail's hit box grows on each side, so that a thin rail is easier to press.
constexpr float railReach = 4.0f;

CurvePointList flatEnvelope()
{
    CurvePointList env (2);
    env[0].t = 0.0;
    env[1].t = 1.0;
    env[0].value = env[1].value = 1.0;
    return env;
}
} // namespace

//==============================================================================
void RollCurveGestures::armPointHandlePull (std::pair<int, int> point, float x, float y)
{
    takeCurveUndo ({ point.first });
    auto& handle = roll.getGesture().handleDrag();
    handle.active = true;
    handle.noteId = point.first;
    handle.index = point.second;
    // A provisional side: pullPending marks that the drag has still to choose it.
    handle.side = RollGesture::HandleSide::out;
    handle.pointMode = true;
    handle.pullPending = true;
    handle.pressPos = { x, y };
    roll.setDragMode (RollGesture::DragMode::handleOrSegment);
    roll.repaint();
}

// Pushes one undo step and records the state before the edit of the given notes and of each note
// with a selected point. Without a store the record stays empty.
void RollCurveGestures::takeCurveUndo (std::initializer_list<int> noteIds)
{
    auto& undo = roll.getGesture().curveEditUndo();
    undo = {};

    if (roll.getDocument().getStore() == nullptr)
        return;

    // The Add Pitch Points press may have taken the step already, before it flattened a curve
    if (roll.getCanvasPresses().reuseFlatCurveUndo())
    {
        const auto& flat = roll.getBoxGestures().flatCurve;
        // The state from before the flattening is stored first, and keep() does not overwrite an
        // id already present. The later comparison therefore counts the flattening as a change.
        undo.before[flat.noteId] = flat.before;
        roll.getBoxGestures().flatCurve = {};
    }
    else
    {
        roll.getDocument().getStore()->pushUndoState();
    }

    undo.taken = true;
    // Lets giveBackUnchangedCurveUndo tell whether this step is still the newest.
    undo.serial = roll.getDocument().getStore()->newestUndoSerial();

    const auto keep = [&] (int id)
    {
        if (undo.before.count (id) != 0)
            return;

        if (const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), id))
            undo.before[id] = *note;
    };

    for (const int id : noteIds)
        keep (id);

    // Notes with selected points are recorded too, since an edit of the selection can reach beyond
    // the pressed note.
    for (const auto& [id, index] : roll.getSelection().getPoints())
        if (undo.before.count (id) == 0)
            keep (id);
}

void RollCurveGestures::giveBackUnchangedCurveUndo()
{
    auto& undo = roll.getGesture().curveEditUndo();

    // Reverting acts on the newest step, so it is allowed only while that is the one taken here;
    // otherwise it would undo a later edit.
    if (undo.taken && roll.getDocument().getStore() != nullptr
        && roll.getDocument().getStore()->newestUndoSerial() == undo.serial)
    {
        bool unchanged = true;

        for (const auto& [id, before] : undo.before)
        {
            const auto now = NoteEdits::findNote (*roll.getDocument().getStore(), id);
            // A note that has gone from the store counts as changed, which keeps the step.
            unchanged = unchanged && now && *now == before;
        }

        if (unchanged)
        {
            roll.getDocument().getStore()->revertToLastUndoState();
            roll.syncNotesFromStore();
        }
    }

    // Emptied in every case, so a second call finds nothing to give back.
    undo = {};
}

//==============================================================================
bool RollCurveGestures::pressPitchCurve (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // A right press on a pitch LFO's region opens that LFO's menu
    if (mods.isRightButtonDown())
        return pressPitchLfoMenu (x, y);

    const bool onPitchLayer = roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch;
    bool isIn = false;
    int handleNote = -1, handlePoint = -1;

    // Looked up before anything else because rails and LFOs are considered only where no handle
    // was hit. The first note in document order wins.
    for (const auto& n : roll.getDocument().notes)
        if (const int point = roll.pitchPointAt (roll.getViewport(), n.id, x, y, isIn); point >= 0)
        {
            handleNote = n.id;
            handlePoint = point;
            break;
        }

    // A pull-up rail makes a pitch LFO over its stretch of points
    if (! mods.isMiddleButtonDown() && ! roll.getLfoEdit().isOpen() && roll.getGesture().lfoCreateDrag().noteId < 0
        && handleNote < 0)
        for (const auto& rail : roll.getLfoEdit().pullUpRails)
            if (rail.box.expanded (railReach).contains (x, y))
                return pressPullUpRail (rail, y);

    // The speed post of an LFO (its cycles), then the band of the LFO being edited (its depth)
    if (handleNote < 0)
    {
        const auto post = roll.lfoDepthHandleAt (x, y);
        const auto band = post.first >= 0 ? post : roll.activePitchLfoAt (x, y);

        if (const auto* n = roll.getDocument().findWorkingNote (band.first);
            n != nullptr && band.second < (int) n->lfos.size())
        {
            takeCurveUndo ({ band.first });
            auto& span = roll.getGesture().lfoSpanDrag();
            span.noteId = band.first;
            span.index = band.second;
            // 2 stands for the speed post and 0 for the depth band. Where both are hit, the post
            // wins.
            span.part = post.first >= 0 ? 2 : 0;
            span.stage = span.part;
            span.pressPos = { x, y };
            // The LFO and the points are kept as they were at the press, before the drag changes
            // them.
            span.lfoBackup = n->lfos[(size_t) band.second];
            span.pitchPointsBackup = n->pitchPoints;
            roll.setDragMode (RollGesture::DragMode::pitchPoints);
            roll.repaint();
            return true;
        }
    }

    // A Bezier handle, unless a pitch point lies at the same spot (points win over handles; with the Point tool
    // and Alt the handle wins)
    const bool pointTool = roll.getToolState().currentTool == RollTool::point;

    if (handleNote >= 0 && ((pointTool && mods.isAltDown()) || roll.pitchPointHit (x, y).first < 0))
    {
        takeCurveUndo ({ handleNote });
        roll.getSelection().setPrimaryId (handleNote);
        auto& handle = roll.getGesture().handleDrag();
        handle.active = true;
        handle.noteId = handleNote;
        handle.index = handlePoint;
        handle.side = isIn ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
        // Both flags are written out because the record is shared with armPointHandlePull, which
        // sets them to true; here the handle exists and its side is known.
        handle.pointMode = false;
        handle.pullPending = false;
        handle.pressPos = { x, y };
        roll.setDragMode (RollGesture::DragMode::handleOrSegment);

        // The Pencil with Alt breaks the point so that its handles move apart; the Point tool's Alt does not
        if (mods.isAltDown() && ! pointTool)
            NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), handleNote, handlePoint, true);

        roll.getPointHold().armPointTap (1, handleNote, handlePoint, isIn ? 1 : 0, x, y, e);
        roll.repaint();
        return true;
    }

    if (mods.isAltDown() && onPitchLayer)
    {
        // Alt on a point pulls new handles out of it; the first 4 px of the drag pick the side
        if (const auto hit = roll.pitchPointHit (x, y); hit.first >= 0)
        {
            roll.getSelection().setPrimaryId (hit.first);
            // The selection is narrowed to this point before arming, because takeCurveUndo also
            // records the notes of the selected points.
            roll.getSelection().setPoints ({ hit });
            roll.getSelection().clearSegments();
            armPointHandlePull (hit, x, y);
            return true;
        }

        // Alt on a segment bends it; both end points get independent handles at once
        if (const auto segment = segmentUnder (x, y); segment.first >= 0)
        {
            // Comes before the points are broken, as it takes the undo step; the two changes below
            // then belong to that step.
            beginSegmentBend (segment, { x, y }, mods.isShiftDown());
            roll.getGesture().altPress().noteId = segment.first;
            roll.getGesture().altPress().pos = { x, y };

            {
                const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
                NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), segment.first, segment.second, true);
                NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), segment.first, segment.second + 1,
                                                true);
            }

            roll.syncNotesFromStore();
            roll.repaint();
            return true;
        }
    }

    // The Point tool's own branch comes before its segment and point presses
    return roll.getToolState().currentTool == RollTool::pencil && pressPitchCurvePoints (e, x, y);
}

bool RollCurveGestures::pressPitchLfoMenu (float x, float y)
{
    const auto [noteId, lfo] = roll.pitchLfoRegionAt (x, y);

    if (noteId < 0)
        return false;

    roll.showPitchLfoMenu (noteId, lfo, { x, y });
    return true;
}

std::pair<int, int> RollCurveGestures::segmentUnder (float x, float y) const
{
    const auto segment = roll.segmentHit (x, y);
    return segment.first >= 0 ? segment : roll.curveSegmentHit (x, y);
}

// Makes an LFO over the rail's stretch of points and starts the drag that follows. It returns true
// on every path, so a press on a rail is consumed even when no LFO results.
bool RollCurveGestures::pressPullUpRail (const PullUpRailHit& rail, float y)
{
    const auto before = NoteEdits::findNote (*roll.getDocument().getStore(), rail.noteId);

    if (! before)
        return true;

    // The rail's point indices were drawn before a start point may be put in front of the curve
    const bool startPointAdded = ! before->pitchPoints.empty() && before->pitchPoints.front().t > 0.01;

    roll.getDocument().getStore()->pushUndoState();
    const auto serial = roll.getDocument().getStore()->newestUndoSerial();
    NoteEdits::addPitchStartPoint (*roll.getDocument().getStore(), rail.noteId);
    roll.syncNotesFromStore();

    const auto giveBack = [&]
    {
        // A press that makes no LFO leaves neither an undo step nor the start point behind
        if (roll.getDocument().getStore()->newestUndoSerial() == serial)
            roll.getDocument().getStore()->revertToLastUndoState();

        roll.syncNotesFromStore();
        return true;
    };

    const auto* note = roll.getDocument().findWorkingNote (rail.noteId);

    if (note == nullptr || note->pitchPoints.size() < 2)
        return giveBack();

    const int n = (int) note->pitchPoints.size();
    const int shift = startPointAdded ? 1 : 0;
    // With a start point added, rail points 0 to 2 become 1 to 3. A negative firstPoint means the
    // start of the curve, added point included, so it is not shifted; a negative lastPoint means
    // the final point.
    const int i0 = juce::jlimit (0, n - 1, std::max (0, rail.firstPoint) + (rail.firstPoint >= 0 ? shift : 0));
    const int i1 = rail.lastPoint < 0 ? n - 1 : juce::jlimit (0, n - 1, rail.lastPoint + shift);

    if (i0 >= i1)
        return giveBack();

    const auto& remembered = RollLfoEdit::rememberedLfo();
    const auto& a = note->pitchPoints[(size_t) i0];
    const auto& b = note->pitchPoints[(size_t) i1];
    NoteLfo lfo;
    lfo.t0 = a.t;
    lfo.t1 = b.t;
    lfo.p0 = a.value;
    lfo.p1 = b.value;
    lfo.ai0 = i0;
    lfo.ai1 = i1;
    // Curve positions are fractions of the note, so the length turns them into beats: 0.25 to 0.75
    // of a 4-beat note is 2 beats, and a remembered rate of 3 per beat gives 6 cycles. The count
    // is at least 1.
    const double span = (lfo.t1 - lfo.t0) * std::max (0.000000001, note->length);
    lfo.cycles = remembered.set ? std::max (1.0, remembered.ratePerBeat * span) : 1.0;
    // Starts almost flat; the press height goes into lfoCreateDrag below for the pull that
    // follows.
    lfo.depth = 0.001;
    lfo.tied = true;
    lfo.perp = remembered.set && remembered.perp;
    // A remembered shape needs at least two points to be used; otherwise the sine takes its place.
    lfo.shape = remembered.shape.size() >= 2 ? remembered.shape : makeDefaultSineShape();
    lfo.depthEnv = flatEnvelope();
    lfo.speedEnv = flatEnvelope();
    // The LFO is rendered on top of the curve as it stands before the LFO is added.
    const auto base = note->pitchPoints;
    lfo.renderedPoints = renderLfoPoints (lfo, [&base] (double t) { return evalPitchCurve (base, t); });

    // The cycle count is tested first, so a non-finite one never reaches the store.
    if (! std::isfinite (lfo.cycles) || ! NoteEdits::addPitchLfo (*roll.getDocument().getStore(), rail.noteId, lfo))
        return giveBack();

    roll.syncNotesFromStore();
    // Fetched again because the sync may have replaced the notes the old pointer referred to. The
    // index below relies on the new LFO being the last in the list.
    note = roll.getDocument().findWorkingNote (rail.noteId);
    const int index = note != nullptr ? (int) note->lfos.size() - 1 : -1;

    if (index < 0)
        return giveBack();

    roll.getGesture().lfoCreateDrag() = { rail.noteId, index, y };
    // This step was pushed directly, so the shared record is emptied to keep
    // giveBackUnchangedCurveUndo from acting on an older one.
    roll.getGesture().curveEditUndo() = {};
    roll.getSelection().setPrimaryId (rail.noteId);
    roll.getSelection().setNoteIds ({ rail.noteId });
    roll.setDragMode (RollGesture::DragMode::pitchPoints);
    roll.repaint();
    return true;
}

void RollCurveGestures::beginSegmentBend (std::pair<int, int> segment, juce::Point<float> position, bool addToSelection)
{
    // Taken before the selection changes, so the record also covers notes whose points were
    // selected until now.
    takeCurveUndo ({ segment.first });
    auto& bend = roll.getGesture().segmentBend();
    bend.active = true;
    bend.noteId = segment.first;
    bend.index = segment.second;
    bend.anchor = position;
    roll.setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! addToSelection)
        roll.getSelection().clearCurveParts();

    // Segment i runs from point i to point i + 1, so bending segment 3 selects points 3 and 4 with
    // it.
    roll.getSelection().selectSegment (segment.first, segment.second);
    roll.getSelection().selectPoint (segment.first, segment.second);
    roll.getSelection().selectPoint (segment.first, segment.second + 1);
}

} // namespace velmora::ui

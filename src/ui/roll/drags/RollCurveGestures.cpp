/*
 * Turns presses on the notes' pitch curves into armed drags: the press finds what lies under the
 * pointer, fills a record in gesture.curveDrags() and sets the drag mode, and later drag events
 * read that record. Edits go to the store, while hit tests and lookups read the document's working
 * notes, so syncNotesFromStore has to follow a store edit before those notes are read again.
 * Handle, LFO and bend presses open their undo step with takeCurveUndo before changing anything,
 * and giveBackUnchangedCurveUndo closes it, dropping the step if the notes ended up the same. A
 * pull-up rail press edits the notes at once, so it pushes and gives back its own step.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pixels added on every side of a rail's box, so a thin rail is easier to press.
constexpr float railReach = 4.0f;
constexpr float regionReach = 4.0f;

// A constant envelope: value 1 at both ends of the 0..1 time range. New LFOs start with it for
// both depth and speed.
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
double RollCurveGestures::snapNearWhole (double v) noexcept
{
    // Whole numbers from 1 up catch values within 0.12 of them (0.95 becomes 1)
    const double r = std::round (v);
    // The r >= 1 test keeps small values free: 0.1 rounds to 0 and stays 0.1, while 2.1 becomes 2
    // and 2.2 stays as it is.
    return (r >= 1.0 && std::abs (v - r) <= 0.12) ? r : v;
}

void RollCurveGestures::armPointHandlePull (std::pair<int, int> point, float x, float y)
{
    takeCurveUndo ({ point.first });
    auto& handle = gesture.curveDrags().handleDrag;
    handle.active = true;
    handle.noteId = point.first;
    handle.index = point.second;
    // Only a starting value: while pullPending is set the side is still open, and the first drag
    // pixels decide it from pressPos.
    handle.side = RollGesture::HandleSide::out;
    handle.pointMode = true;
    handle.pullPending = true;
    handle.pressPos = { x, y };
    gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
    ctx.services.repaintCanvas();
}

void RollCurveGestures::takeCurveUndo (std::initializer_list<int> noteIds)
{
    auto& undo = gesture.curveDrags().curveEditUndo;
    undo = {};

    if (ctx.document.getStore() == nullptr)
        return;

    // The Add Pitch Points press may have taken the step already, before it flattened a curve
    if (canvas.curveReusesFlatCurveUndo())
    {
        // The copy from before the flattening goes in first, because the store already holds the
        // flattened note. Clearing flatCurve sets its serial back to 0, so the next press cannot
        // take this step for its own.
        const auto& flat = boxGestures.flatCurve;
        undo.before[flat.noteId] = flat.before;
        boxGestures.flatCurve = {};
    }
    else
    {
        ctx.document.getStore()->pushUndoState();
    }

    undo.taken = true;
    // The serial identifies this gesture's step, so the release can tell whether another step has
    // been pushed on top of it.
    undo.serial = ctx.document.getStore()->newestUndoSerial();

    const auto keep = [&] (int id)
    {
        // The first copy of a note wins. Otherwise the flattened note would replace the one kept
        // above, and the release would compare against the wrong state.
        if (undo.before.count (id) != 0)
            return;

        if (const auto note = NoteEdits::findNote (*ctx.document.getStore(), id))
            undo.before[id] = *note;
    };

    for (const int id : noteIds)
        keep (id);

    // An edit may reach the notes of all selected points, so they are kept as well: points (3, 0),
    // (3, 2) and (5, 1) add notes 3 and 5, once each.
    for (const auto& [id, index] : ctx.selection.getPoints())
        if (undo.before.count (id) == 0)
            keep (id);
}

void RollCurveGestures::giveBackUnchangedCurveUndo()
{
    auto& undo = gesture.curveDrags().curveEditUndo;

    // Reverting is right only while this gesture's step is the newest; with a later step on top,
    // the revert would undo that one instead.
    if (undo.taken && ctx.document.getStore() != nullptr && ctx.document.getStore()->newestUndoSerial() == undo.serial)
    {
        bool unchanged = true;

        for (const auto& [id, before] : undo.before)
        {
            // A note that no longer exists counts as changed, so its deletion stays undoable.
            const auto now = NoteEdits::findNote (*ctx.document.getStore(), id);
            unchanged = unchanged && now && *now == before;
        }

        if (unchanged)
        {
            ctx.document.getStore()->revertToLastUndoState();
            ctx.document.syncNotesFromStore();
        }
    }

    // The record ends here whether or not the step was given back, so a later release does not
    // compare against the notes of a finished gesture.
    undo = {};
}

//==============================================================================
bool RollCurveGestures::pressPitchCurve (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // A right press on a pitch LFO's region opens that LFO's menu
    if (mods.isRightButtonDown())
        return pressPitchLfoMenu (x, y);

    const bool onPitchLayer = gesture.getCurveLayer() == RollGesture::CurveLayer::pitch;
    bool isIn = false;
    int handleNote = -1, handlePoint = -1;

    // Looks for a Bezier handle first, since a hit rules out the rail and LFO branches below. The
    // first note in document order wins, and isIn tells which of the point's two handles was hit.
    for (const auto& n : ctx.document.notes)
        if (const int point = parts.hitTest.pitchPointAt (ctx.viewport, n.id, x, y, isIn); point >= 0)
        {
            handleNote = n.id;
            handlePoint = point;
            break;
        }

    // A pull-up rail makes a pitch LFO over its stretch of points
    if (! mods.isMiddleButtonDown() && ! lfoEdit.isOpen() && gesture.curveDrags().lfoCreateDrag.noteId < 0
        && handleNote < 0)
        for (const auto& rail : lfoEdit.pullUpRails)
            if (rail.box.expanded (railReach).contains (x, y))
                return pressPullUpRail (rail, y);

    // The speed post of an LFO (its cycles), then the band of the LFO being edited (its depth)
    if (handleNote < 0)
    {
        const auto post = parts.hitTest.lfoDepthHandleAt (x, y);
        const auto band = post.first >= 0 ? post : parts.hitTest.activePitchLfoAt (x, y);

        if (const auto* n = ctx.document.findWorkingNote (band.first);
            n != nullptr && band.second < (int) n->lfos.size())
        {
            takeCurveUndo ({ band.first });
            auto& span = gesture.curveDrags().lfoSpanDrag;
            span.noteId = band.first;
            span.index = band.second;
            // Part 2 is the speed post and 0 the band. The post is tested first, so it wins where
            // both lie under the pointer.
            span.part = post.first >= 0 ? 2 : 0;
            span.stage = span.part;
            span.pressPos = { x, y };
            // Both the LFO and the note's points are saved, so that a cancelled drag can write
            // them back as they were at the press.
            span.lfoSpanBackup = n->lfos[(size_t) band.second];
            span.pitchPointsBackup = n->pitchPoints;
            gesture.setDragMode (RollGesture::DragMode::pitchPoints);
            ctx.services.repaintCanvas();
            return true;
        }
    }

    // A Bezier handle, unless a pitch point lies at the same spot (points win over handles; with the Point tool
    // and Alt the handle wins)
    const bool pointTool = ctx.tools.currentTool == RollTool::point;

    // A handle covered by a point is otherwise left to the branches below: the Pencil with Alt on
    // the pitch layer then pulls new handles out of that point.
    if (handleNote >= 0 && ((pointTool && mods.isAltDown()) || parts.hitTest.pitchPointHit (x, y).first < 0))
    {
        takeCurveUndo ({ handleNote });
        ctx.selection.setPrimaryId (handleNote);
        auto& handle = gesture.curveDrags().handleDrag;
        handle.active = true;
        handle.noteId = handleNote;
        handle.index = handlePoint;
        handle.side = isIn ? RollGesture::HandleSide::in : RollGesture::HandleSide::out;
        handle.pointMode = false;
        handle.pullPending = false;
        handle.pressPos = { x, y };
        gesture.setDragMode (RollGesture::DragMode::handleOrSegment);

        // The Pencil with Alt breaks the point so that its handles move apart; the Point tool's Alt does not
        if (mods.isAltDown() && ! pointTool)
            NoteEdits::setPitchPointBroken (*ctx.document.getStore(), handleNote, handlePoint, true);

        pointHold.armPointTap (1, handleNote, handlePoint, isIn ? 1 : 0, x, y, e);
        ctx.services.repaintCanvas();
        return true;
    }

    if (mods.isAltDown() && onPitchLayer)
    {
        // Alt on a point pulls new handles out of it; the first 4 px of the drag pick the side
        if (const auto hit = parts.hitTest.pitchPointHit (x, y); hit.first >= 0)
        {
            ctx.selection.setPrimaryId (hit.first);
            // The selection is narrowed before armPointHandlePull because the undo record covers
            // the notes of all selected points; an older selection would bring unrelated notes
            // into the comparison.
            ctx.selection.setPoints ({ hit });
            ctx.selection.clearSegments();
            armPointHandlePull (hit, x, y);
            return true;
        }

        // Alt on a segment bends it; both end points get independent handles at once
        if (const auto segment = segmentUnder (x, y); segment.first >= 0)
        {
            // Comes before the points are broken, so that the undo step holds them unbroken.
            beginSegmentBend (segment, { x, y }, mods.isShiftDown());
            gesture.altPress().noteId = segment.first;
            gesture.altPress().pos = { x, y };

            {
                // Groups both edits into one batch; the inner block ends it before the working
                // notes are synced below.
                const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
                NoteEdits::setPitchPointBroken (*ctx.document.getStore(), segment.first, segment.second, true);
                NoteEdits::setPitchPointBroken (*ctx.document.getStore(), segment.first, segment.second + 1, true);
            }

            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            return true;
        }
    }

    // The Point tool's own branch comes before its segment and point presses
    return ctx.tools.currentTool == RollTool::pencil && pressPitchCurvePoints (e, x, y);
}

bool RollCurveGestures::pressPitchLfoMenu (float x, float y)
{
    const auto [noteId, lfo] = pitchLfoRegionAt (x, y);

    if (noteId < 0)
        return false;

    parts.pitchLfoMenu.showPitchLfoMenu (noteId, lfo, { x, y });
    return true;
}

std::pair<int, int> RollCurveGestures::segmentUnder (float x, float y) const
{
    // The fallback runs only after a miss, so a negative first in the result means that both tests
    // missed.
    const auto segment = parts.hitTest.segmentHit (x, y);
    return segment.first >= 0 ? segment : parts.hitTest.curveSegmentHit (x, y);
}

// Adds a nearly flat LFO between the rail's two points and arms the drag that pulls it up. Every
// path returns true: a press on a rail is used up even when no LFO comes of it.
bool RollCurveGestures::pressPullUpRail (const PullUpRailHit& rail, float y)
{
    const auto before = NoteEdits::findNote (*ctx.document.getStore(), rail.noteId);

    if (! before)
        return true;

    // The rail's point indices were drawn before a start point may be put in front of the curve
    const bool startPointAdded = ! before->pitchPoints.empty() && before->pitchPoints.front().t > 0.01;

    // Pushed before the start point goes in, so that one undo removes both the start point and the
    // LFO.
    ctx.document.getStore()->pushUndoState();
    const auto serial = ctx.document.getStore()->newestUndoSerial();
    NoteEdits::addPitchStartPoint (*ctx.document.getStore(), rail.noteId);
    ctx.document.syncNotesFromStore();

    const auto giveBack = [&]
    {
        // A press that makes no LFO leaves neither an undo step nor the start point behind
        if (ctx.document.getStore()->newestUndoSerial() == serial)
            ctx.document.getStore()->revertToLastUndoState();

        ctx.document.syncNotesFromStore();
        return true;
    };

    // Looked up after the sync, since the point count and indices below must include a start point
    // that was just added.
    const auto* note = ctx.document.findWorkingNote (rail.noteId);

    if (note == nullptr || note->pitchPoints.size() < 2)
        return giveBack();

    const int n = (int) note->pitchPoints.size();
    const int shift = startPointAdded ? 1 : 0;
    // Indices move up by one when a start point went in front: a rail over points 1 to 3 then
    // spans 2 to 4. A negative first index means the curve's start and is not shifted, so it lands
    // on the new point; a negative last index means the final point.
    const int i0 = juce::jlimit (0, n - 1, std::max (0, rail.firstPoint) + (rail.firstPoint >= 0 ? shift : 0));
    const int i1 = rail.lastPoint < 0 ? n - 1 : juce::jlimit (0, n - 1, rail.lastPoint + shift);

    // Clamping can bring both ends onto one point, which leaves no stretch for an LFO.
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
    // The t values are fractions of the note, so this is the stretch in beats. From 0.25 to 0.75
    // of a 4-beat note it is 2: a remembered 3 cycles per beat gives 6 cycles, and 0.2 gives 0.4,
    // raised to 1.
    const double span = (lfo.t1 - lfo.t0) * std::max (0.000000001, note->length);
    lfo.cycles = remembered.valid ? std::max (1.0, remembered.cyclesPerBeat * span) : 1.0;
    // Almost no depth to begin with; the upward drag armed below gives the LFO its height.
    lfo.depth = 0.001;
    lfo.tied = true;
    lfo.perp = remembered.valid && remembered.perp;
    // Depends only on the shape having two points, not on remembered.valid as cycles and perp do.
    lfo.shape = remembered.shape.size() >= 2 ? remembered.shape : makeDefaultSineShape();
    lfo.depthEnv = flatEnvelope();
    lfo.speedEnv = flatEnvelope();
    // The wave is rendered over the curve as it stands before the LFO is added, with the
    // underlying pitch at each t read from this copy.
    const auto base = note->pitchPoints;
    lfo.renderedPoints = renderLfoPoints (lfo, [&base] (double t) { return evalPitchCurve (base, t); });

    // Catches an infinite cycle count. A NaN product does not get this far, because std::max with
    // 1.0 as its first argument returns 1.0 for it.
    if (! std::isfinite (lfo.cycles) || ! NoteEdits::addPitchLfo (*ctx.document.getStore(), rail.noteId, lfo))
        return giveBack();

    ctx.document.syncNotesFromStore();
    note = ctx.document.findWorkingNote (rail.noteId);
    // The added LFO is taken to be the last in the list; a missing note or an empty list gives -1
    // and undoes the press.
    const int index = note != nullptr ? (int) note->lfos.size() - 1 : -1;

    if (index < 0)
        return giveBack();

    // While this record holds a note id, pressPitchCurve starts no second rail press.
    gesture.curveDrags().lfoCreateDrag = { rail.noteId, index, y };
    // This press pushed its own step, so a record left from takeCurveUndo must not make the
    // release judge it against older notes.
    gesture.curveDrags().curveEditUndo = {};
    ctx.selection.setPrimaryId (rail.noteId);
    ctx.selection.setNoteIds ({ rail.noteId });
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
    ctx.services.repaintCanvas();
    return true;
}

void RollCurveGestures::beginSegmentBend (std::pair<int, int> segment, juce::Point<float> position, bool addToSelection)
{
    // Runs before the selection changes, so the notes of previously selected points are kept in
    // the record too.
    takeCurveUndo ({ segment.first });
    auto& bend = gesture.curveDrags().segmentBend;
    bend.active = true;
    bend.noteId = segment.first;
    bend.index = segment.second;
    bend.anchor = position;
    gesture.setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! addToSelection)
        ctx.selection.clearCurveParts();

    // Segment i runs between points i and i + 1: bending segment 2 also selects points 2 and 3.
    ctx.selection.selectSegment (segment.first, segment.second);
    ctx.selection.selectPoint (segment.first, segment.second);
    ctx.selection.selectPoint (segment.first, segment.second + 1);
}

std::pair<int, int> RollCurveGestures::pitchLfoRegionAt (float x, float y) const
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return { -1, -1 };

    for (const auto& n : ctx.document.notes)
    {
        const float nx = noteScreenX (ctx.viewport, n), nw = noteScreenWidth (ctx.viewport, n);
        const float centre = noteRowCentreY (ctx.viewport, n);

        for (int i = 0; i < (int) n.lfos.size(); ++i)
        {
            const auto& lfo = n.lfos[(size_t) i];
            // t0 and t1 scale with the note's width: a note at x 100, 200 px wide, with an LFO
            // from 0.25 to 0.75 covers 150 to 250, both ends included.
            const float x0 = nx + (float) lfo.t0 * nw, x1 = nx + (float) lfo.t1 * nw;

            if (x < x0 || x > x1)
                continue;

            // The flat region the LFO spans: its mid value, plus and minus its depth
            const double middle = (lfo.p0 + lfo.p1) * 0.5;
            // The region is level even when the LFO's ends differ: ends at 0 and 2 with a depth of
            // 0.5 give a middle of 1 and a region from 0.5 to 1.5.
            const float a = centre + pitchOffsetHeight (ctx.viewport, n, middle - lfo.depth);
            const float b = centre + pitchOffsetHeight (ctx.viewport, n, middle + lfo.depth);

            // min and max make the test independent of which edge is higher on screen. The extra
            // reach keeps a nearly flat LFO, such as one just made, at least 8 px tall to the
            // pointer.
            if (y >= std::min (a, b) - regionReach && y <= std::max (a, b) + regionReach)
                return { n.id, i };
        }
    }

    return { -1, -1 };
}

} // namespace velmora::ui

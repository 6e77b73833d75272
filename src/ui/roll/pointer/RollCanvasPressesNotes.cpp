/*
 * Turns a press on the notes into a resize, a curve-end badge drag, a remembered add-point click,
 * a duplicate or a move. pressOnNote tests its targets in a fixed order and returns at the first
 * match, so the narrow edges and the badge win over the note body beneath them. It reads the
 * working notes, the viewport and the selection, and leaves its result in the shared gesture state
 * and the armed drags. A press on a note's body can also change the selection and sound the note
 * on the preview channel.
 */
#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/curves/CurveEval.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pitch points and rendered LFO points both count as a curve; an LFO with nothing rendered does
// not. The plain end-edge test skips notes for which this is true.
bool hasPitchCurve (const NoteData& note)
{
    if (! note.pitchPoints.empty())
        return true;

    for (const auto& lfo : note.lfos)
        if (! lfo.renderedPoints.empty())
            return true;

    return false;
}
} // namespace

// Returns true once the press is taken. False means that no edge, badge or note was hit, and at
// that point this method has not touched the selection or the gesture.
bool RollCanvasPresses::pressOnNote (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const float pixelsPerBeat = ctx.viewport.getPixelsPerBeat();
    const float rowHeight = ctx.viewport.getRowHeight();

    // 1. End edge of a note without a pitch curve
    const NoteData* endCandidate = nullptr;
    float endCandidateX = 0.0f;

    for (const auto& note : ctx.document.notes)
    {
        if (note.ghosted || canvas.isNoteHiddenAttached (note) || hasPitchCurve (note))
            continue;

        const float noteX = ctx.viewport.beatToX (note.start);
        const float w = pixelsPerBeat * (float) note.length;
        const float endX = noteX + w;
        const float z = noteEdgeZone (w);
        const float top = ctx.viewport.pitchToY (note.exactPitch());

        // The zone reaches z pixels to both sides of the end, so a press slightly past the note
        // still counts. The first match ends the loop, so where zones overlap the note earlier in
        // the list wins.
        if (endX - z <= x && x <= endX + z && top <= y && y <= top + rowHeight)
        {
            endCandidate = &note;
            endCandidateX = endX;
            break;
        }
    }

    // 2. Start edge, and 3. the seam between two touching notes
    int startId = canvas.noteStartEdgeAt (x, y);
    int endId = endCandidate != nullptr ? endCandidate->id : -1;

    // Where two notes touch, both edges can claim the press. Edges less than 3 px apart are split
    // at their midpoint: with an end at 200 and a start at 201, a press at 200 keeps the end edge
    // and one at 201 keeps the start edge. Edges further apart keep both ids, and the start edge
    // is then tried first.
    if (startId >= 0 && endId >= 0 && startId != endId)
        if (const auto* startNote = ctx.document.findWorkingNote (startId))
        {
            const float startX = ctx.viewport.beatToX (startNote->start);

            if (std::abs (startX - endCandidateX) < 3.0f)
            {
                if (x < (startX + endCandidateX) * 0.5f)
                    startId = -1;
                else
                    endId = -1;
            }
        }

    const bool nothingSelected = ctx.selection.isNothingSelected();

    // 4. Start-edge resize
    if (startId >= 0 && (nothingSelected || ctx.selection.isNoteSelected (startId)))
    {
        // The resize covers the whole selection only if the pressed note belongs to it; a press on
        // an outside note's edge resizes that note alone.
        const bool multi = ctx.selection.noteCount() >= 2 && ctx.selection.containsNote (startId);
        canvas.armResizeAt (startId, true, multi);
        ctx.services.setCanvasCursor (juce::MouseCursor::LeftRightResizeCursor);
        ctx.services.repaintCanvas();
        return true;
    }

    // 5. The curve-end badge of a selected note
    if (! nothingSelected)
        for (const auto& note : ctx.document.notes)
        {
            juce::Rectangle<float> badge, hit;

            if (canvas.curveEndBadgeRect (ctx.viewport, note, badge, hit))
            {
                // Small badges get a grab area of at least 28 by 28 px around the same centre: 12
                // by 40 becomes 28 by 40.
                hit = hit.withSizeKeepingCentre (std::max (28.0f, hit.getWidth()), std::max (28.0f, hit.getHeight()));

                if (hit.contains (e.position))
                {
                    gesture.noteDrags().resize.pendingNoteId = note.id;
                    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
                    ctx.services.repaintCanvas();
                    return true;
                }
            }
        }

    // 6. End-edge resize
    if (endId >= 0)
    {
        const bool multi = ctx.selection.noteCount() >= 2 && ctx.selection.containsNote (endId);
        canvas.armResizeAt (endId, false, multi);
        ctx.services.setCanvasCursor (juce::MouseCursor::LeftRightResizeCursor);
        ctx.services.repaintCanvas();
        return true;
    }

    // 7. The note under the press
    const int id = noteAt (x, y);
    const auto* hitNote = ctx.document.findWorkingNote (id);

    if (id < 0 || hitNote == nullptr)
        return false;

    // A copy, so that the steps below keep reading the note as it was at the press.
    const NoteData note = *hitNote;
    const float noteX = ctx.viewport.beatToX (note.start);
    const float w = pixelsPerBeat * (float) note.length;

    // 8. Add-pitch-points modifier: remember the segment under the press for the release
    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, e.mods) && ! e.mods.isCtrlDown())
    {
        // The press position as a fraction of the note's length: with noteX 100 and w 200, x 150
        // gives 0.25. A note without width gives 0 instead of a division by zero.
        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / w)) : 0.0;
        gesture.altPress().noteId = id;
        gesture.altPress().pos = e.position;

        const int count = (int) note.pitchPoints.size();

        if (count >= 2)
        {
            // The last segment is the fallback when t lies before the first point or after the
            // last one. On a shared point the earlier segment wins, because the loop stops at its
            // first match.
            int segment = count - 2;

            for (int i = 0; i + 1 < count; ++i)
                if (note.pitchPoints[(size_t) i].t - 1.0e-9 <= t && t <= note.pitchPoints[(size_t) i + 1].t + 1.0e-9)
                {
                    segment = i;
                    break;
                }

            gesture.altPress().segmentClick = { id, segment, x, y };
        }

        // With Shift also held the press goes on to the duplicate branch below.
        if (! e.mods.isShiftDown())
        {
            ctx.services.repaintCanvas();
            return true;
        }
    }

    // The pressed note sounds on the preview channel, bent as the curve is at the pressed spot
    const auto auditionPressedNote = [&] (bool updateAutoExpression)
    {
        // With two or more notes selected the press stays silent.
        if (ctx.rollHost == nullptr || ctx.selection.noteCount() >= 2)
            return;

        previews.stopAuditionNote();
        previews.auditionNote = note.pitch;

        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / std::max (1.0f, w))) : 0.0;
        // The 14-bit bend value is sent as two 7-bit halves, low half first: 8192 goes out as 0
        // and 64. Status 0xef is pitch bend on MIDI channel 16, and it precedes the note-on so
        // that the note starts at the bent pitch.
        const int wheel = canvas.pitchBendValueAt (note, t);
        previews.sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f),
                                  (std::uint8_t) ((wheel >> 7) & 0x7f));

        if (updateAutoExpression)
            ctx.tools.mpeAutoExpression = { note.pressurePoints.empty() ? 1.0 : note.pressurePoints.front().value,
                                            note.slidePoints.empty() ? 0.5 : note.slidePoints.front().value,
                                            note.panPoints.empty() ? 0.5 : note.panPoints.front().value };

        ctx.services.sendLiveExpressionState (16);
        previews.auditionNoteOn (note.pitch, 1, note.velocity);
    };

    // 9. Shift press: add to the selection and arm a duplicate of it
    if (e.mods.isShiftDown())
    {
        if (! ctx.selection.containsNote (id))
        {
            // The old primary joins the selected notes before the pressed note replaces it as
            // primary; otherwise it could drop out of the group.
            if (ctx.selection.hasPrimary())
                ctx.selection.selectNote (ctx.selection.getPrimaryId());

            ctx.selection.selectNote (id);
        }

        ctx.selection.setPrimaryId (id);
        canvas.armNoteMove (id, x, y, true);
        gesture.noteDrags().noteMove.duplicatePrimarySourceId = id;
        gesture.setDragMode (RollGesture::DragMode::noteMove);
        ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
        auditionPressedNote (false);
        ctx.services.repaintCanvas();
        return true;
    }

    // 10. Plain press
    const auto& segmentClick = gesture.altPress().segmentClick;
    const bool segmentPress = segmentClick.noteId == id && segmentClick.segmentIndex >= 0;

    // A press on a note that is already selected leaves the selection as it is, so a group can be
    // dragged by any of its notes.
    if (! ctx.selection.containsNote (id))
        ctx.selection.setNoteIds ({ id });

    ctx.selection.setPrimaryId (id);

    // A press remembered on a segment of this note keeps the selected curve parts.
    if (! segmentPress)
    {
        ctx.selection.clearCurveParts();
    }

    ctx.tools.noteLengthSetting = std::max (1.0 / 32.0, note.length);

    if (! note.pitchPoints.empty())
    {
        double maxT = 0.0;

        for (const auto& p : note.pitchPoints)
            maxT = std::max (maxT, p.t);

        // The stretch after the last pitch point works as a resize area if the curve stops well
        // before the note's end. With the last point at 0.6, a press at 0.7 resizes, while one at
        // 0.61 is too close to the point and moves the note.
        if (w > 0.0f && (x - noteX) / w > maxT + 0.02 && maxT < 0.95)
        {
            canvas.armResizeAt (id, false, ctx.selection.noteCount() >= 2);
            ctx.services.repaintCanvas();
            return true;
        }
    }
    else if (x >= noteX + w - noteEdgeZone (w))
    {
        // Reached, for example, by a note with a rendered LFO but no pitch points, which the
        // end-edge test at the top skipped.
        canvas.armResizeAt (id, false, ctx.selection.noteCount() >= 2);
        ctx.services.setCanvasCursor (juce::MouseCursor::LeftRightResizeCursor);
        ctx.services.repaintCanvas();
        return true;
    }

    // The move takes its undo step with its first motion, so a plain click on a note leaves none
    canvas.armNoteMove (id, x, y, false);
    gesture.setDragMode (RollGesture::DragMode::noteMove);
    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    const bool onPitchLayer = gesture.getCurveLayer() == RollGesture::CurveLayer::pitch;
    // Any press but a single Alt click on the pitch layer writes -1 here, which also wipes the id
    // of an earlier press.
    gesture.altPress().noteId = (e.mods.isAltDown() && e.getNumberOfClicks() == 1 && onPitchLayer) ? id : -1;
    gesture.altPress().pos = e.position;

    // 11. Audition of the pressed note
    auditionPressedNote (true);

    // 12. A lone note with a pitch curve: the segment under the press can be grabbed
    if (note.pitchPoints.size() >= 2 && ctx.selection.noteCount() < 2)
    {
        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / w)) : 0.0;
        // With points at 0, 0.4 and 1, a press at 0.7 gives a = 1, so points 1 and 2 become the
        // selected ones. Index 0 stays when t lies outside the curve.
        int a = 0;

        for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
            if (note.pitchPoints[i].t <= t && t <= note.pitchPoints[i + 1].t)
            {
                a = (int) i;
                break;
            }

        canvas.armSegmentMove (id, a, x, y);
        ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);
        ctx.selection.setPoints ({ { id, a }, { id, a + 1 } });
        ctx.selection.clearSegments();
    }

    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui

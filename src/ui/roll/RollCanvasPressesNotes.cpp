/*
 * Sorts out a left or modified press on a note by testing the targets under the pointer in a fixed
 * order, where the first match arms its gesture and ends the press. Resize edges and the curve-end
 * badge come before the note body, and the body splits into add-point, Shift and plain presses.
 * The outcome is left in the roll's shared selection, gesture state and drag mode, which later
 * steps of the same gesture read. A segment remembered in altPress().segmentClick, here or by the
 * point tool's segment press, decides whether a plain press keeps the selected curve parts.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/CurveEval.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollNoteDrags.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An LFO counts once it has rendered points, so a note without a pitch point of its own can still
// be treated as curved.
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

// Returns true once the press is taken and false when no working note lies under it. The order of
// the numbered steps is the priority between overlapping targets, so moving one changes which
// target wins.
bool RollCanvasPresses::pressOnNote (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const float pixelsPerBeat = roll.getViewport().getPixelsPerBeat();
    const float rowHeight = roll.getViewport().getRowHeight();

    // 1. End edge of a note without a pitch curve
    const NoteData* endCandidate = nullptr;
    float endCandidateX = 0.0f;

    for (const auto& note : roll.getDocument().notes)
    {
        // Curved notes are left out of this early edge test. Their end is handled by the badge in
        // step 5 or by the tail and edge tests of step 10.
        if (note.ghosted || roll.isNoteHiddenAttached (note) || hasPitchCurve (note))
            continue;

        const float noteX = roll.getViewport().beatToX (note.start);
        const float w = pixelsPerBeat * (float) note.length;
        const float endX = noteX + w;
        const float z = PianoRollEditor::noteEdgeZone (w);
        const float top = roll.getViewport().pitchToY (note.exactPitch());

        // The zone reaches z to both sides of the end, so a press slightly past the note still
        // counts. The first matching note in document order wins.
        if (endX - z <= x && x <= endX + z && top <= y && y <= top + rowHeight)
        {
            endCandidate = &note;
            endCandidateX = endX;
            break;
        }
    }

    // 2. Start edge, and 3. the seam between two touching notes
    int startId = roll.noteStartEdgeAt (x, y);
    int endId = endCandidate != nullptr ? endCandidate->id : -1;

    if (startId >= 0 && endId >= 0 && startId != endId)
        if (const auto* startNote = roll.getDocument().findWorkingNote (startId))
        {
            const float startX = roll.getViewport().beatToX (startNote->start);

            // Edges less than 3 px apart count as one seam, and its middle decides. With the end
            // at 100 and the next start at 102, a press at 100.5 resizes the left note's end and
            // one at 101.5 the right note's start.
            if (std::abs (startX - endCandidateX) < 3.0f)
            {
                if (x < (startX + endCandidateX) * 0.5f)
                    startId = -1;
                else
                    endId = -1;
            }
        }

    const bool nothingSelected = roll.getSelection().isNothingSelected();

    // 4. Start-edge resize
    if (startId >= 0 && (nothingSelected || roll.getSelection().isNoteSelected (startId)))
    {
        // The whole selection is resized together when it holds at least two notes and the pressed
        // one is among them.
        const bool multi = roll.getSelection().noteCount() >= 2 && roll.getSelection().containsNote (startId);
        roll.noteReleases.armResizeAt (startId, true, multi);
        roll.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        roll.repaint();
        return true;
    }

    // 5. The curve-end badge of a selected note
    if (! nothingSelected)
        for (const auto& note : roll.getDocument().notes)
        {
            juce::Rectangle<float> badge, hit;

            if (roll.curveEndBadgeRect (roll.getViewport(), note, badge, hit))
            {
                // Grows a small badge around its centre to at least 28 by 28 px, so a 10 by 40 hit
                // area becomes 28 by 40.
                hit = hit.withSizeKeepingCentre (std::max (28.0f, hit.getWidth()), std::max (28.0f, hit.getHeight()));

                if (hit.contains (e.position))
                {
                    roll.getGesture().resize().pendingNoteId = note.id;
                    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
                    roll.repaint();
                    return true;
                }
            }
        }

    // 6. End-edge resize
    if (endId >= 0)
    {
        const bool multi = roll.getSelection().noteCount() >= 2 && roll.getSelection().containsNote (endId);
        roll.noteReleases.armResizeAt (endId, false, multi);
        roll.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        roll.repaint();
        return true;
    }

    // 7. The note under the press
    const int id = roll.noteIndexAt (x, y);
    const auto* hitNote = roll.getDocument().findWorkingNote (id);

    if (id < 0 || hitNote == nullptr)
        return false;

    // Taken by value, because the selection and gesture calls below should not depend on a pointer
    // into the working notes.
    const NoteData note = *hitNote;
    const float noteX = roll.getViewport().beatToX (note.start);
    const float w = pixelsPerBeat * (float) note.length;

    // 8. Add-pitch-points modifier: remember the segment under the press for the release
    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, e.mods) && ! e.mods.isCtrlDown())
    {
        // Position inside the note from 0 to 1. A note drawn with no width gives 0 instead of a
        // division by zero.
        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / w)) : 0.0;
        roll.getGesture().altPress().noteId = id;
        roll.getGesture().altPress().pos = e.position;

        const int count = (int) note.pitchPoints.size();

        if (count >= 2)
        {
            // The last segment is the fallback for a press before the first point or after the
            // last one. With points at 0.2, 0.5 and 0.8, a press at 0.9 gives segment 1.
            int segment = count - 2;

            for (int i = 0; i + 1 < count; ++i)
                if (note.pitchPoints[(size_t) i].t - 1.0e-9 <= t && t <= note.pitchPoints[(size_t) i + 1].t + 1.0e-9)
                {
                    segment = i;
                    break;
                }

            roll.getGesture().altPress().segmentClick = { id, segment, x, y };
        }

        // With Shift also held the press goes on to step 9, and the altPress() values stored above
        // stay in place.
        if (! e.mods.isShiftDown())
        {
            roll.repaint();
            return true;
        }
    }

    // The pressed note sounds on the preview channel, bent as the curve is at the pressed spot
    const auto auditionPressedNote = [&] (bool updateAutoExpression)
    {
        // Two or more selected notes make no sound. Callers therefore run this after they have
        // updated the selection.
        if (roll.getRollHost() == nullptr || roll.getSelection().noteCount() >= 2)
            return;

        roll.previews.stopAuditionNote();
        roll.previews.auditionNote = note.pitch;

        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / std::max (1.0f, w))) : 0.0;
        const int wheel = roll.pitchBendValueAt (note, t);
        // The bend goes out before the note-on, so the note starts at the curve's pitch. Status
        // 0xef is pitch bend on channel 16, and the 14-bit value is sent low seven bits first:
        // 8192 becomes 0 and 64.
        roll.previews.sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f),
                                       (std::uint8_t) ((wheel >> 7) & 0x7f));

        // Starts from the first value of each expression curve. An empty curve gives full
        // pressure, or the middle for slide and pan.
        if (updateAutoExpression)
            roll.getMpeAutoExpression() = { note.pressurePoints.empty() ? 1.0 : note.pressurePoints.front().value,
                                            note.slidePoints.empty() ? 0.5 : note.slidePoints.front().value,
                                            note.panPoints.empty() ? 0.5 : note.panPoints.front().value };

        roll.sendLiveExpressionState (16);
        roll.previews.auditionNoteOn (note.pitch, 1, note.velocity);
    };

    // 9. Shift press: add to the selection and arm a duplicate of it
    if (e.mods.isShiftDown())
    {
        if (! roll.getSelection().containsNote (id))
        {
            // The earlier primary note joins the selected set before the pressed note takes over
            // as primary.
            if (roll.getSelection().hasPrimary())
                roll.getSelection().selectNote (roll.getSelection().getPrimaryId());

            roll.getSelection().selectNote (id);
        }

        roll.getSelection().setPrimaryId (id);
        roll.getNoteDrags().armNoteMove (id, x, y, true);
        roll.getGesture().noteMove().duplicatePrimarySourceId = id;
        roll.setDragMode (RollGesture::DragMode::noteMove);
        roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        auditionPressedNote (false);
        roll.repaint();
        return true;
    }

    // 10. Plain press
    const auto& segmentClick = roll.getGesture().altPress().segmentClick;
    // True when the remembered segment belongs to this note. The selected curve parts then survive
    // the press.
    const bool segmentPress = segmentClick.noteId == id && segmentClick.segmentIndex >= 0;

    if (! roll.getSelection().containsNote (id))
        roll.getSelection().setNoteIds ({ id });

    roll.getSelection().setPrimaryId (id);

    if (! segmentPress)
    {
        roll.getSelection().clearCurveParts();
    }

    // The pressed note's length becomes the length setting, but not less than 1/32 beat.
    roll.setNoteLengthSetting (std::max (1.0 / 32.0, note.length));

    if (! note.pitchPoints.empty())
    {
        double maxT = 0.0;

        for (const auto& p : note.pitchPoints)
            maxT = std::max (maxT, p.t);

        // The curve may stop before the note does, and the stretch behind it then acts as an end
        // edge. With the last point at 0.5 in a note 200 px wide, a press more than 104 px from
        // the start resizes. A curve reaching 0.95 or further has no such stretch.
        if (w > 0.0f && (x - noteX) / w > maxT + 0.02 && maxT < 0.95)
        {
            roll.noteReleases.armResizeAt (id, false, roll.getSelection().noteCount() >= 2);
            roll.repaint();
            return true;
        }
    }
    else if (x >= noteX + w - PianoRollEditor::noteEdgeZone (w))
    {
        // A note bent by its LFOs alone gets here, since step 1 passed over it. The pressed note
        // is in the selection by now, so the count alone tells whether several notes are resized.
        roll.noteReleases.armResizeAt (id, false, roll.getSelection().noteCount() >= 2);
        roll.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        roll.repaint();
        return true;
    }

    // The move takes its undo step with its first motion, so a plain click on a note leaves none
    roll.getNoteDrags().armNoteMove (id, x, y, false);
    roll.setDragMode (RollGesture::DragMode::noteMove);
    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    const bool onPitchLayer = roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch;
    // Writing -1 drops a note id left by an earlier press when this one is not a single Alt click
    // on the pitch layer.
    roll.getGesture().altPress().noteId = (e.mods.isAltDown() && e.getNumberOfClicks() == 1 && onPitchLayer) ? id : -1;
    roll.getGesture().altPress().pos = e.position;

    // 11. Audition of the pressed note
    auditionPressedNote (true);

    // 12. A lone note with a pitch curve: the segment under the press can be grabbed
    if (note.pitchPoints.size() >= 2 && roll.getSelection().noteCount() < 2)
    {
        const double t = w > 0.0f ? juce::jlimit (0.0, 1.0, (double) ((x - noteX) / w)) : 0.0;
        int a = 0;

        for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
            if (note.pitchPoints[i].t <= t && t <= note.pitchPoints[i + 1].t)
            {
                // The first match wins, so a press exactly on a shared point takes the segment to
                // its left. With points at 0, 0.5 and 1, a press at 0.7 gives segment 1, and
                // points 1 and 2 are selected below.
                a = (int) i;
                break;
            }

        roll.getNoteDrags().armSegmentMove (id, a, x, y);
        roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
        roll.getSelection().setPoints ({ { id, a }, { id, a + 1 } });
        roll.getSelection().clearSegments();
    }

    roll.repaint();
    return true;
}

} // namespace velmora::ui

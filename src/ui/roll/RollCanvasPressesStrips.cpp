/*
 * Turns presses on the canvas into the start of a gesture or into an immediate edit. Most handlers
 * only arm state in the strip press or the gesture object and set a cursor or drag mode, which the
 * following drag reads. Those that change notes at once work on the document's store and then call
 * syncNotesFromStore, so that the canvas's own note list, which the hit tests and drawing use,
 * follows. Where an undo step is taken here, it is pushed before the first change, because it has
 * to hold the state from before the edit.
 */
#include "model/notes/NoteEdits.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollHeaderMetrics.h"
#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float songEndStripHeight = 14.0f;
// Counts to both sides of the song end line, so the target is 26 px wide.
constexpr float songEndReach = 13.0f;
constexpr int brushPreviewVelocity = 80;
} // namespace

// namespace

//==============================================================================
void RollCanvasPresses::pressMiddleButton (float x, float y, bool shift)
{
    // The order of the tests decides the gesture: first a pitch point, then a pitch segment, and
    // last the hand scroll, which takes everything else, including curve parts of notes that are
    // not selected.
    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // A pitch point of a selected note pulls handles out of it; the first 4 px of the drag pick the side
    if (const auto hit = roll.pitchPointHit (x, y); hit.first >= 0 && roll.getSelection().isNoteSelected (hit.first))
    {
        roll.getSelection().setPrimaryId (hit.first);
        roll.getSelection().clearCurveParts();
        roll.getSelection().setPoints ({ hit });
        roll.getCurveGestures().armPointHandlePull (hit, x, y);
        return;
    }

    // Segments of the expression curve layers have no hit test in the roll yet: only pitch segments count
    const auto segment = roll.segmentHit (x, y);

    if (segment.first < 0 || ! roll.getSelection().isNoteSelected (segment.first))
    {
        auto& scroll = roll.getGesture().handScroll();
        scroll.active = true;
        scroll.anchorX = x;
        scroll.anchorY = y;
        roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    auto& strip = roll.getStripPress();
    const double nowMs = strip.now();
    const bool doublePress = strip.isSegmentDoublePress (nowMs, { x, y });
    // Stored after the double press test, which needs the time and place of the press before this
    // one.
    strip.lastSegmentClickMs = nowMs;
    strip.lastSegmentClickPos = { x, y };

    if (doublePress)
    {
        straightenSegment (segment.first, segment.second);
        // Forgets this press's time, so that a quick third press is not paired with the one that
        // has just straightened the segment.
        strip.lastSegmentClickMs = 0.0;
        roll.repaint();
        return;
    }

    roll.getCurveGestures().beginSegmentBend (segment, { x, y }, shift);

    {
        // A segment is named by its left point, so its ends are the points index and index + 1.
        // Both change inside one batch, whose scope closes before the sync below.
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), segment.first, segment.second, true);
        NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), segment.first, segment.second + 1, true);
    }

    roll.syncNotesFromStore();
    roll.repaint();
}

// Zeroes the two handles that face each other across the segment: the out handle of its left point
// and the in handle of its right one. The outer handles are written back unchanged, so the
// neighbouring segments keep their shape. Returns true only when something was changed.
bool RollCanvasPresses::straightenSegment (int noteId, int index)
{
    if (roll.getDocument().getStore() == nullptr)
        return false;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), noteId);

    // The segment needs a point after it: with 4 points, indices 0 to 2 pass and 3 is refused.
    if (! note || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return false;

    // Copies, so the values written back below do not depend on the edits made in between.
    const auto a = note->pitchPoints[(size_t) index];
    const auto b = note->pitchPoints[(size_t) index + 1];

    // A straight segment stays as it is, without an undo step
    if (a.outX == 0.0 && a.outY == 0.0 && b.inX == 0.0 && b.inY == 0.0)
        return false;

    roll.getDocument().getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), noteId, index, a.inX, a.inY, 0.0, 0.0);
        NoteEdits::setPitchPointHandles (*roll.getDocument().getStore(), noteId, index + 1, 0.0, 0.0, b.outX, b.outY);
    }

    roll.syncNotesFromStore();
    roll.noteEdited (noteId);
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressGhostSweep (const juce::MouseEvent& e, float x, float y)
{
    // The bounds are tested as negated "greater or equal", so a NaN coordinate fails them and
    // starts no sweep.
    const auto area = roll.getViewport().getNoteArea();

    // A right press that cleared a selection is not told apart by the roll yet, so none holds the sweep back
    if (! e.mods.isRightButtonDown() || e.getNumberOfClicks() < 2 || ! (y >= (float) area.getY())
        || ! (x >= (float) area.getX()))
        return false;

    if (roll.getGesture().getCurveLayer() == RollGesture::CurveLayer::pitch && roll.pitchPointHit (x, y).first >= 0)
        return false;

    auto& sweep = roll.getGesture().ghostSweep();
    sweep.active = true;
    sweep.decided = false;
    sweep.done.clear();
    roll.setDragMode (RollGesture::DragMode::ghostSweep);
    // The earlier press of the double click may have armed the note menu in pressRight. Without
    // this reset the menu could still open on release, in the middle of a sweep.
    roll.getGesture().rightPress().menuPending = false;
    roll.getGesture().rightPress().menuNoteId = -1;

    // The undo step is taken with the first note the sweep toggles (on empty space, by the drag)
    if (const int id = roll.noteIndexAt (x, y, false, true); id >= 0 && roll.getDocument().getStore() != nullptr)
    {
        roll.getDocument().getStore()->pushUndoState();
        roll.toggleGhostAt (id);
        roll.syncNotesFromStore();
    }

    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    roll.repaint();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressToolPill (float x, float y)
{
    const int pill = RollStripPress::toolPillAt (roll.getToolButtonLayout(), { x, y });

    if (pill < 0)
        return false;

    // The pill's index doubles as the stored value of its tool, so the order of the pills in the
    // layout and the stored tool values must stay in step.
    roll.getGesture().hover().pressedToolPill = pill;
    roll.getToolState().currentTool = rollToolFromStoredValue (pill);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

// Passes a press near the song end line on to the ruler by returning a changed y, one pixel above
// the note area, where pressRuler looks for its band. The flag set here also makes pressRuler skip
// the selection handles, so this must run first. With the area's top at 60 and the line at x 400,
// a press at (409, 70) returns 59; at (414, 70) it is 14 px away and returns 70.
float RollCanvasPresses::moveSongEndStripPress (float x, float y)
{
    const auto area = roll.getViewport().getNoteArea().toFloat();
    auto& strip = roll.getStripPress();
    strip.songEndStripPress = false;

    // The song end has no handle of its own in the roll yet, so only its line counts
    if (! (y >= area.getY() && y < area.getY() + songEndStripHeight && x >= area.getX())
        || ! (std::abs (x - roll.getSongEndX()) <= songEndReach))
        return y;

    strip.songEndStripPress = true;
    return area.getY() - 1.0f;
}

//==============================================================================
void RollCanvasPresses::pressStampErase (float x, float y)
{
    auto& erase = roll.getGesture().erase();
    erase.undoTaken = false;

    if (const int id = roll.noteIndexAt (x, y);
        id >= 0 && roll.getDocument().getStore() != nullptr && NoteEdits::hasNote (*roll.getDocument().getStore(), id))
    {
        // The order matters: the undo step first, then the pop while the note still exists, then
        // the removal. forgetNote keeps the selection from holding the id of a note that is gone.
        roll.getDocument().getStore()->pushUndoState();
        erase.undoTaken = true;
        roll.spawnDeletePopForNote (id);
        roll.getDocument().getStore()->removeNoteById (id);
        roll.getSelection().forgetNote (id);
        roll.syncNotesFromStore();
    }

    // The sweep's notes join the press's undo step
    erase.holdDragging = erase.undoTaken;
    erase.strokeActive = true;
    erase.mouseDown = false;
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    roll.repaint();
}

void RollCanvasPresses::pressBrush (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    // Runs ahead of the store check, since it changes the selection and no notes. A press on a
    // note toggles it; when the primary note is toggled off, the first id left takes over, or -1
    // if none is. A press on empty canvas starts a rubber band, and Shift keeps the notes already
    // selected.
    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods))
    {
        if (const int id = roll.noteIndexAt (x, y); id >= 0)
        {
            if (roll.getSelection().isNoteSelected (id))
            {
                roll.getSelection().deselectNote (id);

                if (roll.getSelection().getPrimaryId() == id)
                    roll.getSelection().setPrimaryId (
                        roll.getSelection().getNoteIds().empty() ? -1 : *roll.getSelection().getNoteIds().begin());
            }
            else
            {
                roll.getSelection().selectNote (id);
                roll.getSelection().setPrimaryId (id);
            }
        }
        else
        {
            if (! mods.isShiftDown())
                roll.getSelection().clearNotes();

            beginRubberBand (x, y);
            roll.setMouseCursor (juce::MouseCursor::IBeamCursor);
        }

        roll.repaint();
        return;
    }

    // Trace mode over the scan layer belongs to the scan, which the roll does not have yet: every other
    // Brush press starts a stroke
    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The stroke's undo step is taken when the stroke is applied, so a stroke that adds nothing leaves none
    auto& strip = roll.getStripPress();
    strip.brushStroke = true;
    strip.brushPoints.clear();
    roll.setDragMode (RollGesture::DragMode::brushStroke);

    // The row number plus the distance from the row's middle gives a fractional pitch. With row 60
    // starting at y 200 and rows 20 px high, a press at y 210 has distance 0, and one at y 205
    // passes -5 to heightToPitchSpan.
    const int row = roll.getViewport().yToNoteNumber (y);
    const double pitch =
        row
        + roll.getViewport().heightToPitchSpan ((double) row, y - roll.getViewport().noteNumberToY (row)
                                                                  - roll.getViewport().getRowHeight() * 0.5f);
    strip.brushPoints.emplace_back (roll.getViewport().xToBeat (x), pitch);

    if (roll.getRollHost() != nullptr && std::isfinite (pitch))
    {
        // The voice still sounding from the last press ends before the new one starts
        roll.previews.stopAuditionNote();
        // Only the audition is rounded and limited to the MIDI range; the stroke's point keeps its
        // exact pitch. A pitch of 60.6 sounds as note 61.
        const int n = juce::jlimit (0, 127, (int) std::lround (pitch));
        roll.previews.sendPreviewMidi (0xef, 0x00, 0x40);
        roll.sendLiveExpressionState (16);

        if (roll.previews.previewAllowedFor (0))
            roll.previews.sendPreviewMidi (0x9f, (std::uint8_t) n, (std::uint8_t) brushPreviewVelocity);

        roll.previews.auditionNote = n;
    }

    roll.repaint();
}

void RollCanvasPresses::pressCut (float x, float y, bool alt)
{
    // Alt keeps the raw x; otherwise x goes to beats, is snapped and comes back to pixels. Start
    // and end are the same point at first, so the line has no length until the drag moves its end.
    const float x0 = alt ? x : roll.getViewport().beatToX (roll.snapBeat (roll.getViewport().xToBeat (x), false));
    auto& strip = roll.getStripPress();
    strip.cutLine = true;
    strip.cutIndex = -1;
    strip.cutStart = strip.cutEnd = { x0, y };
    roll.repaint();
}

// Segments count only with Alt held. The loop then asks pitchPointAt about each note in turn; isIn
// is there for that call and is not read here.
bool RollCanvasPresses::isCurvePartAt (float x, float y, bool alt) const
{
    if (roll.pitchPointHit (x, y).first >= 0 || (alt && roll.segmentHit (x, y).first >= 0))
        return true;

    bool isIn = false;

    for (const auto& n : roll.getDocument().notes)
        if (roll.pitchPointAt (roll.getViewport(), n.id, x, y, isIn) >= 0)
            return true;

    return false;
}

} // namespace velmora::ui

/*
 * Turns presses on the roll into armed gestures or immediate edits: curve handles and segments,
 * ghost and erase sweeps, tool pills, the song end line, brush strokes and cuts. Each press stores
 * its starting state in the gesture or strip object, and the drag and release handlers continue
 * from there. Edits made directly on the store push an undo state first and sync the roll's own
 * notes afterwards.
 */
#include "PianoRollEditor.h"

#include "KeyMap.h"
#include "RollHeaderMetrics.h"
#include "RollHost.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float songEndStripHeight = 14.0f;
constexpr float songEndReach = 13.0f;
constexpr int brushPreviewVelocity = 80;
} // namespace

//==============================================================================
void PianoRollEditor::pressMiddleButton (float x, float y, bool shift)
{
    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // A pitch point of a selected note pulls handles out of it; the first 4 px of the drag pick the side
    if (const auto hit = pitchPointHit (x, y); hit.first >= 0 && selection.isNoteSelected (hit.first))
    {
        // The old curve parts must be cleared before the new point is set, or the clear would drop
        // it too.
        selection.setPrimaryId (hit.first);
        selection.clearCurveParts();
        selection.setPoints ({ hit });
        armPointHandlePull (hit, x, y);
        return;
    }

    // Segments of the expression curve layers have no hit test in the roll yet: only pitch segments count
    const auto segment = segmentHit (x, y);

    // Anything but a segment of a selected note starts a hand scroll anchored at the press.
    if (segment.first < 0 || ! selection.isNoteSelected (segment.first))
    {
        auto& scroll = gesture.handScroll();
        scroll.active = true;
        scroll.anchorX = x;
        scroll.anchorY = y;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    auto& strip = stripPress;
    const double nowMs = strip.now();
    // The test has to run before the two lines below overwrite the previous press it compares
    // with.
    const bool doublePress = strip.isSegmentDoublePress (nowMs, { x, y });
    strip.lastSegmentClickMs = nowMs;
    strip.lastSegmentClickPos = { x, y };

    if (doublePress)
    {
        straightenSegment (segment.first, segment.second);
        // Clearing the time keeps a third quick press from being measured against this one.
        strip.lastSegmentClickMs = 0.0;
        repaint();
        return;
    }

    // The undo step comes before the points are marked broken below, so undoing restores that too.
    takeCurveUndo ({ segment.first });
    auto& bend = gesture.segmentBend();
    bend.active = true;
    bend.noteId = segment.first;
    bend.index = segment.second;
    bend.anchor = { x, y };
    setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! shift)
        selection.clearCurveParts();

    // Segment i runs between points i and i + 1, so pressing segment 2 selects points 2 and 3.
    selection.selectSegment (segment.first, segment.second);
    selection.selectPoint (segment.first, segment.second);
    selection.selectPoint (segment.first, segment.second + 1);

    {
        const NoteSequence::ScopedBatch batch (*noteStore);
        noteStore->setPitchPointBroken (segment.first, segment.second, true);
        noteStore->setPitchPointBroken (segment.first, segment.second + 1, true);
    }

    syncNotesFromStore();
    repaint();
}

bool PianoRollEditor::straightenSegment (int noteId, int index)
{
    if (noteStore == nullptr)
        return false;

    const auto note = noteStore->findNote (noteId);

    // The last point starts no segment: with 4 points, only indexes 0 to 2 pass.
    if (! note || index < 0 || index + 1 >= (int) note->pitchPoints.size())
        return false;

    const auto a = note->pitchPoints[(size_t) index];
    const auto b = note->pitchPoints[(size_t) index + 1];

    // A straight segment stays as it is, without an undo step
    if (a.outX == 0.0 && a.outY == 0.0 && b.inX == 0.0 && b.inY == 0.0)
        return false;

    noteStore->pushUndoState();

    {
        // Only the two handles facing each other are zeroed. The outer ones are written back
        // unchanged, so the neighbouring segments keep their shape.
        const NoteSequence::ScopedBatch batch (*noteStore);
        noteStore->setPitchPointHandles (noteId, index, a.inX, a.inY, 0.0, 0.0);
        noteStore->setPitchPointHandles (noteId, index + 1, 0.0, 0.0, b.outX, b.outY);
    }

    syncNotesFromStore();
    noteEdited (noteId);
    return true;
}

//==============================================================================
bool PianoRollEditor::pressGhostSweep (const juce::MouseEvent& e, float x, float y)
{
    const auto area = viewport.getNoteArea();

    // A right press that cleared a selection is not told apart by the roll yet, so none holds the sweep back
    if (! e.mods.isRightButtonDown() || e.getNumberOfClicks() < 2 || ! (y >= (float) area.getY())
        || ! (x >= (float) area.getX()))
        return false;

    if (gesture.getCurveLayer() == RollGesture::CurveLayer::pitch && pitchPointHit (x, y).first >= 0)
        return false;

    auto& sweep = gesture.ghostSweep();
    sweep.active = true;
    sweep.decided = false;
    sweep.done.clear();
    setDragMode (RollGesture::DragMode::ghostSweep);
    // The first click may have armed the note menu; cancelling it keeps the release from opening
    // it over the sweep.
    gesture.rightPress().menuPending = false;
    gesture.rightPress().menuNoteId = -1;

    // The undo step is taken with the first note the sweep toggles (on empty space, by the drag)
    if (const int id = noteIndexAt (x, y, false, true); id >= 0 && noteStore != nullptr)
    {
        noteStore->pushUndoState();
        toggleGhostAt (id);
        syncNotesFromStore();
    }

    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    repaint();
    return true;
}

//==============================================================================
bool PianoRollEditor::pressToolPill (float x, float y)
{
    // The pill's index doubles as the stored tool value, so the order of the layout decides which
    // tool a pill selects.
    const int pill = RollStripPress::toolPillAt (getToolButtonLayout(), { x, y });

    if (pill < 0)
        return false;

    gesture.hover().pressedToolPill = pill;
    currentTool = rollToolFromStoredValue (pill);
    restoreToolCursor();
    repaint();
    return true;
}

//==============================================================================
float PianoRollEditor::getSongEndX() const noexcept
{
    RollHeaderMetrics::SongEnd song;
    song.lengthSet = hasSongLength;
    song.lengthBeats = songLengthBeats;
    song.effectiveLengthBeats = getSongLengthBeats();
    song.numerator = timeSigNumerator;
    song.denominator = timeSigDenominator;
    return RollHeaderMetrics::songEndFlagX (viewport, song, notes);
}

float PianoRollEditor::moveSongEndStripPress (float x, float y)
{
    const auto area = viewport.getNoteArea().toFloat();
    auto& strip = stripPress;
    // Reset on each call, so a miss never leaves an earlier hit standing.
    strip.songEndStripPress = false;

    // The song end has no handle of its own in the roll yet, so only its line counts
    if (! (y >= area.getY() && y < area.getY() + songEndStripHeight && x >= area.getX())
        || ! (std::abs (x - getSongEndX()) <= songEndReach))
        return y;

    // With the note area's top at 40 and the line at x 300, a press at y 40 up to 54 and x 287 to
    // 313 hits. It returns 39, just above the note area; a miss returns y as given.
    strip.songEndStripPress = true;
    return area.getY() - 1.0f;
}

//==============================================================================
void PianoRollEditor::pressStampErase (float x, float y)
{
    auto& erase = gesture.erase();
    erase.undoTaken = false;

    if (const int id = noteIndexAt (x, y); id >= 0 && noteStore != nullptr && noteStore->hasNote (id))
    {
        noteStore->pushUndoState();
        erase.undoTaken = true;
        // The pop is spawned while the note can still be looked up, and the selection then drops
        // the id so it doesn't refer to a removed note.
        spawnDeletePopForNote (id);
        noteStore->removeNoteById (id);
        selection.forgetNote (id);
        syncNotesFromStore();
    }

    // The sweep's notes join the press's undo step
    erase.holdDragging = erase.undoTaken;
    erase.strokeActive = true;
    erase.mouseDown = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    repaint();
}

void PianoRollEditor::pressBrush (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods))
    {
        if (const int id = noteIndexAt (x, y); id >= 0)
        {
            if (selection.isNoteSelected (id))
            {
                selection.deselectNote (id);

                // A deselected primary hands its role to the first note left, or to -1 when none
                // is.
                if (selection.getPrimaryId() == id)
                    selection.setPrimaryId (selection.getNoteIds().empty() ? -1 : *selection.getNoteIds().begin());
            }
            else
            {
                selection.selectNote (id);
                selection.setPrimaryId (id);
            }
        }
        else
        {
            if (! mods.isShiftDown())
                selection.clearNotes();

            auto& box = gesture.box();
            box.active = true;
            setDragMode (RollGesture::DragMode::rubberBand);
            box.startBeat = viewport.xToBeat (x);
            const float rowHeight = viewport.getRowHeight();
            // The corner is kept as beat and row, not pixels, so the release can place it again
            // after scrolling. With rows 20 high, a press 50 below the top at scroll row 10 gives
            // 2.5 + 10 = 12.5.
            box.startRow =
                (rowHeight > 0.0f ? (y - viewport.getNoteArea().getY()) / rowHeight : 0.0f) + viewport.getScrollRow();
            setMouseCursor (juce::MouseCursor::IBeamCursor);
        }

        repaint();
        return;
    }

    // Trace mode over the scan layer belongs to the scan, which the roll does not have yet: every other
    // Brush press starts a stroke
    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return;

    // The stroke's undo step is taken when the stroke is applied, so a stroke that adds nothing leaves none
    auto& strip = stripPress;
    strip.brushStroke = true;
    strip.brushPoints.clear();
    setDragMode (RollGesture::DragMode::brushStroke);

    // The offset is measured from the row's centre: with a row top at 100 and height 20, y 115
    // lies 5 px below it. The stroke therefore starts at a fractional pitch.
    const int row = viewport.yToNoteNumber (y);
    const double pitch =
        row
        + viewport.heightToPitchSpan ((double) row, y - viewport.noteNumberToY (row) - viewport.getRowHeight() * 0.5f);
    strip.brushPoints.emplace_back (viewport.xToBeat (x), pitch);

    if (rollHost != nullptr && std::isfinite (pitch))
    {
        // The voice still sounding from the last press ends before the new one starts
        stopAuditionNote();
        // The voice plays whole notes only, so 59.6 sounds as 60, while the stroke keeps the exact
        // pitch.
        const int n = juce::jlimit (0, 127, (int) std::lround (pitch));
        // Pitch bend on channel 16 returns to centre before the note-on, so an earlier bend can't
        // detune the preview.
        sendPreviewMidi (0xef, 0x00, 0x40);
        sendLiveExpressionState (16);

        if (previewAllowedFor (0))
            sendPreviewMidi (0x9f, (std::uint8_t) n, (std::uint8_t) brushPreviewVelocity);

        auditionNote = n;
    }

    repaint();
}

void PianoRollEditor::pressCut (float x, float y, bool alt)
{
    // Alt cuts at the exact pointer position; otherwise x moves to the snapped beat.
    const float x0 = alt ? x : viewport.beatToX (snapBeat (viewport.xToBeat (x), false));
    auto& strip = stripPress;
    strip.cutLine = true;
    strip.cutIndex = -1;
    // Both ends start at the same place, giving the line no length until it is dragged.
    strip.cutStart = strip.cutEnd = { x0, y };
    repaint();
}

bool PianoRollEditor::isCurvePartAt (float x, float y, bool alt) const
{
    // Segments count only with Alt, while points count either way.
    if (pitchPointHit (x, y).first >= 0 || (alt && segmentHit (x, y).first >= 0))
        return true;

    bool isIn = false;

    // This pass tries the points of each note in the roll, selected or not; isIn is required by
    // the call but its result is ignored.
    for (const auto& n : notes)
        if (pitchPointAt (viewport, n.id, x, y, isIn) >= 0)
            return true;

    return false;
}

/*
 * Carries out pointer sweeps that erase or ghost notes, and drags that zoom or pan the roll, with
 * two small numeric helpers at the end. Both sweeps push one undo state before the first note they
 * change and keep their progress outside the call, so a sweep undoes as a whole. Zooming and
 * panning share the hand-scroll state: re-anchoring records the pointer and the current view, and
 * later drag calls work from that record.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool RollNoteDrags::eraseAt (float x, float y, bool& undoTaken)
{
    if (roll.getDocument().getStore() == nullptr)
        return false;

    // The hit test must see the store as it is now, including removals made earlier in the same
    // sweep.
    roll.syncNotesFromStore();
    int id = roll.noteIndexAt (x, y);

    // Notes too narrow to hit are caught within 4 px of their row
    if (id < 0)
    {
        const double ppb = roll.getViewport().getPixelsPerBeat();
        const float rowHeight = roll.getViewport().getRowHeight();

        for (const auto& n : roll.getDocument().notes)
        {
            if (n.ghosted)
                continue;

            const float left = roll.getViewport().beatToX (n.start);
            const float width = (float) (n.length * ppb);
            const float top = roll.getViewport().noteNumberToY (n.pitch);

            // A note 2 px wide at x 100 is caught from 96 to 106. Where several qualify, the first
            // in list order is taken.
            if (width < 8.0f && x >= left - 4.0f && x <= left + width + 4.0f && y >= top && y < top + rowHeight)
            {
                id = n.id;
                break;
            }
        }
    }

    if (id < 0 || ! NoteEdits::hasNote (*roll.getDocument().getStore(), id))
        return false;

    // The flag belongs to the caller and must last for the whole sweep; resetting it between calls
    // would split the erase into several undo steps.
    if (! undoTaken)
    {
        roll.getDocument().getStore()->pushUndoState();
        undoTaken = true;
    }

    // The effect gets only the id, so it is started while the note still exists.
    roll.spawnDeletePopForNote (id);
    roll.getDocument().getStore()->removeNoteById (id);

    // The removed id must not stay selected, and selected curve parts could still refer to its
    // points.
    roll.getSelection().forgetNote (id);
    roll.getSelection().clearCurveParts();
    roll.syncNotesFromStore();
    roll.repaint();
    return true;
}

bool RollNoteDrags::eraseAlong (float x, float y, bool& undoTaken)
{
    auto& erase = roll.getGesture().erase();

    bool erased = false;

    // The first call of a sweep has no earlier point to walk from, so it tests only the pointer
    // position.
    if (erase.mouseDown)
    {
        // The path is walked in steps of 3 px, never more than 400 in one call
        const auto from = erase.lastPoint;
        const float distance = from.getDistanceFrom ({ x, y });
        // 30 px gives 10 steps. A pointer that has not moved still gets one step, and beyond 1200
        // px the steps grow longer than 3 px.
        const int steps = std::clamp ((int) std::ceil (distance / 3.0f), 1, 400);

        for (int i = 1; i <= steps; ++i)
        {
            const float a = (float) i / (float) steps;
            // The loop starts at 1 because the previous call already tested the starting point.
            // eraseAt stands first so that it runs even once something was erased.
            erased = eraseAt (from.x + (x - from.x) * a, from.y + (y - from.y) * a, undoTaken) || erased;
        }
    }
    else
    {
        erased = eraseAt (x, y, undoTaken);
    }

    erase.lastPoint = { x, y };
    erase.mouseDown = true;
    return erased;
}

//==============================================================================
void RollNoteDrags::sweepGhostAt (float x, float y)
{
    if (roll.getDocument().getStore() == nullptr)
        return;

    const int id = roll.noteIndexAt (x, y, false, true);

    // A note is changed once per sweep, so moving back over it does not flip it again.
    if (id < 0 || roll.getGesture().ghostSweep().done.count (id) != 0)
        return;

    const auto note = NoteEdits::findNote (*roll.getDocument().getStore(), id);

    if (! note.has_value())
        return;

    // The first note touched decides whether the sweep ghosts or restores
    if (! roll.getGesture().ghostSweep().decided)
    {
        // If the first note is ghosted, the value becomes false and the whole sweep restores,
        // whatever state the later notes are in.
        roll.getGesture().ghostSweep().value = ! note->ghosted;
        roll.getGesture().ghostSweep().decided = true;
    }

    // Must come before the insert below, since an empty set is what marks the first change.
    if (roll.getGesture().ghostSweep().done.empty())
        roll.getDocument().getStore()->pushUndoState();

    roll.getGesture().ghostSweep().done.insert (id);
    NoteEdits::setNoteGhosted (*roll.getDocument().getStore(), id, roll.getGesture().ghostSweep().value);
    roll.syncNotesFromStore();
    roll.repaint();
}

//==============================================================================
void RollNoteDrags::dragZoomHorizontal (float amount)
{
    const float factor = 1.0f + amount;

    // An amount of -1 or less would give a zero or negative factor; the negated test also turns
    // away NaN.
    if (! (factor > 0.0f))
        return;

    roll.zoomHorizontalAt (roll.getGesture().handScroll().anchorX, factor);
}

void RollNoteDrags::dragZoomVertical (float amount)
{
    const float factor = 1.0f + amount;

    if (! (factor > 0.0f))
        return;

    roll.zoomVerticalAt (roll.getGesture().handScroll().anchorY, factor);
}

void RollNoteDrags::reanchorDragZoom (float x, float y)
{
    // Zoom anchor and scroll origin are reset together, so a pan that follows starts from the view
    // as it is now and does not jump.
    auto& scroll = roll.getGesture().handScroll();

    scroll.anchorX = x;
    scroll.anchorY = y;
    scroll.scrollFrom = { x, y };
    scroll.startBeat = roll.getViewport().getScrollBeat();
    scroll.startRow = roll.getViewport().getScrollRow();
    roll.repaint();
}

void RollNoteDrags::dragHandScroll (float x, float y)
{
    const auto& scroll = roll.getGesture().handScroll();
    const float pixelsPerBeat = roll.getViewport().getPixelsPerBeat();
    const float rowHeight = roll.getViewport().getRowHeight();

    // Keeps NaN and infinity out of the scroll position and guards the divisions below.
    if (! std::isfinite (x) || ! std::isfinite (y) || ! (pixelsPerBeat > 0.0f) || ! (rowHeight > 0.0f))
        return;

    const float dx = x - scroll.scrollFrom.x, dy = y - scroll.scrollFrom.y;
    // Measured from the start of the drag, not the last event: from beat 10, a pull of 50 px to
    // the right at 25 px per beat gives beat 8.
    const float target = scroll.startBeat - dx / pixelsPerBeat;
    const float limit = roll.getMaxHorizontalScroll();
    const float current = roll.getViewport().getScrollBeat();

    // Past the end the view gives way slowly, and only while the pointer pulls further out
    if (target > limit && target > current)
    {
        // With limit and current at 100 and a target of 108, the view goes to 102. Starting from
        // the larger of the two lets it creep on from where it already is.
        const float from = std::max (current, limit);
        roll.getViewport().setScrollBeat (from + (target - from) * 0.25f);
    }
    else
        roll.getViewport().setScrollBeat (roll.clampHorizontalScroll (target, limit));

    roll.getViewport().setScrollRow (roll.getViewport().clampVerticalScroll (scroll.startRow - dy / rowHeight));
    roll.repaint();
}

//==============================================================================
double RollNoteDrags::warpedIndex (const std::vector<int>& marks, double beat) noexcept
{
    // Turns a beat into a fractional index among the marks, which must be in ascending order. With
    // marks 0, 4 and 8, beat 6 gives 1.5. Outside the marks each beat counts as one index, so beat
    // 10 gives 4 and beat -1 gives -1.
    if (marks.empty())
        return beat;

    const auto count = (int) marks.size();

    if (beat <= marks.front())
        return beat - marks.front();

    if (beat >= marks.back())
        return (count - 1) + (beat - marks.back());

    for (int n = 1; n < count; ++n)
        if (beat < marks[(size_t) n])
        {
            // The span check avoids a division by zero between equal marks.
            const double span = marks[(size_t) n] - marks[(size_t) n - 1];
            return (n - 1) + (span > 0.0 ? (beat - marks[(size_t) n - 1]) / span : 0.0);
        }

    return count - 1;
}

void RollNoteDrags::limitHandle (double& x, double& y, double max) noexcept
{
    // Both parts shrink by the same factor, which keeps the handle's direction: (4, 2) with max 2
    // becomes (2, 1). A negative max counts as 0 and collapses the handle.
    const double reach = std::abs (x);

    if (reach > max && reach > 1.0e-12)
    {
        const double scale = std::max (max, 0.0) / reach;
        x *= scale;
        y *= scale;
    }
}

} // namespace velmora::ui

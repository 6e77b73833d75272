/*
 * Handles erase strokes, ghost sweeps and drag zooms on the roll, plus two small arithmetic
 * helpers. Strokes and sweeps keep their progress in the gesture object, so each pointer event
 * carries on from the one before. Note changes go to the store after an undo step taken just
 * before the first of them, and the working notes are then synced from the store.
 */
#include "PianoRollEditor.h"

#include "app/AppSettings.h"

#include <algorithm>
#include <cmath>

//==============================================================================
bool PianoRollEditor::eraseAt (float x, float y, bool& undoTaken)
{
    if (noteStore == nullptr)
        return false;

    syncNotesFromStore();
    int id = noteIndexAt (x, y);

    // Notes too narrow to hit are caught within 4 px of their row
    if (id < 0)
    {
        const double ppb = viewport.getPixelsPerBeat();
        const float rowHeight = viewport.getRowHeight();

        for (const auto& n : notes)
        {
            if (n.ghosted)
                continue;

            const float left = viewport.beatToX (n.start);
            const float width = (float) (n.length * ppb);
            const float top = viewport.noteNumberToY (n.pitch);

            // A note 2 px wide at x = 100 is caught from 96 to 106. The row's bottom edge is
            // excluded, so a point on a border belongs to one row only.
            if (width < 8.0f && x >= left - 4.0f && x <= left + width + 4.0f && y >= top && y < top + rowHeight)
            {
                id = n.id;
                break;
            }
        }
    }

    if (id < 0 || ! noteStore->hasNote (id))
        return false;

    // Taken only once a note is sure to go, so a press on empty space adds no undo step; the
    // caller's flag stops later erasures from adding more.
    if (! undoTaken)
    {
        noteStore->pushUndoState();
        undoTaken = true;
    }

    spawnDeletePopForNote (id);
    noteStore->removeNoteById (id);

    selection.forgetNote (id);
    selection.clearCurveParts();
    syncNotesFromStore();
    repaint();
    return true;
}

bool PianoRollEditor::eraseAlong (float x, float y, bool& undoTaken)
{
    auto& erase = gesture.erase();

    bool erased = false;

    if (erase.mouseDown)
    {
        // The path is walked in steps of 3 px, never more than 400 in one call
        const auto from = erase.lastPoint;
        const float distance = from.getDistanceFrom ({ x, y });
        const int steps = std::clamp ((int) std::ceil (distance / 3.0f), 1, 400);

        // Starts at 1 because the previous call already tested the old point. A 10 px move gives
        // ceil(3.33) = 4 steps of 2.5 px.
        for (int i = 1; i <= steps; ++i)
        {
            const float a = (float) i / (float) steps;
            // eraseAt stands first so that || cannot skip it once something was erased.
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
void PianoRollEditor::sweepGhostAt (float x, float y)
{
    if (noteStore == nullptr)
        return;

    const int id = noteIndexAt (x, y, false, true);

    if (id < 0 || gesture.ghostSweep().done.count (id) != 0)
        return;

    const auto note = noteStore->findNote (id);

    if (! note.has_value())
        return;

    // The first note touched decides whether the sweep ghosts or restores
    if (! gesture.ghostSweep().decided)
    {
        gesture.ghostSweep().value = ! note->ghosted;
        gesture.ghostSweep().decided = true;
    }

    // An empty set means no note has changed yet, so this has to run before the insert below.
    if (gesture.ghostSweep().done.empty())
        noteStore->pushUndoState();

    gesture.ghostSweep().done.insert (id);
    noteStore->setNoteGhosted (id, gesture.ghostSweep().value);
    syncNotesFromStore();
    repaint();
}

//==============================================================================
void PianoRollEditor::dragZoomHorizontal (float amount)
{
    const float factor = 1.0f + amount;

    // Negated so that NaN is refused along with amounts of -1 or less.
    if (! (factor > 0.0f))
        return;

    zoomHorizontalAt (gesture.handScroll().anchorX, factor);
}

void PianoRollEditor::dragZoomVertical (float amount)
{
    const float factor = 1.0f + amount;

    if (! (factor > 0.0f))
        return;

    zoomVerticalAt (gesture.handScroll().anchorY, factor);
}

void PianoRollEditor::reanchorDragZoom (float x, float y)
{
    auto& scroll = gesture.handScroll();

    scroll.anchorX = x;
    scroll.anchorY = y;
    repaint();
}

//==============================================================================
double PianoRollEditor::warpedIndex (const std::vector<int>& marks, double beat) noexcept
{
    // Turns a beat into a fractional index between ascending marks, going on at one index per beat
    // beyond either end. With marks 0, 4, 6, beat 5 gives 1 + 1/2 = 1.5 and beat 8 gives 2 + 2 =
    // 4.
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
            const double span = marks[(size_t) n] - marks[(size_t) n - 1];
            return (n - 1) + (span > 0.0 ? (beat - marks[(size_t) n - 1]) / span : 0.0);
        }

    return count - 1;
}

// Scales both parts by one factor, so the handle keeps its direction: x = 4, y = 10 with max 2
// becomes 2, 5.
void PianoRollEditor::limitHandle (double& x, double& y, double max) noexcept
{
    const double reach = std::abs (x);

    if (reach > max && reach > 1.0e-12)
    {
        const double scale = std::max (max, 0.0) / reach;
        x *= scale;
        y *= scale;
    }
}

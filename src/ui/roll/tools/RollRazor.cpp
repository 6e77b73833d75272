/*
 * Cuts notes along a straight line drawn over the roll, and selects notes with a box.
 * razorCrossings works in pixels on the working copy and turns the line into note ids with beats;
 * applyRazorCut splits those notes in the store, may remove one side, and then syncs the working
 * copy. Mode 0 keeps both parts, 1 removes the left and 2 the right. curveLineY gives the centre
 * line of a bent note, which the cut test, the box selection and the outline of the removed part
 * share, so the three agree on where the note lies.
 */
#include "ui/roll/tools/RollRazor.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/ModelHelpers.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double edgeBeats = 0.01; ///< a cut this close to a note's end is no cut
// Lower limit for the note length the roll takes over from a cut; the cut parts themselves may be
// shorter.
constexpr double shortestNewNote = 0.03125;

/** The part of the segment a -> b inside the band lo..hi of one axis, as parameters 0..1 along it; false when
    none. A segment within 0.001 px of parallel to the band is inside when its coordinate lies in it.
*/
bool clipToBand (double a, double b, double lo, double hi, double& u0, double& u1) noexcept
{
    // The range u0..u1 is narrowed, not replaced, so calling this for x and then for y with the
    // same pair leaves the part inside the rectangle.
    const double d = b - a;

    // Dividing by such a small distance would blow up, so the range is left as it came and just
    // the position decides.
    if (std::abs (d) < 0.001)
        return a >= lo && a <= hi;

    double ua = (lo - a) / d, ub = (hi - a) / d;

    // A segment running against the axis meets the far edge first: from 100 to 0 with the band
    // 20..40, ua is 0.8 and ub 0.6, and the swap makes it 0.6..0.8.
    if (ua > ub)
        std::swap (ua, ub);

    u0 = std::max (u0, ua);
    u1 = std::min (u1, ub);
    return u0 <= u1;
}

bool cutInside (const NoteData& note, double beat) noexcept
{
    // A note from beat 1 to 2 can be cut strictly between 1.01 and 1.99, and one of 0.02 beat or
    // less not at all. The finite test drops the NaN that razorCrossings uses for a miss.
    return std::isfinite (beat) && beat > note.start + edgeBeats && beat < note.start + note.length - edgeBeats;
}
} // namespace

//==============================================================================
int RollRazor::razorCutMode (juce::ModifierKeys mods) noexcept
{
    // Ctrl is tested first, so it wins when Shift is held as well.
    if (mods.isCtrlDown())
        return 2;

    return mods.isShiftDown() ? 1 : 0;
}

float RollRazor::curveLineY (const RollViewport& view, const NoteData& note, double beat)
{
    // pitchToY gives the top of a row, hence the half row down to its middle; the bend at this
    // beat is then added as a height measured from the note's own pitch.
    const double base = note.exactPitch();
    return view.pitchToY (base) + view.getRowHeight() * 0.5f + view.pitchSpanToHeight (base, note.pitchOffsetAt (beat));
}

//==============================================================================
std::vector<RollRazor::Crossing> RollRazor::razorCrossings (float x1, float y1, float x2, float y2) const
{
    std::vector<Crossing> cuts;
    const double dx = (double) x2 - x1, dy = (double) y2 - y1;
    const double length2 = dx * dx + dy * dy;

    // A line under one pixel long counts as no cut, which also keeps the division by length2
    // further down sound. Written as a negation so that NaN coordinates end here too.
    if (! (length2 >= 1.0) || ! std::isfinite (length2))
        return cuts;

    const auto& view = ctx.viewport;
    const float rowHeight = view.getRowHeight();
    const float spanLeft = std::min (x1, x2) - 2.0f, spanRight = std::max (x1, x2) + 2.0f;
    const auto& notes = ctx.document.notes;

    // notesNear takes a centre and a half width: a line from x 100 to 140 spans 98..142 with its
    // slack and is asked for as 120 and 22.
    for (const int index : ctx.document.notesNear (view, (spanLeft + spanRight) * 0.5f, (spanRight - spanLeft) * 0.5f))
    {
        const auto& note = notes[(size_t) index];
        const float left = view.beatToX (note.start), right = view.beatToX (note.start + note.length);

        if (! (right >= spanLeft && left <= spanRight))
            continue;

        // Stays NaN until a crossing is found, so a straight note the line misses falls out at
        // cutInside.
        double beat = std::numeric_limits<double>::quiet_NaN();

        if (note.pitchPoints.empty())
        {
            // A straight note is a rectangle, and the cut goes to the middle of the line's part
            // inside it. For a line from (0, 0) to (100, 100) and a note at x 20..80, y 40..60,
            // the range shrinks to 0.2..0.8, then 0.4..0.6, and the cut lands at x 50.
            const float top = view.pitchToY (note.exactPitch());
            double u0 = 0.0, u1 = 1.0;

            if (clipToBand (x1, x2, left, right, u0, u1) && clipToBand (y1, y2, top, top + rowHeight, u0, u1))
                beat = view.xToBeat ((float) (x1 + dx * (u0 + u1) * 0.5));
        }
        else
        {
            // A line that passes beyond the reach of the curve's points (a row of slack for its handles) misses it
            if (note.lfos.empty())
            {
                // Both begin at 0, so the note's own row counts even if the whole curve lies above
                // or below it. Notes with LFOs skip this shortcut, as their line can leave the
                // range of the points.
                double low = 0.0, high = 0.0;

                for (const auto& p : note.pitchPoints)
                {
                    low = std::min ({ low, p.value, p.value + p.inY(), p.value + p.outY() });
                    high = std::max ({ high, p.value, p.value + p.inY(), p.value + p.outY() });
                }

                const double top = view.pitchToY (note.exactPitch() + high) - rowHeight;
                // One of the two rows is the slack; the other is there because pitchToY gives the
                // top of the row.
                const double bottom = view.pitchToY (note.exactPitch() + low) + 2.0 * rowHeight;
                const auto yAt = [&] (double x)
                { return std::abs (dx) < 1.0e-9 ? (double) y1 : y1 + dy * juce::jlimit (0.0, 1.0, (x - x1) / dx); };
                // Looks 3 px past both ends of the note, the same sideways tolerance the samples
                // below allow. A vertical line has one x for its whole height, so its full y range
                // is used instead.
                const double ya = yAt (left - 3.0), yb = yAt (right + 3.0);
                const double lineTop = std::abs (dx) < 1.0e-9 ? std::min (y1, y2) : std::min (ya, yb);
                const double lineBottom = std::abs (dx) < 1.0e-9 ? std::max (y1, y2) : std::max (ya, yb);

                if (lineBottom < top || lineTop > bottom)
                    continue;
            }

            const float width = right - left;
            // Roughly one sample per 3 px but at least 16 steps: a note 300 px wide gets 100
            // steps, one 30 px wide gets 16.
            const int n = std::max (16, (int) (width / 3.0f));
            double bestDistance = (double) rowHeight * 0.5;
            bool found = false;

            for (int i = 0; i <= n; ++i)
            {
                const double sx = left + (double) width * i / n;
                const double sy = curveLineY (view, note, view.xToBeat ((float) sx));
                // The place on the cut line nearest to this sample, held between the line's ends
                // so that a line stopping short is not extended to reach the curve.
                const double u = juce::jlimit (0.0, 1.0, ((sx - x1) * dx + (sy - y1) * dy) / length2);
                const double px = x1 + dx * u, py = y1 + dy * u;
                const double distance = std::abs (py - sy);

                // A hit must be within 3 px sideways and under half a row vertically. The closest
                // sample wins, so a line meeting the same curve twice still yields one cut, and
                // its beat is read from the line rather than from the sample.
                if (std::abs (px - sx) <= 3.0 && distance < bestDistance)
                {
                    bestDistance = distance;
                    beat = view.xToBeat ((float) px);
                    found = true;
                }
            }

            if (! found)
                continue;
        }

        if (cutInside (note, beat))
            cuts.push_back ({ note.id, beat });
    }

    return cuts;
}

//==============================================================================
std::vector<RollRazor::CutPair> RollRazor::applyRazorCut (float x1, float y1, float x2, float y2, int mode)
{
    std::vector<CutPair> pairs;
    auto* store = ctx.document.getStore();
    const auto cuts = razorCrossings (x1, y1, x2, y2);

    // Leaves before the undo step is taken, so a line that meets nothing costs none.
    if (store == nullptr || cuts.empty())
        return pairs;

    store->pushUndoState();
    auto& selection = ctx.selection;

    {
        const NoteSequence::ScopedBatch batch (*store);

        for (const auto& cut : cuts)
        {
            const auto made = NoteEdits::splitNote (*store, cut.noteId, cut.beat);

            // A negative id means the split did not happen; such a note gets no entry, so pairs
            // can be shorter than cuts.
            if (made.first < 0 || made.second < 0)
                continue;

            // The left part keeps the old id, so what the roll keeps of the note stays with it; a selected note
            // leaves both parts selected
            if (selection.isNoteSelected (cut.noteId))
            {
                // Read before the selection changes. The left part also becomes primary when the
                // selection had no primary note.
                const bool wasPrimary = selection.isPrimary (cut.noteId) || ! selection.hasPrimary();
                selection.selectNote (made.first);
                selection.selectNote (made.second);

                if (wasPrimary)
                    selection.setPrimaryId (made.first);
            }

            // Each part's key follows its own piece of the curve (the left part keeps its key under the start rule)
            for (const int id : { made.second, made.first })
            {
                const NoteEdits::Scope scope (*store);
                scope.editNote (id,
                                [keepsKey = id == made.first] (NoteData& n)
                                {
                                    // Under rule 0 the left part returns false without being
                                    // transposed; the right part, and the left under other rules,
                                    // move by the pitch their own curve gives for that rule.
                                    const int rule = effectiveBendMode (n);
                                    return ! (keepsKey && rule == 0) && n.transposeBy (n.getCurvePitch (rule));
                                });
            }

            // The parts' LFOs are written into their curves
            for (const int id : { made.first, made.second })
                if (const auto note = NoteEdits::findNote (*store, id))
                    for (int i = (int) note->lfos.size() - 1; i >= 0; --i)
                        NoteEdits::bakePitchLfo (*store, id, i);

            // Expression LFOs are removed, not written into a curve. Going from the last index
            // down keeps the indices of those still to be removed valid.
            for (const int id : { made.first, made.second })
                if (const auto note = NoteEdits::findNote (*store, id))
                    for (int i = (int) note->exprLfos.size() - 1; i >= 0; --i)
                        NoteEdits::removeExprLfo (*store, id, i);

            pairs.push_back (made);
        }

        // The next drawn note takes its length from the last split's left part, read here while
        // that part still exists. A left part of 0.02 beat gives 0.03125.
        if (! pairs.empty())
            if (const auto left = NoteEdits::findNote (*store, pairs.back().first))
                ctx.tools.noteLengthSetting = std::max (shortestNewNote, left->length);

        if (mode == 1 || mode == 2)
        {
            std::vector<int> removed;

            // Filled in the order of pairs, because the removal loop below pairs the two lists by
            // index.
            for (const auto& [left, right] : pairs)
                removed.push_back (mode == 1 ? left : right);

            // The pops show the parts as the cuts left them
            ctx.document.invalidate();
            // Synced while the parts are still in the store, since the removals that follow would
            // leave the pops nothing to show.
            ctx.document.syncNotesFromStore();
            ctx.services.spawnDeletePops (removed);

            for (size_t i = 0; i < pairs.size(); ++i)
            {
                const int gone = removed[i];
                const int kept = mode == 1 ? pairs[i].second : pairs[i].first;

                // Handed over before the note goes, so whatever refers to the removed part points
                // to the surviving one by the time its id disappears.
                if (moveNoteReferences)
                    moveNoteReferences (gone, kept);

                // A group left with one note is dissolved with it
                if (const auto note = NoteEdits::findNote (*store, gone); note && note->stackGroup > 0)
                    NoteEdits::unlinkNote (*store, gone);

                store->removeNoteById (gone);
                store->publish();

                // The primary role passes to the kept part before the removed id is deselected; -1
                // stands for no primary when the kept part is not selected.
                if (selection.isPrimary (gone))
                    selection.setPrimaryId (selection.isNoteSelected (kept) ? kept : -1);

                selection.deselectNote (gone);
            }
        }
    }

    // Nothing split: the step taken for the cut goes again
    if (pairs.empty())
    {
        store->revertToLastUndoState();
        return pairs;
    }

    {
        const auto left = NoteEdits::findNote (*store, pairs.back().first);
        const double pitch = left ? left->exactPitch() : 60.0;
        lastCutPoint = { ctx.viewport.beatToX (cuts.back().beat),
                         ctx.viewport.pitchToY (pitch) + ctx.viewport.getRowHeight() * 0.5f };
    }

    ctx.document.invalidate();
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return pairs;
}

//==============================================================================
void RollRazor::selectNotesInBox (float x1, float y1, float x2, float y2, bool add)
{
    auto& selection = ctx.selection;

    // A fresh box also drops selected points and segments, not just notes; with add, the earlier
    // selection stays and the box adds to it.
    if (! add)
    {
        selection.clearNotes();
        selection.clearPrimary();
        selection.clearPoints();
        selection.clearSegments();
    }

    const auto& view = ctx.viewport;
    // The corners are sorted, so the box may be dragged in whichever direction.
    const auto box = juce::Rectangle<float>::leftTopRightBottom (std::min (x1, x2), std::min (y1, y2),
                                                                 std::max (x1, x2), std::max (y1, y2));
    const double beatLeft = view.xToBeat (box.getX()), beatRight = view.xToBeat (box.getRight());
    const float rowHeight = view.getRowHeight();

    for (const auto& note : ctx.document.notes)
    {
        // Ghosted notes and those the optional isHiddenNote callback reports are passed over, as
        // are notes that merely touch the box's side in time.
        if (note.ghosted || ! (note.start + note.length > beatLeft && note.start < beatRight)
            || (isHiddenNote && isHiddenNote (note)))
            continue;

        const float left = view.beatToX (note.start), right = view.beatToX (note.start + note.length);
        bool touched = false;

        if (note.pitchPoints.empty())
        {
            const float top = view.pitchToY (note.exactPitch());
            // Drawn in by 2 px on each side, so a box that grazes the note's border does not
            // select it.
            const auto inner = juce::Rectangle<float>::leftTopRightBottom (left + 2.0f, top + 2.0f, right - 2.0f,
                                                                           top + rowHeight - 2.0f);
            // A box dragged flat along a row (or straight down) has no height (or width) and still crosses the note
            touched = ! inner.isEmpty() && box.getX() < inner.getRight() && box.getRight() > inner.getX()
                      && box.getY() < inner.getBottom() && box.getBottom() > inner.getY();
        }
        else
        {
            const float width = right - left;
            const int n = std::max (8, (int) (width / 8.0f));
            // A bent note is caught within 0.3 of a row above or below its centre line: 6 px
            // either way with rows 20 px high.
            const float reach = rowHeight * 0.3f;

            for (int i = 0; i <= n && ! touched; ++i)
            {
                const float sx = left + width * (float) i / (float) n;

                if (sx < box.getX() || sx > box.getRight())
                    continue;

                const float sy = curveLineY (view, note, view.xToBeat (sx));
                touched = sy + reach >= box.getY() && sy - reach <= box.getBottom();
            }
        }

        if (touched)
            selection.selectNote (note.id);
    }

    // With add, this picks from the whole selection, so the primary note may be one chosen before
    // this box.
    if (selection.hasNotes())
        selection.setPrimaryId (*selection.getNoteIds().begin());
    else
        selection.clearPrimary();
}

//==============================================================================
juce::Path RollRazor::removedPartShape (const RollViewport& view, const NoteData& note, double beat, int mode)
{
    juce::Path shape;
    // Mode 1 outlines the piece from the note's start to the cut, other values the piece from the
    // cut to its end.
    const double from = mode == 1 ? note.start : beat;
    const double to = mode == 1 ? beat : note.start + note.length;
    const float left = view.beatToX (from), right = view.beatToX (to);
    const float rowHeight = view.getRowHeight();

    // A cut at or beyond the note's edge gives an empty path.
    if (! (right > left))
        return shape;

    if (note.pitchPoints.empty())
    {
        shape.addRectangle (left, view.pitchToY (note.exactPitch()), right - left, rowHeight);
        return shape;
    }

    // One step per 3 px, held to 2..256: a piece 30 px wide gets 10 steps and 11 points. The upper
    // limit bounds the path when zoomed far in.
    const int n = juce::jlimit (2, 256, (int) ((right - left) / 3.0f));
    std::vector<juce::Point<float>> line ((size_t) n + 1);

    for (int i = 0; i <= n; ++i)
    {
        const float x = left + (right - left) * (float) i / (float) n;
        line[(size_t) i] = { x, curveLineY (view, note, view.xToBeat (x)) };
    }

    const float half = rowHeight * 0.5f;
    // The outline runs along the upper edge from left to right, then back along the lower one, so
    // closing it yields a band one row high around the curve.
    shape.startNewSubPath (line.front().x, line.front().y - half);

    for (size_t i = 1; i < line.size(); ++i)
        shape.lineTo (line[i].x, line[i].y - half);

    // The test compares before it counts down, so the unsigned index visits the last point down to
    // 0 and stops without wrapping.
    for (size_t i = line.size(); i-- > 0;)
        shape.lineTo (line[i].x, line[i].y + half);

    shape.closeSubPath();
    return shape;
}

} // namespace velmora::ui

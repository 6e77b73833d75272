/*
 * Finds what lies under a point on the roll: a note, a pitch point or its handles, a curve
 * segment, a badge, a velocity stem or a note's start edge. Many lookups first narrow the notes by
 * x through notesNear, then test the exact shape on screen. Results are note ids, with -1 for a
 * miss, and the point and segment lookups add an index within the note. Selection decides much of
 * the outcome: it breaks ties between overlapping notes and gates handles and end badges. The end
 * badge's hit area also takes precedence over the points and segments of its own note.
 */
#include "ui/roll/view/RollHitTest.h"

#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Serves twice: as the largest reach of a pitch point and as the distance within which a curve
// segment is hit.
constexpr float segmentTolerance = 12.0f;
constexpr float badgeMinPixelsPerBeat = 8.0f;

float distance (juce::Point<float> a, juce::Point<float> b) noexcept { return a.getDistanceFrom (b); }

/** The distance from p to the straight segment a..b; a negative result for a segment too short to test. */
float distanceToCurveSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;

    // The length is squared, so this rejects segments shorter than about 0.03 px before the
    // division below. Callers must check for the negative result, or it would pass as a very close
    // hit.
    if (lengthSquared < 0.001f)
        return -1.0f;

    // The clamp keeps the nearest position on the segment, so a point beyond either end is
    // measured to that end.
    const float u = std::clamp (((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
    return p.getDistanceFrom ({ a.x + u * dx, a.y + u * dy });
}

} // namespace

//==============================================================================
std::vector<int> RollHitTest::notesNear (float x, float margin) const
{
    // These are positions in ctx.document.notes, not note ids, so they hold only while that list
    // is unchanged.
    return ctx.document.notesNear (ctx.viewport, x, margin);
}

bool RollHitTest::isNoteHiddenAttached (const NoteData& note) const
{
    return note.attachedTo > 0 && getAppSettings().getBool ("hideAttachedNotes");
}

//==============================================================================
bool RollHitTest::noteContains (const RollViewport& view, const NoteData& note, float x, float y, bool bodyOnly) const
{
    // The horizontal limits apply to flat and curved notes alike, so the curve tests below never
    // reach past the note's own width.
    const float nx = noteScreenX (view, note);
    const float nw = noteScreenWidth (view, note);

    if (x < nx || x > nx + nw)
        return false;

    const float rowHeight = view.getRowHeight();

    if (note.pitchPoints.empty())
    {
        const float top = view.pitchToY (note.exactPitch());
        return y >= top && y <= top + rowHeight;
    }

    // Half a row, but at least 8 px so that curves stay easy to hit when zoomed out: a 12 px row
    // gives 8, a 30 px row gives 15.
    const float tolerance = std::max (8.0f, rowHeight * 0.5f);
    const float centre = noteRowCentreY (view, note);
    // Position along the note from 0 to 1; a note with no width on screen is read at its start.
    const double u = nw > 0.0f ? std::clamp ((double) ((x - nx) / nw), 0.0, 1.0) : 0.0;
    const double offset = note.pitchOffsetAt (note.start + note.length * u);

    if (std::abs (y - (centre + pitchOffsetHeight (view, note, offset))) <= tolerance)
        return true;

    // The test above measures straight up or down, which misses steep curves: where the line
    // climbs 100 px over 10 px, a point 3 px beside it is 30 px off vertically. The loop below
    // measures the true distance to the straight lines between points instead; bodyOnly leaves
    // that out.
    if (bodyOnly || note.pitchPoints.size() < 2)
        return false;

    const juce::Point<float> pos (x, y);

    for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
    {
        const float d = distanceToCurveSegment (pos, pitchPointScreenPos (view, note, (int) i, false),
                                                pitchPointScreenPos (view, note, (int) i + 1, false));
        if (d >= 0.0f && d < tolerance)
            return true;
    }

    return false;
}

int RollHitTest::noteIndexAt (float x, float y, bool bodyOnly, bool includeGhosted) const
{
    // Despite the method's name, the result is a note id. Among overlapping notes the order is
    // primary, selected, lower pitch, later start, then shorter length.
    const NoteData* best = nullptr;

    for (const int index : notesNear (x, 0.0f))
    {
        const auto& n = ctx.document.notes[(size_t) index];

        // Runs before the primary check, so a hidden attached note is passed over even when it is
        // the primary one.
        if ((n.ghosted && ! includeGhosted) || isNoteHiddenAttached (n)
            || ! noteContains (ctx.viewport, n, x, y, bodyOnly))
            continue;

        // The primary note ends the search at once, whatever was found before it.
        if (n.id == ctx.selection.getPrimaryId())
            return n.id;

        if (best == nullptr)
        {
            best = &n;
            continue;
        }

        const bool newSelected = ctx.selection.containsNote (n.id);
        const bool bestSelected = ctx.selection.containsNote (best->id);

        // Selection outranks pitch and time, so the comparisons below apply just when both notes
        // are selected or neither is.
        if (newSelected != bestSelected)
        {
            if (newSelected)
                best = &n;
            continue;
        }

        const double newPitch = n.exactPitch(), bestPitch = best->exactPitch();

        // Pitch is the note's own, without its curve, since bent notes from different rows can
        // meet under the pointer. The lower one wins.
        if (newPitch != bestPitch)
        {
            if (newPitch < bestPitch)
                best = &n;
        }
        else if (n.start != best->start)
        {
            if (n.start > best->start)
                best = &n;
        }
        else if (n.length <= best->length)
        {
            best = &n; // shorter, or equal length: the later note
        }
    }

    return best != nullptr ? best->id : -1;
}

bool RollHitTest::handlesShown (const NoteData& note, int index) const
{
    // Must come first, because the next check uses the index to read the point.
    if (index < 0 || index >= (int) note.pitchPoints.size())
        return false;

    if (! note.pitchPoints[(size_t) index].hasHandles())
        return false;

    if (! ctx.selection.containsPoint (note.id, index))
        return false;

    // The point itself is selected, so the note has a selected point
    if (note.id == lfoEdit.getNoteId() || note.id == gesture.lfoSpanDragNoteId())
        return false;

    if (! showsPointHandles (ctx.tools.currentTool))
        return false;

    if (gesture.isSegmentBentAt (note.id, index))
        return false;

    return true;
}

int RollHitTest::pitchPointAt (const RollViewport& view, int noteId, float x, float y, bool& isInHandle) const
{
    // Looks for the ends of the handles, not the points themselves, which pitchPointHit covers.
    // isInHandle is written just on a hit, so callers must not read it after -1.
    const NoteData* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr)
        return -1;

    // Grows with the label scale: scale 1 gives 4.8 + 3 = 7.8 px, and small scales stop at 6.5.
    const float radius = std::max (4.8f * notePainter.getNoteLabelScale(), 3.5f) + 3.0f;
    const float nw = noteScreenWidth (view, *note);
    const float rowHeight = view.getRowHeight();
    const juce::Point<float> pos (x, y);

    for (int i = 0; i < (int) note->pitchPoints.size(); ++i)
    {
        const auto& p = note->pitchPoints[(size_t) i];

        if (! p.hasHandles())
            continue;

        // The point being dragged keeps its handles reachable even when handlesShown turns them
        // down, so a running drag does not lose its target.
        const bool armed =
            gesture.isPointDragRunning() && noteId == ctx.selection.getPrimaryId() && i == gesture.pointDragIndex();

        if (! armed && ! handlesShown (*note, i))
            continue;

        const auto at = pitchPointScreenPos (view, *note, i, false);

        // A handle with no offset lies on the point itself and is skipped. The in handle is tried
        // first, so it wins where both are within reach.
        if (p.inX() != 0.0 || p.inY() != 0.0)
        {
            // Handle x is a fraction of the note's width and y counts rows. It is subtracted
            // because screen y grows downwards, so 1 means one row up.
            const juce::Point<float> h (at.x + (float) p.inX() * nw, at.y - (float) p.inY() * rowHeight);
            if (distance (pos, h) < radius)
            {
                isInHandle = true;
                return i;
            }
        }

        if (p.outX() != 0.0 || p.outY() != 0.0)
        {
            const juce::Point<float> h (at.x + (float) p.outX() * nw, at.y - (float) p.outY() * rowHeight);
            if (distance (pos, h) < radius)
            {
                isInHandle = false;
                return i;
            }
        }
    }

    return -1;
}

std::pair<int, int> RollHitTest::pitchPointHit (float x, float y) const
{
    const juce::Point<float> pos (x, y);
    const float minTolerance = 5.0f; // logical units: the editor's transform scales it with the UI
    std::vector<juce::Point<float>> screen;

    auto visit = [&] (const NoteData& note) -> int
    {
        const int count = (int) note.pitchPoints.size();

        if (count == 0)
            return -1;

        juce::Rectangle<float> badge, hitRect;
        // Gives up the whole note, not just its last point, so that a click on the end badge does
        // not start on a point beneath it.
        if (curveEndBadgeRect (ctx.viewport, note, badge, hitRect) && hitRect.contains (pos))
            return -1;

        // Positions are gathered first because the reach of a point depends on both neighbours.
        // The buffer is shared between notes and resized for each visit.
        screen.resize ((size_t) count);
        for (int i = 0; i < count; ++i)
            screen[(size_t) i] = pitchPointScreenPos (ctx.viewport, note, i, true);

        for (int i = 0; i < count; ++i)
        {
            float nearest = std::numeric_limits<float>::max();
            if (i > 0)
                nearest = std::min (nearest, distance (screen[(size_t) i], screen[(size_t) i - 1]));
            if (i + 1 < count)
                nearest = std::min (nearest, distance (screen[(size_t) i], screen[(size_t) i + 1]));

            // Reach shrinks in crowded curves: neighbours 20 px apart give 8, 50 px apart hit the
            // cap of 12, and 5 px apart are raised to 5. At 0.4 of the gap two circles cannot
            // overlap; once the floor makes them overlap, the lower index wins.
            const float tolerance =
                count == 1 ? segmentTolerance : std::min (segmentTolerance, std::max (minTolerance, 0.4f * nearest));

            if (distance (pos, screen[(size_t) i]) < tolerance)
                return i;
        }

        return -1;
    };

    const auto near = notesNear (x, segmentTolerance);

    // Selected notes go first, so their points win over those of unselected notes even if the
    // latter are closer.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const int at : near)
        {
            const auto& n = ctx.document.notes[(size_t) at];

            if (n.ghosted || ctx.selection.isNoteSelected (n.id) != (pass == 0))
                continue;

            if (const int index = visit (n); index >= 0)
                return { n.id, index };
        }
    }

    return { -1, -1 };
}

std::pair<int, int> RollHitTest::segmentHit (float x, float y) const
{
    const juce::Point<float> pos (x, y);
    std::pair<int, int> best { -1, -1 };
    // Starting at the tolerance makes the strict comparison below reject anything 12 px away or
    // more, with no separate range check.
    float bestDistance = segmentTolerance;

    for (const int index : notesNear (x, 2.0f))
    {
        const auto& n = ctx.document.notes[(size_t) index];

        if (n.ghosted || n.pitchPoints.size() < 2)
            continue;

        juce::Rectangle<float> badge, hitRect;
        if (curveEndBadgeRect (ctx.viewport, n, badge, hitRect) && hitRect.contains (pos))
            continue;

        const float nx = noteScreenX (ctx.viewport, n), nw = noteScreenWidth (ctx.viewport, n);

        if (x < nx - 2.0f || x > nx + nw + 2.0f)
            continue;

        const float centre = noteRowCentreY (ctx.viewport, n);

        for (size_t i = 0; i + 1 < n.pitchPoints.size(); ++i)
        {
            const double ta = n.pitchPoints[i].t, tb = n.pitchPoints[i + 1].t;
            const float straight = distance (pitchPointScreenPos (ctx.viewport, n, (int) i, false),
                                             pitchPointScreenPos (ctx.viewport, n, (int) i + 1, false));
            // About one sample per 4 px of straight distance, held between 40 and 200: 400 px
            // gives 100 steps, while 100 px is raised to 40 so short but strongly bent segments
            // are still followed.
            const int steps = std::clamp ((int) (straight * 0.25f), 40, 200);

            for (int j = 0; j <= steps; ++j)
            {
                const double t = ta + (tb - ta) * j / steps;
                // Samples the real curve, unlike the straight lines used in noteContains. Notes of
                // almost no length are treated as unbent.
                const double offset = n.length < 0.0001 ? 0.0 : n.pitchOffsetAt (n.start + n.length * t);
                const juce::Point<float> sample (nx + (float) t * nw,
                                                 centre + pitchOffsetHeight (ctx.viewport, n, offset));
                const float d = distance (pos, sample);

                // At equal distance the segment found first stays, which matters at a point shared
                // by two segments.
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = { n.id, (int) i };
                }
            }
        }
    }

    return best;
}

//==============================================================================
bool RollHitTest::curveEndBadgeRect (const RollViewport& view, const NoteData& note, juce::Rectangle<float>& badge,
                                     juce::Rectangle<float>& hitRect) const
{
    // On false, both rectangles are left as the caller passed them, so they may be read just after
    // a true result.
    if (! ctx.selection.isNoteSelected (note.id))
        return false;

    // A note without pitch points still gets a badge if one of its LFOs has rendered points, as
    // these bend it too.
    const bool lfoWithPoints =
        std::any_of (note.lfos.begin(), note.lfos.end(), [] (const NoteLfo& l) { return ! l.renderedPoints.empty(); });

    if (note.pitchPoints.empty() && ! lfoWithPoints)
        return false;

    const float rowHeight = view.getRowHeight();
    const int mode = getAppSettings().getInt ("handleSizeMode");
    float size = 0.0f, gap = 11.0f;

    // In mode 0 the badge follows the row height up to 21 px with a fixed gap, so a 16 px row
    // gives 17. Other modes scale size and gap with the note label.
    if (mode != 0)
    {
        const float scale = notePainter.getNoteLabelScale();
        size = 19.0f * scale;
        gap = 11.0f * scale;
    }
    else
    {
        size = std::min (rowHeight + 1.0f, 21.0f);
    }

    const float endX = noteScreenX (view, note) + noteScreenWidth (view, note);
    const double endOffset = note.length < 0.0001 ? 0.0 : note.pitchOffsetAt (note.start + note.length);
    // Placed at the height where the curve ends, so the badge follows a bent note and not its row.
    const float centreY = noteRowCentreY (view, note) + pitchOffsetHeight (view, note, endOffset);

    badge = { endX + gap, centreY - size * 0.5f, size, size };

    // Pads small badges to a 28 px tall target: size 19 gets 4.5 above and below. The minimum of 4
    // takes over for sizes above 20.
    const float margin = std::max (4.0f, (28.0f - size) * 0.5f);
    // The left side gains just 1 px while the right gets the full margin, which keeps the target
    // from spreading back over the note's last point.
    hitRect = { badge.getX() - 1.0f, badge.getY() - margin, size + margin + 1.0f, size + 2.0f * margin };
    return true;
}

int RollHitTest::nearestEndBadgeAt (float x, float y) const
{
    if (ctx.selection.isNothingSelected())
        return -1;

    const float radius = 90.0f;
    float bestDistance = radius;
    int best = -1;

    // Goes through the whole document, since a badge sits to the right of its note and can be near
    // x while the note is not.
    for (const auto& n : ctx.document.notes)
    {
        juce::Rectangle<float> badge, hitRect;

        if (! curveEndBadgeRect (ctx.viewport, n, badge, hitRect))
            continue;

        const float d = badge.getCentre().getDistanceFrom ({ x, y });

        if (d < bestDistance)
        {
            bestDistance = d;
            best = n.id;
        }
    }

    return best;
}

int RollHitTest::endBadgeAt (float x, float y) const
{
    if (ctx.selection.isNothingSelected())
        return -1;

    // Where two hit areas overlap, the note that comes first in the document wins.
    for (const auto& n : ctx.document.notes)
    {
        juce::Rectangle<float> badge, hitRect;

        if (curveEndBadgeRect (ctx.viewport, n, badge, hitRect) && hitRect.contains (x, y))
            return n.id;
    }

    return -1;
}

/** The y of a note's badges: its row centre, moved with its first pitch point's value. */
static float badgeLineY (const RollViewport& view, const NoteData& note)
{
    float y = noteRowCentreY (view, note);

    if (! note.pitchPoints.empty())
        y += pitchOffsetHeight (view, note, note.pitchPoints.front().value);

    return y;
}

int RollHitTest::noteBadgeAt (float x, float y) const
{
    if (ctx.viewport.getPixelsPerBeat() < badgeMinPixelsPerBeat || ctx.document.notes.empty())
        return -1;

    // The margin equals the 24 px by which the badge box below starts left of the note; a smaller
    // one could drop a note whose badge is under the pointer.
    for (const int index : notesNear (x, 24.0f))
    {
        const auto& n = ctx.document.notes[(size_t) index];

        if (n.stackGroup <= 0 || n.ghosted)
            continue;

        // The box ends 4 px before the note, so it does not cover the note's start edge.
        const juce::Rectangle<float> box (noteScreenX (ctx.viewport, n) - 24.0f, badgeLineY (ctx.viewport, n) - 10.0f,
                                          20.0f, 20.0f);

        if (box.contains (x, y))
            return n.id;
    }

    return -1;
}

bool RollHitTest::isPitchCellOccupied (double pitch, double beat) const
{
    // Size of one pitch step, with 12 to the octave: 24 divisions give 0.5. Counts below 2 are
    // treated as ordinary semitones.
    const double step = (ctx.keyScale.getEdoDivisions() < 2 || ctx.keyScale.getEdoDivisions() == 12)
                            ? 1.0
                            : 12.0 / ctx.keyScale.getEdoDivisions();
    // Just under half a step, so a note midway between two cells does not occupy both.
    const double half = step * 0.5 - 0.000001;

    for (const auto& n : ctx.document.notes)
    {
        if (n.ghosted || std::abs (n.exactPitch() - pitch) > half)
            continue;

        // The end is exclusive, so a cell is free at the very beat where a note stops.
        if (beat < n.start || beat >= n.start + n.length)
            continue;

        // A curve that has moved more than 1 away at this beat leaves its home cell free: a note
        // at 60 bent by 1.5 does not block 60.
        if (n.pitchPoints.empty() || std::abs (n.pitchOffsetAt (beat)) <= 1.0)
            return true;
    }

    return false;
}

//==============================================================================
namespace
{
// The query borrows pointers to the notes, selection and viewport, so it is built afresh for each
// lookup and must not outlive the context. Both stem lookups use it and therefore see the same
// panel layout.
rolllanes::StemQuery makeStemQuery (const RollContext& ctx, const juce::Component& canvas,
                                    const RollExpressionPanel& exprPanel)
{
    const auto& viewport = ctx.viewport;
    rolllanes::StemQuery q;
    q.notes = &ctx.document.notes;
    q.selection = &ctx.selection;
    q.viewport = &viewport;
    // The panel's body as its painter lays it out
    q.body = rolllanes::lanePanelBodyBounds (viewport.getNoteArea(), (float) viewport.getKeyWidth(),
                                             (float) viewport.getCanvasWidth(), (float) viewport.getBottomBarHeight(),
                                             (float) viewport.getDockHeight());
    q.keyWidth = (float) viewport.getKeyWidth();
    q.rollWidth = (float) canvas.getWidth();
    q.panelOpen = exprPanel.isOpen();
    q.releaseVelocity = exprPanel.getVelocitySubTab() == 1;
    return q;
}
} // namespace

int RollHitTest::velocityStemAtX (float x) const
{
    return rolllanes::velocityStemAtX (makeStemQuery (ctx, canvas, exprPanel), x);
}

int RollHitTest::velocityStemAt (float x, float y) const
{
    return rolllanes::velocityStemAt (makeStemQuery (ctx, canvas, exprPanel), x, y);
}

//==============================================================================
int RollHitTest::noteStartEdgeAt (float x, float y) const
{
    const float rowHeight = ctx.viewport.getRowHeight();

    const auto matches = [&] (const NoteData& note)
    {
        const float startX = ctx.viewport.beatToX (note.start);
        // The zone is worked out from the note's width in pixels, so it depends on zoom as well as
        // on length.
        const float tolerance = RollCanvasPresses::noteEdgeZone ((float) note.length * ctx.viewport.getPixelsPerBeat());

        if (std::abs (x - startX) > tolerance)
            return false;

        const float rowTop = ctx.viewport.pitchToY (note.exactPitch());

        if (note.pitchPoints.empty())
            return rowTop <= y && y <= rowTop + rowHeight;

        // The curve's offset where the note starts (from a covering LFO wave, else the pitch curve)
        double t = 0.0;

        // A set originStart moves the reading position into the curve: origin 2, start 3 and
        // length 4 give t = 0.25. A negative one means the curve is read from its beginning.
        if (note.originStart >= 0.0)
            t = note.length < 0.0001 ? 0.0 : juce::jlimit (0.0, 1.0, (note.start - note.originStart) / note.length);

        double offset = evalPitchCurve (note.pitchPoints, t);

        // The first LFO that has rendered points and covers t replaces the pitch curve's offset;
        // it is not added to it.
        for (const auto& lfo : note.lfos)
            if (! lfo.renderedPoints.empty() && lfo.t0 <= t && t <= lfo.t1)
            {
                offset = evalPitchCurve (lfo.renderedPoints, t);
                break;
            }

        const float centre = rowTop + ctx.viewport.pitchSpanToHeight (note.exactPitch(), offset) + rowHeight * 0.5f;
        // Half a row either side keeps the target one row tall, as for a flat note, but centred on
        // the curve.
        return std::abs (y - centre) <= rowHeight * 0.5f;
    };

    const auto near = notesNear (x, 6.0f);

    // Selected notes are tried first, so where several start edges lie close together the one
    // already selected is grabbed.
    for (int pass = 0; pass < 2; ++pass)
        for (const int index : near)
        {
            const auto& note = ctx.document.notes[(size_t) index];
            const bool selected = note.id == ctx.selection.getPrimaryId() || ctx.selection.containsNote (note.id);

            if (selected == (pass == 0) && ! note.ghosted && ! isNoteHiddenAttached (note) && matches (note))
                return note.id;
        }

    return -1;
}

} // namespace velmora::ui

/*
 * Keeps a time span around the selected notes and repeats those notes before or after it, one span
 * length apart. Painting refits the span and stores the button and handle rectangles that the
 * painter returns; hovering and pressing test against those, so they answer for what was last
 * drawn. A press records the part in the gesture state, a drag moves an edge or counts pending
 * copies, and the release makes the copies. The span is fitted automatically until an edge is
 * dragged, and again once the selection changes. The recorded note ids must stay ascending,
 * because they are looked up by binary search.
 */
#include "ui/roll/document/RollRepeatSpan.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollRepeatSpanPainter.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int maxRepeatCopies = 64;
constexpr const char* duplicateTip =
    "Duplicate  |  Click: one copy after the span  |  Drag right: more copies  |  Drag left: copies before";

/** "1 beat", "2.5 beats", "0.063 beats": three decimals at most, no trailing zeros. */
juce::String spanLengthText (double beats)
{
    auto text = juce::String (beats, 3);

    // The zeros go before the point, so "2.000" becomes "2." and then "2". In a text without a
    // point the zeros would be real digits, and "10" would turn into "1".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text + (std::abs (beats - 1.0) <= 1e-9 ? " beat" : " beats");
}

/** What letting go of the duplicate button now makes; before beat 0 there may be no room at all. */
juce::String duplicateDragTip (int copies, bool wellLeftOfThePress)
{
    // Negative counts stand for copies before the span, so the number is shown without its sign
    // and followed by "before".
    if (copies != 0)
        return "Release: " + juce::String (std::abs (copies)) + (std::abs (copies) == 1 ? " copy" : " copies")
               + (copies < 0 ? " before" : "");

    return wellLeftOfThePress ? "No room before the song start  |  Drag right for copies after"
                              : "Drag right: copies after  |  Drag left: copies before  |  Back here: none";
}
} // namespace

double RollRepeatSpan::gridStepBeats() const
{
    return ctx.snapping.getStepBeats (ctx.viewport.getPixelsPerBeat(), ctx.snapping.getBeatsPerBar());
}

int RollRepeatSpan::gridDivisionsPerBeat() const
{
    return ctx.snapping.getDivisionsPerBeat (ctx.viewport.getPixelsPerBeat());
}

// The last grid line at or before x. The small tolerance keeps an x that rounding left just under
// a line on that line.
double RollRepeatSpan::snapDownToGridLine (double x) const
{
    const int division = ctx.snapping.getGridDivisionChoice();

    if (ctx.snapping.isDottedGrid() && division > 0)
    {
        // Dotted lines restart at each bar. Division 1 gives steps of 1.5 beats, so in 4/4 the
        // lines lie at 0, 1.5 and 3, then at 4, and x 3.2 goes down to 3.
        const double step = 1.5 / std::pow (2.0, division - 1);
        const double bar = ctx.snapping.getTimeSigNumerator() * 4.0 / ctx.snapping.getTimeSigDenominator();
        const double k = std::floor (x / bar + 1.0e-9);
        // An x a hair under a bar line already counts as in that bar, which makes the offset
        // slightly negative; the max holds it at the bar line.
        return std::max (std::floor ((x - k * bar) / step + 1.0e-6), 0.0) * step + k * bar;
    }

    const double g = gridStepBeats();
    // Without a usable grid step x is returned as it is, which also avoids dividing by 0.
    return g <= 0.0 ? x : std::floor (x / g + 1.0e-6) * g;
}

double RollRepeatSpan::snapUpToGridLine (double x) const
{
    const int division = ctx.snapping.getGridDivisionChoice();

    if (ctx.snapping.isDottedGrid() && division > 0)
    {
        const double step = 1.5 / std::pow (2.0, division - 1);
        const double bar = ctx.snapping.getTimeSigNumerator() * 4.0 / ctx.snapping.getTimeSigDenominator();
        const double s = std::floor (x / bar) * bar;
        // Capped at the next bar line, where the dotted steps start again: in 4/4 with steps of
        // 1.5, x 3.2 would go to 4.5 and ends at 4.
        return std::min (s + std::ceil ((x - s) / step - 1.0e-6) * step, s + bar);
    }

    const double g = gridStepBeats();
    return g <= 0.0 ? x : std::ceil (x / g - 1.0e-6) * g;
}

// Brings the span in line with the selection and the notes. A new selection gets a fresh fit, an
// automatic span is fitted again, and a span set by hand moves along with its content.
void RollRepeatSpan::syncRepeatSpan()
{
    std::vector<int> ids (ctx.selection.getNoteIds().begin(), ctx.selection.getNoteIds().end());
    // The extremes start the wrong way round, so a is below b only when a selected note was found.
    double a = 1.0e9, b = -1.0e9;

    for (const auto& note : ctx.document.notes)
        if (ctx.selection.containsNote (note.id))
        {
            a = std::min (a, note.start);
            b = std::max (b, note.start + note.length);
        }

    const auto fit = [this] (double lo, double hi)
    {
        if (ctx.snapping.isTimeSnapEnabled())
        {
            const double tolerance = std::max (gridStepBeats(), 1.0e-6) * 0.25;

            const double startUp = snapUpToGridLine (lo), startDown = snapDownToGridLine (lo);
            // The start normally goes out to the line before the note, but a note up to a quarter
            // step ahead of a nearer line takes that line. With steps of 1 beat, 0.9 gives 1 and
            // 0.5 gives 0.
            double start = (startUp - lo <= tolerance && startUp - lo < lo - startDown) ? startUp : startDown;
            start = std::max (0.0, start);

            const double endDown = snapDownToGridLine (hi), endUp = snapUpToGridLine (hi);
            // The mirror image for the end: 2.1 gives 2, 2.5 gives 3.
            const double end = (hi - endDown <= tolerance && hi - endDown < endUp - hi) ? endDown : endUp;

            // Both edges can land on one line: a note from 0.9 to 1.1 gives 1 and 1. The span then
            // falls back to the note's exact edges.
            if (start < end)
            {
                repeatSpanStart = start;
                repeatSpanEnd = end;
                return;
            }
        }

        repeatSpanStart = lo;
        repeatSpanEnd = hi;
    };

    // The selection's ids come in ascending order, so comparing the lists compares the sets.
    if (ids != repeatSpanNoteIds)
    {
        repeatSpanNoteIds = ids;
        repeatSpanAuto = true;

        if (b > a)
            fit (a, b);
    }
    else if (a < b)
    {
        if (repeatSpanAuto)
        {
            fit (a, b);
        }
        else if (a != repeatSpanContentStart || b != repeatSpanContentEnd)
        {
            // Each edge moves as far as its content edge, which keeps the gap or overlap set by
            // hand. Content 0 to 2 with a span of 0 to 3, moved to 1 to 3, gives a span of 1 to 4.
            repeatSpanStart += a - repeatSpanContentStart;
            repeatSpanEnd += b - repeatSpanContentEnd;

            // Shortening the notes can eat up an overlap set by hand; a span that has all but
            // vanished returns to its content.
            if (repeatSpanEnd - repeatSpanStart < 0.001)
            {
                repeatSpanStart = a;
                repeatSpanEnd = b;
            }
        }
    }

    repeatSpanContentStart = a;
    repeatSpanContentEnd = b;
}

// Returns 3 for the duplicate button, 2 for the end handle, 1 for the start handle and 0 for none.
// The grown rectangles can overlap, and the order of the tests decides which one wins.
int RollRepeatSpan::repeatSpanPartAt (juce::Point<float> p) const
{
    // Empty rectangles are ruled out before growing, as a part that is not drawn would otherwise
    // be hit near the canvas origin.
    const auto hits = [p] (const juce::Rectangle<float>& r, float grow)
    { return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.expanded (grow).contains (p); };

    if (hits (repeatSpanDuplicateRect, 2.0f))
        return 3;

    if (hits (repeatSpanEndHandleRect, 3.0f))
        return 2;

    if (hits (repeatSpanStartHandleRect, 3.0f))
        return 1;

    return 0;
}

// How many whole copies fit between beat 0 and the first note. Content from beat 5 with a span of
// 2 beats gives 2, at beats 3 and 1.
int RollRepeatSpan::repeatSpanCopiesBefore() const
{
    const double length = repeatSpanEnd - repeatSpanStart;

    // Without selected notes the content edges are still the wrong way round, so there is nothing
    // to copy.
    if (length <= 0.0 || ! (repeatSpanContentStart < repeatSpanContentEnd))
        return 0;

    return juce::jlimit (0, maxRepeatCopies, (int) std::floor (repeatSpanContentStart / length + 1.0e-9));
}

juce::String RollRepeatSpan::hoverRepeatSpan (juce::Point<float> position)
{
    const int part = repeatSpanPartAt (position);

    // Repaints only when the pointer enters or leaves a part, not on each move.
    if (part != repeatSpanHoverPart)
    {
        repeatSpanHoverPart = part;
        ctx.services.repaintCanvas();
    }

    if (part == 0)
        return {};

    ctx.services.setCanvasCursor (juce::MouseCursor::PointingHandCursor);

    if (part == 3)
        return duplicateTip;

    return juce::String ("Repeat span ") + (part == 1 ? "start" : "end")
           + "  |  Drag: a gap or an overlap between copies (snaps; Alt = free)";
}

bool RollRepeatSpan::pressRepeatSpan (const juce::MouseEvent& e)
{
    auto& spanDrag = gesture.repeatSpanDrag();

    if (! e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return false;

    const int part = repeatSpanPartAt (e.position);

    if (part == 0)
        return false;

    // A part other than 0 marks the drag as running; dragRepeatSpan and releaseRepeatSpan return
    // false without it.
    spanDrag.part = part;
    spanDrag.pendingCopies = 0;
    spanDrag.pressX = e.position.x;
    hover.setDragHintText (part == 3 ? juce::String (duplicateTip)
                                     : "Repeat span  |  Drag to add a gap or an overlap  |  Alt: no snap");
    ctx.services.repaintCanvas();
    return true;
}

bool RollRepeatSpan::dragRepeatSpan (const juce::MouseEvent& e)
{
    auto& spanDrag = gesture.repeatSpanDrag();

    if (spanDrag.part == 0)
        return false;

    if (spanDrag.part == 3)
    {
        // One copy for each span width dragged, with at least 8 px so that a short span does not
        // produce copies at the slightest move.
        const float w = std::max (ctx.viewport.getPixelsPerBeat() * (float) (repeatSpanEnd - repeatSpanStart), 8.0f);
        // Rounds to the nearest copy: with 100 px per copy, 160 px gives 2, -40 px gives 0 and -60
        // px gives -1.
        int n = (int) std::floor ((e.position.x - spanDrag.pressX) / w + 0.5f);
        n = std::min (std::max (n, -repeatSpanCopiesBefore()), maxRepeatCopies);
        spanDrag.pendingCopies = n;
        // Past half a width to the left a copy would be due, so a count of 0 there means there is
        // no room before the song start.
        hover.setDragHintText (duplicateDragTip (n, e.position.x < spanDrag.pressX - w * 0.5f));
        ctx.services.repaintCanvas();
        return true;
    }

    const bool free = e.mods.isAltDown() || ! ctx.snapping.isTimeSnapEnabled();
    // The shortest span allowed: a sixteenth of a beat when dragging freely, otherwise one grid
    // step. Four divisions per beat give 0.25, and no division within the beat gives a whole bar.
    double minimum = 0.0625;

    if (! free)
    {
        const int divisions = gridDivisionsPerBeat();
        minimum = divisions > 0 ? 1.0 / divisions : ctx.snapping.getBeatsPerBar();
    }

    const double beat = std::max (0.0, ctx.snapBeat (ctx.viewport.xToBeat (e.position.x), e.mods.isAltDown()));
    // From now on syncRepeatSpan moves the span with its notes instead of fitting it, which would
    // undo the drag at the next paint.
    repeatSpanAuto = false;

    if (spanDrag.part == 1)
        repeatSpanStart = std::min (repeatSpanEnd - minimum, beat);
    else
        repeatSpanEnd = std::max (repeatSpanStart + minimum, beat);

    hover.setDragHintText ("Repeat span: " + spanLengthText (repeatSpanEnd - repeatSpanStart));
    ctx.services.repaintCanvas();
    return true;
}

bool RollRepeatSpan::releaseRepeatSpan (const juce::MouseEvent& e)
{
    auto& spanDrag = gesture.repeatSpanDrag();

    if (spanDrag.part == 0)
        return false;

    const int part = spanDrag.part;
    spanDrag.part = 0;

    const int d = juce::roundToInt (e.mouseDownPosition.getDistanceFrom (e.position));

    if (part == 3)
    {
        // A press that moved less than 4 px is a click and makes one copy, although its pending
        // count may be 0; a real drag makes what its hint showed.
        makeRepeatCopies (d < 4 ? 1 : spanDrag.pendingCopies);
        ctx.services.notifyTutorialAction ("repeat");
    }
    else if (d > 3)
    {
        ctx.services.notifyTutorialAction ("repeatspan");
    }

    spanDrag.pendingCopies = 0;
    hover.setDragHintText ({});
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollRepeatSpan::makeRepeatCopies (int n)
{
    const double length = repeatSpanEnd - repeatSpanStart;

    if (ctx.document.getStore() == nullptr || repeatSpanNoteIds.empty() || length <= 0.0)
        return;

    // Limits copies to the left again, since a caller may ask for more than fit: -5 with room for
    // 2 becomes -2.
    if (n < 0)
        n = -std::min (repeatSpanCopiesBefore(), -n);

    if (n == 0)
        return;

    // The notes are copied out before the store is changed, so all rounds start from the same
    // originals.
    std::vector<NoteData> sources;

    for (const auto& note : ctx.document.notes)
        if (std::binary_search (repeatSpanNoteIds.begin(), repeatSpanNoteIds.end(), note.id))
            sources.push_back (note);

    if (sources.empty())
        return;

    // Pushed once, ahead of the loops, so that one undo goes back to before the first copy.
    ctx.document.getStore()->pushUndoState();
    const double shift = n > 0 ? length : -length;
    const int count = std::abs (n);
    std::vector<int> lastCopy;

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (int i = 1; i <= count; ++i)
        {
            // Each copy gets its own attach keys, tied only within the copy
            NoteRemapContext context;
            context.store = ctx.document.getStore();
            context.inPlace = true;
            // Emptied in each round, so that after the loop it holds only the copy farthest from
            // the originals, which becomes the selection.
            lastCopy.clear();

            for (const auto& source : sources)
            {
                NoteData copy = NoteEdits::takeNote (*ctx.document.getStore(), source);
                remapNoteLinkIds (context, copy);
                // Each round is offset from the originals rather than from the copy before; the
                // clamp keeps rounding from pushing a note before beat 0.
                copy.start = std::max (0.0, source.start + i * shift);
                const int id = ctx.document.getStore()->addNote (copy);

                if (id >= 0)
                    lastCopy.push_back (id);
            }
        }
    }

    // Sorted for the binary searches and for the comparison with the selection's ascending ids.
    std::sort (lastCopy.begin(), lastCopy.end());
    ctx.selection.setNoteIds (std::set<int> (lastCopy.begin(), lastCopy.end()));
    ctx.selection.setPrimaryId (lastCopy.empty() ? -1 : lastCopy.front());
    ctx.selection.clearCurveParts();
    ctx.document.syncNotesFromStore();

    // The last copy becomes the span's content and the edges move by the same distance, so the
    // next sync sees no new selection and keeps a span set by hand. Three copies of a span from 0
    // to 2 move it to 6 to 8, and another click continues at 8.
    repeatSpanNoteIds = lastCopy;
    const double moved = count * shift;
    repeatSpanStart += moved;
    repeatSpanEnd += moved;
    repeatSpanContentStart += moved;
    repeatSpanContentEnd += moved;
    ctx.services.repaintCanvas();
}

//==============================================================================
// Repeat span
void RollRepeatSpan::drawRepeatSpan (juce::Graphics& g)
{
    // Cleared first, so that a part that is not drawn this time cannot be hit.
    repeatSpanDuplicateRect = repeatSpanStartHandleRect = repeatSpanEndHandleRect = {};
    syncRepeatSpan();

    RollRepeatSpanPainter::Span span;
    span.start = repeatSpanStart;
    span.end = repeatSpanEnd;
    span.contentStart = repeatSpanContentStart;
    span.contentEnd = repeatSpanContentEnd;
    span.shown = ! repeatSpanNoteIds.empty() && ! ctx.selection.getNoteIds().empty();
    span.dragPart = gesture.repeatSpanDrag().part;
    span.hoverPart = repeatSpanHoverPart;
    span.pendingCopies = gesture.repeatSpanDrag().pendingCopies;

    bool any = false;

    for (const auto& note : ctx.document.notes)
    {
        if (! ctx.selection.containsNote (note.id))
            continue;

        // The pitch range takes in the bend as well: each point's value is an offset from the
        // note's exact pitch.
        double low = note.exactPitch(), high = low;

        for (const auto& point : note.pitchPoints)
        {
            low = std::min (low, note.exactPitch() + point.value);
            high = std::max (high, note.exactPitch() + point.value);
        }

        span.selectionStart = any ? std::min (span.selectionStart, note.start) : note.start;
        span.selectionEnd = any ? std::max (span.selectionEnd, note.start + note.length) : note.start + note.length;
        span.lowestPitch = any ? std::min (span.lowestPitch, low) : low;
        span.highestPitch = any ? std::max (span.highestPitch, high) : high;
        any = true;
    }

    // A selection whose notes are not in the working copy has no extent to draw, so the span stays
    // hidden.
    span.shown = span.shown && any;

    const auto ghosts = [this] (juce::Graphics& ghostGraphics, double shift)
    {
        for (const auto& note : ctx.document.notes)
        {
            if (! std::binary_search (repeatSpanNoteIds.begin(), repeatSpanNoteIds.end(), note.id))
                continue;

            // Shifts a copy of the note, so the preview leaves the working copy as it is.
            auto copy = note;
            copy.start += shift;
            notePainter.drawNote (ghostGraphics, copy, false);
        }
    };

    const auto rects = RollRepeatSpanPainter::paint (g, ctx.viewport, span, ghosts);
    repeatSpanDuplicateRect = rects.duplicateButton;
    repeatSpanStartHandleRect = rects.startHandle;
    repeatSpanEndHandleRect = rects.endHandle;
}

} // namespace velmora::ui

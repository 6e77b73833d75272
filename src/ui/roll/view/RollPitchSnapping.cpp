/*
 * Turns raw pitches, offsets and y positions into values the roll can use, reading the scale,
 * snapping switches, notes and view from the shared context at each call. Offsets are relative to
 * a note's whole pitch, so the methods add that pitch, decide on the absolute value and subtract
 * it again where an offset is returned. Nothing is stored between calls.
 */
#include "ui/roll/view/RollPitchSnapping.h"

#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double RollPitchSnapping::snapPitchOffsetToScale (int b, double x) const noexcept
{
    if (! ctx.keyScale.snapsToScale() || ! std::isfinite (x))
        return x;

    const double c = b + x;
    // Anything beyond the keyboard collapses to -1 or 128, which still counts as outside below.
    const int i = (int) std::clamp (std::round (c), -1.0, 128.0);

    if (ctx.snapping.isPitchSnapEnabled())
        return (double) (ctx.keyScale.snapPitchToScale (std::clamp (i, 0, 127)) - b);

    // Inside a scale row the fractional offset is left alone, so free bends survive.
    if (i >= 0 && i <= 127 && ctx.keyScale.isPitchInScale (i))
        return x;

    // The starting values -1 and 128 mean that no scale pitch was found on that side.
    int lo = -1;
    for (int q = std::min (i, 127); q >= 0; --q)
        if (ctx.keyScale.isPitchInScale (q))
        {
            lo = q;
            break;
        }

    int hi = 128;
    for (int q = std::max (i, 0); q <= 127; ++q)
        if (ctx.keyScale.isPitchInScale (q))
        {
            hi = q;
            break;
        }

    // The result stops 0.499 from the scale pitch, so it still rounds to it. In C major, base 60
    // with offset 1.2 is 61.2 between 60 and 62. The upper edge 61.501 is nearer than 60.499, so
    // the offset becomes 1.501.
    const double upperEdge = hi - 0.499;
    const double lowerEdge = lo + 0.499;

    // With no scale pitch below, only the upper edge can serve; with none at all the offset is
    // unchanged.
    if (lo < 0)
        return hi <= 127 ? upperEdge - b : x;

    if (hi <= 127 && upperEdge - c < c - lowerEdge)
        return upperEdge - b;

    return lowerEdge - b;
}

double RollPitchSnapping::clampPitchOffsetForNote (int noteId, double offset) const noexcept
{
    for (const auto& note : ctx.document.notes)
        if (note.id == noteId)
            return std::clamp (offset, (double) -note.pitch, (double) (127 - note.pitch));

    return offset;
}

void RollPitchSnapping::chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept
{
    rootOut = rootPitch;
    bassOut = -1;

    if (! ctx.snapping.addsChordBass() || noteCount <= 1)
        return;

    if (ctx.snapping.putsChordBassBelow())
    {
        bassOut = ctx.keyScale.snapPitchToScale (std::clamp (rootPitch - 12, 0, 127));
    }
    else
    {
        // The bass takes the root's place and the chord moves up an octave: root 60 becomes 72.
        bassOut = ctx.keyScale.snapPitchToScale (std::clamp (rootPitch, 0, 127));
        rootOut = rootPitch + 12;
    }
}

std::pair<int, double> RollPitchSnapping::edoTransposedPitch (const NoteData& note, int steps) const noexcept
{
    const int n = ctx.keyScale.getEdoDivisions();
    // 24 divisions give steps of 0.5 semitone; 12, or fewer than 2, give whole semitones.
    const double step = (n >= 2 && n != 12) ? 12.0 / n : 1.0;
    const double q = ctx.keyScale.snapPitchToEdo ((double) note.pitch + note.micro + steps * step);
    // The remainder may be negative: 60.5 rounds to 61 with a micro offset of -0.5.
    const double pitch = std::round (q);
    return { (int) pitch, q - pitch };
}

double RollPitchSnapping::yToRowCentrePitch (float y) const noexcept
{
    if (ctx.viewport.hasFoldedRows())
        return (double) ctx.viewport.yToNoteNumber (y);

    const float h = ctx.viewport.getRowHeight();

    if (! (h > 0.0f))
        return 127.0 - ctx.viewport.getScrollRow() + 0.5;

    // The half makes a row's centre give its whole pitch: unscrolled 20 px rows give 126 at 30 px
    // below the header.
    return 127.0 - ((double) (y - (float) ctx.viewport.getHeaderHeight()) / h + ctx.viewport.getScrollRow()) + 0.5;
}

bool RollPitchSnapping::isOutsideNoteRows (float y) const noexcept
{
    const int top = ctx.viewport.hasFoldedRows() ? ctx.viewport.getFoldedRows().front() : 127;
    const int bottom = ctx.viewport.hasFoldedRows() ? ctx.viewport.getFoldedRows().back() : 0;

    return y < ctx.viewport.noteNumberToY (top)
           || y >= ctx.viewport.noteNumberToY (bottom) + ctx.viewport.getRowHeight();
}

int RollPitchSnapping::pitchBendValueAt (const NoteData& note, double t) const
{
    const double offset = note.pitchOffsetAtT (t) + note.micro;
    // Full upward bend would reach 16384, so the clamp below ends at 16383.
    const double value = std::round (offset * ctx.getBendUnitsPerSemitone()) + 8192.0;

    if (! std::isfinite (value))
        return 8192;

    return (int) std::clamp (value, 0.0, 16383.0);
}

} // namespace velmora::ui

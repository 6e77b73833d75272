/*
 * Converts between pitches, scale notes, equal divisions of the octave, screen rows and pitch bend
 * values. The two scale snaps return their input unchanged unless both scale highlight and scale
 * lock are on, and both search up and down from the pitch for the nearest allowed note.
 * chordBassPitches reuses the whole-note snap, and pitchBendValueAt builds on
 * getBendUnitsPerSemitone.
 */
#include "PianoRollEditor.h"

#include "RollHost.h"
#include "tuning/ScaleType.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Tie-break rank of an interval above the root: root, then fifth, then third, then the rest. */
int intervalRank (int interval) noexcept
{
    if (interval == 0)
        return 7;
    if (interval == 7)
        return 6;
    if (interval == 3 || interval == 4)
        return 5;
    return 3;
}
} // namespace

bool PianoRollEditor::isPitchInScale (int pitch) const noexcept
{
    // Gives the distance above the root as 0..11, also for negative input: pitch 61 with root 2
    // gives -1, then 11. The result is used as an array index, so it must not be negative.
    const int interval = (((pitch % 12) - keyRoot) % 12 + 12) % 12;
    return ScaleType::get (scaleIndex).inScale[(size_t) interval];
}

int PianoRollEditor::snapPitchToScale (int p) const noexcept
{
    if (! scaleHighlightEnabled || ! scaleLockEnabled || isPitchInScale (p))
        return p;

    // The values -1 and 128 lie just outside the note range and mean that no scale note was found
    // on that side.
    int lo = -1;
    for (int q = std::min (p - 1, 127); q >= 0; --q)
        if (isPitchInScale (q))
        {
            lo = q;
            break;
        }

    int hi = 128;
    for (int q = std::max (p + 1, 0); q <= 127; ++q)
        if (isPitchInScale (q))
        {
            hi = q;
            break;
        }

    // When neither side has a scale note, the pitch is returned as it came.
    if (lo < 0)
        return hi <= 127 ? hi : p;

    if (hi > 127)
        return lo;

    if (p - lo < hi - p)
        return lo;

    if (p - lo > hi - p)
        return hi;

    const auto interval = [this] (int q) { return (((q % 12) - keyRoot) % 12 + 12) % 12; };
    // At equal distance the higher rank wins, and the lower note wins if ranks match. In C major,
    // 66 lies between 65 (rank 3) and 67 (rank 6) and goes to 67, while 61 goes to 60, the root.
    return intervalRank (interval (lo)) < intervalRank (interval (hi)) ? hi : lo;
}

double PianoRollEditor::snapPitchOffsetToScale (int b, double x) const noexcept
{
    if (! scaleHighlightEnabled || ! scaleLockEnabled || ! std::isfinite (x))
        return x;

    const double c = b + x;
    // Clamped while still a double, because casting a value too large for int is undefined.
    const int i = (int) std::clamp (std::round (c), -1.0, 128.0);

    // With pitch snap on, the result lands on a whole scale note. Otherwise the offset may stay
    // between notes as long as it rounds to a scale note.
    if (pitchSnapEnabled)
        return (double) (snapPitchToScale (std::clamp (i, 0, 127)) - b);

    if (i >= 0 && i <= 127 && isPitchInScale (i))
        return x;

    int lo = -1;
    for (int q = std::min (i, 127); q >= 0; --q)
        if (isPitchInScale (q))
        {
            lo = q;
            break;
        }

    int hi = 128;
    for (int q = std::max (i, 0); q <= 127; ++q)
        if (isPitchInScale (q))
        {
            hi = q;
            break;
        }

    // The edges stop at 0.499, just short of the half, so the result still rounds to the scale
    // note. In C major, base 60 with offset 0.8 is 0.301 from the lower edge and 0.701 from the
    // upper, so it becomes 0.499.
    const double upperEdge = hi - 0.499;
    const double lowerEdge = lo + 0.499;

    if (lo < 0)
        return hi <= 127 ? upperEdge - b : x;

    if (hi <= 127 && upperEdge - c < c - lowerEdge)
        return upperEdge - b;

    return lowerEdge - b;
}

double PianoRollEditor::clampPitchOffsetForNote (int noteId, double offset) const noexcept
{
    for (const auto& note : notes)
        if (note.id == noteId)
            return std::clamp (offset, (double) -note.pitch, (double) (127 - note.pitch));

    return offset;
}

void PianoRollEditor::chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept
{
    // A bassOut of -1 tells the caller there is no bass note. For root 60 the bass below is 48
    // before snapping; otherwise the bass takes 60 and the chord moves up to 72.
    rootOut = rootPitch;
    bassOut = -1;

    if (! chordAddBass || noteCount <= 1)
        return;

    if (chordBassBelow)
    {
        bassOut = snapPitchToScale (std::clamp (rootPitch - 12, 0, 127));
    }
    else
    {
        bassOut = snapPitchToScale (std::clamp (rootPitch, 0, 127));
        rootOut = rootPitch + 12;
    }
}

void PianoRollEditor::setChordBassOptions (bool addBass, bool bassBelow) noexcept
{
    chordAddBass = addBass;
    chordBassBelow = bassBelow;
}

void PianoRollEditor::setEdoGrid (int divisions, double referencePitch) noexcept
{
    edoDivisions = divisions;
    edoReferencePitch = referencePitch;
}

std::pair<int, double> PianoRollEditor::edoTransposedPitch (const NoteData& note, int steps) const noexcept
{
    const int n = edoDivisions;
    // Fewer than two divisions, or exactly 12, means plain semitone steps; 24 divisions give steps
    // of 0.5.
    const double step = (n >= 2 && n != 12) ? 12.0 / n : 1.0;
    const double q = snapPitchToEdo ((double) note.pitch + note.micro + steps * step);
    // Splits the result into the nearest note and a remainder within half a semitone: 60.4 becomes
    // note 60 and about 0.4, 60.7 becomes 61 and about -0.3.
    const double pitch = std::round (q);
    return { (int) pitch, q - pitch };
}

double PianoRollEditor::yToRowCentrePitch (float y) const noexcept
{
    if (viewport.hasFoldedRows())
        return (double) viewport.yToNoteNumber (y);

    const float h = viewport.getRowHeight();

    if (! (h > 0.0f))
        return 127.0 - viewport.getScrollRow() + 0.5;

    // The added half makes a row's centre its whole pitch. With a header of 40, rows of 20 and a
    // scroll of 10, y 50 gives 127 - 10.5 + 0.5 = 117.
    return 127.0 - ((double) (y - (float) viewport.getHeaderHeight()) / h + viewport.getScrollRow()) + 0.5;
}

bool PianoRollEditor::isOutsideNoteRows (float y) const noexcept
{
    const int top = viewport.hasFoldedRows() ? viewport.getFoldedRows().front() : 127;
    const int bottom = viewport.hasFoldedRows() ? viewport.getFoldedRows().back() : 0;

    // The lower edge is exclusive, so the first pixel past the last row already counts as outside.
    return y < viewport.noteNumberToY (top) || y >= viewport.noteNumberToY (bottom) + viewport.getRowHeight();
}

double PianoRollEditor::getBendUnitsPerSemitone() const noexcept
{
    int range = 48;

    // The clamp keeps the divisor at 1 or more. Without a host the range stays 48, about 170.67
    // units per semitone.
    if (rollHost != nullptr)
        range = std::clamp (rollHost->getMpeBendRange(), 1, 96);

    return 8192.0 / range;
}

int PianoRollEditor::pitchBendValueAt (const NoteData& note, double t) const
{
    const double offset = note.pitchOffsetAtT (t) + note.micro;
    // 8192 is the centre of the 14-bit bend range. At range 48, one semitone up gives 171 + 8192 =
    // 8363, and a full 48 would give 16384, which is clamped to 16383.
    const double value = std::round (offset * getBendUnitsPerSemitone()) + 8192.0;

    if (! std::isfinite (value))
        return 8192;

    return (int) std::clamp (value, 0.0, 16383.0);
}

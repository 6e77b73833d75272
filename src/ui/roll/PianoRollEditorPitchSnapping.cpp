/*
 * Turns pitches and pointer heights into the values the roll edits with: offsets kept to the scale
 * or the key range, chord basses, steps of an equal division, row pitches and bend values. Pitches
 * count in semitones, and the methods leave the editor as it is.
 */
#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double PianoRollEditor::snapPitchOffsetToScale (int b, double x) const noexcept
{
    if (! keyScale.snapsToScale() || ! std::isfinite (x))
        return x;

    const double c = b + x;
    const int i = (int) std::clamp (std::round (c), -1.0, 128.0);

    if (snapping.isPitchSnapEnabled())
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

    // 0.499, not 0.5, keeps the result rounding to the scale pitch. In C major, b = 60 and x = 1.3
    // give 61.3 between 60 and 62: the upper edge 61.501 is nearer than the lower 60.499, so 1.501
    // is returned.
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
    for (const auto& note : document.notes)
        if (note.id == noteId)
            return std::clamp (offset, (double) -note.pitch, (double) (127 - note.pitch));

    return offset;
}

void PianoRollEditor::chordBassPitches (int rootPitch, int noteCount, int& rootOut, int& bassOut) const noexcept
{
    rootOut = rootPitch;
    bassOut = -1;

    if (! snapping.addsChordBass() || noteCount <= 1)
        return;

    if (snapping.putsChordBassBelow())
    {
        bassOut = snapPitchToScale (std::clamp (rootPitch - 12, 0, 127));
    }
    else
    {
        // The bass takes the root's place and the chord moves up an octave: a root of 60 gives 72,
        // with the bass at 60 if that is in the scale.
        bassOut = snapPitchToScale (std::clamp (rootPitch, 0, 127));
        rootOut = rootPitch + 12;
    }
}

std::pair<int, double> PianoRollEditor::edoTransposedPitch (const NoteData& note, int steps) const noexcept
{
    const int n = keyScale.getEdoDivisions();
    const double step = (n >= 2 && n != 12) ? 12.0 / n : 1.0;
    // In 24 divisions, 3 steps up from 60 ask for 61.5, which splits into pitch 62 and -0.5 if the
    // grid keeps it.
    const double q = snapPitchToEdo ((double) note.pitch + note.micro + steps * step);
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

    // Half a row below the header, unscrolled, gives 127 - 0.5 + 0.5 = 127, so row centres land on
    // whole pitches.
    return 127.0 - ((double) (y - (float) viewport.getHeaderHeight()) / h + viewport.getScrollRow()) + 0.5;
}

bool PianoRollEditor::isOutsideNoteRows (float y) const noexcept
{
    const int top = viewport.hasFoldedRows() ? viewport.getFoldedRows().front() : 127;
    const int bottom = viewport.hasFoldedRows() ? viewport.getFoldedRows().back() : 0;

    return y < viewport.noteNumberToY (top) || y >= viewport.noteNumberToY (bottom) + viewport.getRowHeight();
}

double PianoRollEditor::getBendUnitsPerSemitone() const noexcept { return partContext.getBendUnitsPerSemitone(); }

int PianoRollEditor::pitchBendValueAt (const NoteData& note, double t) const
{
    const double offset = note.pitchOffsetAtT (t) + note.micro;
    // 8192 is no bend. At 4096 units per semitone an offset of 1.5 gives 14336, while 3 would give
    // 20480 and is held at 16383.
    const double value = std::round (offset * getBendUnitsPerSemitone()) + 8192.0;

    if (! std::isfinite (value))
        return 8192;

    return (int) std::clamp (value, 0.0, 16383.0);
}

} // namespace velmora::ui

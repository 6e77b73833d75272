/*
 * Keeps the roll's key, scale and equal-division grid, and answers questions about spelling, scale
 * membership and snapping. Setting the key rebuilds one cached spelling, which the name methods
 * read, while the scale tests look the scale up by its index on each call. The division grid is
 * separate state: its reference pitch is stored as given and only limited when it is read.
 */
#include "ui/roll/RollKeyScale.h"

#include "engine/tuning/NoteNames.h"
#include "model/tuning/ScaleType.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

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

//==============================================================================
void RollKeyScale::setKeyAndScale (bool highlight, int root, int mode, bool flats) noexcept
{
    const bool changed = highlight != highlightEnabled || root != keyRoot || mode != scaleIndex || flats != flatsChoice;
    highlightEnabled = highlight;
    keyRoot = root;
    scaleIndex = mode;
    flatsChoice = flats;

    // The spelling is also built when nothing has been published yet, so a first call that matches
    // the defaults still publishes one. The fields are assigned before this point because getMask
    // reads scaleIndex.
    if (changed || ! published.isPublished())
    {
        spelling = KeySpelling::build (root, flats, getMask(), highlight);
        published.publish (spelling);
    }
}

juce::String RollKeyScale::noteName (int note) const
{
    // Note 60 lies five octaves above note 0, so a middle C octave of 4 gives an offset of -1.
    return spellNoteName (spelling, note, effectiveMiddleCOctave() - 5);
}

juce::String RollKeyScale::pitchClassName (int pitchClass) const { return spellPitchClassInKey (spelling, pitchClass); }

juce::String RollKeyScale::getRootName() const
{
    return juce::String (letterName (spelling.rootLetter)) + accidentalText (spelling.rootAccidental);
}

std::uint16_t RollKeyScale::getMask() const noexcept { return ScaleType::get (scaleIndex).getPitchClassMask(); }

// The second remainder can be negative in C++, so 12 is added before the last one to keep the
// result in 0..11, as the inScale index needs. Pitch -1 with root 2 gives -3, then 9.
int RollKeyScale::intervalAboveRoot (int pitch) const noexcept { return (((pitch % 12) - keyRoot) % 12 + 12) % 12; }

bool RollKeyScale::contains (int pitch) const noexcept
{
    return ScaleType::get (scaleIndex).inScale[(size_t) intervalAboveRoot (pitch)];
}

int RollKeyScale::snapPitch (int p) const noexcept
{
    if (! snapsToScale() || contains (p))
        return p;

    // The start values -1 and 128 lie just outside the note range and mean that no scale note was
    // found on that side.
    int lo = -1;
    for (int q = std::min (p - 1, 127); q >= 0; --q)
        if (contains (q))
        {
            lo = q;
            break;
        }

    int hi = 128;
    for (int q = std::max (p + 1, 0); q <= 127; ++q)
        if (contains (q))
        {
            hi = q;
            break;
        }

    // With no scale note on either side, the pitch comes back unchanged.
    if (lo < 0)
        return hi <= 127 ? hi : p;

    if (hi > 127)
        return lo;

    if (p - lo < hi - p)
        return lo;

    if (p - lo > hi - p)
        return hi;

    // Only equal distances get here, and equal ranks go to the lower note. With root 0 and a major
    // scale, 66 lies between 65 (rank 3) and 67 (rank 6) and becomes 67, while 70 lies between 69
    // and 71 (both rank 3) and becomes 69.
    return intervalRank (intervalAboveRoot (lo)) < intervalRank (intervalAboveRoot (hi)) ? hi : lo;
}

//==============================================================================
void RollKeyScale::setEdoGrid (int divisions, double referencePitch) noexcept
{
    edoDivisions = divisions;
    edoReferencePitch = referencePitch;
}

double RollKeyScale::getEdoReferencePitch() const noexcept
{
    // Clamping would let a NaN through, so values that are not finite are replaced first.
    if (! std::isfinite (edoReferencePitch))
        return 60.0;

    return std::clamp (edoReferencePitch, 48.0, 84.0);
}

double RollKeyScale::snapPitchToEdo (double pitch) const noexcept
{
    if (! usesEdoGrid())
        return std::round (pitch);

    const double ref = getEdoReferencePitch();
    const double step = 12.0 / edoDivisions;
    // Steps are counted from the reference, not from note 0. With 24 divisions and reference 60
    // the step is 0.5, so 60.3 is 0.6 steps up, rounds to 1 and gives 60.5.
    return std::clamp (ref + std::round ((pitch - ref) / step) * step, 0.0, 127.0);
}

double RollKeyScale::getEdoReferenceOffset (double pitch) const noexcept
{
    if (edoDivisions == 12 || edoDivisions < 2)
        return 0.0;

    return pitch - getEdoReferencePitch();
}

juce::String RollKeyScale::edoReferenceLabel() const
{
    const double reference = getEdoReferencePitch();
    // Rounding to the nearest semitone keeps the cents within 50 either way: 60.25 reads as +25.00
    // on note 60, and 60.5 rounds up to 61 and reads as -50.00.
    const int nearest = (int) std::lround (reference);
    juce::String label = pitchClassName (nearest);
    const double cents = (reference - nearest) * 100.0;

    if (std::abs (cents) > 1.0e-6)
        label << " " << (cents > 0.0 ? "+" : "-") << juce::String (std::abs (cents), 2)
              << juce::String::charToString ((juce::juce_wchar) 0x00a2);

    return label;
}

} // namespace velmora::ui

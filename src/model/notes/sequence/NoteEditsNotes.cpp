/*
 * Changes single notes by handing scope.editNote a lambda that clamps its input and writes the
 * NoteData, and rescales the whole sequence in one pass. Curve times inside a note are fractions
 * of its length, so after a change of length the points either stretch with the note or have to be
 * remapped to keep their beats. A remap needs the old start and length: it runs before the new
 * ones are stored, or takes them from a copy of the note made earlier. CC lane times are beats and
 * are scaled directly.
 */
#include "model/notes/sequence/NoteEdits.h"

#include "model/notes/sequence/NoteCurveRefit.h"
#include "model/notes/sequence/NoteEditHelpers.h"

#include <algorithm>
#include <cmath>

// Edits of one note's fields, look and timing. Each takes the lock, finds the note by id, changes it
// and publishes; a missing id changes nothing.

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace noteedit;

// The floor is 1, since a MIDI note-on with velocity 0 counts as a note-off; the release velocity
// below may go down to 0.
bool NoteEdits::setNoteVelocity (Scope scope, int id, int velocity)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.velocity = juce::jlimit (1, 127, velocity);
                               return true;
                           });
}

bool NoteEdits::setReleaseVelocity (Scope scope, int id, int velocity)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.releaseVelocity = juce::jlimit (0, 127, velocity);
                               return true;
                           });
}

bool NoteEdits::setNoteChannel (Scope scope, int id, int channel)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.channel = juce::jlimit (0, 15, channel);
                               return true;
                           });
}

// A NaN or infinite value becomes 0.0, because NaN would slip through the comparisons of a clamp.
// Finite input such as 0.8 becomes 0.5.
bool NoteEdits::setNoteMicro (Scope scope, int id, double micro)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.micro = std::isfinite (micro) ? juce::jlimit (-0.5, 0.5, micro) : 0.0;
                               return true;
                           });
}

bool NoteEdits::setNoteGhosted (Scope scope, int id, bool ghosted)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.ghosted = ghosted;
                               return true;
                           });
}

bool NoteEdits::setNoteColours (Scope scope, int id, std::uint32_t top, std::uint32_t bottom)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.customColours = true;
                               n.colourTop = top;
                               n.colourBottom = bottom;
                               n.colourStops.clear();
                               n.designDefault = false;
                               return true;
                           });
}

bool NoteEdits::setNoteColourStops (Scope scope, int id, std::vector<ColourStop> stops)
{
    if (stops.empty())
        return false;

    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.customColours = true;
                               n.colourTop = stops.front().colour;
                               n.colourBottom = stops.back().colour;

                               // With one or two stops the top and bottom colours are enough and
                               // the list stays empty; their positions are dropped. One stop gives
                               // both ends the same colour.
                               if (stops.size() >= 3)
                                   n.colourStops = stops;
                               else
                                   n.colourStops.clear();

                               n.designDefault = false;
                               return true;
                           });
}

bool NoteEdits::setNoteDesignDefault (Scope scope, int id, bool on)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.designDefault = on;
                               return true;
                           });
}

//==============================================================================
bool NoteEdits::moveNote (Scope scope, int id, int pitch, double start)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               int p = juce::jlimit (0, 127, pitch);

                               // Pitch points are offsets from the note's pitch, so the whole
                               // curve has to fit in 0..127, not just the base pitch. With offsets
                               // from -3 to 5 the pitch may lie in 3..122, and a request for 125
                               // lands on 122.
                               if (! n.pitchPoints.empty())
                               {
                                   auto [lowest, highest] = std::minmax_element (
                                       n.pitchPoints.begin(), n.pitchPoints.end(),
                                       [] (const CurvePoint& a, const CurvePoint& b) { return a.value < b.value; });
                                   const int lo = (int) std::ceil (-lowest->value);
                                   const int hi = (int) std::floor (127.0 - highest->value);

                                   // A curve that spans too much, say -70 to 70, gives lo 70 and
                                   // hi 57. No pitch fits then, and the plain 0..127 clamp stands.
                                   if (lo <= hi)
                                       p = juce::jlimit (lo, hi, p);
                               }

                               n.pitch = p;

                               if (std::isfinite (start))
                                   n.start = std::max (0.0, start);

                               return true;
                           });
}

bool NoteEdits::setNoteLength (Scope scope, int id, double length)
{
    if (! std::isfinite (length))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               n.length = std::max (minimumNoteLength, length);
                               return true;
                           });
}

// Keeps the start and remaps the curve points so that they hold their beats: going from length 2
// to 4 passes a factor of 0.5, and a point one beat in belongs at 0.25 instead of 0.5.
bool NoteEdits::setNoteLengthScaled (Scope scope, int id, double length)
{
    if (! std::isfinite (length))
        return false;

    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               const double newLength = std::max (minimumNoteLength, length);

                               if (std::abs (newLength - n.length) > 1.0e-12 && n.length > 1.0e-4)
                                   n.remapCurveTimes (0.0, n.length / newLength);

                               n.length = newLength;

                               // Lanes without edits take their default curve again, so that the
                               // remap leaves no shifted points in them.
                               for (int lane = 0; lane < 3; ++lane)
                                   if (! n.isLaneEdited (lane))
                                       n.lanePoints (lane) = defaultLaneCurve (lane);

                               return true;
                           });
}

bool NoteEdits::resizeNote (Scope scope, int id, double start, double length)
{
    if (! std::isfinite (start) || ! std::isfinite (length))
        return false;

    return scope.editNote (id, [&] (NoteData& n) { return resizeNoteKeepingCurveBeats (n, start, length); });
}

// Fits the curves anew from the note as it was before the resize; the live note must already have
// its new start and length. The leading :: is needed because this member hides the free function
// of the same name.
bool NoteEdits::refitCurvesAfterResize (Scope scope, int id, const NoteData& initial, bool stretch)
{
    return scope.editNote (id,
                           [&] (NoteData& n)
                           {
                               ::velmora::model::refitCurvesAfterResize (n, initial, stretch);
                               return true;
                           });
}

bool resizeNoteKeepingCurveBeats (NoteData& n, double start, double length)
{
    if (! std::isfinite (start) || ! std::isfinite (length))
        return false;

    const double newStart = std::max (0.0, start);
    const double newLength = std::max (minimumNoteLength, length);

    // With the length unchanged the remap is skipped even when the start has moved: a plain move
    // carries the curves along with the note.
    if (std::abs (newLength - n.length) >= 1.0e-9 && n.length > 1.0e-4 && newLength > 1.0e-4)
    {
        // A note at 4 of length 2, resized to start 5 and length 1, passes 0.5 and 2, so a point
        // at beat 5.5 goes from 0.75 to 0.5. This still reads the old start and length, which are
        // overwritten just below.
        n.remapCurveTimes ((newStart - n.start) / n.length, n.length / newLength);
        n.refitPitchLfos();
    }

    n.start = newStart;
    n.length = newLength;
    return true;
}

void refitCurvesAfterResize (NoteData& n, const NoteData& initial, bool stretch)
{
    // Each call begins again from the initial shapes, so repeated calls during one resize do not
    // compound their remaps.
    n.pitchPoints = initial.pitchPoints;
    n.pressurePoints = initial.pressurePoints;
    n.slidePoints = initial.slidePoints;
    n.panPoints = initial.panPoints;
    n.lfos = initial.lfos;
    n.exprLfos = initial.exprLfos;
    n.chop = initial.chop;

    // A stretch ends here, since fractional times follow the new length by themselves. Lengths
    // near zero leave too, before the divisions below.
    if (stretch || n.length <= 1.0e-4 || initial.length <= 1.0e-4 || ! std::isfinite (initial.start)
        || ! std::isfinite (initial.length))
        return;

    n.remapCurveTimes ((n.start - initial.start) / initial.length, initial.length / n.length);
    n.refitPitchLfos();

    for (int lane = 0; lane < 3; ++lane)
        if (! n.isLaneEdited (lane))
            n.lanePoints (lane) = defaultLaneCurve (lane);
}

void NoteEdits::scaleTimes (Scope scope, double origin, double factor)
{
    if (! std::isfinite (origin) || ! std::isfinite (factor) || factor <= 0.0 || std::abs (factor - 1.0) <= 1.0e-12)
        return;

    // With origin 4 and factor 0.5 a note at 8 of length 2 goes to 6 with length 1. Times that
    // would fall before 0 are held there: beat 2 with factor 3 gives -2 and becomes 0.
    auto beat = [origin, factor] (double x) { return std::max (0.0, (x - origin) * factor + origin); };

    for (size_t i = 0; i < scope.notes().size(); ++i)
    {
        auto& note = scope.notes().edit (i);
        note.start = beat (note.start);
        note.length = std::max (note.length * factor, minimumNoteLength);

        // A negative originStart and a gateEnd of 0 or less are left alone, as beat() would turn a
        // -1 into a time of 0 or later.
        if (note.originStart >= 0.0)
            note.originStart = beat (note.originStart);

        if (note.gateEnd > 0.0)
            note.gateEnd = beat (note.gateEnd);
    }

    auto scalePoints = [&] (CurvePointList& points)
    {
        for (auto& p : points)
        {
            p.t = beat (p.t);
            // Handles are offsets from their point, so they take the factor but neither the origin
            // nor the clamp at 0.
            p.setInX (p.inX() * factor);
            p.setOutX (p.outX() * factor);
        }
    };

    for (auto& lane : scope.store().getCCLanes().liveLanesLocked())
    {
        scalePoints (lane.points);

        for (auto& region : lane.regions)
        {
            region.t0 = beat (region.t0);
            region.t1 = beat (region.t1);
            scalePoints (region.renderedPoints);
        }
    }

    if (! scope.store().getCCLanes().liveLanesLocked().empty())
        scope.store().getCCLanes().changedLocked();

    scope.publish();
}

} // namespace velmora::model

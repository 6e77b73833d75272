/*
 * Puts a point into a pitch curve through insertPitchPoint and, when the curve was empty before,
 * gives it two end points as well.
 */
#include "model/notes/curves/PitchPointInsert.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

int NoteEdits::addPitchPointAt (Scope scope, int id, double t, double value)
{
    const auto* note = scope.store().findNoteLocked (id);

    if (note == nullptr || ! std::isfinite (t) || ! std::isfinite (value))
        return -1;

    // Taken before the first insert, which ends the emptiness it tests.
    const bool bare = note->pitchPoints.empty();
    int index = insertPitchPoint (scope, id, t, value);

    if (index < 0 || ! bare)
        return index;

    // The start point lands in front of the new one, so its index 0 becomes 1.
    if (t > 0.01 && insertPitchPoint (scope, id, 0.0, 0.0) >= 0)
        ++index;

    if (t < 0.99)
        if (const int end = insertPitchPoint (scope, id, 1.0, value); end >= 0)
            scope.editNote (id,
                            [end] (NoteData& n)
                            {
                                n.pitchPoints[(size_t) end].setAuto (true);
                                return true;
                            });

    return index;
}

} // namespace velmora::model

/*
 * Checks how adding a pitch point through NoteEdits fills in a note's curve. Each case in the
 * table builds a fresh store with one note, adds one point by the note's id, then compares the
 * returned index and the stored points one by one. A last call uses an id that the store does not
 * hold.
 */
#include "model/notes/curves/PitchPointInsert.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pitchpointinserttest
{

TEST (PitchPointInsert, ABareNoteGetsItsEndsAndANoteWithPointsOnlyTheNewOne)
{
    const struct
    {
        bool withPoints;
        double t, value;
        // Position of the new point in the stored list. It is 0 when no start point is put before
        // it: at t = 0.005 the point is so near the start that it takes that place.
        int index;
        std::vector<std::tuple<double, double, bool>> points; // t, value, automatic
    } cases[] = {
        { false, 0.5, 2.0, 1, { { 0.0, 0.0, false }, { 0.5, 2.0, false }, { 1.0, 2.0, true } } },
        { false, 0.005, 1.0, 0, { { 0.005, 1.0, false }, { 1.0, 1.0, true } } },
        { false, 0.995, -1.0, 1, { { 0.0, 0.0, false }, { 0.995, -1.0, false } } },
        { true, 0.5, 3.0, 1, { { 0.0, 0.0, false }, { 0.5, 3.0, false }, { 1.0, 1.0, false } } },
    };

    for (const auto& c : cases)
    {
        NoteSequence store;
        NoteData note;
        note.pitch = 60;
        note.length = 2.0;

        if (c.withPoints)
            note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };

        const int id = store.addNote (note);
        EXPECT_EQ (NoteEdits::addPitchPointAt (store, id, c.t, c.value), c.index) << c.t;

        const auto points = NoteEdits::findNote (store, id)->pitchPoints;
        ASSERT_EQ (points.size(), c.points.size()) << c.t;

        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (points[i].t, std::get<0> (c.points[i])) << c.t << " point " << i;
            EXPECT_DOUBLE_EQ (points[i].value, std::get<1> (c.points[i])) << c.t << " point " << i;
            EXPECT_EQ (points[i].isAuto(), std::get<2> (c.points[i])) << c.t << " point " << i;
        }
    }

    NoteSequence empty;
    EXPECT_EQ (NoteEdits::addPitchPointAt (empty, 7, 0.5, 1.0), -1) << "a missing note";
}

} // namespace pitchpointinserttest

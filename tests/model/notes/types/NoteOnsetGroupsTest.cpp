/*
 * Runs a table of note sets through groupNotesByOnset and checks the place from 0 to 1 that each
 * note id gets back. The table varies three things: rank or interval placement, stacks split by
 * onset or one stack for the whole set, and notes whose onset was moved. Places are looked up by
 * id, so a case needs its notes numbered from 1 without gaps.
 */
#include "model/notes/types/NoteOnsetGroups.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
// Leaving originStart at -1 makes a case group by start; 0.0 is already a real earlier onset, so
// zero can't serve as the unset value.
NoteData note (int id, int pitch, double start, double originStart = -1.0)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = 1.0;
    n.originStart = originStart;
    return n;
}
} // namespace

TEST (NoteOnsetGroups, PlacesFollowRankOrIntervalInsideEachStack)
{
    // By interval, 64 between 60 and 67 lands at (64 - 60) / (67 - 60) = 4/7; by order it is the
    // middle of three ranks, 0.5. A stack with no spread gives 0.5.
    const struct
    {
        const char* name;
        std::vector<NoteData> notes;
        bool byOrder, perStack;
        std::vector<double> expected; // by note id 1, 2, ...
    } cases[] = {
        { "a single note", { note (1, 60, 0) }, true, true, { 0.5 } },
        { "unisons", { note (1, 60, 0), note (2, 60, 0) }, false, true, { 0.5, 0.5 } },
        { "triad by order", { note (1, 60, 0), note (2, 64, 0), note (3, 67, 0) }, true, true, { 0.0, 0.5, 1.0 } },
        { "triad by interval",
          { note (1, 60, 0), note (2, 64, 0), note (3, 67, 0) },
          false,
          true,
          { 0.0, 4.0 / 7.0, 1.0 } },
        { "equal pitches share the first rank",
          { note (1, 60, 0), note (2, 60, 0), note (3, 67, 0) },
          true,
          true,
          { 0.0, 0.0, 1.0 } },
        { "1/128 beat apart: one stack", { note (1, 60, 0), note (2, 72, 1.0 / 128.0) }, true, true, { 0.0, 1.0 } },
        { "1/64 beat apart: two stacks", { note (1, 60, 0), note (2, 72, 1.0 / 64.0) }, true, true, { 0.5, 0.5 } },
        { "one stack without perStack", { note (1, 60, 0), note (2, 72, 4.0) }, true, false, { 0.0, 1.0 } },
        { "a re-timed note groups by its onset before the re-timing",
          { note (1, 60, 0), note (2, 72, 3.0, 0.0) },
          false,
          true,
          { 0.0, 1.0 } },
        { "a note re-timed into a stack stays out of it",
          { note (1, 60, 0), note (2, 72, 0.0, 2.0) },
          false,
          true,
          { 0.5, 0.5 } },
    };

    for (const auto& c : cases)
    {
        const auto places = groupNotesByOnset (c.notes, c.byOrder, c.perStack);
        // A fatal check, because the loop below looks up one place for each expected value.
        ASSERT_EQ (places.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR (places.at ((int) i + 1), c.expected[i], 1e-12) << c.name << " note " << i + 1;
    }
}

#include "processor/plugin/triggers/TriggerCueRebind.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::processor;

namespace
{
NoteData note (int id, int pitch, double start, bool ghosted = false)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.ghosted = ghosted;
    return n;
}

struct BoundCue
{
    int noteId, pitch;
    double start;
    int pattern;
};

BoundCue boundCue (int noteId, int pitch, double start, int pattern) { return { noteId, pitch, start, pattern }; }
} // namespace

TEST (TriggerCueRebind, ABoundCueFindsItsNoteByPitchAndStartInItsPattern)
{
    // Pattern 1 is the bound one; the read gave its notes new ids.
    const std::map<int, NoteSequence::NoteList> patterns {
        { 1, { note (11, 60, 0.0), note (12, 64, 1.0, true), note (13, 64, 1.00005), note (14, 67, 2.0) } },
        { 2, { note (21, 60, 0.0), note (22, 72, 3.0) } },
    };
    std::vector<int> asked;
    const auto notesOf = [&patterns, &asked] (int id)
    {
        asked.push_back (id);
        const auto it = patterns.find (id);
        return it != patterns.end() ? it->second : NoteSequence::NoteList();
    };

    const struct
    {
        BoundCue cue;
        int expectedId;
        int expectedPattern;
    } cases[] = {
        { boundCue (5, 60, 0.0, 0), 11, 1 }, // no pattern named: the bound pattern
        { boundCue (5, 64, 1.0, 1), 13, 1 }, // the ghosted note is passed over; 0.00005 beat is close enough
        { boundCue (5, 67, 2.0002, 1), 5, 1 }, // the note moved more than 0.0001 beat: the old id stays
        { boundCue (5, 72, 3.0, 2), 22, 2 }, // its own pattern
        { boundCue (21, 60, 0.0, 2), 21, 2 }, // already right
        { boundCue (5, 61, 0.0, 1), 5, 1 }, // no note of that pitch
    };

    for (const auto& c : cases)
    {
        auto id = c.cue.noteId;
        asked.clear();
        const auto changed = rebindTriggerCue (c.cue.pattern, c.cue.pitch, c.cue.start, id, 1, notesOf);
        EXPECT_EQ (id, c.expectedId) << c.cue.pitch;
        EXPECT_EQ (changed, c.expectedId != c.cue.noteId) << c.cue.pitch;
        EXPECT_EQ (asked, std::vector<int> { c.expectedPattern });
    }

    // A cue bound to no note: its pattern's notes are not even read.
    auto unbound = -1;
    asked.clear();
    EXPECT_FALSE (rebindTriggerCue (1, 60, 0.0, unbound, 1, notesOf));
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (unbound, -1);
    auto id = 5;
    EXPECT_FALSE (rebindTriggerCue (1, 60, 0.0, id, 1, nullptr));
}

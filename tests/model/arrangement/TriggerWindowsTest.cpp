/*
 * Checks how scheduleTriggerWindow turns a looping or open window over a pattern into the notes of
 * one block of song time. A test describes a window, schedules the block between two beats and
 * reads what the emitter collected, such as start, origin of the curves, gate end and pass. Other
 * tests cover the note ids, which pack note, slot and pass into one int, and the check for an
 * active slot.
 */
#include "model/arrangement/TriggerWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace triggerwindowstest
{
namespace
{
NoteData noteAt (double start, double length, int pitch, int id)
{
    NoteData note;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    note.id = id;
    return note;
}

// Serves as emitter and trace at once, so a test can pass the same object for both. notes and
// passes grow together, one entry per emitted note.
struct Collect final
    : public TriggerNoteEmitter
    , public TriggerTrace
{
    std::vector<NoteData> notes;
    std::vector<double> ends;
    std::vector<long long> passes;
    std::vector<std::string> lines;

    void emit (const TriggerEmittedNote& note) override
    {
        notes.push_back (note.toNote());
        ends.push_back (note.effectiveEnd);
        passes.push_back ((long long) note.pass);
    }

    void write (const char* line) noexcept override { lines.emplace_back (line); }

    bool traced (const std::string& text) const
    {
        for (auto& line : lines)
            if (line.find (text) != std::string::npos)
                return true;

        return false;
    }
};

// A length of 0 makes the window open: it plays on without repeating. appearFloor equals the
// start, so no note sounds before the hit.
TriggerWindow windowOf (double start, double source, double length, double loopBack)
{
    TriggerWindow w;
    w.start = w.appearFloor = start;
    w.sourceBeat = source;
    w.length = length;
    w.loopBack = loopBack;
    return w;
}
} // namespace

TEST (TriggerWindows, PassesPlaceTheirNotes)
{
    struct Case
    {
        const char* what;
        TriggerWindow window;
        std::vector<NoteData> notes;
        double from, to;
        bool tie;
        std::vector<double> starts, origins, gates;
        std::vector<int> pitches;
    };

    // With loop back 2 the first pass covers 10 to 14 and each repeat plays pattern beats 2 to 4,
    // so the notes at 2 and 3 land on 14 and 15. Their gate is the pass end, 16, not their own
    // end. A note at 1 with source beat 2 and start 8 has its origin at 8 + 1 - 2 = 7 but enters
    // at 8. In an open window the gate is the note's own end.
    const Case cases[] = {
        { "a repeat with loop back plays the second half from its base",
          windowOf (10, 0, 4, 2),
          { noteAt (0, 1, 60, 1), noteAt (2, 1, 62, 2), noteAt (3, 0.5, 64, 3) },
          14,
          16,
          false,
          { 14, 15 },
          { 14, 15 },
          { 16, 16 },
          { 62, 64 } },
        { "a note before the source beat enters at the hit with its curves earlier",
          windowOf (8, 2, 4, 0),
          { noteAt (1, 3, 60, 1) },
          8,
          8.5,
          false,
          { 8 },
          { 7 },
          { 12 },
          { 60 } },
        { "untied, a note over the window end is cut and played again",
          windowOf (0, 0, 4, 0),
          { noteAt (0, 5, 60, 1) },
          3.9,
          4.1,
          false,
          { 0, 4 },
          { 0, 4 },
          { 4, 8 },
          { 60, 60 } },
        { "tied, it holds across the seam instead",
          windowOf (0, 0, 4, 0),
          { noteAt (0, 5, 60, 1) },
          3.9,
          4.1,
          true,
          { 0 },
          { 0 },
          { 1.0e9 },
          { 60 } },
        { "an open window plays on from the source beat, once",
          windowOf (10, 1, 0, 0),
          { noteAt (0, 1, 60, 1), noteAt (1, 1, 62, 2), noteAt (5, 1, 64, 3) },
          10,
          30,
          false,
          { 10, 14 },
          { 10, 14 },
          { 11, 15 },
          { 62, 64 } },
        { "an open window's note begun before the source beat starts at the hit",
          windowOf (10, 1, 0, 0),
          { noteAt (0.5, 1, 60, 1) },
          10,
          11,
          false,
          { 10 },
          { 9.5 },
          { 10.5 },
          { 60 } },
        { "nothing before the window starts",
          windowOf (10, 0, 4, 0),
          { noteAt (0, 1, 60, 1) },
          9,
          11,
          false,
          {},
          {},
          {},
          {} },
    };

    for (auto& c : cases)
    {
        Collect out;
        scheduleTriggerWindow (2, c.window, c.notes, c.from, c.to, c.tie, out);
        ASSERT_EQ (out.notes.size(), c.starts.size()) << c.what;

        for (size_t i = 0; i < out.notes.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (out.notes[i].start, c.starts[i]) << c.what;
            EXPECT_DOUBLE_EQ (out.notes[i].originStart, c.origins[i]) << c.what;
            EXPECT_DOUBLE_EQ (out.notes[i].gateEnd, c.gates[i]) << c.what;
            EXPECT_EQ (out.notes[i].pitch, c.pitches[i]) << c.what;
        }
    }
}

TEST (TriggerWindows, ABlockFarIntoTheLoopLooksAtFivePassesOrSixTied)
{
    struct Case
    {
        bool tie;
        const char* decision;
        std::vector<long long> passes;
    };

    // Passes last 1 beat, so the block from 101 to 151 spans fifty, of which five are emitted.
    // Tied notes may reach in from the pass before, so the search starts at 100. The half-beat
    // note of that pass is over by then and adds nothing.
    const Case cases[] = {
        { false, "kStart=101 kEnd=105", { 101, 102, 103, 104, 105 } },
        { true, "kStart=100 kEnd=105", { 101, 102, 103, 104, 105 } },
    };

    for (auto& c : cases)
    {
        Collect out;
        scheduleTriggerWindow (0, windowOf (0, 0, 1, 0), std::vector<NoteData> { noteAt (0, 0.5, 60, 1) }, 101, 151,
                               c.tie, out, &out);
        EXPECT_EQ (out.passes, c.passes) << c.decision;
        EXPECT_TRUE (out.traced (c.decision)) << c.decision;
        EXPECT_TRUE (out.traced ("<<< PASS CAP HIT")) << c.decision;
        EXPECT_TRUE (out.traced ("  TRIG emit slot=0 k=101 note=60 appearAt=101.0000 gateEnd=102.0000")) << c.decision;
    }
}

TEST (TriggerWindows, NoteIdsCarryNoteSlotAndPassWithoutOverflow)
{
    struct Case
    {
        int slot;
        // Wider than int, since one case uses a pass above 2 to the 40th.
        long long pass;
        int own;
        int id;
    };

    // The low 20 bits hold the note's id, the next 3 the slot and the next 8 the pass, which
    // leaves the sign bit clear. Larger values wrap: pass 300 is kept as 300 - 256 = 44, slot 9 as
    // 1, and 0x1fffff as 0xfffff.
    const Case cases[] = {
        { 0, 0, 5, 5 },
        { 7, 0, 1, (7 << 20) | 1 },
        { 1, 255, 3, ((1 | (255 << 3)) << 20) | 3 },
        { 1, 256, 3, (1 << 20) | 3 },
        { 7, 300, 0xfffff, ((7 | (44 << 3)) << 20) | 0xfffff },
        { 9, (1ll << 40) + 2, 0x1fffff, ((1 | (2 << 3)) << 20) | 0xfffff },
    };

    for (auto& c : cases)
    {
        const int id = triggerNoteId (c.slot, c.pass, c.own);
        EXPECT_EQ (id, c.id) << c.pass;
        EXPECT_GT (id, -1) << c.pass;
    }

    // A window looping for 300 passes still hands out positive ids that keep the note and the slot.
    Collect out;
    scheduleTriggerWindow (3, windowOf (0, 0, 1, 0), std::vector<NoteData> { noteAt (0, 0.5, 60, 77) }, 300, 300.5,
                           false, out);
    ASSERT_EQ (out.notes.size(), 1u);
    EXPECT_EQ (out.passes[0], 300);
    EXPECT_GT (out.notes[0].id, 0);
    EXPECT_EQ (out.notes[0].id & 0xfffff, 77);
    EXPECT_EQ ((out.notes[0].id >> 20) & 7, 3);
}

TEST (TriggerWindows, AnySlotActive)
{
    struct Slot
    {
        bool active = false;
    };

    std::vector<Slot> slots (16);
    EXPECT_FALSE (anyTriggerSlotActive (slots));
    // Only the last of 16 is active, so the scan has to reach the end. The local type has nothing
    // but an active flag, which is all the check needs.
    slots[15].active = true;
    EXPECT_TRUE (anyTriggerSlotActive (slots));
}
} // namespace triggerwindowstest

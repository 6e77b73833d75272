/*
 * Renders the same notes through two engines, one that gets an index of the notes by start and one
 * that gets none, and expects equal events. Both engines step through the same windows in the same
 * order, so whatever an engine keeps from block to block has the same history on both sides. The
 * second test hands over indexes that don't match the list and expects the result of the plain
 * scan.
 */
#include "support/NoteEngineTestSupport.h"

#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace enginetest;

namespace
{
/** Notes in no particular order: shared starts, overlaps beyond the 14 member channels, a dense chord. */
std::vector<NoteData> unorderedNotes (int chordSize)
{
    std::vector<NoteData> notes;

    for (int i = 0; i < 300; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + (i * 7) % 48;
        // 37 and 64 share no factor, so 64 notes in a row take 64 different starts from 0 to 7.875
        // beats, out of order: 0, 4.625, 1.25 and so on. After that the starts repeat, which gives
        // four or five notes on each.
        note.start = ((i * 37) % 64) * 0.125;
        note.length = 0.25 + (i % 5) * 0.3;
        note.velocity = 20 + i % 100;
        note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, (i % 3) - 1.0) };
        notes.push_back (note);
    }

    for (int i = 0; i < chordSize; ++i)
        notes.push_back (makeNote (1000 + i, 40 + i % 60, 3.0, 0.5));

    return notes;
}

struct Window
{
    double start, end;
};

/** Consecutive blocks, small gaps (the note-on window reaches back), a jump back and a jump ahead. */
std::vector<Window> windows()
{
    std::vector<Window> list;
    double beat = 0.0;

    for (int b = 0; b < 200; ++b)
    {
        const double length = 0.05 + (b % 3) * 0.01;
        list.push_back ({ beat, beat + length });
        // Every seventh block leaves 0.04 beats that no window covers: block 3 ends at 0.23 and
        // block 4 begins at 0.27.
        beat += length + ((b % 7) == 3 ? 0.04 : 0.0);
    }

    list.push_back ({ 1.0, 1.06 });
    list.push_back ({ 1.06, 1.12 });
    list.push_back ({ 7.5, 7.56 });
    return list;
}
} // namespace

TEST (NoteEngineStartOrder, TheIndexedNoteOnPassSendsExactlyWhatTheFullScanSends)
{
    // 40 notes at one beat fit the engine's window buffer; 200 make it read the whole list.
    for (const int chordSize : { 40, 200 })
    {
        SCOPED_TRACE (chordSize);

        NoteSequence sequence;
        sequence.replaceAllNotes (unorderedNotes (chordSize));
        // The guard must outlive the loop below, because notes and the raw startOrder pointer both
        // refer to what it holds.
        const auto guard = NoteSequence::acquirePublishedNotes (sequence);
        ASSERT_TRUE (guard);
        const auto& notes = guard->notes;

        NoteEngine scanning, indexed;
        scanning.prepare (48000.0);
        indexed.prepare (48000.0);
        NoteEngine::BlockSettings indexedSettings;
        indexedSettings.startOrder = guard->startOrder.data();
        indexedSettings.startOrderSize = (int) guard->startOrder.size();

        int events = 0;

        for (const auto& w : windows())
        {
            const auto expected = render (scanning, notes, w.start, w.end, 64);
            ASSERT_EQ (render (indexed, indexedSettings, notes, w.start, w.end, 64), expected)
                << "window at " << w.start;
            events += (int) expected.size();
        }

        // Two empty results would also compare equal, so this proves that the windows did produce
        // events.
        EXPECT_GT (events, 500);
    }
}

TEST (NoteEngineStartOrder, AnIndexThatDoesNotFitTheListIsIgnored)
{
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 1.0), makeNote (2, 64, 0.02, 1.0) };
    const int tooLong[] = { 0, 1, 2 };
    const int outOfRange[] = { 0, 7 };

    for (const auto& [order, size] : { std::pair<const int*, int> { tooLong, 3 }, { outOfRange, 2 } })
    {
        NoteEngine scanning, indexed;
        scanning.prepare (48000.0);
        indexed.prepare (48000.0);
        NoteEngine::BlockSettings indexedSettings;
        indexedSettings.startOrder = order;
        indexedSettings.startOrderSize = size;

        EXPECT_EQ (render (indexed, indexedSettings, notes, 0.0, 0.05, 64), render (scanning, notes, 0.0, 0.05, 64));
    }
}

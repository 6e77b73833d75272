#include "support/NoteEngineTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/ChopEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::engine;

using namespace enginetest;

// A note with a live chop stays one note in the store and plays as its pieces: the published snapshot holds the
// pieces, and the engine gives each its own note-on and note-off though they share the note's id.
namespace
{
/** A four-beat note from beat 1 chopped into four equal slices with the given gap. */
NoteData chopPlaybackNote (int id, double gap)
{
    auto note = makeNote (id, 64, 1.0, 4.0);
    note.hasChop = true;
    note.chop->slices = 4;
    note.chop->gap = gap;
    note.chop->speedEnv = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
    note.chop->slicePositions = computeCutPositions (4, note.chop->speedEnv);
    return note;
}

struct ChopPlaybackEvent
{
    bool on = false;
    int pitch = 0;
    int channel = 0;
    double beat = 0.0;
};

/** Plays the snapshot from beat 0 to 6 in blocks of blockBeats (64 samples each), through its start index,
    and returns every note-on and note-off with the beat it falls on.
*/
std::vector<ChopPlaybackEvent> playChopSnapshot (const NoteSequence::PublishedNotes& snapshot, double blockBeats)
{
    NoteEngine engine;
    engine.prepare (48000.0);
    NoteEngine::BlockSettings settings;
    settings.startOrder = snapshot.startOrder.data();
    settings.startOrderSize = (int) snapshot.startOrder.size();

    constexpr int samples = 64;
    std::vector<ChopPlaybackEvent> events;

    for (int b = 0; b * blockBeats < 6.0; ++b)
    {
        const double start = b * blockBeats;
        juce::MidiBuffer out;
        out.ensureSize (8192);
        engine.renderNotes (out, snapshot.notes, start, start + blockBeats, samples, true, settings);

        for (const auto metadata : out)
        {
            const auto message = metadata.getMessage();

            if (message.isNoteOnOrOff())
                events.push_back ({ message.isNoteOn(), message.getNoteNumber(), message.getChannel(),
                                    start + blockBeats * metadata.samplePosition / samples });
        }
    }

    return events;
}
} // namespace

TEST (NoteEngineChopPlayback, AFourSliceChopPlaysFourNoteOnsAndOffsAtItsSlicesWithSilenceInItsGaps)
{
    struct Case
    {
        double gap;
        double blockBeats;
    };

    // Gap 0 puts each piece's note-on where the last one's note-off is: at a block's edge (blocks of 0.25 and
    // 0.05 beats) and inside a block (0.03).
    for (const auto& c :
         { Case { 0.1, 0.03 }, Case { 0.1, 0.25 }, Case { 0.0, 0.03 }, Case { 0.0, 0.05 }, Case { 0.0, 0.25 } })
    {
        SCOPED_TRACE (testing::Message() << "gap " << c.gap << ", blocks of " << c.blockBeats);

        NoteSequence store;
        const int chopId = NoteEdits::addNoteAt (store, 64, 1.0, 4.0);
        NoteEdits::addNoteAt (store, 48, 0.0, 6.0);
        store.replaceNoteById (chopPlaybackNote (chopId, c.gap));

        // The store keeps the one chopped note; playback reads its four pieces under the note's id.
        const auto stored = store.copyNotes();
        ASSERT_EQ (stored.size(), 2u);
        EXPECT_EQ (std::count_if (stored.begin(), stored.end(), [] (const NoteData& n) { return n.hasChop; }), 1);

        const auto guard = NoteSequence::acquirePublishedNotes (store);
        ASSERT_TRUE (guard);
        ASSERT_EQ (guard->notes.size(), 5u);

        int pieces = 0;

        for (const auto& played : guard->notes)
        {
            EXPECT_FALSE (played.hasChop);
            pieces += played.id == chopId ? 1 : 0;
        }

        EXPECT_EQ (pieces, 4);

        const auto events = playChopSnapshot (*guard.get(), c.blockBeats);
        std::vector<ChopPlaybackEvent> ons, offs;

        for (const auto& e : events)
            if (e.pitch == 64)
                (e.on ? ons : offs).push_back (e);

        // A sample is 1/64 of a block; a note-off goes out up to two samples before its end.
        const double tolerance = c.blockBeats / 64.0 * 2.5;
        ASSERT_EQ (ons.size(), 4u);
        ASSERT_EQ (offs.size(), 4u);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (ons[(size_t) i].beat, 1.0 + i, tolerance) << "note-on " << i;
            EXPECT_NEAR (offs[(size_t) i].beat, 1.0 + i + (1.0 - c.gap), tolerance) << "note-off " << i;
            EXPECT_EQ (offs[(size_t) i].channel, ons[(size_t) i].channel) << "note-off " << i;
        }

        // Each piece ends before the next begins, so a gap is silence: no pitch-64 note sounds from an off to the
        // next on.
        for (int i = 0; i + 1 < 4; ++i)
            EXPECT_LE (offs[(size_t) i].beat, ons[(size_t) i + 1].beat + 1e-9) << "piece " << i;

        // The unchopped note beside it plays once.
        int heldOns = 0;

        for (const auto& e : events)
            heldOns += e.on && e.pitch == 48 ? 1 : 0;

        EXPECT_EQ (heldOns, 1);
    }
}

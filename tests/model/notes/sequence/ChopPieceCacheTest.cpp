// A publish plays each chopped note as its pieces; the pieces of a note unchanged since the last publish are the
// very ones that publish made, and every publish's pieces are exactly the ones a fresh cut gives.

#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace velmora::model;

namespace
{
// The three values differ and the points carry handles, so a lane with this curve can't pass for a
// flat one and each piece needs its own section of it.
CurvePointList chopCacheBentCurve()
{
    return { CurvePoint (0.0, 0.2, 0.0, 0.0, 0.1, 0.3), CurvePoint (0.4, 0.9, -0.1, 0.0, 0.1, 0.0),
             CurvePoint (1.0, 0.3) };
}

// N slices need N + 1 boundaries, from exactly 0 to exactly 1. The power of 1.5 makes them uneven:
// four slices give about 0, 0.125, 0.354, 0.650 and 1. The cast to double matters, as integer
// division would put every boundary but the last at 0.
NoteChop chopCacheUnevenChop (int slices)
{
    NoteChop chop;
    chop.slices = slices;
    chop.gap = 0.1;

    for (int k = 0; k <= slices; ++k)
        chop.slicePositions.push_back (std::pow (k / (double) slices, 1.5));

    return chop;
}

/** The notes of one publish by id, in the order it plays them. */
std::map<int, std::vector<const NoteData*>> chopCachePiecesById (const NoteSequence::PublishedNotes& snapshot)
{
    // The lists hold addresses into the snapshot, not copies. Comparing two such maps therefore
    // asks whether the very same pieces are played, and the pointers may be followed only while
    // the snapshot lives.
    std::map<int, std::vector<const NoteData*>> byId;

    for (const auto& note : snapshot.notes)
        byId[note.id].push_back (&note);

    return byId;
}

void expectChopCacheSameNotes (const NoteSequence::PublishedNotes& snapshot, const std::vector<NoteData>& fresh,
                               const std::string& what)
{
    // A fatal check inside a helper leaves only the helper, not the calling test. It is needed
    // here because the loop indexes both lists by the same i.
    ASSERT_EQ (snapshot.notes.size(), fresh.size()) << what;

    for (size_t i = 0; i < fresh.size(); ++i)
    {
        const auto& played = snapshot.notes[i];
        EXPECT_TRUE (played == fresh[i]) << what << " note " << i;
        EXPECT_EQ (played.start, fresh[i].start) << what << " note " << i;
        EXPECT_EQ (played.length, fresh[i].length) << what << " note " << i;
        EXPECT_EQ (played.pitchPoints.size(), fresh[i].pitchPoints.size()) << what << " note " << i;

        // The size check above doesn't stop the loop, so the shorter list sets the bound.
        for (size_t k = 0; k < std::min (played.pitchPoints.size(), fresh[i].pitchPoints.size()); ++k)
            EXPECT_EQ (played.pitchPoints[k].value, fresh[i].pitchPoints[k].value) << what << " note " << i;
    }
}

std::vector<NoteData> chopCacheLiveNotes (NoteSequence& store)
{
    NoteSequence::ScopedLock lock (store.getMutex());
    const auto& live = store.liveNotesLocked();
    // The returned vector is built before the lock is released at the end of the scope, so the
    // caller gets a consistent copy and needs no lock to read it.
    return std::vector<NoteData> (live.begin(), live.end());
}
} // namespace

TEST (ChopPieceCache, EveryPublishPlaysTheFreshPiecesAndKeepsThoseOfUnchangedNotes)
{
    NoteSequence store;
    std::vector<int> ids;

    for (int i = 0; i < 5; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 60 + i, i * 2.0, 1.5));

    // 0 flat lanes; 1 curved lanes and a pitch curve; 2 a pitch LFO and a lane LFO; 3 expression layers; 4 no chop
    const std::function<void (NoteData&)> setUps[] = {
        [] (NoteData& n) { n.chop = chopCacheUnevenChop (16); },
        [] (NoteData& n)
        {
            n.chop = chopCacheUnevenChop (12);
            n.pressurePoints = chopCacheBentCurve();
            n.panPoints = chopCacheBentCurve();
            n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0, -0.1, 0.0, 0.1, 0.5),
                              CurvePoint (1.0, -1.0) };
        },
        [] (NoteData& n)
        {
            n.chop = chopCacheUnevenChop (8);
            NoteLfo lfo;
            lfo.t0 = 0.2;
            lfo.t1 = 0.8;
            lfo.cycles = 6.0;
            // The wave is written by hand rather than rendered from a shape; its points lie
            // between t0 and t1.
            lfo.renderedPoints = { CurvePoint (0.2, 0.0), CurvePoint (0.5, 1.0), CurvePoint (0.8, 0.0) };
            n.lfos.push_back (lfo);
            ExprLfo lane;
            lane.t0 = 0.1;
            lane.t1 = 0.9;
            lane.renderedPoints = { CurvePoint (0.1, 0.5), CurvePoint (0.5, 0.9), CurvePoint (0.9, 0.5) };
            n.exprLfos.push_back (lane);
        },
        [] (NoteData& n)
        {
            n.chop = chopCacheUnevenChop (10);
            ExprLayer layer;
            layer.target = 0;
            layer.renderedCurve = chopCacheBentCurve();
            layer.renderedLength = n.length;
            n.exprLayers.push_back (layer);
            layer.target = 2;
            layer.renderedCurve = { CurvePoint (0.0, 0.6), CurvePoint (1.0, 0.6) };
            n.exprLayers.push_back (layer);
        },
        [] (NoteData&) {},
    };

    {
        // Batch and scope both end with this block, so the set-up is complete before the first
        // snapshot is acquired below.
        NoteSequence::ScopedBatch batch (store);
        NoteEdits::Scope scope (store);

        for (size_t i = 0; i < ids.size(); ++i)
            scope.editNote (ids[i],
                            [&] (NoteData& n)
                            {
                                setUps[i](n);
                                // Set after the set-up, from the index alone: notes 0 to 3 are
                                // chopped and note 4 is the plain one in between.
                                n.hasChop = i < 4;
                                return true;
                            });
    }

    // A reader holds the first snapshot throughout: its pieces never change under it.
    auto held = NoteSequence::acquirePublishedNotes (store);
    ASSERT_NE (held.get(), nullptr);
    // A copy by value, taken before any step runs. The last loop compares the held snapshot with
    // it, which would expose a later publish that wrote into pieces a reader still holds.
    const std::vector<NoteData> heldCopy (held->notes.begin(), held->notes.end());
    expectChopCacheSameNotes (*held.get(), expandChoppedNotes (chopCacheLiveNotes (store)), "first publish");

    struct Step
    {
        const char* what;
        int note; ///< index of the note changed, -1 none
        std::function<void (NoteData&)> change;
        bool keepsPieces = false; ///< the edit leaves the note as it was: its pieces stay too
    };

    // The steps build on each other, each starting from what the one before left, so their order
    // matters. Note 1 goes from 12 slices to 3, then 20, then 7, which makes its pieces shrink and
    // grow in turn.
    const Step steps[] = {
        { "unchanged", -1, nullptr },
        { "changed pitch", 0, [] (NoteData& n) { n.pitch += 3; } },
        { "changed chop, fewer pieces", 1, [] (NoteData& n) { n.chop = chopCacheUnevenChop (3); } },
        { "changed chop, more pieces", 1, [] (NoteData& n) { n.chop = chopCacheUnevenChop (20); } },
        { "curved lane changed", 1, [] (NoteData& n) { n.pressurePoints[1].value = 0.1; } },
        { "changed chop into an older block", 1, [] (NoteData& n) { n.chop = chopCacheUnevenChop (7); } },
        { "flat lane", 0,
          [] (NoteData& n) {
              n.slidePoints = { CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.3) };
          } },
        // Four changes in a row: the fourth is cut into the block the first one made
        { "pitch LFO moved", 2, [] (NoteData& n) { n.lfos[0].t1 = 0.95; } },
        { "lane LFO cycles", 2, [] (NoteData& n) { n.exprLfos[0].cycles = 3.0; } },
        { "gap changed", 2, [] (NoteData& n) { n.chop->gap = 0.5; } },
        { "pitch LFO moved back, more pieces", 2,
          [] (NoteData& n)
          {
              n.lfos[0].t1 = 0.8;
              n.chop = chopCacheUnevenChop (11);
          } },
        { "layer changed", 3, [] (NoteData& n) { n.exprLayers[0].renderedCurve[1].value = 0.4; } },
        { "an edit that writes the same values", 3, [] (NoteData&) {}, true },
        { "unchopped note moved", 4, [] (NoteData& n) { n.start += 0.25; } },
        { "chop switched off", 0, [] (NoteData& n) { n.hasChop = false; } },
        { "chop switched on", 0, [] (NoteData& n) { n.hasChop = true; } },
        { "unchanged again", -1, nullptr },
    };

    for (const auto& step : steps)
    {
        // Only addresses are kept from the earlier publish. They are compared further down but not
        // followed, so it does no harm if that snapshot is gone or rewritten by then.
        const auto before = chopCachePiecesById (*store.getPublishedNotes());
        const auto versionBefore = store.getVersion();

        // One publish per step, as a preview step makes: a changed note's pieces go into an older block
        if (step.note >= 0)
        {
            NoteSequence::ScopedBatch batch (store);
            NoteEdits::Scope scope (store);
            scope.editNote (ids[(size_t) step.note],
                            [&] (NoteData& n)
                            {
                                step.change (n);
                                return true;
                            });
            // Published by hand inside the batch, and the version must still rise by exactly one,
            // so closing the scope and the batch may not add another publish. This also holds for
            // the step that writes the same values.
            scope.publish();
        }
        else
        {
            // A publish without an edit counts as a version too, but has to reuse the pieces of
            // all five notes.
            store.publish();
        }

        ASSERT_EQ (store.getVersion(), versionBefore + 1) << step.what;
        const auto* snapshot = store.getPublishedNotes();
        // The content is checked against a fresh cut at every step, since pieces written over
        // older ones could keep a lane, a point or a whole piece from their previous use.
        expectChopCacheSameNotes (*snapshot, expandChoppedNotes (chopCacheLiveNotes (store)), step.what);

        // Every note the step left alone plays the very pieces it played before.
        const auto after = chopCachePiecesById (*snapshot);

        for (size_t i = 0; i < ids.size(); ++i)
        {
            // A changed note may get its pieces at any address; for it, only the content check
            // above applies.
            if ((int) i == step.note && ! step.keepsPieces)
                continue;

            // Guards the lookups below, since at() throws when the id is absent.
            ASSERT_EQ (after.count (ids[i]), 1u) << step.what;
            // Equal vectors of pointers mean the same number of pieces, in the same order, at the
            // same addresses.
            EXPECT_EQ (after.at (ids[i]), before.at (ids[i])) << step.what << " note " << i;
        }
    }

    ASSERT_EQ (held->notes.size(), heldCopy.size());

    for (size_t i = 0; i < heldCopy.size(); ++i)
        EXPECT_TRUE (held->notes[i] == heldCopy[i]) << "held note " << i;
}

TEST (ChopPieceCache, AListRewrittenInPlaceHoldsExactlyTheFreshPieces)
{
    NoteData note;
    note.id = 7;
    note.start = 1.0;
    note.length = 2.0;
    note.pressurePoints = chopCacheBentCurve();
    note.hasChop = true;

    // Declared outside the loop so that each round writes over what the last one left: 16 pieces,
    // then 4, 24 and 2.
    std::vector<NoteData> pieces;

    // A list that held more pieces, fewer, then the notes of another note
    for (const int slices : { 16, 4, 24, 2 })
    {
        note.chop = chopCacheUnevenChop (slices);
        // 16 and 24 slices get a flat slide lane, 4 and 2 a bent one. The lane thus changes
        // between two and three points on every rewrite, and leftovers from the last round would
        // show.
        note.slidePoints =
            slices % 8 == 0 ? CurvePointList { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) } : chopCacheBentCurve();
        // The overload with a list rewrites it in place and the other returns a new one. Both must
        // agree in count and content, so surplus pieces from a longer round have to go.
        chopNoteIntoPieces (note, pieces);
        const auto fresh = chopNoteIntoPieces (note);
        ASSERT_EQ (pieces.size(), fresh.size()) << slices;

        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_TRUE (pieces[i] == fresh[i]) << slices << " piece " << i;
    }

    note.hasChop = false;
    // Without a chop the list shrinks from two pieces to one, which is the note itself.
    chopNoteIntoPieces (note, pieces);
    ASSERT_EQ (pieces.size(), 1u);
    EXPECT_TRUE (pieces[0] == note);
}

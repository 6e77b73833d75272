/*
 * Checks how an arrangement of clips becomes one flat list of notes, and that ids, shared notes
 * and start order hold up when it is rebuilt. A Song keeps the arrangement, the id remap and the
 * target store together, so a second flattening in a test meets what the first one left. The tests
 * edit patterns or clips, flatten, and compare the copied notes or, for sharing and publishing,
 * the target store itself. The last test drives PatternChain directly, without a Song.
 */
#include "model/arrangement/ArrangementFlatten.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

using namespace velmora::model;

using namespace arrangementtest;

namespace
{
// The arrangement is cleared first, which leaves one pattern and one track, both with id 1. That
// is why the tests add clips of pattern 1 without looking its id up. The track pointer refers to
// this Song's own arrangement, so it must be taken after the clear.
struct Song
{
    Song()
    {
        a.clear (4);
        track = &a.tracks[0];
    }

    // The remap and the target outlive the call, so repeated calls keep the ids handed out before.
    // The result is a copy, which a later flattening does not change.
    NoteSequence::NoteList flatten (bool triggerClips = false)
    {
        flattenArrangement (remap, a, target, triggerClips);
        return target.copyNotes();
    }

    Arrangement a;
    PlaylistTrack* track = nullptr;
    NoteIdRemap remap;
    NoteSequence target;
};
} // namespace

TEST (ArrangementFlatten, LateNotesKeepTheirCurvesAndLongNotesAreGated)
{
    struct Case
    {
        const char* what;
        bool looped;
        double noteStart, noteLength, clipStart, clipLength, offset;
        double start, origin, gate;
    };

    // In the first row the clip puts pattern beat 1 at song beat 8, so the note from pattern beat
    // 0 would begin at 8 + 0 - 1 = 7. It is moved to the clip's start at 8, keeps 7 as its origin
    // and must end at 7 + 4 = 11. In the loop row the note would run from 1 to 3 but its pass ends
    // at 2, so the gate is 2. An origin or gate of -1 means that the note needs none.
    const Case cases[] = {
        { "enters a pass late", false, 0, 4, 8, 4, 1, 8, 7, 11 },
        { "starts half a beat before the pass", false, 0.5, 2, 8, 4, 1, 8, 7.5, 9.5 },
        { "runs past a loop pass", true, 1, 2, 0, 2, 0, 1, -1, 2 },
        { "fits its pass", false, 1, 1, 2, 4, 0, 3, -1, -1 },
        { "cut by the clip end", false, 1, 3, 0, 2, 0, 1, -1, 2 },
    };

    for (auto& c : cases)
    {
        Song s;
        auto& p = *s.a.patterns[0];
        addNote (p, c.noteStart, c.noteLength);
        p.loop = { c.looped, c.looped, 0.0, 2.0, -1.0, 0.0, false, true };
        s.a.addClip (*s.track, 1, c.clipStart, c.clipLength).patternOffset = c.offset;

        const auto notes = s.flatten();
        ASSERT_EQ (notes.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ (notes[0].start, c.start) << c.what;
        // The length stays that of the pattern's note even when the note is cut or entered late.
        // The sounding end is carried by gateEnd alone.
        EXPECT_DOUBLE_EQ (notes[0].length, c.noteLength) << c.what;
        EXPECT_DOUBLE_EQ (notes[0].originStart, c.origin) << c.what;
        EXPECT_DOUBLE_EQ (notes[0].gateEnd, c.gate) << c.what;
    }
}

TEST (ArrangementFlatten, CopiesShareThePatternNotesCurvesAndAnEditOfThePatternLeavesThemAlone)
{
    Song s;
    auto& p = *s.a.patterns[0];
    addNote (p, 0.0, 1.0);
    auto note = p.sequence->copyNotes()[0];
    note.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
    // copyNotes gave a copy, so the curve reaches the pattern only when the note is put back under
    // its id.
    p.sequence->replaceNoteById (note);
    s.a.addClip (*s.track, 1, 0.0, 4.0);
    s.a.addClip (*s.track, 1, 4.0, 4.0);

    const auto flat = s.flatten();
    const auto source = p.sequence->copyNotes()[0];
    ASSERT_EQ (flat.size(), 2u);
    ASSERT_EQ (source.pitchPoints.size(), 2u);

    // Equal points would not be enough here: both copies must refer to the very curve that the
    // pattern's note holds.
    for (auto& copy : flat)
        EXPECT_TRUE (copy.pitchPoints.sharesPointsWith (source.pitchPoints));

    // This copy starts out sharing its curve with source and with the flat notes. Writing to a
    // point must give it a curve of its own, or the change would show up in lists taken earlier.
    auto edited = source;
    edited.pitchPoints[1].value = -3.0;
    p.sequence->replaceNoteById (edited);

    const auto again = s.flatten();
    ASSERT_EQ (again.size(), 2u);
    EXPECT_EQ (again[0].pitchPoints, p.sequence->copyNotes()[0].pitchPoints);
    EXPECT_EQ (again[0].pitchPoints[1].value, -3.0);
    // The first list was taken before the edit, so it must still hold 2.0 while the new one holds
    // -3.0.
    EXPECT_EQ (flat[0].pitchPoints, source.pitchPoints);
    EXPECT_EQ (flat[0].pitchPoints[1].value, 2.0);
}

TEST (ArrangementFlatten, IdsStayTheSameAcrossRebuilds)
{
    Song s;
    auto& p = *s.a.patterns[0];
    addNote (p, 0, 1);
    addNote (p, 1, 1);
    // A loop count of 0 repeats the pattern until the clip is full, so a 4-beat pattern in an
    // 8-beat clip gives two passes.
    s.a.addClip (*s.track, 1, 0, 8).loopCount = 0;

    const auto ids = [] (const NoteSequence::NoteList& notes)
    {
        std::vector<int> out;

        for (auto& n : notes)
            out.push_back (n.id);

        return out;
    };

    const auto first = ids (s.flatten());
    // Ids are handed out pass by pass: 1 and 2 for the first pass, 3 and 4 for the second.
    EXPECT_EQ (first, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ (ids (s.flatten()), first);

    addNote (p, 0.5, 0.25);
    const auto notes = s.flatten();
    ASSERT_EQ (notes.size(), 6u);
    // The new note was added last, so it comes last in its pass even though it starts at 0.5,
    // before the note at 1. Its two copies take the next free ids, 5 and 6, and the four older
    // copies keep theirs.
    std::vector<int> expected { 1, 2, 5, 3, 4, 6 };
    EXPECT_EQ (ids (notes), expected);
}

// A pass of a few hundred notes outgrows its id table's first sizes: its ids still follow the notes in first-seen
// order, stay across a rebuild from scratch of the copies and answer idFor.
TEST (ArrangementFlatten, IdsOfALargePassStayTheSameAcrossRebuilds)
{
    Song s;
    auto& p = *s.a.patterns[0];

    // The notes lie 1/128 beat apart and the last one ends before beat 2.4, so none is cut or
    // moved. Every start differs from the others, also between the two passes, which lets the map
    // below use the start as its key.
    for (int i = 0; i < 300; ++i)
        addNote (p, i / 128.0, 1.0 / 64.0, 40 + i % 40);

    s.a.addClip (*s.track, 1, 0, 8).loopCount = 0;

    const auto first = s.flatten();
    ASSERT_EQ (first.size(), 600u);

    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (first[i].id, (int) i + 1) << i;

    // A new note at the end of the first pass: the kept ids stay, the new copies take the next ones
    addNote (p, 3.5, 1.0 / 64.0);
    const auto second = s.flatten();
    ASSERT_EQ (second.size(), 602u);
    // Comparing doubles exactly works here because the starts are multiples of 1/128, which binary
    // floating point holds without rounding.
    std::map<double, int> idAtStart;

    for (const auto& n : first)
        idAtStart[n.start] = n.id;

    std::set<int> newIds;

    for (const auto& n : second)
    {
        if (const auto found = idAtStart.find (n.start); found != idAtStart.end())
            EXPECT_EQ (n.id, found->second) << n.start;
        else
            newIds.insert (n.id);
    }

    // The added note starts at 3.5 and, in the second pass, at 7.5. Neither start is in the map,
    // so exactly these two ids must be new.
    EXPECT_EQ (newIds, (std::set<int> { 601, 602 }));
    EXPECT_EQ (s.remap.size(), 602);
}

TEST (ArrangementFlatten, ARebuildChangesOnlyTheCopiesOfWhatChanged)
{
    // Pattern 1 (notes n[0..2]) plays in clip A and, looped over two passes, in clip B; pattern 2 (notes
    // m[0..1], channel 2) plays in clip C. Each case edits the song between two flattenings and names the
    // (clip, pass, note) keys whose flattened notes may change, appear or go; every other note must come
    // back the same, as the very same shared note.
    struct Ids
    {
        // Ids of the clips and, in the order they were added, of the pattern notes. A case that
        // adds a note must append its id here, so that a key in its changed set can name it by
        // index.
        int a, b, c;
        std::vector<int> n, m;
    };

    using Key = std::tuple<char, int, int>; // clip letter, pass, index into n (clips A, B) or m (clip C)

    struct Case
    {
        const char* what;
        std::function<void (Song&, Ids&)> edit;
        std::set<Key> changed;
        std::set<char> remade = {}; // clips whose notes may come back as new notes with the same content
    };

    const auto firstPattern = [] (Song& s) -> Pattern& { return *s.a.patterns[0]; };
    const auto secondPattern = [] (Song& s) -> Pattern& { return *s.a.patterns[1]; };

    // A change in pattern 1 shows up three times, once in clip A and once in each pass of clip B,
    // while a change in pattern 2 touches clip C alone. A note that keeps its content must not be
    // listed, because the check below fails on a key that did not change just as it does on one
    // missing from the set.
    const Case cases[] = {
        { "nothing", [] (Song&, Ids&) {}, {} },
        { "a note of pattern 1 moves",
          [&] (Song& s, Ids& ids)
          {
              auto note = *NoteEdits::findNote (*firstPattern (s).sequence, ids.n[1]);
              note.start = 1.5;
              firstPattern (s).sequence->replaceNoteById (note);
          },
          { { 'A', 0, 1 }, { 'B', 0, 1 }, { 'B', 1, 1 } } },
        { "pattern 2 changes channel",
          [&] (Song& s, Ids&) { secondPattern (s).channel = 5; },
          { { 'C', 0, 0 }, { 'C', 0, 1 } } },
        { "a note is added to pattern 2",
          [&] (Song& s, Ids& ids) { ids.m.push_back (addNote (secondPattern (s), 2, 1, 70)); },
          { { 'C', 0, 2 } } },
        { "clip C moves",
          [] (Song& s, Ids& ids)
          {
              for (auto& clip : s.track->clips)
                  if (clip.id == ids.c)
                      clip.start = 20;
          },
          { { 'C', 0, 0 }, { 'C', 0, 1 } } },
        { "clip B plays an earlier named state of pattern 1",
          [&] (Song& s, Ids& ids)
          {
              auto& sequence = *firstPattern (s).sequence;
              // State "one" holds the three first notes. A fourth is added and logged as "two",
              // which makes "two" the current state, so clip B must read the saved notes of "one".
              // B therefore sounds as before, while clip A follows the live pattern and gains the
              // note with index 3.
              const int earlier = NoteEdits::logState (sequence, "one");
              ids.n.push_back (addNote (firstPattern (s), 3, 1));
              NoteEdits::logState (sequence, "two");

              for (auto& clip : s.track->clips)
                  if (clip.id == ids.b)
                      clip.state = earlier;
          },
          { { 'A', 0, 3 } },
          { 'B' } },
        { "clip A goes",
          [] (Song& s, Ids& ids) { Arrangement::removeClips (*s.track, { ids.a }); },
          { { 'A', 0, 0 }, { 'A', 0, 1 }, { 'A', 0, 2 } } },
    };

    struct Flat
    {
        // The pointer tells whether it is the very same note, the fields whether it sounds the
        // same. The two are kept apart because a remade note may differ in the first but not in
        // the second.
        notestore::NotePtr note;
        std::tuple<double, int, int, double, double> fields; // start, channel, pitch, gate end, origin start
    };

    const auto flattenById = [] (Song& s)
    {
        const auto count = flattenArrangement (s.remap, s.a, s.target, false);
        std::map<int, Flat> byId;
        // The live notes are read in place instead of copied, since the comparison needs their
        // pointers. The lock must be held for as long as the list is used.
        const NoteSequence::ScopedLock lock (s.target.getMutex());
        const auto& notes = s.target.liveNotesLocked();

        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            auto& n = notes[i];
            byId[n.id] = { notes.pointerAt (i), { n.start, n.channel, n.pitch, n.gateEnd, n.originStart } };
        }

        // The map merges notes with equal ids, so a size below the count would mean that two
        // copies got the same id.
        EXPECT_EQ ((int) byId.size(), count);
        EXPECT_EQ (s.remap.keptNotes(), count); // nothing kept beyond what the last flattening played
        return byId;
    };

    for (auto& c : cases)
    {
        Song s;
        Ids ids;
        auto& p = firstPattern (s);
        auto& q = s.a.addPattern ("two", 4);
        q.channel = 2;

        for (int i = 0; i < 3; ++i)
            ids.n.push_back (addNote (p, i, 1, 60 + i));

        for (int i = 0; i < 2; ++i)
            ids.m.push_back (addNote (q, i * 0.5, 0.5, 50 + i));

        // Clip A plays one pass in beats 0 to 4, clip B two passes from 4 to 12, and clip C
        // follows from 12 to 16. With three notes in pattern 1 and two in pattern 2 that makes 3 +
        // 6 + 2 notes.
        ids.a = s.a.addClip (*s.track, p.id, 0, 4).id;
        auto& b = s.a.addClip (*s.track, p.id, 4, 8);
        b.loopCount = 0;
        ids.b = b.id;
        ids.c = s.a.addClip (*s.track, q.id, 12, 4).id;

        const auto before = flattenById (s);
        ASSERT_EQ (before.size(), 3u + 6u + 2u) << c.what;
        c.edit (s, ids);
        const auto after = flattenById (s);

        std::set<int> changed;

        // The keys become ids only after the second flattening, when an added note has been given
        // its id. For a clip that went, the remap must still answer with the id the notes had, or
        // the ids would not match those in the earlier map.
        for (auto& [letter, pass, index] : c.changed)
        {
            const int clip = letter == 'A' ? ids.a : letter == 'B' ? ids.b : ids.c;
            const int note = letter == 'C' ? ids.m[(size_t) index] : ids.n[(size_t) index];
            changed.insert (s.remap.idFor (clip, pass, note));
        }

        std::set<int> remadeIds;

        // Both passes and all notes of the clip are taken, even a note that its state does not
        // play. An id too many does no harm, as the set only lifts the demand for the same
        // pointer.
        for (const char letter : c.remade)
            for (int pass = 0; pass < 2; ++pass)
                for (const int note : letter == 'C' ? ids.m : ids.n)
                    remadeIds.insert (s.remap.idFor (letter == 'A'   ? ids.a
                                                     : letter == 'B' ? ids.b
                                                                     : ids.c,
                                                     pass, note));

        // Ids from both sides are needed: a note that went is only in the earlier map, a note that
        // appeared only in the later one.
        std::set<int> all;

        for (auto* list : { &before, &after })
            for (auto& entry : *list)
                all.insert (entry.first);

        for (const int id : all)
        {
            const auto was = before.find (id), is = after.find (id);
            // A note counts as the same only if it is in both maps with equal fields, so coming,
            // going and changing all fall under one test.
            const bool same = was != before.end() && is != after.end() && was->second.fields == is->second.fields;
            EXPECT_EQ (same, changed.count (id) == 0) << c.what << ", note " << id;

            if (same && remadeIds.count (id) == 0)
                EXPECT_EQ (was->second.note, is->second.note) << c.what << ", note " << id;
        }
    }
}

// The flattening hands the target what it knows of the copies (ids, link groups, start order, what publishing looks
// for) rather than have it read them: the target publishes as a store that reads every note does.
TEST (ArrangementFlatten, PublishesAsAStoreThatReadsEveryNote)
{
    struct Case
    {
        const char* what;
        int stackGroup;
        bool ratioFollower, chopped, secondClipTakesFirstId;
        size_t published;
    };

    // Three notes in two clips give six copies. A chopped note with two slices is published as two
    // notes, which adds one for each clip and makes eight.
    const Case cases[] = {
        { "clips on two tracks, copies out of start order", 0, false, false, false, 6 },
        { "a note in a link group", 9, false, false, false, 6 },
        { "a ratio follower", 0, true, false, false, 6 },
        { "a chopped note", 0, false, true, false, 8 },
        { "two clips with one id", 0, false, false, true, 6 },
    };

    for (auto& c : cases)
    {
        Song s;
        auto& p = *s.a.patterns[0];
        addNote (p, 0.5, 1.0);
        addNote (p, 0.0, 0.5);
        addNote (p, 2.0, 1.0, 64);
        auto notes = p.sequence->copyNotes();
        notes[0].stackGroup = c.stackGroup;
        notes[0].hasChop = c.chopped;

        if (c.chopped)
        {
            notes[0].chop->slices = 2;
            notes[0].chop->slicePositions = { 0.0, 0.5, 1.0 };
        }

        // The ratio 3/2 is about 7 semitones. With root and follower both at pitch 60, 67 lies 7
        // away from the follower's own pitch and 55 only 5 away, so the octave below wins.
        if (c.ratioFollower)
        {
            notes[1].ratioKey = 1;
            notes[0].ratioFrom = 1;
            notes[0].ratioNum = 3;
            notes[0].ratioDen = 2;
        }

        for (auto& note : notes)
            p.sequence->replaceNoteById (note);

        auto& first = s.a.addClip (*s.track, 1, 0, 4);
        // This clip starts one beat after the first and overlaps it. Its notes start at 1.5, 1 and
        // 3 against 0.5, 0 and 2, so the two tracks must be merged to get the start order.
        auto& second = s.a.addClip (s.a.addTrack ("two"), 1, 1, 4);

        // Two clips with one id give the same clip, pass and note for different copies. The check
        // for six distinct ids further down makes sure that they still do not share an id.
        if (c.secondClipTakesFirstId)
            second.id = first.id;

        s.flatten();
        NoteSequence reference;
        {
            // The reference store gets the same shared notes but none of the flattening's
            // knowledge about them, so it has to work everything out itself.
            const NoteSequence::ScopedLock lock (s.target.getMutex());
            reference.setRepairedNotes (NoteSequence::SharedNoteList (s.target.liveNotesLocked().pointers()));
        }

        auto flat = NoteSequence::acquirePublishedNotes (s.target);
        auto read = NoteSequence::acquirePublishedNotes (reference);
        ASSERT_TRUE (flat && read) << c.what;
        ASSERT_EQ (read->notes.size(), c.published) << c.what;
        ASSERT_EQ (flat->notes.size(), c.published) << c.what;
        EXPECT_EQ (flat->startOrder, read->startOrder) << c.what;
        // Agreeing with the reference is not enough, as both could be wrong in the same way, so
        // the order is also worked out afresh from the published notes.
        EXPECT_EQ (flat->startOrder, notestore::startOrderOf (flat->notes)) << c.what;
        for (size_t i = 0; i < c.published; ++i)
        {
            EXPECT_EQ (flat->notes[i].id, read->notes[i].id) << c.what << ", note " << i;
            EXPECT_EQ (flat->notes[i].pitch, read->notes[i].pitch) << c.what << ", note " << i;
            EXPECT_DOUBLE_EQ (flat->notes[i].start, read->notes[i].start) << c.what << ", note " << i;
        }

        const auto copies = s.target.copyNotes();
        std::set<int> ids;

        for (auto& copy : copies)
            ids.insert (copy.id);

        EXPECT_EQ (ids.size(), 6u) << c.what;

        // A fifth above its root, in the octave nearest its own pitch
        if (c.ratioFollower)
            EXPECT_EQ (copies[0].pitch, 55) << c.what;

        // Adding a note shows which id each store holds to be the next free one. This changes both
        // stores, so it comes after the other comparisons.
        EXPECT_EQ (s.target.addNote (NoteData {}), reference.addNote (NoteData {})) << c.what;
        EXPECT_EQ (NoteEdits::newStackGroupId (s.target), NoteEdits::newStackGroupId (reference)) << c.what;
    }
}

// The start order the flattening hands over is the one the store would sort: passes that follow one another on a
// track, tracks that overlap, notes moved to the start of a pass they enter late, and a track of clips that each
// start before the last.
TEST (ArrangementFlatten, TheStartOrderHandedOverIsTheStoresOwn)
{
    for (const int clipsBackwards : { 0, 80 })
    {
        Song s;
        auto& p = *s.a.patterns[0];

        // Steps of 7 modulo 16 visit all sixteen quarter-beat places between 0 and 3.75 out of
        // order: 0, 1.75, 3.5, 1.25 and so on. The last eight notes repeat the starts of the first
        // eight, so the order also has ties to settle.
        for (int i = 0; i < 24; ++i)
            addNote (p, (i * 7 % 16) * 0.25, 0.5 + (i % 3) * 0.5, 50 + i);

        for (int t = 0; t < 3; ++t)
        {
            auto& track = t == 0 ? *s.track : s.a.addTrack ("t");

            for (int c = 0; c < 4; ++c)
            {
                // Clips on one track follow each other without a gap, while the tracks are shifted
                // by 0.75 beats and overlap. The offsets of 0, 0.5 and 1 make some passes begin
                // inside a note, which is then moved to the start of the pass.
                auto& clip = s.a.addClip (track, 1, c * 4.0 + t * 0.75, 4.0);
                clip.patternOffset = (c + t) % 3 * 0.5;
                clip.loopCount = c % 2 == 0 ? 0 : 1;
            }
        }

        // The clips start at 400, 398 and so on down to 242, far behind the others, and touch
        // without overlapping.
        for (int c = 0; c < clipsBackwards; ++c)
            s.a.addClip (s.a.tracks.back(), 1, 400.0 - c * 2.0, 2.0);

        const auto notes = s.flatten();
        auto published = NoteSequence::acquirePublishedNotes (s.target);
        ASSERT_TRUE (published);
        ASSERT_EQ (published->notes.size(), notes.size());
        EXPECT_GT (notes.size(), 200u);
        EXPECT_EQ (published->startOrder, notestore::startOrderOf (published->notes)) << clipsBackwards;
    }
}

TEST (ArrangementFlatten, MutesKindsAndChannels)
{
    struct Case
    {
        const char* what;
        bool clipMuted, trackMuted, trackSolo, triggerPattern, triggerClips;
        size_t notes;
    };

    // A muted track stays silent even when it is solo. The last three rows show that a pass takes
    // clips of one kind only: triggers when triggerClips is set, notes otherwise.
    const Case cases[] = {
        { "plain", false, false, false, false, false, 1 },
        { "muted clip", true, false, false, false, false, 0 },
        { "muted track, even when solo", false, true, true, false, false, 0 },
        { "trigger clip, note pass", false, false, false, true, false, 0 },
        { "trigger clip, trigger pass", false, false, false, true, true, 1 },
        { "note clip, trigger pass", false, false, false, false, true, 0 },
    };

    for (auto& c : cases)
    {
        Song s;
        auto& p = *s.a.patterns[0];
        // Set before the clip is added, because addClip takes the clip's kind from the pattern at
        // that moment.
        p.isTrigger = c.triggerPattern;
        p.channel = 3;
        addNote (p, 0, 1);
        s.a.addClip (*s.track, 1, 0, 4).muted = c.clipMuted;
        s.track->muted = c.trackMuted;
        s.track->solo = c.trackSolo;

        const auto notes = s.flatten (c.triggerClips);
        ASSERT_EQ (notes.size(), c.notes) << c.what;

        if (! notes.empty())
            EXPECT_EQ (notes[0].channel, 3) << c.what;
    }

    // A note with a channel of its own keeps it, here 5, whereas the notes above had none and took
    // the pattern's 3.
    Song s;
    auto& p = *s.a.patterns[0];
    p.channel = 3;
    NoteEdits::setNoteChannel (*p.sequence, addNote (p, 0, 1), 5);
    s.a.addClip (*s.track, 1, 0, 4);
    s.a.addClip (*s.track, 42, 4, 4); // no such pattern: nothing
    const auto notes = s.flatten();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].channel, 5);
}

TEST (ArrangementFlatten, PublishesOnceAndTakesTheFirstClipsLanes)
{
    Song s;
    auto& first = *s.a.patterns[0];
    auto& second = s.a.addPattern ("two", 4);
    // One lane against two, so the number of lanes in the target tells which pattern they came
    // from.
    first.sequence->getCCLanes().addLane (7, "vol");
    second.sequence->getCCLanes().addLane (1, "mod");
    second.sequence->getCCLanes().addLane (2, "br");

    for (int i = 0; i < 10; ++i)
        addNote (second, i * 0.25, 0.25);

    s.a.addClip (*s.track, 1, 0, 4).muted = true;
    s.a.addClip (*s.track, 2, 4, 4);

    const auto before = s.target.getVersion();
    EXPECT_EQ (flattenArrangement (s.remap, s.a, s.target, false), 10);
    // Ten notes raise the version by one, so the target is published once for the whole list and
    // not once per note.
    EXPECT_EQ (s.target.getVersion(), before + 1);
    EXPECT_EQ (s.target.getCCLanes().copyLanes().size(), 1u); // the first clip's, muted or not
}

TEST (ArrangementFlatten, ChainsPatternsOnBarLines)
{
    Arrangement a;
    auto& p = a.addPattern ({}, 4);
    addNote (p, 0, 3.5);
    auto& q = a.addPattern ({}, 2);
    addNote (q, 0, 1);

    std::map<int, double> offsets;
    NoteIdRemap remap;
    NoteSequence::NoteList notes;
    double bar = 4.0, end = 0.0;
    // The chain writes through references and the two pointers, so end already holds the new
    // position when it is passed as the next start.
    PatternChain chain { a, offsets, remap, notes, &bar, &end };

    chain.appendPattern (1, 0.0, -1);
    // The figures fit an end that is rounded up to a bar line and then moved on by one bar: 0 + 4
    // = 4 gives 8, and 8 + 2 = 10 goes up to 12 and gives 16.
    EXPECT_EQ (end, 8.0);
    chain.appendPattern (2, end, -2);
    EXPECT_EQ (end, 16.0);
    // An unknown pattern adds no note and no offset and leaves the end where it was.
    chain.appendPattern (9, end, -2);
    EXPECT_EQ (end, 16.0);

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].start, 8.0);
    EXPECT_EQ (offsets, (std::map<int, double> { { 1, 0.0 }, { 2, 8.0 } }));
    // The negative number given to appendPattern stands in the key where a clip id would be. Clip
    // ids count up from 1, so chained notes do not mix with those of clips.
    EXPECT_EQ (notes[0].id, remap.idFor (-1, 1, 1));
}

/*
 * Checks which notes a trigger window plays in a block, and that each shortcut for finding them
 * gives the same answer as the long way. The pool tests cover the reused note copies, their limits
 * and the preselected candidates. The schedules made from all notes, from the candidates and from
 * a kept plan are then compared with referenceWindow, which walks the passes itself. The standing
 * tests check when a block may reuse the last schedule, first on the scheduler alone and then with
 * two whole processors. Room for the curves has to be requested and made before notes are copied.
 */
#include <gtest/gtest.h>

#include "engine/notes/InstanceSettings.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"

#include "engine/notes/EngineDebugLog.h"
#include "model/arrangement/TriggerWindows.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "processor/plugin/triggers/TriggerWindowPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace velmora::processor;

namespace
{
using proctest::noteAt;

// Has eight pitch points, as many as PoolRig asks room for, all at one value so that a mixed-up
// copy shows. The id follows the pitch.
NoteData curvedNote (int pitch, double value)
{
    auto note = noteAt (pitch, 1.0, 2.0);
    note.id = pitch;

    for (int k = 0; k < 8; ++k)
        note.pitchPoints.emplace_back (k / 7.0, value);

    return note;
}

struct PoolRig
{
    TriggerWindowPool pool;
    // Its address serves as the identity of the note list in the tags; the number itself is not
    // read. Only the version then tells two lists apart.
    int sequence = 0;

    explicit PoolRig (int capacity = 16)
    {
        std::vector<NoteData> big { curvedNote (1, 0.0) };
        // The room per copy is set by the longest curve requested, so this comes before prepare.
        // Without it the eight points of curvedNote could be refused.
        pool.requestRoomFor (notestore::NoteListView (big));
        pool.prepare (capacity);
    }

    TriggerNotesTag tag (std::uint64_t version) const { return { &sequence, version, nullptr }; }
};
} // namespace

TEST (TriggerWindowPool, ACopyKeptForTheNextBlockGivesWhatAFreshCopyWould)
{
    PoolRig rig;
    auto a = curvedNote (60, 0.25);
    auto b = curvedNote (62, 0.5);

    rig.pool.beginBlock (rig.tag (1));
    auto* first = rig.pool.copyOf (a, 7);
    ASSERT_NE (first, nullptr);
    first->start = 9.0; // what playback rewrites on its copy
    first->pitch = 30;
    first->velocity = 5;
    first->channel = 3;
    first->length = 0.1;
    first->gateEnd = 4.0;
    first->originStart = 2.0;

    struct Case
    {
        const char* name;
        std::uint64_t version;
        bool changeSource;
    };

    for (const auto& c : { Case { "the same list", 1, false }, Case { "a newer list with an edited note", 2, true } })
    {
        // The address of the note stays the same while its content changes. Only the new version
        // shows that the kept copy is out of date, so a match by address alone would return the
        // old curve.
        if (c.changeSource)
            a.pitchPoints[3].value = 0.75; // the same note object, rewritten in a newer list

        rig.pool.beginBlock (rig.tag (c.version));
        // Copies b first this time, although a's copy is the older one. The list must follow the
        // calls of this block and not the places the copies had before.
        rig.pool.copyOf (b, 9);
        const auto* copy = rig.pool.copyOf (a, 7);
        ASSERT_NE (copy, nullptr) << c.name;

        // A copy equals its source in every field checked here except the id, which is the one
        // passed to copyOf.
        auto expected = a;
        expected.id = 7;
        EXPECT_EQ (copy->start, expected.start) << c.name;
        EXPECT_EQ (copy->pitch, expected.pitch) << c.name;
        EXPECT_EQ (copy->velocity, expected.velocity) << c.name;
        EXPECT_EQ (copy->channel, expected.channel) << c.name;
        EXPECT_EQ (copy->length, expected.length) << c.name;
        EXPECT_EQ (copy->gateEnd, expected.gateEnd) << c.name;
        EXPECT_EQ (copy->originStart, expected.originStart) << c.name;
        EXPECT_EQ (copy->id, 7) << c.name;
        EXPECT_EQ (copy->pitchPoints, expected.pitchPoints) << c.name;

        // The list holds the copies in the order they were made.
        const auto notes = rig.pool.notes();
        ASSERT_EQ (notes.size(), 2u) << c.name;
        EXPECT_EQ (notes[0].pitch, 62) << c.name;
        EXPECT_EQ (&notes[1], copy) << c.name;
    }
}

TEST (TriggerWindowPool, OnePlayedTwiceInABlockGetsTwoCopiesAndAFullPoolRefuses)
{
    PoolRig rig (16);
    const auto a = curvedNote (60, 0.25);
    std::vector<NoteData> others;

    for (int i = 0; i < 20; ++i)
        others.push_back (curvedNote (40 + i, 0.1));

    rig.pool.beginBlock (rig.tag (1));
    auto* one = rig.pool.copyOf (a, 1);
    auto* two = rig.pool.copyOf (a, 1);
    ASSERT_NE (one, nullptr);
    ASSERT_NE (two, nullptr);
    EXPECT_NE (one, two);

    int made = 2;

    for (auto& note : others)
        made += rig.pool.copyOf (note, note.id) != nullptr ? 1 : 0;

    // Two copies of a and fourteen of the twenty others fill the pool; the remaining six calls
    // return null.
    EXPECT_EQ (made, 16);

    // The next block makes room for new notes from the copies the last one had.
    rig.pool.beginBlock (rig.tag (1));

    // Asks for notes 4 to 19. Notes 4 to 13 still have copies, while 14 to 19 need six places: the
    // two copies of a and those of notes 0 to 3. The pool is exactly large enough if it gives up
    // what this block has not asked for.
    for (int i = 0; i < 16; ++i)
    {
        auto* copy = rig.pool.copyOf (others[(size_t) (i + 4) % others.size()], 100 + i);
        ASSERT_NE (copy, nullptr) << i;
        EXPECT_EQ (copy->pitch, others[(size_t) (i + 4) % others.size()].pitch);
        EXPECT_EQ (copy->id, 100 + i);
    }
}

TEST (TriggerWindowPool, ANoteWithLongerCurvesThanTheRoomIsLeftOutAndAsksForIt)
{
    PoolRig rig;
    auto note = noteAt (60, 0.0, 1.0);

    // Fifty points do not fit the room for eight. The refusal only records the need, and the room
    // is made by the separate call to grow.
    for (int k = 0; k < 50; ++k)
        note.pressurePoints.emplace_back (k / 49.0, 0.5);

    rig.pool.beginBlock (rig.tag (1));
    EXPECT_EQ (rig.pool.copyOf (note, 1), nullptr);
    EXPECT_TRUE (rig.pool.needsMoreRoom());

    rig.pool.grow();
    rig.pool.beginBlock (rig.tag (1));
    EXPECT_NE (rig.pool.copyOf (note, 1), nullptr);
}

TEST (TriggerWindowPool, WindowCandidatesAndTheFilterPickTheNotesThatCanPlay)
{
    PoolRig rig;
    std::vector<NoteData> notes { noteAt (60, 0.0, 1.0), noteAt (61, 0.5, 2.0), noteAt (62, 2.0, 1.0),
                                  noteAt (63, 4.0, 1.0), noteAt (64, 1.0005, 0.0) };
    notestore::NoteListView view (notes);
    rig.pool.requestRoomFor (view);
    rig.pool.grow();

    const auto pick = [&] (double beat, double length)
    {
        const auto c = rig.pool.windowCandidates (0, {}, view, beat, length);
        std::vector<int> pitches;

        for (int i = 0; i < c.count; ++i)
            pitches.push_back (notes[(size_t) c.indices[i]].pitch);

        return pitches;
    };

    // The window covers 1.0 to 4.0. Note 60 ends exactly at its start and 63 begins exactly at its
    // end, so both are out. Note 64 ends at 1.0005, within the 0.001 beat that still counts as
    // ended.
    EXPECT_EQ (pick (1.0, 3.0), (std::vector<int> { 61, 62 }));
    EXPECT_EQ (pick (1.0, -1.0), (std::vector<int> { 61, 62, 63 })); // an open window plays on
    EXPECT_EQ (pick (0.0, 0.5), (std::vector<int> { 60 }));

    // The range is given as two beats, from 1.0 to 4.0. Unlike the candidates, the filter has no
    // 0.001 margin and keeps the note at 1.0005.
    ASSERT_TRUE (rig.pool.filterNotes (view, 1.0, 4.0));
    const auto filtered = rig.pool.filteredNotes();
    ASSERT_EQ (filtered.size(), 3u);
    EXPECT_EQ (filtered[0].pitch, 61);
    EXPECT_EQ (filtered[1].pitch, 62);
    EXPECT_EQ (&filtered[2], &notes[4]); // the notes themselves, not copies
}

namespace
{
struct Emitted
{
    int id;
    double start, sourceStart, gate;

    // Ids must match exactly, but times may differ by less than 1e-9, since the schedules can
    // reach the same beat through different sums.
    bool operator== (const Emitted& o) const
    {
        return id == o.id && std::abs (start - o.start) < 1.0e-9 && std::abs (sourceStart - o.sourceStart) < 1.0e-9
               && std::abs (gate - o.gate) < 1.0e-9;
    }
};

// Appends whatever is emitted and does not clear itself, so every schedule to be compared needs
// its own object.
struct Collect final : TriggerNoteEmitter
{
    std::vector<Emitted> out;
    void emit (const TriggerEmittedNote& n) override { out.push_back ({ n.id, n.start, n.sourceStart, n.gateEnd }); }
};

/** Every pass of the window, each note checked in each, as the windows are defined. */
std::vector<Emitted> referenceWindow (int slot, const TriggerWindow& w, const std::vector<NoteData>& notes, double from,
                                      double to, bool tieAtLoop)
{
    std::vector<Emitted> out;

    // A block that begins before the window plays nothing, even if the window starts inside it.
    if (from < w.start)
        return out;

    const double S = w.sourceBeat, H = w.length;
    const bool tie = tieAtLoop && w.looping && H > 0.0;
    std::array<bool, 128> held {};
    std::array<double, 128> tail {};
    tail.fill (-1.0);
    double L = H - w.loopBack, lbo = w.loopBack;

    // L is the length of a repeat: with a window of 2 beats and a loop-back of 1, each repeat
    // lasts 1 beat. If the loop-back lies at or past the end there is nothing left to repeat, so
    // the whole window loops from its start.
    if (L <= 1.0e-6)
    {
        L = H;
        lbo = 0.0;
    }

    if (tie)
    {
        // The tie needs two facts for each pitch: held says that a note sounds at the window's
        // end, and tail says how far the longest note sounding at the loop point reaches, with -1
        // for none.
        const double t = (H - w.loopBack <= 1.0e-6 ? 0.0 : w.loopBack) + 1.0e-6;

        for (const auto& n : notes)
        {
            if (n.ghosted || n.start + n.length <= S + 0.001 || n.start >= S + H)
                continue;

            const double rs = std::max (n.start, S) - S, re = n.start + n.length - S;

            if (rs < H - 1.0e-6 && re >= H - 1.0e-6)
                held[(size_t) n.pitch] = true;

            if (rs <= t && re > t)
                tail[(size_t) n.pitch] = std::max (tail[(size_t) n.pitch], re);
        }
    }

    // The range starts out empty, so a window that does not loop, or a block that ends within the
    // first pass, gets no repeats.
    std::int64_t kStart = 1, kEnd = 0;
    const double kBase = w.start + H;

    if (H > 0.0 && w.looping && L > 1.0e-6 && to > kBase)
    {
        // Repeat k covers kBase + (k - 1) × L to kBase + k × L. With kBase 4, L 1 and a block from
        // 6.3 to 6.4, B is 2 and the block lies in repeat 3. With ties the walk starts one repeat
        // earlier, at 2, because a tied note can ring into the next one. The upper end is 4, and
        // begin < to then drops the repeat that starts too late.
        const double B = std::floor ((from - kBase) / L);
        kStart = (std::int64_t) (tie ? (B >= 2 ? B : 1) : (B >= 1 ? B + 1 : 1));
        kEnd = (std::int64_t) std::min (B >= 1 ? B + 5 : 5.0, std::ceil ((to - kBase) / L) + 1);
    }

    for (const auto& n : notes)
    {
        if (n.start + n.length <= S + 0.001)
            continue;

        // h is the part of the note before the source beat; rs and re are its start and end
        // measured from that beat, with rs held at 0 for a note already running.
        const double h = std::max (S - n.start, 0.0), rs = std::max (n.start, S) - S, re = n.start + n.length - S;

        // A window without length is open: it has one pass and no end of its own, so each note is
        // gated by its own end.
        if (H <= 0.0)
        {
            const double s = w.start + rs - h, begin = std::max (s, w.appearFloor);

            if (s + n.length > from && begin < to && s + n.length > begin)
                out.push_back ({ triggerNoteId (slot, 0, n.id), begin, s, s + n.length });

            continue;
        }

        if (n.start >= S + H)
            continue;

        const auto pass = [&] (std::int64_t k, double passLbo, double passStart, double passEnd)
        {
            if (re <= passLbo || rs >= H)
                return;

            // The pitch is already sounding from the previous pass, so a note that begins at or
            // before the loop point is not started a second time.
            if (tie && k > 0 && rs <= passLbo + 1.0e-6 && held[(size_t) n.pitch])
                return;

            const double s = passStart + std::max (rs - passLbo, 0.0);
            // The origin is where the note's true start would lie, which can be before the pass.
            // For a note 0.5 beat older than the source beat, in a repeat from 12.0 with a
            // loop-back of 1.0, s is 12.0 and the origin 10.5.
            const double origin = s - (std::max (passLbo - rs, 0.0) + h);
            double e = std::min (passEnd, origin + n.length), gate = passEnd;

            // A note that reaches the window's end goes on if its pitch also sounds at the loop
            // point. If that tail reaches the end as well, the note has no end (1.0e9). Otherwise
            // it rings for the rest of the tail: with a loop-back of 1.0 and a tail to 1.25, it
            // ends 0.25 beat after the pass.
            if (tie && rs < H - 1.0e-6 && re >= H - 1.0e-6 && tail[(size_t) n.pitch] >= 0.0)
                gate = e =
                    tail[(size_t) n.pitch] >= H - 1.0e-6 ? 1.0e9 : passEnd + std::min (tail[(size_t) n.pitch] - lbo, L);

            if (e <= from)
                return;

            // The floor delays only the moment the note appears; its origin and gate stay as they
            // are.
            const double begin = std::max (w.appearFloor, s);

            if (begin < to)
                out.push_back ({ triggerNoteId (slot, k, n.id), begin, origin, gate });
        };

        // The first pass plays the whole window from its start. The repeats play only the part
        // after the loop point, one after another.
        pass (0, 0.0, w.start, w.start + H);

        for (auto k = kStart; k <= kEnd; ++k)
            pass (k, lbo, kBase + (double) (k - 1) * L, kBase + (double) k * L);
    }

    return out;
}

/** Forty notes of four keys on a grid of eighths, one in ten ghosted, with ids from 1. */
std::vector<NoteData> randomGridNotes (juce::Random& random)
{
    std::vector<NoteData> notes;

    for (int i = 0; i < 40; ++i)
    {
        auto note =
            noteAt (60 + random.nextInt (4), random.nextInt (64) * 0.125, 0.0625 + random.nextInt (24) * 0.0625);
        note.id = i + 1;
        note.ghosted = random.nextInt (10) == 0;
        notes.push_back (note);
    }

    return notes;
}

/** A window of a round: open every seventh round, looping unless the round is a multiple of three. */
TriggerWindow randomWindow (juce::Random& random, int round)
{
    TriggerWindow window;
    window.sourceBeat = random.nextInt (16) * 0.25;
    // Lengths run from 0.5 to 3.25 beats and loop-backs up to 1.75, so some loop-backs lie past
    // the end and reach the case where the whole window repeats.
    window.length = round % 7 == 0 ? -1.0 : 0.5 + random.nextInt (12) * 0.25;
    window.loopBack = random.nextBool() ? random.nextInt (8) * 0.25 : 0.0;
    window.looping = round % 3 != 0;
    window.start = random.nextInt (8) * 0.5;
    window.appearFloor = window.start + random.nextInt (3) * 0.125;
    return window;
}
} // namespace

TEST (TriggerWindowPool, WindowsReadFromTheCandidatesOrAKeptPlanPlayWhatEveryPassOfEveryNoteGives)
{
    juce::Random random (2814);
    PoolRig rig;

    for (int round = 0; round < 60; ++round)
    {
        auto notes = randomGridNotes (random);
        const auto window = randomWindow (random, round);
        const bool tie = round % 2 == 0;

        notestore::NoteListView view (notes);
        rig.pool.requestRoomFor (view);
        rig.pool.grow();
        // Each round has new notes but the same list address, and slots come round again after
        // eight rounds. The version has to differ per round, or candidates of an older list could
        // be returned.
        const auto candidates = rig.pool.windowCandidates (round % 8, rig.tag (1000 + (std::uint64_t) round), view,
                                                           window.sourceBeat, window.length);
        ASSERT_NE (candidates.indices, nullptr);

        TriggerWindowPlan plan;
        plan.reserve (64);

        // The step of 0.171 is off the note grid, so blocks begin at changing distances from note
        // edges and loop points. The spans reach from less than one grid step to several, so a
        // block can hold no edge or many.
        for (double from = window.start; from < window.start + 30.0; from += 0.171)
        {
            for (const double span : { 0.00267, 0.0625, 0.6 })
            {
                Collect all, picked, planned;
                scheduleTriggerWindow (3, window, view, from, from + span, tie, all);
                scheduleTriggerWindow (3, window, view, candidates.indices, candidates.count, from, from + span, tie,
                                       picked);
                scheduleTriggerWindow (3, window, view, candidates.indices, candidates.count, candidates.generation,
                                       plan, from, from + span, tie, planned); // the plan made once, then kept
                const auto expected = referenceWindow (3, window, notes, from, from + span, tie);
                ASSERT_EQ (all.out, expected) << "round " << round << " from " << from << " span " << span;
                ASSERT_EQ (picked.out, expected) << "round " << round << " from " << from << " span " << span;
                ASSERT_EQ (planned.out, expected) << "round " << round << " from " << from << " span " << span;
            }
        }
    }
}

//==============================================================================
// A block whose windows stand (no note starts or ends in them since the last schedule) plays the copies the last
// block made, or, for one slot, takes its copies again while the others are scheduled: what plays must be what a
// schedule of every block gives.

TEST (TriggerWindowStanding, ABlockTheLastScheduleSaysStandsEmitsTheSameNotesAndMostSmallBlocksStand)
{
    juce::Random random (4417);
    int stood = 0, blocks = 0;

    for (int round = 0; round < 48; ++round)
    {
        auto notes = randomGridNotes (random);
        const auto window = randomWindow (random, round);
        const bool tie = round % 2 == 0;

        notestore::NoteListView view (notes);
        TriggerWindowPool pool;
        pool.requestRoomFor (view);
        pool.prepare (64);
        int version = 0;
        const TriggerNotesTag tag { &version, 1, nullptr };
        const auto candidates = pool.windowCandidates (round % 8, tag, view, window.sourceBeat, window.length);
        ASSERT_NE (candidates.indices, nullptr);
        TriggerWindowPlan plan;
        plan.reserve (64);

        // Blocks of a 64-sample block at 120 and at 300 beats a minute, with now and then a jump forward or back.
        for (const double span : { 0.00267, 0.00667 })
        {
            TriggerScheduleStanding standing;
            std::vector<Emitted> last;
            // Begins just before the window, so that the run also passes from silence into its
            // first notes.
            double from = window.start - 0.05;

            for (int b = 0; b < 2500; ++b)
            {
                if (b % 700 == 699)
                    from += random.nextBool() ? 1.3 : -0.9;

                // Asked before the new schedule is made, and against the record of the last block
                // that did not stand.
                const auto stands = triggerScheduleStands (standing, window, from, from + span, tie);
                Collect planned;
                TriggerScheduleStanding next;
                scheduleTriggerWindow (5, window, view, candidates.indices, candidates.count, candidates.generation,
                                       plan, from, from + span, tie, planned, nullptr, &next);
                Collect all;
                scheduleTriggerWindow (5, window, view, from, from + span, tie, all);
                ASSERT_EQ (planned.out, all.out) << "round " << round << " from " << from;

                if (stands)
                {
                    // The block is scheduled even though it stands, which shows that reusing the
                    // last notes would have changed nothing.
                    ASSERT_EQ (planned.out, last) << "round " << round << " from " << from << " span " << span;
                    ++stood;
                }
                else
                {
                    // The record is replaced only when a block does not stand. It therefore has to
                    // hold for a whole run of standing blocks, not just for the next one.
                    standing = next;
                    last = planned.out;
                }

                ++blocks;
                from += span;
            }
        }
    }

    // Guards against a check that hardly ever says a block stands, which would pass the
    // comparisons above and save no work.
    EXPECT_GT (stood, blocks / 2);
}

TEST (TriggerWindowStanding, AChangedWindowOrTieSettingOrAnEarlierBlockDoesNotStand)
{
    std::vector<NoteData> notes { noteAt (60, 0.0, 0.5), noteAt (62, 0.8, 0.7) };
    notes[0].id = 1;
    notes[1].id = 2;
    TriggerWindow window;
    window.length = 2.0;
    window.loopBack = 1.0;
    TriggerWindowPlan plan;
    plan.reserve (8);
    const int indices[] = { 0, 1 };
    Collect out;
    TriggerScheduleStanding standing;
    // Scheduling 0.1 to 0.11 finds note 60 sounding. The record then holds from 0.1 until the next
    // edge, which is the end of that note at 0.5.
    scheduleTriggerWindow (0, window, notes, indices, 2, 1, plan, 0.1, 0.11, false, out, nullptr, &standing);
    ASSERT_TRUE (triggerScheduleStands (standing, window, 0.2, 0.21, false));

    struct Case
    {
        const char* name;
        double from, to;
        bool tie;
        void (*change) (TriggerWindow&);
    };

    // Note 60 ends at 0.5 and note 62 starts at 0.8, so the second row begins on an end and the
    // third reaches past a start. The rows after the earlier block keep the good range 0.3 to 0.31
    // and change one setting each, so a failure names the setting that was not compared.
    const Case cases[] = {
        { "the same", 0.3, 0.31, false, [] (TriggerWindow&) {} },
        { "a note ends", 0.5, 0.51, false, [] (TriggerWindow&) {} },
        { "a note starts", 0.4, 0.81, false, [] (TriggerWindow&) {} },
        { "an earlier block", 0.05, 0.06, false, [] (TriggerWindow&) {} },
        { "tie at loop", 0.3, 0.31, true, [] (TriggerWindow&) {} },
        { "the base", 0.3, 0.31, false, [] (TriggerWindow& w) { w.start = 0.01; } },
        { "the floor", 0.3, 0.31, false, [] (TriggerWindow& w) { w.appearFloor = 0.01; } },
        { "the source beat", 0.3, 0.31, false, [] (TriggerWindow& w) { w.sourceBeat = 0.25; } },
        { "the length", 0.3, 0.31, false, [] (TriggerWindow& w) { w.length = 3.0; } },
        { "the loop-back", 0.3, 0.31, false, [] (TriggerWindow& w) { w.loopBack = 0.5; } },
        { "looping", 0.3, 0.31, false, [] (TriggerWindow& w) { w.looping = false; } },
    };

    for (const auto& c : cases)
    {
        auto changed = window;
        c.change (changed);
        EXPECT_EQ (triggerScheduleStands (standing, changed, c.from, c.to, c.tie), std::string (c.name) == "the same")
            << c.name;
    }

    // A record that no schedule has filled must not stand, or the first block would reuse notes
    // that were not made.
    EXPECT_FALSE (triggerScheduleStands (TriggerScheduleStanding {}, window, 0.3, 0.31, false));
}

//==============================================================================
namespace
{
/** A processor in TRIGGER POLY mode on its own clock, 48 kHz, 64-sample blocks. */
struct PolyRig : proctest::ProcessorRig
{
    PolyRig (const std::vector<NoteData>& notes, const std::vector<TriggerCue>& cues, bool tie)
    {
        head.hasPosition = false;
        auto& s = processor->getSettings();
        s.playbackMode.store (1);
        s.triggerPolyMode.store (1);
        s.triggerTieAtLoop.store (tie);
        s.internalAudioEnabled.store (false);

        for (const auto& n : notes)
            processor->getDocument().getMainSequence().addNote (n);

        // The cues and notes are in place before they are published, so the engine starts from the
        // complete state.
        processor->getTriggers().getTriggerCues().getCues() = cues;
        processor->getTriggers().publishTriggerState();
    }

    /** The played copies as text: id, pitch, channel, start, origin, gate end and length. */
    std::vector<std::string> windowNotes()
    {
        std::vector<std::string> lines;

        // Times are written with nine decimals, so two runs compare equal only if they agree to
        // that precision.
        for (const auto& n : processor->getTriggers().getTriggerEngine().windowNotes())
            lines.push_back (juce::String::formatted ("%d %d %d %.9f %.9f %.9f %.9f %d", n.id, n.pitch, n.channel,
                                                      n.start, n.originStart, n.gateEnd, n.length,
                                                      (int) n.pitchPoints.size())
                                 .toStdString());

        return lines;
    }
};

juce::MidiBuffer keys (bool on, std::initializer_list<int> list)
{
    juce::MidiBuffer b;

    for (auto k : list)
        b.addEvent (on ? juce::MidiMessage::noteOn (1, k, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k), 0);

    return b;
}

std::vector<std::string> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> lines;

    for (const auto m : midi)
        lines.push_back (std::to_string (m.samplePosition) + ":" + m.getMessage().getDescription().toStdString());

    return lines;
}
} // namespace

TEST (TriggerWindowStanding, ProcessorBlocksPlayTheNotesAndMidiOfAScheduleOfEveryBlock)
{
    // The engine trace schedules every block (it writes each block's lines); without it blocks stand.
    testsupport::TemporaryFolder temp;
    // There is one log for the process, shared by both processors. It is therefore started just
    // before the scheduled rig's block and stopped right after, so that the other rig runs without
    // it.
    auto& log = EngineDebugLog::instance();
    const auto logFile = temp.folder.getChildFile (EngineDebugLog::logFileName);

    juce::Random random (3301);
    std::vector<NoteData> notes;

    for (int i = 0; i < 90; ++i)
    {
        auto note = noteAt (48 + random.nextInt (24), random.nextInt (96) * 0.125, 0.125 + random.nextInt (12) * 0.125);

        for (int k = 0; k < 8; ++k)
            note.pitchPoints.emplace_back (k / 7.0, random.nextFloat() - 0.5f);

        notes.push_back (note);
    }

    std::vector<TriggerCue> cues;

    // The cues differ in length and in looping: cue 3 runs from beat 6 to 8.5 without a loop-back,
    // while cue 2 runs from 4 to 6 and loops back to 4.5.
    for (int i = 0; i < 5; ++i)
    {
        TriggerCue c;
        c.note = 36 + i;
        c.beat = i * 2.0;
        c.endBeat = c.beat + 1.0 + i * 0.5;
        c.loopBack = i % 2 == 0 ? c.beat + 0.5 : -1.0;
        cues.push_back (c);
    }

    for (const bool tie : { false, true })
    {
        PolyRig standing (notes, cues, tie), scheduled (notes, cues, tie);

        for (int b = 0; b < 1400; ++b)
        {
            juce::MidiBuffer input;

            // Keys 36 to 40 go down one at a time, at blocks 0, 9, 18, 27 and 36. Later two are
            // released and one is pressed again, so windows also close and restart while others go
            // on.
            if (b < 5 * 9 && b % 9 == 0)
                input = keys (true, { 36 + b / 9 });
            else if (b == 600)
                input = keys (false, { 37, 39 });
            else if (b == 800)
                input = keys (true, { 39 });

            const auto withoutTrace = eventsOf (standing.run (input));
            ASSERT_TRUE (log.start (logFile));
            const auto withTrace = eventsOf (scheduled.run (input));
            log.stop();

            ASSERT_EQ (withoutTrace, withTrace) << "tie " << tie << " block " << b;
            // The copies are compared as well as the MIDI, since a wrong origin or gate need not
            // show in the events of the same block.
            ASSERT_EQ (standing.windowNotes(), scheduled.windowNotes()) << "tie " << tie << " block " << b;
        }
    }
}

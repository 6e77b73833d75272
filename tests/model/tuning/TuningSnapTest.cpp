/*
 * Checks how notes and their pitch curves are moved onto a tuning or a grid. Tests build notes
 * with makeNote, put them in a Store that records the ids handed out, apply an edit to its
 * sequence and read the notes back by position. The first tests cover the pure rules, such as grid
 * matching, nearest degree and bass detection; the snap and retune tests build on these. The last
 * group covers scale snapping, stacks, grid changes and notes tied to one another by a ratio,
 * often with the number of published versions.
 */
#include "model/tuning/TuningSnap.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/TuningLibrary.h"
#include "model/tuning/TuningNoteEdits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

using namespace tuningsnap;

namespace
{
// Looks a preset up by name, so reordering the list does no harm. An unknown name records a
// failure but lets the test go on with a default preset.
TuningPreset builtIn (const juce::String& name)
{
    for (auto& preset : builtInTunings())
        if (preset.name == name)
            return preset;

    ADD_FAILURE() << name;
    return {};
}

// Spreads the values evenly from 0 to 1 along the note: three values land at 0, 0.5 and 1. They
// are semitones relative to the pitch. A single value is placed at 0, which avoids dividing by
// size - 1 = 0, and no values means no curve.
NoteData makeNote (int id, int pitch, double start, double length, std::vector<double> values = {})
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;

    for (size_t i = 0; i < values.size(); ++i)
        n.pitchPoints.emplace_back (values.size() == 1 ? 0.0 : (double) i / (double) (values.size() - 1), values[i]);

    return n;
}

/** A store holding the notes, with the ids the store gave them in order. */
struct Store
{
    NoteSequence seq;
    std::vector<int> ids;

    explicit Store (const std::vector<NoteData>& notes)
    {
        // Edits must use the ids returned here, not those given to makeNote, which are often all
        // 0.
        for (const auto& n : notes)
            ids.push_back (seq.addNote (n));
    }

    // Returns a fresh copy on each call, so it shows the state after the latest edit. The note
    // must still exist, because the lookup result is dereferenced.
    NoteData note (size_t i) const { return *NoteEdits::findNote (seq, ids[i]); }
    std::vector<double> values (size_t i) const
    {
        std::vector<double> v;
        for (const auto& p : note (i).pitchPoints)
            v.push_back (p.value);
        return v;
    }
};

// In semitones: 12 * log2 (5/4) = 3.863137, minus 4.
constexpr double majorThird = -0.136863; // 5/4 against 4 semitones
} // namespace

TEST (TuningSnapGrid, TwelveAndOneAreTwelveTetAndTheReferenceIsKeptInRange)
{
    EXPECT_FALSE ((Grid { 1, 60.0 }).isEdo());
    EXPECT_FALSE ((Grid { 12, 60.0 }).isEdo());
    EXPECT_TRUE ((Grid { 19, 60.0 }).isEdo());

    struct Case
    {
        double set, used;
    };

    // The reference pitch is held within 48 to 84, and one that is not a number becomes 60.
    for (auto c : { Case { 30.0, 48.0 }, Case { 100.0, 84.0 }, Case { std::nan (""), 60.0 }, Case { 62.5, 62.5 } })
        EXPECT_DOUBLE_EQ ((Grid { 19, c.set }).reference(), c.used) << c.set;
}

TEST (TuningSnapGrid, AGridMatchesATuningOfItsOwnDegreeCount)
{
    const auto twelve = builtIn ("5-Limit Major");
    const auto nineteen = makeTuningFromScaleCents (
        "19", "Custom",
        []
        {
            std::vector<double> c;
            for (int i = 0; i < 19; ++i)
                c.push_back (i * 1200.0 / 19.0);
            return c;
        }(),
        1200.0, false);

    EXPECT_TRUE (gridMatchesTuning (twelve, true, { 12, 60.0 }));
    EXPECT_FALSE (gridMatchesTuning (twelve, true, { 19, 60.0 }));
    EXPECT_TRUE (gridMatchesTuning (nineteen, true, { 19, 60.0 }));
    // With false as the second argument even a grid of the right size does not match.
    EXPECT_FALSE (gridMatchesTuning (nineteen, false, { 19, 60.0 }));
}

TEST (TuningSnapRules, NearestDegreeKeepsTheLowerOnATie)
{
    EXPECT_DOUBLE_EQ (nearestDegreeCents ({ 0.0, 700.0 }, 350.0), 0.0);
    EXPECT_DOUBLE_EQ (nearestDegreeCents ({ 0.0, 700.0 }, 360.0), 700.0);
    // The search reaches into the next octave: 1190 is 10 cents from 1200 but 490 from 700.
    EXPECT_DOUBLE_EQ (nearestDegreeCents ({ 0.0, 700.0 }, 1190.0), 1200.0);
}

TEST (TuningSnapRules, BassPitchClassFollowsTheSoundingRules)
{
    struct Case
    {
        const char* what;
        std::vector<NoteData> notes;
        double beat;
        bool atEnd;
        int expected;
    };

    // A note normally sounds from its start up to, but not including, its end. With atEnd this
    // flips: a note ending at the beat counts and one starting there does not. Notes are compared
    // by sounding key, so 60 with a flat +2 curve is 62, lies below 63 and gives pitch class 2.
    // Silence gives 0.
    const Case cases[] = {
        { "nothing sounds", { makeNote (1, 64, 4.0, 1.0) }, 0.0, false, 0 },
        { "the lower of two", { makeNote (1, 64, 0.0, 1.0), makeNote (2, 60, 0.0, 1.0) }, 0.5, false, 0 },
        { "a note ending at the beat is gone",
          { makeNote (1, 60, 0.0, 1.0), makeNote (2, 64, 1.0, 1.0) },
          1.0,
          false,
          4 },
        { "unless at the end", { makeNote (1, 60, 0.0, 1.0), makeNote (2, 64, 0.5, 2.0) }, 1.0, true, 0 },
        { "a note starting at the beat is not there at the end",
          { makeNote (1, 60, 1.0, 1.0), makeNote (2, 64, 0.0, 1.0) },
          1.0,
          true,
          4 },
        { "a flat +0.3 curve is its own key",
          { makeNote (1, 62, 0.0, 1.0, { 0.3 }), makeNote (2, 63, 0.0, 1.0) },
          0.5,
          false,
          2 },
        { "a flat +2 curve counts two keys up",
          { makeNote (1, 60, 0.0, 1.0, { 2.0 }), makeNote (2, 63, 0.0, 1.0) },
          0.5,
          false,
          2 },
        { "the first of two at one pitch",
          { makeNote (1, 72, 0.0, 1.0), makeNote (2, 60, 0.0, 1.0), makeNote (3, 60, 0.0, 1.0, { 0.2 }) },
          0.5,
          false,
          0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bassPitchClassAt (c.notes, c.beat, -1, 0.0, c.atEnd), c.expected) << c.what;
}

TEST (TuningSnapNote, JustThirdTakesItsRootFromTheBass)
{
    const auto just = builtIn ("5-Limit Major");
    const tuningsnap::Setup setup { just, 440.0, {} };

    struct Case
    {
        const char* what;
        std::vector<NoteData> notes; // the last is snapped
        std::vector<double> expected;
    };

    // An empty expectation means that nothing changed and no curve was written. For E over C the
    // uncurved note gets two points, one for each end, both lowered by 0.1369. When E is the
    // lowest note sounding it becomes the root, and its own degree needs no correction.
    const Case cases[] = {
        { "E over a sounding C",
          { makeNote (0, 60, 0.0, 2.0), makeNote (0, 64, 1.0, 1.0) },
          { majorThird, majorThird } },
        { "E alone is its own root", { makeNote (0, 64, 1.0, 1.0) }, {} },
        { "a bass ending where E starts is no root", { makeNote (0, 60, 0.0, 1.0), makeNote (0, 64, 1.0, 1.0) }, {} },
        { "E starting with C", { makeNote (0, 60, 0.0, 1.0), makeNote (0, 64, 0.0, 1.0) }, { majorThird, majorThird } },
    };

    for (const auto& c : cases)
    {
        Store store (c.notes);
        // The context is a copy taken before the edit, so the bass is found among the notes as
        // they were.
        const auto context = store.seq.copyNotes();
        const bool changed = snapNoteToTuning (store.seq, store.ids.back(), context, -1, nullptr, setup);
        const auto values = store.values (c.notes.size() - 1);
        EXPECT_EQ (changed, ! c.expected.empty()) << c.what;
        ASSERT_EQ (values.size(), c.expected.size()) << c.what;

        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], c.expected[i], 1e-5) << c.what;
    }
}

TEST (TuningSnapNote, PointsSnapOneByOne)
{
    // A point at the very end takes the bass still sounding there
    {
        const auto just = builtIn ("5-Limit Major");
        // D bends up to E over a held C. Its second point falls on beat 2, exactly where D ends,
        // and is still judged against the C, so it becomes a just third. The first point becomes
        // 9/8, which is 3.92 cents above two equal semitones.
        Store store ({ makeNote (0, 60, 0.0, 4.0), makeNote (0, 62, 1.0, 1.0, { 0.0, 2.0 }) });
        snapNoteToTuning (store.seq, store.ids[1], store.seq.copyNotes(), -1, nullptr, { just, 440.0, {} });
        EXPECT_NEAR (store.values (1)[1], 2.0 + majorThird, 1e-5);
        EXPECT_NEAR (store.values (1)[0], 0.0392, 1e-4); // 9/8 above C
    }

    // 19 equal steps on the 12-TET grid: 1190 cents above C goes to the C above
    {
        auto nineteen = makeEdoTuning (19);
        // The neighbouring steps are at 1136.84 and 1200 cents, so 11.9 rises to 12, in the next
        // octave.
        Store store ({ makeNote (0, 60, 0.0, 1.0, { 0.0, 11.9 }) });
        snapNoteToTuning (store.seq, store.ids[0], store.seq.copyNotes(), -1, nullptr, { nineteen, 440.0, {} });
        EXPECT_NEAR (store.values (0)[1], 12.0, 1e-9);
    }

    // An empty filter moves nothing; a filter moves only its points
    {
        const auto just = builtIn ("5-Limit Major");
        Store store ({ makeNote (0, 60, 0.0, 1.0, { 0.0, 1.0, 4.0 }) });
        // The filter holds point indices. An empty set selects no point, whereas a null pointer
        // applies no filter. With only index 2 selected, the middle point keeps 1.0 although the
        // tuning would place it near 1.117.
        const std::set<int> none, last { 2 };
        EXPECT_FALSE (snapNoteToTuning (store.seq, store.ids[0], store.seq.copyNotes(), 0, &none, { just, 440.0, {} }));
        EXPECT_TRUE (snapNoteToTuning (store.seq, store.ids[0], store.seq.copyNotes(), 0, &last, { just, 440.0, {} }));
        const auto values = store.values (0);
        EXPECT_DOUBLE_EQ (values[1], 1.0);
        EXPECT_NEAR (values[2], 4.0 + majorThird, 1e-5);
    }
}

TEST (TuningSnapNote, EdoGridKeepsOrMovesTheWrittenDegree)
{
    const auto quarter = makeEdoTuning (24);
    const tuningsnap::Setup setup { quarter, 440.0, { 24, 60.0 } };

    struct Case
    {
        double flat, expected;
    };

    // Steps of the 24-division grid are half a semitone. 62.2 is nearest to 62.0, so the curve
    // flattens to 0, while 62.3 is nearer to 62.5 and the curve goes to 0.5.
    for (auto c : { Case { 0.2, 0.0 }, Case { 0.3, 0.5 } })
    {
        Store store ({ makeNote (0, 62, 0.0, 1.0, { c.flat, c.flat }) });
        snapNoteToTuning (store.seq, store.ids[0], store.seq.copyNotes(), -1, nullptr, setup);
        for (double v : store.values (0))
            EXPECT_NEAR (v, c.expected, 1e-9) << c.flat;
    }

    // A twelve-note tuning does not fit 19 divisions: nothing moves
    Store store ({ makeNote (0, 62, 0.0, 1.0, { 0.3 }) });
    EXPECT_FALSE (snapNoteToTuning (store.seq, store.ids[0], store.seq.copyNotes(), -1, nullptr,
                                    { builtIn ("5-Limit Major"), 440.0, { 19, 60.0 } }));
}

TEST (TuningSnapNote, RatioTunedNotesAreLeftAlone)
{
    auto e = makeNote (0, 64, 0.0, 1.0);
    // A nonzero ratioFrom marks the note as tuned relative to another one. Without it, this E over
    // C would be lowered by 0.1369.
    e.ratioFrom = 3;
    Store store ({ makeNote (0, 60, 0.0, 1.0), e });
    EXPECT_FALSE (snapNoteToTuning (store.seq, store.ids[1], store.seq.copyNotes(), 0, nullptr,
                                    { builtIn ("5-Limit Major"), 440.0, {} }));
}

TEST (TuningSnapRetune, ApplyTuningToNotes)
{
    const auto just = builtIn ("5-Limit Major");

    struct Case
    {
        const char* what;
        TuningPreset tuning;
        std::vector<NoteData> notes;
        bool fixed;
        int root;
        double hz;
        std::vector<std::vector<double>> expected;
    };

    // With fixed set, the given root applies: E is a just third on C but degree 0 on E, where no
    // curve is written. Raising the reference to 442 Hz adds 0.0785 semitones even to equal
    // temperament. Without it the lowest note supplies the root: over E, G is 6/5, or 315.64 - 300
    // cents, and the upper C is 8/5, or 813.69 - 800.
    const Case cases[] = {
        { "fixed root C", just, { makeNote (0, 64, 0.0, 1.0) }, true, 0, 440.0, { { majorThird, majorThird } } },
        { "fixed root E", just, { makeNote (0, 64, 0.0, 1.0) }, true, 4, 440.0, { {} } },
        { "12-EDO at 440", makeEdoTuning (12), { makeNote (0, 64, 0.0, 1.0) }, true, 0, 440.0, { {} } },
        { "12-EDO at 442",
          makeEdoTuning (12),
          { makeNote (0, 64, 0.0, 1.0) },
          true,
          0,
          442.0,
          { { 0.07851, 0.07851 } } },
        { "a bend to the next key",
          just,
          { makeNote (0, 60, 0.0, 1.0, { 0.0, 1.0 }) },
          true,
          0,
          440.0,
          { { 0.0, 1.11731 } } },
        { "a chord E G C takes E as root",
          just,
          { makeNote (0, 64, 0.0, 1.0), makeNote (0, 67, 0.0, 1.0), makeNote (0, 72, 0.0, 1.0) },
          false,
          0,
          440.0,
          { {}, { 0.15641, 0.15641 }, { 0.13686, 0.13686 } } },
    };

    for (const auto& c : cases)
    {
        Store store (c.notes);
        applyTuningToNotes (store.seq, { store.ids.begin(), store.ids.end() }, c.tuning, c.fixed, c.root, c.hz);

        for (size_t n = 0; n < c.notes.size(); ++n)
        {
            const auto values = store.values (n);
            // The sizes are asserted first: an empty list demands that no points were added, and
            // the loop below indexes both lists.
            ASSERT_EQ (values.size(), c.expected[n].size()) << c.what;
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR (values[i], c.expected[n][i], 1e-4) << c.what;
        }
    }
}

//==============================================================================
TEST (TuningNoteEdits, ScaleSnapPicksTheNearestInScaleNumber)
{
    struct Case
    {
        const char* what;
        NoteData note;
        int expected;
    };

    // In C major, C# is equally far from C and D. The lower one wins unless the curve rises, which
    // tips it to D. The third curve spans 61 - 61 = 0 to 61 + 66 = 127, the whole key range, so a
    // move either way would push it out and the note stays.
    const Case cases[] = {
        { "a tie goes down", makeNote (0, 61, 0.0, 1.0), 60 },
        { "a rising tie goes up", makeNote (0, 61, 0.0, 1.0, { 0.0, 0.5 }), 62 },
        { "a curve that fits nowhere else stays", makeNote (0, 61, 0.0, 1.0, { -61.0, 66.0 }), 61 },
        { "F# goes to F or G: down", makeNote (0, 66, 0.0, 1.0), 65 },
    };

    for (const auto& c : cases)
    {
        Store store ({ c.note });
        const auto before = store.seq.getVersion();
        const auto moved = tuningedits::snapNotesIntoScale (store.seq, { store.ids[0] }, 0, 0);
        EXPECT_EQ (store.note (0).pitch, c.expected) << c.what;
        EXPECT_EQ (moved.size(), c.expected != 61 ? 1u : 0u) << c.what;
        // A snap publishes at most one new version, and the note that stays may cause none.
        EXPECT_LE (store.seq.getVersion() - before, 1u) << c.what;
    }

    // C# and D# are outside C major and C is inside. The scope leaves out the D#, so only the C#
    // is reported; without a scope both are.
    Store chord ({ makeNote (0, 61, 0.0, 1.0), makeNote (0, 60, 0.0, 1.0), makeNote (0, 63, 0.0, 1.0) });
    const std::set<int> scope { chord.ids[0], chord.ids[1] };
    EXPECT_EQ (tuningedits::outOfScaleNoteIds (chord.seq.copyNotes(), 0, 0, &scope), std::vector<int> { chord.ids[0] });
    EXPECT_EQ (tuningedits::outOfScaleNoteIds (chord.seq.copyNotes(), 0, 0, nullptr).size(), 2u);
}

TEST (TuningNoteEdits, DeletingOneOfAStackedPairDissolvesThePair)
{
    auto a = makeNote (0, 61, 0.0, 1.0);
    auto b = makeNote (0, 64, 0.0, 1.0);
    // Both notes share group 5. Once one is deleted the other would be a group of one, so its
    // group is reset to 0, meaning none.
    a.stackGroup = b.stackGroup = 5;
    Store store ({ a, b });
    tuningedits::deleteNotesWithGroups (store.seq, { store.ids[0] });
    EXPECT_FALSE (NoteEdits::hasNote (store.seq, store.ids[0]));
    EXPECT_EQ (store.note (1).stackGroup, 0);
}

TEST (TuningNoteEdits, ConformMovesNotesOntoTheNewGridInOnePublish)
{
    struct Case
    {
        const char* what;
        NoteData note;
        double micro;
        int divisions;
        int pitch;
        double expectedMicro;
    };

    // The total of pitch and micro is snapped, then split again around the nearest key: 60.3 on 24
    // divisions goes to 60.5, which is stored as 61 with -0.5. In the last case the curve would
    // reach 126 + 3 = 129, so the note drops to 124 and its top lands on 127.
    const Case cases[] = {
        { "12-TET, 0.3 down", makeNote (0, 60, 0.0, 1.0), 0.3, 12, 60, 0.0 },
        { "12-TET, a half up", makeNote (0, 60, 0.0, 1.0), 0.5, 12, 61, 0.0 },
        { "24 divisions", makeNote (0, 60, 0.0, 1.0), 0.3, 24, 61, -0.5 },
        { "a curve kept inside the roll", makeNote (0, 126, 0.0, 1.0, { 0.0, 3.0 }), 0.0, 12, 124, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto note = c.note;
        note.micro = c.micro;
        Store store ({ note });
        const double step = 12.0 / c.divisions;
        const auto before = store.seq.getVersion();
        // The grid is passed in as a function from pitch to pitch. std::round takes halves away
        // from zero, which is why 60.5 goes up to 61 in 12-TET.
        tuningedits::conformNotesToNewGrid (store.seq,
                                            [step] (double p) { return 60.0 + std::round ((p - 60.0) / step) * step; });
        EXPECT_EQ (store.note (0).pitch, c.pitch) << c.what;
        EXPECT_NEAR (store.note (0).micro, c.expectedMicro, 1e-9) << c.what;
        // Exactly one version per call, also where only the pitch had to be corrected for the
        // curve.
        EXPECT_EQ (store.seq.getVersion() - before, 1u) << c.what;
    }
}

TEST (TuningNoteEdits, RatioTiedNotesFollowTheirRoot)
{
    Store store ({ makeNote (0, 60, 0.0, 2.0), makeNote (0, 64, 0.0, 2.0), makeNote (0, 67, 0.0, 2.0) });
    const auto before = store.seq.getVersion();
    jilink::Edit third { store.ids[1], store.ids[0], 5, 4, 0.0, {} };
    // A note can't be its own root, so this edit is dropped and only the third counts as tuned.
    jilink::Edit self { store.ids[2], store.ids[2], 3, 2, 0.0, {} };
    const auto result = tuningedits::applyRatioEdits (store.seq, { third, self });
    EXPECT_EQ (result.tuned, 1);
    EXPECT_EQ (store.seq.getVersion() - before, 1u);
    // Pitch and micro are added because the sounding pitch is what matters, not how it is split:
    // 60 + 3.863 = 63.863.
    EXPECT_NEAR (store.note (1).pitch + store.note (1).micro, 64.0 + majorThird, 1e-4);

    // The root moves two semitones: the third follows
    NoteEdits::moveNote (store.seq, store.ids[0], 62, 0.0);
    EXPECT_NEAR (store.note (1).pitch + store.note (1).micro, 66.0 + majorThird, 1e-4);

    // A loop is refused
    jilink::Edit back { store.ids[0], store.ids[1], 4, 5, 0.0, {} };
    EXPECT_EQ (tuningedits::applyRatioEdits (store.seq, { back }).loops, 1);

    // Removing the link keeps the pitch, or puts the note back on the grid
    const std::function<double (double)> toSemitone = [] (double p) { return std::round (p); };
    EXPECT_EQ (tuningedits::removeRatioTuning (store.seq, { store.ids[1] }, &toSemitone), 1);
    EXPECT_EQ (store.note (1).pitch, 66);
    EXPECT_DOUBLE_EQ (store.note (1).micro, 0.0);
    EXPECT_EQ (store.note (1).ratioFrom, 0);
}

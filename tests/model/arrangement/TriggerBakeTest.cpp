/*
 * Checks how trigger hits become ordinary notes, one stage at a time. hitsOfTriggerClip unrolls a
 * clip into hits on the song's beats, bakeTriggerHits turns hits and cues into notes, and
 * bakeTriggerClip runs the job on an arrangement, where the notes land in a new pattern and clip
 * and the source clip is muted. cutNoteToWindow is also tested alone. The arrangement tests start
 * from a fresh TriggerSong and add their hits before they bake.
 */
#include "model/arrangement/TriggerBake.h"
#include "model/arrangement/TriggerBakeNotes.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

namespace
{
// Answers one key with the stretch of pattern 1 from beat to endBeat. The gesture fields keep
// their defaults, so the cue plays a range of the pattern instead of one note.
TriggerBakeCue windowCue (int note, double beat, double endBeat)
{
    TriggerBakeCue cue;
    cue.note = note;
    cue.beat = beat;
    cue.endBeat = endBeat;
    cue.patternId = 1;
    return cue;
}

// Answers any key with a single note of pattern 1, moved by the distance from root to the key.
// afterGesture picks what follows once the note has run out: with 0 it is held until the hit ends,
// with 2 it keeps its own length, as the cases below show.
TriggerBakeCue gestureCue (int root, int noteId, int afterGesture)
{
    TriggerBakeCue cue;
    cue.anyKey = true;
    cue.patternId = 1;
    cue.gestureNoteId = noteId;
    cue.gestureRoot = root;
    cue.afterGesture = afterGesture;
    return cue;
}

/** A gesture cue of one key that holds the note at pitch 60 for the whole hit. */
TriggerBakeCue keyGesture (int key)
{
    auto cue = gestureCue (60, 1, 0);
    cue.anyKey = false;
    cue.note = key;
    return cue;
}

NoteData noteAt (double start, double length, int pitch = 60, int id = 1)
{
    NoteData note;
    note.id = id;
    note.start = start;
    note.length = length;
    note.pitch = pitch;
    return note;
}

// The lookup knows pattern 1 only and answers any other id with an empty list, so a cue has to
// name pattern 1 to produce notes.
TriggerBakeResult bake (const std::vector<TriggerHit>& hits, const TriggerConfiguration& configuration,
                        const std::vector<NoteData>& patternNotes)
{
    TriggerBakeResult result;
    bakeTriggerHits (result, hits, configuration,
                     [&] (int id) { return id == 1 ? patternNotes : std::vector<NoteData> {}; });
    return result;
}

/** An arrangement with a note pattern (1), a trigger pattern (2) and a trigger clip on row 0 of track 1. */
struct TriggerSong
{
    TriggerSong()
    {
        a.clear (4);
        NoteEdits::addNoteAt (*a.patterns[0]->sequence, 72, 0, 1);
        auto& trigger = a.addPattern ("Hits", 4);
        trigger.isTrigger = true;
        auto& clip = a.addClip (a.tracks[0], trigger.id, 8, 4);
        clip.row = 0;
        clipId = clip.id;
    }

    PlaylistClip& clip() { return *a.tracks[0].findClip (clipId); }
    Pattern& hits() { return *a.findPattern (2); }

    Arrangement a;
    int clipId = 0;
};
} // namespace

TEST (TriggerBake, HitsOfAClipAreItsNotesCutToTheirPasses)
{
    TriggerSong s;
    NoteEdits::addNoteAt (*s.hits().sequence, 60, 1, 1);
    NoteEdits::addNoteAt (*s.hits().sequence, 62, 3, 2);
    // The 4-beat pattern now fills 8 beats, which makes two passes starting at 8 and 12.
    s.clip().loopCount = 0;
    s.clip().length = 8;

    const auto hits = hitsOfTriggerClip (s.hits(), s.clip());
    // The note at 3 with length 2 would end at 13, but its pass ends at 12, so the hit is cut to
    // 11-12. The second pass repeats both hits 4 beats later.
    const std::vector<std::vector<double>> expected { { 9, 10, 60 }, { 11, 12, 62 }, { 13, 14, 60 }, { 15, 16, 62 } };
    ASSERT_EQ (hits.size(), expected.size());

    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (hits[i].start, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ (hits[i].end, expected[i][1]) << i;
        EXPECT_EQ (hits[i].key, (int) expected[i][2]) << i;
    }
}

TEST (TriggerBake, HitsBakeIntoNotes)
{
    struct Case
    {
        const char* what;
        std::vector<TriggerBakeCue> cues;
        bool poly;
        std::vector<TriggerHit> hits;
        std::vector<NoteData> pattern;
        std::vector<std::vector<double>> notes; ///< start, length, pitch
        // played counts what is left after mono hits merge or take over from each other, so two
        // hits can give 1. overEight and withoutTrigger count the hits that gave no note.
        int played, overEight, withoutTrigger;
    };

    std::vector<TriggerHit> nine;

    for (int i = 0; i < 9; ++i)
        nine.push_back ({ 0.0, 2.0, 60, 100 });

    // In the 10-beat case the passes start at 0, 4 and 8. The note at 3 is cut from 2 beats to 1
    // by the pass end, and in the last pass it would fall on 11, after the hit has ended, so five
    // notes remain. In the transposed case key 64 lies 4 above root 60, which lifts pitch 60 to
    // 64.
    const Case cases[] = {
        { "nine overlapping hits: eight bake",
          { windowCue (60, 0, 2) },
          true,
          nine,
          { noteAt (0, 1) },
          std::vector<std::vector<double>> (8, { 0, 1, 60 }),
          8,
          1,
          0 },
        { "a window held 10 beats on 4 beats repeats, cut at each pass end",
          { windowCue (60, 0, 4) },
          true,
          { { 0, 10, 60, 100 } },
          { noteAt (0, 1, 60, 1), noteAt (3, 2, 62, 2) },
          { { 0, 1, 60 }, { 3, 1, 62 }, { 4, 1, 60 }, { 7, 1, 62 }, { 8, 1, 60 } },
          1,
          0,
          0 },
        { "mono: two overlapping hits of one cue bake as one",
          { gestureCue (60, 1, 0) },
          false,
          { { 0, 2, 60, 100 }, { 1, 3, 60, 100 } },
          { noteAt (0, 1) },
          { { 0, 3, 60 } },
          1,
          0,
          0 },
        { "mono: another cue pressed at the same start takes over",
          { keyGesture (60), keyGesture (62) },
          false,
          { { 0, 2, 60, 100 }, { 0, 2, 62, 100 } },
          { noteAt (0, 1) },
          { { 0, 2, 62 } },
          1,
          0,
          0 },
        { "poly: they bake as two",
          { gestureCue (60, 1, 0) },
          true,
          { { 0, 2, 60, 100 }, { 1, 3, 60, 100 } },
          { noteAt (0, 1) },
          { { 0, 2, 60 }, { 1, 2, 60 } },
          2,
          0,
          0 },
        { "a gesture is transposed by the key",
          { gestureCue (60, 1, 2) },
          true,
          { { 4, 10, 64, 100 } },
          { noteAt (0, 1.5) },
          { { 4, 1.5, 64 } },
          1,
          0,
          0 },
        { "a key no cue answers",
          { windowCue (61, 0, 4) },
          true,
          { { 0, 1, 60, 100 } },
          { noteAt (0, 1) },
          {},
          0,
          0,
          1 },
    };

    for (auto& c : cases)
    {
        TriggerConfiguration configuration;
        configuration.cues = c.cues;
        configuration.poly = c.poly;
        const auto result = bake (c.hits, configuration, c.pattern);

        ASSERT_EQ (result.notes.size(), c.notes.size()) << c.what;
        EXPECT_EQ (result.slots.size(), c.notes.size()) << c.what;
        EXPECT_EQ ((int) result.played.size(), c.played) << c.what;
        EXPECT_EQ (result.hitsOverEight, c.overEight) << c.what;
        EXPECT_EQ (result.hitsWithoutTrigger, c.withoutTrigger) << c.what;

        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            // Compared by position, so the order of the notes is checked as well.
            EXPECT_NEAR (result.notes[i].start, c.notes[i][0], 1.0e-9) << c.what << " " << i;
            EXPECT_NEAR (result.notes[i].length, c.notes[i][1], 1.0e-9) << c.what << " " << i;
            EXPECT_EQ (result.notes[i].pitch, (int) c.notes[i][2]) << c.what << " " << i;
            // Notes from the window scheduler carry real beats in gateEnd and originStart. A baked
            // note is a plain pattern note and must have both below zero.
            EXPECT_LT (result.notes[i].gateEnd, 0.0) << c.what;
            EXPECT_LT (result.notes[i].originStart, 0.0) << c.what;
        }
    }
}

TEST (TriggerBake, ALoopedGesturePlaysAgainUntilTheHitEnds)
{
    auto gesture = noteAt (0, 1);
    gesture.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 2) };

    TriggerConfiguration configuration;
    configuration.cues = { gestureCue (60, 1, TriggerBakeCue::afterGestureLoop) };
    const auto result = bake ({ { 0, 2.5, 60, 90 } }, configuration, { gesture });

    // The passes do not become separate notes: one note lasts for the whole hit and the repeats
    // are written into its bend curve.
    ASSERT_EQ (result.notes.size(), 1u);
    const auto& note = result.notes[0];
    EXPECT_NEAR (note.length, 2.5, 1.0e-9);
    EXPECT_EQ (note.velocity, 90);

    // Each pass of the gesture rises from 0 to 2 again.
    const std::vector<std::pair<double, double>> bends { { 0.5, 1.0 }, { 1.5, 1.0 }, { 2.25, 0.5 } };

    // Beat 2.25 is a quarter into the third pass, so the bend is 0.25 * 2 = 0.5.
    for (auto& [beat, bend] : bends)
        EXPECT_NEAR (note.pitchOffsetAt (beat), bend, 0.01) << beat;
}

TEST (TriggerBake, CutHoldsAShortNoteToTheEnd)
{
    auto note = noteAt (0, 1);
    note.pressurePoints = { CurvePoint (0, 0.2), CurvePoint (1, 0.6) };

    // The second argument is the beat where the note's curves begin and the last two bound the
    // window. The note lasts 1 beat and the window 2, so it is held to beat 4. The curve keeps its
    // pace: halfway through the first beat it reads 0.4, and from beat 3 on it stays at its last
    // value, 0.6.
    const auto cut = cutNoteToWindow (note, 2, 2, 4);
    EXPECT_DOUBLE_EQ (cut.start, 2);
    EXPECT_DOUBLE_EQ (cut.length, 2);
    EXPECT_NEAR (cut.pressureAt (2.5), 0.4, 1.0e-6);
    EXPECT_NEAR (cut.pressureAt (3.5), 0.6, 1.0e-6);

    auto wobbling = note;
    wobbling.lfos.resize (1);
    wobbling.lfos[0].shape = makeDefaultSineShape();
    const auto baked = cutNoteToWindow (wobbling, 0, 0, 1);
    // The wave moves out of the LFO list into pitch points. The source note was given no pitch
    // points, so the many points after the cut come from the wave.
    EXPECT_TRUE (baked.lfos.empty());
    EXPECT_GT (baked.pitchPoints.size(), 4u);

    // Cutting into the note moves its start but not its curve: beat 0.5 still reads 0.4, the
    // middle of the rise from 0.2 to 0.6.
    const auto inside = cutNoteToWindow (note, 0, 0.25, 0.75);
    EXPECT_DOUBLE_EQ (inside.start, 0.25);
    EXPECT_DOUBLE_EQ (inside.length, 0.5);
    EXPECT_NEAR (inside.pressureAt (0.5), 0.4, 1.0e-6);
}

TEST (TriggerBake, ClipBakeReports)
{
    struct Case
    {
        const char* what;
        // Doubles as the return value of the setup callback, where false means that no triggers
        // are set up.
        bool anyCue;
        int cueNote;
        std::vector<int> keys; ///< one hit per key, all at the clip start, 2 beats long
        const char* title;
        const char* message; ///< the start of the message
    };

    const Case cases[] = {
        { "no cues",
          false,
          60,
          { 60 },
          "No triggers to bake with",
          "Set up a trigger (TRIGGER > gear) for the keys this clip plays." },
        { "no cue answers", true, 61, { 60 }, "Nothing to bake", "None of its keys fires a trigger." },
        { "no hits", true, 60, {}, "Nothing to bake", "This clip has no hits." },
        { "one hit",
          true,
          60,
          { 60 },
          "Baked to notes",
          "1 notes from 1 hit, on a new clip below. The trigger clip is muted. Cmd+Z undoes it." },
        { "nine hits",
          true,
          60,
          { 60, 60, 60, 60, 60, 60, 60, 60, 60 },
          "Baked to notes",
          "8 notes from 9 hits, on a new clip below. The trigger clip is muted. Cmd+Z undoes it.\n"
          "1 more than 8 at once - skipped, as in playback." },
    };

    for (auto& c : cases)
    {
        TriggerSong s;

        // The note pattern's only note lasts 1 beat and fits inside a 2-beat hit, so a hit that
        // sounds gives one note.
        for (int key : c.keys)
            NoteEdits::addNoteAt (*s.hits().sequence, key, 0, 2);

        const auto bakeOutcome = bakeTriggerClip (s.a, s.clipId,
                                                  [&] (TriggerConfiguration& configuration)
                                                  {
                                                      if (c.anyCue)
                                                          configuration.cues = { windowCue (c.cueNote, 0, 2) };

                                                      return c.anyCue;
                                                  });

        EXPECT_EQ (bakeOutcome.title, juce::String (c.title)) << c.what;
        EXPECT_EQ (bakeOutcome.message, juce::String (c.message)) << c.what;
        EXPECT_EQ (bakeOutcome.clipId >= 0, juce::String (c.title) == "Baked to notes") << c.what;
    }
}

TEST (TriggerBake, TheBakedClipGoesBelowAndOneUndoRevertsIt)
{
    TriggerSong s;
    NoteEdits::addNoteAt (*s.hits().sequence, 60, 1, 1);
    s.clip().name = "Drums";
    // Lies on the row below at beats 9 to 11, inside the trigger clip's 8 to 12, so the baked clip
    // has to go one row further down.
    s.a.addClip (s.a.tracks[0], 1, 9, 2).row = 1;

    // Has to be captured before the bake, since commitUndoState uses it to make the whole bake one
    // undo step.
    const auto before = s.a.captureUndoState();
    const auto outcome = bakeTriggerClip (s.a, s.clipId,
                                          [] (TriggerConfiguration& configuration)
                                          {
                                              configuration.cues = { windowCue (60, 0, 4) };
                                              return true;
                                          });
    ASSERT_GE (outcome.clipId, 0);
    EXPECT_TRUE (s.a.commitUndoState (before));

    auto* baked = s.a.tracks[0].findClip (outcome.clipId);
    ASSERT_NE (baked, nullptr);
    EXPECT_EQ (baked->row, 2);
    EXPECT_DOUBLE_EQ (baked->start, 8);
    EXPECT_DOUBLE_EQ (baked->length, 4);
    EXPECT_TRUE (s.clip().muted);

    auto* pattern = s.a.findPattern (baked->patternId);
    ASSERT_NE (pattern, nullptr);
    EXPECT_EQ (pattern->name, juce::String ("Drums (baked)"));
    const auto notes = pattern->sequence->copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    // Times in the baked pattern count from the clip start: the hit at song beat 9 becomes beat 1.
    // The pitch comes from the note pattern, not from key 60.
    EXPECT_DOUBLE_EQ (notes[0].start, 1);
    EXPECT_EQ (notes[0].pitch, 72);

    EXPECT_TRUE (s.a.undo());
    EXPECT_EQ (s.a.tracks[0].findClip (outcome.clipId), nullptr);
    EXPECT_FALSE (s.clip().muted);
    EXPECT_EQ (s.a.tracks[0].clips.size(), 2u);
}

TEST (TriggerBake, ABakedWindowOfANoteWithLaneLfosPlaysTheirWaveAsTheWholeNoteDid)
{
    struct Case
    {
        const char* what;
        ExprLane lane;
        double cycles;
        CurvePointList speed;
        bool tied;
        double from, to; ///< the trigger's window of the note pattern, which holds the note from 0 to 4
    };

    // The LFO runs over beats 0.2 to 3.8 of the 4-beat note. Each window cuts off a part of that
    // stretch, so the bake has to carry the wave's phase and speed across the cut instead of
    // starting it afresh.
    const Case cases[] = {
        { "pressure, speeding up",
          ExprLane::pressure,
          4.0,
          { CurvePoint (0, 0.5), CurvePoint (1, 2.0) },
          false,
          1.7,
          4.0 },
        { "slide, slowing down, tied",
          ExprLane::slide,
          3.0,
          { CurvePoint (0, 2.5), CurvePoint (0.6, 0.4), CurvePoint (1, 1.0) },
          true,
          0.0,
          0.9 },
        { "pan, speeding up, tied, cut inside its end fade",
          ExprLane::pan,
          2.0,
          { CurvePoint (0, 1.0), CurvePoint (1, 1.6) },
          true,
          0.6,
          3.3 },
        { "pressure, even, tied, its end a whole cycle after the cut", ExprLane::pressure, 2.4, {}, true, 2.3, 4.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TriggerSong s;
        auto& patternNotes = *s.a.patterns[0]->sequence;
        const int lane = toIndex (c.lane);
        // This is the note of pitch 72 that TriggerSong adds, stretched here from 1 beat to 4.
        // Edits touch a copy until replaceNoteById writes it back.
        auto note = patternNotes.copyNotes().front();
        note.length = 4.0;
        note.lanePoints (lane) = { CurvePoint (0, 0.3), CurvePoint (1, 0.7) };

        ExprLfo lfo;
        lfo.type = lane;
        lfo.t0 = 0.05;
        lfo.t1 = 0.95;
        lfo.cycles = c.cycles;
        lfo.tied = c.tied;
        lfo.shape = makeDefaultSineShape();
        lfo.speedEnv = c.speed;
        note.exprLfos = { renderExprLfo (note.lanePoints (lane), lfo) };
        patternNotes.replaceNoteById (note.id, note);
        // Read back before the bake as the reference curve, in the form the sequence stores it.
        const auto whole = patternNotes.copyNotes().front();
        ASSERT_EQ (whole.exprLfos.size(), 1u);

        NoteEdits::addNoteAt (*s.hits().sequence, 60, 0, c.to - c.from); // one pass of the window
        const auto outcome = bakeTriggerClip (s.a, s.clipId,
                                              [&c] (TriggerConfiguration& configuration)
                                              {
                                                  configuration.cues = { windowCue (60, c.from, c.to) };
                                                  return true;
                                              });
        ASSERT_GE (outcome.clipId, 0) << outcome.message;
        const auto* baked = s.a.findPattern (s.a.tracks[0].findClip (outcome.clipId)->patternId);
        ASSERT_NE (baked, nullptr);
        const auto notes = baked->sequence->copyNotes();
        ASSERT_EQ (notes.size(), 1u);
        const auto& cut = notes[0];
        ASSERT_TRUE (cut.exprLfos.empty()) << "the wave is written into the lane";
        EXPECT_NEAR (cut.length, c.to - c.from, 1.0e-9);
        double largest = 0.0;

        for (int i = 0; i <= 400; ++i)
        {
            const double beat = c.from + (c.to - c.from) * i / 400.0;
            const double played = whole.laneValueAtT (lane, beat / whole.length);
            // Each note is read at its own fraction. Halfway through the window 1.7 to 4 the beat
            // is 2.85: that is 0.7125 of the whole note and 0.5 of the cut one.
            largest = std::max (largest, std::abs (cut.laneValueAtT (lane, (beat - c.from) / cut.length) - played));
        }

        EXPECT_LT (largest, 0.002) << "the baked window plays the wave the whole note played there";
    }
}

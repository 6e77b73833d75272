/*
 * Exercises bakeModMatrix, which applies modulation routes to notes that are already placed. It
 * changes the notes in place and returns counts. The slot list names a voice for each note, and
 * the played hits tell which cue held that voice and when, so a route can be limited to one cue's
 * voice. The last test comes in through bakeTriggerHits and finds the same counts in its result.
 */
#include "model/arrangement/TriggerModMatrix.h"
#include "model/arrangement/TriggerBake.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace triggermodmatrixtest
{
namespace
{
// outMin and outMax are the values sent at the bottom and top of the source. The bound cue index
// and cc number keep their defaults, so tests that need them set them afterwards.
TriggerBakeRoute route (int source, int target, int scope, double outMin, double outMax, bool override = false)
{
    TriggerBakeRoute r;
    r.source = source;
    r.target = target;
    r.scope = scope;
    r.outMin = outMin;
    r.outMax = outMax;
    r.override = override;
    return r;
}

NoteData noteAt (double start, double length, int velocity = 100)
{
    NoteData note;
    note.start = start;
    note.length = length;
    note.velocity = velocity;
    return note;
}

// Its position is read from sourceValues[3], and 16383 there is the top of the 14-bit MIDI range,
// which makes a route yield its outMax.
constexpr int wheel = TriggerBakeRoute::pitchWheel;
} // namespace

TEST (TriggerModMatrix, RoutesWriteIntoNotes)
{
    struct Case
    {
        const char* what;
        TriggerBakeRoute route;
        bool poly;
        int velocity; ///< expected
        std::vector<double> pitch; ///< expected pitch point values
        int changed, ccLeftOut;
    };

    // A constant bend takes two points, so the note gets the same value twice. 60 semitones come
    // out as 48, the limit of the bend. The velocity route has 127 at both ends, so the position
    // of its source makes no difference.
    const Case cases[] = {
        { "only CC routes leave the notes alone",
          route (wheel, TriggerBakeRoute::controllerTarget, 0, 0, 127),
          true,
          100,
          {},
          0,
          1 },
        { "a velocity override in mono mode",
          route (TriggerBakeRoute::slide, TriggerBakeRoute::velocity, 0, 127, 127, true),
          false,
          127,
          {},
          1,
          0 },
        { "a note without hit edges inside is evaluated once",
          route (wheel, TriggerBakeRoute::pitch, 0, 0, 1),
          true,
          100,
          { 1, 1 },
          1,
          0 },
        { "+60 semitones is clamped to the pitch range",
          route (wheel, TriggerBakeRoute::pitch, 0, 0, 60),
          true,
          100,
          { 48, 48 },
          1,
          0 },
        { "an unbound voice route of another cue does nothing",
          []
          {
              auto r = route (wheel, TriggerBakeRoute::pitch, 1, 0, 2);
              r.boundCueIndex = 1;
              return r;
          }(),
          true,
          100,
          {},
          0,
          0 },
    };

    for (auto& c : cases)
    {
        TriggerConfiguration configuration;
        configuration.routes = { c.route };
        configuration.poly = c.poly;
        configuration.sourceValues[3] = 16383.0;

        std::vector<NoteData> notes { noteAt (0, 2) };
        const auto counts = bakeModMatrix (notes, { 0 }, configuration, { { 0, 2, 60, 100, 0, 0 } });

        EXPECT_EQ (counts.notesChanged, c.changed) << c.what;
        EXPECT_EQ (counts.ccRoutesLeftOut, c.ccLeftOut) << c.what;
        EXPECT_EQ (notes[0].velocity, c.velocity) << c.what;
        ASSERT_EQ (notes[0].pitchPoints.size(), c.pitch.size()) << c.what;

        for (size_t i = 0; i < c.pitch.size(); ++i)
            EXPECT_NEAR (notes[0].pitchPoints[i].value, c.pitch[i], 1.0e-6) << c.what;
    }
}

TEST (TriggerModMatrix, ABoundRouteBendsOnlyTheVoiceItsCueHoldsAndOnlyWhileHeld)
{
    TriggerConfiguration configuration;
    configuration.sourceValues[3] = 16383.0;
    configuration.routes = { route (wheel, TriggerBakeRoute::pitch, TriggerBakeRoute::boundCue, 0, 2) };

    // Two hits of cue 0: slot 0 from 0 to 2, slot 1 from 1 to 4; a hit of cue 1 in slot 2.
    const std::vector<TriggerPlayedHit> hits { { 0, 2, 60, 100, 0, 0 },
                                               { 1, 4, 60, 100, 0, 1 },
                                               { 0, 4, 62, 100, 1, 2 } };
    std::vector<NoteData> notes { noteAt (0, 2), noteAt (1, 3), noteAt (0, 4) };
    const auto counts = bakeModMatrix (notes, { 0, 1, 2 }, configuration, hits);
    EXPECT_EQ (counts.notesChanged, 2);

    struct Probe
    {
        size_t note;
        double beat, bend;
    };

    // Slots 0 and 1 are both held by cue 0 between beats 1 and 2, but the route follows only the
    // older one. Note 0 is bent by 2 until its hit ends at 2, then note 1 takes the bend over, so
    // it reads 0 at 1.5 and 2 at 2.5. Note 2 belongs to cue 1 and stays at 0.
    const Probe probes[] = {
        { 0, 0.5, 2 }, { 0, 1.5, 2 }, { 1, 1.5, 0 }, { 1, 2.5, 2 }, { 1, 3.5, 2 }, { 2, 1, 0 }, { 2, 3, 0 },
    };

    for (auto& p : probes)
        EXPECT_NEAR (notes[p.note].pitchOffsetAt (p.beat), p.bend, 1.0e-6) << p.note << " at " << p.beat;
}

TEST (TriggerModMatrix, PressureRoutesMoveTheHeldValue)
{
    TriggerConfiguration configuration;
    configuration.ccValues[7] = 127.0;
    auto r = route (TriggerBakeRoute::controller, TriggerBakeRoute::pressureTarget, 0, 0, 20);
    r.cc = 7;
    configuration.routes = { r };

    std::vector<NoteData> notes { noteAt (0, 1) };
    notes[0].pressurePoints = { CurvePoint (0, 0.5) };
    bakeModMatrix (notes, { 0 }, configuration, { { 0, 1, 60, 100, 0, 0 } });

    EXPECT_TRUE (notes[0].pressureEdited);
    // Controller 7 at its top sends 20 on a scale of 127, which is added to the note's own value:
    // 0.5 * 127 = 63.5, plus 20 gives 83.5, or about 0.657 after dividing by 127.
    EXPECT_NEAR (notes[0].pressureAt (0.5), (0.5 * 127 + 20) / 127, 1.0e-6);
}

TEST (TriggerModMatrix, ABakeReportsRoutesToAControllerLeftOut)
{
    TriggerConfiguration configuration;
    TriggerBakeCue cue;
    cue.anyKey = true;
    cue.patternId = 1;
    cue.endBeat = 1;
    configuration.cues = { cue };
    configuration.routes = { route (wheel, TriggerBakeRoute::controllerTarget, 0, 0, 127) };

    TriggerBakeResult result;
    bakeTriggerHits (result, { { 0, 1, 60, 100 } }, configuration,
                     [] (int) { return std::vector<NoteData> { noteAt (0, 1) }; });
    EXPECT_EQ (result.notes.size(), 1u);
    // A route to a controller has no place in a note, so it is only counted.
    EXPECT_EQ (result.modMatrix.ccRoutesLeftOut, 1);
    EXPECT_EQ (result.modMatrix.notesChanged, 0);
}
} // namespace triggermodmatrixtest

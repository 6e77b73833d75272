// The answers the roll gives a visualiser window: a note's frequency, the note it follows, the level and groove
// hits of the sounding notes, and the order of its target pitches.

#include "ui/roll/playback/RollScopeFeeds.h"

#include "model/notes/sequence/NoteSequence.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rollscopefeedstest
{
namespace
{
using velmora::ui::NoteData;
using velmora::ui::Oscilloscope;
namespace feeds = velmora::ui::RollScopeFeeds;

// Builds a note with only the basic fields set; a test that needs micro, pitch points or pressure
// points adds them to the returned copy. Tests that add the note to a store pass id -1 and use the
// id that addNote returns.
NoteData scopeNote (int id, int pitch, double start, double length, int velocity = 100, bool ghost = false)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.velocity = velocity;
    n.ghosted = ghost;
    return n;
}

// Curve points run from 0 to 1 across the note's length, and their values are semitones added to
// the pitch. Note 7 is four beats long, so beat 4.0 reads the last point: 69 + 12 = 81, one octave
// above 440 Hz. Note 3 has no curve and sits nine semitones below 69.
TEST (RollScopeFeeds, NoteFrequencyFollowsThePitchCurveAtTheBeat)
{
    auto bent = scopeNote (7, 69, 0.0, 4.0);
    bent.micro = 0.3; // not part of the frequency
    bent.pitchPoints = { velmora::ui::CurvePoint (0.0, 0.0), velmora::ui::CurvePoint (1.0, 12.0) };
    const std::vector<NoteData> notes { scopeNote (3, 60, 0.0, 1.0), bent };

    EXPECT_NEAR (feeds::noteFrequency (notes, 7, 0.0), 440.0f, 1e-3);
    EXPECT_NEAR (feeds::noteFrequency (notes, 7, 4.0), 880.0f, 1e-2);
    EXPECT_NEAR (feeds::noteFrequency (notes, 3, 0.5), 440.0 * std::pow (2.0, -9.0 / 12.0), 1e-3);
    EXPECT_EQ (feeds::noteFrequency (notes, 99, 0.0), 0.0f) << "a note that is not in the roll";
}

// With several notes selected and none focused, the answer is note 3, the lowest id, although note
// 12 stands first in the list and starts earliest. A focused id that no note has falls through to
// the selection, and the pair of -1 means there is nothing to follow.
TEST (RollScopeFeeds, TheFocusNoteIsTheFocusedOneElseTheFirstSelected)
{
    const std::vector<NoteData> notes { scopeNote (12, 64, 0, 1), scopeNote (3, 60, 1, 1), scopeNote (7, 67, 2, 1) };

    EXPECT_EQ (feeds::focusNote (notes, 7, { 3 }), std::make_pair (7, 67));
    EXPECT_EQ (feeds::focusNote (notes, -1, { 7, 3, 12 }), std::make_pair (3, 60));
    EXPECT_EQ (feeds::focusNote (notes, 99, { 12 }), std::make_pair (12, 64)) << "a focused id that is gone";
    EXPECT_EQ (feeds::focusNote (notes, -1, {}), std::make_pair (-1, -1));
    EXPECT_EQ (feeds::focusNote (notes, -1, { 42 }), std::make_pair (-1, -1));
}

TEST (RollScopeFeeds, TheLevelIsTheLoudestCoveringNoteWhilePlaying)
{
    auto soft = scopeNote (1, 60, 0.0, 2.0, 127);
    soft.pressurePoints = { velmora::ui::CurvePoint (0.0, 0.4), velmora::ui::CurvePoint (1.0, 0.4) };
    // At beat 1.0 the soft note gives 0.4 x 127 / 127 = 0.4 and note 2 gives 64 / 127, about
    // 0.504; the larger wins and they are not summed. At beat 0.25 note 2 has not started, so 0.4
    // remains. The ghost note has full velocity and would win if it counted.
    const std::vector<NoteData> notes { soft, scopeNote (2, 62, 0.5, 1.0, 64), scopeNote (3, 64, 0.0, 4.0, 127, true) };

    // The tolerance has to stay this tight: 64 / 127 is close to the resting level of 0.5, and a
    // loose one could not tell a sounding note from no note.
    EXPECT_NEAR (feeds::level (notes, 1.0, true), 64.0 / 127.0, 1e-6) << "full pressure x 64 over 0.4 x 127";
    EXPECT_NEAR (feeds::level (notes, 0.25, true), 0.4, 1e-6);
    EXPECT_EQ (feeds::level (notes, 3.0, true), 0.5f) << "only the ghost note covers the beat";
    EXPECT_EQ (feeds::level (notes, 1.0, false), 0.5f) << "stopped";
}

// The window is open at its start and closed at its end, so windows laid end to end report a note
// start on their shared edge once. Note 1 at 1.0 is therefore left out, note 3 at 2.0 is in, and
// the ghost note is skipped.
TEST (RollScopeFeeds, GrooveHitsStartAfterFromAndAtOrBeforeTo)
{
    const std::vector<NoteData> notes { scopeNote (1, 60, 1.0, 0.5), scopeNote (2, 60, 1.25, 0.5, 127),
                                        scopeNote (3, 60, 2.0, 1.0, 0), scopeNote (4, 60, 1.5, 0.5, 90, true) };
    const auto hits = feeds::grooveHits (notes, 1.0, 2.0);

    ASSERT_EQ (hits.size(), 2u);
    // The values are the fraction of the beat at which the note starts, velocity over 127, and the
    // start and end beats. A start at 1.25 gives 0.25, and one at 2.0 gives 0. Velocity 0 still
    // makes a hit, with strength 0.
    EXPECT_EQ (hits[0], (Oscilloscope::GrooveHit { 0.25f, 1.0f, 1.25, 1.75 }));
    EXPECT_EQ (hits[1], (Oscilloscope::GrooveHit { 0.0f, 0.0f, 2.0, 3.0 }));
}

TEST (RollScopeFeeds, TargetPitchesAreSortedUniqueAndAtMostEight)
{
    // C major in two octaves (C4 given twice): the lowest eight distinct pitches
    const auto two = feeds::orderTargetPitches ({ 84, 60, 64, 67, 72, 76, 79, 60, 60.00005, 62, 88 });
    // 60.00005 counts as a repeat of 60, which leaves nine distinct pitches; the cap then drops
    // the highest, 88.
    EXPECT_EQ (two, (std::vector<double> { 60, 62, 64, 67, 72, 76, 79, 84 }));

    auto bent = scopeNote (1, 60, 1.0, 1.0);
    bent.micro = 0.25;
    bent.pitchPoints = { velmora::ui::CurvePoint (0.0, 1.0), velmora::ui::CurvePoint (1.0, 3.0) };
    const auto chord = feeds::chordTargetPitches ({ scopeNote (2, 67, 1.0, 1.0), bent, scopeNote (3, 64, 1.0, 1.0) });
    // The bent note gives 60 + 0.25 + 1.0 = 61.25, from the curve's first point and not its last.
    // Micro counts here, although noteFrequency leaves it out.
    EXPECT_EQ (chord, (std::vector<double> { 61.25, 64, 67 })) << "pitch + micro + the curve at the note's start";
    EXPECT_TRUE (feeds::orderTargetPitches ({}).empty());
}
/** What a visualiser window does with its callables: it keeps them and asks them on its timer. */
struct ScopeWindowDouble
{
    velmora::ui::RollScopeFeeds::Callbacks callbacks;

    // The starting values of hz, beat, level and hits are ones that no test expects, so they
    // cannot pass for an answer.
    struct Answers
    {
        float hz = -1.0f;
        std::pair<int, int> focus;
        double beat = -1.0;
        std::vector<double> pitches;
        float level = -1.0f;
        std::size_t hits = 99;
    };

    // Asks every callable once; the id matters to the frequency alone. Hits are counted after beat
    // 0 and up to beat 8, so a note starting exactly at 0 would not be counted.
    Answers ask (int id) const
    {
        return { callbacks.noteFrequency (id), callbacks.focusNote(), callbacks.currentBeat(),
                 callbacks.targetPitches(),    callbacks.level(),     callbacks.grooveHits (0.0, 8.0).size() };
    }
};

TEST (RollScopeFeeds, TheRollsCallablesAnswerFromItsNotesAndPlayheadUntilTheRollIsGone)
{
    velmora::ui::NoteSequence store;
    auto roll = std::make_unique<velmora::ui::PianoRollEditor> (store);
    const int a = store.addNote (scopeNote (-1, 69, 1.0, 2.0, 127));
    const int b = store.addNote (scopeNote (-1, 64, 2.5, 1.0, 64));
    // The notes went straight into the store, so the roll's working copy is brought up to date
    // before the selection and playhead are set.
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ b });
    roll->getPlayback().setPlayheadBeat (2.75);

    ScopeWindowDouble window;
    std::vector<double> chord;
    // The callables are made once and asked again after each change below, so they have to read
    // playhead, play state and chord at the time of the call. The chord is captured by reference
    // for the same reason.
    window.callbacks =
        velmora::ui::RollScopeFeeds::makeCallbacks (roll->getContext(), *roll, [&chord] { return chord; });

    // Stopped: the selected note's pitch is the target, the level rests at 0.5
    auto got = window.ask (a);
    EXPECT_NEAR (got.hz, 440.0f, 1e-3);
    EXPECT_EQ (got.focus, std::make_pair (b, 64));
    EXPECT_DOUBLE_EQ (got.beat, 2.75);
    // Both notes cover beat 2.75, but while stopped the selection decides, so a's 69 is absent.
    EXPECT_EQ (got.pitches, (std::vector<double> { 64.0 }));
    EXPECT_EQ (got.level, 0.5f);
    EXPECT_EQ (got.hits, 2u);

    // Playing: the notes under the playhead; a chord the tool would place comes first
    roll->getPlayback().setPlaybackRunning (true);
    got = window.ask (a);
    EXPECT_EQ (got.pitches, (std::vector<double> { 64.0, 69.0 }));
    EXPECT_NEAR (got.level, 1.0f, 1e-6);
    // The chord replaces the sounding notes instead of joining them, and it too comes out sorted.
    chord = { 67.0, 60.0 };
    EXPECT_EQ (window.ask (a).pitches, (std::vector<double> { 60.0, 67.0 }));
    roll->getPlayback().setPlaybackRunning (false);

    // The roll is gone: every answer is the empty one
    roll.reset();
    // The window still holds its callables, so they must notice by themselves that the roll has
    // gone. The chord still has two pitches here, yet the targets are empty: the roll's absence
    // outranks the chord.
    got = window.ask (a);
    EXPECT_EQ (got.hz, 0.0f);
    EXPECT_EQ (got.focus, std::make_pair (-1, -1));
    EXPECT_EQ (got.beat, 0.0);
    EXPECT_TRUE (got.pitches.empty());
    EXPECT_EQ (got.level, 0.5f);
    EXPECT_EQ (got.hits, 0u);
}

TEST (RollScopeFeeds, WhileTheTimelinePlaysItsNotesFeedTheBeatLevelHitsAndSoundingPitches)
{
    velmora::ui::NoteSequence store;
    auto roll = std::make_unique<velmora::ui::PianoRollEditor> (store);
    const int own = store.addNote (scopeNote (-1, 69, 1.0, 2.0, 127));
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getPlayback().setPlayheadBeat (1.5);

    const std::vector<NoteData> timeline { scopeNote (50, 48, 8.0, 4.0, 64), scopeNote (51, 55, 9.5, 1.0, 127) };
    bool timelinePlays = true;
    ScopeWindowDouble window;
    window.callbacks = velmora::ui::RollScopeFeeds::makeCallbacks (roll->getContext(), *roll, {},
                                                                   [&] (velmora::ui::RollScopeFeeds::NoteSource& s)
                                                                   {
                                                                       // The source carries a pointer to the notes, so the
                                                                       // vector must outlive the calls. The other two
                                                                       // values are the play position and whether it is
                                                                       // playing; the roll itself is never started in this
                                                                       // test, so the level of 1.0 below depends on that
                                                                       // flag.
                                                                       s = { &timeline, 10.0, true };
                                                                       return timelinePlays;
                                                                   });

    auto got = window.ask (own);
    EXPECT_DOUBLE_EQ (got.beat, 10.0);
    EXPECT_EQ (got.pitches, (std::vector<double> { 48.0, 55.0 })) << "the timeline's notes under its play position";
    EXPECT_NEAR (got.level, 1.0f, 1e-6);
    // Only note 51, at 9.5, starts in this window; note 50 began at 8.0 and is merely still
    // sounding.
    EXPECT_EQ (window.callbacks.grooveHits (9.0, 10.0).size(), 1u);
    EXPECT_NEAR (got.hz, 440.0f, 1e-3) << "note frequencies stay the roll's";

    // When the timeline does not play, the roll's own notes and playhead are the source again
    timelinePlays = false;
    got = window.ask (own);
    EXPECT_DOUBLE_EQ (got.beat, 1.5);
    EXPECT_EQ (window.callbacks.grooveHits (0.0, 8.0).size(), 1u);
}
TEST (RollScopeFeeds, WhenNoNoteCoversThePlayheadThePitchesHeldOnTheLiveChannelsAreTheTarget)
{
    velmora::ui::NoteSequence store;
    auto roll = std::make_unique<velmora::ui::PianoRollEditor> (store);
    const int a = store.addNote (scopeNote (-1, 69, 1.0, 2.0, 127));
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ a });
    // Beat 6.0 lies past the note's end at 3.0, so nothing sounds there. The note stays selected
    // throughout, which lets the steps below show when the selection is used and when it is passed
    // over.
    roll->getPlayback().setPlayheadBeat (6.0);

    std::vector<double> held { 67.5, 60.0 };
    ScopeWindowDouble window;
    window.callbacks =
        velmora::ui::RollScopeFeeds::makeCallbacks (roll->getContext(), *roll, {}, {}, [&held] { return held; });

    // Stopped, the held pitches come before the selection; playing past every note, they are all there is
    EXPECT_EQ (window.ask (a).pitches, (std::vector<double> { 60.0, 67.5 }));
    roll->getPlayback().setPlaybackRunning (true);
    EXPECT_EQ (window.ask (a).pitches, (std::vector<double> { 60.0, 67.5 }));

    // A note under the playhead wins over the held pitches
    roll->getPlayback().setPlayheadBeat (1.5);
    EXPECT_EQ (window.ask (a).pitches, (std::vector<double> { 69.0 }));

    // Nothing held: playing gives no target, stopped falls back to the selected note
    held.clear();
    roll->getPlayback().setPlayheadBeat (6.0);
    // While playing, the selection is no substitute for sounding or held notes, so the target is
    // empty even though a note is selected.
    EXPECT_TRUE (window.ask (a).pitches.empty());
    roll->getPlayback().setPlaybackRunning (false);
    EXPECT_EQ (window.ask (a).pitches, (std::vector<double> { 69.0 }));
}
} // namespace
} // namespace rollscopefeedstest

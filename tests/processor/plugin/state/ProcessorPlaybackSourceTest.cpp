/*
 * Each test builds a fresh processor, fills its arrangement through the helpers below, sets the
 * playlist view and then calls updatePlaybackSource, after which the transport's flags show what
 * was chosen. The helpers differ in where notes live: mainPattern binds a pattern to the main
 * sequence, while ownPattern gives it a store of its own, and much of the choice between playing
 * directly and flattening hangs on that. Flattened notes are read back as "start:pitch" text, and
 * the sequence's version counter shows how often it was published. The later tests cover export,
 * the host parameter that switches named states, and a source decided by reading a saved state.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestAccess.h"
#include "support/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::processor;

// What plays (the main sequence, the roll's pattern with its trigger patterns, or the playlist) and the rebuild
// of the arrangement sequences: the plain-arrangement rule, the playback source, the no-change check, the
// default pattern, the export notes and the "State" parameter's named-state switch.

namespace
{
using ArrangementSetup = std::function<void (VelmoraAudioProcessor&, Arrangement&)>;

/** A pattern bound to the main sequence (one note, 4 beats long) on a track "MAIN"; returns the pattern. */
Pattern& mainPattern (VelmoraAudioProcessor& p, Arrangement& a)
{
    // Binding comes before the note is added, and the note goes straight into the main sequence,
    // which the pattern then shares. The returned reference outlives further addPattern calls,
    // since the arrangement holds its patterns by pointer.
    auto& pattern = a.addPattern ("Main", 4.0);
    pattern.bindTo (p.getDocument().getMainSequence());
    NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 60, 0.0, 1.0);
    a.addTrack ("MAIN");
    return pattern;
}

/** The main pattern once from beat 0 over its whole length; returns the clip. */
PlaylistClip& plainClip (VelmoraAudioProcessor& p, Arrangement& a)
{
    auto& pattern = mainPattern (p, a);
    // tracks.front() is the track mainPattern has just added, so this helper expects an
    // arrangement that had none. The cases below change the returned clip in the same statement,
    // before another clip or track can move it.
    return a.addClip (a.tracks.front(), pattern.id, 0.0, 4.0);
}

/** A pattern with its own store holding one note. */
Pattern& ownPattern (Arrangement& a, int pitch, double start, double length = 4.0)
{
    // The start counts from the pattern's own beat 0, not the timeline's: a note at 1.0 in a clip
    // placed at 8.0 would play at beat 9.
    auto& pattern = a.addPattern ({}, length);
    NoteEdits::addNoteAt (*pattern.sequence, pitch, start, 1.0);
    return pattern;
}

/** "start:pitch" of every note of a sequence (whole-beat starts), in store order. */
std::vector<std::string> placed (NoteSequence& sequence)
{
    std::vector<std::string> out;

    // The cast cuts off fractions, so a note at 2.5 would read as 2. The order is kept as stored,
    // which means the expected lists also check how the flattened notes are sorted.
    for (const auto& note : sequence.copyNotes())
        out.push_back (std::to_string ((int) note.start) + ":" + std::to_string (note.pitch));

    return out;
}

// Sets three view fields. A source of 1 asks for the timeline, 0 for the pattern, and -1 leaves it
// to whether the playlist is open; pick asks for the playlist even when the arrangement is plain.
// Tests call updatePlaybackSource afterwards to have the new view decided on.
void setView (VelmoraAudioProcessor& p, int open, int source, bool pick)
{
    // The view is read, changed and written back whole, so its other fields keep their values.
    auto view = p.getDocument().getPlaylistViewState();
    view.open = open;
    view.source = source;
    view.pick = pick;
    p.getDocument().setPlaylistViewState (view);
}

/** A song of two patterns: 60 at beat 1 of the first, 67 at beat 0 of the second, clips at 0 and 8. */
void twoClipSong (VelmoraAudioProcessor& p)
{
    // Neither pattern is bound to the main sequence, so this song is not plain. Flattened, it
    // gives 60 at 0 + 1 = 1 and 67 at 8 + 0 = 8, the "1:60" and "8:67" that later tests expect.
    auto& a = p.getDocument().getArrangement();
    auto& first = ownPattern (a, 60, 1.0);
    auto& second = ownPattern (a, 67, 0.0);
    auto& track = a.addTrack ("Lead");
    a.addClip (track, first.id, 0.0, 4.0);
    a.addClip (track, second.id, 8.0, 4.0);
    // The helper forces the timeline, so a test that wants another source has to call setView
    // again after it.
    setView (p, -1, 1, false);
}
} // namespace

//==============================================================================
TEST (ProcessorPlaybackSource, PlainArrangementCases)
{
    // One arrangement and the expected answer. The setup gets a new processor and that processor's
    // own arrangement, and whatever it leaves there is what gets judged.
    struct Case
    {
        const char* name;
        ArrangementSetup setup;
        bool plain;
    };

    // An arrangement counts as plain when playing it would sound like the main sequence alone: no
    // clip on an unmuted track, or a single clip of the bound pattern that starts at 0, has no
    // offset, repeat or named state, and is long enough. Most cases take the plain clip and break
    // one of these conditions.
    const std::vector<Case> cases {
        { "no clip", [] (auto& p, auto& a) { mainPattern (p, a); }, true },
        { "the main pattern once, covering it", [] (auto& p, auto& a) { plainClip (p, a); }, true },
        { "longer than the pattern", [] (auto& p, auto& a) { plainClip (p, a).length = 6.0; }, true },
        { "shorter than the pattern", [] (auto& p, auto& a) { plainClip (p, a).length = 3.0; }, false },
        { "on a muted track only",
          [] (auto& p, auto& a)
          {
              // A one-beat clip would fail on its length alone. It passes here because clips on a
              // muted track are left out, whereas a muted clip on an unmuted track, in the next
              // case, still makes the arrangement count as not plain.
              plainClip (p, a).length = 1.0;
              a.tracks.front().muted = true;
          },
          true },
        { "muted clip", [] (auto& p, auto& a) { plainClip (p, a).muted = true; }, false },
        { "trigger clip", [] (auto& p, auto& a) { plainClip (p, a).kind = PlaylistClip::triggerClip; }, false },
        { "starts at beat 1", [] (auto& p, auto& a) { plainClip (p, a).start = 1.0; }, false },
        { "pattern offset", [] (auto& p, auto& a) { plainClip (p, a).patternOffset = 1.0; }, false },
        { "repeats", [] (auto& p, auto& a) { plainClip (p, a).loopCount = 0; }, false },
        { "named state", [] (auto& p, auto& a) { plainClip (p, a).state = 1; }, false },
        { "missing pattern", [] (auto& p, auto& a) { plainClip (p, a).patternId = 99; }, false },
        { "pattern with its own store",
          [] (auto&, auto& a) { a.addClip (a.addTrack ("T"), ownPattern (a, 60, 0.0).id, 0.0, 4.0); }, false },
        { "two clips on a track",
          [] (auto& p, auto& a)
          {
              // The id is taken in a statement of its own because C++ does not fix the order in
              // which arguments are evaluated; nested in the next call, tracks.front() could be
              // read before the track exists.
              const int patternId = plainClip (p, a).patternId; // makes the track first
              a.addClip (a.tracks.front(), patternId, 8.0, 4.0);
          },
          false },
        { "a clip on each of two tracks",
          [] (auto& p, auto& a)
          {
              // Copying the id as a number matters too, since a reference to the clip would dangle
              // once its track has moved.
              const int patternId = plainClip (p, a).patternId; // before the new track: a track added moves the others
              a.addClip (a.addTrack ("B"), patternId, 0.0, 4.0);
          },
          false },
        { "a note past the pattern's end needs a longer clip",
          [] (auto& p, auto& a)
          {
              plainClip (p, a);
              // The note spans beats 4 to 6, outside the 4-beat pattern. The main sequence would
              // play it, but the 4-beat clip stops before it, so the two would sound different.
              NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 62, 4.0, 2.0);
          },
          false },
        { "which reaches that note",
          [] (auto& p, auto& a)
          {
              // Six beats reach the end of the same note, 4 + 2 = 6, so nothing is cut off and the
              // arrangement is plain again.
              plainClip (p, a).length = 6.0;
              NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 62, 4.0, 2.0);
          },
          true },
        { "a loop of its own: up to the loop end",
          [] (auto& p, auto& a)
          {
              // Two beats are less than the pattern's four, yet enough here: the loop set below
              // ends at 2, and that end replaces the pattern's length as the measure.
              plainClip (p, a).length = 2.0;
              a.patterns.front()->loop = PatternLoop { true, true, 0.0, 2.0 };
          },
          true },
        { "a loop of its own: past the loop end",
          [] (auto& p, auto& a)
          {
              // Three beats run past the loop end at 2. Without a loop a longer clip is still
              // plain, as the 6-beat case shows, but with one the clip has to stop at the loop
              // end.
              plainClip (p, a).length = 3.0;
              a.patterns.front()->loop = PatternLoop { true, true, 0.0, 2.0 };
          },
          false },
        { "a loop too short to count",
          [] (auto& p, auto& a)
          {
              plainClip (p, a).length = 2.0;
              // This loop is about 1.0e-7 beats long. Left out of account, it gives the measure
              // back to the pattern's 4 beats, and a 2-beat clip falls short of them.
              a.patterns.front()->loop = PatternLoop { true, true, 1.0, 1.0 + 1.0e-7 };
          },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case keeps notes, tracks and clips of one setup from reaching
        // the next.
        VelmoraAudioProcessor processor;
        c.setup (processor, processor.getDocument().getArrangement());
        EXPECT_EQ (processor.getDocument().hasPlainArrangement(), c.plain);
        // No view is set here, so the default one applies, and with it the wish for arrangement
        // playback is simply the opposite of plain. The pick flag, tested in the decision table,
        // breaks that pairing.
        EXPECT_EQ (processor.getDocument().wantsArrangementPlayback(), ! c.plain);
    }
}

TEST (ProcessorPlaybackSource, SourceDecisionTable)
{
    // open, plSrc, the editor's song flag, trigger mode, plain, plPick -> follows the playlist.
    struct Case
    {
        // The inputs of one decision. songFlag makes the playlist play although the source says
        // pattern, and triggerMode stands for a playbackMode of 1.
        int open, source;
        bool songFlag, triggerMode, plain, pick;
        bool follows;
    };

    // The rows show which input wins. Rows one and six differ only in trigger mode, which beats a
    // forced timeline while the playlist is closed; the last two differ only in pick, which beats
    // the plain rule.
    const std::vector<Case> cases {
        { 0, 1, false, false, false, false, true }, // forced timeline
        { 0, 0, false, false, false, false, false }, // the pattern
        { 0, 0, true, false, false, false, true }, // the editor's song flag
        { 1, -1, false, false, false, false, true }, // not chosen: the open playlist
        { 0, -1, false, false, false, false, false },
        { 0, 1, false, true, false, false, false }, // closed playlist in trigger mode
        { 1, 1, false, true, false, false, true },
        { 1, 1, false, false, true, false, false }, // plain: the main sequence plays as it is
        { 1, 1, false, false, true, true, true }, // unless plPick
    };

    for (const auto& c : cases)
    {
        // The trace spells out the inputs, because these cases have no name that a failure could
        // show.
        SCOPED_TRACE (juce::String::formatted ("open %d, source %d, song %d, trigger %d, plain %d, pick %d", c.open,
                                               c.source, (int) c.songFlag, (int) c.triggerMode, (int) c.plain,
                                               (int) c.pick)
                          .toStdString());
        VelmoraAudioProcessor processor;

        if (c.plain)
            plainClip (processor, processor.getDocument().getArrangement());
        else
            twoClipSong (processor);

        // This has to follow the setup: twoClipSong writes a view with source 1, which would
        // otherwise replace the case's own values.
        setView (processor, c.open, c.source, c.pick);
        processor.getTransport().getArrangementPlayback().songRequested.store (c.songFlag);
        processor.getSettings().playbackMode.store (c.triggerMode ? 1 : 0);
        // The view, the song flag and the mode are all stored before this call, because the flags
        // read below are the outcome of weighing them together.
        processor.getDocument().updatePlaybackSource();
        EXPECT_EQ (processor.getTransport().getArrangementPlayback().followArrangement.load(), c.follows);
        // Both flags agree in this table because no current pattern is chosen. Active can also be
        // set by a pattern with its own store, as a later test shows.
        EXPECT_EQ (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load(), c.follows);
    }
}

TEST (ProcessorPlaybackSource, NewScrivetPlaysTheMainSequenceWithThePlaylistOpen)
{
    VelmoraAudioProcessor processor;
    // On an empty arrangement this adds a 16-beat pattern bound to the main sequence. A track
    // without clips is there afterwards as well, which the front() call below relies on.
    processor.getDocument().ensureDefaultPattern();

    auto& arrangement = processor.getDocument().getArrangement();
    ASSERT_EQ (arrangement.patterns.size(), 1u);
    EXPECT_EQ (arrangement.patterns.front()->name, "Pattern 1");
    // Comparing addresses proves the binding: the pattern points at the main sequence itself and
    // does not hold a copy of its notes.
    EXPECT_EQ (arrangement.patterns.front()->sequence, &processor.getDocument().getMainSequence());
    EXPECT_EQ (arrangement.patterns.front()->length, 16.0);
    EXPECT_TRUE (arrangement.tracks.front().clips.empty());

    // An open playlist with no chosen source would normally be followed. With no clip the
    // arrangement is plain, though, so the main sequence keeps playing.
    setView (processor, 1, -1, false);
    processor.getDocument().setCurrentPatternId (arrangement.patterns.front()->id);
    processor.getDocument().updatePlaybackSource();
    EXPECT_FALSE (processor.getTransport().getArrangementPlayback().followArrangement.load());
    EXPECT_FALSE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
}

TEST (ProcessorPlaybackSource, DefaultPatternCases)
{
    // The patterns before the call, and what their names and the bound one should be after it.
    struct Case
    {
        const char* name;
        std::function<void (Arrangement&, NoteSequence&)> setup;
        std::vector<juce::String> names;
        int boundIndex; // which pattern plays the main sequence afterwards
    };

    // A pattern that is already bound stays so, wherever it stands. Otherwise the first pattern is
    // bound if it is empty; if it holds notes it keeps them and a new pattern is appended. Its
    // number follows its position, so after "A" comes "Pattern 2".
    const std::vector<Case> cases {
        { "empty", [] (auto&, auto&) {}, { "Pattern 1" }, 0 },
        { "one bound already",
          [] (auto& a, auto& main)
          {
              a.addPattern ("A", 4.0);
              a.addPattern ("B", 4.0).bindTo (main);
          },
          { "A", "B" },
          1 },
        { "the first is empty", [] (auto& a, auto&) { a.addPattern ("A", 4.0); }, { "A" }, 0 },
        { "the first holds notes",
          [] (auto& a, auto&) { NoteEdits::addNoteAt (*a.addPattern ("A", 4.0).sequence, 60, 0.0, 1.0); },
          { "A", "Pattern 2" },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelmoraAudioProcessor processor;
        auto& arrangement = processor.getDocument().getArrangement();
        c.setup (arrangement, processor.getDocument().getMainSequence());
        // The setup may have set this flag by adding patterns. Clearing it makes the check at the
        // end speak for ensureDefaultPattern alone.
        arrangement.changed = false;
        processor.getDocument().ensureDefaultPattern();

        // The loop below indexes the patterns by the expected names, so a wrong count has to stop
        // the test here.
        ASSERT_EQ (arrangement.patterns.size(), c.names.size());

        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ (arrangement.patterns[i]->name, c.names[i]);

        EXPECT_EQ (arrangement.findBoundPattern(), arrangement.patterns[(size_t) c.boundIndex].get());
        // The mark is expected in each case, even where a pattern was bound beforehand and the
        // list of patterns stays the same.
        EXPECT_TRUE (arrangement.changed);
    }
}

TEST (ProcessorPlaybackSource, SongPlaysEveryClipAtItsTimelineBeatAndPublishesOncePerFlattening)
{
    VelmoraAudioProcessor processor;
    twoClipSong (processor);
    auto& song = processor.getDocument().getArrangementSequence();
    // The later checks count up from this version, so they do not depend on how often the sequence
    // was published before.
    const auto before = song.getVersion();

    processor.getDocument().updatePlaybackSource();
    ASSERT_TRUE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
    EXPECT_EQ (placed (song), (std::vector<std::string> { "1:60", "8:67" }));
    // Two clips were flattened but the version rose by one, so the notes go in together and a
    // reader does not meet a half-built song.
    EXPECT_EQ (song.getVersion(), before + 1);

    // Nothing changed: no copy, no publish.
    processor.getDocument().updatePlaybackSource();
    // The direct call shows that the no-change check also holds for the rebuild itself, not just
    // on the way through updatePlaybackSource.
    processor.getDocument().rebuildArrangementPlayback();
    EXPECT_EQ (song.getVersion(), before + 1);

    // A lane edit alone does not rebuild; a note edit does, once.
    auto& second = *processor.getDocument().getArrangement().patterns[1];
    CCAutomationLane lane;
    lane.id = 1;
    lane.points.push_back (CurvePoint { 0.0, 0.5 });
    // The lanes sit in the same store as the notes. Leaving the version alone here means the check
    // has to tell a note edit apart from other edits to that store.
    second.sequence->getCCLanes().setLanes ({ lane });
    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (song.getVersion(), before + 1);

    // Beat 2 of the second pattern, whose clip starts at 8, becomes beat 10 of the song.
    NoteEdits::addNoteAt (*second.sequence, 69, 2.0, 1.0);
    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (song.getVersion(), before + 2);
    EXPECT_EQ (placed (song), (std::vector<std::string> { "1:60", "8:67", "10:69" }));

    // A playlist edit marks it: the moved clip plays at its new beat.
    auto& arrangement = processor.getDocument().getArrangement();
    arrangement.tracks.front().clips.back().start = 12.0;
    // Writing to a clip's field goes past the arrangement's methods, so the edit has to be marked
    // by hand. Both notes of the clip move with it: 12 + 0 = 12 and 12 + 2 = 14.
    arrangement.markChanged();
    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (song.getVersion(), before + 3);
    EXPECT_EQ (placed (song), (std::vector<std::string> { "1:60", "12:67", "14:69" }));
    // The rebuild clears the mark; left set, it would make the next update flatten the song again.
    EXPECT_FALSE (arrangement.changed);

    // Back to the pattern: the engine plays the main sequence, and nothing is built.
    setView (processor, 0, 0, false);
    processor.getDocument().updatePlaybackSource();
    EXPECT_FALSE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
    // An unchanged version shows that leaving the song does not publish an emptied sequence. The
    // trigger sequence behaves differently and is cleared, as a test below checks.
    EXPECT_EQ (song.getVersion(), before + 3);
}

TEST (ProcessorPlaybackSource, FlattenedNotesKeepTheirIdsFromOneRebuildToTheNext)
{
    VelmoraAudioProcessor processor;
    twoClipSong (processor);
    processor.getDocument().updatePlaybackSource();
    // A copy of the notes, so the next rebuild cannot change what is compared against.
    const auto first = processor.getDocument().getArrangementSequence().copyNotes();

    // The new note lands at beat 3, between 60 at 1 and 67 at 8. Ids handed out by position would
    // give 67 a new one, since it moves from second to third place.
    NoteEdits::addNoteAt (*processor.getDocument().getArrangement().patterns[0]->sequence, 72, 3.0, 0.5);
    processor.getDocument().updatePlaybackSource();
    const auto second = processor.getDocument().getArrangementSequence().copyNotes();

    ASSERT_EQ (first.size(), 2u);
    ASSERT_EQ (second.size(), 3u);

    for (const auto& note : first)
    {
        // Each pitch occurs once in this song, so the pitch is enough to find the same note in
        // both builds.
        const auto same =
            std::find_if (second.begin(), second.end(), [&] (const NoteData& n) { return n.pitch == note.pitch; });
        ASSERT_NE (same, second.end());
        EXPECT_EQ (same->id, note.id);
    }
}

TEST (ProcessorPlaybackSource, TriggerClipsFillTheSecondSequence)
{
    VelmoraAudioProcessor processor;
    twoClipSong (processor);
    auto& arrangement = processor.getDocument().getArrangement();
    auto& hits = ownPattern (arrangement, 48, 0.0);
    // The kind is set on the clip that addClip returns. From then on its notes leave the song and
    // go to the trigger sequence, with 48 at 4 + 0 = 4.
    arrangement.addClip (arrangement.addTrack ("Triggers"), hits.id, 4.0, 4.0).kind = PlaylistClip::triggerClip;

    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()),
               (std::vector<std::string> { "1:60", "8:67" }));
    EXPECT_EQ (placed (processor.getDocument().getArrangementTriggerSequence()), (std::vector<std::string> { "4:48" }));

    // The pattern again: the trigger notes go.
    setView (processor, 0, 0, false);
    processor.getDocument().updatePlaybackSource();
    // The trigger sequence is emptied when the pattern plays again, so no trigger notes of the
    // song are left over.
    EXPECT_EQ (NoteEdits::noteCount (processor.getDocument().getArrangementTriggerSequence()), 0);
}

TEST (ProcessorPlaybackSource, PatternWithItsOwnStorePlaysThroughTheArrangementSequence)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();
    mainPattern (processor, arrangement);
    auto& own = ownPattern (arrangement, 64, 2.0);
    // Source 0 with the playlist closed does not follow the playlist, so whether the arrangement
    // sequence plays depends here on the current pattern alone.
    setView (processor, 0, 0, false);

    // The main pattern plays the main sequence directly.
    processor.getDocument().setCurrentPatternId (arrangement.patterns.front()->id);
    processor.getDocument().updatePlaybackSource();
    EXPECT_FALSE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());

    processor.getDocument().setCurrentPatternId (own.id);
    processor.getDocument().updatePlaybackSource();
    EXPECT_TRUE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
    // No clip is involved, so the note keeps the pattern's own beat 2 with no offset added.
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()), (std::vector<std::string> { "2:64" }));

    // A pattern that no longer exists plays nothing of the arrangement.
    processor.getDocument().setCurrentPatternId (99);
    processor.getDocument().updatePlaybackSource();
    EXPECT_FALSE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
}

TEST (ProcessorPlaybackSource, TriggerPatternsFollowTheRollsPatternAndTheirCuesMoveWithThem)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();
    // Three patterns of 4 beats each, with notes at beats 0, 1 and 2, so that a note's flattened
    // start reveals the offset its pattern was given.
    auto& one = ownPattern (arrangement, 60, 0.0);
    auto& two = ownPattern (arrangement, 62, 1.0);
    auto& three = ownPattern (arrangement, 64, 2.0);
    setView (processor, 1, 0, false);
    processor.getSettings().playbackMode.store (1);
    processor.getDocument().setCurrentPatternId (one.id);

    int publishes = 0;
    // Beats are given relative to the cue's own pattern. An end or loop-back of -1 means it is not
    // set.
    const auto cue = [] (int pattern, bool enabled, double beat, double end, double loopBack)
    {
        TriggerBakeCue c;
        c.patternId = pattern;
        c.enabled = enabled;
        c.beat = beat;
        c.endBeat = end;
        c.loopBack = loopBack;
        return c;
    };

    // The list covers a cue without an end, two cues for the same pattern, a disabled one, and one
    // for a pattern, 77, that does not exist.
    std::vector<TriggerBakeCue> cues { cue (two.id, true, 0.5, -1.0, 1.0), cue (three.id, true, 1.0, 3.0, -1.0),
                                       cue (three.id, false, 0.0, 1.0, -1.0), cue (77, true, 0.0, 1.0, -1.0) };
    auto& links = processor.getDocument().getPlaybackLinks();
    // The callback reads the list by reference, so clearing it further down takes effect at the
    // next update. Its result says whether there are cues to build for.
    links.triggerConfiguration = [&] (TriggerConfiguration& configuration)
    {
        configuration.cues = cues;
        return ! cues.empty();
    };
    links.publishTriggerCues = [&] { ++publishes; };

    // The third pattern has two cues but is listed once, and 77 is left out because no such
    // pattern exists.
    EXPECT_EQ (processor.getDocument().collectTriggerPatternIds(), (std::vector<int> { two.id, three.id }));
    processor.getDocument().updatePlaybackSource();

    // The roll's pattern at 0, the others a bar after the end of what came before.
    ASSERT_TRUE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()),
               (std::vector<std::string> { "0:60", "9:62", "18:64" }));
    // The first pattern ends at 4, and one 4-beat bar more gives 8 for the second. That ends at
    // 12, which gives 16 for the third. The notes above follow from this: 8 + 1 = 9 and 16 + 2 =
    // 18.
    EXPECT_EQ (processor.getDocument().getPatternOffsets(),
               (std::map<int, double> { { one.id, 0.0 }, { two.id, 8.0 }, { three.id, 16.0 } }));
    EXPECT_EQ (publishes, 1);

    const auto moved = processor.getDocument().cuesForPlayback();
    // All four cues come back in their old order, including those that cannot play, so an index
    // means the same cue before and after.
    ASSERT_EQ (moved.size(), 4u);
    // The offset 8 is added to beat 0.5 and to the loop-back 1. The unset end becomes 8 + 4 = 12,
    // which makes the loop 12 - 8.5 = 3.5 beats long.
    EXPECT_EQ (moved[0].beat, 8.5); // the end defaults to the pattern's length
    EXPECT_EQ (moved[0].endBeat, 12.0);
    EXPECT_EQ (moved[0].loopDuration, 3.5);
    EXPECT_EQ (moved[0].loopBack, 9.0);
    EXPECT_EQ (moved[1].beat, 17.0);
    EXPECT_EQ (moved[1].endBeat, 19.0);
    EXPECT_EQ (moved[1].loopDuration, 2.0);
    // An unset loop-back has to stay at -1; adding the offset 16 would turn it into a real beat,
    // 15.
    EXPECT_EQ (moved[1].loopBack, -1.0);
    EXPECT_FALSE (moved[3].enabled); // no such pattern

    // A note edit in a trigger pattern rebuilds; the cues are published with every trigger build.
    NoteEdits::addNoteAt (*two.sequence, 65, 3.0, 1.0);
    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()),
               (std::vector<std::string> { "0:60", "9:62", "11:65", "18:64" }));
    EXPECT_EQ (publishes, 2);

    // Without cues the offsets go and the cues are published once more.
    cues.clear();
    processor.getDocument().updatePlaybackSource();
    EXPECT_TRUE (processor.getDocument().getPatternOffsets().empty());
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()), (std::vector<std::string> { "0:60" }));
    EXPECT_EQ (publishes, 3);
}

TEST (ProcessorPlaybackSource, ExportNotesAreTheMainSequenceOrTheFlattenedSong)
{
    VelmoraAudioProcessor processor;
    // The 50 belongs to the main sequence and to no clip, so the exported pitches tell which of
    // the two sources was used.
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 50, 0.0, 1.0);
    twoClipSong (processor);
    // Undoes the timeline that twoClipSong has just forced.
    setView (processor, 0, 0, false);
    processor.getDocument().updatePlaybackSource();

    const auto pitches = [] (const NoteSequence::NoteList& notes)
    {
        std::vector<int> out;

        for (const auto& note : notes)
            out.push_back (note.pitch);

        return out;
    };

    EXPECT_EQ (pitches (processor.getDocument().getNotesForExport()), (std::vector<int> { 50 }));

    setView (processor, 0, 1, false);
    // The song's notes come from the flattened sequence, so the update has to run before they are
    // exported.
    processor.getDocument().updatePlaybackSource();
    EXPECT_EQ (pitches (processor.getDocument().getNotesForExport()), (std::vector<int> { 60, 67 }));
}

TEST (ProcessorPlaybackSource, StateIndexOfTheParameter)
{
    // The value is multiplied by 8 and rounded to the nearest whole number: 0.06 gives 0.48 and so
    // 0, 0.07 gives 0.56 and so 1, and 0.37 gives 2.96 and so 3. Values outside 0 to 1 end up at 0
    // or 8.
    const std::vector<std::pair<float, int>> cases { { 0.0f, 0 }, { 0.06f, 0 }, { 0.07f, 1 }, { 0.37f, 3 },
                                                     { 0.5f, 4 }, { 1.0f, 8 },  { 2.0f, 8 },  { -1.0f, 0 } };

    for (const auto& [value, index] : cases)
        EXPECT_EQ (HostParameters::stateIndexFromParameter (value), index) << value;
}

TEST (ProcessorPlaybackSource, StateParameterSwitchesNamedStates)
{
    // What may stand in the way of a switch, and the state expected to be current afterwards.
    struct Case
    {
        const char* name;
        int states;
        bool previewActive;
        bool paused;
        bool blocked;
        int expectedState; // 1-based position of the current state afterwards
    };

    // Every case asks for the third state. The first has nothing against it; each of the others
    // has one obstacle and must stay on the first state.
    const std::vector<Case> cases {
        { "three states: the third", 3, false, false, false, 3 }, { "two states: ignored", 2, false, false, false, 1 },
        { "a preview plays: dropped", 3, true, false, false, 1 }, { "switching paused", 3, false, true, false, 1 },
        { "the roll blocks it", 3, false, false, true, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        proctest::ProcessorRig rig;
        auto& processor = *rig.processor;
        auto& main = processor.getDocument().getMainSequence();
        std::vector<int> ids;

        for (int i = 0; i < c.states; ++i)
        {
            NoteEdits::addNoteAt (main, 60 + i, 0.0, 1.0);
            // Each state is logged after one more note has been added, so no two hold the same
            // notes. The ids are kept because a state's id need not equal its position.
            ids.push_back (NoteEdits::logState (main, "S" + juce::String (i + 1)));
        }

        // Starting from the first state makes a switch to the third visible. The obstacles are set
        // up after this call, so they cannot affect it.
        ASSERT_TRUE (NoteEdits::switchToState (main, ids.front()));
        VelmoraAudioProcessorTestAccess::setPreviewActive (processor, c.previewActive);
        processor.getDocument().setStateSwitchingPaused (c.paused);

        // The blocker answers with a text, and a text that is not empty holds the switch back.
        if (c.blocked)
            processor.getDocument().getPlaybackLinks().stateSwitchBlocker = []
            { return juce::String ("Stop recording first"); };

        processor.getHostParameters().getStateParameter()->setValueNotifyingHost (0.37f);
        rig.run();
        // The message loop has to run before the result is checked, because the switch is not
        // expected to have happened when the parameter call returns.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (350);

        EXPECT_EQ (main.getNamedStates().current, ids[(size_t) c.expectedState - 1]);
        // This holds the id of the state the parameter applied, or 0 if none. The direct switch to
        // the first state above does not count.
        EXPECT_EQ (processor.getDocument().getLastAppliedState(), c.expectedState == 3 ? ids[2] : 0);

        // The request was taken either way.
        VelmoraAudioProcessorTestAccess::setPreviewActive (processor, false);
        processor.getDocument().setStateSwitchingPaused (false);
        processor.getDocument().getPlaybackLinks().stateSwitchBlocker = nullptr;
        // With the obstacles gone, the loop runs again. A request that had merely been kept
        // waiting would now switch to the third state, so an unchanged result shows it was
        // dropped.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        EXPECT_EQ (main.getNamedStates().current, ids[(size_t) c.expectedState - 1]);
    }
}

TEST (ProcessorPlaybackSource, AReadStateDecidesThePlaybackSource)
{
    VelmoraAudioProcessor source;
    twoClipSong (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VelmoraAudioProcessor processor;
    // No updatePlaybackSource call follows: reading the block has to decide the source and build
    // the flattened notes itself.
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_TRUE (processor.getTransport().getArrangementPlayback().followArrangement.load());
    EXPECT_TRUE (processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load());
    EXPECT_EQ (placed (processor.getDocument().getArrangementSequence()),
               (std::vector<std::string> { "1:60", "8:67" }));
}

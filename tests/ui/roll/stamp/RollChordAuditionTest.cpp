// The Stamp tool's chord audition on a context of its own: a processor double that records every message the roll
// queues and the preview player's calls, and a builder double with fixed chords. Every note-on it sends is ended by
// a note-off (and its channel's bend centred) after a release, a stop, a tool change and its own end; a live chord is
// trimmed to its first eight distinct pitches on channels 2 to 9 before anything is sent; the follow notes use
// channels 15 down to 2, at most fourteen; the audition key's capture refuses the keys that work everywhere.

#include "ui/roll/stamp/RollChordAudition.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace rollchordauditiontest
{
namespace
{
using namespace velmora::ui;

/** A processor that keeps what the roll sends and plays a chord preview when it is let. */
struct ChordAuditionHost : StubRollHost
{
    // One MIDI message as sent: the upper four bits of the status are the kind, the lower four the
    // channel counted from 0. The helpers below add 1 to match the channels 1 to 16 used in the
    // expectations.
    struct Message
    {
        int status = 0, data1 = 0, data2 = 0;
    };

    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        sent.push_back ({ status, data1, data2 });
        return true;
    }

    // Counts the attempt before deciding, so a refused start still raises previewStarts. Tests
    // rely on this to see a restart even when the chord then goes out as live notes.
    bool startChordPreview (const std::vector<NoteData>& notes, double start, double length, bool loops) override
    {
        ++previewStarts;

        if (! playerTakesPreviews || notes.empty())
            return false;

        previewRunning = true;
        previewLoops = loops;
        previewStart = start;
        previewLength = length;
        return true;
    }

    void stopChordPreview() override
    {
        ++previewStops;
        previewRunning = false;
    }

    bool isPreviewPlaying() const override { return previewRunning; }
    // A running preview counts as the own player running, as does the song that a test switches on
    // with ownPlays.
    bool isOwnPlayerRunning() const override { return previewRunning || ownPlays; }
    bool isHostTransportPlaying() const override { return hostPlays; }
    double getOwnPlayerBeat() const override { return ownBeat; }
    bool isSingleChannelOutput() const override { return singleChannel; }

    // Grows until a test clears it. Clearing while notes sound would leave their note-offs without
    // note-ons and upset expectAllEnded, so tests release first.
    std::vector<Message> sent;
    bool playerTakesPreviews = true, previewRunning = false, previewLoops = false;
    bool hostPlays = false, ownPlays = false, singleChannel = false;
    double previewStart = 0.0, previewLength = 0.0, ownBeat = 0.0;
    int previewStarts = 0, previewStops = 0;
};

/** Chords by rule: the bare chord is `bare` moved to the row, the anchored one `anchored` on the anchor's span. */
struct FixedBuilder : RollChordAuditionBuilder
{
    std::vector<NoteData> chordAt (int pitch, double start, double length) override
    {
        std::vector<NoteData> out;

        for (const int interval : bare)
        {
            NoteData n;
            n.pitch = pitch + interval;
            n.start = start;
            n.length = length;
            out.push_back (n);
        }

        return out;
    }

    // The anchor comes last, after the notes built around it; chordNotesFor leaves it out.
    std::vector<NoteData> chordWithAnchor (const NoteData& anchor) override
    {
        auto out = chordNotesFor (anchor);
        out.push_back (anchor);
        return out;
    }

    std::vector<NoteData> chordNotesFor (const NoteData& anchor) override
    {
        std::vector<NoteData> out;

        for (const int interval : anchored)
        {
            // Copying the anchor carries over its start, length and other fields, so the pitch is
            // all that differs.
            auto n = anchor;
            n.pitch = anchor.pitch + interval;
            out.push_back (n);
        }

        return out;
    }

    // The same notes as chordNotesFor with one tuning offset on top, which lets a test predict the
    // bend of the follow voices.
    std::vector<NoteData> tunedChordNotesFor (const NoteData& anchor) override
    {
        auto notes = chordNotesFor (anchor);

        for (auto& n : notes)
            n.micro = tunedMicro;

        return notes;
    }

    // Stays at 1 throughout these tests. A chord changed by editing `anchored` must therefore be
    // noticed from the notes, not from this hash.
    std::uint64_t settingsHash() override { return hash; }
    bool arpReplacesAnchor() override { return false; }
    bool arpSteps() override { return arp; }

    std::vector<int> bare { 0, 4, 7 };
    // Holds no 0, unlike `bare`, since the anchor itself is the root: an anchor at 60 gives 64 and
    // 67.
    std::vector<int> anchored { 4, 7 };
    std::uint64_t hash = 1;
    bool arp = false;
    double tunedMicro = 0.0; ///< the tuning's offset of every followed note
};

// Replaces everything the audition polls with plain members: the pointer, the keys held, the clock
// and the delayed calls. Nothing happens by itself; a test changes a member and then calls tick()
// or runDelayed() to let the audition see it.
class RollChordAuditionTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        rollHost = &host;
        tools.currentTool = RollTool::stamp;
        auto& settings = getAppSettings();
        // The settings object outlives a single test, so the two values changed below are kept
        // here and put back in TearDown.
        savedKey = settings.getString ("stampAuditionKey");
        savedWhilePlaying = settings.getBool ("auditionWhilePlaying");
        // An empty string means the default key, Shift+Space, which is the press the tests send.
        settings.setString ("stampAuditionKey", {}, false);
        settings.setBool ("auditionWhilePlaying", true, false);

        audition = std::make_unique<RollChordAudition> (context, previews, playback, chordTool);
        audition->builder = &chords;
        // The hooks read the members when called, not now, so a test can change the anchor,
        // pointer, keys or clock after this point.
        audition->anchorNoteId = [this] { return anchorId; };
        audition->pointer = [this] { return at; };
        audition->ghostLength = [] { return 1.0; };
        audition->isKeyDown = [this] (int code) { return keysDown.count (code) != 0; };
        audition->nowMs = [this] { return clock; };
        audition->callAfterDelay = [this] (int ms, std::function<void()> call)
        { delayed.emplace_back (ms, std::move (call)); };
    }

    void TearDown() override
    {
        // Goes first because destroying the audition sends the remaining note-offs through
        // rollHost, which must still point at the host. It does nothing if the test has already
        // destroyed the audition.
        audition.reset();
        auto& settings = getAppSettings();
        settings.setString ("stampAuditionKey", savedKey, false);
        settings.setBool ("auditionWhilePlaying", savedWhilePlaying, false);
        rollHost = nullptr;
    }

    /** The note-ons of the messages sent since `from`: (channel 1..16, pitch). */
    std::vector<std::pair<int, int>> noteOns (size_t from = 0) const
    {
        std::vector<std::pair<int, int>> out;

        // A note-on with velocity 0 ends a note in MIDI, so it is not counted as a start. A status
        // of 0x91 gives channel 2.
        for (size_t i = from; i < host.sent.size(); ++i)
            if ((host.sent[i].status & 0xf0) == 0x90 && host.sent[i].data2 > 0)
                out.push_back ({ (host.sent[i].status & 0x0f) + 1, host.sent[i].data1 });

        return out;
    }

    /** Every note-on has its note-off, and every channel that sounded ends with its bend centred. */
    void expectAllEnded (const char* when) const
    {
        // Counts per channel and pitch, so the same pitch on two channels is matched separately. A
        // note-off too many leaves -1 and fails just like a note left open.
        std::map<std::pair<int, int>, int> open;
        std::map<int, int> lastBend;

        for (const auto& m : host.sent)
        {
            const int kind = m.status & 0xf0, channel = (m.status & 0x0f) + 1;

            if (kind == 0x90 && m.data2 > 0)
                ++open[{ channel, m.data1 }];
            else if (kind == 0x80 || (kind == 0x90 && m.data2 == 0))
                --open[{ channel, m.data1 }];
            else if (kind == 0xe0)
                lastBend[channel] = m.data1 | (m.data2 << 7);
        }

        for (const auto& [key, count] : open)
            EXPECT_EQ (count, 0) << when << ": channel " << key.first << " pitch " << key.second;

        // A bend is 14 bits with the low seven first, so the centre arrives as 0 and 64: 64 x 128
        // = 8192. Channels that sent no bend have no entry here.
        for (const auto& [channel, bend] : lastBend)
            EXPECT_EQ (bend, 8192) << when << ": channel " << channel << " keeps a bend";
    }

    // Adds the note to the store and then syncs the document from it. The note becomes the anchor
    // when the test puts the returned id in anchorId.
    int addAnchor (int pitch, double start, double length)
    {
        const int id = NoteEdits::addNoteAt (store, pitch, start, length);
        document.syncNotesFromStore();
        return id;
    }

    void runDelayed()
    {
        // The list is taken out before anything runs, because a call may queue another one, as the
        // recheck of a held button does. Looping over the member itself would then break its
        // iterators; the new call waits for the next runDelayed().
        auto calls = std::move (delayed);
        delayed.clear();

        // The delay is ignored here and the clock does not move; tests check the requested
        // milliseconds themselves.
        for (auto& [ms, call] : calls)
            call();
    }

    // One pass of the periodic work, without moving the clock. The order shows within a pass: when
    // holdSpaceForAudition turns a held Space into the audition, it disarms the follow before
    // followPlayhead runs.
    void tick()
    {
        audition->auditionChordOnChange();
        audition->holdSpaceForAudition();
        audition->chordPreviewTick();
        audition->followPlayhead();
        audition->cleanUpChordNotes();
    }

    // Two more distinct pitches than the eight live voices, so a test can tell trimmed from
    // untrimmed chords.
    static std::vector<int> tenPitches() { return { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16 }; }

    ChordAuditionHost host;
    RollPreviews previews { context };
    RollChordTool chordTool;
    FixedBuilder chords;
    // Held by pointer so that a test can destroy it midway and check what its end sends.
    std::unique_ptr<RollChordAudition> audition;
    // With -1 there is no anchor, and the audition plays the bare chord at the pointer.
    int anchorId = -1;
    // Row, beat and whether a mouse button is down. Together with a ghostLength of 1, a beat of
    // 2.0 puts the ghost over beats 2 to 3.
    RollChordAudition::Pointer at { 60, 0.0, false };
    std::set<int> keysDown;
    double clock = 1000.0;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    juce::String savedKey;
    bool savedWhilePlaying = false;

    const juce::KeyPress shiftSpace { juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0 };
};
} // namespace

//==============================================================================
TEST_F (RollChordAuditionTest, ALiveChordIsTrimmedToItsFirstEightDistinctPitchesBeforeItIsSent)
{
    struct Case
    {
        std::vector<int> pitches;
        std::vector<int> expected;
    };

    // Too many pitches, repeats among others, and one pitch alone. In the second case the repeated
    // 60 and 64 use up no channel, so 67 lands on channel 4.
    const std::vector<Case> cases {
        { { 60, 62, 64, 65, 67, 69, 71, 72, 74, 76 }, { 60, 62, 64, 65, 67, 69, 71, 72 } },
        { { 60, 64, 60, 67, 64 }, { 60, 64, 67 } },
        { { 48, 48, 48 }, { 48 } },
    };

    for (const auto& c : cases)
    {
        std::vector<NoteData> notes;

        for (const int p : c.pitches)
        {
            NoteData n;
            n.pitch = p;
            notes.push_back (n);
        }

        // The host's list keeps growing over the cases, so each one counts from where it began.
        const auto from = host.sent.size();
        audition->playChordNotesLive (notes);
        const auto ons = noteOns (from);
        ASSERT_EQ (ons.size(), c.expected.size());

        for (size_t i = 0; i < ons.size(); ++i)
        {
            EXPECT_EQ (ons[i].first, 2 + (int) i) << "channels 2 upward";
            EXPECT_EQ (ons[i].second, c.expected[i]);
        }

        // Each voice: its bend, CC 10, CC 74, pressure (the canvas's; none here) and the note-on, nothing beyond
        EXPECT_EQ (host.sent.size() - from, 2 * c.expected.size());
        bool sentSomething = false;
        previews.releaseHeldNotes (sentSomething);
        EXPECT_TRUE (sentSomething);
        expectAllEnded ("after the release");
    }
}

TEST_F (RollChordAuditionTest, HoldingTheAuditionKeyPlaysTheChordUntilTheKeyIsUp)
{
    struct Case
    {
        const char* name;
        bool playerTakes;
    };

    for (const auto& c : { Case { "preview player", true }, Case { "live notes", false } })
    {
        // noteOns() is read from the start of the list below, so the earlier case's messages must
        // go. That case has already ended its notes, so none of their note-offs can arrive later.
        host.sent.clear();
        host.playerTakesPreviews = c.playerTakes;
        chords.bare = tenPitches();

        ASSERT_TRUE (audition->auditionKeyPressed (shiftSpace)) << c.name;
        // The press starts the audition, but the ticks ask isKeyDown whether to keep it going.
        // Without this the next tick would take the key as released.
        keysDown.insert (juce::KeyPress::spaceKey);
        EXPECT_TRUE (audition->chordAuditionKeyHeld) << c.name;
        EXPECT_TRUE (audition->needsTicks()) << c.name;
        EXPECT_TRUE (audition->auditionKeyPressed (shiftSpace)) << "the key's repeat is taken and changes nothing";

        if (c.playerTakes)
        {
            EXPECT_TRUE (audition->chordPreviewPlaying);
            EXPECT_TRUE (host.previewLoops) << "held by the key: it loops";
            // The preview player gets all ten notes; the limit of eight belongs to live notes.
            EXPECT_EQ (audition->chordPreviewNotes.size(), 10u);
            EXPECT_TRUE (noteOns().empty()) << "the preview player plays the notes";
        }
        else
        {
            EXPECT_TRUE (audition->chordLiveNotesHeld);
            EXPECT_EQ (noteOns().size(), 8u) << "a ten-pitch chord plays eight live notes";

            for (const auto& [channel, pitch] : noteOns())
                EXPECT_TRUE (channel >= 2 && channel <= 9) << channel;
        }

        tick();
        EXPECT_TRUE (audition->chordAuditionKeyHeld) << c.name << ": still held";

        // Over empty grid the chord follows the pointer to another row
        const auto before = host.previewStarts;
        at.row = 62;
        tick();
        // This holds for live notes too, because the player is asked first and the host counts the
        // refusal.
        EXPECT_GT (host.previewStarts, before) << c.name << ": restarted at the new row";

        keysDown.clear();
        tick();
        EXPECT_FALSE (audition->chordAuditionKeyHeld) << c.name;
        EXPECT_FALSE (audition->chordPreviewPlaying || audition->chordLiveNotesHeld) << c.name;
        EXPECT_FALSE (host.previewRunning) << c.name;
        // Covers the notes of both rows, so the restart must have ended the first chord as well.
        expectAllEnded (c.name);
        at.row = 60;
    }
}

TEST_F (RollChordAuditionTest, AOneShotLiveChordEndsAfter450MsOrAtTheFirstCheckWithNoButtonDown)
{
    // With the player refusing, previewChord falls back to live notes, which have no end of their
    // own and need a delayed release.
    host.playerTakesPreviews = false;
    audition->previewChord();
    ASSERT_EQ (noteOns().size(), 3u);
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].first, RollChordAudition::oneShotReleaseMs);

    // A button still down over the roll: checked again in 100 ms, still sounding
    at.buttonDown = true;
    runDelayed();
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].first, RollChordAudition::oneShotRecheckMs);
    // The live voices are kept in the shared RollPreviews, not in the audition, so that is where
    // their end shows.
    EXPECT_FALSE (previews.chordPreviewVoices.empty());

    at.buttonDown = false;
    runDelayed();
    EXPECT_TRUE (previews.chordPreviewVoices.empty());
    expectAllEnded ("after the one-shot release");

    // A newer audition makes an older release do nothing; the audition gone, a release does nothing either
    audition->previewChord();
    // Keeps the first chord's release aside, to run it after a second chord has started.
    const auto stale = std::move (delayed);
    delayed.clear();
    audition->previewChord();
    stale[0].second();
    // Three voices, not six: the second chord replaced the first one's voices.
    EXPECT_EQ (previews.chordPreviewVoices.size(), 3u) << "the stale release left the newer chord sounding";
    runDelayed();
    expectAllEnded ("after the newer release");
}

TEST_F (RollChordAuditionTest, AQuickPreviewStopsAfter600MsAndAHeldClickLoopsUntilRelease)
{
    audition->previewChord();
    ASSERT_TRUE (audition->chordPreviewPlaying);
    EXPECT_FALSE (host.previewLoops);
    // The time counts from the start of the preview, and the limit is inclusive: it still plays at
    // 599 ms and stops at exactly 600.
    clock += 599.0;
    tick();
    EXPECT_TRUE (audition->chordPreviewPlaying);
    clock += 1.0;
    tick();
    EXPECT_FALSE (audition->chordPreviewPlaying);
    EXPECT_GE (host.previewStops, 1);

    at.buttonDown = true;
    audition->previewChord();
    EXPECT_TRUE (host.previewLoops);
    // Well past 600 ms, so the tick after the release, at this same clock time, has nothing left
    // to wait for.
    clock += 2000.0;
    tick();
    EXPECT_TRUE (audition->chordPreviewPlaying) << "held by the mouse";
    at.buttonDown = false;
    tick();
    EXPECT_FALSE (audition->chordPreviewPlaying) << "released after 600 ms: it stops at once";
}

TEST_F (RollChordAuditionTest, TheAnchoredChordPlaysOnChangeButNotWhenItFirstAppears)
{
    anchorId = addAnchor (60, 0.0, 1.0);
    // The first sight of an anchored chord is remembered without playing it; later ticks compare
    // against it.
    tick();
    EXPECT_EQ (host.previewStarts, 0) << "the press that focused the anchor played it";

    tick();
    EXPECT_EQ (host.previewStarts, 0) << "nothing changed";

    chords.anchored = { 3, 7 };
    tick();
    EXPECT_EQ (host.previewStarts, 1) << "another chord type";

    // The notes are the same as in the last tick, so this flag alone causes the restart. The tick
    // has to clear it, or each later one would play the chord again.
    chordTool.chordSettingsChanged = true;
    tick();
    EXPECT_EQ (host.previewStarts, 2) << "a chip picked the same notes again";
    EXPECT_FALSE (chordTool.chordSettingsChanged) << "read and cleared";

    audition->setChordPreviewEnabled (false);
    // Changes the notes as well, so that a start would be due if the preview were still on.
    chords.anchored = { 4, 7 };
    tick();
    EXPECT_EQ (host.previewStarts, 2) << "CHORD PREVIEW off";
}

TEST_F (RollChordAuditionTest, FollowNotesUseChannels15DownTo2AtMostFourteenAndEndOnStopAndToolChange)
{
    chords.anchored.clear();

    // Sixteen notes, two more than channels 2 to 15 can take.
    for (int i = 1; i <= 16; ++i)
        chords.anchored.push_back (i);

    anchorId = addAnchor (48, 0.0, 4.0);
    audition->chordFollowPlayhead = true;
    host.ownPlays = true;
    host.ownBeat = 1.0;
    // Called directly instead of through tick(), so everything sent comes from the follow.
    audition->followPlayhead();

    const auto ons = noteOns();
    ASSERT_EQ (ons.size(), 14u) << "fourteen channels, the rest stays silent";

    // The follow fills channels from the top while live chords fill from 2 up. Six follow notes,
    // on 15 to 10, stay clear of a full live chord on 2 to 9.
    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].first, 15 - (int) i);

    EXPECT_TRUE (audition->followAuditionSounding);

    // The next tick sends nothing new: the bends did not change and no channel is free
    const auto count = host.sent.size();
    audition->followPlayhead();
    EXPECT_EQ (host.sent.size(), count);

    // The song stops: everything ends, the follow stays armed
    host.ownPlays = false;
    tick();
    EXPECT_TRUE (audition->followVoices.empty());
    // A stop silences the voices but keeps the follow armed, so playing again sounds the chord
    // with no new key press. The tool change further down disarms it as well.
    EXPECT_TRUE (audition->chordFollowPlayhead);
    expectAllEnded ("after the stop");

    // Playing again, then another tool
    host.ownPlays = true;
    audition->followPlayhead();
    EXPECT_EQ (audition->followVoices.size(), 14u);
    tools.currentTool = RollTool::pencil;
    tick();
    EXPECT_TRUE (audition->followVoices.empty());
    EXPECT_FALSE (audition->chordFollowPlayhead);
    EXPECT_FALSE (audition->needsTicks());
    expectAllEnded ("after the tool change");
}

TEST_F (RollChordAuditionTest, FollowNotesBendByTheirTuningInMpeAndStayCentredOnOneChannel)
{
    // A quarter of a semitone. Over a range of 48 semitones that is 42.67 steps from the centre,
    // rounded to 43.
    chords.tunedMicro = 0.25;
    anchorId = addAnchor (60, 0.0, 4.0);
    audition->chordFollowPlayhead = true;
    host.ownPlays = true;
    host.ownBeat = 1.0;

    struct Case
    {
        bool singleChannel;
        int bend;
    };

    for (const auto& c : { Case { false, 8192 + 43 }, Case { true, 8192 } }) // 8192 / 48 x 0.25, rounded
    {
        host.singleChannel = c.singleChannel;
        // Releases before clearing, so the old voices' note-offs go out with their note-ons. The
        // other way round, the final check would find note-offs with no start.
        audition->releaseAuditionNotes();
        host.sent.clear();
        // The chord is the same in both cases, so the remembered signature is dropped to have the
        // second one built anew.
        audition->followChordSignature = 0;
        audition->followPlayhead();
        ASSERT_EQ (audition->followVoices.size(), 2u);

        for (const auto& voice : audition->followVoices)
            EXPECT_EQ (voice.bend, c.bend) << (c.singleChannel ? "one channel" : "MPE");
    }

    audition.reset();
    expectAllEnded ("after the audition went");
}

TEST_F (RollChordAuditionTest, TheGhostFollowSoundsItsChordWhileThePlayheadIsInsideIt)
{
    struct Case
    {
        const char* name;
        bool arp;
        std::vector<int> channels;
    };

    // The same three notes in both cases: as a block they take one channel each, while the
    // arpeggio sounds one note at a time and needs just channel 15.
    for (const auto& c : { Case { "block", false, { 15, 14, 13 } }, Case { "arp", true, { 15 } } })
    {
        host.sent.clear();
        chords.arp = c.arp;
        // There is no anchor, so the ghost at the pointer is followed. It starts at beat 2 and
        // lasts 1, so beat 1.0 lies before it, 2.5 inside and 3.5 past it.
        at = { 60, 2.0, false };
        audition->chordFollowPlayhead = true;
        host.ownPlays = true;
        host.ownBeat = 1.0;
        audition->followPlayhead();
        EXPECT_TRUE (noteOns().empty()) << c.name << ": before the ghost";

        host.ownBeat = 2.5;
        audition->followPlayhead();
        const auto ons = noteOns();
        ASSERT_EQ (ons.size(), c.channels.size()) << c.name;

        for (size_t i = 0; i < ons.size(); ++i)
            EXPECT_EQ (ons[i].first, c.channels[i]) << c.name;

        host.ownBeat = 3.5;
        audition->followPlayhead();
        EXPECT_FALSE (audition->followAuditionSounding) << c.name << ": past the ghost";
        expectAllEnded (c.name);
    }
}

TEST_F (RollChordAuditionTest, SpaceArmsTheFollowAndHeldPast300MsStartsTheHeldAudition)
{
    // False means the key was not taken, so the press still reaches play / stop. True, as for the
    // repeat below, swallows it.
    EXPECT_FALSE (audition->spacePressed()) << "Space goes on to play the song";
    EXPECT_TRUE (audition->chordFollowPlayhead);
    EXPECT_TRUE (audition->spaceHoldPending);
    EXPECT_TRUE (audition->spacePressed()) << "the hold that waits swallows the repeat";

    keysDown.insert (juce::KeyPress::spaceKey);
    clock += 200.0;
    tick();
    EXPECT_FALSE (audition->chordAuditionKeyHeld);
    // 200 + 101 = 301 ms since the press, just over the limit.
    clock += 101.0;
    tick();
    EXPECT_TRUE (audition->chordAuditionKeyHeld);
    // The held audition takes over from the follow, so the two do not sound the chord together.
    EXPECT_FALSE (audition->chordFollowPlayhead);
    keysDown.clear();
    tick();
    EXPECT_FALSE (audition->chordAuditionKeyHeld);

    // Released before 300 ms: the follow stays armed and nothing sounds
    clock += 1000.0;
    EXPECT_FALSE (audition->spacePressed());
    // No key is in keysDown, so this tick sees Space released and drops the pending hold.
    tick();
    EXPECT_FALSE (audition->spaceHoldPending);
    EXPECT_TRUE (audition->chordFollowPlayhead);
    EXPECT_FALSE (audition->chordAuditionKeyHeld);

    // The next Space disarms it and silences the member channels
    clock += 1000.0;
    host.sent.clear();
    EXPECT_FALSE (audition->spacePressed());
    EXPECT_FALSE (audition->chordFollowPlayhead);
    // Two messages for each of the fourteen channels, sent although no voice was sounding.
    EXPECT_EQ (host.sent.size(), 28u) << "all notes off and a centred bend on channels 2 to 15";
}

TEST_F (RollChordAuditionTest, ItsEndSilencesEverythingItSounds)
{
    anchorId = addAnchor (50, 0.0, 4.0);
    audition->chordFollowPlayhead = true;
    host.ownPlays = true;
    host.ownBeat = 1.0;
    audition->followPlayhead();
    // The follow already has voices when the key adds live notes, so the end has both kinds to
    // clean up.
    host.playerTakesPreviews = false;
    ASSERT_TRUE (audition->auditionKeyPressed (shiftSpace));
    // Without any note-on the final check would pass on an empty list.
    ASSERT_FALSE (noteOns().empty());

    audition.reset();
    expectAllEnded ("after the audition went");
}

//==============================================================================
TEST_F (RollChordAuditionTest, TheCaptureRefusesTheKeysThatWorkEverywhereAndEscapeKeepsTheOldKey)
{
    struct Case
    {
        juce::KeyPress key;
        const char* reason;
    };

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // The order of the checks shows in the last entry: Ctrl+Space gets the Ctrl reason, not the
    // Space one. Shift+Space is missing here because it is accepted further down.
    const std::vector<Case> refused {
        { juce::KeyPress (juce::KeyPress::returnKey), "That key edits the roll everywhere." },
        { juce::KeyPress (juce::KeyPress::backspaceKey), "That key edits the roll everywhere." },
        { juce::KeyPress (juce::KeyPress::tabKey), "That key edits the roll everywhere." },
        { juce::KeyPress (juce::KeyPress::deleteKey), "That key edits the roll everywhere." },
        { juce::KeyPress (juce::KeyPress::leftKey), "The arrows move notes (and a chord build's note)." },
        { juce::KeyPress (juce::KeyPress::upKey), "The arrows move notes (and a chord build's note)." },
        { juce::KeyPress (juce::KeyPress::spaceKey), "Space on its own is play / stop." },
        { juce::KeyPress ('k', ctrl, 'k'), "Ctrl shortcuts (undo, copy...) stay as they are." },
        { juce::KeyPress (juce::KeyPress::spaceKey, ctrl, 0), "Ctrl shortcuts (undo, copy...) stay as they are." },
    };

    // Keeps the toast's text as well as its title, since the reason for a refusal appears in the
    // text.
    struct ToastServices : velmora::test::RecordingServices
    {
        void showToast (const juce::String& title, const juce::String& text, float) override
        {
            toast = title;
            toastText = text;
        }

        juce::String toastText;
    };

    ToastServices toasts;
    // The fixture's own parts with the toast recorder in place of its services. It is declared
    // before the audition that uses it and so outlives it.
    RollContext toastContext { document, viewport, selection, snapping, tools,
                               toasts,   rollHost, playback,  menus,    keyScale };
    RollChordAudition capture (toastContext, previews, playback, chordTool);
    // A key other than the default, so the toast has a name to show and an unwanted write to the
    // setting would be seen.
    getAppSettings().setString ("stampAuditionKey", "F5", false);

    for (const auto& c : refused)
    {
        capture.beginAuditionKeyCapture();
        ASSERT_TRUE (capture.auditionKeyCapturing);
        // A refused key is still reported as taken, so it does not go on to edit the roll while
        // the capture waits for another.
        EXPECT_TRUE (capture.handleStampKeyCapture (c.key)) << c.reason;
        EXPECT_TRUE (capture.auditionKeyCapturing) << "the capture goes on";
        EXPECT_EQ (toasts.toast, "Pick another key");
        EXPECT_EQ (toasts.toastText, juce::String (c.reason) + " Esc keeps F5.");
        EXPECT_EQ (getAppSettings().getString ("stampAuditionKey"), "F5");

        EXPECT_TRUE (capture.handleStampKeyCapture (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (capture.auditionKeyCapturing);
        EXPECT_EQ (getAppSettings().getString ("stampAuditionKey"), "F5") << "Escape keeps the old key";
    }

    // Accepted keys: Shift+Space is the default (empty), any other key its description
    capture.beginAuditionKeyCapture();
    EXPECT_TRUE (capture.handleStampKeyCapture (juce::KeyPress (juce::KeyPress::F7Key)));
    EXPECT_FALSE (capture.auditionKeyCapturing);
    EXPECT_EQ (toasts.toast, "Audition key: F7");
    EXPECT_EQ (toasts.toastText, "Hold it with the Stamp tool to hear the chord.");
    // Reads the setting back as a key press, which proves that the stored description can be
    // parsed again.
    EXPECT_EQ (getStampAuditionKey (getAppSettings()).getKeyCode(), juce::KeyPress::F7Key);

    capture.beginAuditionKeyCapture();
    EXPECT_TRUE (capture.handleStampKeyCapture (shiftSpace));
    // The default is stored as an empty string, not as its description.
    EXPECT_EQ (getAppSettings().getString ("stampAuditionKey"), "");
    EXPECT_EQ (toasts.toast, "Audition key: Shift+Space");

    // A key bound to a command: the toast names it
    capture.beginAuditionKeyCapture();
    EXPECT_TRUE (capture.handleStampKeyCapture (juce::KeyPress ('l', 0, 'l')));
    // Only the start is compared, because the bound command's name follows it.
    EXPECT_TRUE (toasts.toastText.startsWith ("In Stamp it now auditions instead of ")) << toasts.toastText;

    // Set away from the default first, so that the reset has something to change.
    getAppSettings().setString ("stampAuditionKey", "F5", false);
    capture.resetAuditionKey();
    EXPECT_EQ (getAppSettings().getString ("stampAuditionKey"), "");
    EXPECT_EQ (toasts.toast, "Audition key: Shift+Space");
    EXPECT_EQ (toasts.toastText, "Back to the default.");

    // Without capturing, a key is not taken
    EXPECT_FALSE (capture.handleStampKeyCapture (juce::KeyPress ('a', 0, 'a')));
}

} // namespace rollchordauditiontest

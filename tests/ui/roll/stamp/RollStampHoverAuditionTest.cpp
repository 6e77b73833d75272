// The previews that hear the Stamp tool's chord: the hover chord under the pointer (channels 15 down, sent only when
// it changed, released when the Stamp tool is left) and the anchor's chord after an arrow-key move, played live by
// the chord audition and ended after 450 ms.

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollContextFixture.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/stamp/RollChordTool.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace rollstamphoverauditiontest
{
namespace
{
using namespace velmora::ui;
using HoverMidi = std::array<int, 3>;

/** A processor stand-in that keeps every preview message and can let the preview player run. */
struct HoverRecordingHost : StubRollHost
{
    // Status, first and second data byte of each message, in the order sent. The tests clear it
    // before a step so that they count that step's messages alone.
    std::vector<HoverMidi> sent;
    // False makes startChordPreview refuse the chord, which leaves the live notes as the way to
    // hear it.
    bool playerAccepts = false;
    int playerStarts = 0;

    bool pushPreviewMidi (std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        sent.push_back ({ s, d1, d2 });
        return true;
    }

    // Counts accepted starts only, so a refused chord leaves playerStarts as it was.
    bool startChordPreview (const std::vector<NoteData>&, double, double, bool) override
    {
        playerStarts += playerAccepts ? 1 : 0;
        return playerAccepts;
    }

    // Picks messages by the high nibble of their status, whatever the channel: 0x9e and 0x91 are
    // both of kind 0x90. The order of sending is kept, which the tests rely on when they compare
    // whole lists.
    std::vector<HoverMidi> of (int kind) const
    {
        std::vector<HoverMidi> result;

        for (const auto& m : sent)
            if ((m[0] & 0xf0) == kind)
                result.push_back (m);

        return result;
    }

    /** Note-ons not yet followed by their note-off, per (channel nibble, pitch). */
    int unended() const
    {
        std::map<std::pair<int, int>, int> open;

        for (const auto& m : sent)
        {
            const auto key = std::make_pair (m[0] & 0x0f, m[1]);

            // A note-on counts only with a velocity above 0. A note-off sets the count to 0
            // instead of taking one away, so on, on, off for the same channel and pitch leaves
            // nothing open, while an off on another channel leaves the note counted.
            if ((m[0] & 0xf0) == 0x90 && m[2] > 0)
                ++open[key];
            else if ((m[0] & 0xf0) == 0x80)
                open[key] = 0;
        }

        int count = 0;

        for (const auto& [key, n] : open)
            count += n;

        return count;
    }
};

// Start and length are the same for each note, so two chords built from these differ only in
// pitch, bend and number of notes.
NoteData hoverNote (int pitch, double micro = 0.0)
{
    NoteData n;
    n.pitch = pitch;
    n.start = 1.0;
    n.length = 2.0;
    n.micro = micro;
    return n;
}

/** An anchored chord of the anchor and two notes above it; the bare chord is never asked for here. */
struct AnchorChordBuilder : RollChordAuditionBuilder
{
    std::vector<NoteData> chordAt (int, double, double) override { return {}; }

    // The anchor comes last: an anchor at 60 gives 64, 67, 60. The live playback test expects its
    // channels in this order.
    std::vector<NoteData> chordWithAnchor (const NoteData& anchor) override
    {
        auto out = chordNotesFor (anchor);
        out.push_back (anchor);
        return out;
    }

    std::vector<NoteData> chordNotesFor (const NoteData& anchor) override
    {
        std::vector<NoteData> out;

        for (const int interval : { 4, 7 })
        {
            // Copied from the anchor, so start, length and bend carry over and only the pitch
            // changes.
            auto n = anchor;
            n.pitch = anchor.pitch + interval;
            out.push_back (n);
        }

        return out;
    }

    std::vector<NoteData> tunedChordNotesFor (const NoteData& anchor) override { return chordNotesFor (anchor); }
    // A constant, so the chord's settings look unchanged however often they are asked for.
    std::uint64_t settingsHash() override { return 3; }
    bool arpReplacesAnchor() override { return false; }
    bool arpSteps() override { return false; }
};

// A call that was put off, kept with its delay instead of being run. A test checks the delay and
// makes the call itself, so nothing waits on a real timer.
struct DelayedCall
{
    int delayMs;
    std::function<void()> call;
};

// Joins RollPreviews to a recording host and to links the tests steer through plain members. SetUp
// prepares the hover chord; tests of the arrow keys also call makeAnchoredAudition, which rewires
// the chord links to a real RollChordAudition.
class RollStampHoverAuditionTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        auto& settings = getAppSettings();
        // The old values are read before any is changed, so that TearDown can put them back for
        // whatever uses the same settings next.
        savedArrows = settings.getBool ("previewOnArrows");
        savedWhilePlaying = settings.getBool ("auditionWhilePlaying");
        savedVelocity = settings.getBool ("previewNoteVelocity");
        settings.setBool ("previewOnArrows", true, false);
        // With this option off the expected note-ons all carry velocity 80, whatever the notes
        // hold.
        settings.setBool ("previewNoteVelocity", false, false);
        settings.setBool ("auditionWhilePlaying", true, false);
        rollHost = &host;
        previews->callAfterDelay = [this] (int delayMs, std::function<void()> call) {
            arrowOffs.push_back ({ delayMs, std::move (call) });
        };

        auto& links = previews->chordLinks;
        // Read anew at each call, so a test leaves or takes up the Stamp tool by setting
        // stampTool.
        links.stampHoverAllowed = [this] { return stampTool; };
        // Hands over hoverChord as the chord under the pointer; an empty one returns false,
        // meaning that there is no chord. Start and length repeat those of hoverNote.
        links.buildChordPreviewNotes = [this] (std::vector<NoteData>& out, double& start, double& length)
        {
            out = hoverChord;
            start = 1.0;
            length = 2.0;
            return ! out.empty();
        };
    }

    void TearDown() override
    {
        // The audition was built on *previews, so it goes first. The host is taken away only after
        // both are gone.
        audition.reset();
        previews.reset();
        auto& settings = getAppSettings();
        settings.setBool ("previewOnArrows", savedArrows, false);
        settings.setBool ("auditionWhilePlaying", savedWhilePlaying, false);
        settings.setBool ("previewNoteVelocity", savedVelocity, false);
        rollHost = nullptr;
    }

    /** The chord audition on a selected anchor note, its links wired as the canvas wires them. */
    int makeAnchoredAudition()
    {
        // The note is added to the store and synced into the document before it is selected by its
        // id.
        anchorId = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        document.syncNotesFromStore();
        selection.selectNote (anchorId);

        audition = std::make_unique<RollChordAudition> (context, *previews, playback, chordTool);
        audition->builder = &builder;
        audition->anchorNoteId = [this] { return anchorId; };
        audition->pointer = [] { return RollChordAudition::Pointer { 60, 0.0, false }; };
        // Goes to its own list, apart from arrowOffs, so a test can tell the chord's release from
        // that of a single moved note.
        audition->callAfterDelay = [this] (int delayMs, std::function<void()> call) {
            delayed.push_back ({ delayMs, std::move (call) });
        };

        // These links replace the one set in SetUp, so hoverChord has no effect from here on. They
        // hold a reference to the audition and may be called only while it exists.
        auto& links = previews->chordLinks;
        auto& a = *audition;
        links.buildChordPreviewNotes = [&a] (std::vector<NoteData>& out, double& start, double& length)
        { return a.buildChordPreviewNotes (out, start, length); };
        // Needs both the option and an anchor; an id of -1 stands for none.
        links.anchorPreviewOn = [this, &a] { return a.chordPreviewEnabled && anchorId >= 0; };
        // True reports that the refresh changed the anchor, in which case the arrow audition stays
        // silent.
        links.refreshChordAnchor = [this] { return anchorMoves; };
        links.startChordPreviewPlayback = [&a] { return a.startChordPreviewPlayback (false, false); };
        links.playChordOnce = [&a] (const std::vector<NoteData>& notes) { a.playChordLiveOnce (notes); };
        return anchorId;
    }

    HoverRecordingHost host;
    // Declared before audition, so that even without TearDown it would be destroyed after the
    // object that refers to it.
    std::unique_ptr<RollPreviews> previews = std::make_unique<RollPreviews> (context);
    std::vector<NoteData> hoverChord;
    bool stampTool = true;

    RollChordTool chordTool;
    AnchorChordBuilder builder;
    std::unique_ptr<RollChordAudition> audition;
    std::vector<DelayedCall> delayed, arrowOffs;
    int anchorId = -1;
    bool anchorMoves = false;
    bool savedArrows = true, savedWhilePlaying = true, savedVelocity = false;
};
} // namespace

TEST_F (RollStampHoverAuditionTest, TheHoverChordSoundsItsPitchesOnceFromChannel15DownSkippingTheScrub)
{
    // A doubled 60 sounds once; a bent note carries its bend before its note-on
    hoverChord = { hoverNote (60), hoverNote (64), hoverNote (60), hoverNote (67, 0.5) };
    // Four notes go in and three sound. Channels are taken from 15 down, and the status holds the
    // channel less one: 60 on 15 is 0x9e, 64 on 14 is 0x9d, 67 on 13 is 0x9c.
    previews->auditionStampAtPointer();

    EXPECT_EQ (host.of (0x90), (std::vector<HoverMidi> { { 0x9e, 60, 80 }, { 0x9d, 64, 80 }, { 0x9c, 67, 80 } }));
    const auto bends = host.of (0xe0);
    ASSERT_EQ (bends.size(), 3u);
    // The low seven bits come first: 0x00 and 0x40 make 64 * 128 = 8192, the centre, so an unbent
    // note gets a bend message too. The note with a micro of 0.5 must lie above that.
    EXPECT_EQ (bends[0], (HoverMidi { 0xee, 0x00, 0x40 }));
    EXPECT_EQ (bends[2][0], 0xec);
    EXPECT_GT (bends[2][1] | (bends[2][2] << 7), 8192);
    EXPECT_EQ (previews->stampHoverNotes.size(), 3u);
    EXPECT_NE (previews->stampHoverFingerprint, 0u);

    // A still pointer over the same chord sends nothing
    host.sent.clear();
    // The chord's fingerprint is the same as that of the notes already sounding, so neither a
    // note-off nor a new note-on goes out.
    previews->auditionStampAtPointer();
    previews->auditionStampAtPointer();
    EXPECT_TRUE (host.sent.empty());

    // The scrub's channels are skipped, and past channel 2 the rest stay silent
    previews->releaseStampHoverAudition();
    // The old hover chord is released first. These two entries then occupy channels 14 and 13 as
    // held scrub notes.
    previews->scrubNotes.push_back ({ 1, 14, 50, 8192 });
    previews->scrubNotes.push_back ({ 2, 13, 51, 8192 });
    hoverChord.clear();

    for (int i = 0; i < 14; ++i)
        hoverChord.push_back (hoverNote (40 + i));

    host.sent.clear();
    previews->auditionStampAtPointer();
    const auto ons = host.of (0x90);
    // Channel 15 plus 12 down to 2 makes 1 + 11 = 12 notes out of 14. The twelfth is pitch 40 + 11
    // = 51 on channel 2; pitches 52 and 53 find no channel.
    ASSERT_EQ (ons.size(), 12u); // channels 15, 12 .. 2
    EXPECT_EQ (ons[0][0], 0x9e);
    EXPECT_EQ (ons[1][0], 0x9b);
    EXPECT_EQ (ons.back(), (HoverMidi { 0x91, 51, 80 }));
}

TEST_F (RollStampHoverAuditionTest, AChangedChordReleasesTheOldOneAndSoundsTheNew)
{
    hoverChord = { hoverNote (60), hoverNote (64) };
    previews->auditionStampAtPointer();
    const auto first = previews->stampHoverFingerprint;

    struct Change
    {
        const char* what;
        std::vector<NoteData> chord;
    };

    // Each row follows on from the chord the row before left sounding. The second keeps pitches 62
    // and 66 and bends only the latter, so it shows that the bend counts towards the fingerprint.
    for (const auto& change : { Change { "another row", { hoverNote (62), hoverNote (66) } },
                                Change { "another bend", { hoverNote (62), hoverNote (66, 0.25) } } })
    {
        host.sent.clear();
        hoverChord = change.chord;
        previews->auditionStampAtPointer();

        EXPECT_EQ (host.of (0x80).size(), 2u) << change.what;
        EXPECT_EQ (host.of (0x90).size(), 2u) << change.what;
        ASSERT_FALSE (host.sent.empty());
        EXPECT_EQ (host.sent.front()[0] & 0xf0, 0x80) << change.what; // the old chord ends first
        // Compared with the very first chord in both rows, not with the row before.
        EXPECT_NE (previews->stampHoverFingerprint, first) << change.what;
    }

    // The second note is on channel 14 again: the channels of the released chord are free for the
    // new one.
    EXPECT_EQ (host.of (0x90).back(), (HoverMidi { 0x9d, 66, 80 }));
}

TEST_F (RollStampHoverAuditionTest, LeavingTheStampToolOrTheChordEndsEveryHoverNote)
{
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };

    const Case cases[] = {
        { "another tool", [this] { stampTool = false; } },
        { "no chord under the pointer", [this] { hoverChord.clear(); } },
    };

    for (const auto& c : cases)
    {
        // Each case undoes what the one before changed. The same chord can sound a second time
        // only because leaving set the fingerprint back to 0; otherwise it would pass for a still
        // pointer.
        stampTool = true;
        hoverChord = { hoverNote (60), hoverNote (64), hoverNote (67) };
        host.sent.clear();
        previews->auditionStampAtPointer();
        ASSERT_EQ (host.of (0x90).size(), 3u) << c.what;

        c.leave();
        // Leaving sends nothing by itself in these cases. The next audition call finds the tool or
        // the chord gone and ends the notes.
        previews->auditionStampAtPointer();
        EXPECT_EQ (host.unended(), 0) << c.what;
        EXPECT_EQ (host.of (0x80).size(), 3u) << c.what;
        EXPECT_TRUE (previews->stampHoverNotes.empty()) << c.what;
        EXPECT_EQ (previews->stampHoverFingerprint, 0u) << c.what;
    }

    // Without a processor nothing sounds
    stampTool = true;
    hoverChord = { hoverNote (60) };
    host.sent.clear();
    // The chord and the tool would both allow a sound here, so the missing processor is the only
    // thing that stops it. No note may be recorded as sounding either, since none was sent.
    rollHost = nullptr;
    previews->auditionStampAtPointer();
    EXPECT_TRUE (host.sent.empty());
    EXPECT_TRUE (previews->stampHoverNotes.empty());
}

TEST_F (RollStampHoverAuditionTest, AnArrowMoveOfTheAnchorPlaysItsChordAndEndsItAfter450Ms)
{
    makeAnchoredAudition();
    // The anchor preview is on, the refresh reports no change and the player refuses, so the chord
    // reaches playChordOnce and is played live.
    previews->auditionTransposedSelection();

    // The anchor's chord live on channels 2 up, not the moved note on its own
    EXPECT_EQ (host.of (0x90), (std::vector<HoverMidi> { { 0x91, 64, 80 }, { 0x92, 67, 80 }, { 0x93, 60, 80 } }));
    EXPECT_TRUE (previews->arrowAuditionNotes.empty());
    EXPECT_EQ (audition->auditionGeneration, 1);
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].delayMs, RollChordAudition::oneShotReleaseMs);

    // Stands in for the delay running out. All three notes must end on the channel they began on,
    // or unended would still count them.
    delayed[0].call();
    EXPECT_EQ (host.unended(), 0);
    EXPECT_EQ (host.of (0x80).size(), 3u);
    EXPECT_TRUE (previews->chordPreviewVoices.empty());
}

TEST_F (RollStampHoverAuditionTest, AnAnchorMoveSoundsNothingElseWhenTheAnchorChangedOrThePlayerTookIt)
{
    makeAnchoredAudition();

    // The refresh changed the anchor: nothing sounds
    anchorMoves = true;
    // Stops before the player and before the live notes, so no release is put off either.
    previews->auditionTransposedSelection();
    EXPECT_TRUE (host.sent.empty());
    EXPECT_TRUE (delayed.empty());

    // The preview player takes the chord: no live notes
    anchorMoves = false;
    host.playerAccepts = true;
    previews->auditionTransposedSelection();
    // One accepted start is enough: the chord is now the player's, and live note-ons would double
    // it.
    EXPECT_EQ (host.playerStarts, 1);
    EXPECT_TRUE (host.of (0x90).empty());
    EXPECT_TRUE (audition->chordPreviewPlaying);
    // Ends the player's preview so that the next step does not begin with one still running.
    audition->cancelChordPreview();

    // With the chord preview option off the moved note sounds as before
    host.playerAccepts = false;
    // Turns anchorPreviewOn false although the anchor is still there, which leads back to the
    // plain arrow audition: one note on channel 2, with its own put-off release in arrowOffs.
    audition->chordPreviewEnabled = false;
    previews->auditionTransposedSelection();
    EXPECT_EQ (host.of (0x90), (std::vector<HoverMidi> { { 0x91, 60, 80 } }));
    EXPECT_EQ (previews->arrowAuditionNotes.size(), 1u);
    EXPECT_EQ (arrowOffs.size(), 1u);
}

// Runs the same release through the whole roll, with real mouse events and tool changes in place
// of the links.
class RollStampHoverCanvasTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
        roll.getToolState().currentTool = RollTool::stamp;
    }

    void TearDown() override
    {
        // The host belongs to this class and is destroyed before the base fixture's roll, so the
        // roll must let go of it first.
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    HoverRecordingHost host;
};

TEST_F (RollStampHoverCanvasTest, ThePointerLeavingAPressAndAnotherToolEndTheHoverChord)
{
    auto& previews = roll.getPointerRouter().getPreviews();
    // Three ways out of the hover chord: the pointer leaves the roll, a button is pressed on it,
    // or another tool is chosen and its cursor restored.
    const std::function<void()> leaves[] = {
        [this] {
            static_cast<juce::Component&> (roll).mouseExit (testsupport::mouseEventAt (roll, { 300.0f, 328.0f }));
        },
        [this] {
            testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, { 300.0f, 328.0f }));
        },
        [this]
        {
            roll.getToolState().currentTool = RollTool::pencil;
            roll.restoreToolCursor();
        },
    };

    for (size_t i = 0; i < std::size (leaves); ++i)
    {
        // Set again each time round, so that no way out depends on the tool the one before it
        // left.
        roll.getToolState().currentTool = RollTool::stamp;
        // The sounding chord is put in place by hand as pitch and channel, with no audition run.
        // Any fingerprint but 0 will do, so that its return to 0 can be seen.
        previews.stampHoverNotes = { { 60, 15 }, { 64, 14 } };
        previews.stampHoverFingerprint = 7;
        host.sent.clear();

        leaves[i]();
        EXPECT_TRUE (previews.stampHoverNotes.empty()) << i;
        EXPECT_EQ (previews.stampHoverFingerprint, 0u) << i;
        // Each note ends on its own channel: 15 gives 0x80 + 14 = 0x8e and 14 gives 0x8d. The
        // whole list is compared, so a second release of the same note would fail.
        EXPECT_EQ (host.of (0x80), (std::vector<HoverMidi> { { 0x8e, 60, 0 }, { 0x8d, 64, 0 } })) << i;
    }
}

} // namespace rollstamphoverauditiontest

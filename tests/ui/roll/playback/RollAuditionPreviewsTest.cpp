/*
 * Checks which MIDI messages RollPreviews sends when notes are auditioned by moving them or by
 * scrubbing over them, and when those sounds stop. The fixture puts a recording host behind the
 * global rollHost and swaps the previews' timer hook for a queue, so a test fires a delayed
 * note-off by hand instead of waiting. Notes go into the store, are synced to the document and may
 * be selected; the previews then read them, send note-ons on separate channels and queue the
 * note-offs. The tests compare the recorded bytes with the previews' own lists of sounding notes,
 * which have to agree.
 */
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/playback/RollPreviews.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

using namespace velmora::ui;

namespace
{
using PreviewMidiBytes = std::array<int, 3>;

/** A processor stand-in that keeps every preview message. */
struct PreviewCapturingHost : StubRollHost
{
    std::vector<PreviewMidiBytes> sent;

    bool pushPreviewMidi (std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        sent.push_back ({ s, d1, d2 });
        return true;
    }

    // Masks out the channel nibble, so one kind gathers that message from whatever channel it went
    // to, in sending order: 0x81 and 0x8f both count as 0x80.
    std::vector<PreviewMidiBytes> of (int kind) const
    {
        std::vector<PreviewMidiBytes> result;

        for (const auto& m : sent)
            if ((m[0] & 0xf0) == kind)
                result.push_back (m);

        return result;
    }
};

/** One delayed call the previews asked for. */
struct PendingCall
{
    int delayMs;
    std::function<void()> call;
};

class RollAuditionPreviewsTest : public velmora::test::RollContextFixture
{
protected:
    // Fixes the settings the expected bytes depend on. With previewNoteVelocity off, arrow
    // previews sound at 80 and scrubs at 90 whatever the notes hold.
    void SetUp() override
    {
        RollContextFixture::SetUp();
        getAppSettings().setBool ("previewOnArrows", true, false);
        getAppSettings().setBool ("auditionWhilePlaying", true, false);
        getAppSettings().setBool ("previewNoteVelocity", false, false);
        rollHost = &host;
        // Stores the call instead of starting a timer, so delays can be read as numbers and
        // note-offs run in an order the test picks.
        previews->callAfterDelay = [this] (int delayMs, std::function<void()> call) {
            pending.push_back ({ delayMs, std::move (call) });
        };
    }

    // The global must not keep pointing at host, a member that dies with the fixture.
    void TearDown() override { rollHost = nullptr; }

    // Writes to the store first and then syncs, because the document's copy of the notes does not
    // follow the store by itself. With select on, the note joins those selected before it, which
    // is how a test builds a chord.
    int add (int pitch, double start, double length, bool select = true)
    {
        const int id = NoteEdits::addNoteAt (store, pitch, start, length);
        document.syncNotesFromStore();

        if (select)
            selection.selectNote (id);

        return id;
    }

    PreviewCapturingHost host;
    // Held by pointer so that a test can destroy the previews while their delayed calls are still
    // queued.
    std::unique_ptr<RollPreviews> previews = std::make_unique<RollPreviews> (context);
    std::vector<PendingCall> pending;
};
} // namespace

TEST_F (RollAuditionPreviewsTest, ATransposedSelectionPreviewsAtMostEightNotesThatStartTogether)
{
    // Ten selected notes on one beat exceed the limit of eight. Pitches 50 to 57 sound with status
    // bytes 0x91 to 0x98, and 58 and 59 stay silent.
    for (int i = 0; i < 10; ++i)
        add (50 + i, 1.0, 1.0);

    // It starts before the chord, so if unselected notes counted, it would be the earliest one and
    // the chord would not be what sounds.
    add (80, 0.5, 0.25, false); // not selected

    previews->auditionTransposedSelection();

    const auto ons = host.of (0x90);
    ASSERT_EQ (ons.size(), 8u);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (ons[(size_t) i], (PreviewMidiBytes { 0x90 | (1 + i), 50 + i, 80 })) << i;

    EXPECT_EQ (host.of (0xe0).size(), 8u); // a centred bend before each
    EXPECT_EQ (previews->arrowAuditionNotes.size(), 8u);
    EXPECT_EQ (previews->arrowAuditionGeneration, 1);
    ASSERT_EQ (pending.size(), 8u);
    EXPECT_EQ (pending[0].delayMs, 250);
}

TEST_F (RollAuditionPreviewsTest, NoteOffDelaysFollowTheNoteLengthAtTheTempo)
{
    struct Case
    {
        double beats, tempo;
        int ms;
    };

    // The delay is the note's length in milliseconds held between 40 and 250. One beat at 120 BPM
    // is 500 ms and gives 250; 1/64 beat is about 8 ms and gives 40; a quarter beat gives its true
    // 125. A tempo of 0 counts as 120 and so avoids a division by zero.
    for (const auto& c : { Case { 1.0, 120.0, 250 }, Case { 1.0 / 64.0, 120.0, 40 }, Case { 0.25, 120.0, 125 },
                           Case { 0.25, 0.0, 125 }, Case { 1.0, 600.0, 100 } })
        EXPECT_EQ (RollPreviews::arrowAuditionOffDelayMs (c.beats, c.tempo), c.ms) << c.beats << " " << c.tempo;

    add (60, 0.0, 1.0 / 64.0);
    previews->auditionTransposedSelection();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].delayMs, 40);

    // The note-off when it fires: note-off and centred bend on the note's channel
    host.sent.clear();
    pending[0].call();
    // The bend's data bytes 0x00 and 0x40 make 64 * 128 = 8192, the wheel's centre, so the channel
    // is left unbent for its next note.
    EXPECT_EQ (host.sent, (std::vector<PreviewMidiBytes> { { 0x81, 60, 0 }, { 0xe1, 0x00, 0x40 } }));
    EXPECT_TRUE (previews->arrowAuditionNotes.empty());
}

TEST_F (RollAuditionPreviewsTest, ANewerPreviewVoidsTheOlderNoteOffsAndAGoneRollIgnoresThem)
{
    add (60, 0.0, 1.0);
    previews->auditionTransposedSelection();
    // A copy keeps the first note-off callable after the queue is cleared for the second preview.
    const auto first = pending;
    pending.clear();

    previews->auditionTransposedSelection(); // silences the first preview's note before sounding again
    EXPECT_EQ (host.of (0x80).size(), 1u);
    EXPECT_EQ (previews->arrowAuditionGeneration, 2);

    host.sent.clear();
    // This call belongs to generation 1 while the previews are at 2. If it still acted, it would
    // cut off the newer preview, which plays the same pitch.
    first[0].call();
    EXPECT_TRUE (host.sent.empty());
    EXPECT_EQ (previews->arrowAuditionNotes.size(), 1u);

    pending[0].call();
    EXPECT_EQ (host.of (0x80).size(), 1u);

    // A note-off still pending when the previews are gone does nothing
    previews->auditionTransposedSelection();
    const auto last = pending.back();
    // The queued closure outlives the object it was made by, so it has to notice that the previews
    // are gone before touching them.
    previews.reset();
    host.sent.clear();
    last.call();
    EXPECT_TRUE (host.sent.empty());
}

TEST_F (RollAuditionPreviewsTest, ArrowPreviewsNeedTheSettingAndAProcessor)
{
    add (60, 0.0, 1.0);
    getAppSettings().setBool ("previewOnArrows", false, false);
    previews->auditionTransposedSelection();
    EXPECT_TRUE (host.sent.empty());

    getAppSettings().setBool ("previewOnArrows", true, false);
    getAppSettings().setBool ("previewNoteVelocity", true, false);
    rollHost = nullptr;
    previews->auditionTransposedSelection();
    EXPECT_TRUE (host.sent.empty());

    rollHost = &host;
    previews->auditionTransposedSelection();
    ASSERT_EQ (host.of (0x90).size(), 1u);
    // The earlier tests expect 80 here; 100 is the velocity the added note carries, used once
    // previewNoteVelocity is on.
    EXPECT_EQ (host.of (0x90)[0][2], 100); // the note's own velocity
}

TEST_F (RollAuditionPreviewsTest, AScrubSoundsTwelveOfFourteenNotesOnChannelsOfTheirOwn)
{
    // None of these is selected: a scrub goes by which notes lie under the beat.
    for (int i = 0; i < 14; ++i)
        add (40 + i, 0.0, 4.0, false);

    previews->scrubAuditionAt (1.0);

    const auto ons = host.of (0x90);
    ASSERT_EQ (ons.size(), 12u);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (ons[(size_t) i], (PreviewMidiBytes { 0x90 | (1 + i), 40 + i, 90 })) << i;

    EXPECT_EQ (previews->scrubNotes.size(), 12u);
    EXPECT_DOUBLE_EQ (previews->lastScrubBeat, 1.0);

    // A still pointer sends nothing; a step past the notes' end silences them
    host.sent.clear();
    // Beat 1.5 lies in the same notes as beat 1.0 and none of them bends, so there is nothing to
    // start, stop or retune.
    previews->scrubAuditionAt (1.5);
    EXPECT_TRUE (host.sent.empty());

    previews->scrubAuditionAt (5.0);
    EXPECT_EQ (host.of (0x80).size(), 12u);
    EXPECT_TRUE (previews->scrubNotes.empty());
}

TEST_F (RollAuditionPreviewsTest, ScrubbingAlongABentNoteSendsOnlyBendsAfterItsNoteOn)
{
    const int id = add (60, 0.0, 4.0, false);
    NoteEdits::insertPitchPoint (store, id, 0.0, 0.0);
    NoteEdits::insertPitchPoint (store, id, 1.0, 2.0);
    // The pitch points went straight into the store after add had synced, so the document needs a
    // second sync to see the curve.
    document.syncNotesFromStore();

    previews->scrubAuditionAt (1.0);
    ASSERT_EQ (host.of (0x90).size(), 1u);

    host.sent.clear();
    previews->scrubAuditionAt (2.0);
    previews->scrubAuditionAt (3.0);
    ASSERT_EQ (host.sent.size(), 2u);
    EXPECT_EQ (host.of (0xe0).size(), 2u);
    EXPECT_EQ (host.sent[0][0], 0xe1);
    // Joins the two 7-bit data bytes, low one first, into the 14-bit wheel value, where 8192 means
    // no bend.
    const auto wheel = [] (const PreviewMidiBytes& m) { return m[1] | (m[2] << 7); };
    EXPECT_GT (wheel (host.sent[1]), wheel (host.sent[0])); // the bend rises along the curve
    EXPECT_GT (wheel (host.sent[0]), 8192);
}

TEST_F (RollAuditionPreviewsTest, AScrubNoteFindsNoChannelWhileTheStampPreviewHoldsThemAll)
{
    // Occupies 14 channels, 2 to 15, as if a hover chord were sounding. The scrub must then drop
    // its note rather than share a channel, where one bend would move both notes.
    for (int channel = 2; channel <= 15; ++channel)
        previews->stampHoverNotes.push_back ({ 70, channel });

    add (60, 0.0, 4.0, false);
    previews->scrubAuditionAt (1.0);
    EXPECT_TRUE (host.of (0x90).empty());
    EXPECT_TRUE (previews->scrubNotes.empty());

    // Stopping the scrub silences the Stamp hover preview too
    previews->stopScrubAudition();
    EXPECT_EQ (host.of (0x80).size(), 14u);
    EXPECT_TRUE (previews->stampHoverNotes.empty());
    EXPECT_EQ (previews->stampHoverFingerprint, 0u);
    EXPECT_DOUBLE_EQ (previews->lastScrubBeat, -1.0);
}

TEST_F (RollAuditionPreviewsTest, StoppingAllPreviewsSilencesEverythingAndTheKeyboardWhenAsked)
{
    add (60, 0.0, 1.0);
    // Only this note covers beat 3, so the scrub sounds 64 alone and the selected note at beat 0
    // plays no part in it.
    add (64, 2.0, 4.0, false);
    previews->auditionTransposedSelection();
    previews->scrubAuditionAt (3.0); // silences the arrow preview first
    EXPECT_TRUE (previews->arrowAuditionNotes.empty());
    previews->auditionNote = 72;

    RollChordReadout readout;
    RollComputerKeyboard keyboard (context, readout);
    keyboard.keyboardMidiOn = true;
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (juce::KeyPress ('Z', juce::ModifierKeys(), 'z')));
    previews->computerKeyboard = &keyboard;

    host.sent.clear();
    previews->silenceLiveNotes (false);
    // The scrub note ends on its own channel and the single audition note on channel 16 (0x8f).
    // The key's pitch 36 is absent because false leaves the computer keyboard's held notes
    // sounding.
    EXPECT_EQ (host.of (0x80), (std::vector<PreviewMidiBytes> { { 0x81, 64, 0 }, { 0x8f, 72, 0 } }));
    EXPECT_EQ (previews->arrowAuditionGeneration, 2);
    EXPECT_EQ (previews->auditionNote, -1);
    EXPECT_EQ (keyboard.heldKeyNotes.size(), 1u);

    host.sent.clear();
    previews->silenceLiveNotes (true);
    EXPECT_EQ (host.of (0x80), (std::vector<PreviewMidiBytes> { { 0x81, 36, 0 } }));
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());

    // The first preview's pending note-off is void
    host.sent.clear();
    pending[0].call();
    EXPECT_TRUE (host.sent.empty());
}

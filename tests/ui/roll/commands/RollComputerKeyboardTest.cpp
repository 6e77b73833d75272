#include "ui/roll/commands/RollComputerKeyboard.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/pointer/RollHoldErase.h"

#include <array>
#include <map>
#include <set>
#include <vector>

using namespace velmora::ui;

namespace
{
using KeyMidiBytes = std::array<int, 3>;

/** A processor stand-in that keeps what the computer keyboard sends, by queue. */
struct KeyCapturingHost : StubRollHost
{
    // Status byte and two data bytes per entry, in arrival order. The push method that was called
    // decides the vector, so an empty trigger shows that nothing was routed there.
    std::vector<KeyMidiBytes> live, trigger;
    std::vector<NoteData> recorded;
    // Plain fields that the getters read on each call, so a test can change the mode or the
    // recording state between a press and its release. Mode 0 sends the keys to live here, mode 1
    // to trigger.
    int playbackMode = 0;
    bool armed = false, recording = false, recordQueueFull = false;
    std::uint32_t dropped = 0;
    RollRecording::InputScaleRemap remap;

    bool pushPreviewMidi (std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        live.push_back ({ s, d1, d2 });
        return true;
    }
    bool pushUiTriggerMidi (std::uint8_t s, std::uint8_t d1, std::uint8_t d2) override
    {
        trigger.push_back ({ s, d1, d2 });
        return true;
    }
    bool pushRecordedNote (const NoteData& note) override
    {
        // A full queue refuses the note and counts it. The count is not reset between takes, so a
        // number per take has to be worked out against an earlier reading.
        if (recordQueueFull)
        {
            ++dropped;
            return false;
        }

        recorded.push_back (note);
        return true;
    }
    std::uint32_t getDroppedRecordedNoteCount() const override { return dropped; }
    InputScaleRemap getInputScaleRemap() const override { return remap; }
    int getPlaybackMode() const override { return playbackMode; }
    bool isRecordArmed() const override { return armed; }
    bool isRecording() const override { return recording; }

    // Channels of the live note-ons counted from 1, in sending order: status 0x91 gives 1 + 1 = 2.
    // MIDI treats a note-on with velocity 0 as a note-off, so those are left out, as are the pitch
    // bends.
    std::vector<int> noteOnChannels() const
    {
        std::vector<int> channels;

        for (const auto& m : live)
            if ((m[0] & 0xf0) == 0x90 && m[2] > 0)
                channels.push_back ((m[0] & 0x0f) + 1);

        return channels;
    }
};

// Builds a press as if typed without modifiers: code 'Z' carries the text character 'z', while ','
// stays as it is. The text character matters because routeKey tells typed characters from keys
// such as the arrows.
juce::KeyPress typedKey (int code)
{
    const auto typed = (juce::juce_wchar) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    return juce::KeyPress (code, juce::ModifierKeys(), typed);
}

class RollComputerKeyboardTest : public velmora::test::RollContextFixture
{
protected:
    // The layout is an application setting that outlives a test, so it is set to 0 here and put
    // back in TearDown; otherwise the layout test would change the notes expected by later ones.
    // The MIDI flag is set directly rather than through setKeyboardMidiOn.
    void SetUp() override
    {
        RollContextFixture::SetUp();
        getAppSettings().setInt ("keyboardLayout", 0, false);
        rollHost = &host;
        keyboard.keyboardMidiOn = true;
    }

    void TearDown() override
    {
        // The host is a member of this fixture and is destroyed before the base part, so the
        // base's pointer to it is cleared while the host still exists.
        getAppSettings().setInt ("keyboardLayout", 0, false);
        rollHost = nullptr;
    }

    /** Every key of the keyboard counts as up: a key-up event releases all held keys. */
    bool releaseAll()
    {
        return keyboard.keyStateChanged (false, [] (int) { return false; });
    }

    // Declaration order matters: the keyboard holds on to the readout it is given, so the readout
    // has to be constructed before it and destroyed after it.
    KeyCapturingHost host;
    RollChordReadout readout;
    RollComputerKeyboard keyboard { context, readout };
};
} // namespace

// The lower row starts at 12 times the octave: 'Z' at octave 3 gives 36, and 'Q' starts the upper
// row an octave higher at 48. The highest case, 'P' at octave 8, is 96 + 12 + 16 = 124 and still
// fits the MIDI range. A key outside both rows gives -1, and upper and lower case give the same
// note.
TEST_F (RollComputerKeyboardTest, LayoutsMapKeysToNotesFromTheOctave)
{
    struct Case
    {
        int layout, octave, key, note;
    };

    for (const auto& c :
         { Case { 0, 3, 'Z', 36 }, Case { 0, 3, 'S', 37 }, Case { 0, 3, ',', 48 }, Case { 0, 3, 'Q', 48 },
           Case { 0, 3, 'P', 64 }, Case { 0, 8, 'P', 124 }, Case { 0, 3, 'z', 36 }, Case { 0, 3, 'K', -1 },
           Case { 1, 3, 'W', 36 }, Case { 1, 3, 'A', 48 }, Case { 1, 3, '!', 52 }, Case { 2, 3, 'Y', 36 },
           Case { 2, 3, 'Z', 57 }, Case { 2, 0, 'Q', 12 } })
    {
        getAppSettings().setInt ("keyboardLayout", c.layout, false);
        keyboard.keyboardOctave = c.octave;
        EXPECT_EQ (keyboard.keyToNote (c.key), c.note) << c.layout << " " << (char) c.key;
    }
}

// The bend bytes 0x00, 0x40 are the 14-bit centre value 8192. It goes out before the note-on so
// that the note does not start with a bend left on its channel, and again after the note-off. The
// second press of a held key is consumed but must send nothing, or the single release would leave
// a note-on unmatched.
TEST_F (RollComputerKeyboardTest, AKeySendsACentredBendThenItsNoteOnceAndItsReleaseSilencesIt)
{
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z'))); // auto-repeat

    EXPECT_EQ (host.live, (std::vector<KeyMidiBytes> { { 0xe1, 0x00, 0x40 }, { 0x91, 36, 100 } }));
    EXPECT_EQ (readout.computerKeyNotes, (std::set<int> { 36 }));

    // A key-up of another key while Z is still down releases nothing
    EXPECT_FALSE (keyboard.keyStateChanged (false, [] (int code) { return code == 'Z'; }));
    EXPECT_TRUE (keyboard.keyStateChanged (false, [] (int) { return false; }));
    EXPECT_EQ (
        host.live,
        (std::vector<KeyMidiBytes> { { 0xe1, 0x00, 0x40 }, { 0x91, 36, 100 }, { 0x81, 36, 0 }, { 0xe1, 0x00, 0x40 } }));
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());
    EXPECT_TRUE (readout.computerKeyNotes.empty());
    EXPECT_TRUE (host.trigger.empty());
}

// Fourteen channels are in the rotation, so the 14th key (index 13) gets channel 15 and the 15th
// wraps round to 2. No key is released in between, which makes the last note share a channel with
// the first.
TEST_F (RollComputerKeyboardTest, NotesRotateOverChannelsTwoToFifteen)
{
    const std::vector<int> keys { 'Z', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', 'M', 'Q', 'W', 'E' };

    for (const int key : keys)
        ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey (key)));

    const auto channels = host.noteOnChannels();
    ASSERT_EQ (channels.size(), 15u);
    EXPECT_EQ (std::vector<int> (channels.begin(), channels.begin() + 10),
               (std::vector<int> { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (channels[13], 15);
    EXPECT_EQ (channels[14], 2);
}

// The note-off has to carry pitch 36, the one that was started, although the key would give 48
// after the shift. At octave 8 and at octave 0 the key press is still consumed but the octave
// stays put.
TEST_F (RollComputerKeyboardTest, OctaveKeysReleaseHeldNotesAndStopAtTheirLimits)
{
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
    host.live.clear();

    // "+" at octave 3 silences the held key first (no bend), then goes up
    EXPECT_TRUE (keyboard.playComputerKeyboardKey (juce::KeyPress ('+', juce::ModifierKeys(), '+')));
    EXPECT_EQ (keyboard.keyboardOctave, 4);
    EXPECT_EQ (host.live, (std::vector<KeyMidiBytes> { { 0x81, 36, 0 } }));
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());

    host.live.clear();
    keyboard.keyboardOctave = 8;
    EXPECT_TRUE (keyboard.playComputerKeyboardKey (juce::KeyPress ('=', juce::ModifierKeys(), '=')));
    EXPECT_EQ (keyboard.keyboardOctave, 8);

    keyboard.keyboardOctave = 0;
    EXPECT_TRUE (keyboard.playComputerKeyboardKey (juce::KeyPress ('-', juce::ModifierKeys(), '-')));
    EXPECT_EQ (keyboard.keyboardOctave, 0);
    EXPECT_TRUE (keyboard.playComputerKeyboardKey (juce::KeyPress (juce::KeyPress::numberPadAdd)));
    EXPECT_EQ (keyboard.keyboardOctave, 1);
    EXPECT_TRUE (host.live.empty());
}

// The destination is fixed at the press: 'Z' started on the trigger input, so its note-off goes
// there even though the mode is 0 by then. Both destinations share one channel rotation, which is
// why 'X' plays live on channel 3 (0x92) and not on 2.
TEST_F (RollComputerKeyboardTest, AKeyStartedInTriggerModeReleasesToTheTriggerInput)
{
    host.playbackMode = 1;
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
    EXPECT_EQ (host.trigger, (std::vector<KeyMidiBytes> { { 0x91, 36, 100 } })); // no bend reaches the trigger input

    host.playbackMode = 0;
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('X')));
    ASSERT_TRUE (releaseAll());

    EXPECT_EQ (host.trigger, (std::vector<KeyMidiBytes> { { 0x91, 36, 100 }, { 0x81, 36, 0 } }));
    EXPECT_EQ (
        host.live,
        (std::vector<KeyMidiBytes> { { 0xe2, 0x00, 0x40 }, { 0x92, 38, 100 }, { 0x82, 38, 0 }, { 0xe2, 0x00, 0x40 } }));
}

TEST_F (RollComputerKeyboardTest, TheScaleRemapMovesANoteIntoTheScaleOutsideTriggerMode)
{
    host.remap = { true, 0, 0 }; // major on C
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('S'))); // C#
    ASSERT_EQ (host.live.size(), 2u);
    // Entry 0 is the centred bend, so the note-on is entry 1 and its pitch is the middle byte.
    EXPECT_EQ (host.live[1][1], 38); // C# goes up to D first

    host.live.clear();
    host.playbackMode = 1;
    // Pitch 39 is not in C major either, so a remap applied here by mistake would show as a
    // different number.
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('D')));
    EXPECT_EQ (host.trigger.back()[1], 39); // TRIGGER keys are not remapped
}

// The result says whether the key was consumed, not whether it sounded. Typed characters are
// swallowed even without a note, while arrows and Ctrl combinations return false and stay free for
// other handlers. With the mode off or no host, even a note key is passed on.
TEST_F (RollComputerKeyboardTest, TheKeyStepTakesTypedLettersAndLeavesCtrlAndOtherKeys)
{
    // "k" is in neither row: consumed, nothing sounds
    EXPECT_TRUE (keyboard.routeKey (typedKey ('K')));
    EXPECT_TRUE (keyboard.routeKey (typedKey ('1')));
    EXPECT_TRUE (host.live.empty());

    EXPECT_FALSE (keyboard.routeKey (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FALSE (keyboard.routeKey (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));

    keyboard.keyboardMidiOn = false;
    EXPECT_FALSE (keyboard.routeKey (typedKey ('Z')));
    keyboard.keyboardMidiOn = true;
    rollHost = nullptr;
    EXPECT_FALSE (keyboard.routeKey (typedKey ('Z')));
    EXPECT_TRUE (host.live.empty());
}

// Length is release beat minus press beat: 3.5 - 1.0 = 2.5. A press and release on the same beat
// is raised to 1/32 so that no note of length zero is recorded, and a 70-beat hold is not recorded
// at all. The stored start must be gone in each case, even when no note came of it.
TEST_F (RollComputerKeyboardTest, HeldKeysRecordWhileTheProcessorRecords)
{
    host.armed = host.recording = true;

    struct Case
    {
        double pressBeat, releaseBeat;
        bool records;
        double length;
    };

    for (const auto& c :
         { Case { 2.0, 2.0, true, 1.0 / 32.0 }, Case { 1.0, 3.5, true, 2.5 }, Case { 0.0, 70.0, false, 0.0 } })
    {
        host.recorded.clear();
        playback.setPlayheadBeat (c.pressBeat);
        ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('C')));
        playback.setPlayheadBeat (c.releaseBeat);
        ASSERT_TRUE (releaseAll());

        ASSERT_EQ (host.recorded.size(), c.records ? 1u : 0u) << c.releaseBeat;
        EXPECT_TRUE (keyboard.keyRecordStart.empty());

        if (c.records)
        {
            EXPECT_EQ (host.recorded[0].pitch, 40);
            EXPECT_DOUBLE_EQ (host.recorded[0].start, c.pressBeat);
            EXPECT_DOUBLE_EQ (host.recorded[0].length, c.length);
            EXPECT_EQ (host.recorded[0].velocity, 100);
        }
    }

    // Not armed at the press: nothing is kept to record
    host.armed = false;
    host.recorded.clear();
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('C')));
    ASSERT_TRUE (releaseAll());
    EXPECT_TRUE (host.recorded.empty());
}

// One message covers a whole take: the second refused note raises the host's count to 2 but leaves
// the status empty.
TEST_F (RollComputerKeyboardTest, DroppedRecordedNotesAreSaidOncePerTake)
{
    host.armed = host.recording = true;
    host.recordQueueFull = true;

    // ASSERT macros return from the function they stand in, so a failure here leaves the lambda
    // and not the test.
    const auto playAndRelease = [this]
    {
        ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('V')));
        ASSERT_TRUE (releaseAll());
    };

    playAndRelease();
    EXPECT_TRUE (services.status.contains ("lost 1 ")) << services.status;

    services.status.clear();
    playAndRelease();
    EXPECT_TRUE (services.status.isEmpty()) << services.status;
    EXPECT_EQ (host.dropped, 2u);

    // The next take says it again, counting only its own drops
    host.recording = false;
    // The recording flag is a plain field whose change notifies nobody. This key played with
    // recording off lets the keyboard see that the take is over, so the next refusal counts from a
    // new baseline and reads "lost 1" again.
    playAndRelease();
    host.recording = true;
    playAndRelease();
    EXPECT_TRUE (services.status.contains ("lost 1 ")) << services.status;
}

TEST_F (RollComputerKeyboardTest, ReleasingAllNotesSilencesEachKeyAndRecordsNothing)
{
    host.armed = host.recording = true;
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Q')));
    host.live.clear();

    keyboard.releaseComputerKeyboardNotes();
    // 'Q' is silenced before 'Z' although it was pressed second; the order fits ascending key
    // codes (81 before 90), not press order. Each note-off is followed by the bend reset on the
    // same channel.
    EXPECT_EQ (
        host.live,
        (std::vector<KeyMidiBytes> { { 0x82, 48, 0 }, { 0xe2, 0x00, 0x40 }, { 0x81, 36, 0 }, { 0xe1, 0x00, 0x40 } }));
    EXPECT_TRUE (host.recorded.empty());
    // These containers describe the same held keys and have to empty together; a leftover entry
    // would make a later press of that key look like a repeat or be released to the wrong place.
    EXPECT_TRUE (keyboard.heldKeyNotes.empty() && keyboard.heldKeyChannels.empty() && keyboard.triggerKeys.empty()
                 && keyboard.keyRecordStart.empty());
}

TEST_F (RollComputerKeyboardTest, SwitchingTheModeOffSilencesTheHeldKeys)
{
    ASSERT_TRUE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
    host.live.clear();

    keyboard.setKeyboardMidiOn (true); // already on: nothing changes
    EXPECT_TRUE (host.live.empty());

    keyboard.setKeyboardMidiOn (false);
    EXPECT_EQ (host.live, (std::vector<KeyMidiBytes> { { 0x81, 36, 0 }, { 0xe1, 0x00, 0x40 } }));
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());
    EXPECT_FALSE (keyboard.playComputerKeyboardKey (typedKey ('Z')));
}

//==============================================================================
class RollComputerKeyboardCanvasTest : public PianoRollFixture
{
};

// The host is declared outside the inner block so that it outlives the roll and can still receive
// the note-offs sent while the roll is destroyed.
TEST_F (RollComputerKeyboardCanvasTest, TheRollPlaysTypedKeysAndItsDestructionMatchesEveryNoteOn)
{
    KeyCapturingHost host;
    NoteSequence ownStore;

    {
        PianoRollEditor canvas (ownStore);
        canvas.setRollHost (&host);
        canvas.getTools().getComputerKeyboard().keyboardMidiOn = true;
        // Reporting each key as down makes keyStateChanged find nothing to release, so both notes
        // are still sounding when the roll goes.
        canvas.getTools().getHoldErase().keyIsDown = [] (int) { return true; };
        auto& component = static_cast<juce::Component&> (canvas);

        EXPECT_TRUE (component.keyPressed (typedKey ('Z')));
        EXPECT_TRUE (component.keyPressed (typedKey ('E')));
        EXPECT_TRUE (component.keyPressed (typedKey ('K'))); // no row, no command
        EXPECT_FALSE (component.keyStateChanged (false)); // both keys still down
        EXPECT_EQ (host.noteOnChannels(), (std::vector<int> { 2, 3 }));
    }

    // Balance of note-ons and note-offs per channel and pitch. 'Z' gives { 1, 36 } and 'E' gives {
    // 2, 52 }, with the channel counted from 0 here; bends match neither branch.
    std::map<std::pair<int, int>, int> sounding;

    for (const auto& m : host.live)
    {
        const auto key = std::make_pair (m[0] & 0x0f, m[1]);

        if ((m[0] & 0xf0) == 0x90 && m[2] > 0)
            ++sounding[key];
        else if ((m[0] & 0xf0) == 0x80 || (m[0] & 0xf0) == 0x90)
            --sounding[key];
    }

    // Two entries prove that the notes were played at all. A note-off with a wrong pitch or
    // channel would add another entry and leave its note-on at 1.
    EXPECT_EQ (sounding.size(), 2u);

    for (const auto& [key, count] : sounding)
        EXPECT_EQ (count, 0) << key.first << " " << key.second;
}

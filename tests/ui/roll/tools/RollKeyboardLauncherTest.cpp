// The roll's Computer Keyboard: its key table, the audition key question, the window's launcher and callbacks, the
// Grid & Feel item that opens it, and the note-offs of held keys, which a full MIDI ring never loses.

#include "ui/roll/tools/RollKeyboardLauncher.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/midi/KeyboardMidiDialog.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace rollkeyboardlaunchertest
{
namespace
{
using Bytes = std::vector<int>;

juce::KeyPress typedKey (int code, int mods = 0)
{
    const auto typed = (juce::juce_wchar) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}

/** A roll on a processor whose UI MIDI ring the test reads; the keyboard layout is QWERTY. */
class RollKeyboardLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getAppSettings().setInt ("keyboardLayout", 0, false);
        getAppSettings().setString ("stampAuditionKey", "", false);
        roll.setSize (1046, 588);
        roll.setRollHost (&processor.getRollHost());
    }

    void TearDown() override
    {
        getAppSettings().setInt ("keyboardLayout", 0, false);
        getAppSettings().setString ("stampAuditionKey", "", false);
        roll.setRollHost (nullptr);
    }

    std::vector<Bytes> drainRing()
    {
        std::vector<Bytes> out;
        ShortMidi m;

        while (processor.getMidiIo().popUiMidi (m))
            out.push_back (Bytes (m.bytes, m.bytes + m.size));

        return out;
    }

    static int countStatus (const std::vector<Bytes>& messages, int status, int note)
    {
        int n = 0;

        for (const auto& m : messages)
            n += m.size() == 3 && (m[0] & 0xf0) == status && m[1] == note && (status != 0x90 || m[2] > 0) ? 1 : 0;

        return n;
    }

    /** A key press as the window's system delivers it to the roll, then every key up. */
    bool pressKey (int code) { return static_cast<juce::Component&> (roll).keyPressed (typedKey (code)); }
    bool releaseKeys() { return static_cast<juce::Component&> (roll).keyStateChanged (false); }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    VelmoraAudioProcessor processor;
    NoteSequence store;
    PianoRollEditor roll { store };
};
} // namespace

TEST_F (RollKeyboardLauncherTest, OneKeyTableGivesTheNotesOfEachLayout)
{
    struct Case
    {
        int layout, key, note;
    };

    roll.getTools().getComputerKeyboard().keyboardOctave = 4;

    for (const auto& c :
         { Case { 0, 'Z', 48 }, Case { 0, ',', 60 }, Case { 0, 'Q', 60 }, Case { 0, 'P', 76 }, Case { 0, 'K', -1 },
           Case { 1, 'W', 48 }, Case { 1, 'Q', -1 }, Case { 2, 'Y', 48 }, Case { 2, 'Z', 69 } })
    {
        getAppSettings().setInt ("keyboardLayout", c.layout, false);
        EXPECT_EQ (roll.getTools().getComputerKeyboard().keyToNote (c.key), c.note) << c.layout << " " << (char) c.key;
    }
}

TEST_F (RollKeyboardLauncherTest, TheAuditionKeyIsShiftSpaceUnlessTheSettingNamesAnother)
{
    const juce::KeyPress shiftSpace (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' ');
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
    EXPECT_TRUE (roll.isStampAuditionKey (shiftSpace));
    EXPECT_FALSE (roll.isStampAuditionKey (space));

    getAppSettings().setString ("stampAuditionKey", "not + a + key + at + all", false);
    EXPECT_TRUE (roll.isStampAuditionKey (shiftSpace));

    getAppSettings().setString ("stampAuditionKey", "alt + k", false);
    EXPECT_TRUE (roll.isStampAuditionKey (juce::KeyPress ('K', juce::ModifierKeys::altModifier, 'k')));
    EXPECT_TRUE (roll.isStampAuditionKey (juce::KeyPress ('k', juce::ModifierKeys::altModifier, 'k')));
    EXPECT_FALSE (roll.isStampAuditionKey (juce::KeyPress ('K', juce::ModifierKeys(), 'k')));
    EXPECT_FALSE (roll.isStampAuditionKey (shiftSpace));
}

TEST_F (RollKeyboardLauncherTest, TheWindowOpensOnceAtTheLowerRightAndItsSwitchPlaysAndSilencesKeys)
{
    auto& keyboard = roll.getTools().getComputerKeyboard();
    const int childrenBefore = roll.getNumChildComponents();
    roll.showComputerKeyboardDialog();
    auto* window = roll.getTools().getKeyboardLauncher().getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &roll);
    // 20 from the right and 70 from the bottom, then kept inside the roll's panel area (left of its side rail)
    EXPECT_EQ (window->getBounds().withX (0), juce::Rectangle<int> (0, 588 - 420 - 70, 380, 420));
    EXPECT_LE (window->getRight(), 1046 - 20);
    EXPECT_GE (window->getX(), 1046 - 380 - 20 - 40);
    EXPECT_FALSE (window->getWantsKeyboardFocus());

    // A second launch only raises the open window
    roll.showComputerKeyboardDialog();
    EXPECT_EQ (roll.getTools().getKeyboardLauncher().getWindow(), window);
    EXPECT_EQ (roll.getNumChildComponents(), childrenBefore + 1);

    // Off: Z is no note
    drainRing();
    pressKey ('Z');
    EXPECT_EQ (countStatus (drainRing(), 0x90, 36), 0);

    window->onToggle (true);
    EXPECT_TRUE (keyboard.keyboardMidiOn);
    EXPECT_TRUE (pressKey ('Z'));
    EXPECT_EQ (countStatus (drainRing(), 0x90, 36), 1);
    EXPECT_EQ (keyboard.heldKeyNotes.count ('Z'), 1u);

    // Switching off while Z is held sends its note-off first
    window->onToggle (false);
    EXPECT_FALSE (keyboard.keyboardMidiOn);
    EXPECT_EQ (countStatus (drainRing(), 0x80, 36), 1);
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());

    // An octave change releases held keys and is kept in 0..8
    window->onToggle (true);
    pressKey ('Z');
    drainRing();
    window->onOctaveChange (5);
    EXPECT_EQ (countStatus (drainRing(), 0x80, 36), 1);
    EXPECT_EQ (keyboard.keyboardOctave, 5);
    window->onOctaveChange (12);
    EXPECT_EQ (keyboard.keyboardOctave, 8);

    // Closing keeps the switch and the octave: typing still plays
    window->onClose();
    EXPECT_EQ (roll.getTools().getKeyboardLauncher().getWindow(), nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), childrenBefore);
    EXPECT_TRUE (keyboard.keyboardMidiOn);
    keyboard.keyboardOctave = 3;
    drainRing();
    EXPECT_TRUE (pressKey ('Z'));
    EXPECT_EQ (countStatus (drainRing(), 0x90, 36), 1);
    releaseKeys();
}

TEST_F (RollKeyboardLauncherTest, TheGridMenuItemNamesTheSwitchAndOpensTheWindow)
{
    auto menu = roll.getCommands().getGridMenus().buildGridMenu();
    ASSERT_NE (menu.findItem (gridmenu::computerKeyboard), nullptr);
    EXPECT_EQ (menu.findItem (gridmenu::computerKeyboard)->label, "Computer Keyboard");

    roll.getCommands().getGridMenus().handleGridMenuResult (gridmenu::computerKeyboard);
    ASSERT_NE (roll.getTools().getKeyboardLauncher().getWindow(), nullptr);

    roll.getTools().getKeyboardLauncher().setKeyboardMidiOn (true);
    menu = roll.getCommands().getGridMenus().buildGridMenu();
    EXPECT_EQ (menu.findItem (gridmenu::computerKeyboard)->label, "Computer Keyboard  (On)");
}

TEST_F (RollKeyboardLauncherTest, AKeysNoteOffIsNeverLostToAFullRing)
{
    roll.getTools().getKeyboardLauncher().setKeyboardMidiOn (true);
    ASSERT_TRUE (pressKey ('Z'));
    ASSERT_EQ (countStatus (drainRing(), 0x90, 36), 1);

    // Something else fills the ring to the brim before the key comes up
    auto& io = processor.getMidiIo();

    while (io.pushUiMidi (juce::MidiMessage::controllerEvent (1, 1, 64)))
        ;

    ASSERT_EQ (io.getUiMidiCount(), MidiIo::uiMidiCapacity);
    EXPECT_TRUE (releaseKeys());
    EXPECT_TRUE (roll.getTools().getComputerKeyboard().heldKeyNotes.empty());
    EXPECT_GE (io.getUiMidiOverflowCount(), 1) << "the note-off waits for room";

    // The next block takes the ring's messages and then the waiting note-off, and the centred bend after it
    const auto block = drainRing();
    EXPECT_EQ (countStatus (block, 0x80, 36), 1);
    ASSERT_GE (block.size(), 2u);
    const auto& noteOff = block[block.size() - 2];
    EXPECT_EQ ((noteOff[0] & 0xf0), 0x80);
    EXPECT_EQ (block.back(), (Bytes { 0xe0 | (noteOff[0] & 0x0f), 0x00, 0x40 }));
    EXPECT_EQ (io.getUiMidiOverflowCount(), 0);
}
} // namespace rollkeyboardlaunchertest

/*
 * Pins down the roll's key table: the texts it shows, the keys it accepts, what an assignment
 * displaces, how a press is matched, and what is loaded and saved. The tests of the table alone
 * use a local KeyMap; those on the settings fixture use the process-wide table, which the settings
 * object fills and saves. Letters are held in lower case, 0 means no key, and 35 as a conflict
 * means no command.
 */
#include "ui/roll/commands/KeyMap.h"
#include "support/PianoRollTestSupport.h"

using namespace velmora::ui;

namespace
{
// Takes the typed character apart from the key code, since the two can differ: Ctrl+B is passed
// with the control character 2, and Shift+/ with '?'.
juce::KeyPress press (int code, int mods, juce::juce_wchar typed)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}

// JUCE's flags are 1 for shift, 2 for ctrl and 4 for alt, and they are handed to the table
// unchanged as its modifier bits. That is why Ctrl+Shift is saved as 3 further down.
constexpr int shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
              alt = juce::ModifierKeys::altModifier;

juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }

/** Puts the process-wide table back to its defaults when a test ends. */
struct DefaultTableAfterwards
{
    ~DefaultTableAfterwards() { getKeyBindingMap().resetToDefaults(); }
};
} // namespace

TEST (KeyMap, AFreshTableShowsTheDefaultShortcutTexts)
{
    KeyMap map;
    // A slash joins the key and its alternative, so the help text is '/' and '?' with a slash
    // between them. Commands without a key give an empty text.
    const std::pair<int, const char*> cases[] = {
        { KeyMap::toolPencil, "V/M" },
        { KeyMap::toolSelect, "E/H" },
        { KeyMap::toggleHelp, "//?" },
        { KeyMap::quantizeDialog, "Shift+Q" },
        { KeyMap::adjustTiming, "Ctrl+Shift+T" },
        { KeyMap::toolPerform, "" },
        { KeyMap::repeatTimingAdjust, "" },
        { KeyMap::toggleScanAB, "`" },
        { KeyMap::openLFODialog, "" },
        { KeyMap::freeTransform, "Ctrl+T" },
    };

    for (const auto& [command, text] : cases)
        EXPECT_EQ (map.getShortcutText (command), text) << commandIdName (command);

    EXPECT_EQ (commandIdName (20), "openLFODialog");
    EXPECT_EQ (commandIdName (35), "unknown");
    EXPECT_EQ (map.bindingFor (KeyMap::openLFODialog).name, "") << "command 20 has no binding";
    EXPECT_EQ (keyLabel (' '), "Space");
    EXPECT_EQ (modifierPrefix (7), "Ctrl+Alt+Shift+");
    EXPECT_EQ (map.getKeyText (KeyMap::toolPencil), "V");
}

TEST (KeyMap, CheckKeyRefusesFixedAndReservedKeysFirstMatchWins)
{
    struct Case
    {
        int command, character, modifiers;
        bool accepted;
        const char* message;
        int conflict;
    };

    // Ctrl+Shift+V fits two rules and is refused with the text of the Ctrl+Z / X / C / V one, so
    // that rule is tried before the Ctrl+Shift one. A clash with another command does not refuse
    // the key: W for zoomToFit is accepted and toggleReveal is named as its holder. Alternative
    // keys count too, but modifiers must agree: M clashes with Pencil, Ctrl+M does not.
    const Case cases[] = {
        { KeyMap::zoomToFit, ' ', 0, false, "Space, Tab and Enter are fixed", 35 },
        { KeyMap::zoomToFit, '\t', 0, false, "Space, Tab and Enter are fixed", 35 },
        { KeyMap::zoomToFit, '5', ctrl, false, "Number keys are the channel / layer keys", 35 },
        { KeyMap::zoomToFit, 'V', ctrl | shift, false, "Ctrl+Z / X / C / V / A / S / Y / Q are fixed", 35 },
        { KeyMap::zoomToFit, 'r', ctrl | shift, false, "Ctrl+Shift+R / V / A are fixed", 35 },
        { KeyMap::zoomToFit, 'k', ctrl | alt, false, "Ctrl+Alt+key is kept for extension shortcuts", 35 },
        { KeyMap::zoomToFit, 'k', ctrl, false, "Ctrl+K opens the Chop window", 35 },
        { KeyMap::zoomToFit, 'r', ctrl, false, "Ctrl+R opens the Quick Ramp window", 35 },
        { KeyMap::toggleReveal, 'w', 0, true, "", 35 },
        { KeyMap::zoomToFit, 'w', 0, true, "", KeyMap::toggleReveal },
        { KeyMap::zoomToFit, 'm', 0, true, "", KeyMap::toolPencil },
        { KeyMap::zoomToFit, 'm', ctrl, true, "", 35 },
        { KeyMap::zoomToFit, 'B', ctrl, true, "", KeyMap::duplicateAfter },
    };

    KeyMap map;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar) c.character) + " " + juce::String (c.modifiers));
        const auto check = map.checkKey (c.command, c.character, c.modifiers);
        EXPECT_EQ (check.accepted, c.accepted);
        EXPECT_EQ (check.message, c.message);
        EXPECT_EQ (check.conflictCommand, c.conflict);
        EXPECT_EQ (check.conflict, c.conflict != 35);
    }
}

TEST (KeyMap, AssigningKeysClearsWhatTheyDisplace)
{
    KeyMap map;

    // Ctrl+K is free once Chop has moved
    map.assignKey (KeyMap::chop, 'i', 0);
    EXPECT_TRUE (map.checkKey (KeyMap::zoomToFit, 'k', ctrl).accepted);

    // W is bound twice by default, in two layers. An assignment clears the key within its own
    // layer, so the Perform binding survives.
    map.assignKey (KeyMap::zoomToFit, 'w', 0);
    EXPECT_EQ (map.bindingFor (KeyMap::toggleReveal).key, 0) << "Reveal Mode loses W";
    EXPECT_EQ (map.bindingFor (KeyMap::performWheelAxis).key, 'w') << "the Perform layer keeps its W";

    map.assignKey (KeyMap::unison, 'M', ctrl);
    EXPECT_EQ (map.bindingFor (KeyMap::toolPencil).altKey, 'm') << "Ctrl+M leaves Pencil's M";
    map.assignKey (KeyMap::unison, 'M', 0);
    EXPECT_EQ (map.bindingFor (KeyMap::toolPencil).altKey, 0) << "plain M takes it";
    EXPECT_EQ (map.bindingFor (KeyMap::unison).key, 'm');

    // Alternative keys belong to unmodified bindings: KeyBinding::matches does not try them once
    // modifiers are set, so keeping H here would show a key that does nothing.
    map.assignKey (KeyMap::toolSelect, 'e', shift);
    EXPECT_EQ (map.bindingFor (KeyMap::toolSelect).altKey, 0) << "a modified key drops the alt key H";
    EXPECT_EQ (map.getShortcutText (KeyMap::toolSelect), "Shift+E");

    map.assignAltKey (KeyMap::toolBrush, 'J');
    EXPECT_EQ (map.bindingFor (KeyMap::quickJoin).key, 0);
    EXPECT_EQ (map.getShortcutText (KeyMap::toolBrush), "B/J");

    map.assignKey (99, 'q', 0);
    EXPECT_EQ (map.bindingFor (99).key, 0) << "no binding, no change";

    map.resetToDefaults();

    for (int command = 0; command < KeyMap::noCommand; ++command)
        EXPECT_TRUE (map.isDefaultBinding (command)) << command;
}

TEST (KeyMap, ModifierModesAndTheirClashes)
{
    // Two numberings meet here. Modes are 0 for highlightSelect and 1 for addPitchPoints; the
    // stored modifier is 0 for ctrl, 1 for alt, 2 for shift and 3 for rawctrl, which differs from
    // the bit flags, where ctrl is 2. Mode 5 does not exist and answers false.
    KeyMap map;
    EXPECT_TRUE (map.isModeModifierDown (0, ctrl));
    EXPECT_FALSE (map.isModeModifierDown (0, alt));
    EXPECT_TRUE (map.isModeModifierDown (1, alt));
    EXPECT_FALSE (map.isModeModifierDown (5, ctrl));
    EXPECT_FALSE (map.anyModeModifierClash());

    map.loadModifiers (parse (R"({ "highlightSelect": "alt" })"));
    EXPECT_TRUE (map.modeModifierClashes (0));
    EXPECT_EQ (map.clashingModeName (0), "Add Pitch Points");

    // Mode 0 was alt after the load before. The unknown spelling 'Alt' puts it at 0, which is
    // ctrl, so the earlier choice does not survive a load that names no known modifier for it.
    map.loadModifiers (parse (R"({ "highlightSelect": "Alt", "addPitchPoints": "rawctrl" })"));
    EXPECT_EQ (map.getModifierMode (0).modifier, 0) << "compared case-sensitively";
    EXPECT_EQ (map.getModifierMode (1).modifier, 3);
    EXPECT_TRUE (map.isModeModifierDown (1, ctrl));
}

TEST (KeyMap, PressesMatchBindingsAsTheTableSays)
{
    struct Case
    {
        int command;
        juce::KeyPress key;
        bool pressed;
    };

    // A binding without modifiers tolerates held ones as long as no command claims the
    // combination: Shift+M still picks Pencil, while Shift+Q goes to Quantize and not to Quick
    // Quantize. A binding with modifiers needs exactly its own, so Ctrl+Shift+B is Duplicate
    // Before and not Duplicate After. The answer therefore depends on the whole table, not just on
    // the binding asked about.
    const Case cases[] = {
        { KeyMap::toolPencil, press ('V', 0, 'v'), true },
        { KeyMap::toolPencil, press ('M', shift, 'M'), true },
        { KeyMap::toolPencil, press ('V', ctrl, 'v'), true }, // no command is Ctrl+V and Pencil is not ignoreWithCtrl
        { KeyMap::toolPoint, press ('P', ctrl, 'p'), false }, // ignoreWithCtrl
        { KeyMap::toolBrush, press ('B', ctrl, 2), false }, // Ctrl+B is Duplicate After's
        { KeyMap::duplicateAfter, press ('B', ctrl, 2), true },
        { KeyMap::duplicateAfter, press ('B', ctrl | shift, 2), false },
        { KeyMap::duplicateBefore, press ('B', ctrl | shift, 2), true },
        { KeyMap::quantizeDialog, press ('Q', shift, 'Q'), true },
        { KeyMap::quickQuantize, press ('Q', shift, 'Q'), false }, // Shift+Q is Quantize...
        { KeyMap::toggleHelp, press ('/', shift, '?'), true },
        { KeyMap::toolPerform, press ('V', 0, 'v'), false },
    };

    KeyMap map;

    for (const auto& c : cases)
        EXPECT_EQ (map.matches (c.command, c.key), c.pressed)
            << commandIdName (c.command) << " " << c.key.getTextDescription();

    map.setEnabled (false);
    EXPECT_FALSE (map.matches (KeyMap::toolPencil, press ('V', 0, 'v'))) << "nothing matches while disabled";
}

TEST (KeyMap, LoadingTakesValuesAsTheyStandAndSkipsHostileOnes)
{
    struct Case
    {
        const char* json;
        int command, key, altKey, modifiers;
    };

    // An entry is taken whole or not at all: key 'a' is valid, but mods given as text or an alt
    // given as an array leave V and M in place. Absent members keep their values, so an empty key
    // alone removes V and keeps M. The mods are cut to three bits, 15 & 7 = 7. Unlike assignKey,
    // loading leaves the alternative key on a binding that gains modifiers, as the 'c' row shows.
    const Case cases[] = {
        { R"({ "toolPencil": { "key": "" } })", KeyMap::toolPencil, 0, 'm', 0 },
        { R"({ "toolPencil": { "key": "K", "alt": "" } })", KeyMap::toolPencil, 'k', 0, 0 },
        { R"({ "toolPencil": { "key": "c", "mods": 15 } })", KeyMap::toolPencil, 'c', 'm', 7 },
        { R"({ "openLFODialog": { "key": "a" } })", KeyMap::openLFODialog, 0, 0, 0 },
        // hostile values: no change
        { R"({ "toolPencil": { "key": 5 } })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"({ "toolPencil": { "key": "a", "mods": "2" } })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"({ "toolPencil": { "key": "a", "mods": 1e300 } })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"({ "toolPencil": { "key": "a", "alt": [1] } })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"({ "toolPencil": "v" })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"({ "toolPencil": [ { "key": "a" } ] })", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"([ 1, 2, 3 ])", KeyMap::toolPencil, 'v', 'm', 0 },
        { R"("shortcuts")", KeyMap::toolPencil, 'v', 'm', 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        KeyMap map;
        map.loadShortcuts (parse (c.json));
        const auto& binding = map.bindingFor (c.command);
        EXPECT_EQ (binding.key, c.key);
        EXPECT_EQ (binding.altKey, c.altKey);
        EXPECT_EQ (binding.modifiers, c.modifiers);
    }

    for (const char* json : { R"({ "highlightSelect": 1 })", R"({ "highlightSelect": { "a": 1 } })", "[\"alt\"]", "7" })
    {
        KeyMap map;
        map.loadModifiers (parse (json));
        EXPECT_EQ (map.getModifierMode (0).modifier, 0) << json;
    }
}

TEST (KeyMap, SavedFormHoldsOnlyWhatDiffersFromTheDefaults)
{
    KeyMap map;
    EXPECT_TRUE (map.saveShortcuts().isVoid());
    EXPECT_TRUE (map.saveModifiers().isVoid());

    map.assignKey (KeyMap::zoomToFit, 'i', ctrl | shift);
    map.unbind (KeyMap::toolPoint);
    map.assignAltKey (KeyMap::chop, 'Y');
    map.loadModifiers (parse (R"({ "addPitchPoints": "shift" })"));

    EXPECT_EQ (juce::JSON::toString (map.saveShortcuts(), true),
               R"({"toolPoint": {"key": ""}, "chop": {"key": "k", "alt": "y"}, "zoomToFit": {"key": "i", "mods": 3}, )"
               R"("equation": {"key": ""}})");
    EXPECT_EQ (juce::JSON::toString (map.saveModifiers(), true), R"({"addPitchPoints": "shift"})");

    KeyMap reread;
    reread.loadShortcuts (map.saveShortcuts());
    reread.loadModifiers (map.saveModifiers());

    // Comparing every binding, not just the four saved ones, shows that an absent entry reads as
    // the default. Without its empty entry, equation would come back with its key and share it
    // with zoomToFit.
    for (int command = 0; command < KeyMap::noCommand; ++command)
    {
        EXPECT_EQ (reread.bindingFor (command).key, map.bindingFor (command).key);
        EXPECT_EQ (reread.bindingFor (command).altKey, map.bindingFor (command).altKey);
        EXPECT_EQ (reread.bindingFor (command).modifiers, map.bindingFor (command).modifiers);
    }

    EXPECT_EQ (reread.getModifierMode (1).modifier, 2);
}

//==============================================================================
class KeyMapSettingsFixture : public ::testing::Test
{
protected:
    juce::TemporaryFile folder;
    std::unique_ptr<PrivateFolders> folders;
    // Being a member, it resets the table after TearDown, also when an ASSERT has ended the test
    // early.
    DefaultTableAfterwards restore;

    void SetUp() override
    {
        folder.getFile().createDirectory();
        folders = std::make_unique<PrivateFolders> (folder.getFile());
        // Called for its effect: a newly made settings object loads the table, so the reset has to
        // come after it to win.
        getAppSettings();
        getKeyBindingMap().resetToDefaults();
    }

    void TearDown() override { folders.reset(); }
};

TEST_F (KeyMapSettingsFixture, ARebindingRoundTripsThroughSettingsJson)
{
    auto& map = getKeyBindingMap();
    map.assignKey (KeyMap::zoomToFit, 'i', ctrl | shift);
    map.assignAltKey (KeyMap::chop, 'y');
    map.loadModifiers (parse (R"({ "highlightSelect": "rawctrl" })"));
    ASSERT_TRUE (getAppSettings().save());

    const auto file = getAppSettings().getSettingsFile();
    ASSERT_TRUE (file.existsAsFile());

    // python3's json module reads the file and finds the stored form
    const auto script = juce::String ("import json,sys\n"
                                      "d=json.load(open(sys.argv[1]))\n"
                                      "s=d['shortcuts']; m=d['modifiers']\n"
                                      "assert s['zoomToFit']=={'key':'i','mods':3}, s\n"
                                      "assert s['chop']=={'key':'k','alt':'y'}, s\n"
                                      "assert s['equation']=={'key':''}, s\n"
                                      "assert len(s)==3, s\n"
                                      "assert m=={'highlightSelect':'rawctrl'}, m\n"
                                      "print('ok')\n");
    const auto scriptFile = folder.getFile().getChildFile ("check.py");
    ASSERT_TRUE (scriptFile.replaceWithText (script));

    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", scriptFile.getFullPathName(), file.getFullPathName() }));
    // Reading runs until the script closes its output, so the exit code is asked for afterwards. A
    // failed Python assertion gives a non-zero code and prints the stored object, which ends up in
    // the message.
    const auto output = python.readAllProcessOutput();
    EXPECT_EQ (python.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("ok")) << output;

    // a fresh settings object reads the table back
    map.resetToDefaults();
    // The table was reset first, so the bindings found below come from the file and are not left
    // over in memory. The map reference stays good, because the table is not part of the settings
    // object being replaced.
    AppSettings::resetInstanceForTests();
    getAppSettings();
    EXPECT_EQ (map.getShortcutText (KeyMap::zoomToFit), "Ctrl+Shift+I");
    EXPECT_EQ (map.getShortcutText (KeyMap::chop), "K/Y");
    EXPECT_EQ (map.getShortcutText (KeyMap::equation), "");
    EXPECT_EQ (map.getModifierMode (0).modifier, 3);

    // reset: the next save writes no member
    map.resetToDefaults();
    ASSERT_TRUE (getAppSettings().save());
    const auto written = juce::JSON::parse (file);
    EXPECT_FALSE (written.hasProperty ("shortcuts"));
    EXPECT_FALSE (written.hasProperty ("modifiers"));
}

TEST_F (KeyMapSettingsFixture, HostileSettingsValuesChangeNothing)
{
    const char* values[] = { "5",
                             "\"text\"",
                             "[1, {\"key\": \"a\"}]",
                             "null",
                             "{\"toolPencil\": 3}",
                             "{\"toolPencil\": {\"key\": {\"key\": \"a\"}}}",
                             "{\"toolPencil\": {\"key\": \"a\", \"mods\": -1e400}}" };

    for (const char* value : values)
    {
        SCOPED_TRACE (value);
        getAppSettings().setValue ("shortcuts", parse (value), false);
        getAppSettings().setValue ("modifiers", parse (value), false);
        auto& map = getKeyBindingMap();

        for (int command = 0; command < KeyMap::noCommand; ++command)
            EXPECT_TRUE (map.isDefaultBinding (command)) << command;

        EXPECT_EQ (map.getModifierMode (0).modifier, 0);
        EXPECT_EQ (map.getModifierMode (1).modifier, 1);
    }
}

TEST_F (KeyMapSettingsFixture, TheMouseModifiersAnswerFromTheTable)
{
    getAppSettings().setValue ("modifiers", parse (R"({ "addPitchPoints": "shift" })"), false);
    // These static calls read the process-wide table. The loaded shift replaces the default alt
    // instead of joining it, and highlightSelect, absent from the object, stays at ctrl.
    EXPECT_TRUE (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, juce::ModifierKeys (shift)));
    EXPECT_FALSE (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, juce::ModifierKeys (alt)));
    EXPECT_EQ (KeyMap::getModifierName (KeyMap::ModifierBinding::addPitchPoints), "shift");
    EXPECT_EQ (KeyMap::getModifierName (KeyMap::ModifierBinding::highlightSelect), "ctrl");
}

TEST (KeyMap, ABindingMatchesItsKeysAndIgnoreWithCtrlHoldsItBackUnderCtrl)
{
    struct Case
    {
        KeyBinding binding;
        juce::KeyPress key;
        bool matches;
    };

    const auto plain = [] (int key, int altKey, bool ignoreWithCtrl)
    {
        KeyBinding b;
        b.key = key;
        b.altKey = altKey;
        b.ignoreWithCtrl = ignoreWithCtrl;
        return b;
    };

    KeyBinding shiftD;
    shiftD.key = 'd';
    shiftD.altKey = 'm';
    shiftD.modifiers = KeyMap::shiftBit;

    // Here one binding is asked on its own, with no table to say who else claims a combination:
    // plain D accepts Ctrl+D unless ignoreWithCtrl is set. A key of 0 matches nothing, yet the
    // alternative can still fire.
    const Case cases[] = {
        { plain ('d', 0, false), press ('D', 0, 'd'), true },
        { plain ('d', 0, false), press ('D', shift, 'D'), true }, // other modifiers play no part
        { plain ('d', 0, false), press ('D', ctrl, 'd'), true },
        { plain ('d', 0, true), press ('D', ctrl, 'd'), false }, // ignoreWithCtrl
        { plain ('d', 0, true), press ('D', shift, 'D'), true },
        { plain ('d', 'm', true), press ('M', 0, 'm'), true }, // the alternative key
        { plain (0, 'm', false), press ('M', 0, 'm'), true },
        { plain (0, 0, false), press ('D', 0, 'd'), false },
        { shiftD, press ('D', shift, 'D'), true },
        { shiftD, press ('D', 0, 'd'), false }, // modifiers must be exact
        { shiftD, press ('D', shift | ctrl, 'D'), false },
        { shiftD, press ('M', shift, 'M'), false }, // a modified binding never fires through its alternative key
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.binding.matches (c.key), c.matches)
            << (char) c.binding.key << " " << c.key.getTextDescription() << " " << c.binding.ignoreWithCtrl;
}

TEST (KeyMap, KeyPressCharacterIsTheLowerCaseKeyCodeElseTheTypedCharacter)
{
    EXPECT_EQ (keyPressCharacter (press ('D', shift, 'D')), 'd');
    EXPECT_EQ (keyPressCharacter (press ('/', shift, '?')), '/');
    EXPECT_EQ (keyPressCharacter (press (juce::KeyPress::F1Key, 0, 0)), 0);
    // The code lies outside the character range, so the typed 'X' is used instead and lower-cased.
    // F1 above has no typed character to fall back on and gives 0.
    EXPECT_EQ (keyPressCharacter (press (0x10000 + 'x', 0, 'X')), 'x');
}

/*
 * Sends hand-made key presses to the roll and checks two things about each: whether the key was
 * taken or passed on, and what it changed in the tool, the status line, the follow mode, the tool
 * windows or the notes. The fixture starts each test with two notes and the default key table, and
 * sets the selection directly, since several keys act differently with and without notes. Within a
 * test the steps share one roll, so tool, selection and open windows carry over from one key to
 * the next.
 */
#include "ui/roll/commands/RollCommandKeys.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace
{
constexpr int commandShift = juce::ModifierKeys::shiftModifier, commandCtrl = juce::ModifierKeys::ctrlModifier;

// Fills in the typed character as a keyboard would: code 'P' alone types 'p', with Shift it types
// 'P', and with Ctrl the character stays 0. Codes outside printable ASCII also keep 0.
juce::KeyPress commandKey (int code, int mods = 0)
{
    juce::juce_wchar typed = 0;

    if (code >= 32 && code < 127 && (mods & commandCtrl) == 0)
        typed = (juce::juce_wchar) ((mods & commandShift) != 0
                                        ? juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code)
                                        : juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code));

    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}
} // namespace

// Holds the two notes that the tests select by id: a on pitch 60 starting at beat 1, and b on
// pitch 64 starting at beat 2. The key table belongs to the process and not to the roll, which is
// why it is reset both before and after each test.
class RollCommandKeysFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        getKeyBindingMap().resetToDefaults();
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 64, 2.0, 2.0);
        // The notes were added to the store only; this brings them into the working copy before
        // any key is sent.
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        getKeyBindingMap().resetToDefaults();
        PianoRollFixture::TearDown();
    }

    // Replaces the whole selection, dropping selected curve parts first so that a key meets notes
    // only. A std::set is ordered, so the primary note is the one with the lowest id; an empty set
    // gives -1, meaning no primary note.
    void select (std::set<int> ids)
    {
        roll.getSelection().clearCurveParts();
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    // Calls through the juce::Component base, where keyPressed() is public and virtual, so the
    // roll's override runs as it would for a real key. True means the roll took the key, false
    // that it is passed on.
    bool send (const juce::KeyPress& k) { return static_cast<juce::Component&> (roll).keyPressed (k); }

    int a = 0, b = 0;
};

// The rows run in order on one roll, and a window opened by one of them is not closed by the loop:
// the Equation window from the Y row is still open when the loop ends. A new row placed between
// the others therefore starts with whatever the earlier ones left open.
TEST_F (RollCommandKeysFixture, TheChainsRowsTakeOrPassOnTheirKeys)
{
    auto& tools = roll.getToolState();
    auto& layer = roll.getPainters().getNoteLayerView();
    auto& commands = roll.getCommands().getKeys().getCommandKeys();

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        RollTool tool;
        bool selectNotes, consumed;
        juce::String status; ///< the start of the status line afterwards (empty: none)
    };

    const Case cases[] = {
        { "R, nothing selected", commandKey ('R'), RollTool::pencil, false, true, {} },
        { "Ctrl+R, nothing selected", commandKey ('R', commandCtrl), RollTool::pencil, false, true, {} },
        { "Ctrl+Q, nothing to simplify (passed on)", commandKey ('Q', commandCtrl), RollTool::pencil, false, false,
          "Nothing to simplify" },
        { "Ctrl+Q with a flat note (taken: the roll says why)", commandKey ('Q', commandCtrl), RollTool::pencil, true,
          true, "Nothing to simplify" },
        { "N without notes", commandKey ('N'), RollTool::pencil, false, false, {} },
        { "Y opens the Equation window", commandKey ('Y'), RollTool::pencil, false, true, {} },
        { "T, nothing selected", commandKey ('T'), RollTool::pencil, false, true, {} },
        { "T with notes (the Tune Points window)", commandKey ('T'), RollTool::pencil, true, true, {} },
        { "J with one note", commandKey ('J'), RollTool::pencil, true, true, {} },
        { "backquote with one scan layer", commandKey ('`'), RollTool::pencil, false, false, {} },
        { "O without a processor opens nothing", commandKey ('O'), RollTool::pencil, false, true, {} },
        { "Shift+O closes all", commandKey ('O', commandShift), RollTool::pencil, false, true, {} },
        { "F5, no row", juce::KeyPress (juce::KeyPress::F5Key), RollTool::pencil, false, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        select (c.selectNotes ? std::set<int> { a } : std::set<int> {});
        tools.currentTool = c.tool;
        // Empties the status line before the key, so that the text read afterwards can only come
        // from this row and not from an earlier one.
        roll.getStatusLine().showAt ({}, 1, 0);
        const auto before = store.copyNotes();

        EXPECT_EQ (send (c.key), c.consumed);
        // No row may edit the notes, not even those that open a tool window: the count stays the
        // same and note a keeps its start and pitch.
        EXPECT_EQ (store.copyNotes().size(), before.size());
        EXPECT_EQ (NoteEdits::findNote (store, a)->start, 1.0);
        EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 60);

        const auto status = roll.getStatusLine().read();

        if (c.status.isEmpty())
            EXPECT_TRUE (status.isEmpty()) << status;
        else
            EXPECT_TRUE (status.startsWith (c.status)) << status;
    }

    // Y left the Equation window open, with no note placed
    EXPECT_TRUE (roll.getTools().getEquationLauncher().isOpen());
    // Closed by hand so that the window does not stay open through the W steps below.
    roll.getTools().getEquationLauncher().closeEquationDialog();

    // W cycles the wheel axis with the Perform tool and toggles Reveal with every other tool
    tools.currentTool = RollTool::perform;
    EXPECT_TRUE (send (commandKey ('W')));
    EXPECT_EQ (commands.getWheelAxis(), 1);
    EXPECT_FALSE (layer.isRevealMode());

    // Together with the press above this makes four, after which the axis must be back at 0. A
    // cycle of three positions, for example, would end at 1 and fail.
    for (int i = 0; i < 3; ++i)
        send (commandKey ('W'));

    EXPECT_EQ (commands.getWheelAxis(), 0);

    tools.currentTool = RollTool::pencil;
    EXPECT_TRUE (send (commandKey ('W')));
    EXPECT_TRUE (layer.isRevealMode());
    // The axis is checked along with Reveal because the same key drives both: with the Pencil, W
    // must leave the axis where the Perform tool left it.
    EXPECT_EQ (commands.getWheelAxis(), 0);
    EXPECT_TRUE (send (commandKey ('W')));
    EXPECT_FALSE (layer.isRevealMode());
}

TEST_F (RollCommandKeysFixture, ShiftPTogglesThePitchPointsWithItsHintAndPPicksThePointTool)
{
    auto& tools = roll.getToolState();
    auto& keys = roll.getCommands().getKeys();
    // Starts from a tool other than Point, otherwise the check that Shift+P leaves the tool alone
    // would prove nothing.
    tools.currentTool = RollTool::pencil;

    EXPECT_TRUE (send (commandKey ('P', commandShift)));
    EXPECT_TRUE (roll.getPainters().getNoteLayerView().arePitchPointsHidden());
    EXPECT_EQ (keys.hintLine, "Pitch points hidden  |  Shift+P to show");
    EXPECT_EQ (tools.currentTool, RollTool::pencil) << "Shift+P never picks the Point tool";

    EXPECT_TRUE (send (commandKey ('P', commandShift)));
    EXPECT_FALSE (roll.getPainters().getNoteLayerView().arePitchPointsHidden());
    EXPECT_EQ (keys.hintLine, "Pitch points shown  |  Shift+P to hide");

    // P picks the Point tool and empties the hint; the other tool keys remember the tool before them
    EXPECT_TRUE (send (commandKey ('P')));
    EXPECT_EQ (tools.currentTool, RollTool::point);
    EXPECT_TRUE (keys.hintLine.isEmpty());

    struct Case
    {
        int code;
        RollTool tool;
    };

    // P has just picked the Point tool, so that is what V has to remember. Each later key must
    // report the tool of the key before it, even if the tool does not change: after V, pressing M
    // stays on the Pencil and now reports the Pencil as previous.
    RollTool previous = RollTool::point;

    for (const auto& c : { Case { 'V', RollTool::pencil }, Case { 'M', RollTool::pencil },
                           Case { 'E', RollTool::highlight }, Case { 'H', RollTool::highlight },
                           Case { 'C', RollTool::cut }, Case { 'B', RollTool::brush }, Case { 'S', RollTool::stamp } })
    {
        EXPECT_TRUE (send (commandKey (c.code))) << (char) c.code;
        EXPECT_EQ (tools.currentTool, c.tool) << (char) c.code;
        EXPECT_EQ (keys.getCommandKeys().getPreviousTool(), previous) << (char) c.code;
        previous = c.tool;
    }
}

TEST_F (RollCommandKeysFixture, FTogglesFollowAndCtrlShiftRTheRunner)
{
    auto& follow = roll.getFollow();
    // Sets a known start, so the two presses below must give 1 and then 0.
    follow.setMode (0);

    EXPECT_TRUE (send (commandKey ('F')));
    EXPECT_EQ (follow.getMode(), 1);
    EXPECT_TRUE (send (commandKey ('F')));
    EXPECT_EQ (follow.getMode(), 0);

    // following a note (mode 3): F switches following off and forgets the note
    follow.setMode (3);
    follow.setNoteId (a);
    EXPECT_TRUE (send (commandKey ('F')));
    EXPECT_EQ (follow.getMode(), 0);
    EXPECT_EQ (follow.getNoteId(), -1);

    select ({ a });
    // The starting state is read and not assumed; the test only asks that the key flips it.
    const bool runner = roll.getPainters().getRunner().isRunnerEnabled();
    EXPECT_TRUE (send (commandKey ('R', commandCtrl | commandShift)));
    EXPECT_NE (roll.getPainters().getRunner().isRunnerEnabled(), runner);
}

TEST_F (RollCommandKeysFixture, ToolWindowKeysOpenTheirWindowsWithNotesSelected)
{
    auto& windows = roll.getToolWindows();

    // nothing selected: Ctrl+J still opens the join settings, G opens nothing
    select ({});
    EXPECT_TRUE (send (commandKey ('J', commandCtrl)));
    EXPECT_NE (windows.joinSettingsDialog, nullptr);
    // The key counts as taken although no window opens, so an empty selection does not let G
    // through to the host.
    EXPECT_TRUE (send (commandKey ('G')));
    EXPECT_EQ (windows.strumDialog, nullptr);

    // with notes: G opens the Strum window before its first Apply, Ctrl+R the Ramp window (one tool window at a
    // time: the Strum window is cancelled first)
    select ({ a, b });
    EXPECT_TRUE (send (commandKey ('G')));
    EXPECT_NE (windows.strumDialog, nullptr);
    // Removes the Strum window before the next key, so that the Ramp window has to come from
    // Ctrl+R.
    roll.getToolLaunchers().cancelOpenTools();
    EXPECT_TRUE (send (commandKey ('R', commandCtrl)));
    EXPECT_NE (windows.rampDialog, nullptr);
}

TEST_F (RollCommandKeysFixture, QuantizeAndGrooveKeysKeepTheirOpenWindowAndQAppliesIt)
{
    auto& windows = roll.getToolWindows();

    // Shift+Q needs notes; with them it opens the window, and again it keeps that window
    select ({});
    EXPECT_TRUE (send (commandKey ('Q', commandShift)));
    EXPECT_EQ (windows.quantizeDialog, nullptr);
    select ({ a, b });
    EXPECT_TRUE (send (commandKey ('Q', commandShift)));
    // Kept only to compare addresses: a second Shift+Q that built a new window would give another
    // pointer. It dangles once Q has closed the window, so it must not be used after that.
    auto* quantize = windows.quantizeDialog.get();
    ASSERT_NE (quantize, nullptr);
    EXPECT_TRUE (send (commandKey ('Q', commandShift)));
    EXPECT_EQ (windows.quantizeDialog.get(), quantize);

    // Q applies the open window: it closes and the notes take one undo step
    const int states = store.getNumUndoStates();
    EXPECT_TRUE (send (commandKey ('Q')));
    EXPECT_EQ (windows.quantizeDialog, nullptr);
    EXPECT_EQ (store.getNumUndoStates(), states + 1);

    // Shift+G opens Groove once; again it keeps the open window
    EXPECT_TRUE (send (commandKey ('G', commandShift)));
    auto* groove = windows.grooveDialog.get();
    ASSERT_NE (groove, nullptr);
    EXPECT_TRUE (send (commandKey ('G', commandShift)));
    EXPECT_EQ (windows.grooveDialog.get(), groove);
}

namespace
{
/** A processor link that names the plug-in format it runs in. */
struct FormatHost : StubRollHost
{
    // Can be changed between rows while the roll keeps the same host, because the format name is
    // read at each call.
    juce::String format;
    juce::String getPluginFormatName() const override { return format; }
};
} // namespace

// In the Standalone Ctrl+Q is the application's Quit: the roll passes it on even with a note selected, and Simplify
// takes Ctrl+Shift+Q there, as its menu item says; in a host Ctrl+Q runs Simplify
TEST_F (RollCommandKeysFixture, CtrlQSimplifiesInAHostAndQuitsTheStandaloneWhoseSimplifyIsCtrlShiftQ)
{
    // The curve goes up and down over five points, which leaves Simplify something to work on.
    // With a flat note, Ctrl+Q only reports "Nothing to simplify" and could not show which key
    // opens the window.
    NoteEdits::setPitchPoints (store, a,
                               { CurvePoint { 0.0, 0.0 }, CurvePoint { 0.25, 0.4 }, CurvePoint { 0.5, 0.1 },
                                 CurvePoint { 0.75, 0.5 }, CurvePoint { 1.0, 0.0 } });
    roll.getWorkingCopy().syncNotesFromStore();
    FormatHost host;
    roll.setRollHost (&host);

    const struct
    {
        const char* format;
        bool ctrlQTaken, ctrlShiftQOpens;
        const char* menuKey;
    } rows[] = { { "VST3", true, false, "Ctrl+Q" }, { "Standalone", false, true, "Ctrl+Shift+Q" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.format);
        host.format = row.format;
        auto& windows = roll.getToolWindows();
        // Either of the two Simplify windows counts, so the test does not depend on which one the
        // selection leads to.
        const auto open = [&windows]
        { return windows.pitchSimplifyDialog != nullptr || windows.simplifyDialog != nullptr; };

        select ({ a });
        EXPECT_EQ (send (commandKey ('Q', commandCtrl)), row.ctrlQTaken);
        EXPECT_EQ (open(), row.ctrlQTaken) << "Ctrl+Q opened Simplify";
        // Without this, a window left by Ctrl+Q would be mistaken for one opened by Ctrl+Shift+Q
        // below.
        roll.getToolLaunchers().cancelOpenTools();
        EXPECT_FALSE (open());

        // Selects the note again so that the second key starts from the same selection as the
        // first, whatever the cancelled window did to it.
        select ({ a });
        send (commandKey ('Q', commandCtrl | commandShift));
        EXPECT_EQ (open(), row.ctrlShiftQOpens) << "Ctrl+Shift+Q opened Simplify";
        roll.getToolLaunchers().cancelOpenTools();

        // The menu text must name the key that worked above: Ctrl+Q for the VST3 row and
        // Ctrl+Shift+Q for the Standalone row.
        EXPECT_EQ (simplifyShortcutText (roll.getContext()), row.menuKey);
    }

    // The host is a local of this test while the roll belongs to the fixture and outlives it, so
    // the link has to be cut before the host is destroyed.
    roll.setRollHost (nullptr);
}

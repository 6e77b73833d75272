/*
 * Drives a real roll editor and note store through the tune window: a test edits the store,
 * selects notes or pitch points, opens the window by menu, key or launcher, applies a tuning by
 * name or cancels, and reads the result back from the store. Notes written straight to the store
 * are unknown to the roll until syncNotesFromStore runs, so that call comes before the selection
 * is set. Expected offsets are in semitones against equal temperament, so -0.1 means ten cents
 * flat. One case also sends the retuned notes through MIDI export and an independent Python
 * reader.
 */
#include "ui/roll/tools/RollTuneLauncher.h"
#include "engine/io/MidiExport.h"
#include "engine/tuning/UserTunings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tuning/TuneDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolltunelaunchertest
{
namespace
{
// Looks the tuning up by name because positions shift when user tunings are added. An unknown name
// records a failure but does not stop the test: it goes on with preset 0, so later offset failures
// may only be a consequence of this one.
int presetIndex (const TuneDialog& window, const juce::String& name)
{
    const auto& presets = window.getPresets();

    for (int i = 0; i < (int) presets.size(); ++i)
        if (presets[(size_t) i].name == name)
            return i;

    ADD_FAILURE() << "no tuning " << name;
    return 0;
}

/** The first pitch point's value of a note in the store (0 without points). */
double offsetOf (const NoteSequence& store, int id)
{
    for (const auto& n : store.copyNotes())
        if (n.id == id)
            return n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value;

    // NaN fails every EXPECT_NEAR, so an id that is not in the store cannot pass for an untuned
    // note.
    return NAN;
}

/** The pitch-wheel values python3-mido reads from a MIDI file, one line per message. */
juce::String midoBends (const juce::File& file)
{
    // Each output line is "channel pitch", with pitch as the signed bend from -8192 to 8191; the
    // export test takes the text after the first space. A Python without mido exits with an error,
    // which gives an empty result here.
    const char* script = R"PY(
import sys, mido
for t in mido.MidiFile(sys.argv[1]).tracks:
    for m in t:
        if m.type == 'pitchwheel':
            print(m.channel, m.pitch)
)PY";
    const juce::File system ("/usr/bin/python3");
    juce::ChildProcess process;

    if (! process.start (
            juce::StringArray { system.existsAsFile() ? system.getFullPathName() : juce::String ("python3"), "-c",
                                script, file.getFullPathName() }))
        return {};

    // The output is drained before the wait, because a child blocked on a full pipe would never
    // exit. A failed start, a timeout or a non-zero exit code all give an empty string, and the
    // caller then finds no matching bend and fails.
    const auto output = process.readAllProcessOutput();
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0 ? output : juce::String();
}

// Cents are the scale's degrees counted up from the root, starting at 0. The preset is marked as
// not built in before it is saved as a user tuning.
TuningPreset userScale (const juce::String& name, std::vector<double> cents)
{
    auto preset = makeTuningFromScaleCents (name, "Custom", std::move (cents), 1200.0, true);
    preset.builtIn = false;
    return preset;
}

/** A roll on its own store with C4 and E4 held together from beat 0 for four beats, both selected. */
class RollTuneLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        // addNoteAt records no undo step, so a test starts with an empty undo history and can
        // count the steps that the window adds.
        c4 = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        e4 = NoteEdits::addNoteAt (store, 64, 0.0, 4.0);
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds ({ c4, e4 });
    }

    void TearDown() override
    {
        // User tunings are files on disk and outlive the fixture, so the folder is removed to keep
        // one test's scales out of the next test's preset list.
        velmora::engine::getTuningsFolder().deleteRecursively();
        roll.reset();
    }

    // Null while no window is open. The roll's tool windows own the dialog and drop it on apply or
    // cancel, so fetch it afresh rather than keep the pointer across either call.
    TuneDialog* window() { return roll->getToolWindows().tuneDialog.get(); }
    RollTuneLauncher& launcher() { return roll->getToolLaunchers().getTuneLauncher(); }

    // The ASSERT leaves only this helper, not the calling test. Applying closes the window, so it
    // has to be opened again before another call.
    void applyTuning (const juce::String& name)
    {
        ASSERT_NE (window(), nullptr);
        window()->selectPreset (presetIndex (*window(), name));
        window()->onApply();
    }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    int c4 = -1, e4 = -1;
};
} // namespace

TEST_F (RollTuneLauncherTest, MenusOpenTheWindowOnTheSelectedNotes)
{
    auto& menu = roll->getCommands().getNoteMenu();
    // Three separate menu routes have to end in the same window state, so they share one set of
    // checks. Cancelling at the end of each round lets the next route open a window of its own.
    const std::function<void()> opens[] = {
        [&] { menu.handleSelectionMenuResult (selectionmenu::tune, c4); },
        [&] { menu.handleNoteMenuResult (notemenu::tuneJust, {}); },
        [&] { roll->getCommands().getGridMenus().handleGridMenuResult (gridmenu::tunePoints); },
    };

    for (const auto& open : opens)
    {
        open();
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (window()->getParentComponent(), roll.get());
        EXPECT_EQ (window()->getNotes().size(), 2u);
        // The window sits 20 pixels from the roll's right edge and is centred vertically: x = 1046
        // - 460 - 20 = 566, y = (588 - 480) / 2 = 54. Changing the roll size in SetUp changes
        // these numbers.
        EXPECT_EQ (window()->getBounds(), juce::Rectangle<int> (1046 - 460 - 20, (588 - 480) / 2, 460, 480));
        // Pitch class 0 is C, taken from C4, the lower of the two selected notes.
        EXPECT_EQ (window()->getRootPitchClass(), 0);
        window()->onCancel();
        EXPECT_EQ (window(), nullptr);
    }

    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollTuneLauncherTest, ApplyRetunesAsOneUndoStepAndTheExportCarriesTheBend)
{
    const auto before = store.copyNotes();
    launcher().showTuneDialog();
    applyTuning ("5-Limit Major");
    EXPECT_EQ (window(), nullptr);

    // Auto: the bass C is the root; the major third is 5/4
    EXPECT_NEAR (offsetOf (store, c4), 0.0, 1e-9);
    // 5/4 is 386.31 cents where the equal-tempered third is 400, so E4 moves by -13.69 cents, or
    // -0.1369 semitones.
    EXPECT_NEAR (offsetOf (store, e4), -0.1369, 1e-4);
    EXPECT_TRUE (launcher().hasLastTune());
    EXPECT_EQ (launcher().getLastTuneName(), "5-Limit Major");

    // python3-mido reads the retuned note's bend from the exported file: -13.69 cents
    velmora::engine::MidiExportOptions options;
    options.mode = 3;
    // The bend range of 2 semitones is what makes a full bend 200 cents in the conversion below;
    // the two must change together.
    options.bendRange = 2;
    const auto bytes = velmora::engine::exportMidiFileBytes (store.copyNotes(), {}, options);
    testsupport::TemporaryFolder files;
    const auto file = files.folder.getChildFile ("tuned.mid");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto lines = juce::StringArray::fromLines (midoBends (file).trim());
    bool found = false;

    for (const auto& line : lines)
    {
        // A bend of -561 gives -561 / 8192 * 200 = -13.70 cents. One bend step is about 0.024
        // cents, so the 0.05 tolerance absorbs the rounding to whole steps.
        const double cents = line.fromFirstOccurrenceOf (" ", false, false).getDoubleValue() / 8192.0 * 200.0;
        found = found || std::abs (cents - -13.69) < 0.05;
    }

    EXPECT_TRUE (found) << lines.joinIntoString (" | ");

    ASSERT_TRUE (store.canUndo());
    store.undo();
    // Both notes were retuned, yet one undo empties the history, which proves that the apply was a
    // single step.
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (store.copyNotes(), before);
}

TEST_F (RollTuneLauncherTest, AutoRootOfAPointAtANotesEndIsTakenFromTheNotesEndingThere)
{
    // E4 alone from beat 10 to 12 with a point at its end; C4 starts at beat 12, where E4 ends
    const int e = NoteEdits::addNoteAt (store, 64, 10.0, 2.0);
    const int c = NoteEdits::addNoteAt (store, 60, 12.0, 2.0);
    NoteEdits::insertPitchPoint (store, e, 0.0, 0.0);
    // The position is a fraction of the note's length, so 1.0 on this two-beat note falls on beat
    // 12, exactly where C4 starts.
    NoteEdits::insertPitchPoint (store, e, 1.0, 0.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ c });
    roll->getSelection().setPoints ({ { e, 1 } });

    launcher().showTuneDialog();
    ASSERT_NE (window(), nullptr);
    // One entry is the selected note C4, the other the selected point of E4.
    EXPECT_EQ (window()->getNotes().size(), 2u);
    applyTuning ("5-Limit Major");

    // At its end E4 is its own bass (C4 only starts there): the point keeps its pitch; the other point is not touched
    for (const auto& n : store.copyNotes())
        if (n.id == e)
        {
            ASSERT_EQ (n.pitchPoints.size(), 2u);
            // With C as root this point would have moved to -0.1369, so zero shows that C4 was not
            // counted as sounding at beat 12.
            EXPECT_NEAR (n.pitchPoints[1].value, 0.0, 1e-9);
            EXPECT_NEAR (n.pitchPoints[0].value, 0.0, 1e-9);
        }
}

TEST_F (RollTuneLauncherTest, PointMenuTunesOnlyTheSelectedPoints)
{
    NoteEdits::insertPitchPoint (store, e4, 0.0, 0.0);
    NoteEdits::insertPitchPoint (store, e4, 1.0, 0.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({});
    roll->getSelection().setPoints ({ { e4, 1 } });

    // The pitch-point menu's "Tune Points..." opens the window on the points alone
    const auto choice =
        RollPitchPointMenu::gather (roll->getContext(), roll->getCommands().getPitchPointMenuParts(), e4, 1);
    // The menu id comes from the gathered choice, so the result is handled with the same ids that
    // were built for this point.
    RollPitchPointMenu::handlePointMenuResult (roll->getContext(), roll->getCommands().getPitchPointMenuParts(), choice,
                                               choice.ids.tunePoints);
    ASSERT_NE (window(), nullptr);
    ASSERT_EQ (window()->getNotes().size(), 1u);
    EXPECT_EQ (window()->getNotes()[0].pitch, 64);
    // A point appears in the window as a note of zero length at its own time: fraction 1.0 of a
    // four-beat note from beat 0 is beat 4.
    EXPECT_DOUBLE_EQ (window()->getNotes()[0].start, 4.0);
    EXPECT_DOUBLE_EQ (window()->getNotes()[0].length, 0.0);

    // Points take the root box (its lowest note's class, E): turned to C, E sounds a pure third flat
    window()->toggleAutoRoot();
    // Automatic root is switched off first so that the box decides. Item ids start at 1, as JUCE
    // keeps 0 for no selection, so id 1 is C. The synchronous notification makes the window take
    // the new root before the tuning is applied.
    window()->getRootBox().setSelectedId (1, juce::sendNotificationSync);
    applyTuning ("5-Limit Major");

    for (const auto& n : store.copyNotes())
        if (n.id == e4)
        {
            EXPECT_NEAR (n.pitchPoints[0].value, 0.0, 1e-9);
            EXPECT_NEAR (n.pitchPoints[1].value, -0.1369, 1e-4);
        }

    EXPECT_NEAR (offsetOf (store, c4), 0.0, 1e-9);
}

TEST_F (RollTuneLauncherTest, RepeatAfterAnImportAppliesTheSameTuningByName)
{
    ASSERT_TRUE (velmora::engine::saveUserTuning (
                     userScale ("Nine", { 0, 90, 190, 290, 390, 490, 590, 690, 790, 890, 990, 1090 }))
                     .wasOk());
    launcher().showTuneDialog();
    applyTuning ("Nine");
    // E is degree 4 of the scale: 390 cents against 400 gives -0.1.
    EXPECT_NEAR (offsetOf (store, e4), -0.1, 1e-6);

    // An import sorts before it and shifts the list; the repeat still finds "Nine"
    ASSERT_TRUE (velmora::engine::saveUserTuning (
                     userScale ("Eight", { 0, 80, 180, 280, 380, 480, 580, 680, 780, 880, 980, 1080 }))
                     .wasOk());
    const int g4 = NoteEdits::addNoteAt (store, 67, 0.0, 4.0);
    roll->getWorkingCopy().syncNotesFromStore();
    // C4 is selected along with G4 to serve as the automatic root; G4 alone would be its own root
    // and stay at zero.
    roll->getSelection().setNoteIds ({ c4, g4 });
    launcher().runTuneCommand();
    EXPECT_EQ (window(), nullptr);
    // G is degree 7: "Nine" has 690 cents, giving -0.1, while "Eight" has 680 and would give -0.2,
    // so a repeat by list position would show up here.
    EXPECT_NEAR (offsetOf (store, g4), -0.1, 1e-6);

    // Once the tuning is gone the repeat says so and changes nothing
    ASSERT_TRUE (velmora::engine::getTuningsFolder().getChildFile ("Nine.vltune").deleteFile());
    const int a4 = NoteEdits::addNoteAt (store, 69, 0.0, 4.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ a4 });
    // Taken after A4 is added, so that a difference could come only from the repeat.
    const int depth = store.undoDepth();
    launcher().repeatLastTune();
    EXPECT_EQ (store.undoDepth(), depth);
    EXPECT_NEAR (offsetOf (store, a4), 0.0, 1e-9);
    EXPECT_EQ (roll->getCommands().getReadouts().getStatusText(),
               "The tuning \"Nine\" is no longer in the tuning library");
}

TEST_F (RollTuneLauncherTest, TheTuneKeyOpensTheWindowEscapeClosesItAndAfterAnApplyItRepeats)
{
    auto& component = static_cast<juce::Component&> (*roll);
    // The same key has two effects: it opens the window as long as no tuning has been applied, and
    // repeats the last one afterwards. Closing with Escape does not count as applying, so the
    // second press below opens the window again.
    const juce::KeyPress t ('T', 0, 't');
    EXPECT_TRUE (component.keyPressed (t));
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (component.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window(), nullptr);
    EXPECT_FALSE (store.canUndo());

    component.keyPressed (t);
    applyTuning ("5-Limit Major");
    const int g4 = NoteEdits::addNoteAt (store, 67, 0.0, 4.0);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ c4, g4 });
    EXPECT_TRUE (component.keyPressed (t));
    EXPECT_EQ (window(), nullptr);
    // 3/2 is 701.955 cents against 700, so G4 rises by 1.955 cents.
    EXPECT_NEAR (offsetOf (store, g4), 0.01955, 1e-4);
}

TEST_F (RollTuneLauncherTest, UndoWaitsWhileTheWindowIsOpen)
{
    // An edit with its own undo step, then the window
    store.pushUndoState();
    NoteEdits::addNoteAt (store, 67, 0.0, 4.0);
    roll->getWorkingCopy().syncNotesFromStore();
    const int undo = store.getNumUndoStates();
    const auto notes = store.copyNotes().size();
    launcher().showTuneDialog();
    ASSERT_NE (window(), nullptr);

    for (const auto& key : { juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0),
                             juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0) })
    {
        // The key press is reported as handled although nothing is undone or redone; the status
        // text, note count and undo count together show that the store was left alone.
        EXPECT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (key));
        EXPECT_EQ (roll->getCommands().getReadouts().getStatusText(),
                   "Undo is paused while this window is open - Cancel to revert");
        EXPECT_EQ (store.copyNotes().size(), notes);
        EXPECT_EQ (store.getNumUndoStates(), undo);
    }

    // Once it is closed the key undoes again
    window()->onCancel();
    // Runs the message loop for 20 ms so that messages still queued after the close are delivered
    // before the next key press.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (
        static_cast<juce::Component&> (*roll).keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (store.copyNotes().size(), notes - 1);
}

TEST_F (RollTuneLauncherTest, EdoGridRefusesTheNotesWindow)
{
    // With 19 equal steps to the octave the roll's rows no longer match twelve-note pitches, so
    // the launcher opens no window and explains this in the status text.
    roll->getKeyScale().setEdoGrid (19, 60.0);
    launcher().showTuneDialog();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll->getCommands().getReadouts().getStatusText(),
               "Tune works on the 12-note grid. On an EDO grid, use Tuning Snap with a scale of the grid's size");
}

} // namespace rolltunelaunchertest

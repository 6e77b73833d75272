/*
 * Runs extension scripts against a piano roll and checks what their returned objects do to the
 * notes, selection, lanes, song settings, status line, toast and log. Some tests go the whole way:
 * they install a script body, start its command, let finishScripts complete it, then read the
 * store. Others hand a parsed JSON result straight to the functions that apply it, which lets them
 * check return counts and the collected ids. The roll and the tests share one note store, so a
 * note edited directly in the store has to be synced to the roll's working copy where the script
 * is to see the edit. Undo counts are read after the setup and just before the action, so that the
 * setup's own edits don't count.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ScriptNotes.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/TestSupport.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"

#include <map>

using namespace velmora::ui;

namespace
{
/** A roll with one approved extension "Octaver" whose command "run" has the given body. */
class RollExtensionRuns : public PianoRollFixture
{
protected:
    // The body is pasted into function(ctx, file), so it can use both names and must return its
    // result itself. extraEntry lands straight after the title and so has to begin with a comma,
    // as in ", import: '*.txt'". Tests that install in a loop rely on the same id being reused:
    // the library must still hold one extension afterwards. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void install (const juce::String& runBody, const juce::String& extraEntry = {})
    {
        installApprovedExtension (roll, "octaver", "{\"id\":\"octaver\",\"name\":\"Octaver\"}",
                                  "vlm.command({id:'go', title:'Go'" + extraEntry + ", run: function(ctx, file){ "
                                      + runBody + " }});");
        ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    }

    // Starts the installed command and then lets finishScripts complete it, so the caller can
    // check the store and the messages directly afterwards. Call install first.
    void runCommand()
    {
        roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
        finishScripts (roll);
    }

    // The note is one beat long. TheContextDescribesTheRoll depends on that: its selected note
    // starts at 3.0 and the selection range has to end at 4.0.
    int addNote (int pitch, double start, int velocity = 100)
    {
        return addRollNote (roll, store, pitch, start, velocity);
    }

    /** A one-beat note at pitch from start whose curve rises a semitone, with a tied pitch LFO that follows its wave
        and carries its end offset (+0.5 semitone) on the end point, so the end point reads 1.5; withPressureLfo
        gives it a pressure curve with a sine LFO on it too. Added to into; the roll's working copy follows.
    */
    int addTiedLfoNote (NoteSequence& into, int pitch, double start, bool withPressureLfo = false)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };

        if (withPressureLfo)
        {
            n.pressurePoints = { CurvePoint (0.0, 0.4), CurvePoint (1.0, 0.6) };
            ExprLfo pressure;
            pressure.shape = makeDefaultSineShape();
            // The LFO is rendered over the pressure curve, so pressurePoints must be filled before
            // this line.
            n.exprLfos = { renderExprLfo (n.pressurePoints, pressure) };
        }

        // The note goes in before its pitch LFO because addPitchLfo finds the note by the id
        // handed out here.
        const int id = into.addNote (n);

        NoteLfo lfo;
        lfo.ai0 = 0;
        lfo.ai1 = 1;
        lfo.p1 = 1.0;
        lfo.cycles = 2.25;
        lfo.followEnd = true;
        lfo.followOffset = 0.5;
        lfo.shape = makeDefaultSineShape();
        // The function given as the base curve, t to t, is the straight line that pitchPoints
        // draws from (0, 0) to (1, 1). Change one and the other has to follow, or the rendered LFO
        // no longer sits on the note's own curve.
        lfo.renderedPoints = renderLfoPoints (lfo, [] (double t) { return t; });
        // Adding the LFO moves the end point by followOffset: 1.0 + 0.5 = 1.5. Tests check for 1.5
        // first, so that a later 1.0 proves the offset was taken off again.
        NoteEdits::addPitchLfo (into, id, lfo);
        // The store was edited directly, so the roll has to catch up. When the note went into a
        // separate sequence this only refreshes the roll from its own store.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    static juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

    // Has to stay above folders: members are built in the order they are declared, and folders
    // takes its path from temp. They are destroyed in reverse, so folders is gone before temp.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (RollExtensionRuns, ACommandTransposesTheSelectionAnOctaveInOneUndoStep)
{
    // The script filters on the selected flag, so the one selected note goes from 60 to 72 while
    // the note at 64 isn't named in the result and stays put.
    install ("return {update: ctx.notes.filter(function(n){ return n.selected; })"
             ".map(function(n){ return {id: n.id, pitch: n.pitch + 12}; })};");
    const int a = addNote (60, 0.0);
    const int b = addNote (64, 1.0);
    roll.getSelection().selectNote (a);
    const int undoBefore = store.getNumUndoStates();

    runCommand();

    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 72);
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 64);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_EQ (roll.getStatusLine().read(), "Octaver: 1 note changed");

    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 60);
}

TEST_F (RollExtensionRuns, AResultThatChangesNothingMakesNoUndoStep)
{
    // No note has the id 999, so the update matches nothing. The run still reports itself on the
    // status line with a count of 0, but must not leave an empty step in the undo history.
    install ("return {update: [{id: 999, pitch: 1}]};");
    addNote (60, 0.0);
    const int undoBefore = store.getNumUndoStates();

    runCommand();

    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (roll.getStatusLine().read(), "Octaver: 0 notes changed");
}

TEST_F (RollExtensionRuns, AddRemoveAndSelectInOneStep)
{
    // The second add copies the first note through "from" and overrides only its start, while the
    // removal names the second note. The word 'added' stands for the ids of the new notes, which
    // the script can't know in advance.
    install ("return {add: [{pitch: 70, start: 2}, {from: ctx.notes[0].id, start: 4}], remove: [ctx.notes[1].id],"
             " select: ['added']};");
    const int a = addNote (60, 0.0, 90);
    const int b = addNote (62, 1.0);
    const int undoBefore = store.getNumUndoStates();

    runCommand();

    EXPECT_FALSE (NoteEdits::hasNote (store, b));
    // Two notes plus two adds minus one removal leave three.
    ASSERT_EQ (NoteEdits::noteCount (store), 3);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    // This 3 is a count of changes, not of notes left: two adds and one removal.
    EXPECT_EQ (roll.getStatusLine().read(), "Octaver: 3 notes changed");

    const auto selected = roll.getSelection().getNoteIds();
    ASSERT_EQ (selected.size(), 2u);
    EXPECT_FALSE (selected.count (a) != 0);

    for (const int id : selected)
    {
        const auto note = NoteEdits::findNote (store, id);
        ASSERT_TRUE (note.has_value());
        // The selection is a set of ids with no promised order of pitches, so each note may match
        // either add. The copy must carry the source's pitch 60 and velocity 90 along with its new
        // start.
        EXPECT_TRUE ((note->pitch == 70 && note->start == 2.0)
                     || (note->pitch == 60 && note->start == 4.0 && note->velocity == 90));
    }

    // One undo has to take back both adds and the removal together.
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_TRUE (NoteEdits::hasNote (store, b));
}

TEST_F (RollExtensionRuns, HostileCommandsLeaveTheNotesAndReportTheirError)
{
    // An endless loop, a thrown error whose message has two lines, and endless recursion. For the
    // first, runCommand returns only if the script is cut short. Keep the recursion last, since
    // the check after the loop reads the toast that it leaves.
    const auto cases = std::vector<juce::String> { "while(1){}", "throw new Error('bad input\\nsecond line');",
                                                   "var f = function(){ return f(); }; return f();" };

    for (const auto& body : cases)
    {
        SCOPED_TRACE (body);
        install (body);
        const int a = addNote (60, 0.0);
        const int undoBefore = store.getNumUndoStates();

        runCommand();

        EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 60);
        EXPECT_EQ (store.getNumUndoStates(), undoBefore);
        EXPECT_EQ (roll.getToast().getTitle(), "Octaver - script error");
        EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->lastMessage.startsWith ("Octaver: "));
        EXPECT_TRUE (velmora::ui::extensions::getExtensionLogFile().loadFileAsString().contains ("ERROR Octaver: "));
        // The next pass adds its own note, so the store is emptied to keep one note per case.
        NoteEdits::clearNotes (store);
    }

    EXPECT_EQ (roll.getToast().getText(), "InternalError: stack overflow");
}

TEST_F (RollExtensionRuns, AToastTakesThePlaceOfTheStatusLine)
{
    // The script asks for a title of 200 letters. The check expects 120 of them after "Octaver: ",
    // so the cut applies to the script's own text and the name in front comes on top of it.
    install ("return {update: [{id: ctx.notes[0].id, velocity: 20}], toast: {title: 'T'.repeat(200), text: 'done'}};");
    const int a = addNote (60, 0.0);
    roll.getServices().showStatusMessage ("before", 2500);

    runCommand();

    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 20);
    // The velocity did change, yet the usual count of changed notes must not replace the message
    // that was already showing.
    EXPECT_EQ (roll.getStatusLine().read(), "before");
    EXPECT_EQ (roll.getToast().getTitle(), "Octaver: " + juce::String::repeatedString ("T", 120));
    EXPECT_EQ (roll.getToast().getText(), "done");
}

TEST_F (RollExtensionRuns, TheContextDescribesTheRoll)
{
    const int a = addNote (60, 1.0);
    const int b = addNote (67, 3.0);
    // Making a note the primary one is enough for the context to mark it as selected and to list
    // it in the selection.
    roll.getSelection().setPrimaryId (b);
    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);
    roll.repaint();

    const auto context = buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());

    EXPECT_EQ ((int) context["api"], 3);
    ASSERT_EQ (context["notes"].size(), 2);
    EXPECT_EQ ((int) context["notes"][0]["id"], a);
    EXPECT_FALSE ((bool) context["notes"][0]["selected"]);
    EXPECT_TRUE ((bool) context["notes"][1]["selected"]);
    EXPECT_EQ (juce::JSON::toString (context["selection"], true), "[" + juce::String (b) + "]");
    EXPECT_EQ ((double) context["tempo"], 120.0);
    EXPECT_EQ ((double) context["bendRange"], 48.0);
    EXPECT_FALSE (context.hasProperty ("meter"));
    // Root 2 with the major steps 0, 2, 4, 5, 7, 9, 11 gives 2, 4, 6, 7, 9, 11, 13. The last wraps
    // to 1, and the list keeps scale order instead of being sorted.
    EXPECT_EQ (juce::JSON::toString (context["scale"]["pitchClasses"], true), "[2, 4, 6, 7, 9, 11, 1]");
    EXPECT_EQ (context["scale"]["name"].toString(), "Major (Ionian)");
    EXPECT_EQ ((double) context["selectionRange"]["start"], 3.0);
    EXPECT_EQ ((double) context["selectionRange"]["end"], 4.0);
    EXPECT_EQ ((int) context["selectionRange"]["low"], 67);

    // With nothing selected the property is left out altogether, so a script can test for its
    // presence.
    roll.getSelection().clearPrimary();
    EXPECT_FALSE (buildScriptContext (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas())
                      .hasProperty ("selectionRange"));
}

TEST_F (RollExtensionRuns, SelectionFromResultReadsNumbersAndAdded)
{
    const int five = addNote (60, 0.0);
    const std::vector<int> added { 40, 41 };

    const auto ids =
        selectionFromResult (roll.getContext(), json ("[" + juce::String (five) + ", \"added\", \"7\", 12345]"), added);
    // The number of an existing note is kept, and "added" expands to the ids passed in, 40 and 41,
    // though the store holds no such notes. The string "7" and the unknown number 12345 are
    // dropped.
    EXPECT_EQ (ids, (std::set<int> { five, 40, 41 }));
    // A bare number works like a list of one, while an object selects nothing, even when added ids
    // are on offer.
    EXPECT_EQ (selectionFromResult (roll.getContext(), juce::var (five), {}), (std::set<int> { five }));
    EXPECT_TRUE (selectionFromResult (roll.getContext(), json ("{\"a\":1}"), added).empty());
}

TEST_F (RollExtensionRuns, APreviewNeverRemovesAndCollectsWhatItTouched)
{
    const int a = addNote (60, 0.0);
    std::set<int> changed;
    std::vector<int> added;

    const auto result = json ("{\"update\":[{\"id\":" + juce::String (a) + ",\"velocity\":5}],\"remove\":["
                              + juce::String (a) + "],\"add\":[{\"pitch\":50}]}");
    // With false in this place the removal is ignored, although the result names the same note
    // under both update and remove. The return value counts the update and the add, which makes 2.
    EXPECT_EQ (applyToolResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), result, false,
                                &changed, &added),
               2);
    EXPECT_TRUE (NoteEdits::hasNote (store, a));
    // The two collections stay apart: an updated note goes into changed and a new one into added
    // only.
    EXPECT_EQ (changed, (std::set<int> { a }));
    ASSERT_EQ (added.size(), 1u);
    EXPECT_EQ (NoteEdits::findNote (store, added[0])->pitch, 50);
}

TEST_F (RollExtensionRuns, EntriesPastTheLimitAreNotApplied)
{
    const int a = addNote (60, 0.0);
    juce::Array<juce::var> updates;

    // These entries match no note but still use up the limit, which counts entries read and not
    // entries applied. The one real update comes 20001st, so it isn't reached and the call returns
    // 0.
    for (int i = 0; i < 20000; ++i)
        updates.add (json ("{\"id\":999999}"));

    // The raw pointer is not deleted here: DynamicObject is reference counted, and the var built
    // from it below takes over its lifetime.
    auto* last = new juce::DynamicObject();
    last->setProperty ("id", a);
    last->setProperty ("pitch", 10);
    updates.add (juce::var (last));

    auto* result = new juce::DynamicObject();
    result->setProperty ("update", updates);
    EXPECT_EQ (applyToolResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                                juce::var (result), true, nullptr, nullptr),
               0);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 60);
}

TEST_F (RollExtensionRuns, ACommandWithAFilePatternWaitsForTheFile)
{
    // The pitch is taken from the length of the file's text, so "abcde" must turn the note into
    // pitch 5. That shows the content reached the script.
    install ("return {update: [{id: ctx.notes[0].id, pitch: file.text.length}]};", ", import: '*.txt'");
    const auto& entry = roll.getInstalledExtensions().getExtensionState()->library.extensions[0]->entries[0];
    ASSERT_EQ (entry.importPattern, "*.txt");

    const auto file = temp.folder.getChildFile ("in.txt");
    file.replaceWithText ("abcde");
    const int a = addNote (60, 0.0);

    juce::String error;
    const auto object = velmora::ui::extensions::readCommandFile (file, false, error);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (object["name"].toString(), "in.txt");

    // The run is started here with the file object already read, in place of runCommand, so that
    // the script gets it as its file argument.
    ExtensionCommandRun { { roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas() },
                          0,
                          entry,
                          "Octaver" }
        .run (object);
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 5);
}

TEST_F (RollExtensionRuns, SongKeysAreAppliedOrRefusedByName)
{
    struct Case
    {
        const char* result;
        const char* status;
    };

    // The cases run in order on one roll and their effects add up, so the checks after the loop
    // read the sum of them. A playhead of -1 is dropped without a message and leaves the cursor at
    // 8. A loop from 8 to 8.5 is half a beat and is refused, while 2 to 6 is taken. Root 14 wraps
    // to 14 - 12 = 2.
    const Case cases[] = {
        { R"({"playhead": 8, "tempo": 150})", "Ext: playhead; not changed: tempo (the DAW sets it)" },
        { R"({"playhead": -1})", "" },
        { R"({"loop": {"start": 8, "end": 8.5}})",
          "Ext: not changed: loop (the DAW's loop is in charge, or it's under a beat)" },
        { R"({"loop": {"start": 2, "end": 6, "on": true}})", "Ext: loop" },
        { R"({"scale": {"name": "Dorian", "root": 14}})", "Ext: key" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        // Clears the last case's text. Without this the case that expects an empty status line
        // would read the message before it.
        roll.getServices().showStatusMessage ("", 10);
        applySongChanges (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "Ext",
                          json (c.result));
        EXPECT_EQ (roll.getStatusLine().read(), juce::String (c.status));
    }

    EXPECT_EQ (roll.getPlayback().getCursor(), 8.0);
    EXPECT_TRUE (roll.getPlayback().isLoopOn());
    EXPECT_EQ (roll.getPlayback().getLoopStart(), 2.0);
    EXPECT_EQ (roll.getPlayback().getLoopEnd(), 6.0);
    EXPECT_EQ (roll.getKeyScale().getRoot(), 2);
    EXPECT_EQ (roll.getKeyScale().getMode(), 2);

    // The mode's name is matched without regard to case, and a negative root wraps upwards: -1
    // becomes 11.
    applySongChanges (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "Ext",
                      json (R"({"scale": {"name": "dorian", "root": -1, "on": false}})"));
    EXPECT_EQ (roll.getKeyScale().getMode(), 2);
    EXPECT_EQ (roll.getKeyScale().getRoot(), 11);
    EXPECT_FALSE (roll.getKeyScale().isHighlighted());
}

TEST_F (RollExtensionRuns, ACommandCopiesToTheClipboardAndNamesRowsByTheirNumber)
{
    // Row keys are decimal numbers up to 127, leading zeros and blanks included; "128" and "1e2" are no rows
    install ("return {clipboard: 'chord: ' + ctx.notes.length,"
             " rows: {'036': {name: 'Kick'}, ' 38 ': {name: 'Snare'}, '0000000042': {name: 'Hat'},"
             " '128': {name: 'no'}, '1e2': {name: 'no'}, '': {name: 'no'}}};");
    addNote (60, 0.0);
    // Puts known text in the clipboard first, so that finding "chord: 1" can only come from this
    // run.
    juce::SystemClipboard::copyTextToClipboard ("before");

    runCommand();

    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "chord: 1");
    EXPECT_EQ (roll.getStatusLine().read(), "Octaver: 3 rows, copied to the clipboard");
    EXPECT_EQ (roll.getContext().services.getRowLabel (36), "Kick");
    EXPECT_EQ (roll.getContext().services.getRowLabel (38), "Snare");
    EXPECT_EQ (roll.getContext().services.getRowLabel (42), "Hat");
    // Row 100 is what '1e2' would mean if it were read as a floating-point number. It must keep
    // the plain note name.
    EXPECT_EQ (roll.getContext().services.getRowLabel (100), roll.getKeyScale().noteName (100));
}

TEST_F (RollExtensionRuns, NewNotesAndNotesGivenNoColourTakeTheRollsDesign)
{
    // This is a reference to the roll's own design, so the assignments below change what new notes
    // take from it.
    auto& design = roll.getPanels().getNoteDesign().getDefaultDesign();
    design.designActive = true;
    design.designColourTop = design.designColourBottom = 0xff445566;
    design.designLineWidth = 0.3f;

    const int coloured = addNote (60, 0.0);
    const int kept = addNote (62, 1.0);
    NoteEdits::setNoteColours (store, coloured, 0xffff0000, 0xffff0000);
    NoteEdits::setNoteColours (store, kept, 0xff00ff00, 0xff00ff00);
    // The colours were written straight to the store, so the roll's copy has to be refreshed
    // before the command runs.
    roll.getWorkingCopy().syncNotesFromStore();

    // Three plain adds with colours of their own, a copy of the coloured note and the coloured note itself with
    // their colour taken off, and the other note left alone
    install ("var a = ctx.notes[0].id; return {add: [{pitch: 70, color: '#ff0000'}, {pitch: 71, color: '#00ff00'},"
             " {pitch: 72, color: '#0000ff'}, {from: a, start: 4, color: null}], update: [{id: a, color: null}],"
             " select: ['added']};");
    runCommand();

    const auto added = roll.getSelection().getNoteIds();
    ASSERT_EQ (added.size(), 4u);

    // The design's colour wins for all four, including the three adds that name a colour of their
    // own.
    for (const int id : added)
    {
        const auto note = *NoteEdits::findNote (store, id);
        SCOPED_TRACE (note.pitch);
        EXPECT_EQ (note.colourTop, 0xff445566u);
        EXPECT_EQ (note.colourBottom, 0xff445566u);
        EXPECT_FLOAT_EQ (note.lineWidth, 0.3f);
    }

    EXPECT_EQ (NoteEdits::findNote (store, coloured)->colourTop, 0xff445566u);
    EXPECT_FLOAT_EQ (NoteEdits::findNote (store, coloured)->lineWidth, 0.3f);
    EXPECT_EQ (NoteEdits::findNote (store, kept)->colourTop, 0xff00ff00u)
        << "a note given no colour entry keeps its own";

    // Taking the colour off is part of the undo step, so the note's earlier red returns.
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, coloured)->colourTop, 0xffff0000u);
}

TEST_F (RollExtensionRuns, WhatAResultCannotHonourIsLoggedFiveTimesAtMostAndItsLaneEntriesCount)
{
    // One bad LFO, two bad shapes and three bad lane entries around one good lane entry
    install ("return {update: [{id: ctx.notes[0].id, lfos: [{depth: 0}]}],"
             " expression: [{notes: [ctx.notes[0].id], target: 'Pressure'}, {notes: [ctx.notes[0].id], depth: 2}],"
             " cc: [{cc: 'x'}, {cc: 74, points: [{beat: 1, v: 0.5}]}, {lane: 99}, {}]};");
    const int id = addNote (60, 0.0);
    const auto log = velmora::ui::extensions::getExtensionLogFile();
    const auto linesBefore = juce::StringArray::fromLines (log.loadFileAsString()).size();

    runCommand();

    EXPECT_EQ (roll.getStatusLine().read(), "Octaver: 2 notes changed") << "the note and the lane entry";
    ASSERT_EQ (store.getCCLanes().copyLanes().size(), 1u);
    EXPECT_EQ (store.getCCLanes().copyLanes()[0].cc, 74);
    // The first refusal is the one kept as the last message. The refusals that follow it don't
    // overwrite it.
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->lastMessage,
               "skipped: note " + juce::String (id) + ": an LFO: depth is in semitones, 0..48");

    juce::StringArray skipped;

    // Collects from the whole log and not just from the new lines, so the comparison needs a log
    // with no earlier SKIPPED entries.
    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
        if (line.contains ("SKIPPED "))
            skipped.add (line.fromFirstOccurrenceOf ("SKIPPED ", false, false));

    EXPECT_GT (juce::StringArray::fromLines (log.loadFileAsString()).size(), linesBefore);
    // The order matters too: the note updates are reported first, then the expression entries,
    // then the lanes.
    juce::StringArray expected;
    expected.add ("note " + juce::String (id) + ": an LFO: depth is in semitones, 0..48");
    expected.add ("expression: target is pressure, slide, pan or velocity");
    expected.add ("expression: depth is 0..1");
    expected.add ("cc: 0..127, \"pitchBend\" or \"aftertouch\"");
    expected.add ("no lane 99");
    EXPECT_EQ (skipped, expected) << "the sixth, the entry with neither lane nor cc, is not logged";
}

TEST_F (RollExtensionRuns, RevertingAPreviewPutsTheNotesAtOpenBack)
{
    const int a = addNote (60, 0.0, 80);
    const int b = addNote (62, 1.0, 80);
    const int c = addNote (64, 2.0, 80);
    ExprLayer layer;
    layer.group = 7;

    for (const int id : { b, c })
    {
        auto note = *NoteEdits::findNote (store, id);
        note.exprLayers = { layer };
        store.replaceNoteById (id, note);
    }

    // No extension is installed in this test, so this comes before the state is dereferenced
    // below.
    roll.getInstalledExtensions().loadExtensions (false);
    auto& state = *roll.getInstalledExtensions().getExtensionState();

    // Fills the snapshot by hand. Reverting puts notes back from these entries, looked up by note
    // id.
    for (const auto& note : store.copyNotes())
        state.notesAtOpen[note.id] = note;

    const auto atOpen = store.copyNotes();
    // Reverts before it applies, so each preview starts from the notes at open. The changed and
    // added ids go into the shared state, which is where the next revert finds what to undo.
    const auto preview = [&] (const juce::String& text)
    {
        revertToolPreview (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
        applyToolResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), json (text), false,
                         &state.changedIds, &state.addedIds);
    };

    // Two previews that each add a note leave one added note; the first one's velocity change is undone
    preview ("{\"update\":[{\"id\":" + juce::String (a) + ",\"velocity\":5}],\"add\":[{\"pitch\":40}]}");
    preview ("{\"add\":[{\"pitch\":41}]}");
    // Three notes at open plus the one from the second preview. The note added at pitch 40 must be
    // gone.
    EXPECT_EQ (NoteEdits::noteCount (store), 4);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 80);

    // A preview that reshapes group 7 through note b: c, which the result did not name, comes back too
    preview ("{\"update\":[{\"id\":" + juce::String (b) + ",\"velocity\":9}]}");
    // Changes c directly, so its id isn't collected by applyToolResult. The revert has to reach it
    // through the layer group it shares with b.
    auto other = *NoteEdits::findNote (store, c);
    other.velocity = 3;
    store.replaceNoteById (c, other);

    const int undoBefore = store.getNumUndoStates();
    revertToolPreview (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
    EXPECT_EQ (store.copyNotes(), atOpen);
    // Reverting is no edit of its own: it restores the notes and clears both id sets without
    // adding an undo step.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_TRUE (state.changedIds.empty());
    EXPECT_TRUE (state.addedIds.empty());
}

TEST_F (RollExtensionRuns, TheHooksReadTheRollsStore)
{
    NoteData note;
    note.pitch = 60;
    note.micro = 0.25;
    note.start = 2.0;
    note.length = 2.0;
    note.slidePoints = { CurvePoint (0.0, 0.9), CurvePoint (1.0, 0.9) };
    const int id = store.addNote (note);

    auto hooks = makeRollHostCallbacks (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas());
    // The note covers beats 2 to 4, so 0.0 and 9.0 lie before and after it. Both read the pitch at
    // the nearer end, 60 + 0.25 = 60.25, while an unknown id gives 0.
    EXPECT_DOUBLE_EQ (hooks.pitchAt (id, 0.0), 60.25);
    EXPECT_DOUBLE_EQ (hooks.pitchAt (id, 9.0), 60.25);
    EXPECT_DOUBLE_EQ (hooks.pitchAt (id + 1, 0.0), 0.0);
    EXPECT_NEAR (hooks.laneAt (id, "slide", 3.0), 0.9, 1.0e-9);
    // Lane names are matched with their case. "Slide" isn't known as a lane and gives the pressure
    // value instead of the 0.9 of "slide".
    EXPECT_DOUBLE_EQ (hooks.laneAt (id, "Slide", 3.0), NoteEdits::findNote (store, id)->pressureAt (3.0));
    EXPECT_DOUBLE_EQ (hooks.ccAt (12345, 0.0), 0.5);
    EXPECT_EQ (hooks.patternNotes (1).size(), 0);

    const auto key = hooks.keyOf ({ 60, 62, 64, 65, 67, 69, 71 });
    EXPECT_EQ (juce::JSON::toString (key, true),
               "{\"root\": 0, \"mode\": \"major\", \"name\": \"C major\", \"confidence\": 1.0}");
    // The same seven pitch classes with a second 69 move the answer from C to A, pitch class 9.
    // Repeated pitches therefore carry weight and must not be merged before the call.
    EXPECT_EQ ((int) hooks.keyOf ({ 60, 62, 64, 65, 67, 69, 69, 71 })["root"], 9);
    EXPECT_TRUE (hooks.keyOf ({}).isVoid());
}

TEST (RollExtensionHooks, AnswerNeutrallyOnceTheRollHasGone)
{
    // Declared before the roll and still alive after the reset, so the note exists throughout. The
    // hook answers 0 because the roll is gone, not the note.
    NoteSequence store;
    auto roll = std::make_unique<PianoRollEditor> (store);
    const int id = store.addNote (NoteData());
    auto hooks = makeRollHostCallbacks (roll->getContext(), roll->getInstalledExtensions().getExtensionCanvas());
    roll.reset();

    EXPECT_EQ (hooks.pitchAt (id, 0.0), 0.0);
    EXPECT_EQ (hooks.noteName (60), "");
    // The key is worked out from the given pitches alone, so it still answers without a roll: 62,
    // 66 and 69 give root 2.
    EXPECT_EQ ((int) hooks.keyOf ({ 62, 66, 69 })["root"], 2);
    // Has no result to check. It only has to return without touching the roll that was destroyed.
    hooks.toast ("t", "x");
}

TEST_F (RollExtensionRuns, AMenuPickRunsTheCommand)
{
    install ("return {update: ctx.notes.map(function(n){ return {id: n.id, pitch: n.pitch + 12}; })};");
    const int a = addNote (48, 0.0);
    const int undoBefore = store.getNumUndoStates();

    const auto menu = roll.getInstalledExtensions().buildExtensionsMenu (true);
    ASSERT_GE (menu.getItems().size(), 2u);
    EXPECT_EQ (menu.getItems()[0].label, juce::String::fromUTF8 ("\xe2\x98\x85  Starred"));
    // The first item is a heading, so the command is the second. Its id is what the menu hands
    // back when it is picked, and the next line passes the same number in.
    ASSERT_EQ (menu.getItems()[1].id, 30000);
    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (30000));
    finishScripts (roll);

    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 60);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}

TEST_F (RollExtensionRuns, ACommandThatTakesLfosOffLeavesTheNotesAsTheStoresRemovalDoes)
{
    // Each case gets its own note, told apart by pitch. The pitch also sets the start, pitch - 60,
    // so the three notes lie at beats 0, 1 and 2.
    struct Case
    {
        const char* what;
        int pitch; ///< the note the command gives this update
        bool laneLfosGo;
    };

    const Case cases[] = {
        { "only the emptied lists", 60, true },
        { "the whole note echoed with its lists emptied", 61, true },
        { "the pitch LFOs taken off only", 62, false },
    };

    // The second branch hands back the note's other fields as they were read, along with the
    // emptied lists. The end point must still drop from 1.5 to 1.0, just as when only the lists
    // are given.
    install ("return {update: ctx.notes.map(function(n){"
             " if (n.pitch == 60) return {id: n.id, lfos: [], laneLfos: []};"
             " if (n.pitch == 61) return Object.assign({}, n, {lfos: [], laneLfos: []});"
             " return {id: n.id, lfos: []}; })};");
    std::map<int, int> ids;

    // Each case's note carries a tied pitch LFO that follows its wave, and a pressure LFO
    for (const auto& c : cases)
    {
        ids[c.pitch] = addTiedLfoNote (store, c.pitch, c.pitch - 60.0, true);
        ASSERT_NEAR (NoteEdits::findNote (store, ids[c.pitch])->pitchPoints.back().value, 1.5, 1.0e-9);
    }

    const int undoBefore = store.getNumUndoStates();
    runCommand();
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1) << "one undo step";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Builds the same note in a sequence of its own and takes the LFOs off with NoteEdits. The
        // command's note is then compared with this one, so the expected curve isn't written out
        // by hand.
        NoteSequence removed;
        const int removedId = addTiedLfoNote (removed, c.pitch, c.pitch - 60.0, true);
        NoteEdits::setPitchLfos (removed, removedId, {});

        if (c.laneLfosGo)
            NoteEdits::setExprLfos (removed, removedId, {});

        const auto note = *NoteEdits::findNote (store, ids[c.pitch]);
        const auto want = *NoteEdits::findNote (removed, removedId);
        EXPECT_TRUE (note.lfos.empty());
        EXPECT_EQ (note.exprLfos.size(), want.exprLfos.size());
        ASSERT_EQ (note.pitchPoints.size(), want.pitchPoints.size());
        EXPECT_NEAR (note.pitchPoints.back().value, 1.0, 1.0e-9) << "the end is back where the LFO found it";

        for (const double t : { 0.25, 0.5, 0.75, 1.0 })
        {
            EXPECT_NEAR (note.pitchOffsetAtT (t), want.pitchOffsetAtT (t), 1.0e-9) << "the pitch plays at " << t;
            EXPECT_NEAR (note.laneValueAtT (0, t), want.laneValueAtT (0, t), 1.0e-9) << "the pressure at " << t;
        }
    }
}

TEST_F (RollExtensionRuns, ACopyMadeWithoutItsSourcesLfosEndsWhereTheLfoFoundTheSource)
{
    // The source's tied pitch LFO follows its wave and carries its end offset (+0.5 semitone) on the end point
    const int source = addTiedLfoNote (store, 60, 0.0);
    ASSERT_NEAR (NoteEdits::findNote (store, source)->pitchPoints.back().value, 1.5, 1.0e-9);

    // The copy starts from a source whose end point reads 1.5. With the LFO list emptied, the 0.5
    // that the LFO added has to go as well, leaving 1.0 on the copy and 1.5 on the source.
    install ("return {add: [{from: ctx.notes[0].id, start: 4, lfos: []}], select: ['added']};");
    runCommand();

    const auto selected = roll.getSelection().getNoteIds();
    ASSERT_EQ (selected.size(), 1u);
    const auto copy = *NoteEdits::findNote (store, *selected.begin());
    EXPECT_EQ (copy.start, 4.0);
    EXPECT_TRUE (copy.lfos.empty());
    ASSERT_EQ (copy.pitchPoints.size(), 2u);
    EXPECT_NEAR (copy.pitchPoints.back().value, 1.0, 1.0e-9) << "the copy's end is the source's curve without the LFO";
    EXPECT_NEAR (NoteEdits::findNote (store, source)->pitchPoints.back().value, 1.5, 1.0e-9)
        << "the source keeps its LFO";
}

TEST_F (RollExtensionRuns, AnLfosEnvelopesTakeTheBuiltInEnvelopesByName)
{
    const int id = addNote (60, 0.0);

    struct Case
    {
        const char* name;
        CurvePointList points;
    };

    // The same built-in envelope has to be found with or without the env_ prefix, and when written
    // with capitals, a space and a hyphen.
    const Case cases[] = {
        { "soft_fade_in", makeFadeInShapePoints() },      { "env_fade_in", makeFadeInShapePoints() },
        { "Soft Fade-In", makeFadeInShapePoints() },      { "swell", makeSwellShapePoints() },
        { "env_triangle", makeTriangleEnvelopePoints() }, { "decay", makeDecayShapePoints() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        install ("return {update: [{id: " + juce::String (id) + ", lfos: [{depth: 2, depthEnv: '" + c.name
                 + "', speedEnv: '" + c.name + "'}]}]};");
        runCommand();

        const auto note = NoteEdits::findNote (store, id);
        ASSERT_TRUE (note.has_value());
        // All six passes update the same note, and it must hold one LFO after each, so the given
        // list replaces the old one and isn't added to it. On failure the last message is printed,
        // which can name the reason for a refusal.
        ASSERT_EQ (note->lfos.size(), 1u) << roll.getInstalledExtensions().getExtensionState()->lastMessage;
        EXPECT_EQ (note->lfos[0].depthEnv, c.points);
        EXPECT_EQ (note->lfos[0].speedEnv, c.points);
    }
}

TEST_F (RollExtensionRuns, LfosAndChopsRideOnUpdatesAndAdds)
{
    const int a = addNote (60, 0.0);
    const int b = addNote (62, 1.0);
    const auto result =
        json ("{\"update\":[{\"id\":" + juce::String (a) + ",\"lfos\":[{\"depth\":2}]},{\"id\":" + juce::String (b)
              + ",\"lfos\":[{\"depth\":0}]}],\"add\":[{\"pitch\":70,"
                "\"chop\":{\"slices\":3}}]}");
    // Brings up the extension state that the check on the last message reads, as this test applies
    // its result without installing a command.
    roll.getInstalledExtensions().loadExtensions (false);
    std::vector<int> added;

    // Counts both updates and the add. Note b counts although its only LFO is refused for a depth
    // of 0.
    EXPECT_EQ (applyToolResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), result, true,
                                nullptr, &added),
               3);
    EXPECT_EQ (NoteEdits::findNote (store, a)->lfos.size(), 1u);
    EXPECT_TRUE (NoteEdits::findNote (store, b)->lfos.empty());
    ASSERT_EQ (added.size(), 1u);
    EXPECT_TRUE (NoteEdits::findNote (store, added[0])->hasChop);
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->lastMessage,
               "skipped: note " + juce::String (b) + ": an LFO: depth is in semitones, 0..48");
    EXPECT_TRUE (velmora::ui::extensions::getExtensionLogFile().loadFileAsString().contains ("SKIPPED note "
                                                                                             + juce::String (b)));

    // Handing a note back as it was read leaves its LFOs untouched
    const auto lfosBefore = NoteEdits::findNote (store, a)->lfos;
    auto entry = velmora::ui::extensions::noteToScript (*NoteEdits::findNote (store, a), false);
    entry.getDynamicObject()->setProperty ("velocity", 90);
    // Sends the entry through JSON text and back, so the update is built from parsed values and
    // not from the object noteToScript made. The LFOs have to compare equal even after that trip,
    // with only the velocity changed.
    juce::Array<juce::var> updates { juce::JSON::parse (juce::JSON::toString (entry)) };
    auto* again = new juce::DynamicObject();
    again->setProperty ("update", updates);
    applyToolResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), juce::var (again), true,
                     nullptr, nullptr);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 90);
    EXPECT_EQ (NoteEdits::findNote (store, a)->lfos, lfosBefore);
}

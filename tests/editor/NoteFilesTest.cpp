/*
 * Runs the editor's MIDI and MPE export, import and merge commands from end to end, with the file
 * dialogs and alerts recorded in lists. A test puts a path in nextChoice before it opens a
 * chooser; the editor then reads or writes that file before the call returns, so the next lines
 * can check the disk, the main sequence, choosers and alerts. nextChoice keeps its value between
 * commands, and some tests rely on that to use one file twice.
 */
#include "EditorTestSupport.h"

#include "io/MidiImport.h"
#include "io/NotesFile.h"
#include "model/CurveEval.h"

using namespace editortest;

using NoteFiles = EditorFixture;

namespace
{
// The bend rises to 12 and falls to -7 within one note, so a round trip that loses the sign, the
// middle point or the last value shows up. Both extremes fit the bend range of 48 that the MIDI
// tests export with.
NoteData bentNote (int pitch, double start)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = 1.0;
    n.pitchPoints = { { 0.0, 0.0 }, { 0.5, 12.0 }, { 1.0, -7.0 } };
    n.pressurePoints = { { 0.0, 0.2 }, { 1.0, 1.0 } };
    n.pressureEdited = true;
    return n;
}
} // namespace

TEST_F (NoteFiles, ExportChooserNamesTheFormatAndWritesTheChosenFile)
{
    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportBendRange", 48);
    processor.getMainSequence().addNote (bentNote (60, 0.0));
    // Starts at 0.5 while the first note sounds until 1.0. A pitch bend acts on a whole MIDI
    // channel, so overlapping bent notes need separate channels to keep their own curves.
    processor.getMainSequence().addNote (bentNote (67, 0.5));

    // The upper-case extension is accepted as it stands. Were take.mid written as well, a file
    // system that tells the cases apart would hold two files at the count below.
    const auto existing = documents.getChildFile ("take.MID");
    // This text is not MIDI data, so the strict-looking read further down can succeed only if the
    // export has replaced the content.
    ASSERT_TRUE (existing.replaceWithText ("an older export"));
    nextChoice = existing;
    editor->showExportMidiChooser();

    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Export MIDI File (MPE)");
    EXPECT_EQ (choosers[0].pattern, "*.mid");
    EXPECT_TRUE (choosers[0].saveMode);
    EXPECT_FALSE (choosers[0].warnAboutOverwriting);
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (getAppSettings().getLastBrowseDirectory(), documents);

    // The old file is replaced whole and nothing is left beside it.
    juce::MidiFile midi;
    ASSERT_TRUE (readMidiFileFrom (existing, midi, true));
    const auto back = importMidiFile (midi);
    ASSERT_EQ (back.notes.size(), 2u);
    // The range travels inside the file: the 48 set above has to come back from the import, or the
    // bends would be scaled wrongly.
    EXPECT_EQ (back.bendRange, 48.0);
    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // Other names get the extension ".mid".
    for (const char* name : { "song", "song.midi" })
    {
        nextChoice = documents.getChildFile (name);
        editor->showExportMidiChooser();
        EXPECT_TRUE (documents.getChildFile ("song.mid").existsAsFile()) << name;
    }

    // nextChoice still holds the last name of the loop, so the two exports below write to song.mid
    // again; just their titles matter here.
    getAppSettings().setInt ("exportMidiFormat", 1);
    editor->showExportMidiChooser();
    EXPECT_EQ (choosers.back().title, "Export MIDI File (Note steps)");

    // With -1 stored, the format follows the processor's midiOutputMode. The two settings number
    // their formats differently: 1 means note steps in exportMidiFormat but the bend lane in
    // midiOutputMode.
    getAppSettings().setInt ("exportMidiFormat", -1);
    processor.getSettings().midiOutputMode = 1;
    editor->showExportMidiChooser();
    EXPECT_EQ (choosers.back().title, "Export MIDI File (Bend lane)");
}

TEST_F (NoteFiles, ExportWithoutNotesSaysSoAndWritesNothing)
{
    // No note has been added, so the export fails before a file appears and takes the same alert
    // as a failed save. An entry in alerts is the title and the message joined by a bar.
    nextChoice = documents.getChildFile ("empty.mid");
    editor->showExportMidiChooser();
    EXPECT_EQ (alerts,
               juce::StringArray (
                   "Export MIDI|Velmora could not save the MIDI file. Check the folder permissions and free space."));
    EXPECT_FALSE (nextChoice.exists());
}

TEST_F (NoteFiles, ImportReplacesAndMergeAddsInOneUndoStep)
{
    auto& store = processor.getMainSequence();

    // Pitches 40 to 49 stay clear of the imported 70 to 72, and ten against three notes makes the
    // counts tell replace (3), merge (13) and undo (10) apart.
    for (int i = 0; i < 10; ++i)
        store.addNoteAt (40 + i, i, 1.0);

    std::vector<NoteData> three;

    for (int i = 0; i < 3; ++i)
        three.push_back (bentNote (70 + i, i * 2.0));

    const auto file = documents.getChildFile ("three.mpe");
    ASSERT_TRUE (writeMpeNotesFile (file, three, {}));
    // Read before the import, because the file carries its own settings beside the notes and the
    // editor's tempo must not follow them here.
    const double tempo = processor.getSettings().tempoBpm.load();

    nextChoice = file;
    editor->showImportChooser();
    EXPECT_EQ (choosers.back().title, "Import MIDI / MPE File");
    EXPECT_EQ (choosers.back().pattern, "*.mid;*.midi;*.mpe");
    EXPECT_EQ (store.noteCount(), 3);

    const auto imported = store.copyNotes();
    EXPECT_EQ (imported[1].pitch, 71);
    EXPECT_EQ (imported[1].start, 2.0);
    EXPECT_EQ (imported[1].pitchPoints, three[1].pitchPoints);

    // One undo has to bring back all ten notes. If clearing and adding were separate steps, this
    // would leave an empty sequence instead.
    store.undo();
    EXPECT_EQ (store.noteCount(), 10);

    editor->showMergeChooser();
    EXPECT_EQ (choosers.back().title, "Merge MIDI / MPE File");
    EXPECT_EQ (store.noteCount(), 13);
    store.undo();
    EXPECT_EQ (store.noteCount(), 10);

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (processor.getSettings().tempoBpm.load(), tempo); // not a stand-alone window
}

TEST_F (NoteFiles, AFileWithoutPlayableNotesChangesNothing)
{
    auto& store = processor.getMainSequence();
    store.addNoteAt (60, 0.0, 1.0);
    // The version catches what the note count cannot: an import that cleared the sequence and put
    // the same note back would still count one.
    const auto version = store.getVersion();

    const auto file = documents.getChildFile ("broken.mpe");
    // The JSON is well formed, but one length is zero and the other negative, so no playable note
    // is left. The import must find that out before it replaces anything.
    ASSERT_TRUE (file.replaceWithText (
        R"({ "notes": [ { "noteNumber": 60, "lengthBeats": 0 }, { "noteNumber": 61, "lengthBeats": -2 } ] })"));
    nextChoice = file;
    editor->showImportChooser();

    EXPECT_EQ (alerts, juce::StringArray ("Import|No notes found in: broken.mpe"));
    EXPECT_EQ (store.noteCount(), 1);
    EXPECT_EQ (store.getVersion(), version);

    nextChoice = documents.getChildFile ("gone.mid");
    editor->showMergeChooser();
    EXPECT_EQ (alerts.size(), 1); // a path that does not exist says nothing
}

TEST_F (NoteFiles, MpeExportImportsBackWithItsCurves)
{
    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportBendRange", 48);
    auto& store = processor.getMainSequence();
    const auto original = bentNote (62, 1.0);
    store.addNote (original);

    const auto file = documents.getChildFile ("take.mid");
    // The export and the import below both use this choice, so the file just written is the one
    // read back.
    nextChoice = file;
    editor->showExportMidiChooser();
    editor->showImportChooser();

    // Import replaces the sequence, so one note means the original is gone and the values below
    // come from the file.
    ASSERT_EQ (store.noteCount(), 1);
    const auto back = store.copyNotes()[0];
    EXPECT_EQ (back.pitch, 62);
    EXPECT_NEAR (back.start, 1.0, 1.0e-9);
    EXPECT_NEAR (back.length, 1.0, 1.0e-9);

    for (int k = 0; k < 40; ++k)
    {
        const double t = k / 40.0;
        // The tolerance is one step of a 14-bit bend: 8192 steps cover 48 semitones on each side,
        // about 0.006 semitone a step. The small addition absorbs floating-point error.
        EXPECT_NEAR (evalPitchCurve (back.pitchPoints, t), evalPitchCurve (original.pitchPoints, t),
                     48.0 / 8192.0 + 1.0e-9)
            << t;
        // Pressure has 7 bits in MIDI, so a value may be off by one step of 1/127, about 0.008.
        EXPECT_NEAR (evaluatePointCurve (back.pressurePoints, t), evalLaneCurve (original.pressurePoints, t),
                     1.0 / 127.0 + 1.0e-9)
            << t;
    }
}

TEST_F (NoteFiles, TheExportMenuWritesAnMpeFileThatImportsBackTheSame)
{
    auto& store = processor.getMainSequence();
    store.addNote (bentNote (62, 1.0));
    store.addNote (bentNote (65, 3.0));
    // The loop values are no part of the notes; they are set to show that the export also takes
    // them from the processor's settings.
    processor.getSettings().loopEndBeat = 16.0;
    processor.getSettings().loopCount = 2.0;

    choosers.clear();
    nextChoice = documents.getChildFile ("take.txt");
    editor->handleExportMenuResult (1);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Export MPE File");
    EXPECT_EQ (choosers[0].pattern, "*.mpe");
    EXPECT_TRUE (choosers[0].saveMode);

    const auto written = documents.getChildFile ("take.mpe");
    ASSERT_TRUE (written.existsAsFile()) << "the name takes the extension mpe";
    EXPECT_FALSE (documents.getChildFile ("take.txt").exists());
    EXPECT_TRUE (alerts.isEmpty());

    juce::var root;
    ASSERT_TRUE (juce::JSON::parse (written.loadFileAsString(), root).wasOk());
    EXPECT_EQ ((double) root["loopEndBeat"], 16.0);
    EXPECT_EQ ((int) root["loopCount"], 2);

    const auto back = readNotesFile (written.getFullPathName());
    ASSERT_EQ (back.size(), 2u);
    // Compared exactly, unlike the MIDI round trip: the points are stored as numbers in JSON and
    // not rounded to controller steps.
    EXPECT_EQ (back[0].pitchPoints, bentNote (62, 1.0).pitchPoints);

    // A folder in the way: the failure is said, and other results do nothing
    choosers.clear();
    const auto blocked = documents.getChildFile ("blocked.mpe");
    ASSERT_TRUE (blocked.createDirectory());
    // The file inside keeps the folder from being removed as an empty one, so the write cannot
    // clear its way and must fail.
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("x"));
    EXPECT_FALSE (editor->writeMpeFile (blocked));
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Export MPE Scrivet|"));
    // writeMpeFile was called directly and opened no chooser, so the list is still empty and would
    // show one opened by this result.
    editor->handleExportMenuResult (7);
    EXPECT_TRUE (choosers.empty());
}

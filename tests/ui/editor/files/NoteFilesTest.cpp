/*
 * Runs the editor's MIDI and MPE file commands on files in a test folder and checks the notes,
 * undo steps, tempo and messages they leave. A test puts a path in nextChoice and calls a chooser
 * command, and the scripted chooser answers with that path. The file is then read or written
 * beside the window, so finishFileWork has to run before the result is checked. An import that
 * would replace something asks for confirmation after that, while a merge adds without asking. The
 * lists choosers and alerts grow during a test, so checks look at the last entry, compare the size
 * or clear the list first.
 */
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"
#include "engine/notes/InstanceSettings.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include <sys/stat.h>

using namespace velmora::ui;

using namespace editortest;

using NoteFiles = EditorFixture;

namespace
{
// The pitch curve goes 12 semitones up and 7 down, well within the bend range of 48 that the
// exports here use, so the range cuts nothing off and curves can be compared after a round trip.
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
    // The stored format decides how pitch is written and with it the chooser's title: 3 gives MPE
    // and 1 gives note steps. With -1 the processor's midiOutputMode decides instead, as the last
    // check shows, where mode 1 gives the bend lane.
    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportBendRange", 48);
    processor.getDocument().getMainSequence().addNote (bentNote (60, 0.0));
    // This note starts at 0.5 while the first one sounds until 1.0, so two different bends
    // overlap. MPE keeps them apart by giving the notes channels of their own.
    processor.getDocument().getMainSequence().addNote (bentNote (67, 0.5));

    // The extension in capitals counts as a MIDI one, so the chosen name is kept. Where file names
    // are case sensitive, an added take.mid would raise the count of files below to 2.
    const auto existing = documents.getChildFile ("take.MID");
    ASSERT_TRUE (existing.replaceWithText ("an older export"));
    nextChoice = existing;
    editor->getFiles().showExportMidiChooser();
    finishFileWork();

    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Export MIDI File (MPE)");
    EXPECT_EQ (choosers[0].pattern, "*.mid");
    EXPECT_TRUE (choosers[0].saveMode);
    EXPECT_FALSE (choosers[0].warnAboutOverwriting);
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (getAppSettings().paths().getLastBrowseDirectory(), documents);

    // The old file is replaced whole and nothing is left beside it.
    juce::MidiFile midi;
    ASSERT_TRUE (readMidiFileFrom (existing, midi, true));
    const auto back = importMidiFile (midi);
    ASSERT_EQ (back.notes.size(), 2u);
    EXPECT_EQ (back.bendRange, 48.0);
    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // Other names get the extension ".mid".
    for (const char* name : { "song", "song.midi" })
    {
        nextChoice = documents.getChildFile (name);
        editor->getFiles().showExportMidiChooser();
        finishFileWork();
        EXPECT_TRUE (documents.getChildFile ("song.mid").existsAsFile()) << name;
    }

    getAppSettings().setInt ("exportMidiFormat", 1);
    // nextChoice still names song.midi, so this export writes song.mid again; the title is what is
    // checked.
    editor->getFiles().showExportMidiChooser();
    finishFileWork();
    EXPECT_EQ (choosers.back().title, "Export MIDI File (Note steps)");

    getAppSettings().setInt ("exportMidiFormat", -1);
    processor.getSettings().midiOutputMode = 1;
    // The request is recorded as the chooser opens, so the title can be read without waiting for
    // the file work.
    editor->getFiles().showExportMidiChooser();
    EXPECT_EQ (choosers.back().title, "Export MIDI File (Bend lane)");
}

TEST_F (NoteFiles, ExportWithoutNotesSaysSoAndWritesNothing)
{
    nextChoice = documents.getChildFile ("empty.mid");
    editor->getFiles().showExportMidiChooser();
    finishFileWork();
    EXPECT_EQ (alerts,
               juce::StringArray (
                   "Export MIDI|Velmora could not save the MIDI file. Check the folder permissions and free space."));
    EXPECT_FALSE (nextChoice.exists());
}

TEST_F (NoteFiles, ImportReplacesAndMergeAddsInOneUndoStep)
{
    auto& store = processor.getDocument().getMainSequence();

    for (int i = 0; i < 10; ++i)
        NoteEdits::addNoteAt (store, 40 + i, i, 1.0);

    std::vector<NoteData> three;

    // The notes get pitches 70, 71 and 72 at beats 0, 2 and 4, so the one at index 1 must come
    // back as 71 at beat 2.
    for (int i = 0; i < 3; ++i)
        three.push_back (bentNote (70 + i, i * 2.0));

    const auto file = documents.getChildFile ("three.mpe");
    ASSERT_TRUE (writeMpeNotesFile (file, three, {}));
    const double tempo = processor.getSettings().tempoBpm.load();

    nextChoice = file;
    editor->getFiles().showImportChooser();
    finishFileWork();
    EXPECT_EQ (choosers.back().title, "Import MIDI / MPE File");
    EXPECT_EQ (choosers.back().pattern, "*.mid;*.midi;*.mpe");
    ASSERT_TRUE (answerConfirmation (true)) << "replacing the pattern's notes asks first";
    EXPECT_EQ (NoteEdits::noteCount (store), 3);

    const auto imported = store.copyNotes();
    EXPECT_EQ (imported[1].pitch, 71);
    EXPECT_EQ (imported[1].start, 2.0);
    EXPECT_EQ (imported[1].pitchPoints, three[1].pitchPoints);

    // A single undo must bring back all ten notes, so removing the old ones and adding the new
    // ones has to be one step.
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 10);

    // The same file is chosen again: 10 notes and 3 merged ones make 13, and one undo takes the
    // three away together.
    editor->getFiles().showMergeChooser();

    finishFileWork();
    EXPECT_EQ (choosers.back().title, "Merge MIDI / MPE File");
    EXPECT_EQ (shownConfirmation(), nullptr) << "a merge replaces nothing";
    EXPECT_EQ (NoteEdits::noteCount (store), 13);
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 10);

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (processor.getSettings().tempoBpm.load(), tempo); // not a stand-alone window
}

namespace
{
/** A MIDI file at bpm with one note of a beat on each pitch given, a beat apart. */
juce::File writeMidiFile (const juce::File& file, double bpm, std::initializer_list<int> pitches)
{
    juce::MidiMessageSequence track;
    // MIDI stores the tempo as whole microseconds per quarter note: 120 BPM becomes 500000 and 96
    // BPM becomes 625000, both without a remainder.
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    double tick = 0.0;

    for (const int pitch : pitches)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), tick);
        // At 480 ticks to the quarter note, each note ends on the very tick where the next one
        // starts.
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), tick + 480.0);
        tick += 480.0;
    }

    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    out.truncate();
    midi.writeTo (out);
    return file;
}

// The pitches are sorted, so a test compares which notes are there and not the order the store
// keeps them in. A pitch that occurs twice is listed twice.
std::vector<int> pitchesOf (const NoteSequence& store)
{
    std::vector<int> pitches;

    for (const auto& note : store.copyNotes())
        pitches.push_back (note.pitch);

    std::sort (pitches.begin(), pitches.end());
    return pitches;
}

/** The stand-alone window's processor and editor, whose imports also take a MIDI file's tempo. */
struct StandaloneNoteFiles : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A processor takes its wrapper type from this setting in its constructor. It must
        // therefore be set before the processor is made and put back right after, or processors
        // made later would count as stand-alone too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        standalone = std::make_unique<VelmoraAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        standaloneEditor = std::make_unique<VelmoraAudioProcessorEditor> (*standalone);
        // The lambdas fill the base fixture's own lists and use its nextChoice, so a test reads
        // the same members for either editor. The chooser answers at once, without a dialog.
        standaloneServices.launchChooser = [this] (const VelmoraAudioProcessorEditor::ChooserRequest& request,
                                                   VelmoraAudioProcessorEditor::ChooserResult onResult)
        {
            choosers.push_back (request);
            onResult (nextChoice);
        };
        standaloneServices.showAlert = [this] (const juce::String& t, const juce::String& m)
        { alerts.add (t + "|" + m); };
        standaloneServices.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        // Installed last, so the set of callbacks is complete when the editor receives it.
        standaloneServices.install (*standaloneEditor);
    }

    void TearDown() override
    {
        // The editor was built on the processor and has to go before it. Both go before the base
        // fixture takes down what it set up.
        standaloneEditor.reset();
        standalone.reset();
        EditorFixture::TearDown();
    }

    // Null when no alert is open, and also when the open one isn't a ConfirmDialog.
    ConfirmDialog* question() const { return dynamic_cast<ConfirmDialog*> (standaloneEditor->getInWindowAlert()); }

    // The key goes straight to the roll through the Component interface, so the test needs no
    // keyboard focus. The result says whether the roll used the key.
    bool pressOnTheRoll (const juce::KeyPress& key)
    {
        return static_cast<juce::Component&> (standaloneEditor->getPianoRoll()).keyPressed (key);
    }

    // The order of these members matters if TearDown hasn't reset them: they are destroyed from
    // the last to the first, so the editor goes before its services and its processor.
    std::unique_ptr<VelmoraAudioProcessor> standalone;
    editortest::ScriptedServices standaloneServices;
    std::unique_ptr<VelmoraAudioProcessorEditor> standaloneEditor;
};
} // namespace

// With a second pattern open, an import fills that pattern and leaves pattern 1 alone; replacing its notes asks
// first, a cancel changes nothing and takes no undo step, and a confirmed replace is one undo step.
TEST_F (NoteFiles, ImportGoesIntoTheOpenPatternAndAsksBeforeReplacingItsNotes)
{
    auto& first = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (first, 40, 0.0, 1.0);
    NoteEdits::addNoteAt (first, 41, 1.0, 1.0);

    auto& verse = processor.getDocument().getArrangement().addPattern ("Verse", 16.0);
    editor->getPlaylistPage().selectPattern (verse.id, 0.0);
    // Imports go into the pattern the roll has open. If the roll hadn't switched to Verse, the
    // notes below would land in pattern 1 and the rest of the test would mean nothing.
    ASSERT_EQ (editor->getPianoRoll().getWorkingCopy().getStore(), verse.sequence);
    auto& open = *verse.sequence;

    nextChoice = writeMidiFile (documents.getChildFile ("riff.mid"), 120.0, { 60, 62, 64 });
    editor->getFiles().showImportChooser();
    finishFileWork();
    EXPECT_EQ (shownConfirmation(), nullptr) << "an empty pattern loses nothing";
    EXPECT_EQ (pitchesOf (open), (std::vector<int> { 60, 62, 64 }));
    EXPECT_EQ (pitchesOf (first), (std::vector<int> { 40, 41 })) << "pattern 1 is left alone";

    // A second import would replace the three notes: it asks, and Cancel changes nothing
    const int undoStates = open.getNumUndoStates();
    // The version would show a write that happens to leave the same pitches, and the undo count
    // would show a step that changes nothing.
    const auto version = open.getVersion();
    nextChoice = writeMidiFile (documents.getChildFile ("other.mid"), 120.0, { 70, 71 });
    editor->getFiles().showImportChooser();
    finishFileWork();
    auto* question = shownConfirmation();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->isDestructive());
    EXPECT_EQ (question->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (question->getConfirmButton()->getButtonText(), "Replace");
    ASSERT_TRUE (answerConfirmation (false));
    // Work queued by the answer would run in these 20 ms, so the checks that follow also cover a
    // late change.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (shownConfirmation(), nullptr);
    EXPECT_EQ (open.getVersion(), version);
    EXPECT_EQ (open.getNumUndoStates(), undoStates);
    EXPECT_EQ (pitchesOf (open), (std::vector<int> { 60, 62, 64 }));

    // Replace: the new notes in one undo step, and Ctrl+Z on the roll brings the old ones back
    editor->getFiles().showImportChooser();
    // nextChoice still names other.mid, so this is the import cancelled above, now answered with
    // Replace.
    finishFileWork();
    ASSERT_TRUE (answerConfirmation (true));
    EXPECT_EQ (pitchesOf (open), (std::vector<int> { 70, 71 }));
    EXPECT_EQ (open.getNumUndoStates(), undoStates + 1);
    EXPECT_EQ (pitchesOf (first), (std::vector<int> { 40, 41 }));
    EXPECT_TRUE (static_cast<juce::Component&> (editor->getPianoRoll())
                     .keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (pitchesOf (open), (std::vector<int> { 60, 62, 64 }));
    EXPECT_TRUE (alerts.isEmpty());
}

// In the stand-alone window an import also takes the MIDI file's tempo: a changed tempo is asked about as a
// replacement too, and one Ctrl+Z brings back the notes and the tempo together (Ctrl+Shift+Z both again).
TEST_F (StandaloneNoteFiles, ReplacingTheTempoAsksAndOneUndoBringsBackTheNotesAndTheTempo)
{
    auto& settings = standalone->getSettings();
    settings.tempoBpm.store (120.0);
    // The store holds the notes, while the tempo lives in the settings. One undo therefore has to
    // restore two separate places, and the test looks at both after each step.
    auto* open = standaloneEditor->getPianoRoll().getWorkingCopy().getStore();
    ASSERT_NE (open, nullptr);

    // Same tempo into an empty pattern: nothing is replaced, nothing asked
    nextChoice = writeMidiFile (documents.getChildFile ("same.mid"), 120.0, { 50 });
    standaloneEditor->getFiles().showImportChooser();
    finishFileWork (standaloneEditor.get());
    EXPECT_EQ (question(), nullptr);
    EXPECT_EQ (pitchesOf (*open), (std::vector<int> { 50 }));

    // Another tempo: the question names the notes and the tempo it replaces
    nextChoice = writeMidiFile (documents.getChildFile ("slow.mid"), 96.0, { 60, 67 });
    standaloneEditor->getFiles().showImportChooser();
    finishFileWork (standaloneEditor.get());
    ASSERT_NE (question(), nullptr);
    // Title and message are joined, so the checks hold whichever of them states a fact. The words
    // "1 note of" count what would be lost, the single note 50, and not the two notes in the file.
    const auto asked = question()->getTitle() + " " + question()->getMessage();
    EXPECT_TRUE (asked.contains ("slow.mid")) << asked;
    EXPECT_TRUE (asked.contains ("1 note of")) << asked;
    EXPECT_TRUE (asked.contains ("120.00 BPM")) << asked;
    EXPECT_TRUE (asked.contains ("96.00 BPM")) << asked;

    // Cancel must keep both halves: a tempo taken over while the question was still open would
    // show up as 96 here.
    question()->answer (false);
    EXPECT_DOUBLE_EQ (settings.tempoBpm.load(), 120.0);
    EXPECT_EQ (pitchesOf (*open), (std::vector<int> { 50 }));

    standaloneEditor->getFiles().showImportChooser();
    finishFileWork (standaloneEditor.get());
    ASSERT_NE (question(), nullptr);
    question()->answer (true);
    // The tempo is worked out from the file's microseconds, 60000000 / 625000 = 96, so it is
    // compared with a small tolerance. The tempo of 120 that undo brings back is a stored value
    // and is compared more strictly.
    EXPECT_NEAR (settings.tempoBpm.load(), 96.0, 1.0e-6);
    EXPECT_EQ (pitchesOf (*open), (std::vector<int> { 60, 67 }));

    EXPECT_TRUE (pressOnTheRoll (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_DOUBLE_EQ (settings.tempoBpm.load(), 120.0);
    EXPECT_EQ (pitchesOf (*open), (std::vector<int> { 50 }));

    EXPECT_TRUE (
        pressOnTheRoll (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR (settings.tempoBpm.load(), 96.0, 1.0e-6);
    EXPECT_EQ (pitchesOf (*open), (std::vector<int> { 60, 67 }));

    // An older step of the pattern undoes its notes alone
    EXPECT_TRUE (pressOnTheRoll (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    // The undo before this one takes back the replacement again, to note 50 at 120 BPM. This one
    // takes back the first import, which left the tempo as it was, so the pattern is empty and 120
    // stays.
    EXPECT_TRUE (pressOnTheRoll (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (pitchesOf (*open).empty());
    EXPECT_DOUBLE_EQ (settings.tempoBpm.load(), 120.0);
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (NoteFiles, AFileWithoutPlayableNotesChangesNothing)
{
    auto& store = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const auto version = store.getVersion();

    const auto file = documents.getChildFile ("broken.mpe");
    // The JSON is well formed, but lengths of 0 and -2 beats leave no note to play. The message
    // names the file, and the store must not even get a new version.
    ASSERT_TRUE (file.replaceWithText (
        R"({ "notes": [ { "noteNumber": 60, "lengthBeats": 0 }, { "noteNumber": 61, "lengthBeats": -2 } ] })"));
    nextChoice = file;
    editor->getFiles().showImportChooser();
    finishFileWork();

    EXPECT_EQ (alerts, juce::StringArray ("Import|No notes found in: broken.mpe"));
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (store.getVersion(), version);

    nextChoice = documents.getChildFile ("gone.mid");
    editor->getFiles().showMergeChooser();
    finishFileWork();
    EXPECT_EQ (alerts.size(), 1); // a path that does not exist says nothing
}

TEST_F (NoteFiles, MpeExportImportsBackWithItsCurves)
{
    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportBendRange", 48);
    auto& store = processor.getDocument().getMainSequence();
    const auto original = bentNote (62, 1.0);
    store.addNote (original);

    const auto file = documents.getChildFile ("take.mid");
    // One path serves both choosers, so the import reads exactly what the export wrote.
    nextChoice = file;
    editor->getFiles().showExportMidiChooser();
    finishFileWork();
    editor->getFiles().showImportChooser();
    finishFileWork();
    // The original note is still in the pattern, so the import asks first. The one note left
    // afterwards is the one from the file.
    ASSERT_TRUE (answerConfirmation (true));

    ASSERT_EQ (NoteEdits::noteCount (store), 1);
    const auto back = store.copyNotes()[0];
    EXPECT_EQ (back.pitch, 62);
    EXPECT_NEAR (back.start, 1.0, 1.0e-9);
    EXPECT_NEAR (back.length, 1.0, 1.0e-9);

    for (int k = 0; k < 40; ++k)
    {
        // The samples run from 0 to 39 / 40 = 0.975, so the very end of the curves isn't compared.
        const double t = k / 40.0;
        // A MIDI bend has 14 bits, 8192 steps to each side, so with a range of 48 semitones one
        // step is 48 / 8192, about 0.0059 semitones. Pressure has 7 bits, so its step is 1 / 127,
        // about 0.0079. The extra 1.0e-9 leaves room for floating-point rounding.
        EXPECT_NEAR (evalPitchCurve (back.pitchPoints, t), evalPitchCurve (original.pitchPoints, t),
                     48.0 / 8192.0 + 1.0e-9)
            << t;
        EXPECT_NEAR (evaluatePointCurve (back.pressurePoints, t), evalLaneCurve (original.pressurePoints, t),
                     1.0 / 127.0 + 1.0e-9)
            << t;
    }
}

TEST_F (NoteFiles, TheExportMenuWritesAnMpeFileThatImportsBackTheSame)
{
    auto& store = processor.getDocument().getMainSequence();
    store.addNote (bentNote (62, 1.0));
    store.addNote (bentNote (65, 3.0));
    // The loop is kept in the settings and not in the sequence. The values 16 and 2 are looked up
    // in the file's root below, which shows that the export writes the loop beside the notes.
    processor.getSettings().loopEndBeat = 16.0;
    processor.getSettings().loopCount = 2.0;

    choosers.clear();
    nextChoice = documents.getChildFile ("take.txt");
    editor->getFiles().handleExportMenuResult (1);
    finishFileWork();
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
    // The curve points are stored as points and not as MIDI steps, so they must match exactly,
    // without the tolerance a MIDI round trip needs.
    EXPECT_EQ (back[0].pitchPoints, bentNote (62, 1.0).pitchPoints);

    // A folder in the way: the failure is said, and other results do nothing
    choosers.clear();
    const auto blocked = documents.getChildFile ("blocked.mpe");
    ASSERT_TRUE (blocked.createDirectory());
    // The file inside keeps the folder from being removed as an empty one, and it shows afterwards
    // that the failed export left the folder's contents alone.
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("x"));
    editor->getFiles().writeMpeFile (blocked);
    finishFileWork();
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    // The search takes files only and doesn't enter folders, so the 1 is take.mpe; the folder
    // blocked.mpe and the file in it aren't counted.
    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
    EXPECT_TRUE (alerts[0].startsWith ("Export MPE Scrivet|"));
    editor->getFiles().handleExportMenuResult (7);
    EXPECT_TRUE (choosers.empty());
}

// A file that takes long to read (here a pipe that nothing writes yet) is read beside the window: the roll stays
// usable, a card says what is read with a Cancel, and Cancel leaves the notes as they were.
TEST_F (NoteFiles, ALongReadShowsItsCardAndCancelLeavesTheNotes)
{
    auto& store = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (store, 40, 0.0, 1.0);
    const auto version = store.getVersion();

    const auto pipe = documents.getChildFile ("slow.mpe");
    // Opening a named pipe for reading normally blocks until something opens it for writing. The
    // read thus stays unfinished for as long as the test needs, without a huge file or a timed
    // delay.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    nextChoice = pipe;
    editor->getFiles().showImportChooser();
    EXPECT_TRUE (editor->getFiles().isFileWorkRunning()) << "the chooser's answer returns at once";

    // The card doesn't have to be there at once: the loop gives it up to 100 times 10 ms, one
    // second, and ends as soon as it appears.
    for (int i = 0; i < 100 && editor->getFiles().getFileWorkCard() == nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    auto* card = editor->getFiles().getFileWorkCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), editor.get());
    auto* progress = dynamic_cast<FileWorkProgress*> (card->getContent());
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (progress->getText(), "Reading slow.mpe");

    // A second file while the first is read waits its turn
    editor->getFiles().showMergeChooser();
    EXPECT_EQ (NoteEdits::noteCount (store), 1);

    // The click lands in the middle of the card's dismiss area. The work must count as ended right
    // away, although nothing has been written to the pipe yet, and card isn't used after this
    // line.
    card->mouseDown (headertest::mouseAt (*card, card->getDismissBounds().getCentre()));
    EXPECT_EQ (editor->getFiles().getFileWorkCard(), nullptr);
    EXPECT_FALSE (editor->getFiles().isFileWorkRunning());

    // The pipe ends with notes in it: they come too late and change nothing
    {
        // The braces close the writer, which gives a reader its end of file and lets the abandoned
        // read finish. The text holds a playable note of pitch 70, so a late result that was still
        // used would show as a second note or as a question.
        juce::FileOutputStream writer (pipe);
        writer.writeText (R"({ "notes": [ { "noteNumber": 70, "startBeat": 0, "lengthBeats": 1 } ] })", false, false,
                          nullptr);
    }

    // A late result needs messages to run before it can do harm, so the loop runs them for 50
    // times 10 ms, half a second. Checking straight after the write would prove little.
    for (int i = 0; i < 50; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (store.getVersion(), version);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_EQ (shownConfirmation(), nullptr);
    EXPECT_TRUE (alerts.isEmpty());
}

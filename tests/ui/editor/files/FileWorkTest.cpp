// Files read and written beside the message thread: notes files dropped on the roll, and the MIDI and MPE exports.
// The window keeps answering while the work runs, a card with a Cancel shows when it lasts, and Cancel leaves the
// notes and the files as they were.

#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/io/NotesFile.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/RollComponentTree.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::ui;

using namespace editortest;

using FileWorkTest = EditorFixture;

namespace
{
NoteData curvedNote (int pitch, double start)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = 1.0;

    for (int k = 0; k < 64; ++k)
    {
        const double t = k / 63.0;
        n.pitchPoints.emplace_back (t, 2.0 * std::sin (t * 6.28318));
        n.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::sin (t * 9.0));
    }

    n.pressureEdited = true;
    return n;
}

void addCurvedNotes (NoteSequence& store, int count)
{
    NoteSequence::ScopedBatch batch (store);

    for (int i = 0; i < count; ++i)
        store.addNote (curvedNote (36 + i % 48, i * 0.125));
}

juce::FileDragAndDropTarget& dropTarget (PianoRollEditor& roll) { return roll; }

/** A drag over the roll and its drop, as the window calls the roll's drop methods. */
void dragAndDrop (PianoRollEditor& roll, const juce::File& file, int x, int y)
{
    const juce::StringArray files { file.getFullPathName() };
    ASSERT_TRUE (dropTarget (roll).isInterestedInFileDrag (files));
    dropTarget (roll).fileDragEnter (files, x - 20, y);
    dropTarget (roll).fileDragMove (files, x, y);
    dropTarget (roll).filesDropped (files, x, y);
}

void runMessageLoop (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** Writes bytes into a pipe as a slow source would at last, once its reader has opened it, and ends it. */
void feedPipe (const juce::File& pipe, const juce::MemoryBlock& bytes)
{
    const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY);
    ASSERT_GE (fd, 0);
    EXPECT_EQ (::write (fd, bytes.getData(), bytes.getSize()), (ssize_t) bytes.getSize());
    ::close (fd);
}

/** Runs the message loop until the last file work's answer came, delivered or not (at most 10 s). */
void waitForTheWorkToEnd (ScrivetFileCommands& files)
{
    for (int i = 0; i < 1000 && ! files.hasFileWorkEnded(); ++i)
        runMessageLoop (10);
}

juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

void paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paintEntireComponent (g, false);
}

/** The notes of a MIDI file as python3-mido reads them: note-ons with a velocity. */
int midoNoteOns (const juce::File& file)
{
    const char* script = R"PY(
import sys, mido
f = mido.MidiFile(sys.argv[1])
print(sum(1 for t in f.tracks for m in t if m.type == 'note_on' and m.velocity > 0))
)PY";
    juce::ChildProcess process;
    const juce::File system ("/usr/bin/python3");
    const auto python = system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");

    if (! process.start (juce::StringArray { python, "-c", script, file.getFullPathName() }))
        return -1;

    const auto output = process.readAllProcessOutput().trim();
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0 ? output.getIntValue() : -1;
}
} // namespace

// A MIDI, ".mpe" or ".vlnotes" file dropped on the roll is read beside the message thread: the drop returns before
// the notes land, and they land in one undo step once read.
TEST_F (FileWorkTest, NotesFilesDroppedOnTheRollAreReadBesideTheWindowAndLandInOneUndoStep)
{
    const auto midi = documents.getChildFile ("riff.mid");
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
        track.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 64), 960.0);
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);
        juce::FileOutputStream out (midi);
        ASSERT_TRUE (file.writeTo (out));
    }

    const auto mpe = documents.getChildFile ("take.mpe");
    ASSERT_TRUE (writeMpeNotesFile (mpe, { curvedNote (62, 0.0), curvedNote (65, 1.0), curvedNote (69, 2.0) }, {}));
    const auto vlnotes = documents.getChildFile ("Riff.vlnotes");
    juce::String error;
    ASSERT_TRUE (saveNotesFile (vlnotes, { curvedNote (50, 4.0) }, {}, error)) << error;

    struct Case
    {
        juce::File file;
        int notes;
    };

    auto& roll = editor->getPianoRoll();
    auto& store = processor.getDocument().getMainSequence();

    for (const auto& c : { Case { midi, 2 }, Case { mpe, 3 }, Case { vlnotes, 1 } })
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        const int before = NoteEdits::noteCount (store);
        const int undoBefore = store.undoDepth();

        dragAndDrop (roll, c.file, 300, 300);
        EXPECT_TRUE (editor->getFiles().isFileWorkRunning()) << "the drop returns before the file is read";
        EXPECT_EQ (NoteEdits::noteCount (store), before);

        finishFileWork();
        EXPECT_EQ (NoteEdits::noteCount (store), before + c.notes);
        EXPECT_EQ (store.undoDepth(), undoBefore + 1);
        EXPECT_EQ ((int) roll.getWorkingCopy().notes.size(), before + c.notes);
    }

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_EQ (editor->getFiles().getFileWorkCard(), nullptr);
}

// A dropped file that takes long to read (a pipe nothing writes yet): the window answers meanwhile, its card names
// the file with a Cancel, and Cancel leaves the notes as they were when the file comes after all. A Scrivet opened
// while a drop is read takes none of its notes either.
TEST_F (FileWorkTest, ALongDropReadKeepsTheWindowAnsweringAndCancelLeavesTheNotes)
{
    auto& roll = editor->getPianoRoll();
    auto& store = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (store, 40, 0.0, 1.0);
    const auto version = store.getVersion();

    const auto pipe = documents.getChildFile ("slow.mpe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    dragAndDrop (roll, pipe, 300, 300);
    EXPECT_TRUE (editor->getFiles().isFileWorkRunning());

    // The message thread goes on: the card comes after a few frames, the roll paints and takes its keys
    for (int i = 0; i < 100 && editor->getFiles().getFileWorkCard() == nullptr; ++i)
        runMessageLoop (10);

    auto* card = editor->getFiles().getFileWorkCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), editor.get());
    auto* progress = dynamic_cast<FileWorkProgress*> (card->getContent());
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (progress->getText(), "Reading slow.mpe");
    paintRoll (roll);
    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0)));

    // Another file waits its turn
    nextChoice = pipe;
    editor->getFiles().showMergeChooser();
    EXPECT_TRUE (statuses.contains ("Still reading a file: wait for it, or cancel it"));

    card->mouseDown (headertest::mouseAt (*card, card->getDismissBounds().getCentre()));
    EXPECT_EQ (editor->getFiles().getFileWorkCard(), nullptr);
    EXPECT_FALSE (editor->getFiles().isFileWorkRunning());
    EXPECT_EQ (statuses.strings.getLast(), "Import cancelled: the notes are as they were");

    // The pipe ends with notes in it: they come too late and change nothing
    const juce::String late (R"({ "notes": [ { "noteNumber": 70, "startBeat": 0, "lengthBeats": 1 } ] })");
    feedPipe (pipe, juce::MemoryBlock (late.toRawUTF8(), late.getNumBytesAsUTF8()));
    waitForTheWorkToEnd (editor->getFiles());
    EXPECT_EQ (store.getVersion(), version);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);

    // A file whose read ends after the host set another state adds nothing to it
    const auto riff = documents.getChildFile ("riff.mpe");
    ASSERT_TRUE (writeMpeNotesFile (riff, { curvedNote (72, 0.0) }, {}));
    juce::MemoryBlock notesBytes;
    ASSERT_TRUE (riff.loadFileAsData (notesBytes));
    const auto slowNotes = documents.getChildFile ("later.mpe");
    ASSERT_EQ (mkfifo (slowNotes.getFullPathName().toRawUTF8(), 0600), 0);

    // Dropped without the drag's own preview read, which would share the pipe
    dropTarget (roll).filesDropped ({ slowNotes.getFullPathName() }, 300, 300);
    ASSERT_TRUE (editor->getFiles().isFileWorkRunning());

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    const auto afterRead = store.getVersion();
    feedPipe (slowNotes, notesBytes);
    finishFileWork();
    EXPECT_EQ (store.getVersion(), afterRead);
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_TRUE (statuses.strings.getLast().contains ("another Scrivet was opened")) << statuses.strings.getLast();

    // The same file read with nothing in between lands
    dropTarget (roll).filesDropped ({ slowNotes.getFullPathName() }, 300, 300);
    feedPipe (slowNotes, notesBytes);
    finishFileWork();
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

// The exports write the notes as they were when the user chose the file: the command returns at once, and notes
// changed while the file is written are not in it. The MIDI file reads in python3-mido.
TEST_F (FileWorkTest, ExportsWriteTheNotesAsTheyWereWhenChosen)
{
    auto& roll = editor->getPianoRoll();
    auto& store = processor.getDocument().getMainSequence();

    if (roll.getWidth() < 600 || roll.getHeight() < 500)
        roll.setSize (1046, 760);

    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportMidiRange", 0);

    struct Case
    {
        const char* name;
        std::function<void()> choose;
        std::function<int (const juce::File&)> notesIn;
    };

    const std::vector<Case> cases {
        { "take.mid",
          [this, &roll]
          {
              // File > Export..., then the panel's export button
              editor->getMenus().handleFileMenuResult (23);
              paintRoll (roll);
              const auto button = roll.getPanels().getExportPanel().getAreas().exportButton.getCentre();
              testsupport::treeMouseDown (roll, pressAt (roll, button));
              testsupport::treeMouseUp (roll, pressAt (roll, button));
          },
          [] (const juce::File& f) { return midoNoteOns (f); } },
        { "take.mpe", [this] { editor->getFiles().handleExportMenuResult (1); },
          [] (const juce::File& f) { return (int) readNotesFile (f.getFullPathName()).size(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteEdits::clearNotes (store);
        addCurvedNotes (store, 3);
        roll.getWorkingCopy().syncNotesFromStore();

        nextChoice = documents.getChildFile (c.name);
        c.choose();
        EXPECT_TRUE (editor->getFiles().isFileWorkRunning()) << "the command returns before the file is written";
        EXPECT_FALSE (nextChoice.existsAsFile());

        // Edits while the file is written are not in it
        addCurvedNotes (store, 5);
        finishFileWork();
        ASSERT_TRUE (nextChoice.existsAsFile());
        EXPECT_EQ (c.notesIn (nextChoice), 3);
    }

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, "*").size(), 2) << "no temporary file is left";
    getAppSettings().setInt ("exportMidiFormat", -1);
}

// An export that lasts shows its card with a Cancel while the window answers; Cancel writes no file, and a file
// that was there already stays as it was.
TEST_F (FileWorkTest, ALongExportShowsItsCardAndCancelLeavesNoFile)
{
    auto& store = processor.getDocument().getMainSequence();
    getAppSettings().setInt ("exportMidiFormat", 3);
    getAppSettings().setInt ("exportMidiRange", 0);

    struct Case
    {
        const char* name;
        bool existing;
        int firstNoteCount; ///< the ".mpe" text takes far longer per note than the MIDI bytes
        std::function<void (const juce::File&)> exportTo;
    };

    const std::vector<Case> cases {
        { "long.mid", false, 20000, [this] (const juce::File& f) { editor->getFiles().exportMidiTo (f); } },
        { "long.mpe", true, 1000, [this] (const juce::File& f) { editor->getFiles().writeMpeFile (f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = documents.getChildFile (c.name);

        if (c.existing)
            ASSERT_TRUE (file.replaceWithText ("an older export"));

        // Notes enough that the write lasts past the card's few frames on this machine
        HouseModal* card = nullptr;
        NoteEdits::clearNotes (store);

        for (int notes = c.firstNoteCount; card == nullptr && notes <= 640000; notes *= 2)
        {
            addCurvedNotes (store, notes - NoteEdits::noteCount (store));
            editor->getPianoRoll().getWorkingCopy().syncNotesFromStore();
            c.exportTo (file);
            ASSERT_TRUE (editor->getFiles().isFileWorkRunning());

            while (editor->getFiles().isFileWorkRunning() && (card = editor->getFiles().getFileWorkCard()) == nullptr)
                runMessageLoop (5);

            if (card == nullptr && c.existing)
                ASSERT_TRUE (file.replaceWithText ("an older export"));
            else if (card == nullptr)
                ASSERT_TRUE (file.deleteFile());
        }

        ASSERT_NE (card, nullptr);
        auto* progress = dynamic_cast<FileWorkProgress*> (card->getContent());
        ASSERT_NE (progress, nullptr);
        EXPECT_EQ (progress->getText(), "Writing " + juce::String (c.name));
        paintRoll (editor->getPianoRoll());

        card->mouseDown (headertest::mouseAt (*card, card->getDismissBounds().getCentre()));
        EXPECT_EQ (editor->getFiles().getFileWorkCard(), nullptr);
        EXPECT_EQ (statuses.strings.getLast(), "Export cancelled: no file was written");

        waitForTheWorkToEnd (editor->getFiles());
        EXPECT_TRUE (editor->getFiles().hasFileWorkEnded());
        EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, ".*").size(), 0)
            << "the temporary file goes";

        if (c.existing)
            EXPECT_EQ (file.loadFileAsString(), "an older export");
        else
            EXPECT_FALSE (file.exists());

        file.deleteFile();
    }

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    getAppSettings().setInt ("exportMidiFormat", -1);
}

// File > Open reads and checks the chosen Scrivet beside the message thread: a read that lasts shows its card, and
// Cancel asks nothing and leaves the open Scrivet as it is.
TEST_F (FileWorkTest, ALongOpenReadShowsItsCardAndCancelAsksNothing)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    int asked = 0;
    services.askOpenChoice = [&asked] (const juce::String&, VelmoraAudioProcessorEditor::OpenChoiceResult r)
    {
        ++asked;
        r (1, false, false);
    };

    settleTheWindow();
    const auto before = state();
    const auto pipe = documents.getChildFile ("slow.vl");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    nextChoice = pipe;
    editor->getFiles().showOpenScrivetChooser();
    EXPECT_TRUE (editor->getFiles().isFileWorkRunning()) << "the chooser's answer returns at once";

    for (int i = 0; i < 100 && editor->getFiles().getFileWorkCard() == nullptr; ++i)
        runMessageLoop (10);

    auto* card = editor->getFiles().getFileWorkCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Opening");
    auto* progress = dynamic_cast<FileWorkProgress*> (card->getContent());
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (progress->getText(), "Reading slow.vl");

    card->mouseDown (headertest::mouseAt (*card, card->getDismissBounds().getCentre()));
    EXPECT_EQ (statuses.strings.getLast(), "Open cancelled: the Scrivet is as it was");

    // The file comes whole after all: too late, nothing is asked
    juce::MemoryBlock whole;
    processor.getStateInformation (whole);
    feedPipe (pipe, whole);
    waitForTheWorkToEnd (editor->getFiles());
    EXPECT_EQ (asked, 0);
    EXPECT_EQ (state(), before);
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

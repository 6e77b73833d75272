/*
 * Drives the editor's Scrivet file commands end to end against files on disk: saving, saving under
 * a new name, opening through the dialog and dropping files on the piano roll. Tests act through
 * the fixture's editor, then check the document, the settings, the files and the lists the fixture
 * fills with alerts, toasts, status lines and chooser requests. These lists grow through a test,
 * so several tests clear them before the step they examine. Opening has two stages:
 * openScrivetFile starts the work and finishFileWork completes it, and after that a dialog or an
 * alert can be looked for. Where the dialog itself is not the subject, a scripted askOpenChoice
 * answers in its place.
 */
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/files/ScrivetOpenDialog.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"

using namespace velmora::ui;

using namespace editortest;

using ScrivetFiles = EditorFixture;

namespace
{
// Looks through the direct children of the editor and returns the first open dialog, or null when
// there is none. The tests rely on both answers: a pointer proves that the editor asked, and null
// proves that the dialog has left the editor.
ScrivetOpenDialog* findOpenDialog (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* dialog = dynamic_cast<ScrivetOpenDialog*> (child))
            return dialog;

    return nullptr;
}
} // namespace

// Saves one note and a bend range of 24 from the fixture's processor, then opens the file in a
// second processor and editor. The second pair starts with none of this data, so whatever it shows
// at the end must have come through the file.
TEST_F (ScrivetFiles, SaveAsThenOpenRoundTripsTheDocument)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 64, 1.0, 2.0);
    processor.getSettings().monoBendRange = 24;

    const auto file = documents.getChildFile ("Song.vl");
    saveAs (file);

    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), file);
    EXPECT_EQ (getAppSettings().paths().getRecentScrivets()[0], file.getFullPathName());
    // The stored version equals the sequence's current version after a save, which marks the notes
    // as having no unsaved edits. The same equality is checked after the open below.
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), processor.getDocument().getMainSequence().getVersion());
    EXPECT_EQ (statuses, juce::StringArray ("Saved Song.vl"));
    EXPECT_TRUE (toasts.isEmpty()); // Save As shows no toast
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Save Scrivet");
    EXPECT_EQ (choosers[0].pattern, "*.vl");
    EXPECT_TRUE (choosers[0].saveMode);

    // The file is exactly the state block, and no temporary sibling is left behind.
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // The search does not go into subfolders and counts every file, so a leftover temporary file
    // beside Song.vl would make the count 2.
    EXPECT_EQ (documents.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);

    // Locals are destroyed in reverse order, so the editor goes before the processor and services
    // it was built on. Keep the three declarations in this order.
    VelmoraAudioProcessor other;
    editortest::ScriptedServices otherServices;
    VelmoraAudioProcessorEditor otherEditor (other);
    // The second editor's alerts go into the fixture's own list, so the isEmpty check further down
    // covers both editors.
    otherServices.showAlert = [this] (const juce::String& t, const juce::String& m) { alerts.add (t + "|" + m); };
    otherServices.install (otherEditor);
    otherEditor.getFiles().openScrivetFile (file.getFullPathName());
    finishFileWork (&otherEditor);

    // The open dialog asks first; Return takes everything
    auto* dialog = findOpenDialog (otherEditor);
    ASSERT_NE (dialog, nullptr);
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (findOpenDialog (otherEditor), nullptr);

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_EQ (NoteEdits::noteCount (other.getDocument().getMainSequence()), 1);
    EXPECT_EQ (other.getSettings().monoBendRange.load(), 24);
    EXPECT_EQ (other.getScrivetState().getScrivetFile(), file);
    EXPECT_EQ (otherEditor.getFiles().getLastStoredVersion(), other.getDocument().getMainSequence().getVersion());
}

// The file a Save As writes names itself: its name and path are in its own XML, a read of it takes the file as the
// document, and the next Save writes it again without asking.
TEST_F (ScrivetFiles, TheSavedFileRecordsItsOwnNameAndPathAndTheNextSaveGoesThere)
{
    // Reads a saved file back as its parsed root element. A file that cannot be read and a block
    // that cannot be parsed both give null, and the parser's error text is dropped.
    const auto rootOf = [] (const juce::File& f)
    {
        juce::MemoryBlock data;
        juce::String error;
        return f.loadFileAsData (data) ? ScrivetState::parseStateBlock (data.getData(), (int) data.getSize(), error)
                                       : nullptr;
    };

    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto file = documents.getChildFile ("Night Song.vl");
    saveAs (file);

    auto root = rootOf (file);
    ASSERT_NE (root, nullptr);
    // The display name is the file name without its extension, while scrivetPath holds the full
    // path with it.
    EXPECT_EQ (root->getStringAttribute ("displayName"), "Night Song");
    EXPECT_EQ (root->getStringAttribute ("scrivetPath"), file.getFullPathName());
    EXPECT_EQ (root->getStringAttribute ("dirty"), "0");

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    VelmoraAudioProcessor reader;
    juce::String error;
    // loadStateBlock is given bytes and no file name, so the path checked on the next line can
    // have come from nowhere but the XML inside the block.
    ASSERT_TRUE (reader.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error)) << error;
    EXPECT_EQ (reader.getScrivetState().getScrivetFile(), file);

    // Save (not Save As) goes to the same file, without a chooser
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 64, 1.0, 1.0);
    editor->getFiles().saveScrivet();
    // The count is still 1 from the Save As above, which shows that this Save opened no chooser.
    EXPECT_EQ (choosers.size(), 1u);
    root = rootOf (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("displayName"), "Night Song");
    EXPECT_EQ (root->getStringAttribute ("scrivetPath"), file.getFullPathName());
    ASSERT_NE (root->getChildByName ("Notes"), nullptr);
    // Two notes, pitch 60 from the first save and pitch 64 added before the second, so the file
    // was really written again and not just left in place.
    EXPECT_EQ (root->getChildByName ("Notes")->getNumChildElements(), 2);

    // A Save As to another name: that file names itself, and the first keeps its own name
    const auto copy = documents.getChildFile ("Night Song (copy).vl");
    saveAs (copy);
    EXPECT_EQ (rootOf (copy)->getStringAttribute ("displayName"), "Night Song (copy)");
    EXPECT_EQ (rootOf (copy)->getStringAttribute ("scrivetPath"), copy.getFullPathName());
    EXPECT_EQ (rootOf (file)->getStringAttribute ("scrivetPath"), file.getFullPathName());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), copy);
}

// A missing extension is added, one that differs only in case is kept as typed, and a foreign one
// is replaced, not extended: song.txt becomes song.vl, not song.txt.vl.
TEST_F (ScrivetFiles, SaveAsGivesTheNameTheScrivetExtension)
{
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = { { "song", "song.vl" }, { "song.VL", "song.VL" }, { "song.txt", "song.vl" } };

    for (const auto& c : cases)
    {
        saveAs (documents.getChildFile (c.chosen));
        EXPECT_TRUE (documents.getChildFile (c.written).existsAsFile()) << c.chosen;
        // The first row has already created song.vl, so for the third row the file's existence
        // proves little. The document's name does: the second row left it at song.VL, and it must
        // now read song.vl.
        EXPECT_EQ (processor.getScrivetState().getScrivetFile().getFileName(), c.written) << c.chosen;
    }
}

// Saves the same document with 0, 1 and 3 notes. An empty song is saved like the others and
// reported as "0 notes", and the singular is used for exactly one.
TEST_F (ScrivetFiles, SaveWritesToTheDocumentAndCountsTheNotes)
{
    const auto file = documents.getChildFile ("Tune.vl");
    saveAs (file);
    statuses.clear();

    for (int notes : { 0, 1, 3 })
    {
        NoteEdits::clearNotes (processor.getDocument().getMainSequence());
        // With notes at 3 this gives pitches 60, 61 and 62 starting at 0, 1 and 2. With 0 the loop
        // does not run and the sequence stays cleared.
        for (int i = 0; i < notes; ++i)
            NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60 + i, i, 1.0);

        toasts.clear();
        editor->getFiles().saveScrivet();

        const juce::String count = notes == 1 ? "1 note" : juce::String (notes) + " notes";
        ASSERT_EQ (toasts.size(), 1);
        // The part before the bar is the toast's headline, with two spaces before the count, and
        // the part after it is the folder the file lies in, not the file's own path.
        EXPECT_EQ (toasts[0], "Saved Tune.vl  (" + count + ")|" + documents.getFullPathName());

        VelmoraAudioProcessor reloaded;
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        juce::String error;
        ASSERT_TRUE (reloaded.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error)) << error;
        EXPECT_EQ (NoteEdits::noteCount (reloaded.getDocument().getMainSequence()), notes);
    }

    EXPECT_EQ (choosers.size(), 1u); // only the first Save As asked for a file
}

// A host keeps a large song's state as the packed chunk; its Scrivet file holds the plain block, as files always have.
TEST_F (ScrivetFiles, ALargeSongsFileHoldsThePlainBlock)
{
    NoteSequence::NoteList notes;

    // 2000 notes with 32 pitch points each make 64000 points, enough for the host state to come
    // out packed, which the first check on the chunk confirms. If the song were made smaller, that
    // check could fail before the file is even written. Pitches run from 36 to 83, and k / 31.0
    // spreads the points from 0 to 1 inclusive.
    for (int i = 0; i < 2000; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + i % 48;
        note.start = i * 0.125;
        note.length = 1.0;

        for (int k = 0; k < 32; ++k)
            note.pitchPoints.emplace_back (k / 31.0, std::sin (k * 0.4 + i));

        notes.push_back (std::move (note));
    }

    processor.getDocument().getMainSequence().replaceAllNotes (std::move (notes));
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    // Read as a little-endian integer, the lowest byte is the first in the block: 0x56, 0x43,
    // 0x5A, 0x21 are the characters V, C, Z and !.
    ASSERT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), 0x215A4356u); // "VCZ!"

    const auto file = documents.getChildFile ("Long Song.vl");
    saveAs (file);
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_EQ (juce::ByteOrder::littleEndianInt (data.getData()), 0x21324356u); // "VC2!"
    // JUCE's own reader accepts a block only if it starts with the marker checked above, so this
    // shows that the file can be read without any unpacking step.
    const auto root = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    ASSERT_NE (root, nullptr);
    ASSERT_NE (root->getChildByName ("Notes"), nullptr);
    EXPECT_EQ (root->getChildByName ("Notes")->getNumChildElements(), 2000);
}

TEST_F (ScrivetFiles, SaveWithoutAUsableDocumentAsksForAFile)
{
    // An empty File stands for a chooser that was cancelled. The processor has no document yet, so
    // Save has to ask, and the cancel must pass without an alert.
    nextChoice = juce::File();
    editor->getFiles().saveScrivet();
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (choosers[0].saveMode);

    // A document whose folder has gone turns Save into Save As too.
    const auto folder = documents.getChildFile ("Gone");
    folder.createDirectory();
    saveAs (folder.getChildFile ("A.vl"));
    folder.deleteRecursively();

    nextChoice = juce::File();
    editor->getFiles().saveScrivet();
    // Three choosers in all: the first Save, the Save As into the folder, and the Save after that
    // folder was deleted.
    EXPECT_EQ (choosers.size(), 3u);
    EXPECT_TRUE (alerts.isEmpty());
}

// Saves once to a good place, then tries a place that cannot be written. The document path, the
// recent list and the stored version must all still describe the earlier save.
TEST_F (ScrivetFiles, FailedWriteReportsAndChangesNothing)
{
    const auto readOnly = documents.getChildFile ("Locked");
    ASSERT_TRUE (readOnly.createDirectory());
    const auto old = documents.getChildFile ("Old.vl");
    saveAs (old);
    statuses.clear();
    // Taken before the next note is added. The sequence's version moves on with that edit, so a
    // failed save that recorded it by mistake would show up as a different stored version.
    const auto version = editor->getFiles().getLastStoredVersion();

    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    ASSERT_TRUE (readOnly.setReadOnly (true));

    // Permissions do not bind a superuser: then a file standing where the folder should be fails the
    // write just as surely.
    auto lockedFolder = readOnly;

    // Whether the lock holds is found out by trying to create a file in the folder. If that works,
    // the target is moved below NotAFolder, a plain text file, where no path can have children.
    if (readOnly.getChildFile ("probe").create().wasOk())
    {
        lockedFolder = documents.getChildFile ("NotAFolder");
        ASSERT_TRUE (lockedFolder.replaceWithText ("x"));
    }

    const auto target = lockedFolder.getChildFile ("New.vl");
    saveAs (target);

    EXPECT_FALSE (target.exists());
    EXPECT_EQ (alerts, juce::StringArray ("Save Scrivet|Failed to save scrivet to:\n" + target.getFullPathName()));
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), old);
    // The first entry must still be the earlier file, so a failed target is not put at the head of
    // the recent list.
    EXPECT_EQ (getAppSettings().paths().getRecentScrivets()[0], old.getFullPathName());
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), version);

    // Save of a document inside the locked folder fails the same way and never says "Saved".
    alerts.clear();
    // Sets the document path directly, without any save, so that plain Save goes to the place that
    // cannot be written.
    processor.getScrivetState().setScrivetFile (target);
    editor->getFiles().saveScrivet();
    EXPECT_EQ (alerts.size(), 1);
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_TRUE (toasts.isEmpty());

    // Makes the folder writable again so that its contents can be deleted when the test's files
    // are cleared away.
    readOnly.setReadOnly (false);
}

// Calls writeScrivetFile directly. Its second argument chooses silence: with true a failure is
// told by the return value alone, with false it also raises one alert.
TEST_F (ScrivetFiles, WriteKeepsTheOldFileWhenItFails)
{
    const auto file = documents.getChildFile ("Keep.vl");
    ASSERT_TRUE (file.replaceWithText ("old content"));

    // A target that cannot be replaced (a folder in the way of the temporary file's move) stays as it was.
    const auto blocked = documents.getChildFile ("Blocked.vl");
    ASSERT_TRUE (blocked.createDirectory());
    // A file inside keeps the folder from being empty, so a simple delete of the target cannot
    // clear the way for the move. The file still being there afterwards shows that nothing was
    // removed by force.
    ASSERT_TRUE (blocked.getChildFile ("inside").replaceWithText ("x"));

    EXPECT_FALSE (editor->getFiles().writeScrivetFile (blocked, true, "save"));
    EXPECT_TRUE (alerts.isEmpty()); // silent
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());

    EXPECT_FALSE (editor->getFiles().writeScrivetFile (blocked, false, "save"));
    EXPECT_EQ (alerts.size(), 1);

    EXPECT_TRUE (editor->getFiles().writeScrivetFile (file, false, "save"));
    EXPECT_NE (file.loadFileAsString(), "old content");
}

// Separates two kinds of bad path. An empty string, a folder and a missing file are passed over
// without a word, while a file that exists but holds no Scrivet gives one alert. Neither kind may
// touch the current document.
TEST_F (ScrivetFiles, OpenIgnoresMissingPathsAndRefusesForeignFiles)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    // The window settles before the snapshot is taken, so changes that come with settling cannot
    // appear as a difference when the states are compared at the end.
    settleTheWindow();
    const auto before = state();

    for (const auto& path :
         { juce::String(), documents.getFullPathName(), documents.getChildFile ("missing.vl").getFullPathName() })
        editor->getFiles().openScrivetFile (path);

    EXPECT_TRUE (alerts.isEmpty());

    juce::MemoryBlock foreignXml;
    // This block is well formed in JUCE's binary XML format and has just the wrong root tag, so it
    // gets past the checks that stop plain text and an empty file. It must be refused by its tag.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), foreignXml);

    const juce::File foreign[] = { documents.getChildFile ("text.vl"), documents.getChildFile ("empty.vl"),
                                   documents.getChildFile ("other.vl") };
    ASSERT_TRUE (foreign[0].replaceWithText ("just some words"));
    ASSERT_TRUE (foreign[1].create().wasOk());
    ASSERT_TRUE (foreign[2].replaceWithData (foreignXml.getData(), foreignXml.getSize()));

    for (const auto& f : foreign)
    {
        alerts.clear();
        editor->getFiles().openScrivetFile (f.getFullPathName());
        finishFileWork();
        ASSERT_EQ (alerts.size(), 1) << f.getFileName();
        EXPECT_TRUE (alerts[0].startsWith ("Open Scrivet|")) << alerts[0];
    }

    EXPECT_EQ (state(), before);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), juce::File());
    EXPECT_TRUE (getAppSettings().paths().getRecentScrivets().isEmpty());
    // Still 0, as nothing has been saved or opened in this test.
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), 0u);
}

TEST_F (ScrivetFiles, CancelledOpenChangesNothing)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto file = documents.getChildFile ("Other.vl");
    saveAs (file);
    // Detaches the document and adds a second note, so the live state differs from the file in
    // both path and notes. An open that went ahead despite the cancel would then change the
    // snapshot.
    processor.getScrivetState().setScrivetFile ({});
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 70, 0.0, 1.0);
    settleTheWindow();
    const auto before = state();
    const auto version = editor->getFiles().getLastStoredVersion();

    juce::String askedName;
    // Answers in place of the dialog. The arguments of r are the result, the add toggle and the
    // keep-look toggle; result 0 means cancel.
    services.askOpenChoice = [&askedName] (const juce::String& name, VelmoraAudioProcessorEditor::OpenChoiceResult r)
    {
        askedName = name;
        r (0, false, false);
    };

    editor->getFiles().openScrivetFile (file.getFullPathName());
    finishFileWork();

    EXPECT_EQ (askedName, "Other");
    EXPECT_EQ (state(), before);
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), version);
}

TEST_F (ScrivetFiles, TheDialogShowsTheNameWithoutItsLastExtension)
{
    // The dot in the folder's name matters for the file without an extension. Cutting the full
    // path at its last dot would turn Music.old/Song into Music, so the name must be taken from
    // the file part first.
    const auto folder = documents.getChildFile ("Music.old");
    folder.createDirectory();
    juce::String askedName;
    services.askOpenChoice = [&askedName] (const juce::String& name, VelmoraAudioProcessorEditor::OpenChoiceResult r)
    {
        askedName = name;
        r (0, false, false);
    };

    const struct
    {
        const char* fileName;
        const char* shown;
    } cases[] = { { "My.Song.vl", "My.Song" }, { "Song", "Song" } };

    for (const auto& c : cases)
    {
        const auto f = folder.getChildFile (c.fileName);
        // writeScrivetFile uses the path exactly as given and adds no extension, which is how the
        // bare name Song comes to exist on disk.
        ASSERT_TRUE (editor->getFiles().writeScrivetFile (f, true, "save"));
        editor->getFiles().openScrivetFile (f.getFullPathName());
        finishFileWork();
        EXPECT_EQ (askedName, c.shown);
    }
}

// A render switches the output off for a while, and that must not leak into a file saved
// meanwhile. The file gets the value from before the render, while the live setting stays off
// until restoreOutputAfterRender puts the remembered value back.
TEST_F (ScrivetFiles, SavingDuringARenderKeepsTheOutputSwitchedOn)
{
    ASSERT_TRUE (processor.isOutputEnabled());
    editor->getFiles().switchOutputOffForRender();
    processor.getSettings().outputEnabled.store (false); // what the audio thread does after its fade

    const auto file = documents.getChildFile ("Render.vl");
    saveAs (file);

    EXPECT_FALSE (processor.isOutputEnabled()); // the render still holds the output

    VelmoraAudioProcessor reloaded;
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    juce::String error;
    ASSERT_TRUE (reloaded.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error)) << error;
    EXPECT_TRUE (reloaded.isOutputEnabled());

    editor->getFiles().restoreOutputAfterRender();
    EXPECT_TRUE (processor.isOutputEnabled());

    // A document whose output was off before the render stays off.
    processor.getSettings().outputEnabled.store (false);
    editor->getFiles().switchOutputOffForRender();
    ASSERT_TRUE (editor->getFiles().writeScrivetFile (file, true, "save"));
    // loadFileAsData appends to the block it is given, so without the reset the new file's bytes
    // would follow the old ones and the earlier state would be read again.
    data.reset();
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_TRUE (reloaded.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error)) << error;
    // This processor had its output on from the first load, so false here must have come from the
    // second file.
    EXPECT_FALSE (reloaded.isOutputEnabled());
    editor->getFiles().restoreOutputAfterRender();
    EXPECT_FALSE (processor.isOutputEnabled());
}

// In JUCE, replaceWithData called with zero bytes deletes its target, so an empty state must be
// stopped before it reaches such a write. Save and Save As both have to report it as a failed save
// and leave the existing file alone.
TEST_F (ScrivetFiles, AnEmptyStateNeverDeletesTheDocument)
{
    const auto file = documents.getChildFile ("Precious.vl");
    saveAs (file);
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    statuses.clear();
    toasts.clear();

    // Replaces the source of the state with one that yields an empty block, while the document
    // itself still holds real notes.
    services.fetchState = [] (juce::MemoryBlock& block) { block.reset(); };
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto version = editor->getFiles().getLastStoredVersion();

    editor->getFiles().saveScrivet();

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (alerts, juce::StringArray ("Save Scrivet|Failed to save scrivet to:\n" + file.getFullPathName()));
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_TRUE (toasts.isEmpty());
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), version);

    alerts.clear();
    saveAs (file);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (alerts.size(), 1);
    EXPECT_TRUE (statuses.isEmpty());
}

// The file holds pitch 70 and a bend range of 12, and reset gives the live document pitch 60 and a
// range of 48. Every outcome can therefore be told apart by which of these values survive.
TEST_F (ScrivetFiles, OpenChoicesTakeTheNotesTheSynthOrAddTheNotes)
{
    auto& notes = processor.getDocument().getMainSequence();
    NoteEdits::addNoteAt (notes, 70, 0.0, 1.0);
    processor.getSettings().mpePitchBendRange = 12;
    const auto file = documents.getChildFile ("Other.vl");
    saveAs (file);

    auto reset = [&]
    {
        NoteEdits::clearNotes (notes);
        NoteEdits::addNoteAt (notes, 60, 0.0, 1.0);
        processor.getSettings().mpePitchBendRange = 48;
        processor.getScrivetState().setScrivetFile ({});
        // The recent list is cleared too, since the setup's own Save As has put the file there and
        // would hide whether the open added it.
        getAppSettings().setStringList ("recentScrivets", {});
    };

    auto openWith = [&] (int result, bool add)
    {
        services.askOpenChoice = [=] (const juce::String&, VelmoraAudioProcessorEditor::OpenChoiceResult r)
        { r (result, add, false); };
        editor->getFiles().openScrivetFile (file.getFullPathName());
        finishFileWork();
    };

    // Sorted, so that the comparison depends on which pitches are present and not on the order the
    // sequence keeps them in.
    auto pitches = [&]
    {
        std::vector<int> p;

        for (auto& n : notes.copyNotes())
            p.push_back (n.pitch);

        std::sort (p.begin(), p.end());
        return p;
    };

    // MIDI only: the file's notes, the current synth settings; the file becomes the document
    reset();
    openWith (2, false);
    EXPECT_EQ (pitches(), (std::vector<int> { 70 }));
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 48);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), file);
    EXPECT_EQ (getAppSettings().paths().getRecentScrivets().size(), 1);

    // Synth only: the current notes, the file's synth settings; the document stays as it was
    reset();
    openWith (3, false);
    EXPECT_EQ (pitches(), (std::vector<int> { 60 }));
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 12);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), juce::File());
    EXPECT_TRUE (getAppSettings().paths().getRecentScrivets().isEmpty());

    // Add to the roll: the notes land beside the current ones in one undo step
    reset();
    // Read after reset, because clearing and adding notes there are edits to the same sequence and
    // may change its undo depth.
    const int undoBefore = notes.undoDepth();
    openWith (2, true);
    EXPECT_EQ (pitches(), (std::vector<int> { 60, 70 }));
    EXPECT_EQ (notes.undoDepth(), undoBefore + 1);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), juce::File());
    notes.undo();
    EXPECT_EQ (pitches(), (std::vector<int> { 60 }));
}

// Runs the choices through the real dialog with mouse presses, where the test above scripts the
// answer. Both toggles are pressed as well, and the dialog must stay open until a choice, Cancel
// or a click outside the card ends it.
TEST_F (ScrivetFiles, TheOpenDialogOnARealScrivetTakesEachChoiceAndToggle)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 70, 0.0, 1.0);
    processor.getSettings().mpePitchBendRange = 12;
    const auto file = documents.getChildFile ("Real.vl");
    saveAs (file);

    VelmoraAudioProcessor other;
    editortest::ScriptedServices otherServices;
    VelmoraAudioProcessorEditor otherEditor (other);
    otherEditor.setSize (1200, 800);
    otherServices.showAlert = [this] (const juce::String& t, const juce::String& m) { alerts.add (t + "|" + m); };
    otherServices.install (otherEditor);

    // Presses the centre of an area given in the dialog's own coordinates. The dialog is looked up
    // again for each press, since a press may have closed it. ASSERT_NE leaves just this lambda on
    // failure, not the whole test.
    auto press = [&] (juce::Rectangle<float> area)
    {
        auto* dialog = findOpenDialog (otherEditor);
        ASSERT_NE (dialog, nullptr);
        const auto at = area.getCentre();
        dialog->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                             0.0f, 0.0f, 0.0f, dialog, dialog, juce::Time(), at, juce::Time(), 1,
                                             false));
    };

    auto reset = [&]
    {
        NoteEdits::clearNotes (other.getDocument().getMainSequence());
        NoteEdits::addNoteAt (other.getDocument().getMainSequence(), 60, 0.0, 1.0);
        other.getSettings().mpePitchBendRange = 48;
        other.getScrivetState().setScrivetFile ({});
    };

    // The expected values follow from the setup: one note on each side, a bend range of 12 in the
    // file and 48 live.
    struct Case
    {
        int row;
        bool add, keepLook;
        int notes, bendRange;
        bool becomesDocument;
    };

    // Rows 0, 1 and 2 are everything, notes and synth. Row 1 with add gives 1 + 1 = 2 notes and
    // keeps the range of 48. The file becomes the document for rows 0 and 1 without add. Keep-look
    // changes none of the values checked here: row 1 expects the same with it and without it.
    for (auto c : { Case { 0, false, false, 1, 12, true }, Case { 1, false, false, 1, 48, true },
                    Case { 2, false, false, 1, 12, false }, Case { 1, true, false, 2, 48, false },
                    Case { 0, true, true, 2, 12, false }, Case { 1, false, true, 1, 48, true } })
    {
        reset();
        otherEditor.getFiles().openScrivetFile (file.getFullPathName());
        finishFileWork (&otherEditor);
        auto* dialog = findOpenDialog (otherEditor);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getBounds(), otherEditor.getLocalBounds());

        if (c.add)
            press (dialog->getToggleArea (0));
        if (c.keepLook)
            press (dialog->getToggleArea (1));

        ASSERT_EQ (findOpenDialog (otherEditor), dialog) << "a toggle leaves the dialog open";
        EXPECT_EQ (dialog->addsToRoll(), c.add);
        EXPECT_EQ (dialog->keepsLook(), c.keepLook);
        // A choice takes the dialog out of the editor, so the dialog pointer is not used after
        // this press.
        press (dialog->getChoiceArea (c.row));

        EXPECT_EQ (findOpenDialog (otherEditor), nullptr) << c.row;
        EXPECT_EQ (NoteEdits::noteCount (other.getDocument().getMainSequence()), c.notes)
            << c.row << c.add << c.keepLook;
        EXPECT_EQ (other.getSettings().mpePitchBendRange.load(), c.bendRange) << c.row << c.add << c.keepLook;
        EXPECT_EQ (other.getScrivetState().getScrivetFile() == file, c.becomesDocument) << c.row << c.add;
    }

    // Cancel and a click outside the card change nothing
    for (int outside = 0; outside < 2; ++outside)
    {
        reset();
        otherEditor.getFiles().openScrivetFile (file.getFullPathName());
        finishFileWork (&otherEditor);
        auto* dialog = findOpenDialog (otherEditor);
        ASSERT_NE (dialog, nullptr);
        // The first pass presses Cancel. The second presses the point (4, 4), the centre of the
        // small rectangle, which lies in the editor's corner and well away from the card.
        press (outside == 1 ? juce::Rectangle<float> (2.0f, 2.0f, 4.0f, 4.0f) : dialog->getCancelArea());
        EXPECT_EQ (findOpenDialog (otherEditor), nullptr);
        EXPECT_EQ (NoteEdits::noteCount (other.getDocument().getMainSequence()), 1);
        EXPECT_EQ (other.getSettings().mpePitchBendRange.load(), 48);
    }

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
}

// Dropped files take two routes. A Scrivet goes through the same open dialog as the open command,
// while a notes file is added at once, without a question, to the pattern the roll is showing.
TEST_F (ScrivetFiles, ScrivetAndNotesFilesDroppedOnTheRollOpenAndAdd)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 70, 0.0, 1.0);
    const auto scrivet = documents.getChildFile ("Dropped.vl");
    saveAs (scrivet);

    auto& roll = editor->getPianoRoll();
    roll.getCommands().getDropTargets().filesDropped ({ scrivet.getFullPathName() }, 100, 200);
    finishFileWork();
    auto* dialog = findOpenDialog (*editor);
    ASSERT_NE (dialog, nullptr) << "a dropped Scrivet asks how to open it";
    // Escape cancels the open, so the document still has its one note when the notes file is
    // dropped.
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    // A notes file adds its notes in one undo step; one that cannot be read says so
    NoteData a;
    a.pitch = 64;
    a.start = 2.0;
    a.length = 1.0;
    const auto notesFile = documents.getChildFile ("Riff.vlnotes");
    juce::String error;
    ASSERT_TRUE (saveNotesFile (notesFile, { a }, {}, error)) << error;

    auto& store = processor.getDocument().getMainSequence();
    const int undoBefore = store.undoDepth();
    roll.getCommands().getDropTargets().filesDropped ({ notesFile.getFullPathName() }, 100, 200);
    finishFileWork();
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 1);

    const auto broken = documents.getChildFile ("Broken.vlnotes");
    ASSERT_TRUE (broken.replaceWithText ("not notes"));
    roll.getCommands().getDropTargets().filesDropped ({ broken.getFullPathName() }, 100, 200);
    finishFileWork();
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Notes File|"));
    EXPECT_EQ (NoteEdits::noteCount (store), 1);

    // With another pattern open the notes go there, and the first pattern keeps its own
    auto& chorus = processor.getDocument().getArrangement().addPattern ("Chorus", 16.0);
    // The pattern has to be selected before the drop, because the notes go to the store the roll
    // is working on. The check below makes sure the roll has switched.
    editor->getPlaylistPage().selectPattern (chorus.id, 0.0);
    ASSERT_EQ (roll.getWorkingCopy().getStore(), chorus.sequence);
    roll.getCommands().getDropTargets().filesDropped ({ notesFile.getFullPathName() }, 100, 200);
    finishFileWork();
    EXPECT_EQ (NoteEdits::noteCount (*chorus.sequence), 1);
    // Still the single note from the start, since the earlier drop was undone and the broken file
    // added nothing.
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
}

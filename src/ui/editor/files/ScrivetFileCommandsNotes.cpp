/*
 * Brings notes files into the roll's pattern and writes the MIDI and MPE exports, with the slow
 * part off the message thread. A command gathers what it needs on the message thread, then hands a
 * work closure to startFileWork, directly for reads and through startFileWrite for exports. The
 * work returns a second closure, the answer, which runs back on the message thread and is where
 * the note store, the roll and the alerts are touched. One FileWork serves reads and exports
 * alike, so they exclude each other. Closures that may outlive this object hold a weak reference
 * and test it before using the object.
 */
#include "ui/editor/files/ScrivetFileCommands.h"

#include "engine/settings/PathQuery.h"

#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/HouseModal.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/text/NotesXml.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ScrivetFileCommands::FileWorkCard ScrivetFileCommands::importCard (const juce::File& file, bool merge)
{
    // The promise in the cancel note holds because a read only fills its own buffers; the store
    // changes in the answer, which a cancelled job does not deliver. Dropped files pass merge as
    // false, so their card says "Importing" although their notes are added.
    return { merge ? "Merging" : "Importing", "Reading " + file.getFileName(), "Cancel leaves the notes as they are.",
             juce::String (merge ? "Merge" : "Import") + " cancelled: the notes are as they were" };
}

//==============================================================================
// MIDI export, and Import and Merge of MIDI and ".mpe" notes files.
void ScrivetFileCommands::showExportMidiChooser()
{
    // The title names the export mode in force when the chooser opens. The notes are taken later,
    // in exportMidiTo, so edits made before a file is chosen are in the export.
    ChooserRequest request {
        "Export MIDI File ("
            + exportModeName (editor.getPages().roll->pianoRoll.getPanels().getMidiExport().exportMode()) + ")",
        getAppSettings().paths().getLastBrowseDirectory(), "*.mid", true, false
    };
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& chosen)
                                 {
                                     // An empty file counts as no choice: the remembered folder
                                     // stays and nothing is exported.
                                     if (safeThis == nullptr || chosen == juce::File())
                                         return;

                                     getAppSettings().paths().setLastBrowseDirectory (chosen);
                                     safeThis->exportMidiTo (chosen);
                                 });
}

bool ScrivetFileCommands::exportMidiTo (const juce::File& chosen)
{
    // Another extension is replaced, not kept: "take.v2" becomes "take.mid", and "take" becomes
    // "take.mid" too. "take.MID" stays as it is, since the comparison ignores case.
    const auto destination = chosen.hasFileExtension ("mid") ? chosen : chosen.withFileExtension ("mid");
    const juce::String failure ("Velmora could not save the MIDI file. Check the folder permissions and free space.");

    // The notes as they are now: what changes while the file is written is not in it
    auto snapshot = editor.getPages().roll->pianoRoll.getPanels().getMidiExport().takeExportSnapshot (
        MidiExportRequest::followScope);

    if (! snapshot.has_value())
    {
        // Without a snapshot no work starts, so the alert is raised here with the same text a
        // failed write would use.
        getServices().showAlert ("Export MIDI", failure);
        return false;
    }

    // The snapshot sits behind a shared pointer because a std::function must be copyable; copying
    // it then copies a pointer and not the notes. The bytes are made on the worker from this
    // snapshot alone, so the live roll is not read there.
    return startFileWrite (
        destination,
        [taken = std::make_shared<MidiExportSnapshot> (std::move (*snapshot))]
        { return exportMidiFileBytes (taken->notes, taken->lanes, taken->options); },
        "Export MIDI", failure);
}

void ScrivetFileCommands::handleExportMenuResult (int result)
{
    // Results other than 1 and 2 do nothing.
    if (result == 1)
    {
        showExportMpeChooser();
    }
    else if (result == 2)
    {
        editor.getPages().roll->pianoRoll.getPanels().getExportPanel().open (ExportPage::midi);
    }
}

void ScrivetFileCommands::showExportMpeChooser()
{
    const auto request = getChooserRequest (ChooserKind::exportMpe);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& chosen)
                                 {
                                     // A folder is turned away here, before writeMpeFile would
                                     // give its name an ".mpe" extension and treat it as a file to
                                     // write.
                                     if (safeThis == nullptr || chosen == juce::File() || chosen.isDirectory())
                                         return;

                                     getAppSettings().paths().setLastBrowseDirectory (chosen);
                                     safeThis->writeMpeFile (chosen);
                                 });
}

bool ScrivetFileCommands::writeMpeFile (const juce::File& chosen)
{
    const auto destination = chosen.hasFileExtension ("mpe") ? chosen : chosen.withFileExtension ("mpe");
    const auto& settings = side.getSettings();
    // The loop settings are read once, on the message thread, and captured by value, so the worker
    // uses the values that held when the notes were copied.
    const MpeNotesFileInfo info { settings.loopEndBeat.load(), settings.loopEndManual.load(),
                                  (int) settings.loopCount.load() };

    // The notes as they are now: what changes while the file is written is not in it
    return startFileWrite (
        destination,
        [notes = std::make_shared<std::vector<NoteData>> (side.getDocument().getMainSequence().copyNotes()), info]
        {
            const auto text = writeMpeNotesText (*notes, info);
            // The byte count leaves out the terminating zero, so none lands in the file. The block
            // copies the text, which ends with this scope.
            return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
        },
        "Export MPE Scrivet", "Velmora could not save the MPE file. Check the folder permissions and free space.");
}

bool ScrivetFileCommands::startFileWrite (const juce::File& destination, std::function<juce::MemoryBlock()> bytes,
                                          const juce::String& failureTitle, const juce::String& failureMessage)
{
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // The work makes and writes the bytes; its answer does the rename. Both share the temporary
    // file: when a cancelled answer is thrown away unrun, the last reference goes with it and the
    // TemporaryFile deletes the hidden sibling.
    auto work = [safeThis, destination, bytes = std::move (bytes), failureTitle, failureMessage]() -> FileWork::Answer
    {
        const auto data = bytes();

        // Written whole beside the file; it takes the file's place only on the message thread, unless cancelled
        auto temp = std::make_shared<juce::TemporaryFile> (destination, juce::TemporaryFile::useHiddenFile);
        // No bytes count as a failed write, so an export that yields nothing raises the alert and
        // leaves a file already there untouched.
        const bool written = ! data.isEmpty() && writeFileChecked (temp->getFile(), data.getData(), data.getSize());

        // The order of the tests matters: after a failed write the rename is not tried, so a
        // partly written sibling cannot replace a good file.
        return [safeThis, temp, destination, written, failureTitle, failureMessage]
        {
            // One rename, which replaces the file whole (the framework's own replace waits and tries again)
            if (! written || ! temp->getFile().replaceFileIn (destination))
                if (safeThis != nullptr)
                    safeThis->getServices().showAlert (failureTitle, failureMessage);
        };
    };

    // Looked up before the work starts, because the card's note depends on what was there
    // beforehand: with an existing "song.mid" it reads "Cancel leaves song.mid as it was."
    const bool replaces = destination.existsAsFile();
    return startFileWork (std::move (work),
                          { "Exporting", "Writing " + destination.getFileName(),
                            replaces ? "Cancel leaves " + destination.getFileName() + " as it was."
                                     : juce::String ("Cancel leaves no file."),
                            "Export cancelled: no file was written" },
                          false);
}

void ScrivetFileCommands::showImportChooser()
{
    const auto request = getChooserRequest (ChooserKind::importNotes);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& file)
                                 {
                                     // A chooser closed without a file needs no test here, as
                                     // addNotesFromFile returns at once for an empty file.
                                     if (safeThis != nullptr)
                                         safeThis->addNotesFromFile (file, false);
                                 });
}

void ScrivetFileCommands::showMergeChooser()
{
    const auto request = getChooserRequest (ChooserKind::mergeNotes);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& file)
                                 {
                                     // Passing true keeps the notes already in the pattern and
                                     // leaves the file's tempo unread.
                                     if (safeThis != nullptr)
                                         safeThis->addNotesFromFile (file, true);
                                 });
}

void ScrivetFileCommands::addNotesFromFile (const juce::File& file, bool merge)
{
    if (file == juce::File())
        return;

    // Asked within a probe's deadline: the message thread does not wait on a mount that does not answer
    if (const auto reach = pathquery::probeReach (file, pathquery::Kind::isFile); reach != pathquery::Reach::there)
    {
        // Only a place that gave no answer is explained. For other outcomes short of "there" the
        // command ends without a word.
        if (reach == pathquery::Reach::unknown)
            getServices().showAlert (merge ? "Merge" : "Import", file.getFileName() + ": "
                                                                     + pathquery::notAnsweringText()
                                                                     + ", so it cannot be read");

        return;
    }

    // Remembered only once the file was reached, so a path that failed the probe does not become
    // the next chooser's starting folder.
    getAppSettings().paths().setLastBrowseDirectory (file);

    // An import also takes a MIDI file's tempo in the stand-alone window, where the tempo is the Scrivet's own
    const bool withTempo =
        ! merge && editor.isStandaloneWrapper() && (file.hasFileExtension ("mid") || file.hasFileExtension ("midi"));
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // The closure captures plain values, and the probe has already passed, but the reading itself
    // may still be slow and so runs on the worker. The reference to this object is merely carried
    // along and is first tested in the answer.
    startFileWork (
        [safeThis, file, merge, withTempo]() -> FileWork::Answer
        {
            ReadNotes read;

            // Notes a file holds that cannot play (no length, not a number) are left out before anything changes
            read.notes = sanitiseFileNotes (readNotesFile (file.getFullPathName()));

            // The tempo takes a second pass over the file, which is skipped when no playable notes
            // are left: addReadNotes then reports the file as empty and would not use a tempo.
            if (withTempo && ! read.notes.empty())
                if (const auto [bpm, found] = readMidiFileTempo (file.getFullPathName()); found)
                    read.fileTempo = bpm;

            return [safeThis, file, merge, read]
            {
                if (safeThis != nullptr)
                    safeThis->addReadNotes (file, merge, read);
            };
        },
        importCard (file, merge), true);
}

bool ScrivetFileCommands::startFileWork (std::function<FileWork::Answer()> work, FileWorkCard card, bool reads)
{
    // One job at a time. The message describes the job that is running, not the one refused: an
    // export asked for during an import is told that a file is still being read.
    if (fileWork.isRunning())
    {
        getServices().showStatus (fileWorkReads ? "Still reading a file: wait for it, or cancel it"
                                                : "Still writing a file: wait for it, or cancel it",
                                  3000);
        return false;
    }

    juce::WeakReference<ScrivetFileCommands> safeThis (this);
    // Compared again when the answer arrives. If the count was 4 at the start and is 5 then, the
    // document changed under the read and its notes are dropped.
    const int readsBefore = side.getStateReadCount();
    // Copied out because the answer needs the title as well, while the card itself is moved into
    // the timer's closure below.
    const auto title = card.title;

    fileWork.start (
        [safeThis, work = std::move (work), reads, readsBefore, title]() -> FileWork::Answer
        {
            // The worker runs the work but not its answer; that is wrapped in the checks below and
            // run on the message thread.
            auto answer = work();

            return [safeThis, answer = std::move (answer), reads, readsBefore, title]
            {
                // With this object gone the inner answer is dropped unrun, so an export's hidden
                // sibling is deleted and not renamed.
                if (safeThis == nullptr)
                    return;

                // The card goes before the answer runs, since the answer may put up an alert or a
                // question of its own.
                safeThis->hideFileWorkCard();

                // Another Scrivet was opened (or a host set the state) while the file was read: the notes were
                // for the one that was open then
                if (reads && safeThis->side.getStateReadCount() != readsBefore)
                {
                    safeThis->getServices().showStatus (
                        title + " stopped: another Scrivet was opened while the file was read", 3000);
                    return;
                }

                if (answer != nullptr)
                    answer();
            };
        });

    fileWorkReads = reads;
    // The number ties the delayed card to this job, because the timer cannot be called back once
    // set.
    const int serial = ++fileWorkSerial;

    // Work that lasts more than a few frames shows its card
    juce::Timer::callAfterDelay (100,
                                 [safeThis, serial, card = std::move (card)]
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->showFileWorkCard (serial, card);
                                 });
    return true;
}

void ScrivetFileCommands::showFileWorkCard (int serial, const FileWorkCard& shown)
{
    // A timer may fire after its job has ended. If job 7 finishes within the 100 ms and job 8
    // starts, the timer of job 7 finds the serial at 8 and shows nothing, leaving job 8 to its own
    // full delay.
    if (! fileWork.isRunning() || serial != fileWorkSerial || fileWorkCard != nullptr)
        return;

    auto* card =
        new HouseModal (shown.title, std::make_unique<FileWorkProgress> (shown.text, shown.cancelNote), "Cancel");
    // Dismissing the card cancels the job, so a stray click beside it must not count as a
    // dismissal.
    card->dismissOnOutsideClick = false;
    // The status text is copied into the closure because the shown card's texts are only borrowed
    // for this call, while the modal stays up.
    card->onDismiss = [safeThis = juce::WeakReference<ScrivetFileCommands> (this), status = shown.cancelledStatus]
    {
        if (safeThis == nullptr)
            return;

        // A cancelled job delivers no answer, so the card has to be taken down here instead of in
        // startFileWork's wrapper.
        safeThis->fileWork.cancel();
        safeThis->hideFileWorkCard();
        safeThis->getServices().showStatus (status, 3000);
    };

    fileWorkCard = card;
    editor.addAndMakeVisible (card);
    card->setBounds (editor.getLocalBounds());
    // Passing true also gives the card the keyboard focus.
    card->toFront (true);
}

// Deletion is put off because the card's own onDismiss calls this, and the card must outlive that
// callback. Quick jobs call it too, with no card ever shown and fileWorkCard still null.
void ScrivetFileCommands::hideFileWorkCard() { removeChildAndDeleteLater (editor, fileWorkCard); }

//==============================================================================
void ScrivetFileCommands::addNotesFromDroppedFile (const juce::File& file, const RollFileDrop::DropSpot& spot)
{
    juce::WeakReference<ScrivetFileCommands> safeThis (this);
    // The pointer identifies the pattern at the moment of the drop and is only compared later, not
    // followed. Null is a valid value: it stands for the main pattern.
    const auto* shown = editor.getPages().roll->pianoRoll.getWorkingCopy().getStore();

    startFileWork (
        [safeThis, file, spot, shown]() -> FileWork::Answer
        {
            // The shared pointer carries the notes from the worker to the answer without copying
            // them.
            auto read = std::make_shared<RollFileDrop::DroppedNotes> (RollFileDrop::readDroppedNotes (file));

            return [safeThis, read, spot, shown]
            {
                if (safeThis == nullptr)
                    return;

                // Only into the pattern the notes were dropped on, while the roll still shows it
                auto& roll = safeThis->editor.getPages().roll->pianoRoll;

                // The drop spot belongs to the pattern shown at the drop. When another is on show,
                // the notes are discarded without a message.
                if (roll.getWorkingCopy().getStore() == shown)
                    roll.getCommands().getDropTargets().addDroppedNotes (*read, spot);
            };
        },
        importCard (file, false), true);
}

void ScrivetFileCommands::addNotesFromDroppedNotesFile (const juce::File& file)
{
    juce::WeakReference<ScrivetFileCommands> safeThis (this);
    const auto* shown = editor.getPages().roll->pianoRoll.getWorkingCopy().getStore();

    startFileWork (
        [safeThis, file, shown]() -> FileWork::Answer
        {
            auto read = std::make_shared<std::vector<NoteData>>();
            NotesDocumentHeader fileHeader;
            juce::String error;
            // The result and the error text are kept for the answer, because an alert may only be
            // raised on the message thread.
            const bool loaded = loadNotesFile (file, *read, fileHeader, error);

            if (loaded)
                *read = sanitiseFileNotes (std::move (*read));

            return [safeThis, file, shown, read, loaded, error]
            {
                if (safeThis == nullptr)
                    return;

                // Only a failed read raises the alert. A file that loads but has no playable notes
                // ends quietly at the empty test below.
                if (! loaded)
                {
                    safeThis->getServices().showAlert ("Notes File",
                                                       "Could not read " + file.getFileName() + ":\n" + error);
                    return;
                }

                auto& roll = safeThis->editor.getPages().roll->pianoRoll;
                auto* current = roll.getWorkingCopy().getStore();

                // Only into the pattern the file was dropped on, while the roll still shows it
                if (read->empty() || current != shown)
                    return;

                // A null store means the roll shows the main pattern, so the notes go to the main
                // sequence.
                auto& store = current != nullptr ? *current : safeThis->side.getDocument().getMainSequence();
                // Pushed after the checks, so a stale or empty drop adds no undo step, and before
                // the first note, so one undo removes them all.
                store.pushUndoState();

                {
                    // The batch closes at the inner brace, so the edit is complete before the roll
                    // syncs from the store.
                    NoteSequence::ScopedBatch batch (store);

                    for (const auto& note : *read)
                        store.addNote (note);
                }

                // The roll shows a working copy, so a repaint without this sync would still draw
                // the notes from before.
                roll.getWorkingCopy().syncNotesFromStore();
                roll.repaint();
            };
        },
        importCard (file, false), true);
}

void ScrivetFileCommands::addReadNotes (const juce::File& file, bool merge, ReadNotes read)
{
    auto notes = std::move (read.notes);

    // This also catches a file whose notes were all left out as unplayable during the read.
    if (notes.empty())
    {
        getServices().showAlert (merge ? "Merge" : "Import", "No notes found in: " + file.getFileName());
        return;
    }

    // The notes go into the pattern the roll shows. An import also takes a MIDI file's tempo in the stand-alone
    // window, where the tempo is the Scrivet's own.
    auto* shown = editor.getPages().roll->pianoRoll.getWorkingCopy().getStore();
    // The resolved store is what gets edited; the raw pointer, which may be null, is kept beside
    // it because the confirmation later compares it with what the roll shows.
    auto* store = shown != nullptr ? shown : &side.getDocument().getMainSequence();
    const auto tempoBefore = (double) side.getSettings().tempoBpm.load();
    std::optional<double> tempo;

    // A tempo equal to the present one is not a change: a file at 120 BPM over a document at 120
    // BPM leaves this empty, so it neither prompts the question nor joins the undo step.
    if (read.fileTempo.has_value() && std::abs (*read.fileTempo - tempoBefore) > 1.0e-6)
        tempo = *read.fileTempo;

    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // One undo step of the store; the tempo goes back and comes again with it
    const auto addNotes = [safeThis, store, notes = std::move (notes), merge, tempo, tempoBefore, file]
    {
        if (safeThis == nullptr)
            return;

        auto& owner = safeThis->editor;
        // The state is saved before the old notes are cleared, so a single undo brings them back
        // and takes the new ones away.
        store->pushUndoState();

        {
            // Clearing and adding share one batch, which ends before the working copy is synced.
            NoteSequence::ScopedBatch batch (*store);

            if (! merge)
                NoteEdits::clearNotes (*store);

            for (const auto& note : notes)
                store->addNote (note);
        }

        if (tempo.has_value())
        {
            auto* settings = &owner.getSide().getSettings();
            settings->tempoBpm.store (*tempo);
            // The tempo is not part of the note store, so its change is hung on the undo step
            // pushed above, which must still be the newest here. Going from 96 to 120 BPM, an undo
            // calls this with false and stores 96; a redo calls it with true and stores 120.
            owner.getRollLink().stepExtras.attach (store->newestUndoSerial(),
                                                   [settings, before = tempoBefore, after = *tempo] (bool redone)
                                                   { settings->tempoBpm.store (redone ? after : before); });
        }

        owner.getPages().roll->pianoRoll.getWorkingCopy().syncNotesFromStore();
        owner.getPages().roll->pianoRoll.repaint();

        // The roll takes the keys, so the Ctrl+Z the question and the status line name reaches it (the editor
        // itself, which the menu or the closed question leaves the focus with, passes it on to the window), once
        // the question is gone
        owner.getPages().roll->pianoRoll.getCommands().getPostedCalls().focusLater();

        // One note at a changed tempo gives "Imported 1 note from song.mid at 120.00 BPM"; a merge
        // of twelve gives "Merged 12 notes from song.mid".
        owner.getServices().showStatus (
            (merge ? "Merged " : "Imported ") + juce::String ((int) notes.size())
                + ((int) notes.size() == 1 ? " note from " : " notes from ") + file.getFileName()
                + (tempo.has_value() ? " at " + juce::String (*tempo, 2) + " BPM" : juce::String()),
            3000);
    };

    // A merge replaces nothing and carries no tempo, so it skips the question. So does an import
    // into an empty pattern that leaves the tempo alone.
    const auto replaced = merge ? 0 : NoteEdits::noteCount (*store);

    if (replaced == 0 && ! tempo.has_value())
    {
        addNotes();
        return;
    }

    // Replacing notes or the tempo asks first, over the window
    juce::String patternName ("this pattern");

    // The pattern is found by the identity of its sequence. When none matches, or its name is
    // empty, the text keeps "this pattern".
    for (const auto& pattern : side.getDocument().getArrangement().patterns)
        if (pattern != nullptr && pattern->sequence == store && pattern->name.isNotEmpty())
            patternName = pattern->name;

    // One or two parts, never none, because the early return above took that case. With both, the
    // question reads "This replaces the 8 notes of Bass and the tempo (96.00 BPM) with the file's
    // 120.00 BPM."
    juce::StringArray replacing;

    if (replaced > 0)
        replacing.add ("the " + juce::String (replaced) + (replaced == 1 ? " note of " : " notes of ") + patternName);

    if (tempo.has_value())
        replacing.add ("the tempo (" + juce::String (tempoBefore, 2) + " BPM) with the file's "
                       + juce::String (*tempo, 2) + " BPM");

    // A hosted plug-in's own window would cover the question
    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();
    // The answer comes later through the callback, which keeps its own copy of addNotes and the
    // notes in it.
    editor.showInWindowConfirmation (
        std::make_unique<ConfirmDialog> ("Import " + file.getFileName() + "?",
                                         "This replaces " + replacing.joinIntoString (" and ")
                                             + ". Ctrl+Z brings them back.",
                                         "Replace", true, "Cancel"),
        [safeThis, shown, addNotes] (bool confirmed)
        {
            if (safeThis == nullptr)
                return;

            // Done for either answer, so a Cancel also brings back the hosted plug-in's window
            // hidden above.
            removeOwnedChildAndDeleteLater (safeThis->editor, safeThis->editor.getDialogs().inWindowAlert);
            safeThis->editor.getSoundPage().hostedPluginEditor.showPluginEditor();

            // Only into the pattern that was asked about, while the roll still shows it
            if (confirmed && safeThis->editor.getPages().roll->pianoRoll.getWorkingCopy().getStore() == shown)
                addNotes();
        });
}

} // namespace velmora::ui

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
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/widgets/ConfirmDialog.h"

#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// MIDI export, and Import and Merge of MIDI and ".mpe" notes files.
void ScrivetFileCommands::showExportMidiChooser()
{
    ChooserRequest request {
        "Export MIDI File ("
            + exportModeName (editor.getPages().roll->pianoRoll.getPanels().getMidiExport().exportMode()) + ")",
        getAppSettings().paths().getLastBrowseDirectory(), "*.mid", true, false
    };
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& chosen)
                                 {
                                     if (safeThis == nullptr || chosen == juce::File())
                                         return;

                                     getAppSettings().paths().setLastBrowseDirectory (chosen);
                                     safeThis->exportMidiTo (chosen);
                                 });
}

bool ScrivetFileCommands::exportMidiTo (const juce::File& chosen)
{
    const auto destination = chosen.hasFileExtension ("mid") ? chosen : chosen.withFileExtension ("mid");
    const auto path =
        editor.getPages().roll->pianoRoll.getPanels().getMidiExport().writeExportMidi (MidiExportRequest::followScope);

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile()
        || ! copyFileSafely (juce::File (path), destination))
    {
        getServices().showAlert ("Export MIDI",
                                 "Velmora could not save the MIDI file. Check the folder permissions and free space.");
        return false;
    }

    return true;
}

void ScrivetFileCommands::handleExportMenuResult (int result)
{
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
    const MpeNotesFileInfo info { settings.loopEndBeat.load(), settings.loopEndManual.load(),
                                  (int) settings.loopCount.load() };

    if (! writeMpeNotesFile (destination, side.getDocument().getMainSequence().copyNotes(), info))
    {
        getServices().showAlert ("Export MPE Scrivet",
                                 "Velmora could not save the MPE file. Check the folder permissions and free space.");
        return false;
    }

    return true;
}

void ScrivetFileCommands::showImportChooser()
{
    const auto request = getChooserRequest (ChooserKind::importNotes);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& file)
                                 {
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
        if (reach == pathquery::Reach::unknown)
            getServices().showAlert (merge ? "Merge" : "Import", file.getFileName() + ": "
                                                                     + pathquery::notAnsweringText()
                                                                     + ", so it cannot be read");

        return;
    }

    getAppSettings().paths().setLastBrowseDirectory (file);

    if (notesFileRead.isRunning())
    {
        getServices().showStatus ("Still reading a file: wait for it, or cancel it", 3000);
        return;
    }

    // An import also takes a MIDI file's tempo in the stand-alone window, where the tempo is the Scrivet's own
    const bool withTempo =
        ! merge && editor.isStandaloneWrapper() && (file.hasFileExtension ("mid") || file.hasFileExtension ("midi"));
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    notesFileRead.start (file, withTempo,
                         [safeThis, file, merge] (NotesFileRead::Result read)
                         {
                             if (safeThis == nullptr)
                                 return;

                             safeThis->hideNotesReadCard();
                             safeThis->addReadNotes (file, merge, std::move (read));
                         });

    // A read that lasts more than a few frames shows its card
    juce::Timer::callAfterDelay (100,
                                 [safeThis, file, merge]
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->showNotesReadCard (file, merge);
                                 });
}

void ScrivetFileCommands::showNotesReadCard (const juce::File& file, bool merge)
{
    if (! notesFileRead.isRunning() || notesReadCard != nullptr)
        return;

    auto* card = new HouseModal (merge ? "Merging" : "Importing",
                                 std::make_unique<NotesFileReadProgress> (file.getFileName()), "Cancel");
    card->dismissOnOutsideClick = false;
    card->onDismiss = [safeThis = juce::WeakReference<ScrivetFileCommands> (this), merge]
    {
        if (safeThis == nullptr)
            return;

        safeThis->notesFileRead.cancel();
        safeThis->hideNotesReadCard();
        safeThis->getServices().showStatus (
            juce::String (merge ? "Merge" : "Import") + " cancelled: the notes are as they were", 3000);
    };

    notesReadCard = card;
    editor.addAndMakeVisible (card);
    card->setBounds (editor.getLocalBounds());
    card->toFront (true);
}

void ScrivetFileCommands::hideNotesReadCard() { removeChildAndDeleteLater (editor, notesReadCard); }

void ScrivetFileCommands::addReadNotes (const juce::File& file, bool merge, NotesFileRead::Result read)
{
    auto notes = std::move (read.notes);

    if (notes.empty())
    {
        getServices().showAlert (merge ? "Merge" : "Import", "No notes found in: " + file.getFileName());
        return;
    }

    // The notes go into the pattern the roll shows. An import also takes a MIDI file's tempo in the stand-alone
    // window, where the tempo is the Scrivet's own.
    auto* shown = editor.getPages().roll->pianoRoll.getWorkingCopy().getStore();
    auto* store = shown != nullptr ? shown : &side.getDocument().getMainSequence();
    const auto tempoBefore = (double) side.getSettings().tempoBpm.load();
    std::optional<double> tempo;

    if (read.fileTempo.has_value() && std::abs (*read.fileTempo - tempoBefore) > 1.0e-6)
        tempo = *read.fileTempo;

    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // One undo step of the store; the tempo goes back and comes again with it
    const auto addNotes = [safeThis, store, notes = std::move (notes), merge, tempo, tempoBefore, file]
    {
        if (safeThis == nullptr)
            return;

        auto& owner = safeThis->editor;
        store->pushUndoState();

        {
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

        owner.getServices().showStatus (
            (merge ? "Merged " : "Imported ") + juce::String ((int) notes.size())
                + ((int) notes.size() == 1 ? " note from " : " notes from ") + file.getFileName()
                + (tempo.has_value() ? " at " + juce::String (*tempo, 2) + " BPM" : juce::String()),
            3000);
    };

    const auto replaced = merge ? 0 : NoteEdits::noteCount (*store);

    if (replaced == 0 && ! tempo.has_value())
    {
        addNotes();
        return;
    }

    // Replacing notes or the tempo asks first, over the window
    juce::String patternName ("this pattern");

    for (const auto& pattern : side.getDocument().getArrangement().patterns)
        if (pattern != nullptr && pattern->sequence == store && pattern->name.isNotEmpty())
            patternName = pattern->name;

    juce::StringArray replacing;

    if (replaced > 0)
        replacing.add ("the " + juce::String (replaced) + (replaced == 1 ? " note of " : " notes of ") + patternName);

    if (tempo.has_value())
        replacing.add ("the tempo (" + juce::String (tempoBefore, 2) + " BPM) with the file's "
                       + juce::String (*tempo, 2) + " BPM");

    // A hosted plug-in's own window would cover the question
    editor.getSoundPage().hostedPluginEditor.hidePluginEditor();
    editor.showInWindowConfirmation (
        std::make_unique<ConfirmDialog> ("Import " + file.getFileName() + "?",
                                         "This replaces " + replacing.joinIntoString (" and ")
                                             + ". Ctrl+Z brings them back.",
                                         "Replace", true, "Cancel"),
        [safeThis, shown, addNotes] (bool confirmed)
        {
            if (safeThis == nullptr)
                return;

            removeOwnedChildAndDeleteLater (safeThis->editor, safeThis->editor.getDialogs().inWindowAlert);
            safeThis->editor.getSoundPage().hostedPluginEditor.showPluginEditor();

            // Only into the pattern that was asked about, while the roll still shows it
            if (confirmed && safeThis->editor.getPages().roll->pianoRoll.getWorkingCopy().getStore() == shown)
                addNotes();
        });
}

} // namespace velmora::ui

#include "ui/editor/files/ScrivetFileCommands.h"

#include "ui/choosers/ChooserTable.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"

#include "engine/io/NotesFile.h"
#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/PathQuery.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/text/NotesXml.h"
#include "model/platform/SafeFileCopy.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{

juce::String noteCountText (int count) { return juce::String (count) + (count == 1 ? " note" : " notes"); }
} // namespace

ScrivetFileCommands::ScrivetFileCommands (VelmoraAudioProcessorEditor& ownerEditor)
    : editor (ownerEditor)
    , side (ownerEditor.getSide())
{
}

EditorServices& ScrivetFileCommands::getServices() const noexcept { return editor.getServices(); }

//==============================================================================
void ScrivetFileCommands::installDefaultHandlers()
{
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // Files dropped on the roll: a Scrivet opens through the open dialog, a notes file adds its notes to the
    // pattern the roll shows in one undo step once it is read beside the message thread
    editor.getPages().roll->pianoRoll.getCommands().getDropTargets().setScrivetFileHandler (
        [safeThis] (const juce::File& file)
        {
            if (safeThis != nullptr)
                safeThis->openScrivetFile (file.getFullPathName());
        });

    editor.getPages().roll->pianoRoll.getCommands().getDropTargets().setNotesFileHandler (
        [safeThis] (const juce::File& file)
        {
            if (safeThis != nullptr)
                safeThis->addNotesFromDroppedNotesFile (file);
        });

    // A dropped MIDI or ".mpe" file is read beside the message thread too, then placed where it was dropped
    editor.getPages().roll->pianoRoll.getCommands().getDropTargets().setDroppedNotesReader (
        [safeThis] (const juce::File& file, const RollFileDrop::DropSpot& spot)
        {
            if (safeThis != nullptr)
                safeThis->addNotesFromDroppedFile (file, spot);
        });
}

std::uint64_t ScrivetFileCommands::editVersion() const { return side.getDocument().getMainSequence().getVersion(); }

//==============================================================================
void ScrivetFileCommands::showOpenScrivetChooser()
{
    const auto request = getChooserRequest (ChooserKind::openScrivet);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& file)
                                 {
                                     if (safeThis == nullptr || file == juce::File())
                                         return;

                                     getAppSettings().paths().setLastScrivetDirectory (file);
                                     safeThis->openScrivetFile (file.getFullPathName());
                                 });
}

void ScrivetFileCommands::openScrivetFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    // Asked within a probe's deadline: the message thread does not wait on a mount that does not answer
    if (const auto reach = pathquery::probeReach (file, pathquery::Kind::isFile); reach != pathquery::Reach::there)
    {
        if (reach == pathquery::Reach::unknown)
            getServices().showAlert ("Open Scrivet", file.getFileName() + ": " + pathquery::notAnsweringText()
                                                         + ", so it cannot be opened");

        return;
    }

    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    // The file is read and checked beside the message thread: a large Scrivet's whole text is parsed
    startFileWork (
        [safeThis, file, path]() -> FileWork::Answer
        {
            auto data = std::make_shared<juce::MemoryBlock>();
            const bool loaded = file.loadFileAsData (*data);
            juce::String error;

            // Refuse anything that is not a whole state before asking the user anything.
            const bool whole =
                loaded && ! data->isEmpty()
                && ScrivetState::parseStateBlock (data->getData(), (int) data->getSize(), error) != nullptr;

            return [safeThis, data, file, path, loaded, whole, error]
            {
                if (safeThis == nullptr)
                    return;

                if (! loaded)
                    safeThis->getServices().showAlert ("Open Scrivet", "Failed to read file:\n" + path);
                else if (! whole)
                    safeThis->getServices().showAlert ("Open Scrivet",
                                                       "Not a Scrivet file:\n" + path
                                                           + (error.isNotEmpty() ? "\n(" + error + ")" : ""));
                else
                    safeThis->askOpenChoice (*data, file);
            };
        },
        { "Opening", "Reading " + file.getFileName(), "Cancel leaves the Scrivet that is open as it is.",
          "Open cancelled: the Scrivet is as it was" },
        true);
}

void ScrivetFileCommands::askOpenChoice (const juce::MemoryBlock& data, const juce::File& file)
{
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().askOpenChoice (file.getFileNameWithoutExtension(),
                                 [safeThis, data, file] (int result, bool add, bool keepLook)
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->applyOpenChoice (data, file, result, add, keepLook);
                                 });
}

void ScrivetFileCommands::applyOpenChoice (const juce::MemoryBlock& data, const juce::File& file, int result, bool add,
                                           bool keepLook)
{
    if (result < 1 || result > 3)
        return;

    side.getDocument().getMainSequence().pushUndoState();

    if (result == 1 && ! add && ! keepLook)
    {
        // The whole state: a block the reader refuses changes nothing and says why
        juce::String error;

        if (! side.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error))
        {
            // Nothing was read: the undo step goes again, and the document stays the one that was open
            side.getDocument().getMainSequence().revertToLastUndoState();
            getServices().showAlert ("Open Scrivet",
                                     "Failed to open scrivet:\n" + file.getFullPathName() + "\n(" + error + ")");
            return;
        }
    }
    else
    {
        side.applyStateSelectively (data.getData(), (int) data.getSize(), result != 3, result != 2, add, keepLook);
    }

    // Only the synth, or notes added to the roll, leave the document as it was
    if (result != 3 && ! add)
    {
        side.getScrivetState().setScrivetFile (file);
        getAppSettings().paths().addRecentScrivet (file.getFullPathName());
        side.getDocument().markScrivetSaved();
    }

    lastStoredVersion = editVersion();
    editor.getPages().roll->pianoRoll.repaint();
    editor.repaint();
}

//==============================================================================
void ScrivetFileCommands::saveScrivet()
{
    const auto file = side.getScrivetState().getScrivetFile();

    if (file == juce::File() || ! file.getParentDirectory().isDirectory())
    {
        showSaveScrivetAsChooser();
        return;
    }

    if (! writeScrivetFile (file, false, "save"))
        return;

    lastStoredVersion = editVersion();
    getAppSettings().paths().addRecentScrivet (file.getFullPathName());

    getServices().showStatus ("Saved " + file.getFileName(), 2500);
    getServices().showToast ("Saved " + file.getFileName() + "  ("
                                 + noteCountText (NoteEdits::noteCount (side.getDocument().getMainSequence())) + ")",
                             file.getParentDirectory().getFullPathName());
}

void ScrivetFileCommands::showSaveScrivetAsChooser()
{
    const auto request = getChooserRequest (ChooserKind::saveScrivet);
    juce::WeakReference<ScrivetFileCommands> safeThis (this);

    getServices().launchChooser (request,
                                 [safeThis] (const juce::File& chosen)
                                 {
                                     if (safeThis == nullptr || chosen == juce::File())
                                         return;

                                     getAppSettings().paths().setLastScrivetDirectory (chosen);

                                     auto file = chosen;

                                     if (! file.hasFileExtension ("vl"))
                                         file = file.withFileExtension ("vl");

                                     auto& files = *safeThis;
                                     auto& state = files.side.getScrivetState();
                                     const auto previous = state.getScrivetFile();

                                     // The file records its own name and path, so it is the document before it is written
                                     state.setScrivetFile (file);

                                     if (! files.writeStateBlockTo (file, "saveas"))
                                     {
                                         state.setScrivetFile (previous);
                                         files.getServices().showAlert ("Save Scrivet", "Failed to save scrivet to:\n"
                                                                                            + file.getFullPathName());
                                         return;
                                     }

                                     getAppSettings().paths().addRecentScrivet (file.getFullPathName());
                                     files.lastStoredVersion = files.editVersion();
                                     files.getServices().showStatus ("Saved " + file.getFileName(), 2500);
                                 });
}

bool ScrivetFileCommands::writeScrivetFile (const juce::File& file, bool silent, const juce::String& kind)
{
    const bool ok = writeStateBlockTo (file, kind);

    if (! ok && ! silent)
        getServices().showAlert ("Save Scrivet", "Failed to save scrivet to:\n" + file.getFullPathName());

    return ok;
}

bool ScrivetFileCommands::writeStateBlockTo (const juce::File& file, const juce::String& kind)
{
    side.getDocument().beginScrivetRevision (kind);

    juce::MemoryBlock block;

    // During a render the output is switched off only for the render's sake: the document keeps the
    // setting it had before.
    auto& outputEnabled = side.getSettings().outputEnabled;
    const bool storeOutputOn = outputBeforeRender.value_or (false) && ! outputEnabled.load();

    if (storeOutputOn)
        outputEnabled.store (true);

    getServices().fetchState (block);

    if (storeOutputOn)
        outputEnabled.store (false);

    bool ok = false;

    // An empty state is a failure; it never replaces (or deletes) the file.
    if (! block.isEmpty() && file != juce::File())
    {
        juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

        // The framework's own helper takes a short last write (a full disk) for success: a truncated Scrivet
        // would replace the old one
        ok = writeFileChecked (temp.getFile(), block.getData(), block.getSize())
             && temp.overwriteTargetFileWithTemporary();
    }

    side.getDocument().endScrivetRevision (ok);
    return ok;
}

//==============================================================================
void ScrivetFileCommands::switchOutputOffForRender()
{
    if (! outputBeforeRender.has_value())
        outputBeforeRender = side.isOutputEnabled();

    side.setOutputEnabled (false);
}

void ScrivetFileCommands::restoreOutputAfterRender()
{
    if (! outputBeforeRender.has_value())
        return;

    const bool wasOn = *outputBeforeRender;
    outputBeforeRender.reset();

    if (wasOn)
        side.setOutputEnabled (true);
}

} // namespace velmora::ui

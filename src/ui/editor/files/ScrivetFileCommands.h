#pragma once

#include "ui/editor/files/NotesFileRead.h"
#include "ui/editor/shell/EditorServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class HouseModal;
class VelmoraAudioProcessorEditor;

/** The window's file commands: opening, saving and writing Scrivets, Import and Merge of notes files, the MIDI and
    MPE exports, the files dropped on the roll, and the output switched off while a render runs. They work without a
    window: their choosers, questions, alerts and notices go through the editor's EditorServices, so that a test can
    answer a chooser with a file of its own (ScrivetFileCommands.cpp, ScrivetFileCommandsNotes.cpp).
*/
class ScrivetFileCommands
{
public:
    explicit ScrivetFileCommands (VelmoraAudioProcessorEditor& editor);

    /** The roll's handlers of dropped files: a Scrivet opens through the open question, a notes file adds its
        notes to the pattern the roll shows in one undo step.
    */
    void installDefaultHandlers();

    /** The Open command: asks for a ".vl" file, then opens it. */
    void showOpenScrivetChooser();

    /** Opens a Scrivet file by its path; nothing happens for an empty path, a folder or a missing file. */
    void openScrivetFile (const juce::String& path);

    /** The Save command; a Scrivet without a usable path goes to Save As. */
    void saveScrivet();

    /** The Save As command. */
    void showSaveScrivetAsChooser();

    /** Writes the state to a file through a hidden temporary sibling. `kind` is the revision kind ("save",
        "saveas" or "autosave"); `silent` suppresses the failure alert. An empty state is a failure and never
        touches the file.
    */
    bool writeScrivetFile (const juce::File& file, bool silent, const juce::String& kind);

    /** writeScrivetFile without the alert. */
    bool writeStateBlockTo (const juce::File& file, const juce::String& kind);

    /** The Export MIDI command: asks for a ".mid" file and copies the export there safely. */
    void showExportMidiChooser();

    /** The export menu: 1 the Export MPE chooser, whose file writeMpeFile writes; 2 the roll's export panel. */
    void handleExportMenuResult (int result);
    void showExportMpeChooser();
    bool writeMpeFile (const juce::File& chosen);

    /** The Import command: replaces the main pattern's notes with a MIDI or ".mpe" file's, one undo step. */
    void showImportChooser();

    /** The Merge command: adds a MIDI or ".mpe" file's notes to the main pattern, one undo step. */
    void showMergeChooser();

    /** Import (merge false) or Merge of a notes file; says so when the file holds no notes. The file is read beside
        the message thread; a read that lasts shows a card with a Cancel, and the notes land when it ends.
    */
    void addNotesFromFile (const juce::File& file, bool merge);

    /** True while a file chosen for Import or Merge is still being read. */
    bool isReadingNotesFile() const noexcept { return notesFileRead.isRunning(); }

    /** The card shown while a read lasts, or null. */
    HouseModal* getNotesReadCard() const noexcept { return notesReadCard; }

    /** Exports the roll's notes to a MIDI file through a temporary export; alerts on failure. */
    bool exportMidiTo (const juce::File& chosen);

    /** The note store's edit version at the last save, autosave or confirmed open; 0 at first. */
    std::uint64_t getLastStoredVersion() const noexcept { return lastStoredVersion; }
    void setLastStoredVersion (std::uint64_t version) noexcept { lastStoredVersion = version; }

    /** The main note store's edit version now. */
    std::uint64_t editVersion() const;

    /** A render switches the output off and restores it afterwards; while it runs, a save still stores the output
        setting the document had before the render.
    */
    void switchOutputOffForRender();
    void restoreOutputAfterRender();

private:
    using ChooserRequest = EditorServices::ChooserRequest;

    EditorServices& getServices() const noexcept;
    void applyOpenChoice (const juce::MemoryBlock& data, const juce::File& file, int result, bool add, bool keepLook);
    /** What an Import or Merge does with the notes its read found. */
    void addReadNotes (const juce::File& file, bool merge, NotesFileRead::Result read);
    void showNotesReadCard (const juce::File& file, bool merge);
    void hideNotesReadCard();

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    std::uint64_t lastStoredVersion = 0;
    std::optional<bool> outputBeforeRender;
    HouseModal* notesReadCard = nullptr;
    NotesFileRead notesFileRead; ///< last: its thread ends before the rest goes

    JUCE_DECLARE_WEAK_REFERENCEABLE (ScrivetFileCommands)
    JUCE_DECLARE_NON_COPYABLE (ScrivetFileCommands)
};

} // namespace velmora::ui

#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/editor/files/FileWork.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/roll/document/RollFileDrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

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

    /** Opens a Scrivet file by its path: the file is read and checked beside the message thread (a read that lasts
        shows a card with a Cancel), then the open question asks how. Nothing happens for an empty path, a folder
        or a missing file.
    */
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

    /** The Export MIDI command: asks for a ".mid" file and writes the export there (see exportMidiTo). */
    void showExportMidiChooser();

    /** The export menu: 1 the Export MPE chooser, whose file writeMpeFile writes; 2 the roll's export panel. */
    void handleExportMenuResult (int result);
    void showExportMpeChooser();

    /** Writes the main pattern's notes, as they are now, to an ".mpe" file beside the message thread, through a
        hidden temporary sibling that takes the file's place once it is whole; a write that lasts shows a card with
        a Cancel, which leaves no file. Alerts when it fails. False when it could not start.
    */
    bool writeMpeFile (const juce::File& chosen);

    /** The Import command: replaces the main pattern's notes with a MIDI or ".mpe" file's, one undo step. */
    void showImportChooser();

    /** The Merge command: adds a MIDI or ".mpe" file's notes to the main pattern, one undo step. */
    void showMergeChooser();

    /** Import (merge false) or Merge of a notes file; says so when the file holds no notes. The file is read beside
        the message thread; a read that lasts shows a card with a Cancel, and the notes land when it ends.
    */
    void addNotesFromFile (const juce::File& file, bool merge);

    /** True while a notes file (chosen for Import or Merge, or dropped on the roll) is read or an export is
        written beside the message thread.
    */
    bool isFileWorkRunning() const noexcept { return fileWork.isRunning(); }

    /** True once the last file work's answer reached the message thread, delivered or (after a Cancel) not. */
    bool hasFileWorkEnded() const noexcept { return fileWork.hasEnded(); }

    /** The card shown while file work lasts, or null. */
    HouseModal* getFileWorkCard() const noexcept { return fileWorkCard; }

    /** Exports the roll's notes, as they are now, to a MIDI file: written beside the message thread through a
        hidden temporary sibling that takes the file's place once it is whole, with a card and a Cancel (which
        leaves no file) when it lasts. Alerts on failure. False when it could not start.
    */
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
    /** What a notes file's read found. */
    struct ReadNotes
    {
        std::vector<NoteData> notes; ///< the file's notes that can play
        std::optional<double> fileTempo; ///< a MIDI file's first tempo, when asked for and it has one
    };

    /** The card file work shows when it lasts: its title ("Importing"), what it does ("Reading song.mid"), what
        Cancel leaves, and the status line's text after a Cancel.
    */
    struct FileWorkCard
    {
        juce::String title, text, cancelNote, cancelledStatus;
    };

    /** The card of a notes file's read: "Importing" (or "Merging"), "Reading song.mid". */
    static FileWorkCard importCard (const juce::File& file, bool merge);

    /** Asks how to open a Scrivet whose file was read and checked. */
    void askOpenChoice (const juce::MemoryBlock& data, const juce::File& file);
    void applyOpenChoice (const juce::MemoryBlock& data, const juce::File& file, int result, bool add, bool keepLook);
    /** What an Import or Merge does with the notes its read found. */
    void addReadNotes (const juce::File& file, bool merge, ReadNotes read);

    /** Starts work beside the message thread with its card shown when it lasts more than a few frames; the card
        goes when the answer comes. A read's answer (reads true) is taken only while no Scrivet state was read
        since the read started. False, saying so on the status line, while other file work runs.
    */
    bool startFileWork (std::function<FileWork::Answer()> work, FileWorkCard card, bool reads);
    /** Makes the bytes and writes them to destination beside the message thread, through a hidden temporary
        sibling that takes the destination's place on the message thread unless the write was cancelled (the
        sibling then goes). No bytes, or a failed write, alerts with the title and message.
    */
    bool startFileWrite (const juce::File& destination, std::function<juce::MemoryBlock()> bytes,
                         const juce::String& failureTitle, const juce::String& failureMessage);
    void showFileWorkCard (int serial, const FileWorkCard& card);
    void hideFileWorkCard();
    /** A dropped ".vlnotes" file: read beside the message thread, its notes added to the pattern the roll
        showed at the drop, while it still shows it.
    */
    void addNotesFromDroppedNotesFile (const juce::File& file);
    /** A dropped MIDI or ".mpe" file: read beside the message thread, then placed by the roll's drop targets. */
    void addNotesFromDroppedFile (const juce::File& file, const RollFileDrop::DropSpot& spot);

    VelmoraAudioProcessorEditor& editor;
    EditorSide& side;
    std::uint64_t lastStoredVersion = 0;
    std::optional<bool> outputBeforeRender;
    HouseModal* fileWorkCard = nullptr;
    int fileWorkSerial = 0;
    bool fileWorkReads = false;
    FileWork fileWork; ///< last: its thread ends before the rest goes

    JUCE_DECLARE_WEAK_REFERENCEABLE (ScrivetFileCommands)
    JUCE_DECLARE_NON_COPYABLE (ScrivetFileCommands)
};

} // namespace velmora::ui

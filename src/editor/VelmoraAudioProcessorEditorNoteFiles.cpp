/*
 * Moves notes between the editor and files on disk: MIDI and MPE export, and import or merge of
 * the same kinds. Each show method opens a chooser whose callback checks that the editor still
 * exists, then passes the chosen file to a worker method. MIDI export copies a file written by the
 * piano roll, while MPE export writes the processor's main sequence directly. Import and merge
 * share one worker, which reads and filters the file before it touches the sequence. Failures end
 * in an alert and leave the notes unchanged.
 */
#include "VelmoraAudioProcessorEditor.h"

#include "app/AppSettings.h"
#include "io/MidiImport.h"
#include "io/NotesFile.h"
#include "platform/SafeFileCopy.h"
#include "processor/VelmoraAudioProcessor.h"

namespace
{
// Used by import and merge; the two export choosers each name their own single extension.
constexpr const char* notesFilePattern = "*.mid;*.midi;*.mpe";
} // namespace

//==============================================================================
// MIDI export, and Import and Merge of MIDI and ".mpe" notes files.
void VelmoraAudioProcessorEditor::showExportMidiChooser()
{
    ChooserRequest request { "Export MIDI File (" + exportModeName (pianoRoll.exportMode()) + ")",
                             getAppSettings().getLastBrowseDirectory(), "*.mid", true, false };
    // The chooser may answer after the editor has been closed, so the callback holds a
    // SafePointer, which turns null with the editor, rather than this.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    launchChooser (request,
                   [safeThis] (const juce::File& chosen)
                   {
                       if (safeThis == nullptr || chosen == juce::File())
                           return;

                       // The location is remembered before the export runs, so it stays even if
                       // the write then fails.
                       getAppSettings().setLastBrowseDirectory (chosen);
                       safeThis->exportMidiTo (chosen);
                   });
}

bool VelmoraAudioProcessorEditor::exportMidiTo (const juce::File& chosen)
{
    // A different extension is replaced, not added to: "take.txt" becomes "take.mid", and so does
    // "take.midi". The test ignores case, so "take.MID" keeps its name.
    const auto destination = chosen.hasFileExtension ("mid") ? chosen : chosen.withFileExtension ("mid");
    const auto path = pianoRoll.writeExportMidi (MidiExportRequest::followScope);

    // The roll has already written its own file and returned the path. The tests run from left to
    // right, so the copy is tried only for a non-empty, absolute path to an existing file, and one
    // alert covers every failure.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile()
        || ! copyFileSafely (juce::File (path), destination))
    {
        showAlert ("Export MIDI", "Velmora could not save the MIDI file. Check the folder permissions and free space.");
        return false;
    }

    return true;
}

void VelmoraAudioProcessorEditor::handleExportMenuResult (int result)
{
    // Result 1 leads to the MPE chooser and 2 to the MIDI page of the export panel. Other results
    // do nothing, including the 0 a JUCE menu gives when it is dismissed.
    if (result == 1)
    {
        showExportMpeChooser();
    }
    else if (result == 2)
    {
        pianoRoll.exportPanel.open (ExportPage::midi);
    }
}

void VelmoraAudioProcessorEditor::showExportMpeChooser()
{
    ChooserRequest request { "Export MPE File", getAppSettings().getLastBrowseDirectory(), "*.mpe", true, false };
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    launchChooser (request,
                   [safeThis] (const juce::File& chosen)
                   {
                       if (safeThis == nullptr || chosen == juce::File() || chosen.isDirectory())
                           return;

                       getAppSettings().setLastBrowseDirectory (chosen);
                       safeThis->writeMpeFile (chosen);
                   });
}

bool VelmoraAudioProcessorEditor::writeMpeFile (const juce::File& chosen)
{
    const auto destination = chosen.hasFileExtension ("mpe") ? chosen : chosen.withFileExtension ("mpe");
    const auto& settings = processor.getSettings();
    // The loop values are atomics, read once here, so the writer gets fixed numbers even if they
    // change during the write.
    const MpeNotesFileInfo info { settings.loopEndBeat.load(), settings.loopEndManual.load(),
                                  (int) settings.loopCount.load() };

    // The writer works on a copy of the notes, so it doesn't hold on to the live sequence while it
    // writes.
    if (! writeMpeNotesFile (destination, processor.getMainSequence().copyNotes(), info))
    {
        showAlert ("Export MPE Scrivet",
                   "Velmora could not save the MPE file. Check the folder permissions and free space.");
        return false;
    }

    return true;
}

void VelmoraAudioProcessorEditor::showImportChooser()
{
    ChooserRequest request { "Import MIDI / MPE File", getAppSettings().getLastBrowseDirectory(), notesFilePattern,
                             false };
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    launchChooser (request,
                   [safeThis] (const juce::File& file)
                   {
                       // The false asks addNotesFromFile to replace the present notes; the merge
                       // chooser passes true to keep them.
                       if (safeThis != nullptr)
                           safeThis->addNotesFromFile (file, false);
                   });
}

void VelmoraAudioProcessorEditor::showMergeChooser()
{
    ChooserRequest request { "Merge MIDI / MPE File", getAppSettings().getLastBrowseDirectory(), notesFilePattern,
                             false };
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);

    launchChooser (request,
                   [safeThis] (const juce::File& file)
                   {
                       if (safeThis != nullptr)
                           safeThis->addNotesFromFile (file, true);
                   });
}

// Both import and merge end here. With 10 notes in the sequence and 4 usable ones in the file,
// import clears the 10 before adding the 4, while merge adds the 4 to the 10.
void VelmoraAudioProcessorEditor::addNotesFromFile (const juce::File& file, bool merge)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    getAppSettings().setLastBrowseDirectory (file);

    // Notes a file holds that cannot play (no length, not a number) are left out before anything changes.
    const auto notes = sanitiseFileNotes (readNotesFile (file.getFullPathName()));

    // This must stay ahead of pushUndoState and clearNotes: a file without usable notes then costs
    // the user neither the current notes nor an undo step.
    if (notes.empty())
    {
        showAlert (merge ? "Merge" : "Import", "No notes found in: " + file.getFileName());
        return;
    }

    auto& store = processor.getMainSequence();
    // Saved before the clear, so that undo can bring back the notes an import replaces.
    store.pushUndoState();

    {
        // One batch spans the clear and all the additions; the enclosing braces end it before the
        // tempo and the repaint.
        NoteSequence::ScopedBatch batch (store);

        if (! merge)
            store.clearNotes();

        for (const auto& note : notes)
            store.addNote (note);
    }

    // Only an import of a .mid or .midi file in the standalone takes over the file's tempo. A
    // merge, an .mpe file, a run inside a host or a file with no tempo found leaves tempoBpm
    // alone.
    if (! merge && isStandaloneWrapper() && (file.hasFileExtension ("mid") || file.hasFileExtension ("midi")))
        if (const auto [bpm, found] = readMidiFileTempo (file.getFullPathName()); found)
            processor.getSettings().tempoBpm.store (bpm);

    pianoRoll.repaint();
}

/*
 * Shows a preview while files hover over the roll and, on release, sends them to one destination.
 * Enter, move and exit only drive the state in fileDrop; filesDropped ends that preview, keeps its
 * placement and tries the destinations in a fixed order, where the first file that is taken ends
 * the drop. Notes come last: they are read again from disk, placed where the preview stood and
 * written to the store, and the editor's copy is then synced from it.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// Files dragged onto the roll: a MIDI or ".mpe" file previews its notes where they would land and adds
// them in one undo step; Scrivet and notes files go to the main editor, pictures to the playhead or the image
// overlay, audio to a new scan layer.
namespace
{
// x becomes a snapped beat, while y becomes an octave shift worked out from the note row under the
// pointer and the lowest pitch of the dragged notes.
RollFileDrop::Placement placementAt (const PianoRollEditor& roll, int x, int y, int lowestPitch)
{
    const auto& view = roll.getViewport();
    const double beat = roll.snapBeatClamped (view.xToBeat ((float) x), false);
    return { beat, RollFileDrop::octaveShiftFor (view.yToNoteNumber ((float) y), lowestPitch) };
}

struct FileNotes
{
    std::vector<NoteData> notes;
    // Stays false for ".mpe" files, which also leave the two bend values at zero, so the import
    // toast appears for MIDI only.
    bool fromMidi = false;
    int bentNoteCount = 0;
    double bendRange = 0.0;
};

// A missing file, a failed import and a file without notes all come back as an empty list, which
// is the one thing the caller checks.
FileNotes readDroppedNotes (const juce::File& file)
{
    FileNotes read;

    if (! file.existsAsFile())
        return read;

    if (file.hasFileExtension ("mpe"))
    {
        read.notes = readNotesFile (file.getFullPathName());
        return read;
    }

    if (ImportedMidi imported; importMidiFileAt (file, imported))
    {
        read.notes = std::move (imported.notes);
        read.fromMidi = true;
        read.bentNoteCount = imported.bentNoteCount;
        read.bendRange = imported.bendRange;
    }

    return read;
}
} // namespace

bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return RollFileDrop::acceptsAny (files, designModalOpen);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDrop.begin (RollFileDrop::readDraggedNotes (files), x, y);

    if (fileDrop.isPreviewReady())
        fileDrop.setPlacement (placementAt (*this, x, y, fileDrop.getPreviewLowestPitch()));

    repaint();
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    // The placement is worked out again only when moveTo asks for it.
    if (fileDrop.moveTo (x, y))
        fileDrop.setPlacement (placementAt (*this, x, y, fileDrop.getPreviewLowestPitch()));

    repaint();
}

void PianoRollEditor::fileDragExit (const juce::StringArray&)
{
    fileDrop.end();
    repaint();
}

void PianoRollEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Ending the preview first covers every return below. The result is optional, as a drop can
    // arrive without a usable preview.
    const auto previewPlacement = fileDrop.end();

    // Scrivet and notes files go to the main editor; without its callback the drop does nothing
    for (auto& f : files)
    {
        if (RollFileDrop::hasExtension (f, { ".vl", ".vlnotes" }))
        {
            // The first file of either type claims the whole drop, and the other files in it are
            // ignored.
            const auto& handOn = RollFileDrop::hasExtension (f, { ".vl" }) ? onScrivetFileDropped : onNotesFileDropped;

            if (handOn)
                handOn (juce::File (f));

            repaint();
            return;
        }
    }

    // A picture dropped on the open Design modal's picture box becomes the playhead picture
    if (designModalOpen && playheadPictureDropArea.contains (x, y))
    {
        for (auto& f : files)
        {
            if (RollFileDrop::hasExtension (f, { ".svg", ".png", ".jpg", ".jpeg", ".gif" }))
            {
                loadPlayheadImage (juce::File (f));
                return;
            }
        }
    }

    // A picture that cannot be placed does not end the drop: the next picture is tried, then the
    // audio and notes branches.
    for (auto& f : files)
        if (RollFileDrop::hasExtension (f, { ".png", ".jpg", ".jpeg", ".bmp", ".gif" })
            && placeOverlayPicture (imageOverlay, getContext(), juce::File (f)))
            return;

    // Audio opens for scanning when the roll has its scan layers
    if (scanAudio.getLayers() != nullptr)
    {
        for (auto& f : files)
        {
            if (RollFileDrop::hasExtension (f, { ".wav", ".mp3", ".ogg", ".flac", ".aiff", ".aif" }))
            {
                openScanAudio (juce::File (f));
                return;
            }
        }
    }

    // Only the first notes file is imported, even when several are dropped together.
    const auto notesFile = std::find_if (files.begin(), files.end(),
                                         [] (const juce::String& f) {
                                             return RollFileDrop::hasExtension (f, { ".mid", ".midi", ".mpe" });
                                         });

    if (notesFile == files.end())
        return;

    const auto read = readDroppedNotes (juce::File (*notesFile));

    if (read.notes.empty() || document.getStore() == nullptr)
    {
        repaint();
        return;
    }

    // Without a preview placement, the drop point and the lowest pitch just read decide the spot;
    // the list is known to hold notes here.
    const auto placement =
        previewPlacement.value_or (placementAt (*this, x, y, RollFileDrop::lowestPitchOf (read.notes)));
    const auto placed = RollFileDrop::placeNotes (read.notes, placement);

    if (! placed.empty())
    {
        // The undo state is taken before the first note is added, so one undo removes the whole
        // import. The batch closes with this block, ahead of the sync below.
        document.getStore()->pushUndoState();
        NoteSequence::ScopedBatch batch (*document.getStore());

        for (const auto& note : placed)
            document.getStore()->addNote (note);
    }

    document.syncNotesFromStore();

    if (read.fromMidi && read.bentNoteCount > 0)
        showToast (juce::String ((int) placed.size()) + " notes imported, " + juce::String (read.bentNoteCount)
                       + " with MPE expression",
                   "Pitch bend read at +/-" + juce::String (juce::roundToInt (read.bendRange)) + " st");

    repaint();
}

} // namespace velmora::ui

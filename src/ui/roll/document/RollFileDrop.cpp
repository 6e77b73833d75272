/*
 * Tells by extension which dragged files the roll takes, reads notes from them and works out where
 * those notes would land. For a drag, begin stores the notes and clears the placement, moveTo
 * tells the caller whether the preview has to be placed again, and end hands out the last
 * placement while it resets the drag. The functions that read and place notes are static and share
 * none of this state.
 */
#include "ui/roll/document/RollFileDrop.h"

#include "engine/io/MidiImport.h"
#include "engine/io/NotesFile.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String RollFileDrop::extensionOf (const juce::String& path)
{
    // juce::File expects an absolute path and asserts on others in debug builds, so a relative
    // path counts as having no extension.
    if (! juce::File::isAbsolutePath (path))
        return {};

    return juce::File (path).getFileExtension().toLowerCase();
}

bool RollFileDrop::hasExtension (const juce::String& path, std::initializer_list<const char*> extensions)
{
    const auto extension = extensionOf (path);
    return extension.isNotEmpty()
           && std::any_of (extensions.begin(), extensions.end(), [&] (const char* e) { return extension == e; });
}

bool RollFileDrop::acceptsAny (const juce::StringArray& files, bool designModalOpen)
{
    for (auto& f : files)
        if (hasExtension (f, { ".mid", ".midi", ".mpe", ".vl", ".vlnotes", ".wav", ".mp3", ".ogg", ".flac", ".aiff",
                               ".aif", ".png", ".jpg", ".jpeg", ".bmp", ".gif" })
            || (designModalOpen && hasExtension (f, { ".svg" })))
            return true;

    return false;
}

std::vector<NoteData> RollFileDrop::readDraggedNotes (const juce::StringArray& files)
{
    for (auto& f : files)
    {
        // The first file with a matching extension decides: its result is returned even when it
        // holds no notes, and the files after it are not tried.
        if (hasExtension (f, { ".mid", ".midi" }))
            return readMidiFileNotes (juce::File (f));

        if (hasExtension (f, { ".mpe" }))
            return readMpeNotesFile (juce::File (f));
    }

    return {};
}

RollFileDrop::DroppedNotes RollFileDrop::readDroppedNotes (const juce::File& file)
{
    DroppedNotes read;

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

int RollFileDrop::lowestPitchOf (const std::vector<NoteData>& notes) noexcept
{
    int lowest = 127;

    for (auto& n : notes)
        lowest = std::min (lowest, n.pitch);

    return lowest;
}

int RollFileDrop::octaveShiftFor (int pitchUnderPointer, int lowestPitch) noexcept
{
    // Integer division gives the octave of each pitch, so the shift keeps every note's name.
    // Pointer on 62 and lowest 47: (5 - 3) * 12 = 24, which lifts 47 to 71, inside the pointer's
    // octave 60..71.
    return (pitchUnderPointer / 12 - lowestPitch / 12) * 12;
}

std::vector<NoteData> RollFileDrop::placeNotes (std::vector<NoteData> notes, Placement at)
{
    // Unplayable notes go first, so they neither land nor move the others; the rest keep their spacing
    notes.erase (std::remove_if (notes.begin(), notes.end(),
                                 [] (const NoteData& n) {
                                     return ! std::isfinite (n.start) || ! std::isfinite (n.length)
                                            || ! (n.length > 0.0);
                                 }),
                 notes.end());
    // Must come before startBeat is added: with the earliest start at 0, the sum puts that note
    // exactly on the drop beat.
    shiftNotesToBeatZero (notes);

    for (auto& n : notes)
    {
        n.start += at.startBeat;
        n.pitch = std::clamp (n.pitch + at.octaveShift, 0, 127);
    }

    return sanitiseFileNotes (std::move (notes));
}

//==============================================================================
void RollFileDrop::begin (std::vector<NoteData> notes, int x, int y)
{
    dragActive = true;
    previewNotes = std::move (notes);
    // A drag without notes is still active but never ready, which is how the overlay knows to draw
    // its hint instead of a preview.
    previewReady = ! previewNotes.empty();
    placement = {};

    if (previewReady)
    {
        previewLowestPitch = lowestPitchOf (previewNotes);
        dragX = x;
        dragY = y;
    }
}

bool RollFileDrop::moveTo (int x, int y) noexcept
{
    dragX = x;
    dragY = y;
    return previewReady;
}

std::optional<RollFileDrop::Placement> RollFileDrop::end()
{
    std::optional<Placement> taken;

    // Taken before the reset below, which clears the octave shift. Without a ready preview the
    // result is empty, and so is that of a second call.
    if (previewReady)
        taken = placement;

    dragActive = previewReady = false;
    previewNotes.clear();
    placement.octaveShift = 0;
    return taken;
}

} // namespace velmora::ui

#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A file drag over the roll: whether one is over it, the dragged MIDI or ".mpe" file's notes (shifted so
    the earliest starts at beat 0) and where they would land. Kinds of files are told by their extensions.
*/
class RollFileDrop
{
public:
    /** Where dragged or dropped notes land: the earliest at startBeat, every pitch moved by octaveShift. */
    struct Placement
    {
        double startBeat = 0.0;
        int octaveShift = 0; ///< a multiple of 12
    };

    /** The notes of a dropped MIDI or ".mpe" file, as read. */
    struct DroppedNotes
    {
        std::vector<NoteData> notes;
        bool fromMidi = false;
        int bentNoteCount = 0;
        double bendRange = 0.0;
    };

    /** Where a drop landed: the preview's placement when it was ready, else the snapped beat and the pitch under
        the pointer, from which the notes' octave is found once they are read.
    */
    struct DropSpot
    {
        std::optional<Placement> preview;
        double beat = 0.0;
        int pitchUnderPointer = 60;
    };

    /** Reads a dropped MIDI or ".mpe" file; no notes when it cannot be read. Safe on any thread. */
    static DroppedNotes readDroppedNotes (const juce::File& file);

    /** A file's extension with its dot, in lower case (".mid"); empty without one. */
    static juce::String extensionOf (const juce::String& path);

    /** True when a file has one of the extensions. */
    static bool hasExtension (const juce::String& path, std::initializer_list<const char*> extensions);

    /** True when any file is one the roll takes (".svg" only while the Design modal is open). */
    static bool acceptsAny (const juce::StringArray& files, bool designModalOpen);

    /** The notes of the first MIDI or ".mpe" file among files, shifted to beat 0; empty when it cannot be read. */
    static std::vector<NoteData> readDraggedNotes (const juce::StringArray& files);

    /** The lowest pitch of notes (127 when none is lower). */
    static int lowestPitchOf (const std::vector<NoteData>& notes) noexcept;

    /** The whole octaves that move lowestPitch to the octave of pitchUnderPointer. */
    static int octaveShiftFor (int pitchUnderPointer, int lowestPitch) noexcept;

    /** Notes to add for a drop: fit to add, moved so the earliest starts at the placement, pitches clamped. */
    static std::vector<NoteData> placeNotes (std::vector<NoteData> notes, Placement placement);

    //==============================================================================
    /** A drag entered with these notes to preview (empty when the files hold none). */
    void begin (std::vector<NoteData> notes, int x, int y);

    /** The pointer moved; true when the preview is to be placed again. */
    bool moveTo (int x, int y) noexcept;

    /** Sets where the preview lands. */
    void setPlacement (Placement p) noexcept { placement = p; }

    /** The drag left or dropped: everything is cleared; the placement the preview had, if it was ready. */
    std::optional<Placement> end();

    bool isActive() const noexcept { return dragActive; }
    bool isPreviewReady() const noexcept { return previewReady; }
    const std::vector<NoteData>& getPreviewNotes() const noexcept { return previewNotes; }
    int getPreviewLowestPitch() const noexcept { return previewLowestPitch; }
    Placement getPlacement() const noexcept { return placement; }
    int getDragX() const noexcept { return dragX; }
    int getDragY() const noexcept { return dragY; }

private:
    bool dragActive = false;
    bool previewReady = false;
    std::vector<NoteData> previewNotes;
    int previewLowestPitch = 60;
    Placement placement;
    int dragX = 0, dragY = 0;
};

} // namespace velmora::ui

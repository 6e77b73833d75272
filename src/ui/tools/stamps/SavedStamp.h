#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/StampFile.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The background of a stamp's preview picture. */
constexpr std::uint32_t stampPreviewBackground = 0xff0d1117;

//==============================================================================
/**
    A stamp held in memory: a saved fragment of notes (StampNote, relative to its earliest start and lowest
    pitch) with its name, tags, derived fields, created date, file and factory flag (StampFileRecord, what its
    file holds), and the cached preview picture the stamp browser and the "Save as Stamp" card draw.

    A plain value: copies share the preview image; a move leaves the source as a default record.
    Message thread only.
*/
struct SavedStamp : public StampFileRecord
{
    juce::Image preview; ///< cached picture of the notes (renderPreview); null when none
    bool previewDirty = true; ///< the picture must be drawn again

    SavedStamp() = default;

    /** A record read from a file (or made elsewhere); previewDirty is set. */
    explicit SavedStamp (StampFileRecord record);

    SavedStamp (const SavedStamp&) = default;
    SavedStamp& operator= (const SavedStamp&) = default;
    SavedStamp (SavedStamp&& other) noexcept;
    SavedStamp& operator= (SavedStamp&& other) noexcept;

    /** A new record of copies of the given notes, in their order: offsets from the earliest start and the lowest
        pitch, micro, length and velocity; the pitch curve with every pitch LFO's rendered wave in its span, the
        pressure, slide and pan curves with the lane LFOs baked in and the expression layers rendered over them
        (velocity layers and switched-off layers leave nothing), so the stamp holds only plain point curves. The
        created date is now and the derived fields are set. An empty list gives the default record (no date).
    */
    static SavedStamp fromNotes (const std::vector<NoteData>& sourceNotes);

    /** Sets noteCount, pitchSpan and totalBeats from the notes; with notes, marks the preview dirty. */
    void updateDerived();

    /** Draws the picture of the notes (a miniature roll: the dark background, each note a bar in the theme's
        accent, a note with a pitch curve a band that follows it) into a new width x height image that becomes
        the preview, and clears previewDirty. A stamp without notes gets no image.
    */
    void renderPreview (int width, int height);
};

} // namespace velmora::ui

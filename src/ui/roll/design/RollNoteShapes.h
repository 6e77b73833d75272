#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Shapes of notes that the note painters build once and keep: the slices of chopped notes (per notes
    version and zoom), the join flags of flat notes that meet end to start (per notes version), the outlines
    of bent notes (keyed by a signature of what shapes them) and the notes whose shadow the shadow pre-pass
    has drawn this frame.
*/
class RollNoteShapes
{
public:
    /** Join flags of a note: bit 0 joined left, bit 1 joined right (0 for unknown ids). */
    enum JoinFlag
    {
        joinedLeft = 1,
        joinedRight = 2
    };

    /** The note's join flags, rebuilt from notes when notesVersion changed. */
    int getJoinFlags (int noteId, const std::vector<NoteData>& notes, std::int64_t notesVersion);

    /** The chop slices of a note (built on first use; all kept slices go when the version or zoom changed). */
    const std::vector<NoteData>& getChopSlices (const NoteData& note, std::int64_t notesVersion, float pixelsPerBeat);

    /** A bent note's offset-polygon outline, relative to its (x, y). */
    struct CurveOutline
    {
        std::uint64_t signature = 0;
        juce::Path outline;
    };

    /** The kept outline of a note, or nullptr. */
    const CurveOutline* findCurveOutline (int noteId) const
    {
        const auto found = curveOutlines.find (noteId);
        return found != curveOutlines.end() ? &found->second : nullptr;
    }

    /** The outline entry of a note, made empty when there is none. */
    CurveOutline& curveOutlineFor (int noteId) { return curveOutlines[noteId]; }

    /** Forgets every outline once more than maxCount are kept. */
    void limitCurveOutlines (size_t maxCount)
    {
        if (curveOutlines.size() > maxCount)
            curveOutlines.clear();
    }

    /** The notes whose shadow the shadow pre-pass drew (cleared before each note layer). */
    bool isShadowDrawn (int noteId) const { return shadowDrawnIds.count (noteId) != 0; }
    void markShadowDrawn (int noteId) { shadowDrawnIds.insert (noteId); }
    void clearShadowsDrawn() noexcept { shadowDrawnIds.clear(); }

private:
    struct ChopSlices
    {
        bool built = false;
        std::vector<NoteData> slices;
    };

    std::unordered_map<int, ChopSlices> chopSlices;
    std::int64_t chopSlicesVersion = -2;
    float chopSlicesPixelsPerBeat = -1.0f;

    std::unordered_map<int, int> joinFlags;
    std::int64_t joinFlagsVersion = -2;

    std::unordered_map<int, CurveOutline> curveOutlines;
    std::unordered_set<int> shadowDrawnIds;
};

} // namespace velmora::ui

#pragma once

#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The working copy's notes indexed by how far they reach along the time axis, so that the hit tests look
    only at the notes near the pointer instead of walking every note.

    A note's reach runs from its start to its end, widened to take in its pitch points and their handles, its
    pressure points and its pitch LFOs' spans. The index is kept in beats, so scrolling and zooming leave it
    valid; it is rebuilt when the working copy changes (its version, storage or size). A note whose reach is
    not a finite number is always near. Hit tests walk the notes it returns in the working copy's order and
    apply their own exact test, so they find exactly what a walk over every note finds.
*/
class RollNoteReach
{
public:
    /** Rebuilds the index unless it already describes these notes at this version. */
    void update (const std::vector<NoteData>& notes, std::int64_t version);

    /** True while the index describes these notes at this version. */
    bool isCurrentFor (const std::vector<NoteData>& notes, std::int64_t version) const noexcept;

    /** Indices into notes, ascending, of every note whose reach may come within margin px of the screen x under
        the view (every note when x or the view's scale is not a usable number). Updates the index first.
    */
    std::vector<int> near (const std::vector<NoteData>& notes, std::int64_t version, const RollViewport& view, float x,
                           float margin);

    /** Index into the notes of the first note with this id, -1 none; meaningful only while current. */
    int indexOfId (int noteId) const noexcept;

private:
    struct Span
    {
        double lo = 0.0, hi = 0.0;
        int index = 0;
    };

    void rebuild (const std::vector<NoteData>& notes);
    static bool reachOf (const NoteData& note, double& lo, double& hi) noexcept;

    std::vector<Span> shortSpans; // sorted by lo
    std::vector<Span> longSpans; // in note order
    std::vector<int> unbounded; // in note order
    double longestShort = 0.0;
    std::unordered_map<int, int> firstIndexOfId;

    bool built = false;
    std::int64_t builtVersion = 0;
    const NoteData* builtData = nullptr;
    size_t builtSize = 0;
};

} // namespace velmora::ui

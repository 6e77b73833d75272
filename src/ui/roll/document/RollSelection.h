#pragma once

#include <cstddef>
#include <set>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What is selected in the piano roll: notes, the primary note, pitch points and curve segments.

    The primary note is the one the roll edits first (its points, its inspector values); it is usually
    in the note set as well, but need not be. A pitch point is (note id, point index); a segment is
    (note id, index of the segment's first point).

    A plain value: the roll changes it through the setters and painters read it by const reference.
*/
class RollSelection
{
public:
    using PointSet = std::set<std::pair<int, int>>;

    //==============================================================================
    // Primary note
    int getPrimaryId() const noexcept { return primaryId; }
    bool hasPrimary() const noexcept { return primaryId >= 0; }
    bool isPrimary (int noteId) const noexcept { return primaryId >= 0 && noteId == primaryId; }
    void setPrimaryId (int noteId) noexcept { primaryId = noteId; }
    void clearPrimary() noexcept { primaryId = -1; }

    //==============================================================================
    // Selected notes
    /** True for the primary note and for every note in the note set. */
    bool isNoteSelected (int noteId) const noexcept { return isPrimary (noteId) || containsNote (noteId); }

    /** True when the note is in the note set (the primary note alone does not count). */
    bool containsNote (int noteId) const noexcept { return noteIds.count (noteId) != 0; }

    const std::set<int>& getNoteIds() const& noexcept { return noteIds; }
    void setNoteIds (std::set<int> ids) { noteIds = std::move (ids); }
    void selectNote (int noteId) { noteIds.insert (noteId); }
    void deselectNote (int noteId) { noteIds.erase (noteId); }
    void clearNotes() noexcept { noteIds.clear(); }
    std::size_t noteCount() const noexcept { return noteIds.size(); }
    bool hasNotes() const noexcept { return ! noteIds.empty(); }

    /** True when neither a primary note nor a note in the set is selected. */
    bool isNothingSelected() const noexcept { return primaryId < 0 && noteIds.empty(); }

    /** Removes the note from the note set, and clears the primary note when it is this one. */
    void forgetNote (int noteId);

    //==============================================================================
    // Selected pitch points
    /** True when (note id, index) is in the point set (segments do not count). */
    bool containsPoint (int noteId, int index) const noexcept { return points.count ({ noteId, index }) != 0; }

    /** True when (note id, index) is a selected pitch point, or one of the two ends of a selected segment. */
    bool isPointSelected (int noteId, int index) const noexcept;

    /** True when some pitch point of the note is in the point set. */
    bool hasPointsOn (int noteId) const noexcept;

    const PointSet& getPoints() const& noexcept { return points; }
    void setPoints (PointSet newPoints) { points = std::move (newPoints); }
    void selectPoint (int noteId, int index) { points.insert ({ noteId, index }); }
    void clearPoints() noexcept
    {
        points.clear();
        pointSelectionMode = false;
    }
    std::size_t pointCount() const noexcept { return points.size(); }
    bool hasPoints() const noexcept { return ! points.empty(); }

    /** On while the pitch points were chosen as points in their own right (Select All with the Point tool): they
        then stay a point selection whatever the tool, until the point set is emptied.
    */
    bool isPointSelectionMode() const noexcept { return pointSelectionMode; }
    void setPointSelectionMode (bool on) noexcept { pointSelectionMode = on; }

    //==============================================================================
    // Selected segments
    bool containsSegment (int noteId, int firstIndex) const noexcept
    {
        return segments.count ({ noteId, firstIndex }) != 0;
    }
    const PointSet& getSegments() const& noexcept { return segments; }
    void setSegments (PointSet newSegments) { segments = std::move (newSegments); }
    void selectSegment (int noteId, int firstIndex) { segments.insert ({ noteId, firstIndex }); }
    void clearSegments() noexcept { segments.clear(); }
    bool hasSegments() const noexcept { return ! segments.empty(); }

    /** Clears the pitch points and segments (the notes stay selected). */
    void clearCurveParts() noexcept
    {
        clearPoints();
        segments.clear();
    }

private:
    int primaryId = -1;
    std::set<int> noteIds;
    PointSet points;
    PointSet segments;
    bool pointSelectionMode = false;
};

} // namespace velmora::ui

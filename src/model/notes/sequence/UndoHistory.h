#pragma once

#include "model/notes/sequence/NoteSequenceTypes.h"

#include <cstdint>
#include <deque>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
/** The undo and redo histories of a NoteSequence: whole saved states (sharing their unchanged notes), newest last, each history keeping at
    most maxStates (the oldest go first). The store's mutex guards it.
*/
class UndoHistory
{
public:
    enum class Direction
    {
        undo,
        redo
    };

    explicit UndoHistory (int maxStatesToKeep) noexcept
        : maxStates (maxStatesToKeep)
    {
    }

    /** Keeps a new undo state and clears the redo history. */
    void push (SequenceState state);

    /** Empties both histories. */
    void clear() noexcept;

    bool canStep (Direction direction) const noexcept { return ! statesOf (direction).empty(); }
    int numStates (Direction direction) const noexcept { return (int) statesOf (direction).size(); }

    /** The serial of the newest state a step in that direction goes back to, 0 when there is none. */
    std::uint64_t newestSerial (Direction direction) const noexcept;

    /** The newest state a step in that direction goes back to, or null. */
    const SequenceState* newest (Direction direction) const noexcept
    {
        const auto& states = statesOf (direction);
        return states.empty() ? nullptr : &states.back();
    }

    /** Takes the newest state of the direction's history out and keeps `replaced`, the live state it replaces,
        in the other history. The history must not be empty.
    */
    SequenceState step (Direction direction, SequenceState replaced);

    /** Takes the newest undo state out, keeping nothing for redo. The undo history must not be empty. */
    SequenceState takeNewestUndo();

private:
    const std::deque<SequenceState>& statesOf (Direction direction) const noexcept
    {
        return direction == Direction::undo ? undoStates : redoStates;
    }

    void trim (std::deque<SequenceState>& states) const;

    int maxStates;
    std::deque<SequenceState> undoStates;
    std::deque<SequenceState> redoStates;
};
} // namespace notestore

} // namespace velmora::model

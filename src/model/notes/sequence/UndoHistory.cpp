/*
 * Keeps two bounded stacks of saved states and moves states between them. step files the live
 * state on the opposite stack before taking the newest off its own, so undo and redo mirror each
 * other, while push starts a new branch by dropping redo.
 */
#include "model/notes/sequence/UndoHistory.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notestore
{
void UndoHistory::trim (std::deque<SequenceState>& states) const
{
    while ((int) states.size() > maxStates)
        states.pop_front();
}

void UndoHistory::push (SequenceState state)
{
    undoStates.push_back (std::move (state));
    trim (undoStates);
    redoStates.clear();
}

void UndoHistory::clear() noexcept
{
    undoStates.clear();
    redoStates.clear();
}

std::uint64_t UndoHistory::newestSerial (Direction direction) const noexcept
{
    const auto& states = statesOf (direction);
    return states.empty() ? 0 : states.back().serial;
}

SequenceState UndoHistory::step (Direction direction, SequenceState replaced)
{
    // With undo holding A and B and C live, an undo step returns B and leaves A to undo and C to
    // redo.
    auto& from = direction == Direction::undo ? undoStates : redoStates;
    auto& to = direction == Direction::undo ? redoStates : undoStates;

    to.push_back (std::move (replaced));
    trim (to);

    auto entry = std::move (from.back());
    from.pop_back();
    return entry;
}

SequenceState UndoHistory::takeNewestUndo()
{
    auto entry = std::move (undoStates.back());
    undoStates.pop_back();
    return entry;
}
} // namespace notestore

} // namespace velmora::model

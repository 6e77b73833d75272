#pragma once

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFreeCurve;
struct RollBoxGestures;
struct RollContext;

/**
    What the roll's undo and redo ask of the canvas beyond its context: the open tool window that takes the step
    first, the owner's arrangement history (its newest step's stamp, its step) and the owner's hook after the store
    stepped, and the pops of deleted notes that a step ends. The canvas implements it. Message thread only.
*/
class RollHistoryCanvas
{
public:
    virtual ~RollHistoryCanvas() = default;

    /** An open tool window's own undo or redo; true when one took the step. */
    virtual bool historyStepOpenTool (bool redo) = 0;

    /** The serial of the arrangement history's newest undo (or redo) step, 0 when it has none. */
    virtual std::uint64_t historyArrangementStamp (bool redo) = 0;

    /** Steps the arrangement history back (or forward). */
    virtual void historyStepArrangement (bool redo) = 0;

    /** The store stepped its history: the serial of the step taken back (or made again). */
    virtual void historyNoteSequenceStepped (std::uint64_t serial, bool redo) = 0;

    /** Ends the pops of deleted notes still running. */
    virtual void historyClearDeletePops() = 0;
};

/**
    The roll's undo and redo over three histories in the order their steps were made: the store's, the owner's
    arrangement's and the free curve's (an open tool window takes the step first). A step of the store brings the
    working copy back in line and keeps only the selected notes that are still there. Message thread only.
*/
class RollHistory
{
public:
    /** The context, the free curve, the box gestures and the canvas side must outlive it. */
    RollHistory (RollContext& context, RollFreeCurve& freeCurve, RollBoxGestures& boxGestures,
                 RollHistoryCanvas& canvas) noexcept;

    /** Steps the history back (or forward); true when something changed. */
    bool undoOrRedo (bool redo);

private:
    /** Drops the selected notes that the step removed and starts the point selections afresh. */
    void pruneSelection();

    RollContext& context;
    RollFreeCurve& freeCurve;
    RollBoxGestures& boxGestures;
    RollHistoryCanvas& canvas;
};

} // namespace velmora::ui

#pragma once

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollDeletePopAnimation;
class RollFreeCurve;
class RollFreeTransform;
class RollQuickDetune;
class RollToolLaunchers;
struct RollBoxGestures;
struct RollContext;

/**
    The roll's undo and redo over three histories in the order their steps were made: the store's, the owner's
    arrangement's and the free curve's (a running DETUNE, an open tool window or a running Free Transform takes
    the step first). A step of the store brings the working copy back in line, ends the pops of deleted notes still
    running and keeps only the selected notes that are still there. Message thread only.
*/
class RollHistory
{
public:
    /** The owner's arrangement history and its hook after the store stepped (unset: no arrangement steps). */
    struct Owner
    {
        /** The serial of the arrangement history's newest undo (or redo) step, 0 when it has none. */
        std::function<std::uint64_t (bool redo)> newestStamp;
        /** Steps the arrangement history back (or forward). */
        std::function<void (bool redo)> step;
        /** The store stepped its history: the serial of the step taken back (or made again). */
        std::function<void (std::uint64_t serial, bool redo)> storeStepped;
        /** The open Expression tool's own history: given the store's step, true when the tool took the key. */
        std::function<bool (bool redo, const std::function<void (bool redo)>& stepStore)> stepExpressionHistory;
    };

    /** The context and the parts must outlive it. */
    RollHistory (RollContext& context, RollFreeCurve& freeCurve, RollBoxGestures& boxGestures,
                 RollQuickDetune& quickDetune, RollToolLaunchers& toolLaunchers, RollFreeTransform& freeTransform,
                 RollDeletePopAnimation& deletePops, Owner owner) noexcept;

    /** Steps the history back (or forward); true when something changed. */
    bool undoOrRedo (bool redo);

    /** One step of the store's history alone, with the selection and the view brought in line; false when the
        store has nothing to step.
    */
    bool stepStore (bool redo);

private:
    /** Drops the selected notes that the step removed and starts the point selections afresh. */
    void pruneSelection();
    /** A running tool's own undo or redo; true when one took the step. */
    bool stepOpenTool (bool redo);

    RollContext& context;
    RollFreeCurve& freeCurve;
    RollBoxGestures& boxGestures;
    RollQuickDetune& quickDetune;
    RollToolLaunchers& toolLaunchers;
    RollFreeTransform& freeTransform;
    RollDeletePopAnimation& deletePops;
    Owner owner;
};

} // namespace velmora::ui

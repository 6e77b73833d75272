/*
 * Keeps both hook pointers in lock-free atomics, so loading one never blocks the thread that runs
 * store code.
 */
#include "model/notes/sequence/NoteSequenceHooks.h"

#include "model/notes/curves/ShapeRender.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::atomic<ExprLayerRenderHook> exprLayerRenderHook { &renderExprLayerPoints };
std::atomic<ChordPositionHook> chordPositionHook { nullptr };

static_assert (std::atomic<ExprLayerRenderHook>::is_always_lock_free, "hooks must be lock-free");

// Leaves chordPositionHook untouched, so a grouping installed earlier stays.
void installNoteSequenceHooks() { exprLayerRenderHook.store (&renderExprLayerPoints); }

} // namespace velmora::model

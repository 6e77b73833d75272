/*
 * Moves the roll to another note store and beat offset, and passes loop and trigger marks on to
 * the playback state. setSequence depends on its order: transient edits end first, then the
 * document takes the store, then notes and the LFO edit are brought in line with it, and the
 * repaint comes last.
 */
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollLfoEdit.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollSnapping.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPatternSwitch::RollPatternSwitch (const RollContext& context, RollPlayback& playbackState, RollLfoEdit& edited,
                                      RollPatternSwitchCanvas& canvasSide) noexcept
    : ctx (context)
    , playback (playbackState)
    , lfoEdit (edited)
    , canvas (canvasSide)
{
}

void RollPatternSwitch::setSequence (NoteSequence& store, double offsetBeats)
{
    // Both must match to skip the work: the same store at a new offset still goes through the
    // whole switch.
    if (&store == ctx.document.getStore() && offsetBeats == patternOffset)
        return;

    // Runs while the document still holds the previous store, before setStore replaces it.
    canvas.endTransientEdits();

    ctx.document.setStore (store);
    patternOffset = offsetBeats;

    // The groove the grid uses travels with the roll to the store it edits
    ctx.setGroove (ctx.snapping.getGroove());

    ctx.document.syncNotesFromStore();
    lfoEdit.dropIfStale (ctx.document.getStore());
    ctx.services.repaintCanvas();
}

void RollPatternSwitch::setPatternLoop (const RollPatternLoop& loop)
{
    playback.setPatternLoop (loop);
    ctx.services.repaintCanvas();
}

void RollPatternSwitch::setTriggerPatternMark (bool isTrigger)
{
    playback.setTriggerPatternMark (isTrigger);
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui

/*
 * Moves the roll from one pattern to another and keeps its copy of the shown pattern's channel. A
 * switch takes the channel first, ends the edits on the old store, then sets the new store and
 * offset and reloads the working copy from it. The loop and the trigger mark go straight to the
 * playback state.
 */
#include "ui/roll/panels/RollPatternSwitch.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSnapping.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPatternSwitch::RollPatternSwitch (const RollContext& context, RollPlayback& playbackState,
                                      RollLfoEdit& edited) noexcept
    : ctx (context)
    , playback (playbackState)
    , lfoEdit (edited)
{
}

void RollPatternSwitch::setSequence (NoteSequence& store, double offsetBeats)
{
    // The owner opens the pattern in the host before it shows it: its channel is the host's by now
    setPatternChannel (readOpenPatternChannel());

    // Tested after the channel is read, so reopening the same pattern still picks up a changed
    // channel.
    if (&store == ctx.document.getStore() && offsetBeats == patternOffset)
        return;

    // Must run before setStore, while the document still points at the store those edits belong
    // to.
    if (endTransientEdits != nullptr)
        endTransientEdits();

    ctx.document.setStore (store);
    patternOffset = offsetBeats;

    // The groove the grid uses travels with the roll to the store it edits
    ctx.setGrooveSettings (ctx.snapping.getGroove());

    ctx.document.syncNotesFromStore();
    // Checked against the new store, so it has to follow setStore.
    lfoEdit.dropIfStale (ctx.document.getStore());
    ctx.services.repaintCanvas();
}

int RollPatternSwitch::readOpenPatternChannel() const
{
    auto* host = ctx.rollHost;

    if (host == nullptr)
        return 0;

    const int openId = host->patterns().getOpenPatternId();

    for (const auto& pattern : host->patterns().getPatternSummaries())
        if (pattern.id == openId)
            return pattern.channel;

    return 0;
}

void RollPatternSwitch::setPatternChannel (int channel)
{
    // 15 stays 15; 16 or -1 becomes 0, no channel.
    const int taken = channel >= 1 && channel <= 15 ? channel : 0;

    if (taken == patternChannel)
        return;

    patternChannel = taken;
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

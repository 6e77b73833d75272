/*
 * Feeds the live voice to the roll in two ways: as a trail and key-column pitches that repaint
 * small areas while sound arrives, and as printed takes that write notes and CC lanes into the
 * document's store. Printing goes to the store first and then copies the result back into the
 * working copy, so the canvas shows what was stored. Every print returns 0 when the document has
 * no store.
 */
#include "ui/roll/playback/RollLiveVoice.h"

#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollLiveVoice::beginVoiceTrail (int trailLaneKind)
{
    const bool shown = ! trail.getPoints().empty();
    trail.clearVoiceTrace (trailLaneKind);

    if (shown)
        ctx.services.repaintCanvas();
}

void RollLiveVoice::setVoicePitches (float ghost, float marker)
{
    // Repeated identical pitches cost no repaint, which matters when the voice holds still between
    // calls.
    if (ghost == voiceGhostPitch && marker == voiceMarkerPitch)
        return;

    voiceGhostPitch = ghost;
    voiceMarkerPitch = marker;
    const auto& viewport = ctx.viewport;
    const int top = viewport.getHeaderHeight();
    ctx.services.repaintCanvasArea (
        { 0, top, viewport.getKeyWidth() + 24, std::max (0, viewport.getCanvasHeight() - top) });
}

void RollLiveVoice::addVoiceTrailPoint (double beat, float pitch, float rawPitch, float laneValue, int trailLaneKind,
                                        float pressure, float slide, float pan)
{
    if (! trail.addVoiceTraceSample ({ (float) beat, pitch, rawPitch, laneValue, pressure, slide, pan }, trailLaneKind))
        return;

    const auto& viewport = ctx.viewport;
    const float contentEnd = (float) std::max (1, viewport.getTimelineBeats());
    const float width = (float) (viewport.getCanvasWidth() - viewport.getKeyWidth());
    // With 60 px of keys, an 860 px canvas, 16 timeline beats and zoom 2, 8 beats share 800 px.
    // Beat 5 at scroll 1 then lands on 60 + 4 * 100 = 460, and the strip from 436 to 484 is
    // repainted.
    const float x = (float) viewport.getKeyWidth()
                    + ((float) beat - viewport.getScrollBeat()) * width / (contentEnd / viewport.getZoomX());

    if (! std::isfinite (x))
        return;

    const int top = (int) viewport.getNoteArea().getY();
    // The clamp keeps the cast to int in range when the beat lies far outside the view.
    ctx.services.repaintCanvasArea (
        { (int) std::clamp (x, -1.0e6f, 1.0e6f) - 24, top, 48, std::max (0, viewport.getCanvasHeight() - top) });
}

int RollLiveVoice::paintPitchFromVoice (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args,
                                        bool continuesTake)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    // The tempo goes into a copy, so the settings that getPrintSettings exposes are not changed by
    // a print.
    auto settings = printSettings;
    const double tempo = tempoSource ? tempoSource() : 0.0;
    settings.tempo = tempo > 0.0 ? tempo : 120.0;

    const int made = printVoiceTake (*store, frames, args, settings, ! continuesTake);

    if (made > 0)
    {
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
    }

    return made;
}

int RollLiveVoice::printVoiceNotesAndLanes (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args,
                                            const std::vector<VoiceLaneRoute>& lanes)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    int made = 0;
    {
        // The outer edit opens the take's undo step. Both prints below are told that they continue
        // a take, so they join this step instead of opening their own, and one undo removes notes
        // and lanes together.
        auto edit = store->edit (NoteSequence::UndoStep::take);
        made = paintPitchFromVoice (frames, args, true);
        printVoiceLanes (frames, lanes, true);
        edit.commit();
    }

    // The notes publish when the edit closes: the working copy is refreshed once more after it
    if (made > 0)
    {
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
    }

    return made;
}

int RollLiveVoice::printVoiceLanes (const std::vector<VoiceFrameIn>& frames, const std::vector<VoiceLaneRoute>& lanes,
                                    bool continuesTake)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    int written = 0;
    {
        auto edit = store->edit (continuesTake ? NoteSequence::UndoStep::none : NoteSequence::UndoStep::take);
        written = printVoiceCcLanes (*store, frames, lanes);
        edit.commit();
    }

    if (written > 0)
    {
        // The lanes are copied after the edit has been committed and closed, so the working copy
        // receives the finished lanes.
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        ctx.services.repaintCanvas();
    }

    return written;
}

} // namespace velmora::ui

/*
 * Copies transport, loop and metre values between the processor and a plain record. read fills a
 * fresh view, clearLoop edits only the view it is called on, and writeTo stores a view back, so a
 * cleared loop reaches the processor only through writeTo.
 */
#include "ui/editor/header/TransportView.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

TransportView TransportView::read (EditorSide& side)
{
    const auto& settings = side.getSettings();
    TransportView v;
    // Each value is loaded on its own, so the copy is not one atomic snapshot.
    v.tempo = (double) settings.tempoBpm.load();
    v.playing =
        side.getTransport().getHostTransport().hostPlaying.load() || side.getTransport().isInternalClockRunning();
    v.loopStartBar = settings.loopStartBar.load();
    v.loopEndBeat = settings.loopEndBeat.load();
    v.loopEndManual = settings.loopEndManual.load();
    v.loopMarkerGhosted = settings.loopMarkerGhosted.load();
    v.loopWrapStart = settings.loopWrapStart.load();
    v.loopCount = settings.loopCount.load();
    v.playbackMode = settings.playbackMode.load();
    v.triggerNote = settings.triggerNote.load();
    v.timeSigNum = settings.timeSigNum.load();
    v.timeSigDen = settings.timeSigDen.load();
    return v;
}

void TransportView::writeTo (EditorSide& side) const
{
    // Tempo, playing state and metre are not written back.
    auto& settings = side.getSettings();
    settings.loopStartBar.store (loopStartBar);
    settings.loopEndBeat.store (loopEndBeat);
    settings.loopEndManual.store (loopEndManual);
    settings.loopMarkerGhosted.store (loopMarkerGhosted);
    settings.loopCount.store (loopCount);
    settings.playbackMode.store (playbackMode);
    settings.triggerNote.store (triggerNote);
    // The wrap start goes through the transport, paired with the loop end from the settings, not
    // from this view.
    side.getTransport().setLoopRange (loopWrapStart, settings.loopEndEffective.load());
}

void TransportView::clearLoop() noexcept
{
    loopStartBar = 1.0; // the processor plays the pattern's beat 0 at this host bar (1-based)
    loopEndBeat = -1.0;
    loopWrapStart = 0.0;
    loopCount = 0.0;
    loopEndManual = false;
    loopMarkerGhosted = true;
}

} // namespace velmora::ui

#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/** Fills a snapshot's live figures from what the audio side last wrote (atomic reads, no lock): each layer's copy
    notes, playing flags, peaks and render time, the rack's render time and worker count, the input channels'
    activity (while a monitor exists or the flow display is on) and the MIDI events that reached the rack since the
    last call (kept only while a MIDI log watches; the processor's log is drained either way). Message thread. */
void readLoomworkLiveData (EditorSide&, LoomworkPageTypes::Snapshot&, bool flowShown);

} // namespace velmora::ui

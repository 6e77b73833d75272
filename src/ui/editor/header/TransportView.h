#pragma once

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

/** What the window shows of the processor's transport and the Scrivet's loop and metre: one copy, read from the
    processor on each timer tick (and when the window opens), handed to the header and the pages. The tempo is the
    processor's own (the host's while the host sets it), so the header's tempo box shows it with or without audio.
*/
struct TransportView
{
    double tempo = 120.0;
    bool playing = false;

    double loopStartBar = 1.0, loopEndBeat = -1.0, loopWrapStart = 0.0, loopCount = 0.0;
    bool loopEndManual = false, loopMarkerGhosted = true;
    int playbackMode = 0, triggerNote = -1;
    int timeSigNum = 4, timeSigDen = 4;

    /** The processor's values now (message thread). */
    static TransportView read (EditorSide& side);

    /** Stores the loop and playback values in the processor's Scrivet settings and its loop range. */
    void writeTo (EditorSide& side) const;

    /** No loop: the marker is ghosted, so playback never wraps; the pattern starts at bar 1. */
    void clearLoop() noexcept;
};

} // namespace velmora::ui

#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the mixer panel asks of the window: its file choosers go through the editor's chooser service (one open
    chooser at a time, files and folders selectable), "Automate Mix in Expression Lane" shows the Piano Roll page
    with the automation lane of the host parameter that took the effect's mix, its close button closes the mixer
    page, its header drag moves the page and keeps its place, and a change of its rows sizes the page again. The
    learn glow around the mapping controls pulses while the mapping strip learns.

    Message thread only.
*/
struct MixerPanelRequests
{
    /** Gives the mixer page's panel its chooser, automation, close, move and size callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);

    /** The learn glow both hosts of the mapping controls draw: -1 while the Sound page's mapping strip is not
        learning, else 0.3 + 0.25 sin(phase), the phase turning 0.12 rad every 33 ms (0.05 .. 0.55). */
    static float getLearnFlash (VelmoraAudioProcessorEditor& editor);
    /** The glow for a learn state and a time in milliseconds. */
    static float learnFlashAt (bool learning, double milliseconds) noexcept;
};

} // namespace velmora::ui

#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the window does for the Sound page's mapping strip and its automation side panel: when the strip shows,
    the learn glow both mapping hosts draw, and the side panel's open and collapse (the page is laid out again).
    Message thread only.
*/
struct SoundPageFaces
{
    /** Gives the side panel its hooks and makes the strip's header decide whether the strip shows (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);

    /** Shows the mapping strip while the Sound page is current and a synth is ready or the strip has a guide
        title, else hides it; then the mapping controls go to the host that should hold them.
    */
    static void updateParamStripVisibility (VelmoraAudioProcessorEditor& editor);
};

/** The window's learn glow: -1 while no learn runs, else 0.3 + 0.25 x sin (phase), pulsing with the learn. */
float getLearnFlash (VelmoraAudioProcessorEditor& editor);

} // namespace velmora::ui

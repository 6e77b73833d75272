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
    learn glow around the mapping controls is the window's one glow (`getLearnFlash`). While the rack plays, the
    sound source shows one row per rack layer, whose gain knob and mute pill set that layer through the rack's
    layer actions; a press on the source's name shows the Sound page.

    Message thread only.
*/
struct MixerPanelRequests
{
    /** Gives the mixer page's panel its chooser, automation, close, move and size callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);

    /** The rack rows of the sound source (part of wire): they act through the rack page bridge's actions. */
    static void wireSourceRows (VelmoraAudioProcessorEditor& editor);
    /** The timer's step: the panel fetches its rack rows again when their number changed (its own tick follows
        only their values). */
    static void update (VelmoraAudioProcessorEditor& editor);
    /** Takes the rack rows' hooks back before the bridge goes (teardown). */
    static void releaseSourceRows (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui

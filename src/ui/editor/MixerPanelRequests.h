#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the mixer panel asks of the window: its file choosers go through the editor's chooser service (one open
    chooser at a time, files and folders selectable), and "Automate Mix in Expression Lane" shows the Piano Roll page
    with the automation lane of the host parameter that took the effect's mix.

    Message thread only.
*/
struct MixerPanelRequests
{
    /** Gives the mixer page's panel its chooser and automation callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui

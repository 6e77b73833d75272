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
    learn glow around the mapping controls is the window's one glow (`getLearnFlash`).

    Message thread only.
*/
struct MixerPanelRequests
{
    /** Gives the mixer page's panel its chooser, automation, close, move and size callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui

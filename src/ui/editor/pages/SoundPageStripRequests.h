#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the Sound page's mapping strip and the hosted view's title bar ask of the window besides loading: the
    guides (the synth's MPE guide and the parameter automation guide, one guide card at a time, with the plug-in's
    window hidden while it shows), the MPE check, the extensions that act on the synth, the rack's one-copy
    switch ("Loomwork"), the MPE status light, the window's fit ("Reset Size"), detaching and re-docking the
    plug-in editor or the built-in shell, the detached state's labels and the space lock's names.

    Message thread only; every callback captures the editor, which owns the page and outlives its controls.
*/
struct SoundPageStripRequests
{
    /** The steps of the parameter automation guide ("?" of the mapping row). */
    static const juce::String automationGuide;

    /** The extensions menu: its header, then one item per entry (ids 1..n), or "None turned on" (disabled). */
    static juce::PopupMenu buildSynthExtensionsMenu (const juce::StringArray& labels);

    /** Runs the menu's choice (ids outside 1..n do nothing); shows the roll when the command opened a tool panel. */
    static void runSynthExtension (VelmoraAudioProcessorEditor& editor, const std::vector<std::pair<int, int>>& entries,
                                   int result);

    /** Shows the synth's extensions menu at an area of the screen. */
    static void showSynthExtensions (VelmoraAudioProcessorEditor& editor, juce::Rectangle<int> screenArea);

    /** "Detach" / "Re-dock": the built-in shell's window when the shell shows, else the plug-in editor's. */
    static void toggleDetached (VelmoraAudioProcessorEditor& editor);

    /** Gives the strip its processor and hooks, and the view its extensions, Loomwork and detach callbacks. */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui

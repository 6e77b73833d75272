#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The "Plugin Scan Paths" menu of the hosted view's settings button and of the rack page's synth browser: the
    default scan folders (listed, disabled), the user's own folders ("customScanPaths", each a sub-menu with
    "Remove this path"), "Add scan path..." and the display mode of a hosted plug-in's editor ("pluginHostingMode":
    0 Auto, 1 Embedded, 2 Native Window). The editor shows it with VelmoraAudioProcessorEditor::showPluginScanPaths;
    build and handleResult are the menu as data and its result, which tests call directly.

    Message thread only. The menu's and the folder chooser's callbacks hold a safe pointer to the editor and do
    nothing once it is gone.
*/
struct PluginScanPathsMenu
{
    enum ItemId
    {
        addPathId = 100,
        removePathFirstId = 200, ///< 200 + the folder's place in "customScanPaths"
        removePathLastId = 299,
        autoModeId = 301,
        embeddedModeId = 302,
        nativeWindowModeId = 303
    };

    /** "Auto", "Embedded" or "Native Window" for modes 0..2 (others clamp). */
    static juce::String modeName (int mode);

    /** The menu as the settings and the default scan folders stand now. */
    static juce::PopupMenu build();

    /** A menu result: 100 opens the folder chooser ("Select plugin scan directory", folders only); 200..299 removes
        that folder (saved) and offers the deep scan; 301..303 stores the display mode (saved) and shows a loaded
        plug-in's editor again in it; anything else does nothing.
    */
    static void handleResult (VelmoraAudioProcessorEditor& editor, int result);

    /** The chooser's answer: an existing folder joins "customScanPaths" unless listed (saved only then) and the
        deep scan is offered either way; anything else (a cancel) changes nothing. True when the folder was added.
    */
    static bool addChosenFolder (VelmoraAudioProcessorEditor& editor, const juce::File& chosen);

    /** Gives the hosted view's settings button, the rack page's synth browser and the view's status line their
        callbacks (construction, after the pages exist).
    */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui

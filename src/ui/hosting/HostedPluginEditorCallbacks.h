#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the hosted plug-in view asks of its owner. The view never calls the processor or the synth host: every
    action outside it goes through one of these; an unassigned one leaves its control inert (and hides the pills
    of Recipes, Macros, Extensions, Loomwork, Reset Size and Fit window and the grip).
*/
struct HostedPluginEditorCallbacks
{
    std::function<void()> onBrowse, onOpenScanSettings, onPickNothing, onPickSampler, onBrowserHelp;
    std::function<void (const juce::String& path)> onLoadPlugin;
    std::function<void()> onFitWindow, onResizeGripStart, onResizeGripEnd;
    std::function<void (int dx, int dy)> onResizeGripDrag;
    std::function<void()> onCloseSynth, onShowSynthGuide, onCheckMpe, onLoomwork, onSpaceLockChanged;
    std::function<void (juce::Rectangle<int> screenBounds)> onRecipes, onMacros, onExtensions;
    std::function<void (bool detached)> onDetachedChanged;

    /** A browser row's "?": the synth's MPE guide, titled with its name. */
    std::function<void (const juce::String& synthName, const juce::String& guide)> onShowEntryGuide;

    /** A line for the window's status bar: a scan that could not start, a copy of a plug-in this build cannot host. */
    std::function<void (const juce::String& text)> onStatusMessage;

    /** Asks the owner for a new editor of the hosted plug-in (the view takes it; may give none). Floating and
        docking again each start with a new editor, as some plug-ins' windows do not survive a move to another
        window; without this callback the view moves the editor it has.
    */
    std::function<std::unique_ptr<juce::Component>()> requestEditor;
};

} // namespace velmora::ui

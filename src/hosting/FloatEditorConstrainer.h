#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The floating plug-in window's toolbar height, round (32 x UI scale). */
int getFloatToolbarHeight();

/** The narrowest a floating plug-in window may be, round (220 x UI scale). */
int getFloatMinWidth();

/** Flips the setting "detachedSynthOnTop" (saved) and keeps a floating window (when there is one) always on top
    or not to match; answers the new state.
*/
bool toggleFloatWindowPin (juce::Component* floatingWindow);

/**
    The size rule of a floating plug-in window: the window's own limits first, then the hosted editor's own size
    rule (when it has one) decides the editor's size, and the window becomes that size plus its frame and toolbar,
    keeping the edge opposite the dragged one in place. The first three corrections leave a line in the host
    breadcrumb log.
*/
class FloatEditorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    /** The hosted editor's own size rule; none for an editor that is not resizable. Not owned. */
    juce::ComponentBoundsConstrainer* pluginConstrainer = nullptr;

    int logCount = 0;

    /** Between the window's outer bounds and its content component. */
    juce::BorderSize<int> frameBorder;
};

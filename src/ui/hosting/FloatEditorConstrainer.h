#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The size rule of a floating plug-in window: the base limits first, then the plug-in's own size rule decides
    the editor's size and the window is that plus its frame and the toolbar. The edge opposite the dragged one
    stays put. The first three corrections of a window are written to the host breadcrumb log.
*/
class FloatEditorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    /** The hosted editor's own rule (null: the editor is not resizable and only the base rule applies). */
    juce::ComponentBoundsConstrainer* pluginConstrainer = nullptr;

    /** Between the window's outer bounds and its content component. */
    juce::BorderSize<int> frameBorder;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    int getLogCount() const noexcept { return logCount; }

private:
    int logCount = 0;
};

} // namespace velmora::ui

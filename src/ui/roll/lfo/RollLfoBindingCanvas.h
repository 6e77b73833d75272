#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LFODialog;

/**
    What the LFO window's bindings (on a pitch span, an expression curve or a CC lane) ask of the canvas beyond
    its services: the Expression tool's hold on the window, showing the window over the canvas, closing its slot,
    and the tutorial's hook. The canvas implements it. Message thread only.
*/
class RollLfoBindingCanvas
{
public:
    virtual ~RollLfoBindingCanvas() = default;

    /** With the Expression tool open and visible: its toast, and true (the LFO window waits). */
    virtual bool lfoBlockedByExpressionTool() = 0;

    /** Adds the window to the canvas, shown, at the canvas's bottom-right corner. */
    virtual void lfoShowWindow (LFODialog& window) = 0;

    /** Removes the slot's window from the canvas at once and deletes it later, never inside the call (the window
        may call this from its own button). An empty slot is left alone.
    */
    virtual void lfoCloseWindow (std::unique_ptr<LFODialog>& slot) = 0;

    /** Tells the tutorial an action was done. */
    virtual void lfoTutorialAction (const juce::String& action) = 0;

    /** Hides the roll's Quick Start card before the window opens over it. */
    virtual void lfoHideQuickStart() {}
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The trigger-mode card at the bottom centre of the canvas: a strip that expands into a card with the two
    playback modes (patterns play with the transport, MIDI keys start patterns). It keeps whether it is expanded;
    the chosen mode is its own and the host's. While it is expanded it is a child of the canvas, hidden from
    the framework's own mouse pass: the canvas hands it the presses on the note area and the lane strip first, and
    it takes every press inside it. Message thread only.
*/
class RollTriggerCard final : public juce::Component
{
public:
    /** Sits on the canvas component at its bottom centre and keeps the chosen mode (0 patterns play with the
        transport, 1 MIDI keys start patterns), which it also hands to the context's host; the canvas must
        outlive it.
    */
    RollTriggerCard (const RollContext& context, juce::Component& canvasComponent);

    /** The playback mode: 0 patterns play with the transport, 1 MIDI keys start patterns. */
    int getTriggerMode() const noexcept { return triggerMode; }
    /** Takes the mode as it is (no host call, no repaint). */
    void setTriggerMode (int mode) noexcept { triggerMode = mode; }

    bool isExpanded() const noexcept { return expanded; }

    /** The card's rectangle in the canvas: the collapsed strip, or the expanded card. */
    juce::Rectangle<float> getCardBounds() const noexcept;

    /** A press at p in the canvas: its top strip expands or collapses it, the expanded card's buttons choose the
        mode. True when the card took the press.
    */
    bool press (juce::Point<float> p);

private:
    void setExpanded (bool shouldExpand);

    const RollContext& ctx;
    juce::Component& canvas;
    int triggerMode = 0;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE (RollTriggerCard)
};

} // namespace velmora::ui

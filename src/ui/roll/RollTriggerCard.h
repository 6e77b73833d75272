#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The trigger-mode card at the bottom centre of the canvas: a strip that expands into a card with the two
    playback modes (patterns play with the transport, MIDI keys start patterns). It keeps whether it is expanded;
    the chosen mode is the canvas's and the host's. While it is expanded it is a child of the canvas, hidden from
    the framework's own mouse pass: the canvas hands it the presses on the note area and the lane strip first, and
    it takes every press inside it. Message thread only.
*/
class RollTriggerCard final : public juce::Component
{
public:
    explicit RollTriggerCard (PianoRollEditor& owner);

    bool isExpanded() const noexcept { return expanded; }

    /** The card's rectangle in the canvas: the collapsed strip, or the expanded card. */
    juce::Rectangle<float> getCardBounds() const noexcept;

    /** A press at p in the canvas: its top strip expands or collapses it, the expanded card's buttons choose the
        mode. True when the card took the press.
    */
    bool press (juce::Point<float> p);

private:
    void setExpanded (bool shouldExpand);

    PianoRollEditor& roll;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE (RollTriggerCard)
};

} // namespace velmora::ui

#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's wires and their flow (LoomworkCanvasWires.cpp): the curves, the emphasised wire, the streams
    that move along note and expression wires and the glow of audio wires, the wire being dragged. It keeps
    each card's flow and the time of the last flow step. Message thread only.
*/
class LoomworkCanvas::Wires
{
public:
    explicit Wires (LoomworkCanvas& c)
        : canvas (c)
    {
    }

    /** The middle of such a wire as drawn (screen), by index into getLinks(); none for other wires. */
    std::optional<juce::Point<float>> linkMidpoint (int index) const;

    /** One step of the flow animation (the timer's work while the canvas shows): advances the streams, lets
        them die down once levels stop coming, and repaints the notes and expression wires that move. Returns
        the areas it repainted; stops the timer when all is quiet.
    */
    juce::RectangleList<int> flowTick();

    /** The wire drawn emphasised, by index into getLinks() (-1 none). */
    void setHoveredLink (int index);
    int getHoveredLink() const noexcept { return hoveredLink; }

    const FlowState* getFlowState (const juce::String& id) const;
    const FlowState* findFlowState (const Link&) const;
    std::map<juce::String, FlowState>& getFlowStates() noexcept { return flowStates; }

    bool wireCurve (const Link&, std::array<juce::Point<float>, 4>& screenPoints) const;
    void paintLink (juce::Graphics&, const Link&, bool hovered);
    void paintFlow (juce::Graphics&, bool halos);
    void paintLinkFlow (juce::Graphics&, const Link&, const WireTrace&, juce::Colour, bool pulsed);
    void paintFlowStream (juce::Graphics&, const WireTrace&, juce::Colour, const FlowState&, int flowIndex);
    void paintWireDrag (juce::Graphics&);

private:
    LoomworkCanvas& canvas;
    int hoveredLink = -1;
    double lastFlowTick = 0.0;
    std::map<juce::String, FlowState> flowStates;

    JUCE_DECLARE_NON_COPYABLE (Wires)
};

} // namespace velmora::ui

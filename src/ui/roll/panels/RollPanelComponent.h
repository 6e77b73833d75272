#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One in-canvas panel as a component of the roll: while the panel is open it is a child of the roll that covers
    the roll (the panels dim the whole roll behind their card); while it is closed it has no parent.

    As the Export and Tuning Snap panels, it is hidden from the framework's own paint and mouse passes: the roll's
    pointer router hands presses, wheels and keys to the open panels in their order, and the roll's paint pass draws
    each open panel in its layer, so the panels keep their place among the roll's other layers and its text fields.
    Message thread only.
*/
class RollPanelComponent : public juce::Component
{
public:
    explicit RollPanelComponent (const juce::String& panelName);

    /** A panel that goes while open leaves the roll quietly, as close() does. */
    ~RollPanelComponent() override;

    /** Shows the panel over owner, covering it; an open panel keeps its place among the owner's children. */
    void openOver (juce::Component& owner);

    /** Takes the panel off the roll (the panel repaints the roll itself). */
    void close();

    /** True while the panel is a child of the roll. */
    bool isOpen() const noexcept { return getParentComponent() != nullptr; }

    /** Keeps the panel over the whole roll as the roll resizes. */
    void parentSizeChanged() override;
};

/** The component of one panel type, so that the roll asks which panels are open by their types. */
template <typename PanelType>
class RollPanelView final : public RollPanelComponent
{
public:
    using RollPanelComponent::RollPanelComponent;
};

} // namespace velmora::ui

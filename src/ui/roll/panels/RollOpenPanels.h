#pragma once

#include "ui/roll/panels/RollPanelComponent.h"

#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollExportPanel;
class RollTuningPanels;

/**
    Which in-canvas panels are open, asked of the roll's children: each panel is a component (RollPanelComponent)
    that is a child of the roll while it is open. A panel that paints itself takes its own input; while any other
    (or the Export or Tuning Snap panel) is open the canvas's mouse, wheel and key handlers give it the input first.
    Message thread only.
*/
class RollOpenPanels
{
public:
    /** Opens panels over owner and asks the Export panel and the tuning panels, which keep their own open flags,
        through their slots: either may be empty (the tuning panels are made on first use). The owner and the slots
        must outlive this.
    */
    RollOpenPanels (juce::Component& owner, const std::unique_ptr<RollExportPanel>& exportPanelSlot,
                    const std::unique_ptr<RollTuningPanels>& tuningPanelsSlot) noexcept
        : panelOwner (owner)
        , exportPanel (exportPanelSlot)
        , tuningPanels (tuningPanelsSlot)
    {
    }

    /** Called by each panel as it opens and closes. */
    void open (RollPanelComponent& panel) { panel.openOver (panelOwner, takesPointerFirst); }
    void close (RollPanelComponent& panel) { panel.close(); }

    /** True while the panel of type PanelType is open (without creating the panel). */
    template <typename PanelType>
    bool isOpen() const noexcept
    {
        for (auto* child : panelOwner.getChildren())
            if (dynamic_cast<const RollPanelView<PanelType>*> (child) != nullptr)
                return true;

        return false;
    }

    /** True while any of the panels above is open. */
    bool isAnyOpen() const noexcept
    {
        for (auto* child : panelOwner.getChildren())
            if (dynamic_cast<const RollPanelComponent*> (child) != nullptr)
                return true;

        return false;
    }

    /** Where the roll takes the pointer ahead of a panel that takes its own input (set once by the roll). */
    void setTakesPointerFirst (RollPanelComponent::TakesPointerFirst query) { takesPointerFirst = std::move (query); }

    /** A key that reached the roll while the open panels that take their own keys do not have the focus (it lies
        elsewhere in the window): offered to them, the topmost first; true when one took it.
    */
    bool offerKeyToOpenPanels (const juce::KeyPress& key);

    /** True while the Tuning Snap panel is open (without creating the tuning panels). */
    bool isTuningSnapPanelOpen() const noexcept;

    /** True while the Export panel is open. */
    bool exportPanelOpen() const noexcept;

    /** True while any in-canvas panel is open: the guard of the mouse, wheel and key handlers. */
    bool isOverlayOpen() const noexcept { return isAnyOpen() || exportPanelOpen() || isTuningSnapPanelOpen(); }

private:
    juce::Component& panelOwner;
    const std::unique_ptr<RollExportPanel>& exportPanel;
    const std::unique_ptr<RollTuningPanels>& tuningPanels; ///< made on first use
    RollPanelComponent::TakesPointerFirst takesPointerFirst;
};

} // namespace velmora::ui

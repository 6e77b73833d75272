#pragma once

#include "ui/roll/RollPanelComponent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rest of the canvas as the open panels see it: the panels that keep their own open flag. */
class RollOpenPanelsCanvas
{
public:
    virtual ~RollOpenPanelsCanvas() = default;

    /** True while the Export panel is open. */
    virtual bool isExportPanelOpen() const = 0;

    /** True while the Tuning Snap panel is open (without creating the tuning panels). */
    virtual bool isTuningSnapPanelOpen() const = 0;
};

/**
    Which in-canvas panels are open, asked of the roll's children: each panel is a component (RollPanelComponent)
    that is a child of the roll while it is open. While any of them (or the Export or Tuning Snap panel) is open the
    canvas's mouse, wheel and key handlers give it the input first.
    Message thread only.
*/
class RollOpenPanels
{
public:
    /** Opens panels over owner and asks canvas about the panels that keep their own flag (both must outlive this). */
    RollOpenPanels (const RollOpenPanelsCanvas& canvas, juce::Component& owner) noexcept
        : canvasSide (canvas)
        , panelOwner (owner)
    {
    }

    /** Called by each panel as it opens and closes. */
    void open (RollPanelComponent& panel) { panel.openOver (panelOwner); }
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

    /** True while the Tuning Snap panel is open (without creating the tuning panels). */
    bool isTuningSnapPanelOpen() const noexcept { return canvasSide.isTuningSnapPanelOpen(); }

    /** True while any in-canvas panel is open: the guard of the mouse, wheel and key handlers. */
    bool isOverlayOpen() const noexcept
    {
        return isAnyOpen() || canvasSide.isExportPanelOpen() || canvasSide.isTuningSnapPanelOpen();
    }

private:
    const RollOpenPanelsCanvas& canvasSide;
    juce::Component& panelOwner;
};

} // namespace velmora::ui

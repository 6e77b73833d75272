#pragma once

#include <bitset>
#include <cstddef>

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
    Which in-canvas panels are open: each panel says so as it opens and closes, and while any of them (or the Export
    or Tuning Snap panel) is open the canvas's mouse, wheel and key handlers give it the input first.
    Message thread only.
*/
class RollOpenPanels
{
public:
    /** The in-canvas panels that take the mouse, wheel and keys while they are open. */
    enum class Panel
    {
        preferences,
        aiConnect,
        mpeDefaults,
        mpeRecord,
        setPitch,
        playbackSettings,
        camera,
        stretchBpm,
        adjustTiming,
        scanAudio, ///< the Scan Audio card (RollScanConfirm)
        saveStamp, ///< the Save as Stamp card (RollSaveStampCard)
        customChord, ///< the Create / Edit Custom Chord card (RollCustomChordCard)
        count
    };

    /** Asks canvas about the panels that keep their own flag (it must outlive this). */
    explicit RollOpenPanels (const RollOpenPanelsCanvas& canvas) noexcept
        : canvasSide (canvas)
    {
    }

    /** Called by each panel as it opens and closes. */
    void setOpen (Panel panel, bool open) noexcept
    {
        if (panel != Panel::count)
            openFlags.set ((size_t) panel, open);
    }

    bool isOpen (Panel panel) const noexcept { return panel != Panel::count && openFlags[(size_t) panel]; }

    /** True while any of the panels above is open. */
    bool isAnyOpen() const noexcept { return openFlags.any(); }

    /** True while the Tuning Snap panel is open (without creating the tuning panels). */
    bool isTuningSnapPanelOpen() const noexcept { return canvasSide.isTuningSnapPanelOpen(); }

    /** True while any in-canvas panel is open: the guard of the mouse, wheel and key handlers. */
    bool isOverlayOpen() const noexcept
    {
        return openFlags.any() || canvasSide.isExportPanelOpen() || canvasSide.isTuningSnapPanelOpen();
    }

private:
    const RollOpenPanelsCanvas& canvasSide;
    std::bitset<(size_t) Panel::count> openFlags;
};

} // namespace velmora::ui

#pragma once

#include "ui/roll/RollContext.h"
#include "ui/roll/RollMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the Grid & Feel menu asks of the canvas beyond its context: its panels, dialogs and view switches. */
class RollGridMenuCanvas
{
public:
    virtual ~RollGridMenuCanvas() = default;

    /** The component the menus open over. */
    virtual juce::Component& gridMenuSurface() = 0;

    /** The name of the equal-division grid's first step ("C", "D +12.0 c"). */
    virtual juce::String gridMenuEdoRootName() const = 0;

    /** Shift+P: the pitch points are hidden. */
    virtual bool gridMenuPitchPointsHidden() const = 0;
    virtual void gridMenuTogglePitchPoints() = 0;

    /** Runs a time signature item (700 follows the host, 701..712 the meters). */
    virtual void gridMenuRunTimeSignature (int id) = 0;

    virtual void gridMenuOpenMpeDefaults() = 0;
    /** The MPE Defaults item's text: "MPE Defaults  (Auto)" or "MPE Defaults  (Manual)" after the mode. */
    virtual juce::String gridMenuMpeDefaultsLabel() const { return "MPE Defaults  (Auto)"; }
    virtual void gridMenuToggleTuningPanel() = 0;
    /** The name of the tuning notes snap to, while Tuning Snap is on with a tuning loaded; empty otherwise. */
    virtual juce::String gridMenuTuningName() const { return {}; }
    virtual void gridMenuShowGrooveDialog() = 0;
    /** The Tune Points window on the selected notes. */
    virtual void gridMenuShowTuneDialog() {}
    virtual void gridMenuShowEdoRootDialog() = 0;
    virtual void gridMenuShowPitchDivisionDialog() = 0;

    /** Sets the equal divisions of the octave of the pitch grid. */
    virtual void gridMenuSetEdoDivisions (int divisions) = 0;

    /** "Scale...": the Scale Highlight window. */
    virtual void gridMenuShowScaleHighlightDialog() {}
    /** The Computer Keyboard item: whether typing plays notes now, and the window it opens. */
    virtual bool gridMenuComputerKeyboardOn() const { return false; }
    virtual void gridMenuShowComputerKeyboard() {}
};

/** The Time Signature menu: following the host's meter (with the meter the host gives, when it gives one), then the
    meters 4/4 to 12/8, the current one ticked while the host's is not followed. Result ids 700..712.
*/
RollMenu buildTimeSignatureMenu (const RollContext& ctx);

/**
    The Grid & Feel menu (tuning, time and pitch snapping, groove, scale, MPE defaults, the Computer Keyboard window,
    points, grid division, time signature, ghost notes and pitch division) and its "Snap / grid division" submenu, with the labels the
    header shows for them. Result ids are those of RollGridMenu.h. The ghost commands are one undo step each (none when there is no ghost note).

    Message thread only.
*/
class RollGridMenus
{
public:
    /** The canvas side must outlive it. */
    RollGridMenus (const RollContext& context, RollGridMenuCanvas& canvasSide) noexcept
        : ctx (context)
        , canvas (canvasSide)
    {
    }

    RollMenu buildSnapMenu() const;

    /** Applies a snap submenu item; false when the id is not one of its items. */
    bool handleSnapMenuResult (int id);

    /** The header's label of the grid division ("1/16", "1/8T", "1/16D", "Bar", "Auto 1/16"). */
    juce::String gridDivisionLabel() const;

    /** "Pitch Division  (12-TET)", or the equal division in use. */
    juce::String pitchDivisionMenuTitle() const;

    /** The Scale item: "Scale..." with the highlight off, else "Scale:  " (or "Scale Lock:  " while locked), the
        key's root, its scale's name and "...".
    */
    juce::String scaleItemLabel() const;

    RollMenu buildGridMenu() const;
    void showGridMenu (juce::Point<float> position);
    void handleGridMenuResult (int id);

private:
    RollContext ctx;
    RollGridMenuCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollGridMenus)
};

} // namespace velmora::ui

#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollComputerKeyboard;
class RollMpeDefaults;
class RollNoteLayerView;
class RollToolLaunchers;
class RollTuningCommands;
class RollTuningPanels;
class RollTuningSnap;

/** The Time Signature menu: following the host's meter (with the meter the host gives, when it gives one), then the
    meters 4/4 to 12/8, the current one ticked while the host's is not followed. Result ids 700..712.
*/
RollMenu buildTimeSignatureMenu (const RollContext& ctx);

/**
    The Grid & Feel menu (tuning, time and pitch snapping, groove, scale, MPE defaults, the Computer Keyboard window,
    points, grid division, time signature, ghost notes and pitch division) and its "Snap / grid division" submenu, with the labels the
    header shows for them. Result ids are those of RollGridMenu.h. The ghost commands are one undo step each (none when there is no ghost note).

    The menus open over the surface; their items reach the note layer's pitch points switch, Tuning Snap, the tool
    launchers' windows, the computer keyboard and the parts the roll makes on first use. Message thread only.
*/
class RollGridMenus
{
public:
    /** The parts the roll makes on first use, each through its maker, the windows the roll opens itself, and its
        time signature commands (the mode pills', which are made after the menus and take them).
    */
    struct RollCalls
    {
        std::function<RollMpeDefaults&()> mpeDefaults;
        std::function<RollTuningPanels&()> tuningPanels;
        std::function<RollTuningCommands&()> tuningCommands;
        /** "Scale...": the Scale Highlight window. */
        std::function<void()> showScaleHighlight;
        /** The Computer Keyboard window. */
        std::function<void()> showComputerKeyboard;
        /** Runs a time signature item (700 follows the host, 701..712 the meters). */
        std::function<bool (int id)> runTimeSignature;
    };

    /** The surface and the parts must outlive it. */
    RollGridMenus (const RollContext& context, juce::Component& surface, RollNoteLayerView& noteLayer,
                   const RollTuningSnap& tuningSnap, RollToolLaunchers& toolLaunchers,
                   const RollComputerKeyboard& computerKeyboard, RollCalls rollCalls);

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
    /** The name of the tuning notes snap to, while Tuning Snap is on with a tuning loaded; empty otherwise. */
    juce::String tuningName() const;

    RollContext ctx;
    juce::Component& surface;
    RollNoteLayerView& noteLayer;
    const RollTuningSnap& tuningSnap;
    RollToolLaunchers& toolLaunchers;
    const RollComputerKeyboard& keyboardState;
    RollCalls roll;

    JUCE_DECLARE_NON_COPYABLE (RollGridMenus)
};

} // namespace velmora::ui

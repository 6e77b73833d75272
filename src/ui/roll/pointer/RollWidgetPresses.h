#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PerformOverlay;
class RollCanvasChrome;
class RollCanvasLayout;
class RollChordTool;
class RollFreeTransform;
class RollHitTest;
class RollHoldErase;
class RollHoldEraseControl;
class RollLfoEdit;
class RollLfoOverlay;
class RollLoop;
class RollModePillPresses;
class RollPlayback;
class RollPointerRouter;
class RollQuickStartCard;
class RollScan;
class RollScanPanel;
class RollStampPanel;
class RollToolLaunchers;
class RollGesture;
struct RollContext;

/**
    The widgets that float over the note area, in the order a press meets them while no panel is open: the Free
    Transform tool, the hold-key sweep, the stretch bar and the stretch mode's end, the repeat span's handles, the
    record-arm card and its REC ARMED pill, the pitch-curve segment under the press, the scan layer's move tab,
    Alt+click join, the box selection of pitch points, the on-canvas LFO editor, the clearing of drags an earlier
    press left set, the quick action rail and mode pills, the navigation bar and the Stamp panel's custom chord
    menu. Each either takes the press (press() answers true and the roll's press ends) or lets it go on to the
    next; when none takes it the press goes on to the panels and the note area.

    It owns no state of its own: what a step arms lives in the pointer router's records (the pressed segment is the
    gesture's pending segment click, which the release turns into the selection of both its end points), the
    widgets' state with the widgets. Message thread only.
*/
class RollWidgetPresses
{
public:
    /** The widgets and tools a press meets over the note area, and the roll that takes the keyboard focus and
        whose timer runs (at the playback part's interval) once a press lands.
    */
    struct Parts
    {
        juce::Component& roll;
        RollPlayback& playback;
        RollFreeTransform& freeTransform;
        const RollHitTest& hitTest;
        const RollCanvasLayout& layout;
        RollHoldErase& holdErase;
        RollHoldEraseControl& holdEraseControl;
        const RollQuickStartCard& quickStartCard;
        const PerformOverlay& performOverlay;
        RollLfoEdit& lfoEdit;
        RollLfoOverlay& lfoOverlay;
        RollScan& scan;
        RollScanPanel& scanPanel;
        RollToolLaunchers& toolLaunchers;
        RollLoop& loop;
        const RollChordTool& chordTool;
        RollStampPanel& stampPanel;
        RollCanvasChrome& canvasChrome; ///< the quick action rail
        RollModePillPresses& modePillPresses;
    };

    /** The roll's own press steps, whose panels it makes on first use. */
    struct Links
    {
        /** The open record-arm card, then the REC ARMED pill above it; true when one took the press. */
        std::function<bool (juce::Point<float>, bool popupMenu)> pressRecordArmCards;
        /** True when the open Design modal owns a press at p (on its panel, or anywhere while its eyedropper is on). */
        std::function<bool (juce::Point<float>)> designModalOwns;
    };

    /** The press state is the pointer router's (made through RollPointerRouter::makeFamily); each part must
        outlive it.
    */
    RollWidgetPresses (const RollContext& context, RollGesture& pressState, RollPointerRouter& pointerRouter,
                       Parts partsToUse, Links linksToUse) noexcept
        : ctx (context)
        , gesture (pressState)
        , router (pointerRouter)
        , parts (partsToUse)
        , links (std::move (linksToUse))
    {
    }

    /** The press body's steps in front of the note area; true when one of them took the press. */
    bool press (const juce::MouseEvent& e);

    /** The status texts of Alt+click join. */
    static constexpr const char* joinRefusedText = "Join: the other note must start after this one ends";
    static constexpr const char* joinedText = "Joined";

private:
    bool holdKeyPress (const juce::MouseEvent& e);
    bool pressStretchModeEnd (const juce::MouseEvent& e);
    void resetPressState();
    void rememberPressedSegment (const juce::MouseEvent& e);
    bool pressScanLayerMove (const juce::MouseEvent& e);
    bool pressAltClickJoin (const juce::MouseEvent& e);
    bool pressPointBox (const juce::MouseEvent& e);
    bool pressLfoEditor (const juce::MouseEvent& e);
    void clearStaleDrags();
    bool pressNavigationBar (const juce::MouseEvent& e);
    bool pressCustomChordMenu (const juce::MouseEvent& e);

    bool inNoteArea (juce::Point<float> p) const;

    const RollContext& ctx;
    RollGesture& gesture;
    RollPointerRouter& router;
    const Parts parts;
    const Links links;

    JUCE_DECLARE_NON_COPYABLE (RollWidgetPresses)
};

} // namespace velmora::ui

#pragma once

#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderChrome;
class RollKeyScale;
class RollQuickStartCard;
class RollTuningCommands;
class RollTuningSnap;
class ScaleHighlightDialog;
struct RollToolWindows;

/**
    The roll's side of the Scale Highlight window: it fills the window from the roll's key, scale and switches
    (guessing the key from the notes while none was chosen), copies the window's changes into the roll as they
    happen, commits them and saves the brightness on Done, and forwards the out-of-scale count and fix.

    A new window is built at every launch (an open one is closed first); it lives in the tool windows' slot as a
    child of the canvas. Message thread only.
*/
class RollScaleHighlight
{
public:
    /** The references must outlive it. The tuning commands count and fold the notes outside the scale and warn of
        a stale tuning, the header chrome keeps "Name rows 1-7", Tuning Snap says whether its root follows the key,
        and the Quick Start card hides before the window opens over it.
    */
    RollScaleHighlight (const RollContext& context, RollKeyScale& keyScale, RollToolWindows& windows,
                        juce::Component& canvasComponent, RollTuningCommands& tuningCommands,
                        RollHeaderChrome& headerChrome, const RollTuningSnap& tuningSnap,
                        RollQuickStartCard& quickStartCard) noexcept;
    ~RollScaleHighlight();

    void showScaleHighlightDialog();

    /** The open window, or null. */
    ScaleHighlightDialog* getWindow() const noexcept;

    /** The key root when the window opened. */
    int getScaleKeyAtLaunch() const noexcept { return scaleKeyAtLaunch; }

    /** The window's height on this roll for a highlight switch state (360 wide, scale 1). */
    int windowHeight (bool highlightOn) const noexcept;

private:
    void applyLive();
    void commitAndClose();
    void resizeFor (bool highlightOn);
    void copyOptions (const ScaleHighlightDialog& window);

    RollContext ctx;
    RollKeyScale& keyScale;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollTuningCommands& tuning;
    RollHeaderChrome& chrome;
    const RollTuningSnap& snap;
    RollQuickStartCard& quickStart;

    int scaleKeyAtLaunch = 0;
    int boundRoot = 0, boundScale = 0; ///< the key the live change compares with: the guess, else the roll's

    JUCE_DECLARE_NON_COPYABLE (RollScaleHighlight)
};

} // namespace velmora::ui

#pragma once

#include "ui/roll/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollKeyScale;
class ScaleHighlightDialog;
struct RollToolWindows;

/** What the Scale Highlight window's launcher asks of the canvas beyond its context. The canvas implements it. */
class RollScaleHighlightCanvas
{
public:
    virtual ~RollScaleHighlightCanvas() = default;

    /** The notes outside the scale on root and scaleRow, of the selection while there is one (usedSelection). */
    virtual int countNotesOutsideScale (int root, int scaleRow, bool& usedSelection) = 0;

    /** Snaps the notes outside the roll's highlighted scale into it, or deletes them: one undo step. */
    virtual void foldNotesToScale (bool deleteNotes) = 0;

    /** "Name rows 1-7": rows without a custom name are labelled by scale degree. */
    virtual bool getNameRows() const = 0;
    virtual void setNameRows (bool on) = 0;

    /** True while Tuning Snap is on and takes its root from the key. */
    virtual bool tuningFollowsKey() const = 0;
    virtual void warnStaleTuning() = 0;

    /** Hides the Quick Start card before a window opens over it. */
    virtual void hideQuickStart() {}
};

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
    /** The references must outlive it. */
    RollScaleHighlight (const RollContext& context, RollKeyScale& keyScale, RollToolWindows& windows,
                        juce::Component& canvasComponent, RollScaleHighlightCanvas& canvasSide) noexcept;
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
    RollScaleHighlightCanvas& canvasSide;

    int scaleKeyAtLaunch = 0;
    int boundRoot = 0, boundScale = 0; ///< the key the live change compares with: the guess, else the roll's

    JUCE_DECLARE_NON_COPYABLE (RollScaleHighlight)
};

} // namespace velmora::ui

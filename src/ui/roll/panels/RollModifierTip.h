#pragma once

#include "ui/roll/tools/RollTool.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasServices;

/**
    The small box beside the pointer that says what a held modifier key does.

    With the Pencil or Point tool over empty note area, holding the key of the Highlight Select gesture (and
    neither Shift nor Alt) shows "<key> + drag: select notes" and "<key> + right-drag: select points" after
    450 ms; during a Cut press the box shows at once what Ctrl and Shift do at the release. The canvas rebuilds
    the tip from a Situation on every pointer move, modifier change and poll tick; the tip repaints only its own
    area (grown by 4 px), never the whole canvas.

    The clock is the high-resolution millisecond counter, handed in by the caller. Message thread only.
*/
class RollModifierTip
{
public:
    /** The roll's size and UI scale, read when the tip is laid out. */
    struct Geometry
    {
        float rollWidth = 0.0f, rollHeight = 0.0f;
        float uiScale = 1.0f;
    };

    /** Repaints through services; geometry gives the roll's current size (both must outlive the tip). */
    RollModifierTip (RollCanvasServices& services, std::function<Geometry()> geometry);

    /** Modifier bits as the tip keeps them: Shift 1, Ctrl 2, Alt 4. */
    enum ModifierBits : int
    {
        shiftBit = 1,
        ctrlBit = 2,
        altBit = 4
    };

    static constexpr double tipDelayMs = 450.0;

    /** What the tip is built from. */
    struct Situation
    {
        bool cutDragActive = false; ///< a Cut-tool press is in progress
        int heldModifiers = 0; ///< ModifierBits
        bool overlayOpen = false; ///< an in-canvas panel, modal or tool overlay is open
        bool helpOverlayVisible = false; ///< the shortcut help overlay is shown
        bool pointerOverRoll = false; ///< over the canvas or one of its children
        bool buttonDown = false; ///< a mouse button is down over the canvas
        RollTool tool = RollTool::pencil;
        int highlightModifier = 0; ///< the Highlight Select gesture's modifier: 0 or 3 Ctrl, 1 Alt, 2 Shift
        bool inNoteArea = false;
        bool noteUnder = false;
        juce::Point<float> pointer; ///< canvas coordinates
    };

    /** The tip's record. */
    struct Record
    {
        juce::String modifierTipLine1, modifierTipLine2; ///< an empty first line: no tip
        bool modifierTipWarn = false; ///< drawn in warning colours
        juce::Point<float> modifierTipAnchor; ///< the pointer position the tip follows
        double modifierTipShowTime = 0.0; ///< drawn from this time on
        bool modifierTipPainted = false; ///< drawn since its text last changed
        juce::Rectangle<int> modifierTipPaintedArea; ///< where it was last drawn
        bool cutDragTip = false; ///< the lines are the Cut press's
        int lastTipModifiers = 0; ///< the modifier bits the poll saw last
    };

    const Record& getRecord() const noexcept { return record; }
    bool hasTip() const noexcept { return record.modifierTipLine1.isNotEmpty(); }

    /** The two lines a situation gives (both empty: no tip), and whether they show at once. */
    struct Lines
    {
        juce::String line1, line2;
        bool immediate = false;
    };
    static Lines linesFor (const Situation& situation);

    /** Rebuilds the tip from the situation at nowMs and repaints what changed. */
    void updateModifierTip (const Situation& situation, double nowMs);

    /** Removes the tip and repaints where it was drawn. */
    void hideModifierTip();

    /** Takes the modifier bits the poll read; true when they differ from the last ones seen. */
    bool takeModifiers (int bits) noexcept;

    /** A tick of the poll or of the roll's timer: once a tip with text is due and not drawn yet, repaints its
        area. True while such a tip waits to be drawn (the timer keeps running for it).
    */
    bool tickModifierTip (double nowMs);

    /** The tip's rectangle beside its anchor, kept inside the roll (empty without a tip). */
    juce::Rectangle<float> getModifierTipBounds() const;

    /** Paints the tip once it is due, and records where when the whole tip lay inside the clip. */
    void drawModifierTip (juce::Graphics& g, double nowMs);

private:
    RollCanvasServices& canvasServices;
    std::function<Geometry()> geometrySource;
    Record record;

    // The tip's size for its lines at a UI scale, measured once per change of either
    mutable juce::Point<float> measuredSize;
    mutable float measuredScale = 0.0f;
    mutable juce::String measuredLine1, measuredLine2;

    Geometry geometry() const;
    juce::Point<float> tipSize (float uiScale) const;
    void repaintGrown (juce::Rectangle<int> area);

    JUCE_DECLARE_NON_COPYABLE (RollModifierTip)
};

} // namespace velmora::ui

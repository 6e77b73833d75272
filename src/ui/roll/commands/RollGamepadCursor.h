#pragma once

#include "ui/platform/GamepadState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
class RollViewport;

/** The gamepad's cursor on the grid: where it stands, whether it is shown, its last stick move and its pulse. */
struct RollPadCursor
{
    double beat = 0.0;
    double pitch = 60.0;
    bool active = false; ///< shown
    std::int64_t lastMoveMs = 0;
    float phase = 0.0f; ///< the marker's pulse follows sin (2 pi phase)
};

/** What the gamepad asks of the canvas beyond its context. The canvas implements it; a test fills its own. */
class RollGamepadCanvas
{
public:
    virtual ~RollGamepadCanvas() = default;

    /** Takes a view with a new zoom or scroll. */
    virtual void padSetView (const RollViewport& view) = 0;

    /** The roll's undo or redo (an open tool window takes it first); true when something changed. */
    virtual bool padUndoOrRedo (bool redo) = 0;

    /** Hands a key to the roll as if it was typed. */
    virtual void padSendKey (const juce::KeyPress& key) = 0;

    /** The tool changed: the hint line and the pointer follow. */
    virtual void padToolChanged() = 0;

    /** Simplify Pitch Points over the selection. */
    virtual void padSimplifySelection() = 0;

    /** Learns the controller's stick centres afresh. */
    virtual void padRecentreSticks() = 0;

    /** Opens the menu at a canvas position; onResult gets the chosen id (0 when dismissed). */
    virtual void padShowMenu (const juce::PopupMenu& menu, juce::Point<int> at, std::function<void (int)> onResult) = 0;
};

/**
    Editing with a game controller: on every poll the controller's state and its button edges move a crosshair on
    the grid (left stick, D-pad with repeat), place, grab, move and lengthen notes (A), delete the selection (B),
    play or stop (X), open the selection menu (Y, or letting the left trigger's rubber band go), zoom (right stick),
    cycle the tools (shoulders) and undo or redo (stick clicks, an open tool window first). Unplugging the controller
    clears the crosshair. Message thread only.
*/
class RollGamepadCursor
{
public:
    /** The context and canvas must outlive it. */
    RollGamepadCursor (const RollContext& context, RollGamepadCanvas& canvas) noexcept;

    /** One poll of the controller at the wall-clock time nowMs; stickSpeed scales stick movement. */
    void handleGamepad (const GamepadState& pad, const ButtonEdges& edges, std::int64_t nowMs, float stickSpeed = 1.0f);

    /** The stick's move of the cursor: shown at the middle of the visible area when first moved, hidden after 5 s
        without a move; beat += sign(x) x^2 0.05 speed (kept at 0 or more), pitch += sign(y) y^2 -0.08 speed (0..127).
        Nothing moves unless moveEnabled.
    */
    static void movePadCursor (RollPadCursor& cursor, float x, float y, double firstVisibleBeat, double lastVisibleBeat,
                               double lowVisiblePitch, double highVisiblePitch, double speed, bool moveEnabled,
                               std::int64_t nowMs);

    /** The selection menu for the selected notes at the cursor: Delete, Copy, Ghost, Simplify Pitch Points, Join. */
    void showPadSelectionMenu();

    /** What a selection menu's item does (the ids of showPadSelectionMenu). */
    void padSelectionMenuResult (int id);

    /** The selection menu's items for n selected notes. */
    static juce::PopupMenu makePadSelectionMenu (int n);

    /** The grid step at a zoom: 1/16 beat above 200 px per beat, 1/8 above 100, 1/4 above 40, 1 from 6, else 4. */
    static double padStepBeats (double pixelsPerBeat) noexcept;

    enum GrabMode
    {
        grabNone = 0,
        grabLength = 1, ///< a note just placed
        grabMove = 2 ///< an existing note
    };

    bool padActive = false;
    RollPadCursor padCursor;
    double padSnappedBeat = 0.0;
    int padRow = 60;
    double padLength = 0.125;
    bool padCursorMoved = false;
    std::int64_t padNextRepeatMs = 0;
    int padGrabMode = grabNone;
    int padHoldTicks = 0;
    int padGrabbedNote = -1;
    int padCreatedNote = -1;

    struct Band
    {
        bool active = false;
        double startBeat = 0.0;
        double startPitch = 0.0;
    };

    Band padBand;

private:
    void clearPad();
    void centreCursor();
    void dpadAction (const GamepadState& pad, const ButtonEdges& edges, double step, std::int64_t nowMs);
    void moveCursorBy (int pitchStep, int beatSteps, double step);
    void moveGrabbed (int pitchStep, int beatSteps, double step);
    void followCursor();
    void zoom (const GamepadState& pad);
    void pressA();
    void holdA();
    void deleteSelection();
    void updateBand (const GamepadState& pad);
    void finishBand();
    int noteUnderCursor() const;
    void selectOnly (int noteId);

    const RollContext& ctx;
    RollGamepadCanvas& canvas;
    int grabStartPitch = 60;
    double grabStartBeat = 0.0;
};

} // namespace velmora::ui

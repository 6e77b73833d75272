#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCursors;
class RollGesture;
class RollHoldErase;
struct RollContext;

/**
    What hold to erase asks of the canvas beyond its context: whether a panel or the help overlay takes the keys,
    the pointer over it, its mouse buttons, the cursor it shows and the note drags' eraser. The canvas implements
    it. Message thread only.
*/
class RollHoldEraseCanvas
{
public:
    virtual ~RollHoldEraseCanvas() = default;

    /** True while an overlay, a panel or the help overlay is open (hold to erase does not run then). */
    virtual bool holdEraseBlocked() const = 0;

    /** The pointer's position over the canvas, or nothing while it is elsewhere. */
    virtual std::optional<juce::Point<float>> holdErasePointer() const = 0;

    /** True while a mouse button is down on the canvas or one of its children. */
    virtual bool holdEraseButtonDown() const = 0;

    /** Shows the cursor (again when it is already shown, so that one lost to another window comes back). */
    virtual void holdEraseShowCursor (const juce::MouseCursor& cursor) = 0;

    /** Erases along the pointer's path to (x, y); undoTaken is the hold's flag, set once its undo step is taken. */
    virtual void holdEraseAlong (float x, float y, bool& undoTaken) = 0;
};

/**
    Hold to erase driven by its key: the key press starts it (the eraser's cursor, and with the setting
    "holdEraseHover" an erase at the pointer), its release, a lost focus or a poll that finds the key up ends it
    (the tool's cursor again, unless an erase drag still runs). The state is the canvas's RollHoldErase, the
    eraser's path the gesture's. Message thread only.
*/
class RollHoldEraseControl
{
public:
    RollHoldEraseControl (RollContext& context, RollHoldErase& state, RollGesture& gesture, const RollCursors& cursors,
                          RollHoldEraseCanvas& canvas) noexcept;

    /** Starts hold to erase for the key (nothing while a panel or the help overlay is open). */
    void start (int keyCode);

    /** Ends hold to erase and gives the tool its cursor back (an erase drag still running keeps the eraser's). */
    void stop();

    /** True while hold to erase runs and its key is physically down with no panel open; else ends it. */
    bool isShortcutDown();

    /** A key went up: the release of the held key ends hold to erase (another key's release leaves it running). */
    void keyReleased();

    /** The pointer moved over the canvas with no button down: while the held key is down and the pointer is over
        the notes, the eraser's cursor and, with "holdEraseHover", an erase along the pointer's path; true then.
        Otherwise false (a key found up ends hold to erase).
    */
    bool hover (juce::Point<float> pointer);

private:
    RollContext& context;
    RollHoldErase& state;
    RollGesture& gesture;
    const RollCursors& cursors;
    RollHoldEraseCanvas& canvas;
};

} // namespace velmora::ui

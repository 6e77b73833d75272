#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCursors;
class RollGesture;
class RollHoldErase;
class RollKeys;
class RollNoteDrags;
class RollOpenPanels;
struct RollContext;

/**
    Hold to erase driven by its key: the key press starts it (the eraser's cursor, and with the setting
    "holdEraseHover" an erase at the pointer), its release, a lost focus or a poll that finds the key up ends it
    (the tool's cursor again, unless an erase drag still runs). The state is the canvas's RollHoldErase, the
    eraser's path the gesture's. Message thread only.
*/
class RollHoldEraseControl
{
public:
    /** Shows its cursors on the canvas and reads the pointer over it (through the state's pointerOver) and its
        mouse buttons; it does not run while the panels show an overlay or the keys their help overlay; it erases
        through the note drags' eraser.
    */
    RollHoldEraseControl (RollContext& context, RollHoldErase& state, RollGesture& gesture, const RollCursors& cursors,
                          juce::Component& canvas, const RollOpenPanels& panels, const RollKeys& keys,
                          RollNoteDrags& noteDrags) noexcept;

    /** Starts hold to erase for the key (nothing while a panel or the help overlay is open). */
    void beginHoldErase (int keyCode);

    /** Ends hold to erase and gives the tool its cursor back (an erase drag still running keeps the eraser's). */
    void endHoldErase();

    /** True while hold to erase runs and its key is physically down with no panel open; else ends it. */
    bool isHoldShortcutDown();

    /** A key went up: the release of the held key ends hold to erase (another key's release leaves it running). */
    void keyReleased();

    /** The pointer moved over the canvas with no button down: while the held key is down and the pointer is over
        the notes, the eraser's cursor and, with "holdEraseHover", an erase along the pointer's path; true then.
        Otherwise false (a key found up ends hold to erase).
    */
    bool holdKeyHover (juce::Point<float> pointer);

private:
    RollContext& context;
    RollHoldErase& state;
    RollGesture& gesture;
    const RollCursors& cursors;
    juce::Component& canvas;
    const RollOpenPanels& panels;
    const RollKeys& keys;
    RollNoteDrags& noteDrags;

    /** True while an overlay, a panel or the help overlay is open (hold to erase does not run then). */
    bool isBlocked() const;

    /** The pointer's position over the canvas, or nothing while it is elsewhere. */
    std::optional<juce::Point<float>> pointerOverCanvas() const;
};

} // namespace velmora::ui

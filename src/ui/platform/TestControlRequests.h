#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/**
    The answers of the test control channel (TestControlChannel), on the message thread: a test finds the components
    of the application's windows, presses and types into them as a user's pointer and keyboard would, and reads what
    the application shows and saves.

    A request is a JSON object whose "op" names what to do; the answer is an object with "ok" (false with an "error"
    when the request cannot be understood). A component is named by "id" (its componentID) or, without one, by
    "text": its name, a button's text or its accessibility title (a popup menu item's text); "label" names it by the text of the label attached to it (a box's "Input:"); "within" names, by id,
    a component to search inside, and "item": true takes only popup menu items. The showing match is taken before a hidden one. A name that matches nothing answers
    found:false.

      find    (by a name, or by "within" and "x", "y": the component that shows at that point of within, in
              its own coordinates, as a press there would hit it)
              found, id, type, showing, enabled, "bounds" [x, y, w, h] in the display's physical pixels,
              "in_window" the same in its window's, "size" [w, h] in its own coordinates and, where the
              component has one, "text" (a showing tooltip's: the tip of the component under the pointer),
              "toggle" (a button's toggle state or an item's tick) and "value"; a window, "active" (whether it is the active
              window); a component in a window, "window_active" (whether its window is the active one: false while
              the application takes itself for a background one, when a popup menu it opens closes at once)
      list    "components": the showing components with an id ("all": true adds those with a text), each with its
              id, text, type and bounds, and "menu_item" for a popup menu's item
      press   a click through the window's peer at the component's centre (or at "x", "y" inside it, in its own
              coordinates): the system's pointer moves there, then a button goes down and, "hold_ms" later (0 by default), up
              again, "clicks" times (1 by default); "button" left, right or middle; "modifiers" like "shift+ctrl".
              With "to_x", "to_y" (its own coordinates) the press is a drag: after the button goes down, the
              pointer moves there in "steps" even moves (8 by default) with the button and the modifiers held, and
              the button comes up there, all at once (no timer of the application, such as a press-and-hold, runs
              between them; the last of "clicks" is the drag, and "hold_ms" does not apply).
              With "release": false the button stays down once the press is answered (no drag), until a
              "release" request
              The peer hit-tests the point, so a modal window or a component above takes the click as it would a
              user's: "hit" names the component under the point. As a window manager does for a click, the
              window the button goes down in (unless a popup's) takes the keyboard focus first. A press on a popup menu's item (one that
              opens no submenu) is answered once the menu has closed, or 2 s later: "triggered" tells whether the
              menu closed with an item taken, "menu_closed" whether it closed (a menu that went away by itself,
              such as one the window system's focus took away, took none)
      release the button a press left down ("release": false) comes up where it went down; "released"
              tells whether one was down
      hover   the pointer moves onto the component's centre (or "x", "y") and stays, no button pressed
      wheel   the pointer moves there and the wheel turns "steps" notches (positive up, negative down) with the
              "modifiers" held
      move_held
              while a press holds its button down ("release": false), the pointer moves with it onto the
              component's centre (or "x", "y"), as one move the window takes before the answer; with "up": true the
              button comes up there; "modifiers" are the keys held with it. "moved" is false when no button is held
      type    gives the component ("id"; the focused one without) the keyboard focus, then sends each
              character of "text" as a key press through its window's peer
      key     a key press ("key", such as "ctrl+z", "shift+Tab", "Return", "Down", "F2" or "a") to the focused
              component through its window's peer, "times" times (1 by default)
      state, report, status
              "text": what the hooks give (the saved state's XML, the window report, the status line)
      quit    asks the application to quit (after the answer is sent)
*/
class TestControlRequests
{
public:
    /** What the channel reads from the application; an empty hook answers an empty text. */
    struct Hooks
    {
        std::function<juce::String()> state, report, status;
        std::function<void()> quit;
    };

    /** How long a press waits after moving the system's pointer before its button goes down, so that the window
        has handled the move first. */
    static constexpr int pointerSettleMs = 40;

    explicit TestControlRequests (Hooks hooks);

    /** Answers a request (a parsed JSON value) through reply, at once or, for a press held down, when it ends.
        Message thread only. reply is called exactly once.
    */
    void handle (const juce::var& request, std::function<void (juce::var)> reply);

    /** An answer {"ok": false, "error": reason}. */
    static juce::var failure (const juce::String& reason);

    /** The component a request names (see above), nullptr when none matches. Message thread only. */
    static juce::Component* findComponent (const juce::var& request);

private:
    juce::var describe (juce::Component* component) const;
    juce::var moveHeld (juce::Component& target, const juce::var& request);
    juce::var list (bool all) const;
    void press (juce::Component& target, const juce::var& request, std::function<void (juce::var)> reply);
    juce::var typeText (juce::Component* target, const juce::String& text);
    juce::var pressKey (const juce::String& description, int times);
    juce::var releaseHeldButton();

    Hooks hooks;

    /** What brings up the button of a press left down ("release": false); empty while none is down. Shared with the
        press's timer, which may outlive a request. */
    std::shared_ptr<std::function<void()>> heldButton = std::make_shared<std::function<void()>>();
};
} // namespace platform

} // namespace velmora::ui

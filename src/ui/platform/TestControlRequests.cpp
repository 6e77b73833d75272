#include "ui/platform/TestControlRequests.h"
#include "ui/platform/NativeWindowChain.h"
#include "ui/platform/WindowEventPump.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
namespace
{
juce::String typeNameOf (const juce::Component& component)
{
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> readable (
        abi::__cxa_demangle (typeid (component).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable != nullptr ? juce::String (readable.get())
                                              : juce::String (typeid (component).name());
}

juce::var rectangleVar (juce::Rectangle<int> r)
{
    return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

/** The text a component is known by to a user: a button's text, a label's, else its name. */
juce::String ownTextOf (const juce::Component& component)
{
    if (const auto* button = dynamic_cast<const juce::Button*> (&component);
        button != nullptr && button->getButtonText().isNotEmpty())
        return button->getButtonText();

    if (const auto* label = dynamic_cast<const juce::Label*> (&component); label != nullptr)
        return label->getText();

    return component.getName();
}

/** A window's physical pixels per unit of its own coordinates. */
float windowScaleOf (const juce::Component& window)
{
    return window.getDesktopScaleFactor()
           * (window.getPeer() != nullptr ? (float) window.getPeer()->getPlatformScaleFactor() : 1.0f);
}

juce::Rectangle<int> boundsInWindow (const juce::Component& component)
{
    const auto* top = component.getTopLevelComponent();
    // In the physical pixels of its window, as a picture of that window is read
    return (top->getLocalArea (&component, component.getLocalBounds()).toFloat() * windowScaleOf (*top))
        .getSmallestIntegerContainer();
}

/** Where a component lies on the display, in its physical pixels: its window's place as the window system has it
    (a window manager's frame can leave the framework's idea of it behind), and the component's place inside. */
juce::Rectangle<int> boundsOnDisplay (const juce::Component& component)
{
    if (auto* peer = component.getPeer())
        if (const auto chain = describeNativeWindowChain (peer->getNativeHandle(), 1); ! chain.empty())
            return boundsInWindow (component) + chain.front().screenBounds.getPosition();

    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (component.getScreenBounds());
}

/** Its accessibility title (a popup menu item has its text there and nothing else). */
juce::String accessibleTitleOf (juce::Component& component)
{
    if (! component.isShowing())
        return {};

    auto* handler = component.getAccessibilityHandler();
    return handler != nullptr ? handler->getTitle() : juce::String();
}

/** Whether it is an item of a popup menu (its accessibility role says so). */
bool isMenuItem (juce::Component& component)
{
    auto* handler = component.isShowing() ? component.getAccessibilityHandler() : nullptr;
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem;
}

/** Whether it is an item of a popup menu that opens a submenu rather than being taken. */
bool opensSubmenu (juce::Component& component)
{
    auto* handler = component.isShowing() ? component.getAccessibilityHandler() : nullptr;
    return handler != nullptr && handler->getCurrentState().isExpandable();
}

/** The popup menus that show (the modal windows of the popup menu role), watched until each has closed: result is
    the item id the menus closed with, 0 when they closed without taking an item. */
struct MenuWatch
{
    int open = 0, result = 0;

    bool closed() const { return open == 0; }
};

std::shared_ptr<MenuWatch> watchShowingMenus()
{
    auto watch = std::make_shared<MenuWatch>();
    auto* manager = juce::ModalComponentManager::getInstance();

    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        if (auto* modal = manager->getModalComponent (i))
            if (auto* handler = modal->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu)
            {
                ++watch->open;
                // A submenu is deleted as the menu closes (0); the menu it belongs to tells the item taken
                manager->attachCallback (modal, juce::ModalCallbackFunction::create (
                                                    [watch] (int result)
                                                    {
                                                        --watch->open;
                                                        watch->result = juce::jmax (watch->result, result);
                                                    }));
            }

    return watch->open > 0 ? watch : nullptr;
}

/** Answers once the watched menus have closed or menuCloseMs have passed since, with "triggered": whether they
    closed with an item taken. */
void replyWhenMenusClose (std::shared_ptr<MenuWatch> watch, juce::var answer, std::function<void (juce::var)> reply,
                          int waitedMs = 0)
{
    constexpr int menuCloseMs = 2000, stepMs = 20;

    if (watch->closed() || waitedMs >= menuCloseMs)
    {
        answer.getDynamicObject()->setProperty ("triggered", watch->closed() && watch->result != 0);
        answer.getDynamicObject()->setProperty ("menu_closed", watch->closed());
        reply (answer);
        return;
    }

    juce::Timer::callAfterDelay (stepMs, [watch, answer, reply, waitedMs]
                                 { replyWhenMenusClose (watch, answer, reply, waitedMs + stepMs); });
}

/** Depth first through every window of the desktop, front-most last; stops when visit answers true. */
bool visitComponents (const std::function<bool (juce::Component&)>& visit)
{
    std::function<bool (juce::Component&)> walk = [&] (juce::Component& component)
    {
        if (visit (component))
            return true;

        for (auto* child : component.getChildren())
            if (walk (*child))
                return true;

        return false;
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != nullptr && walk (*window))
            return true;

    return false;
}

/** Visits the components inside `within` (anywhere when it is null) that match: the first that shows goes into
    showing and ends the search; the first one found before it, into hidden when that is still empty. */
template <typename Matches>
void findMatching (juce::Component* within, juce::Component*& showing, juce::Component*& hidden, Matches matches)
{
    visitComponents (
        [&] (juce::Component& c)
        {
            if ((within != nullptr && ! within->isParentOf (&c)) || ! matches (c))
                return false;

            if (c.isShowing())
                showing = &c;
            else if (hidden == nullptr)
                hidden = &c;

            return showing != nullptr;
        });
}

juce::Component* findById (const juce::String& id, juce::Component* within)
{
    juce::Component *showing = nullptr, *hidden = nullptr;
    findMatching (within, showing, hidden, [&] (juce::Component& c) { return c.getComponentID() == id; });
    return showing != nullptr ? showing : hidden;
}

juce::Component* findByText (const juce::String& text, juce::Component* within, bool menuItemsOnly)
{
    if (menuItemsOnly)
    {
        juce::Component* item = nullptr;
        visitComponents (
            [&] (juce::Component& c)
            {
                if ((within != nullptr && ! within->isParentOf (&c)) || ! isMenuItem (c)
                    || accessibleTitleOf (c) != text)
                    return false;

                item = &c;
                return true;
            });
        return item;
    }

    juce::Component *showing = nullptr, *hidden = nullptr;
    findMatching (within, showing, hidden, [&] (juce::Component& c) { return ownTextOf (c) == text; });

    if (showing == nullptr)
        findMatching (within, showing, hidden, [&] (juce::Component& c) { return accessibleTitleOf (c) == text; });

    return showing != nullptr ? showing : hidden;
}

/** The component a label with the text is attached to (a box's "Input:" on its left), the showing one first. */
juce::Component* findByLabel (const juce::String& text, juce::Component* within)
{
    juce::Component *showing = nullptr, *hidden = nullptr;
    findMatching (within, showing, hidden,
                  [&] (juce::Component& c)
                  {
                      auto* parent = c.getParentComponent();

                      if (parent == nullptr)
                          return false;

                      for (auto* sibling : parent->getChildren())
                          if (auto* label = dynamic_cast<juce::Label*> (sibling);
                              label != nullptr && label->getAttachedComponent() == &c && label->getText() == text)
                              return true;

                      return false;
                  });
    return showing != nullptr ? showing : hidden;
}

/** "shift+ctrl" (or an array of names) as modifier flags; false for a name it does not know. */
bool parseModifiers (const juce::var& value, juce::ModifierKeys& mods)
{
    juce::StringArray names;

    if (auto* array = value.getArray())
        for (const auto& name : *array)
            names.add (name.toString());
    else if (! value.isVoid())
        names.addTokens (value.toString(), "+", {});

    int flags = 0;

    for (auto name : names)
    {
        name = name.trim().toLowerCase();

        if (name.isEmpty())
            continue;

        if (name == "shift")
            flags |= juce::ModifierKeys::shiftModifier;
        else if (name == "ctrl" || name == "control" || name == "cmd" || name == "command")
            flags |= juce::ModifierKeys::commandModifier;
        else if (name == "alt" || name == "option")
            flags |= juce::ModifierKeys::altModifier;
        else
            return false;
    }

    mods = juce::ModifierKeys (flags);
    return true;
}

/** "ctrl+z", "shift+Tab", "Return", "F2", "a" as a key press; an invalid KeyPress when it cannot be read. */
juce::KeyPress parseKey (const juce::String& description)
{
    auto parts = juce::StringArray::fromTokens (description, "+", {});

    // "ctrl++" and "+" name the plus key
    if (description.endsWith ("+"))
    {
        parts.removeEmptyStrings();
        parts.add ("+");
    }

    if (parts.isEmpty())
        return {};

    const auto keyName = parts[parts.size() - 1].trim();
    parts.remove (parts.size() - 1);
    juce::ModifierKeys mods;

    if (! parseModifiers (parts.joinIntoString ("+"), mods))
        return {};

    static const std::pair<const char*, int> named[] = {
        { "return", juce::KeyPress::returnKey },
        { "enter", juce::KeyPress::returnKey },
        { "escape", juce::KeyPress::escapeKey },
        { "esc", juce::KeyPress::escapeKey },
        { "tab", juce::KeyPress::tabKey },
        { "space", juce::KeyPress::spaceKey },
        { "backspace", juce::KeyPress::backspaceKey },
        { "delete", juce::KeyPress::deleteKey },
        { "insert", juce::KeyPress::insertKey },
        { "home", juce::KeyPress::homeKey },
        { "end", juce::KeyPress::endKey },
        { "up", juce::KeyPress::upKey },
        { "down", juce::KeyPress::downKey },
        { "left", juce::KeyPress::leftKey },
        { "right", juce::KeyPress::rightKey },
        { "pageup", juce::KeyPress::pageUpKey },
        { "prior", juce::KeyPress::pageUpKey },
        { "pagedown", juce::KeyPress::pageDownKey },
        { "next", juce::KeyPress::pageDownKey },
    };

    const auto lower = keyName.toLowerCase();

    for (const auto& [name, code] : named)
        if (lower == name)
            return { code, mods, code == juce::KeyPress::spaceKey ? (juce::juce_wchar) ' ' : (juce::juce_wchar) 0 };

    if (lower.length() >= 2 && lower[0] == 'f' && lower.substring (1).containsOnly ("0123456789"))
    {
        const auto n = lower.substring (1).getIntValue();

        if (n >= 1 && n <= 12)
            return { juce::KeyPress::F1Key + n - 1, mods, 0 };
    }

    if (keyName.length() != 1)
        return {};

    // A character: its key code is its lower-case form, its text what the modifiers make of it
    auto c = keyName[0];
    const bool textual = ! mods.isCommandDown() && ! mods.isAltDown();
    const auto text = textual ? (mods.isShiftDown() ? juce::CharacterFunctions::toUpperCase (c) : c) : 0;
    return { (int) juce::CharacterFunctions::toLowerCase (c), mods, text };
}

/** The peer keys go to: the focused component's, else the modal one's, else the first showing window's. */
juce::ComponentPeer* keyPeer()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* peer = focused->getPeer())
            return peer;

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (auto* peer = modal->getPeer())
            return peer;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            if (auto* peer = window->getPeer())
                return peer;

    return nullptr;
}

/** A key goes down, is pressed and comes up through the peer, with its modifiers held meanwhile. */
bool sendKey (juce::ComponentPeer& peer, const juce::KeyPress& key)
{
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    peer.handleModifierKeysChange();
    peer.handleKeyUpOrDown (true);
    const bool used = peer.handleKeyPress (key);

    // The key may have closed the window of its peer
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (juce::ComponentPeer::getPeer (i) == &peer)
        {
            peer.handleKeyUpOrDown (false);
            break;
        }

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    return used;
}
} // namespace

TestControlRequests::TestControlRequests (Hooks h)
    : hooks (std::move (h))
{
}

juce::var TestControlRequests::failure (const juce::String& reason)
{
    auto* answer = new juce::DynamicObject();
    answer->setProperty ("ok", false);
    answer->setProperty ("error", reason);
    return answer;
}

juce::Component* TestControlRequests::findComponent (const juce::var& request)
{
    juce::Component* within = nullptr;

    if (const auto withinId = request["within"].toString(); withinId.isNotEmpty())
        if ((within = findById (withinId, nullptr)) == nullptr)
            return nullptr;

    if (const auto id = request["id"].toString(); id.isNotEmpty())
        return findById (id, within);

    if (const auto text = request["text"].toString(); text.isNotEmpty())
        return findByText (text, within, (bool) request["item"]);

    if (const auto text = request["label"].toString(); text.isNotEmpty())
        return findByLabel (text, within);

    // The component that shows at the point "x", "y" of within (its own coordinates), as a press there would hit it
    if (within != nullptr && request.hasProperty ("x") && request.hasProperty ("y"))
        return within->getComponentAt (juce::Point<float> ((float) request["x"], (float) request["y"]));

    return nullptr;
}

juce::var TestControlRequests::describe (juce::Component* component) const
{
    auto* answer = new juce::DynamicObject();
    juce::var result (answer);
    answer->setProperty ("ok", true);
    answer->setProperty ("found", component != nullptr);

    if (component == nullptr)
        return result;

    answer->setProperty ("id", component->getComponentID());
    answer->setProperty ("type", typeNameOf (*component));
    answer->setProperty ("showing", component->isShowing());
    answer->setProperty ("enabled", component->isEnabled());
    // Whether the keys typed now reach it or one of its children
    answer->setProperty ("has_focus", component->hasKeyboardFocus (true));

    if (component->isShowing())
    {
        answer->setProperty ("bounds", rectangleVar (boundsOnDisplay (*component)));
        answer->setProperty ("in_window", rectangleVar (boundsInWindow (*component)));
        answer->setProperty ("size", juce::Array<juce::var> { component->getWidth(), component->getHeight() });
    }

    if (auto* button = dynamic_cast<juce::Button*> (component))
    {
        answer->setProperty ("text", button->getButtonText());
        answer->setProperty ("toggle", button->getToggleState());
    }
    else if (auto* editor = dynamic_cast<juce::TextEditor*> (component))
        answer->setProperty ("text", editor->getText());
    else if (auto* label = dynamic_cast<juce::Label*> (component))
        answer->setProperty ("text", label->getText());
    else if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
    {
        answer->setProperty ("text", combo->getText());
        answer->setProperty ("value", combo->getSelectedId());
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (component))
    {
        answer->setProperty ("text", slider->getTextFromValue (slider->getValue()));
        answer->setProperty ("value", slider->getValue());
    }
    else if (auto* tooltip = dynamic_cast<juce::TooltipWindow*> (component))
    {
        // A tooltip keeps its text to itself: while it shows, the tip of the component under the pointer
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();

        if (tooltip->isShowing() && under != nullptr)
            answer->setProperty ("text", tooltip->getTipFor (*under));
    }
    else if (auto* handler = component->isShowing() ? component->getAccessibilityHandler() : nullptr)
    {
        if (const auto title = handler->getTitle(); title.isNotEmpty())
            answer->setProperty ("text", title);

        if (const auto state = handler->getCurrentState(); state.isCheckable())
            answer->setProperty ("toggle", state.isChecked());

        if (auto* value = handler->getValueInterface())
            answer->setProperty ("value", value->getCurrentValueAsString());
    }

    // A window tells whether it is the active one (the one the keyboard and a list it opens belong to), and any
    // component whether its window is (false too while the application takes itself for a background one)
    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (component))
        answer->setProperty ("active", window->isActiveWindow());

    if (auto* window = dynamic_cast<juce::TopLevelWindow*> (component->getTopLevelComponent()))
        answer->setProperty ("window_active", window->isActiveWindow());

    // A component may keep what it shows in its properties for a test to read ("state")
    if (const auto* state = component->getProperties().getVarPointer ("state"))
        answer->setProperty ("state", *state);

    return result;
}

juce::var TestControlRequests::list (bool all) const
{
    juce::Array<juce::var> components;
    visitComponents (
        [&] (juce::Component& c)
        {
            if (! c.isShowing())
                return false;

            const bool item = isMenuItem (c);
            const auto text = item ? accessibleTitleOf (c) : ownTextOf (c);

            if (c.getComponentID().isNotEmpty() || (all && text.isNotEmpty()))
            {
                auto* entry = new juce::DynamicObject();
                entry->setProperty ("id", c.getComponentID());
                entry->setProperty ("text", text);

                if (item)
                    entry->setProperty ("menu_item", true);

                entry->setProperty ("type", typeNameOf (c));
                entry->setProperty ("bounds", rectangleVar (boundsOnDisplay (c)));
                components.add (entry);
            }

            return components.size() >= 2000;
        });

    auto* answer = new juce::DynamicObject();
    answer->setProperty ("ok", true);
    answer->setProperty ("components", components);
    return answer;
}

void TestControlRequests::press (juce::Component& target, const juce::var& request,
                                 std::function<void (juce::var)> reply)
{
    auto answer = describe (&target);
    auto* peer = target.getPeer();

    if (! target.isShowing() || peer == nullptr)
    {
        answer.getDynamicObject()->setProperty ("pressed", false);
        reply (answer);
        return;
    }

    juce::ModifierKeys mods;

    if (! parseModifiers (request["modifiers"], mods))
    {
        reply (failure ("unknown modifiers: " + request["modifiers"].toString()));
        return;
    }

    const auto buttonName = request.hasProperty ("button") ? request["button"].toString() : juce::String ("left");
    const auto buttonFlag = buttonName == "left"     ? juce::ModifierKeys::leftButtonModifier
                            : buttonName == "right"  ? juce::ModifierKeys::rightButtonModifier
                            : buttonName == "middle" ? juce::ModifierKeys::middleButtonModifier
                                                     : 0;

    if (buttonFlag == 0)
    {
        reply (failure ("unknown button: " + buttonName));
        return;
    }

    auto inside = request.hasProperty ("x") && request.hasProperty ("y")
                      ? juce::Point<float> ((float) request["x"], (float) request["y"])
                      : target.getLocalBounds().toFloat().getCentre();

    // The middle of a rectangle [x, y, w, h] the component keeps in its state (where it painted a control), read as
    // the press is made: a layout between a look and a press cannot move the control away from under it
    if (const auto key = request["at"].toString(); key.isNotEmpty())
    {
        const auto* state = target.getProperties().getVarPointer ("state");
        const auto area = state != nullptr ? (*state)[juce::Identifier (key)] : juce::var();

        if (! area.isArray() || area.size() != 4 || ! ((double) area[2] > 0.0) || ! ((double) area[3] > 0.0))
        {
            reply (failure ("the component keeps no rectangle " + key + " in its state"));
            return;
        }

        inside = { (float) ((double) area[0] + (double) area[2] * 0.5),
                   (float) ((double) area[1] + (double) area[3] * 0.5) };
    }
    // A peer takes positions before its window's own scale (a popup menu's), as the window system gives them
    auto& window = peer->getComponent();
    const auto local = window.getLocalPoint (&target, inside);
    const auto at = local * window.getDesktopScaleFactor();
    const auto hit = window.getComponentAt (local.roundToInt());
    answer.getDynamicObject()->setProperty (
        "hit", hit != nullptr ? hit->getComponentID().isNotEmpty() ? hit->getComponentID() : typeNameOf (*hit)
                              : juce::String());
    const auto op = request["op"].toString();
    const bool hover = op == "hover";
    const auto wheelSteps = op == "wheel" ? juce::jlimit (-50, 50, (int) request["steps"]) : 0;
    answer.getDynamicObject()->setProperty (hover ? "hovered" : op == "wheel" ? "wheeled" : "pressed", true);

    const auto clicks = juce::jlimit (1, 3, request.hasProperty ("clicks") ? (int) request["clicks"] : 1);
    const bool keepDown = request.hasProperty ("release") && ! (bool) request["release"];
    const auto held = heldButton;
    const auto holdMs = juce::jlimit (0, 10000, (int) request["hold_ms"]);

    // A drag: the points the pointer goes through, button down, after the press, the last where it comes up
    std::vector<juce::Point<float>> dragPath;

    if (request.hasProperty ("to_x") && request.hasProperty ("to_y"))
    {
        const auto to =
            window.getLocalPoint (&target, juce::Point<float> ((float) request["to_x"], (float) request["to_y"]));
        const auto steps = juce::jlimit (1, 100, request.hasProperty ("steps") ? (int) request["steps"] : 8);

        for (int i = 1; i <= steps; ++i)
            dragPath.push_back ((local + (to - local) * ((float) i / (float) steps)) * window.getDesktopScaleFactor());
    }

    // As the window system would: the pointer moves onto the point, then each click's button goes down and up; the
    // peer is asked again at each step, since a click may close its window
    struct Click
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        int buttonFlag;

        std::vector<juce::Point<float>> dragPath;

        bool send (juce::ModifierKeys state) const { return sendAt (state, at); }

        bool sendAt (juce::ModifierKeys state, juce::Point<float> point) const
        {
            auto* peer = window != nullptr ? window->getPeer() : nullptr;

            if (peer == nullptr)
                return false;

            juce::ModifierKeys::currentModifiers = state;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point, state,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
            return true;
        }

        bool down() const { return send (mods.withFlags (buttonFlag)); }

        /** As a window manager that focuses the window clicked in: a window of its own (not a popup menu's or a
            tooltip's) takes the keyboard focus from the window system unless it has it. Else a press after a
            popup closed would leave the application taking itself for a background one, whose menus close at
            once. */
        void focusWindow() const
        {
            auto* peer = window != nullptr ? window->getPeer() : nullptr;

            if (peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) == 0
                && ! peer->isFocused())
                peer->grabFocus();
        }

        /** One notch of the wheel, up or down, as the X server gives it (buttons 4 and 5). */
        void wheel (bool up) const
        {
            auto* peer = window != nullptr ? window->getPeer() : nullptr;

            if (peer == nullptr)
                return;

            juce::MouseWheelDetails details {};
            details.deltaY = (up ? 50.0f : -50.0f) / 256.0f;
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, juce::Time::currentTimeMillis(),
                                    details);
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        }
        void up() const
        {
            send (mods);
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        }

        /** The drag's moves with the button down and its release at the last point, all in this one turn of the
            message thread, so that no timer (a press-and-hold) comes between the press and the first move. */
        void dragAndUp() const
        {
            for (const auto& point : dragPath)
                if (! sendAt (mods.withFlags (buttonFlag), point))
                    break;

            sendAt (mods, dragPath.back());
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

            // The system's pointer rests where the drag ended, as a user's would
            if (window != nullptr)
                juce::Desktop::setMousePosition (
                    window->localPointToGlobal (dragPath.back() / window->getDesktopScaleFactor()).roundToInt());
        }
    };

    const auto click = std::make_shared<Click> (Click { &peer->getComponent(), at, mods, buttonFlag, dragPath });

    // A press on a menu's item that is taken rather than opening a submenu is answered once the menu has closed (or
    // not, a while later), telling whether the menu took the item: a menu that went away by itself took none
    auto menus =
        ! hover && wheelSteps == 0 && ! keepDown && dragPath.empty() && isMenuItem (target) && ! opensSubmenu (target)
            ? watchShowingMenus()
            : nullptr;

    if (menus != nullptr)
        reply = [menus, reply] (juce::var pressed) { replyWhenMenusClose (menus, std::move (pressed), reply); };

    // The system's pointer goes there first, so that what asks the window system where the pointer is (hover, a
    // menu following the pointer) agrees with the events; they follow once the window has heard of the move
    {
        const auto origin = boundsOnDisplay (target).getPosition() - boundsInWindow (target).getPosition();
        const auto* top = target.getTopLevelComponent();
        const auto physical = origin.toFloat() + top->getLocalPoint (&target, inside) * windowScaleOf (*top);
        juce::Desktop::setMousePosition (
            juce::Desktop::getInstance().getDisplays().physicalToLogical (physical).roundToInt());
    }
    juce::Timer::callAfterDelay (pointerSettleMs,
                                 [click, clicks, holdMs, hover, wheelSteps, answer, reply, keepDown, held]
                                 {
                                     click->send (click->mods);

                                     // The window system's own report of the pointer's move there is handled before
                                     // the button goes down: coming later, its state (no button) would end a press
                                     // left down at once
                                     syncWithWindowSystem();
                                     dispatchQueuedWindowEvents();

                                     if (hover || wheelSteps != 0)
                                     {
                                         for (int i = 0; i < std::abs (wheelSteps); ++i)
                                             click->wheel (wheelSteps > 0);

                                         reply (answer);
                                         return;
                                     }

                                     click->focusWindow();

                                     for (int i = 0; i < clicks - 1; ++i)
                                         if (click->down())
                                             click->up();

                                     if (! click->down())
                                     {
                                         reply (answer);
                                         return;
                                     }

                                     if (! click->dragPath.empty())
                                     {
                                         click->dragAndUp();
                                         reply (answer);
                                         return;
                                     }

                                     if (keepDown)
                                     {
                                         *held = [click] { click->up(); };
                                         reply (answer);
                                         return;
                                     }

                                     if (holdMs == 0)
                                     {
                                         click->up();
                                         reply (answer);
                                         return;
                                     }

                                     juce::Timer::callAfterDelay (holdMs,
                                                                  [click, answer, reply]
                                                                  {
                                                                      click->up();
                                                                      reply (answer);
                                                                  });
                                 });
}

juce::var TestControlRequests::typeText (juce::Component* target, const juce::String& text)
{
    if (target != nullptr)
    {
        if (! target->isShowing())
        {
            auto answer = describe (target);
            answer.getDynamicObject()->setProperty ("typed", false);
            return answer;
        }

        target->grabKeyboardFocus();
    }

    juce::Component::SafePointer<juce::Component> watched (target);
    int typed = 0;

    for (auto c : text)
    {
        auto* peer = keyPeer();

        if (peer == nullptr)
            break;

        const auto key =
            c == '\n' ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress ((int) c, juce::ModifierKeys(), c);
        sendKey (*peer, key);
        ++typed;
    }

    auto answer = target != nullptr && watched != nullptr ? describe (watched.getComponent()) : describe (nullptr);
    answer.getDynamicObject()->setProperty ("found", target != nullptr);
    answer.getDynamicObject()->setProperty ("typed", typed);

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        answer.getDynamicObject()->setProperty (
            "focused", focused->getComponentID().isNotEmpty() ? focused->getComponentID() : typeNameOf (*focused));
    return answer;
}

juce::var TestControlRequests::moveHeld (juce::Component& target, const juce::var& request)
{
    auto answer = describe (&target);
    auto* peer = target.getPeer();
    // (the pointer's own idea of its buttons: the window system's events may have read the modifiers afresh since)
    const auto held = juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers();

    if (! target.isShowing() || peer == nullptr || ! held.isAnyMouseButtonDown())
    {
        answer.getDynamicObject()->setProperty ("moved", false);
        return answer;
    }

    const auto inside = request.hasProperty ("x") && request.hasProperty ("y")
                            ? juce::Point<float> ((float) request["x"], (float) request["y"])
                            : target.getLocalBounds().toFloat().getCentre();
    auto& window = peer->getComponent();
    const auto at = window.getLocalPoint (&target, inside) * window.getDesktopScaleFactor();
    const bool up = (bool) request["up"];
    juce::ModifierKeys keys;

    if (! parseModifiers (request["modifiers"], keys))
        return failure ("unknown modifiers: " + request["modifiers"].toString());

    const auto buttons = held.withOnlyMouseButtons();
    const auto state = up ? keys : keys.withFlags (buttons.getRawFlags());

    juce::ModifierKeys::currentModifiers = state;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, state,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());

    if (up)
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    answer.getDynamicObject()->setProperty ("moved", true);
    return answer;
}

juce::var TestControlRequests::pressKey (const juce::String& description, int times)
{
    const auto key = parseKey (description);

    if (! key.isValid())
        return failure ("unknown key: " + description);

    bool used = false;

    for (int i = 0; i < juce::jlimit (1, 100, times); ++i)
        if (auto* peer = keyPeer())
            used = sendKey (*peer, key) || used;

    auto* answer = new juce::DynamicObject();
    answer->setProperty ("ok", true);
    answer->setProperty ("used", used);
    return answer;
}

juce::var TestControlRequests::releaseHeldButton()
{
    const bool down = *heldButton != nullptr;

    if (down)
    {
        const auto up = std::move (*heldButton);
        *heldButton = nullptr;
        up();
    }

    auto* answer = new juce::DynamicObject();
    answer->setProperty ("ok", true);
    answer->setProperty ("released", down);
    return answer;
}

void TestControlRequests::handle (const juce::var& request, std::function<void (juce::var)> reply)
{
    if (! request.isObject())
    {
        reply (failure ("a request is a JSON object"));
        return;
    }

    const auto op = request["op"].toString();
    const auto text = [] (const std::function<juce::String()>& hook)
    {
        auto* answer = new juce::DynamicObject();
        answer->setProperty ("ok", true);
        answer->setProperty ("text", hook != nullptr ? hook() : juce::String());
        return juce::var (answer);
    };
    const bool names = request["id"].toString().isNotEmpty() || request["text"].toString().isNotEmpty()
                       || request["label"].toString().isNotEmpty();

    const bool point =
        request["within"].toString().isNotEmpty() && request.hasProperty ("x") && request.hasProperty ("y");

    if (op == "find")
        reply (names || point ? describe (findComponent (request)) : failure ("find needs an id or a text"));
    else if (op == "list")
        reply (list ((bool) request["all"]));
    else if (op == "press" || op == "hover" || op == "wheel")
    {
        if (! names)
            reply (failure (op + " needs an id or a text"));
        else if (auto* target = findComponent (request))
            press (*target, request, std::move (reply));
        else
            reply (describe (nullptr));
    }
    else if (op == "move_held")
    {
        if (auto* target = names ? findComponent (request) : nullptr)
            reply (moveHeld (*target, request));
        else
            reply (names ? describe (nullptr) : failure ("move_held needs an id or a text"));
    }
    else if (op == "type")
    {
        // Its "text" is what it types: the component is named by its id alone
        const auto id = request["id"].toString();
        auto* target = id.isNotEmpty() ? findById (id, nullptr) : nullptr;
        reply (id.isNotEmpty() && target == nullptr ? describe (nullptr)
                                                    : typeText (target, request["text"].toString()));
    }
    else if (op == "release")
        reply (releaseHeldButton());
    else if (op == "key")
        reply (pressKey (request["key"].toString(), request.hasProperty ("times") ? (int) request["times"] : 1));
    else if (op == "state")
        reply (text (hooks.state));
    else if (op == "report")
        reply (text (hooks.report));
    else if (op == "status")
        reply (text (hooks.status));
    else if (op == "quit")
    {
        auto* answer = new juce::DynamicObject();
        answer->setProperty ("ok", true);
        reply (answer);

        if (hooks.quit != nullptr)
            juce::MessageManager::callAsync (hooks.quit);
    }
    else
        reply (failure ("unknown op: " + op));
}
} // namespace platform

} // namespace velmora::ui

/*
 * Sizes the editor window for its display, for a docked plug-in's view and for the part a host
 * shows, and switches the standalone window in and out of full screen. The arithmetic sits in
 * functions that take plain numbers, while the methods around them read the displays and windows
 * and apply the result. Sizes come in two units, physical pixels and the editor's own, with
 * contentScale() converting between them. The fullScreen flag steers the rest: fits stop while it
 * is set, and onTimerTick() then keeps the window over its display. Work that must outlast a
 * host's or window manager's own resizing is posted to the message loop.
 */
#include "ui/editor/shell/EditorWindowFit.h"

#include "engine/settings/AppSettings.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/platform/HostVisibleArea.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Every fit keeps the window this far from its display's edges. */
constexpr int windowFitMargin = 8;

// Null when the system reports no display, so callers check it before use.
const juce::Displays::Display* displayHoldingWindow (const juce::Component& window)
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
}
} // namespace

/** Runs the full-screen switch once no mouse button is held. */
class EditorWindowFit::ReleaseWait : public juce::Timer
{
public:
    explicit ReleaseWait (EditorWindowFit& ownerFit)
        : owner (ownerFit)
    {
    }

    // Runs every 20 ms, as toggleFullscreen() starts it, and reads the buttons' real state rather
    // than the last mouse event's.
    void timerCallback() override
    {
        if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
            return;

        // Stopped before the switch, so one release gives one switch and a later toggle can start
        // the timer again.
        stopTimer();
        owner.switchFullScreen();
    }

private:
    EditorWindowFit& owner;
};

EditorWindowFit::EditorWindowFit (juce::AudioProcessorEditor& editorToFit, EditorWindowFrame& ownerFrame,
                                  bool isStandalone)
    : editor (editorToFit)
    , frame (ownerFrame)
    , standalone (isStandalone)
{
    // Inside a host the editor may be shown only in part; the checks start with the window
    hostFit.hostFitEnabled = ! standalone;
    hostFit.openedMs = juce::Time::getMillisecondCounter();
}

EditorWindowFit::~EditorWindowFit()
{
    // The timer calls back into this object, so it must not tick once destruction has begun.
    if (releaseWait != nullptr)
        releaseWait->stopTimer();
}

// Physical pixels per editor unit: at 1.5, a physical width of 1200 is 800 units. Callers divide
// by it, so a zero or negative scale becomes 1.
float EditorWindowFit::contentScale() const
{
    const float scale = frame.getContentScale();
    return scale > 0.0f ? scale : 1.0f;
}

//==============================================================================
// Displays

juce::Rectangle<int> EditorWindowFit::unionOfDisplayAreas (const juce::Array<juce::Rectangle<int>>& totalAreas)
{
    // Displays without a size are skipped, and the result is empty if none has one. Two displays
    // of 1920x1080 at x 0 and 2560x1440 at x 1920 give 4480x1440.
    juce::Rectangle<int> all;

    for (const auto& area : totalAreas)
        if (area.getWidth() > 0 && area.getHeight() > 0)
            all = all.isEmpty() ? area : all.getUnion (area);

    return all;
}

juce::Rectangle<int> EditorWindowFit::unionOfDisplayAreas()
{
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.totalArea);

    return unionOfDisplayAreas (areas);
}

int EditorWindowFit::getMaxEditorWidth (juce::Rectangle<int> displays)
{
    // A desktop 1920 wide gives 2000, as 1984 is below the floor; one 4480 wide gives 4544. An
    // empty desktop gives the floor itself.
    return displays.getWidth() > 0 && displays.getHeight() > 0 ? std::max (2000, displays.getWidth() + 64) : 2000;
}

int EditorWindowFit::getMaxEditorHeight (juce::Rectangle<int> displays)
{
    return displays.getWidth() > 0 && displays.getHeight() > 0 ? std::max (1200, displays.getHeight() + 64) : 1200;
}

//==============================================================================
// Size limits

EditorWindowFit::SizeLimits EditorWindowFit::computeResizeLimits (float scale, juce::Rectangle<int> referenceUserArea,
                                                                  juce::Rectangle<int> displays, int wantedWidth,
                                                                  int wantedHeight)
{
    // Minimums grow with the UI scale but give way to a small display. At scale 2 on a 1366x768
    // user area, 1200x800 becomes 1200x728, the height being held to 40 less than the area's.
    SizeLimits limits;
    limits.minWidth = (int) (600.0f * scale);
    limits.minHeight = (int) (400.0f * scale);

    // An area of 200 or less either way is ignored, which covers the empty rectangle passed when
    // there is no display. The last word goes to the floor of 320x240.
    if (referenceUserArea.getWidth() > 200 && referenceUserArea.getHeight() > 200)
    {
        limits.minWidth = std::max (320, std::min (referenceUserArea.getWidth(), limits.minWidth));
        limits.minHeight = std::max (240, std::min (referenceUserArea.getHeight() - 40, limits.minHeight));
    }

    limits.maxWidth = getMaxEditorWidth (displays);
    limits.maxHeight = getMaxEditorHeight (displays);

    // A wanted size pushes the maximum at least 200 beyond itself: 2400 wanted on a desktop 1920
    // wide gives 2600. Zero means no wish and leaves the maximum alone.
    if (wantedWidth > 0)
        limits.maxWidth = std::max (limits.maxWidth, wantedWidth + 200);

    if (wantedHeight > 0)
        limits.maxHeight = std::max (limits.maxHeight, wantedHeight + 200);

    return limits;
}

void EditorWindowFit::updateResizeLimits (int wantedWidth, int wantedHeight)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* reference = nullptr;

    // Screen bounds tell the display only once the editor has a native window. Before that, a
    // hosted editor goes by the mouse position and a standalone one by the primary display.
    if (editor.isOnDesktop() || editor.getPeer() != nullptr)
        reference = displays.getDisplayForRect (editor.getScreenBounds());

    if (reference == nullptr && ! standalone)
        reference = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (reference == nullptr)
        reference = displays.getPrimaryDisplay();

    const auto limits =
        computeResizeLimits (contentScale(), reference != nullptr ? reference->userArea : juce::Rectangle<int>(),
                             unionOfDisplayAreas(), wantedWidth, wantedHeight);

    EditorWindowFrame::WindowSizing sizing;
    sizing.minWidth = limits.minWidth;
    sizing.minHeight = limits.minHeight;
    sizing.maxWidth = limits.maxWidth;
    sizing.maxHeight = limits.maxHeight;
    const auto physical = frame.getPhysicalSize();
    frame.setLogicalSizeLimits (sizing, std::max (physical.x, wantedWidth), std::max (physical.y, wantedHeight));
}

//==============================================================================
// Fits

void EditorWindowFit::fitToDisplay()
{
    // Full screen is meant to cover the display, and the margin of this fit would pull the window
    // back inside it.
    if (fullScreen)
        return;

    const auto* limits = editor.getConstrainer();
    resizeToFitDisplay (editor, editor.getWidth(), editor.getHeight(),
                        limits != nullptr ? limits->getMinimumWidth() : 320,
                        limits != nullptr ? limits->getMinimumHeight() : 240, windowFitMargin);
}

// In physical pixels, and never under 28: scale 1 gives 28, scale 1.5 gives 42.
int EditorWindowFit::hostedViewMargin() const { return std::max (28, juce::roundToInt (28.0f * contentScale())); }

// Keeps what surrounds the view and swaps the view's size for the plug-in's. A 1000x700 plug-in in
// a 900x600 view of a 1200x800 editor, with margin 28, needs 1000 + 1200 - 900 + 28 + 26 = 1354 by
// 700 + 800 - 600 + 28 + 53 = 981.
juce::Point<int> EditorWindowFit::computePluginViewFit (const PluginViewFitInput& in)
{
    int pw = in.pluginSize.x, ph = in.pluginSize.y;

    // One large side is enough to divide both, which keeps the proportions: 1600x1000 at display
    // scale 2 counts as 800x500. Smaller plug-ins are taken as given.
    if (in.displayScale > 1.0f && (pw > 1400 || ph > 900))
    {
        pw = (int) ((float) pw / in.displayScale);
        ph = (int) ((float) ph / in.displayScale);
    }

    int width = pw + in.editorSize.x - in.viewSize.x + in.margin + 26;
    int height = ph + in.editorSize.y - in.viewSize.y + in.margin + 53;
    width = std::max (width, (int) (900.0f * in.uiScale));
    height = std::max (height, (int) (400.0f * in.uiScale));

    // Applied after the minimums, so on a small display the user area wins over them.
    if (! in.userArea.isEmpty())
    {
        width = std::min (width, in.userArea.getWidth());
        height = std::min (height, in.userArea.getHeight());
    }

    return { width, height };
}

void EditorWindowFit::fitToPluginView()
{
    // Without a finder, a docked plug-in or a real plug-in size there is nothing to fit to, and
    // the window stays as it is.
    if (fullScreen || findDockedPlugin == nullptr)
        return;

    const auto docked = findDockedPlugin();

    if (! docked.has_value() || docked->pluginSize.x <= 0 || docked->pluginSize.y <= 0)
        return;

    // The plug-in editor and its view sit inside the editor's UI-scale transform
    const float scale = contentScale();
    const auto physical = [scale] (juce::Point<int> size)
    { return juce::Point<int> (juce::roundToInt ((float) size.x * scale), juce::roundToInt ((float) size.y * scale)); };

    PluginViewFitInput in;
    in.pluginSize = physical (docked->pluginSize);
    in.viewSize = physical (docked->viewSize);
    in.editorSize = frame.getPhysicalSize();
    in.uiScale = contentScale();
    in.margin = hostedViewMargin();

    if (const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint (editor.getScreenBounds().getCentre()))
    {
        in.displayScale = (float) display->scale;
        in.userArea = display->userArea;
    }

    const auto size = computePluginViewFit (in);
    // The limits go first, so that the maximum is worked out for the new size before the window
    // takes it.
    updateResizeLimits (size.x, size.y);

    // Setting unchanged bounds would not trigger a layout, yet the docked plug-in may have
    // changed, so resized() is called directly. Otherwise the physical size is divided back into
    // editor units.
    if (size == in.editorSize)
        editor.resized();
    else
        editor.setBounds (editor.getX(), editor.getY(), juce::roundToInt ((float) size.x / scale),
                          juce::roundToInt ((float) size.y / scale));

    fitToDisplay();
}

void EditorWindowFit::postAttachFit (int wantedWidth, int wantedHeight, int minWidth, int minHeight)
{
    // The callbacks check only the editor before they use this object, so it has to live as long
    // as the editor does.
    juce::Component::SafePointer<juce::AudioProcessorEditor> safeEditor (&editor);

    // Clamps the editor's current physical size to its display; true when it changed
    const auto clampNow = [this] (int width, int height, int minW, int minH)
    {
        if (! clampSizeToDisplay (editor, width, height, minW, minH, windowFitMargin))
            return;

        // The clamped size is physical, while the frame is given editor units.
        const float scale = contentScale();
        frame.setBoundsGuarded (juce::roundToInt ((float) width / scale), juce::roundToInt ((float) height / scale));
    };

    juce::MessageManager::callAsync (
        [safeEditor, this, clampNow, wantedWidth, wantedHeight, minWidth, minHeight]
        {
            if (safeEditor == nullptr)
                return;

            // The scale is read when the callback runs, not when it was posted, as it may have
            // changed in between.
            const float scale = contentScale();
            frame.setBoundsGuarded (juce::roundToInt ((float) wantedWidth / scale),
                                    juce::roundToInt ((float) wantedHeight / scale));
            clampNow (wantedWidth, wantedHeight, minWidth, minHeight);

            // Some hosts resize the window once more after attaching it
            juce::Timer::callAfterDelay (400,
                                         [safeEditor, this, clampNow, minWidth, minHeight]
                                         {
                                             if (safeEditor == nullptr)
                                                 return;

                                             // Starts from the size the window has by now, not the
                                             // wanted one, so a host's own resize stands as long
                                             // as it fits the display.
                                             const auto physical = frame.getPhysicalSize();
                                             clampNow (physical.x, physical.y, minWidth, minHeight);
                                         });

            // Linux has one rendering engine (index 0); a platform with more switches to its software renderer
            if (getAppSettings().getBool ("useSoftwareRenderer"))
                if (auto* top = safeEditor->getTopLevelComponent())
                    if (auto* peer = top->getPeer())
                        peer->setCurrentRenderingEngine (0);
        });
}

//==============================================================================
// Full screen

juce::Rectangle<int> EditorWindowFit::boundsAfterFullScreen (juce::Rectangle<int> saved, juce::Rectangle<int> area)
{
    juce::Rectangle<int> bounds;

    // Saved bounds count only if they are more than 8 smaller than the area both ways. In a
    // 1920x1040 area a window 1912 wide is turned down and 1280x860 centred at (320, 90) is used.
    if (saved.getWidth() > 0 && saved.getHeight() > 0 && saved.getWidth() < area.getWidth() - 8
        && saved.getHeight() < area.getHeight() - 8)
        bounds = saved;
    else
        bounds = juce::Rectangle<int> (std::min (area.getWidth() - 120, 1280), std::min (area.getHeight() - 120, 860))
                     .withCentre (area.getCentre());

    // Cuts the size to the area first, then moves the window wholly inside it. An 800 wide window
    // saved at x 1500 in an area from 0 to 1920 lands at 1120, and one left of the area lands on
    // its left edge.
    const int width = std::min (bounds.getWidth(), area.getWidth());
    const int height = std::min (bounds.getHeight(), area.getHeight());
    const int x = bounds.getX() >= area.getX()
                      ? std::min (area.getX() + std::max (area.getWidth() - width, 0), bounds.getX())
                      : area.getX();
    const int y = bounds.getY() >= area.getY()
                      ? std::min (area.getY() + std::max (area.getHeight() - height, 0), bounds.getY())
                      : area.getY();
    return { x, y, width, height };
}

// Allows 40 pixels of slack: on a 1920 wide display a width of 1880 still counts as full and 1879
// as shrunk. Either direction is enough.
bool EditorWindowFit::isShrunkFromFullScreen (juce::Rectangle<int> windowBounds, juce::Rectangle<int> displayTotal)
{
    return windowBounds.getWidth() < displayTotal.getWidth() - 40
           || windowBounds.getHeight() < displayTotal.getHeight() - 40;
}

void EditorWindowFit::toggleFullscreen()
{
    if (! standalone)
        return;

    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
    {
        if (releaseWait == nullptr)
            releaseWait = std::make_unique<ReleaseWait> (*this);

        // A running wait is left alone, so several toggles during one press end in a single
        // switch.
        if (! releaseWait->isTimerRunning())
            releaseWait->startTimer (20);

        return;
    }

    switchFullScreen();
}

void EditorWindowFit::switchFullScreen()
{
    auto* window = editor.getTopLevelComponent();

    if (window == nullptr)
        return;

    // The direction is decided here, when the switch runs, and not when it was asked for.
    if (fullScreen)
        leaveFullScreen (*window);
    else
        enterFullScreen (*window);
}

void EditorWindowFit::enterFullScreen (juce::Component& window)
{
    // When leaveFullScreen() enters again, keepSavedBounds is set and the bounds, title bar and
    // resizable state saved on the first entry stay. Saving now would record the full-screen look
    // as the one to return to.
    if (! keepSavedBounds)
        savedBounds = window.getBounds();

    // Set first: the sizes the window passes through on its way are not the user's to remember
    fullScreen = true;

    const auto* display = displayHoldingWindow (window);
    const auto target = display != nullptr ? display->totalArea : unionOfDisplayAreas();

    // The limits admit the whole display: the editor's in its own units, the window's own in its units
    const float scale = contentScale();

    // Maximums only ever grow here. A 1920 wide display at scale 1.5 needs (1920 + 64) / 1.5,
    // rounded up to 1323 editor units.
    if (const auto* limits = editor.getConstrainer())
        editor.setResizeLimits (
            limits->getMinimumWidth(), limits->getMinimumHeight(),
            std::max (limits->getMaximumWidth(), (int) std::ceil ((float) (target.getWidth() + 64) / scale)),
            std::max (limits->getMaximumHeight(), (int) std::ceil ((float) (target.getHeight() + 64) / scale)));

    auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window);

    if (resizable != nullptr)
        if (auto* own = resizable->getConstrainer())
        {
            // Each maximum is also held at or above its minimum, because a constrainer needs its
            // limits in that order.
            const int minW = std::max (0, own->getMinimumWidth()), minH = std::max (0, own->getMinimumHeight());
            own->setSizeLimits (minW, minH, std::max ({ minW, own->getMaximumWidth(), target.getWidth() + 64 }),
                                std::max ({ minH, own->getMaximumHeight(), target.getHeight() + 64 }));
        }

    if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
    {
        // Read before the next statement changes it; the resizable flag and title bar height below
        // follow the same order.
        if (! keepSavedBounds)
            savedNativeTitleBar = topLevel->isUsingNativeTitleBar();

        topLevel->setUsingNativeTitleBar (false);
    }

    if (resizable != nullptr)
    {
        if (! keepSavedBounds)
            savedResizable = resizable->isResizable();

        resizable->setResizable (false, false);
    }

    frame.setGripsVisible (false);

    if (auto* document = dynamic_cast<juce::DocumentWindow*> (&window))
    {
        if (! keepSavedBounds)
            savedTitleBarHeight = document->getTitleBarHeight();

        document->setTitleBarHeight (0);
    }

    // One pixel past every edge: a 1920x1080 display at the origin gives 1922x1082 at (-1, -1).
    // fillDisplayLater() aims for the same rectangle, so the two must change together.
    window.setBounds (target.expanded (1));

    // The title bar switch made a new native window: it takes the focus, or the system would treat the program as
    // in the background (its menus would close as they open)
    window.toFront (true);
    // Lays the editor out even if its own size came through unchanged.
    editor.resized();
    editor.repaint();
}

void EditorWindowFit::leaveFullScreen (juce::Component& window)
{
    const auto* display = displayHoldingWindow (window);

    // A window that no longer covers its display is filled out again instead of being restored, so
    // the toggle first brings back full screen and the next one leaves it.
    if (display != nullptr && isShrunkFromFullScreen (window.getBounds(), display->totalArea))
    {
        fullScreen = false;
        keepSavedBounds = true;
        enterFullScreen (window);
        keepSavedBounds = false;
        return;
    }

    // Cleared before the bounds change, so a fill already posted by fillDisplayLater() finds the
    // flag off and does nothing.
    fullScreen = false;

    if (auto* document = dynamic_cast<juce::DocumentWindow*> (&window))
        document->setTitleBarHeight (savedTitleBarHeight);

    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window))
        resizable->setResizable (savedResizable, false);

    frame.setGripsVisible (true);

    if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
        topLevel->setUsingNativeTitleBar (savedNativeTitleBar);

    // The user area leaves out taskbars and docks, unlike the total area that full screen covers.
    const auto area = display != nullptr ? display->userArea : unionOfDisplayAreas();
    const auto bounds = boundsAfterFullScreen (savedBounds, area);
    window.setBounds (bounds);
    window.toFront (true);

    // The system may move the window once its title bar is back: at once, and once more after the window manager
    // has framed the new native window (until then the window cannot tell where its frame puts it)
    juce::Component::SafePointer<juce::Component> safeWindow (&window);
    // Holds its own copy of the bounds and a safe pointer, as the window may be closed before the
    // delayed run. Bounds that already match are left alone.
    const auto restoreBounds = [safeWindow, bounds]
    {
        if (safeWindow != nullptr && safeWindow->getBounds() != bounds)
            safeWindow->setBounds (bounds);
    };
    juce::MessageManager::callAsync (restoreBounds);
    juce::Timer::callAfterDelay (300, restoreBounds);

    editor.repaint();
}

void EditorWindowFit::fillDisplayLater()
{
    juce::Component::SafePointer<juce::AudioProcessorEditor> safeEditor (&editor);
    juce::MessageManager::callAsync (
        [safeEditor, this]
        {
            // Checked again because full screen may have ended between the post and this call.
            if (safeEditor == nullptr || ! fullScreen)
                return;

            auto* window = safeEditor->getTopLevelComponent();

            // An editor that is its own top level has no window around it yet, and must not be
            // stretched itself.
            if (window == nullptr || window == safeEditor.getComponent())
                return;

            // Sets the bounds only when they differ, so the repeated ticks do not keep resizing a
            // window that is already right.
            if (const auto* display = displayHoldingWindow (*window))
                if (const auto target = display->totalArea.expanded (1); window->getBounds() != target)
                    window->setBounds (target);
        });
}

//==============================================================================
// Fit to what a host shows

std::optional<EditorWindowFit::HostFitResize> EditorWindowFit::HostFit::check (const HostFitCheck& in)
{
    // Gives at most one resize, and only after two short checks in a row. With an editor of
    // 1200x800 in a 1000x700 parent, the first due check counts a miss and the second returns
    // 1000x700.
    if (hostFitDone || ! hostFitEnabled)
        return std::nullopt;

    if (in.nowMs - lastFitCheckMs < 500)
        return std::nullopt;

    // Noted even if the check is turned down below, so those attempts are also at least 500 ms
    // apart.
    lastFitCheckMs = in.nowMs;

    // While the window is new or a button is held, sizes may still be moving; the miss count
    // starts over so that the two misses both come from a settled window.
    if (in.nowMs - openedMs < 2500 || in.mouseDown)
    {
        fitMisses = 0;
        return std::nullopt;
    }

    // Also covers an editor without a parent, whose area stays empty. The miss count is kept.
    if (in.parentArea.getWidth() < 100 || in.parentArea.getHeight() < 100)
        return std::nullopt;

    int w = in.parentArea.getWidth(), h = in.parentArea.getHeight();

    // The smaller of parent and visible area counts in each direction; an empty visible area
    // leaves the parent's size to decide.
    if (in.visibleArea.getWidth() > 0 && in.visibleArea.getHeight() > 0)
    {
        w = std::min (w, in.visibleArea.getWidth());
        h = std::min (h, in.visibleArea.getHeight());
    }

    // A host that shows the whole editor gives it the room it asks for and resizes it with its window: a shortfall
    // after that is one of the host's own resizes on its way to the editor, not one to fit, so the fit is over
    if (in.editorSize.x <= w + 2 && in.editorSize.y <= h + 2)
    {
        fitMisses = 0;
        hostFitDone = true;
        return std::nullopt;
    }

    if (++fitMisses < 2)
        return std::nullopt;

    fitMisses = 0;

    // The same area is not tried twice. This matters when the floors below end the try: a 480x320
    // editor in a 300x200 area fits once the area is raised to 480x320, and without this it would
    // be worked through again and again.
    if (w == lastFitWidth && h == lastFitHeight)
        return std::nullopt;

    lastFitWidth = w;
    lastFitHeight = h;
    w = std::max (w, 480);
    h = std::max (h, 320);

    if (in.editorSize.x <= w + 2 && in.editorSize.y <= h + 2)
        return std::nullopt;

    hostFitLog << "fit " << in.editorSize.x << "x" << in.editorSize.y << " -> view " << w << "x" << h << "; ";

    HostFitResize resize;

    // The minimum is lowered only where it stands in the way: 1100x600 against a 1000x700 view
    // becomes 1000x600.
    if (in.minimumSize.has_value() && (w < in.minimumSize->x || h < in.minimumSize->y))
        resize.newMinimum = juce::Point<int> (std::min (in.minimumSize->x, w), std::min (in.minimumSize->y, h));

    hostFitDone = true;
    // Shrinks but never enlarges: a 1200x600 editor in a 1000x700 view becomes 1000x600.
    resize.size = { std::min (in.editorSize.x, w), std::min (in.editorSize.y, h) };
    return resize;
}

void EditorWindowFit::fitEditorToHost()
{
    if (standalone || hostFit.hostFitDone || ! hostFit.hostFitEnabled)
        return;

    HostFitCheck in;
    // The time is only read here. check() stores it, and storing it before that call would make
    // check() refuse this round as too early.
    in.nowMs = juce::Time::getMillisecondCounter();

    // Only the checks that are due read the windows
    if (in.nowMs - hostFit.lastFitCheckMs < 500)
        return;

    in.mouseDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    in.editorSize = { editor.getWidth(), editor.getHeight() };

    // Converted into the editor's own units, so that a scale between the two does not distort the
    // comparison with the editor's size.
    if (auto* parent = editor.getParentComponent())
        in.parentArea = editor.getLocalArea (parent, parent->getLocalBounds());

    in.visibleArea = platform::getHostVisibleArea (editor);

    auto* limits = editor.getConstrainer();

    if (limits != nullptr)
        in.minimumSize = juce::Point<int> (limits->getMinimumWidth(), limits->getMinimumHeight());

    const auto resize = hostFit.check (in);

    if (! resize.has_value())
        return;

    // The lower minimum goes in before the smaller size, so the size set next is within the
    // limits.
    if (resize->newMinimum.has_value() && limits != nullptr)
        editor.setResizeLimits (resize->newMinimum->x, resize->newMinimum->y, limits->getMaximumWidth(),
                                limits->getMaximumHeight());

    editor.setSize (resize->size.x, resize->size.y);
}

void EditorWindowFit::onTimerTick()
{
    // Returns at once when standalone, while toggleFullscreen() refuses when hosted, so a tick has
    // one of these two jobs at most.
    fitEditorToHost();

    if (fullScreen)
        fillDisplayLater();
}

} // namespace velmora::ui

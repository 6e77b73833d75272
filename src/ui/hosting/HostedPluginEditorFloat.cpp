// The floating plug-in window: sized and placed for the editor on detach (where it was last time), its size
// rule, the window following the editor's own size changes ("hug", with a pause when the two keep undoing each
// other) and settling on the screen, and the editor brought back into the card on re-dock. Plug-ins that only
// work as native windows float as a native child of the window, below its toolbar.

#include "ui/hosting/FloatingSynthWindows.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"

#include "engine/settings/AppSettings.h"
#include "model/platform/HostedEditorWindows.h"
#include "processor/hosting/HostLoadFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The capital NO makes a missing peer or a hidden editor stand out in the breadcrumb lines that
// use this.
juce::String yesOrNo (bool yes) { return yes ? "yes" : "NO"; }

/** The user area of the display holding the point; none without one. */
const juce::Displays::Display* displayHolding (juce::Point<int> p)
{
    // The whole display counts here, task bar included, so a point over the task bar still finds
    // its display. The pointer goes into the Desktop's own list and is meant for use at once, not
    // for keeping.
    for (auto& d : juce::Desktop::getInstance().getDisplays().displays)
        if (d.totalArea.contains (p))
            return &d;

    return nullptr;
}

// The part of a display that windows may use, for the display that best matches the rectangle. It
// falls back to the first display, and to a fixed 1280 x 800 when the system reports no display,
// so callers can divide and clamp by the result without checking for an empty area.
juce::Rectangle<int> userAreaFor (juce::Rectangle<int> screenBounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (displays.displays.isEmpty())
        return { 0, 0, 1280, 800 };

    if (auto* d = displays.getDisplayForRect (screenBounds))
        return d->userArea;

    return displays.displays.getReference (0).userArea;
}
} // namespace

// Moves the editor between the card and its own window, then stores the choice and tells the
// owner. Asking for the state it is already in does nothing, and so does detaching without an
// editor, because showFloatWindow reads the editor's size.
void HostedPluginEditor::setEditorDetached (bool shouldDetach)
{
    if (shouldDetach == floating.detached || (shouldDetach && pluginEditor == nullptr))
        return;

    if (shouldDetach)
    {
        // Raised before anything moves: from here on editorResized sends size changes to
        // hugFloatWindow, which ignores them until the content host exists, and the dock fit stays
        // out of the way.
        floating.detached = true;
        placement.breadcrumbBudget = 12;
        placement.hugPausedUntil = 0;

        detachNativeEditor();
        onEditor ("removeChildComponent", [this] { removeChildComponent (pluginEditor.get()); });
        unregisterNativeEditorWindow();
        // The window is built while the old editor is still there, since its size and whether it
        // is resizable decide the window's first bounds.
        WindowSteps::showFloatWindow (*this);

        // The window gets a new editor when the owner can make one; the docked one goes first (a plug-in has
        // one editor at a time)
        if (callbacks.requestEditor)
        {
            dropPluginEditor();
            pluginEditor = callbacks.requestEditor();

            if (pluginEditor != nullptr)
            {
                // This path does not go through setPluginEditor, so the new editor gets its
                // listeners here. Without the component listener the window would not follow its
                // size, and a deletion by someone else would go unnoticed by
                // componentBeingDeleted.
                pluginEditor->addComponentListener (this);
                pluginEditor->addMouseListener (this, true);
            }
        }

        if (pluginEditor != nullptr)
            WindowSteps::hostEditorInFloatWindow (*this);

        setToolbarVisible (false);

        // The window hugs its editor at once, and again at the next step, once its frame is final
        if (placement.floatSettlePending)
        {
            WindowSteps::settleFloatWindow (*this);
            // settleFloatWindow clears the flag on entry, so it is raised again for placementTick
            // to settle a second time. The window is checked because settling resizes the plug-in,
            // whose callbacks can reach back into this view.
            placement.floatSettlePending = floating.floatWindow != nullptr;
        }
    }
    else
    {
        WindowSteps::redockEditor (*this);
    }

    // Written after the switch, from the state actually reached. One value is the general choice
    // for synths, the other belongs to this plug-in alone.
    auto& settings = getAppSettings();
    settings.setBool ("synthOpensDetached", floating.detached);
    settings.setSynthViewValue (pluginName, "docked", ! floating.detached);

    if (callbacks.onDetachedChanged)
        callbacks.onDetachedChanged (floating.detached);

    repaint();
}

// Creates and shows the window, still empty, sized from the current editor. A fixed-size editor of
// 500 x 280 counts as 500 x 300 and gives a window of 502 x (300 + toolbar + 32), or wider if the
// minimum width asks for it; a resizable one gets the window's real frame added instead of those
// allowances.
void HostedPluginEditor::WindowSteps::showFloatWindow (HostedPluginEditor& view)
{
    auto& settings = getAppSettings();
    const int t = getFloatToolbarHeight(), m = getFloatMinWidth();
    const bool r = HostedEditorPlacement::resizableEditor (view.pluginEditor.get()) != nullptr;
    const int width = juce::jmax (400, view.pluginEditor->getWidth()),
              height = juce::jmax (300, view.pluginEditor->getHeight());
    const int windowW = juce::jmax (m, width + (r ? 0 : 2)), windowH = height + t + (r ? 0 : 32);

    view.floating.floatWindow =
        std::make_unique<DetachedSynthWindow> (view.pluginName.isNotEmpty() ? view.pluginName : juce::String ("Synth"));
    // Closing the window docks the editor again; it does not unload the synth.
    view.floating.floatWindow->onClose = [&view] { view.setEditorDetached (false); };

    // A resizable editor fills the area below the toolbar: the window's own frame comes around it
    const auto frame = view.floating.floatWindow->getContentComponentBorder();
    const int framedW = windowW + (r ? frame.getLeftAndRight() : 0),
              framedH = windowH + (r ? frame.getTopAndBottom() : 0);

    // Where it was last time, on the display that holds it; else centred on the view's display
    const auto saved = view.placement.savedWindowBounds;
    // Only the position is taken from the saved bounds. The size always comes from the editor,
    // which may have changed since.
    const bool useSaved = saved.getWidth() > 0 && saved.getHeight() > 0;
    auto area = userAreaFor (view.getScreenBounds());

    // If no display holds the saved centre any more, the view's own display stays chosen and
    // constrainedWithin below pulls the window onto it.
    if (useSaved)
        if (auto* d = displayHolding (saved.getCentre()))
            area = d->userArea;

    juce::Rectangle<int> bounds (juce::jmin (framedW, area.getWidth()), juce::jmin (framedH, area.getHeight()));
    bounds = useSaved ? bounds.withPosition (saved.getPosition()) : bounds.withCentre (area.getCentre());
    // Example: a window 800 wide, saved at x = 1800 on a display 1920 wide, comes back at x =
    // 1120, fully visible. The jmin above matters here, as a window larger than the area could not
    // be moved inside it.
    view.floating.floatWindow->setBounds (bounds.constrainedWithin (area));
    view.floating.floatWindow->setAlwaysOnTop (settings.getBool ("detachedSynthOnTop"));
    view.floating.floatWindow->setVisible (true);

    auto* peer = view.floating.floatWindow->getPeer();

    // The rendering engine belongs to the native peer, so it can be chosen only once the window
    // has one.
    if (peer != nullptr && settings.getBool ("useSoftwareRenderer"))
        peer->setCurrentRenderingEngine (0);

    appendHostBreadcrumb ("detach: float window shown, peer=" + yesOrNo (peer != nullptr));
    view.floating.detachedWindow = view.floating.floatWindow.get();
}

// Puts the editor into the window that showFloatWindow made, in one of two ways. A plug-in that
// needs a native window becomes a native child of the float window and the function returns early,
// with plain resize limits and no settling; any other becomes the content host's child, with a
// size rule and a settle to follow.
void HostedPluginEditor::WindowSteps::hostEditorInFloatWindow (HostedPluginEditor& view)
{
    const int t = getFloatToolbarHeight(), m = getFloatMinWidth();
    auto* resizable = HostedEditorPlacement::resizableEditor (view.pluginEditor.get());
    const bool r = resizable != nullptr;
    const int minW = juce::jmax (300, m), minH = t + 200;

    view.floating.contentHost = createFloatContentHost();
    WindowSteps::wireFloatToolbar (view);
    // The window does not own the host, floating.contentHost does. The false keeps the window at
    // the bounds it was just given instead of shrinking it to the host.
    view.floating.floatWindow->setContentNonOwned (view.floating.contentHost.get(), false);

    if (view.needsNativeWindow (view.pluginName))
    {
        // The plug-in's own window below the toolbar; the host only keeps the toolbar
        view.floating.floatWindow->setResizeLimits (minW, minH, 3840, t + 2160);

        if (auto* peer = view.floating.floatWindow->getPeer(); peer != nullptr && peer->getNativeHandle() != nullptr)
        {
            view.onEditor ("addToDesktop",
                           [&]
                           {
                               view.pluginEditor->addToDesktop (0, peer->getNativeHandle());
                               view.pluginEditor->setTopLeftPosition (1, t);
                               view.pluginEditor->setVisible (true);
                           });
            view.nativeWindow.nativeWindowMode = true;
            view.nativeWindow.nativeParent = peer->getNativeHandle();
            // The registered handle is kept beside the parent handle, so that it is still known
            // when the window is unregistered.
            view.nativeWindow.registeredWindow = view.nativeWindow.nativeParent;
            platform::registerNativeEditorWindow (view.nativeWindow.registeredWindow);
        }

        return;
    }

    appendHostBreadcrumb ("detach: content host in window, peer="
                          + yesOrNo (view.floating.contentHost->getPeer() != nullptr));
    view.floating.contentHost->setContent (view.pluginEditor.get(), r);
    // A user can drag the window's edges only if the editor can take a new size.
    view.floating.floatWindow->setResizable (r, false);
    appendHostBreadcrumb (
        "detach: editor hosted "
        + HostedEditorPlacement::sizeText (view.pluginEditor->getWidth(), view.pluginEditor->getHeight())
        + ", editor peer=" + (view.pluginEditor->isOnDesktop() ? "yes" : "no (child)") + ", showing="
        + yesOrNo (view.pluginEditor->isShowing()) + ", resizable=" + (r ? "yes" : "no") + ", constrainer="
        + (resizable != nullptr && resizable->getConstrainer() != nullptr ? "yes" : "no") + ", window="
        + HostedEditorPlacement::sizeText (view.floating.floatWindow->getWidth(),
                                           view.floating.floatWindow->getHeight()));

    // The window keeps a bare pointer to this rule, and the rule keeps one to the plug-in's own
    // constrainer. Both must be cleared before what they point to goes, which is why
    // releaseFloatWindow, redockEditor and componentBeingDeleted each reset them.
    view.floating.sizeRule = std::make_unique<FloatEditorConstrainer>();
    // The jmax calls keep each upper limit from falling below its lower one if the toolbar's
    // minimum width or height were ever that large.
    view.floating.sizeRule->setSizeLimits (minW, minH, juce::jmax (3840, minW), juce::jmax (minH, t + 2160));
    view.floating.sizeRule->pluginConstrainer = r ? resizable->getConstrainer() : nullptr;
    view.floating.sizeRule->frameBorder = view.floating.floatWindow->getContentComponentBorder();
    view.floating.floatWindow->setConstrainer (view.floating.sizeRule.get());
    // Read by setEditorDetached right after this returns, and later by placementTick.
    view.placement.floatSettlePending = true;
    view.registerEditorWindow (*view.floating.floatWindow);
}

// Takes the window down but leaves pluginEditor with the view, so the caller decides whether it is
// docked again. Each step checks for null, as redockEditor has already done some of them and may
// have dropped the editor.
void HostedPluginEditor::WindowSteps::releaseFloatWindow (HostedPluginEditor& view)
{
    if (view.floating.floatWindow != nullptr)
        view.floating.floatWindow->setConstrainer (nullptr);

    if (view.floating.sizeRule != nullptr)
        view.floating.sizeRule->pluginConstrainer = nullptr;

    // This needs the flag as it was while floating, so callers clear floating.detached only after
    // this function.
    if (view.floating.detached)
        view.detachNativeEditor();

    // The editor leaves the host before the host is destroyed.
    if (view.floating.contentHost != nullptr)
        view.floating.contentHost->setContent (nullptr);

    view.unregisterNativeEditorWindow();
    view.floating.contentHost.reset();
    view.floating.floatWindow.reset();
    view.floating.sizeRule.reset();
    view.floating.detachedWindow = nullptr;
    view.floating.zOrderStepPending = false;
    view.placement.floatSettlePending = false;
}

// With requestEditor the floating editor is dropped and a new one adopted; without it
// closeFloatWindow carries the same editor back into the card.
void HostedPluginEditor::WindowSteps::redockEditor (HostedPluginEditor& view)
{
    if (view.floating.floatWindow != nullptr && view.pluginEditor != nullptr)
        appendHostBreadcrumb (
            "redock: window "
            + HostedEditorPlacement::sizeText (view.floating.floatWindow->getWidth(),
                                               view.floating.floatWindow->getHeight())
            + ", float editor "
            + HostedEditorPlacement::sizeText (view.pluginEditor->getWidth(), view.pluginEditor->getHeight()));

    // Docked again, the editor is fitted as after any adoption, from the size it has now
    view.placement.naturalSize = {};
    // placementTick runs the fit at a later step, once no mouse button is down. The emptied
    // naturalSize makes runDockFit start from the editor's bounds at that moment.
    view.placement.fitPending = true;

    if (view.callbacks.requestEditor)
    {
        // The floating editor goes before its window; the card adopts a new one
        if (view.floating.floatWindow != nullptr)
            view.placement.savedWindowBounds = view.floating.floatWindow->getBounds();

        // The host, the window and the size rule let go of the editor and its constrainer before
        // the editor is dropped; the window itself follows after that.
        if (view.floating.contentHost != nullptr)
            view.floating.contentHost->setContent (nullptr);

        if (view.floating.floatWindow != nullptr)
            view.floating.floatWindow->setConstrainer (nullptr);

        if (view.floating.sizeRule != nullptr)
            view.floating.sizeRule->pluginConstrainer = nullptr;

        view.dropPluginEditor();
        WindowSteps::releaseFloatWindow (view);
        view.floating.detached = false;
        // The detached flag is already down, so size changes during adoption take the docked path.
        // The name is passed as a copy, not as a reference to the member the call may overwrite.
        view.setPluginEditor (view.callbacks.requestEditor(), juce::String (view.pluginName));
    }
    else
    {
        view.closeFloatWindow();
    }

    if (view.pluginEditor != nullptr)
        appendHostBreadcrumb (
            "redock: docked editor "
            + HostedEditorPlacement::sizeText (view.pluginEditor->getWidth(), view.pluginEditor->getHeight())
            + " (the plugin's own current size - a synth that zoomed itself stays zoomed)");
}

// Docks the editor the view already has, without asking for a new one. It also runs when only the
// window or only the flag is left, so a half-finished detach is cleared too.
void HostedPluginEditor::closeFloatWindow()
{
    if (floating.floatWindow == nullptr && ! floating.detached)
        return;

    // Must come before the release, which destroys the window whose bounds are remembered for the
    // next detach.
    if (floating.floatWindow != nullptr && pluginEditor != nullptr)
        placement.savedWindowBounds = floating.floatWindow->getBounds();

    WindowSteps::releaseFloatWindow (*this);
    floating.detached = false;

    if (pluginEditor != nullptr)
    {
        onEditor ("addAndMakeVisible", [this] { addAndMakeVisible (*pluginEditor); });
        positionDockedEditor();
        registerEditorWindow (*this);
        syncNativeEditor();
    }

    repaint();
}

// Brings window and editor to agreement once no drag is going on: the window takes the editor's
// size if that fits the screen, otherwise a resizable editor is asked to shrink. It also ends a
// hug pause when the window takes the editor's size.
void HostedPluginEditor::WindowSteps::settleFloatWindow (HostedPluginEditor& view)
{
    view.placement.floatSettlePending = false;

    if (view.floating.floatWindow == nullptr || view.floating.contentHost == nullptr || view.pluginEditor == nullptr)
        return;

    const auto border = view.floating.floatWindow->getContentComponentBorder();
    const int bar = getFloatToolbarHeight() + border.getTopAndBottom();
    const auto area = userAreaFor (view.floating.floatWindow->getScreenBounds());
    const int ew = view.pluginEditor->getWidth(), eh = view.pluginEditor->getHeight();
    const bool r = HostedEditorPlacement::resizableEditor (view.pluginEditor.get()) != nullptr;

    // A fixed-size editor always takes this branch, since asking it to shrink would be pointless;
    // its window's height is cut to the screen instead.
    if ((area.getWidth() >= ew && area.getHeight() >= bar + eh) || ! r)
    {
        const int newW = border.getLeftAndRight() + juce::jmax (getFloatMinWidth(), ew);
        const int newH = juce::jmin (bar + eh, area.getHeight());
        view.placement.hugPausedUntil = 0;

        if (view.floating.floatWindow->getWidth() != newW || view.floating.floatWindow->getHeight() != newH)
        {
            view.logFloatBreadcrumb ("float settle: window "
                                     + HostedEditorPlacement::sizeText (view.floating.floatWindow->getWidth(),
                                                                        view.floating.floatWindow->getHeight())
                                     + " -> " + HostedEditorPlacement::sizeText (newW, newH) + " (editor "
                                     + HostedEditorPlacement::sizeText (ew, eh) + ")");
            // Resizing the window can resize the editor, which comes back through editorResized
            // into hugFloatWindow. The flag stops that call from resizing the window again.
            view.placement.windowResizeInProgress = true;
            view.floating.floatWindow->setSize (newW, newH);
            view.placement.windowResizeInProgress = false;
        }

        if (view.floating.contentHost != nullptr)
            view.floating.contentHost->resized();

        return;
    }

    // Stays pending so that a later tick checks what the plug-in made of the request. If it keeps
    // refusing, the request repeats, and the breadcrumb budget limits the log.
    view.placement.floatSettlePending = true;
    // Example: an area of 1920 x 1040 with a bar of 80 and an editor of 1600 x 1200 gives min (960
    // / 1200, 1920 / 1600) = 0.8, so the editor is asked for 1280 x 960. One factor for both sides
    // keeps its proportions.
    const double k = juce::jmin ((area.getHeight() - bar) / (double) eh, area.getWidth() / (double) ew);
    view.logFloatBreadcrumb ("float settle: editor " + HostedEditorPlacement::sizeText (ew, eh)
                             + " too big for the screen - asked to fit");
    view.onEditor (
        "setSize",
        [&] { view.pluginEditor->setSize (juce::jmax (200, (int) (k * ew)), juce::jmax (120, (int) (k * eh))); });
}

// Runs on every size change of the floating editor and lets the window grow or shrink by the same
// amount.
void HostedPluginEditor::WindowSteps::hugFloatWindow (HostedPluginEditor& view)
{
    if (view.floating.contentHost == nullptr)
        return;

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        view.placement.floatSettlePending = true; // once the button is up
    }
    else if (! view.placement.windowResizeInProgress && view.floating.floatWindow != nullptr
             && view.pluginEditor != nullptr)
    {
        const int t = getFloatToolbarHeight(), ew = view.pluginEditor->getWidth(), eh = view.pluginEditor->getHeight();
        // Example: a host of 800 x 640 with a toolbar of 40 and an editor now 900 x 700 gives dw =
        // 100 and dh = 100. Working with differences leaves the frame's size out of the sum.
        const int dw = ew - view.floating.contentHost->getWidth(), dh = eh + t - view.floating.contentHost->getHeight();

        // Up to 4 pixels of difference are left alone, so rounding on either side does not start
        // another resize.
        if (std::abs (dw) > 4 || std::abs (dh) > 4)
        {
            const auto now = view.placement.now();

            if (now - view.placement.hugWindowStart > 1000)
            {
                view.placement.hugWindowStart = now;
                view.placement.hugCount = 0;
            }

            const auto text = "editor " + HostedEditorPlacement::sizeText (ew, eh) + ", area "
                              + HostedEditorPlacement::sizeText (view.floating.contentHost->getWidth(),
                                                                 view.floating.contentHost->getHeight() - t);

            if (now >= view.placement.hugPausedUntil)
            {
                // The 21st follow within one second starts the pause. During it the window stays
                // as it is and follows are dropped, not queued, but the host below is still laid
                // out.
                if (++view.placement.hugCount <= 20)
                {
                    const int newW = juce::jmax (getFloatMinWidth(), view.floating.floatWindow->getWidth() + dw);
                    const int newH = juce::jmax (120, view.floating.floatWindow->getHeight() + dh);
                    view.placement.windowResizeInProgress = true;
                    view.floating.floatWindow->setSize (newW, newH);
                    view.placement.windowResizeInProgress = false;
                    view.logFloatBreadcrumb ("float hug: " + text + " -> window "
                                             + HostedEditorPlacement::sizeText (newW, newH));
                }
                else
                {
                    view.placement.hugPausedUntil = now + 2000;
                    appendHostBreadcrumb ("float hug STORM: more than 20 window follows in a second (" + text
                                          + ") - paused 2s. The window's size rule and the plugin's disagree; see "
                                            "FloatEditorConstrainer.");
                }
            }
        }
    }

    if (view.floating.contentHost != nullptr)
        view.floating.contentHost->resized();

    view.repaint();
}

// Writes at most as many lines as the budget set on detach, 12, plus one closing notice. The storm
// message bypasses it and goes straight to appendHostBreadcrumb.
void HostedPluginEditor::logFloatBreadcrumb (const juce::String& text)
{
    if (placement.breadcrumbBudget <= 0)
        return;

    appendHostBreadcrumb (text);

    if (--placement.breadcrumbBudget == 0)
        appendHostBreadcrumb ("float: breadcrumb budget for this detach spent");
}

} // namespace velmora::ui

// The floating plug-in window: sized and placed for the editor on detach (where it was last time), its size
// rule, the window following the editor's own size changes ("hug", with a pause when the two keep undoing each
// other) and settling on the screen, and the editor brought back into the card on re-dock. Plug-ins that only
// work as native windows float as a native child of the window, below its toolbar.

#include "ui/hosting/FloatingSynthWindows.h"
#include "ui/hosting/HostedPluginEditor.h"

#include "engine/settings/AppSettings.h"
#include "model/platform/HostedEditorWindows.h"
#include "processor/hosting/HostLoadFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::String yesOrNo (bool yes) { return yes ? "yes" : "NO"; }

/** The user area of the display holding the point; none without one. */
const juce::Displays::Display* displayHolding (juce::Point<int> p)
{
    for (auto& d : juce::Desktop::getInstance().getDisplays().displays)
        if (d.totalArea.contains (p))
            return &d;

    return nullptr;
}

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

void HostedPluginEditor::setEditorDetached (bool shouldDetach)
{
    if (shouldDetach == floating.detached || (shouldDetach && pluginEditor == nullptr))
        return;

    if (shouldDetach)
    {
        floating.detached = true;
        placement.breadcrumbBudget = 12;
        placement.hugPausedUntil = 0;

        detachNativeEditor();
        onEditor ("removeChildComponent", [this] { removeChildComponent (pluginEditor.get()); });
        unregisterNativeEditorWindow();
        showFloatWindow();

        // The window gets a new editor when the owner can make one; the docked one goes first (a plug-in has
        // one editor at a time)
        if (callbacks.requestEditor)
        {
            dropPluginEditor();
            pluginEditor = callbacks.requestEditor();

            if (pluginEditor != nullptr)
            {
                pluginEditor->addComponentListener (this);
                pluginEditor->addMouseListener (this, true);
            }
        }

        if (pluginEditor != nullptr)
            hostEditorInFloatWindow();

        setToolbarVisible (false);

        // The window hugs its editor at once, and again at the next step, once its frame is final
        if (placement.floatSettlePending)
        {
            settleFloatWindow();
            placement.floatSettlePending = floating.floatWindow != nullptr;
        }
    }
    else
    {
        redockEditor();
    }

    auto& settings = getAppSettings();
    settings.setBool ("synthOpensDetached", floating.detached);
    settings.setSynthViewValue (pluginName, "docked", ! floating.detached);

    if (callbacks.onDetachedChanged)
        callbacks.onDetachedChanged (floating.detached);

    repaint();
}

void HostedPluginEditor::showFloatWindow()
{
    auto& settings = getAppSettings();
    const int t = getFloatToolbarHeight(), m = getFloatMinWidth();
    const bool r = HostedEditorPlacement::resizableEditor (pluginEditor.get()) != nullptr;
    const int width = juce::jmax (400, pluginEditor->getWidth()), height = juce::jmax (300, pluginEditor->getHeight());
    const int windowW = juce::jmax (m, width + (r ? 0 : 2)), windowH = height + t + (r ? 0 : 32);

    floating.floatWindow =
        std::make_unique<DetachedSynthWindow> (pluginName.isNotEmpty() ? pluginName : juce::String ("Synth"));
    floating.floatWindow->onClose = [this] { setEditorDetached (false); };

    // A resizable editor fills the area below the toolbar: the window's own frame comes around it
    const auto frame = floating.floatWindow->getContentComponentBorder();
    const int framedW = windowW + (r ? frame.getLeftAndRight() : 0),
              framedH = windowH + (r ? frame.getTopAndBottom() : 0);

    // Where it was last time, on the display that holds it; else placement.centred on the view's display
    const auto saved = placement.savedWindowBounds;
    const bool useSaved = saved.getWidth() > 0 && saved.getHeight() > 0;
    auto area = userAreaFor (getScreenBounds());

    if (useSaved)
        if (auto* d = displayHolding (saved.getCentre()))
            area = d->userArea;

    juce::Rectangle<int> bounds (juce::jmin (framedW, area.getWidth()), juce::jmin (framedH, area.getHeight()));
    bounds = useSaved ? bounds.withPosition (saved.getPosition()) : bounds.withCentre (area.getCentre());
    floating.floatWindow->setBounds (bounds.constrainedWithin (area));
    floating.floatWindow->setAlwaysOnTop (settings.getBool ("detachedSynthOnTop"));
    floating.floatWindow->setVisible (true);

    auto* peer = floating.floatWindow->getPeer();

    if (peer != nullptr && settings.getBool ("useSoftwareRenderer"))
        peer->setCurrentRenderingEngine (0);

    appendHostBreadcrumb ("detach: float window shown, peer=" + yesOrNo (peer != nullptr));
    floating.detachedWindow = floating.floatWindow.get();
}

void HostedPluginEditor::hostEditorInFloatWindow()
{
    const int t = getFloatToolbarHeight(), m = getFloatMinWidth();
    auto* resizable = HostedEditorPlacement::resizableEditor (pluginEditor.get());
    const bool r = resizable != nullptr;
    const int minW = juce::jmax (300, m), minH = t + 200;

    floating.contentHost = createFloatContentHost();
    wireFloatToolbar();
    floating.floatWindow->setContentNonOwned (floating.contentHost.get(), false);

    if (needsNativeWindow (pluginName))
    {
        // The plug-in's own window below the toolbar; the host only keeps the toolbar
        floating.floatWindow->setResizeLimits (minW, minH, 3840, t + 2160);

        if (auto* peer = floating.floatWindow->getPeer(); peer != nullptr && peer->getNativeHandle() != nullptr)
        {
            onEditor ("addToDesktop",
                      [&]
                      {
                          pluginEditor->addToDesktop (0, peer->getNativeHandle());
                          pluginEditor->setTopLeftPosition (1, t);
                          pluginEditor->setVisible (true);
                      });
            nativeWindow.nativeWindowMode = true;
            nativeWindow.nativeParent = peer->getNativeHandle();
            nativeWindow.registeredWindow = nativeWindow.nativeParent;
            platform::registerNativeEditorWindow (nativeWindow.registeredWindow);
        }

        return;
    }

    appendHostBreadcrumb ("detach: content host in window, peer="
                          + yesOrNo (floating.contentHost->getPeer() != nullptr));
    floating.contentHost->setContent (pluginEditor.get(), r);
    floating.floatWindow->setResizable (r, false);
    appendHostBreadcrumb (
        "detach: editor hosted " + HostedEditorPlacement::sizeText (pluginEditor->getWidth(), pluginEditor->getHeight())
        + ", editor peer=" + (pluginEditor->isOnDesktop() ? "yes" : "no (child)")
        + ", showing=" + yesOrNo (pluginEditor->isShowing()) + ", resizable=" + (r ? "yes" : "no") + ", constrainer="
        + (resizable != nullptr && resizable->getConstrainer() != nullptr ? "yes" : "no") + ", window="
        + HostedEditorPlacement::sizeText (floating.floatWindow->getWidth(), floating.floatWindow->getHeight()));

    floating.sizeRule = std::make_unique<FloatEditorConstrainer>();
    floating.sizeRule->setSizeLimits (minW, minH, juce::jmax (3840, minW), juce::jmax (minH, t + 2160));
    floating.sizeRule->pluginConstrainer = r ? resizable->getConstrainer() : nullptr;
    floating.sizeRule->frameBorder = floating.floatWindow->getContentComponentBorder();
    floating.floatWindow->setConstrainer (floating.sizeRule.get());
    placement.floatSettlePending = true;
    registerEditorWindow (*floating.floatWindow);
}

void HostedPluginEditor::releaseFloatWindow()
{
    if (floating.floatWindow != nullptr)
        floating.floatWindow->setConstrainer (nullptr);

    if (floating.sizeRule != nullptr)
        floating.sizeRule->pluginConstrainer = nullptr;

    if (floating.detached)
        detachNativeEditor();

    if (floating.contentHost != nullptr)
        floating.contentHost->setContent (nullptr);

    unregisterNativeEditorWindow();
    floating.contentHost.reset();
    floating.floatWindow.reset();
    floating.sizeRule.reset();
    floating.detachedWindow = nullptr;
    floating.zOrderStepPending = false;
    placement.floatSettlePending = false;
}

void HostedPluginEditor::redockEditor()
{
    if (floating.floatWindow != nullptr && pluginEditor != nullptr)
        appendHostBreadcrumb (
            "redock: window "
            + HostedEditorPlacement::sizeText (floating.floatWindow->getWidth(), floating.floatWindow->getHeight())
            + ", float editor "
            + HostedEditorPlacement::sizeText (pluginEditor->getWidth(), pluginEditor->getHeight()));

    // Docked again, the editor is fitted as after any adoption, from the size it has now
    placement.naturalSize = {};
    placement.fitPending = true;

    if (callbacks.requestEditor)
    {
        // The floating editor goes before its window; the card adopts a new one
        if (floating.floatWindow != nullptr)
            placement.savedWindowBounds = floating.floatWindow->getBounds();

        if (floating.contentHost != nullptr)
            floating.contentHost->setContent (nullptr);

        if (floating.floatWindow != nullptr)
            floating.floatWindow->setConstrainer (nullptr);

        if (floating.sizeRule != nullptr)
            floating.sizeRule->pluginConstrainer = nullptr;

        dropPluginEditor();
        releaseFloatWindow();
        floating.detached = false;
        setPluginEditor (callbacks.requestEditor(), juce::String (pluginName));
    }
    else
    {
        closeFloatWindow();
    }

    if (pluginEditor != nullptr)
        appendHostBreadcrumb ("redock: docked editor "
                              + HostedEditorPlacement::sizeText (pluginEditor->getWidth(), pluginEditor->getHeight())
                              + " (the plugin's own current size - a synth that zoomed itself stays zoomed)");
}

void HostedPluginEditor::closeFloatWindow()
{
    if (floating.floatWindow == nullptr && ! floating.detached)
        return;

    if (floating.floatWindow != nullptr && pluginEditor != nullptr)
        placement.savedWindowBounds = floating.floatWindow->getBounds();

    releaseFloatWindow();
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

void HostedPluginEditor::settleFloatWindow()
{
    placement.floatSettlePending = false;

    if (floating.floatWindow == nullptr || floating.contentHost == nullptr || pluginEditor == nullptr)
        return;

    const auto border = floating.floatWindow->getContentComponentBorder();
    const int bar = getFloatToolbarHeight() + border.getTopAndBottom();
    const auto area = userAreaFor (floating.floatWindow->getScreenBounds());
    const int ew = pluginEditor->getWidth(), eh = pluginEditor->getHeight();
    const bool r = HostedEditorPlacement::resizableEditor (pluginEditor.get()) != nullptr;

    if ((area.getWidth() >= ew && area.getHeight() >= bar + eh) || ! r)
    {
        const int newW = border.getLeftAndRight() + juce::jmax (getFloatMinWidth(), ew);
        const int newH = juce::jmin (bar + eh, area.getHeight());
        placement.hugPausedUntil = 0;

        if (floating.floatWindow->getWidth() != newW || floating.floatWindow->getHeight() != newH)
        {
            logFloatBreadcrumb (
                "float settle: window "
                + HostedEditorPlacement::sizeText (floating.floatWindow->getWidth(), floating.floatWindow->getHeight())
                + " -> " + HostedEditorPlacement::sizeText (newW, newH) + " (editor "
                + HostedEditorPlacement::sizeText (ew, eh) + ")");
            placement.windowResizeInProgress = true;
            floating.floatWindow->setSize (newW, newH);
            placement.windowResizeInProgress = false;
        }

        if (floating.contentHost != nullptr)
            floating.contentHost->resized();

        return;
    }

    placement.floatSettlePending = true;
    const double k = juce::jmin ((area.getHeight() - bar) / (double) eh, area.getWidth() / (double) ew);
    logFloatBreadcrumb ("float settle: editor " + HostedEditorPlacement::sizeText (ew, eh)
                        + " too big for the screen - asked to fit");
    onEditor ("setSize",
              [&] { pluginEditor->setSize (juce::jmax (200, (int) (k * ew)), juce::jmax (120, (int) (k * eh))); });
}

void HostedPluginEditor::hugFloatWindow()
{
    if (floating.contentHost == nullptr)
        return;

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        placement.floatSettlePending = true; // once the button is up
    }
    else if (! placement.windowResizeInProgress && floating.floatWindow != nullptr && pluginEditor != nullptr)
    {
        const int t = getFloatToolbarHeight(), ew = pluginEditor->getWidth(), eh = pluginEditor->getHeight();
        const int dw = ew - floating.contentHost->getWidth(), dh = eh + t - floating.contentHost->getHeight();

        if (std::abs (dw) > 4 || std::abs (dh) > 4)
        {
            const auto now = placement.now();

            if (now - placement.hugWindowStart > 1000)
            {
                placement.hugWindowStart = now;
                placement.hugCount = 0;
            }

            const auto text = "editor " + HostedEditorPlacement::sizeText (ew, eh) + ", area "
                              + HostedEditorPlacement::sizeText (floating.contentHost->getWidth(),
                                                                 floating.contentHost->getHeight() - t);

            if (now >= placement.hugPausedUntil)
            {
                if (++placement.hugCount <= 20)
                {
                    const int newW = juce::jmax (getFloatMinWidth(), floating.floatWindow->getWidth() + dw);
                    const int newH = juce::jmax (120, floating.floatWindow->getHeight() + dh);
                    placement.windowResizeInProgress = true;
                    floating.floatWindow->setSize (newW, newH);
                    placement.windowResizeInProgress = false;
                    logFloatBreadcrumb ("float hug: " + text + " -> window "
                                        + HostedEditorPlacement::sizeText (newW, newH));
                }
                else
                {
                    placement.hugPausedUntil = now + 2000;
                    appendHostBreadcrumb ("float hug STORM: more than 20 window follows in a second (" + text
                                          + ") - paused 2s. The window's size rule and the plugin's disagree; see "
                                            "FloatEditorConstrainer.");
                }
            }
        }
    }

    if (floating.contentHost != nullptr)
        floating.contentHost->resized();

    repaint();
}

void HostedPluginEditor::logFloatBreadcrumb (const juce::String& text)
{
    if (placement.breadcrumbBudget <= 0)
        return;

    appendHostBreadcrumb (text);

    if (--placement.breadcrumbBudget == 0)
        appendHostBreadcrumb ("float: breadcrumb budget for this detach spent");
}

} // namespace velmora::ui

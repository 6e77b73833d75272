// The docked editor's shrink-to-fit: once after adoption (and after every re-dock) a resizable editor is asked to
// take the largest size of its own proportions that fits the free area; a plug-in that refuses keeps its size.
// A plug-in that changes its own size later is remembered at that size.

#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"

#include "ui/hosting/SynthBrowserRefresh.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/HostLoadFiles.h"
#include "ui/platform/HostedEditorWheel.h"
#include "ui/platform/NativeChildWindows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void HostedPluginEditor::timerCallback() { placementTick(); }

void HostedPluginEditor::placementTick()
{
    if (pluginEditor == nullptr)
        return;

    if (floating.detached)
    {
        if (placement.floatSettlePending && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            WindowSteps::settleFloatWindow (*this);

        return;
    }

    if (placement.fitPending && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        WindowSteps::runDockFit (*this);

    if (hostedview::docksAsNativeWindow (pluginName))
        return syncNativeEditor();

    // An embedded plug-in window that just took the keyboard focus comes above its neighbours
    const bool focused = platform::hasNativeChildFocus (*pluginEditor);

    if (focused && ! placement.editorHadFocus)
        onEditor ("toFront",
                  [this]
                  {
                      pluginEditor->toFront (false);
                      platform::raiseNativeChildWindow (*pluginEditor);
                  });

    placement.editorHadFocus = focused;

    if (isVisible())
        positionDockedEditor();
}

void HostedPluginEditor::WindowSteps::runDockFit (HostedPluginEditor& view)
{
    view.placement.fitPending = false;

    if (view.nativeWindow.nativeWindowMode)
        return;

    const int freeW = juce::jmax (100, view.getWidth() - view.placement.reservedRight);
    const int freeH = juce::jmax (100, view.getHeight() - view.placement.reservedBottom);

    if (view.hiddenByOwner || freeW - 22 < 200 || freeH - 49 < 150)
    {
        view.placement.fitPending = true; // once the area has grown
        return;
    }

    auto* resizable = HostedEditorPlacement::resizableEditor (view.pluginEditor.get());

    if (resizable == nullptr)
        return view.repaint();

    auto& natural = view.placement.naturalSize;

    if (natural.getWidth() < 1 || natural.getHeight() < 1)
        natural = view.pluginEditor->getLocalBounds();

    if (natural.getWidth() < 1 || natural.getHeight() < 1)
        return view.repaint();

    const double k =
        juce::jmin (1.0, (freeW - 22) / (double) natural.getWidth(), (freeH - 49) / (double) natural.getHeight());
    const int targetW = (int) std::floor (natural.getWidth() * k), targetH = (int) std::floor (natural.getHeight() * k);

    if (auto* own = resizable->getConstrainer();
        own != nullptr && (targetW < own->getMinimumWidth() || targetH < own->getMinimumHeight()))
        return view.repaint();

    if (targetW == view.pluginEditor->getWidth() && targetH == view.pluginEditor->getHeight())
        return view.repaint();

    view.placement.preFitSize = view.pluginEditor->getLocalBounds();
    view.placement.restoredThisFit = false;
    view.placement.fitTime = view.placement.now();

    const auto resize = [&view] (int w, int h)
    {
        view.placement.fitInProgress = true;
        view.onEditor ("setSize", [&] { view.pluginEditor->setSize (w, h); });
        view.placement.fitInProgress = false;
    };

    resize (targetW, targetH);

    if (view.pluginEditor != nullptr
        && (freeW - 20 < view.pluginEditor->getWidth() || freeH - 47 < view.pluginEditor->getHeight()))
    {
        resize (view.placement.preFitSize.getWidth(), view.placement.preFitSize.getHeight());
        appendHostBreadcrumb ("dock fit: " + view.pluginName + " refused "
                              + HostedEditorPlacement::sizeText (targetW, targetH));
    }

    view.positionDockedEditor();
    view.repaint();
}

void HostedPluginEditor::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (&c == pluginEditor.get() && wasResized)
        WindowSteps::editorResized (*this);
}

void HostedPluginEditor::WindowSteps::editorResized (HostedPluginEditor& view)
{
    const int w = view.pluginEditor->getWidth(), h = view.pluginEditor->getHeight();

    if (view.floating.detached)
        return WindowSteps::hugFloatWindow (view);

    if (view.placement.fitInProgress)
        return;

    if (view.placement.now() - view.placement.fitTime > 799)
    {
        // The plug-in changed its own size: that is its size from now on
        view.placement.naturalSize = { w, h };

        if (HostedEditorPlacement::resizableEditor (view.pluginEditor.get()) != nullptr)
        {
            auto& settings = getAppSettings();
            auto* record = settings.getSynthViewRecord (view.pluginName, true).getDynamicObject();

            if (record != nullptr && ((int) record->getProperty ("w") != w || (int) record->getProperty ("h") != h))
            {
                settings.setSynthViewValue (view.pluginName, "w", w, false);
                settings.setSynthViewValue (view.pluginName, "h", h, true);
            }
        }
    }
    else
    {
        const int freeW = juce::jmax (100, view.getWidth() - view.placement.reservedRight);
        const int freeH = juce::jmax (100, view.getHeight() - view.placement.reservedBottom);
        const auto pre = view.placement.preFitSize;

        if ((freeW - 20 < w || freeH - 47 < h) && ! view.placement.restoredThisFit && pre.getWidth() > 0)
        {
            view.placement.restoredThisFit = true;
            view.placement.fitInProgress = true;
            view.onEditor ("setSize", [&] { view.pluginEditor->setSize (pre.getWidth(), pre.getHeight()); });
            view.placement.fitInProgress = false;
            appendHostBreadcrumb ("dock fit: plugin answered " + HostedEditorPlacement::sizeText (w, h) + " - restored "
                                  + HostedEditorPlacement::sizeText (pre.getWidth(), pre.getHeight()));
        }
    }

    view.positionDockedEditor();
    view.repaint();
}

void HostedPluginEditor::componentBeingDeleted (juce::Component& c)
{
    if (&c != pluginEditor.get())
        return;

    // Deleted by someone else: never delete it twice
    if (floating.contentHost != nullptr)
        floating.contentHost->setContent (nullptr);

    if (floating.sizeRule != nullptr)
        floating.sizeRule->pluginConstrainer = nullptr;

    if (floating.floatWindow != nullptr)
        floating.floatWindow->setConstrainer (nullptr);

    pluginEditor.release();
    nativeWindow.nativeWindowMode = false;
    nativeWindow.nativeParent = nullptr;
    hiddenByOwner = false;
    setToolbarVisible (true);
    refreshBrowserAfterRelease (*this);
    repaint();
}

void HostedPluginEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel the view got over the editor's own window (the system gave it to the window with the focus) goes on
    // to that window; the editor's own events only pass by here, this view listens to them
    if (nativeWindow.nativeWindowMode && ! floating.detached && pluginEditor != nullptr && e.eventComponent == this
        && pluginEditor->getPeer() != nullptr)
    {
        // Where the editor's window sits in the card (not through the screen, where a window manager may lag)
        const auto inEditor = e.getPosition() - getEditorArea().getPosition();

        if (pluginEditor->getLocalBounds().contains (inEditor)
            && platform::postMouseWheelToWindow (pluginEditor->getPeer()->getNativeHandle(), inEditor, wheel.deltaY))
            return;
    }

    juce::Component::mouseWheelMove (e, wheel);
}

} // namespace velmora::ui

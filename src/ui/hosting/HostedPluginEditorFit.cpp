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
            settleFloatWindow();

        return;
    }

    if (placement.fitPending && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        runDockFit();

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

void HostedPluginEditor::runDockFit()
{
    placement.fitPending = false;

    if (nativeWindow.nativeWindowMode)
        return;

    const int freeW = juce::jmax (100, getWidth() - placement.reservedRight);
    const int freeH = juce::jmax (100, getHeight() - placement.reservedBottom);

    if (hiddenByOwner || freeW - 22 < 200 || freeH - 49 < 150)
    {
        placement.fitPending = true; // once the area has grown
        return;
    }

    auto* resizable = HostedEditorPlacement::resizableEditor (pluginEditor.get());

    if (resizable == nullptr)
        return repaint();

    auto& natural = placement.naturalSize;

    if (natural.getWidth() < 1 || natural.getHeight() < 1)
        natural = pluginEditor->getLocalBounds();

    if (natural.getWidth() < 1 || natural.getHeight() < 1)
        return repaint();

    const double k =
        juce::jmin (1.0, (freeW - 22) / (double) natural.getWidth(), (freeH - 49) / (double) natural.getHeight());
    const int targetW = (int) std::floor (natural.getWidth() * k), targetH = (int) std::floor (natural.getHeight() * k);

    if (auto* own = resizable->getConstrainer();
        own != nullptr && (targetW < own->getMinimumWidth() || targetH < own->getMinimumHeight()))
        return repaint();

    if (targetW == pluginEditor->getWidth() && targetH == pluginEditor->getHeight())
        return repaint();

    placement.preFitSize = pluginEditor->getLocalBounds();
    placement.restoredThisFit = false;
    placement.fitTime = placement.now();

    const auto resize = [this] (int w, int h)
    {
        placement.fitInProgress = true;
        onEditor ("setSize", [&] { pluginEditor->setSize (w, h); });
        placement.fitInProgress = false;
    };

    resize (targetW, targetH);

    if (pluginEditor != nullptr && (freeW - 20 < pluginEditor->getWidth() || freeH - 47 < pluginEditor->getHeight()))
    {
        resize (placement.preFitSize.getWidth(), placement.preFitSize.getHeight());
        appendHostBreadcrumb ("dock fit: " + pluginName + " refused "
                              + HostedEditorPlacement::sizeText (targetW, targetH));
    }

    positionDockedEditor();
    repaint();
}

void HostedPluginEditor::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (&c == pluginEditor.get() && wasResized)
        editorResized();
}

void HostedPluginEditor::editorResized()
{
    const int w = pluginEditor->getWidth(), h = pluginEditor->getHeight();

    if (floating.detached)
        return hugFloatWindow();

    if (placement.fitInProgress)
        return;

    if (placement.now() - placement.fitTime > 799)
    {
        // The plug-in changed its own size: that is its size from now on
        placement.naturalSize = { w, h };

        if (HostedEditorPlacement::resizableEditor (pluginEditor.get()) != nullptr)
        {
            auto& settings = getAppSettings();
            auto* record = settings.getSynthViewRecord (pluginName, true).getDynamicObject();

            if (record != nullptr && ((int) record->getProperty ("w") != w || (int) record->getProperty ("h") != h))
            {
                settings.setSynthViewValue (pluginName, "w", w, false);
                settings.setSynthViewValue (pluginName, "h", h, true);
            }
        }
    }
    else
    {
        const int freeW = juce::jmax (100, getWidth() - placement.reservedRight);
        const int freeH = juce::jmax (100, getHeight() - placement.reservedBottom);
        const auto pre = placement.preFitSize;

        if ((freeW - 20 < w || freeH - 47 < h) && ! placement.restoredThisFit && pre.getWidth() > 0)
        {
            placement.restoredThisFit = true;
            placement.fitInProgress = true;
            onEditor ("setSize", [&] { pluginEditor->setSize (pre.getWidth(), pre.getHeight()); });
            placement.fitInProgress = false;
            appendHostBreadcrumb ("dock fit: plugin answered " + HostedEditorPlacement::sizeText (w, h) + " - restored "
                                  + HostedEditorPlacement::sizeText (pre.getWidth(), pre.getHeight()));
        }
    }

    positionDockedEditor();
    repaint();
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

// Native-window mode of the docked plug-in editor: the editor is a desktop window of its own whose parent is the
// view's top-level window, kept over its place in the card and shown only while the view shows.

#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The setting decides first: 1 refuses a native window for every name and 2 asks for one for every
// name. With another value the name decides, by substring in lower case, so "Kontakt 7" matches
// "kontakt".
bool HostedPluginEditor::needsNativeWindow (const juce::String& name)
{
    const auto mode = getAppSettings().getInt ("pluginHostingMode");

    if (mode == 1)
        return false;

    if (mode == 2)
        return true;

    const auto lower = name.toLowerCase();

    for (const auto* known : { "massive", "kontakt", "reaktor", "fm8", "absynth", "omnisphere", "keyscape", "trilian" })
        if (lower.contains (known))
            return true;

    return false;
}

bool hostedview::docksAsNativeWindow (const juce::String& name)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ignoreUnused (name); // every editor docks as a native window here unless the setting says otherwise
    return getAppSettings().getInt ("pluginHostingMode") != 1;
#else
    return needsNativeWindow (name);
#endif
}

// Returns true once the editor is a window under the view's current top-level window, also when it
// already was. Without an editor, while detached or without a native handle, it returns false and
// changes nothing.
bool HostedPluginEditor::attachEditorAsNativeWindow()
{
    if (pluginEditor == nullptr || floating.detached)
        return false;

    auto* peer = getTopLevelComponent()->getPeer();
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;

    if (handle == nullptr)
        return false;

    if (nativeWindow.nativeWindowMode && handle == nativeWindow.nativeParent)
        return true;

    const auto moved = onEditor ("addToDesktop",
                                 [&]
                                 {
                                     // The editor has to leave its present place first, which is
                                     // either the desktop under the old parent or this view's
                                     // children.
                                     if (nativeWindow.nativeWindowMode)
                                         pluginEditor->removeFromDesktop();
                                     else
                                         removeChildComponent (pluginEditor.get());

                                     // Hidden before it becomes a window, so it does not flash at
                                     // its old position; syncNativeEditorVisibility() shows it
                                     // after it has been placed.
                                     pluginEditor->setVisible (false);
                                     pluginEditor->addToDesktop (0, handle);
                                 });

    if (! moved)
        return false;

    // Set before the two calls below, because both return early while nativeWindowMode is false.
    nativeWindow.nativeWindowMode = true;
    nativeWindow.nativeParent = handle;
    positionNativeEditor();
    syncNativeEditorVisibility();
    return true;
}

// Leaves the editor hidden and without a parent, so the caller has to add it somewhere and show it
// again.
void HostedPluginEditor::detachNativeEditor()
{
    if (! nativeWindow.nativeWindowMode)
        return;

    onEditor ("removeFromDesktop",
              [this]
              {
                  pluginEditor->setVisible (false);
                  pluginEditor->removeFromDesktop();
              });

    nativeWindow.nativeWindowMode = false;
    nativeWindow.nativeParent = nullptr;
}

void HostedPluginEditor::positionNativeEditor()
{
    if (pluginEditor == nullptr || floating.detached || ! nativeWindow.nativeWindowMode)
        return;

    const auto area = getEditorArea();
    // The window's parent is the top-level window, so its position is in that component's
    // coordinates: an area at (20, 60) in a view at (100, 40) gives (120, 100).
    const auto target = getTopLevelComponent()->getLocalPoint (this, area.getPosition());

    if (pluginEditor->getPosition() != target)
        onEditor ("setTopLeftPosition", [&] { pluginEditor->setTopLeftPosition (target); });

    repaint();
}

void HostedPluginEditor::syncNativeEditorVisibility()
{
    if (pluginEditor == nullptr || floating.detached || ! nativeWindow.nativeWindowMode || hiddenByOwner)
        return;

    // A desktop window is not hidden along with this view's parent components, so the view's
    // showing state is copied to it by hand.
    const auto shouldShow = isShowing();

    if (pluginEditor->isVisible() != shouldShow)
        onEditor ("setVisible", [&] { pluginEditor->setVisible (shouldShow); });
}

void HostedPluginEditor::syncNativeEditor()
{
    if (pluginEditor == nullptr || floating.detached || ! hostedview::docksAsNativeWindow (pluginName))
        return;

    auto* peer = getTopLevelComponent()->getPeer();
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;

    if (handle == nullptr)
    {
        // The view left the screen: the editor goes back among its children until it has a window again
        if (nativeWindow.nativeWindowMode)
        {
            detachNativeEditor();
            onEditor ("addChildComponent",
                      [this]
                      {
                          addChildComponent (*pluginEditor);
                          pluginEditor->setVisible (! hiddenByOwner);
                      });
            positionDockedEditor();
        }

        return;
    }

    // A changed handle means the view now sits in another native window, so the editor is moved
    // under that one.
    if (! nativeWindow.nativeWindowMode || handle != nativeWindow.nativeParent)
        attachEditorAsNativeWindow();

    // Run on each sync, not just after attaching, so the window follows later moves and visibility
    // changes of the view.
    positionNativeEditor();
    syncNativeEditorVisibility();
}

} // namespace velmora::ui

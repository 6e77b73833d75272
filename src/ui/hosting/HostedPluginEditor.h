#pragma once

#include "processor/platform/PluginGuard.h"
#include "ui/hosting/DetachedSynthWindow.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/FloatEditorConstrainer.h"
#include "ui/hosting/HostedEditorPlacement.h"
#include "ui/hosting/HostedPluginEditorCallbacks.h"
#include "ui/hosting/HostedScanStatus.h"
#include "ui/hosting/HostedSynthBrowser.h"
#include "ui/hosting/HostedTitleBar.h"
#include "ui/platform/WindowHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class PluginCatalog;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    The Sound page's view of the hosted instrument plug-in. It shows one of four faces, chosen at every paint:
    the instrument browser (no editor, no placeholder, not detached), the loading screen (a placeholder is set),
    the docked editor (the plug-in's own editor in a framed card whose title bar carries its name, a tier
    badge and pill buttons) and the detached screen ("Synth Detached").

    The view owns the adopted editor. It never calls the processor or the synth host: every action outside
    it goes through a callback its owner assigns; an unassigned callback leaves its control inert, and hides
    the pills of Recipes, Macros, Extensions, Loomwork, Reset Size and Fit window and the grip. Sizes are
    logical units: the editor applies the UI scale as its transform.
*/
class HostedPluginEditor
    : public juce::Component
    , public juce::TooltipClient
    , private juce::Timer
    , private juce::ComponentListener
{
public:
    using TitleItem = HostedTitleItem;

    HostedPluginEditor();
    ~HostedPluginEditor() override;

    //==============================================================================
    /** What the view asks of its owner (assigned by the owner; see HostedPluginEditorCallbacks). */
    HostedPluginEditorCallbacks& getCallbacks() noexcept { return callbacks; }
    const HostedPluginEditorCallbacks& getCallbacks() const noexcept { return callbacks; }

    /** Sets the recording mark (the Recipes pill reads "Recording…" with a red dot); the view repaints only when it
        changed. The title bar's other marks (macro count, extensions, tier) are set through getTitleBar().
    */
    void setRecipeRecording (bool recording)
    {
        if (titleBar.recordingRecipe != recording)
        {
            titleBar.recordingRecipe = recording;
            repaint();
        }
    }

    //==============================================================================
    void setCatalog (PluginCatalog* newCatalog);
    PluginCatalog* getCatalog() const noexcept { return catalog; }
    void setRecentPluginPaths (const juce::StringArray& paths);
    const juce::StringArray& getRecentPluginPaths() const noexcept { return recentPluginPaths; }
    void setPluginName (const juce::String& name) { pluginName = name; }
    const juce::String& getPluginName() const noexcept { return pluginName; }

    /** kind 0 clears the loading screen; any other kind shows it with the text (the plug-in's name). */
    void setPlaceholder (int kind, const juce::String& text);
    bool showsPlaceholder() const noexcept { return placeholderKind != 0 && pluginEditor == nullptr; }
    /** The text the loading screen names (the plug-in's name). */
    const juce::String& getPlaceholderText() const noexcept { return placeholderText; }

    /** Shows or hides the browser's controls together (search, buttons, columns). */
    void setToolbarVisible (bool shouldBeVisible);

    /** Adopts a plug-in editor (the view takes ownership; none only clears) and docks it. */
    void setPluginEditor (std::unique_ptr<juce::Component> editor, const juce::String& name);

    /** Releases and deletes the adopted editor and shows the browser again. */
    void clearPluginEditor();

    bool hasPluginEditor() const noexcept { return pluginEditor != nullptr; }

    /** Takes the native window this view registered as showing a plug-in editor out of the process's set. */
    void unregisterNativeEditorWindow();

    /** Refills the four tier columns from the catalogue and the search text. */
    void refreshSynthList();

    /** Runs a quick scan on the catalogue's thread (force skips its cache); the list refreshes when it ends. */
    void startPluginScan (bool force);

    /** Asks whether to run a deep scan ("Deep Scan?", confirmDeepScan), and runs it when confirmed. Asks nothing
        without a catalogue or while a scan runs.
    */
    void askDeepScan();

    /** What runs on the message thread when a scan ends: the flag goes down, the buttons read and work as before
        the scan (after a deep scan both are enabled) and the list refreshes. Nothing once the view is gone.
    */
    static void onQuickScanFinished (juce::WeakReference<HostedPluginEditor> view);
    static void onDeepScanFinished (juce::WeakReference<HostedPluginEditor> view);

    /** The catalogue's change callback: refreshes the list when the catalogue has entries (message thread; from
        another thread it runs later on the message thread). Nothing once the view is gone.
    */
    static void onCatalogueChanged (juce::WeakReference<HostedPluginEditor> view);
    /** Which scan runs, and the deep-scan question while it is asked. */
    const HostedScanStatus& getScanStatus() const noexcept { return scans; }

    /** The re-rating menu of a row (ids 1 MPE, 2 basic, 3 the database's rating), and its result. */
    juce::PopupMenu buildRerateMenu (const juce::String& pluginName) const;
    void applyRerate (const juce::String& pluginName, int result);
    juce::Component* getPluginEditor() const noexcept { return pluginEditor.get(); }

    /** Hides the adopted editor around the owner's own windows; showPluginEditor brings it back. */
    void hidePluginEditor();
    void showPluginEditor();
    bool isPluginEditorHidden() const noexcept { return hiddenByOwner; }

    /** The owner's side panels cover this much of the view's bottom and right. */
    void setReservedSpace (int bottom, int right);

    /** The docked editor's place (x, y, w, h) inside the view; centres it until the user moves it. */
    juce::Rectangle<int> getEditorArea();

    /** Docked: moves the editor to its area's top-left when it is elsewhere. */
    void positionDockedEditor();

    /** Whether an editor of this name is hosted as a native window of its own (native-window mode: docked,
        attached to the view's window; floating, a native child of the floating window) rather than as a child
        component: "pluginHostingMode" 1 never, 2 always; otherwise for the plug-ins known not to work as children.
    */
    static bool needsNativeWindow (const juce::String& name);

    /** The docked editor is a window of its own attached to the view's top-level window. */
    const HostedNativeWindowState& getNativeWindowState() const noexcept { return nativeWindow; }

    /** Native-window mode, docked: attaches the editor to the view's top-level window once it has one (again
        when that window changed), moves it over its place in the card and shows it exactly while the view
        shows. The timer runs it every 33 ms; the owner may run it after hiding or moving the page.
    */
    void syncNativeEditor();

    /** The view's 33 ms step: shrinks a docked resizable editor to fit the free area once after adoption (undone
        when the plug-in refuses it), keeps the docked editor in place, and settles the floating window around
        its editor on the screen.
    */
    void placementTick();

    /** What the view remembers while placing the editor (its clock may be replaced). */
    HostedEditorPlacement& getPlacement() noexcept { return placement; }

    /** Native-window mode: the wheel goes to the editor's own window (where the platform can post it). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    //==============================================================================
    /** The view is meant to show the detached screen (its editor lives in another window). */
    bool isFloating() const noexcept { return floating.detached; }

    /** Floats the adopted editor in a window of its own (true) or docks it again in the card (false). */
    void setEditorDetached (bool shouldDetach);

    /** Drops the floating window; its editor comes back into the view, docked. */
    void closeFloatWindow();

    DetachedSynthWindow* getFloatWindow() const noexcept { return floating.floatWindow.get(); }

    /** The floating window and what lives in it while the editor is detached. */
    struct Floating
    {
        bool detached = false; ///< the view shows the detached screen
        std::unique_ptr<FloatContentHost> contentHost;
        std::unique_ptr<DetachedSynthWindow> floatWindow;
        std::unique_ptr<FloatEditorConstrainer> sizeRule;

        /** The plug-in editor's own window while it is detached; null while docked. */
        juce::Component::SafePointer<juce::Component> detachedWindow;

        /** The detached window was put behind the editor's window (the pointer is over the editor). */
        bool zOrderStepPending = false;
    };

    Floating& getFloating() noexcept { return floating; }

    bool isEditorDetached() const noexcept { return floating.detachedWindow != nullptr; }

    /** Makes a lowered detached window top-most again (no move, size or activation) unless a modal component
        is active, and clears the lowered mark.
    */
    void pinFloatWindowOnTop()
    {
        if (floating.detachedWindow == nullptr || ! floating.zOrderStepPending
            || juce::Component::getCurrentlyModalComponent() != nullptr)
            return;

        platform::makeWindowTopmost (*floating.detachedWindow);
        floating.zOrderStepPending = false;
    }

    //==============================================================================
    /** Title-bar places of the last paint (empty: not shown). */
    juce::Rectangle<float> getTitleItemBounds (TitleItem item) const noexcept;
    juce::Rectangle<float> getCardBounds() const noexcept { return titleBar.cardBounds; }
    /** The card, its title bar and the detached screen's buttons as the last paint placed them. */
    const HostedTitleBar& getTitleBar() const noexcept { return titleBar; }
    HostedTitleBar& getTitleBar() noexcept { return titleBar; }

    /** The browser's controls (the view's children, shown with the browser). */
    HostedSynthBrowser& getBrowser() noexcept { return browser; }
    const HostedSynthBrowser& getBrowser() const noexcept { return browser; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

private:
    struct WindowSteps; ///< floating, docking again and fitting the editor (HostedPluginEditorTitleBar.h)
    struct BrowserSteps; ///< the browser's picks and the confirmed deep scan

    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    void applySearchBoxColours();
    void wireSynthList (TierPanel&);
    void clampEditorOffset();
    void layoutTitleBar();
    void paintBackground (juce::Graphics&);
    void paintEditorFrame (juce::Graphics&);
    void paintToolbarPill (juce::Graphics&, juce::Rectangle<float>, const juce::String& text, bool hovered,
                           bool active);
    TitleItem titleItemAt (juce::Point<float>) const;
    juce::Rectangle<int> toScreen (juce::Rectangle<float>) const;
    void repaintCard();

    HostedPluginEditorCallbacks callbacks;
    HostedSynthBrowser browser;
    std::unique_ptr<juce::Component> pluginEditor;
    HostedScanStatus scans;

    /** Runs fn, which moves, sizes, shows or re-parents the plug-in's editor (calls that reach the plug-in's window),
        behind its instance's guard; false when there is no editor or the call was refused or faulted. */
    template <typename Fn>
    bool onEditor (const char* name, Fn&& fn)
    {
        return pluginEditor != nullptr && pluginguard::callEditor (*pluginEditor, name, fn);
    }

    /** True when the editor's instance faulted: it is asked nothing more, only let go of. */
    bool editorFaulted() const;
    HostedTitleBar titleBar;
    PluginCatalog* catalog = nullptr;
    juce::StringArray recentPluginPaths;
    juce::String pluginName, placeholderText;
    juce::uint8 placeholderKind = 0;

    Floating floating;
    bool hiddenByOwner = false;
    HostedNativeWindowState nativeWindow;
    bool attachEditorAsNativeWindow();
    void detachNativeEditor();
    void positionNativeEditor();
    void syncNativeEditorVisibility();
    HostedEditorPlacement placement;
    void logFloatBreadcrumb (const juce::String& text);
    void dropPluginEditor(); ///< stops listening to the adopted editor and deletes it
    void raiseDockedEditor(); ///< brings the editor to the front, without the focus, with its own window
    void registerEditorWindow (juce::Component& shownIn);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostedPluginEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};

} // namespace velmora::ui

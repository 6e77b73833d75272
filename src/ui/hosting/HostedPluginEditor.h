#pragma once

#include "processor/platform/PluginGuard.h"
#include "ui/hosting/BuiltInEngineStrip.h"
#include "ui/hosting/DetachedSynthWindow.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/FloatEditorConstrainer.h"
#include "ui/hosting/HostedEditorPlacement.h"
#include "ui/hosting/SynthBrowserColumns.h"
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
    /** Title-bar items that the pointer can rest on. */
    enum class TitleItem
    {
        none = -1,
        badge = 0,
        checkMpe,
        spaceLock,
        resetSize,
        grip,
        floatPill,
        fitWindow,
        recipes,
        macros,
        extensions,
        loomwork
    };

    HostedPluginEditor();
    ~HostedPluginEditor() override;

    //==============================================================================
    std::function<void()> onBrowse, onOpenScanSettings, onPickNothing, onPickSampler, onBrowserHelp;
    std::function<void (const juce::String& path)> onLoadPlugin;
    std::function<void()> onFitWindow, onResizeGripStart, onResizeGripEnd;
    std::function<void (int dx, int dy)> onResizeGripDrag;
    std::function<void()> onCloseSynth, onShowSynthGuide, onCheckMpe, onLoomwork, onSpaceLockChanged;
    std::function<void (juce::Rectangle<int> screenBounds)> onRecipes, onMacros, onExtensions;
    std::function<void (bool detached)> onDetachedChanged;
    /** A browser row's "?": the synth's MPE guide, titled with its name. */
    std::function<void (const juce::String& synthName, const juce::String& guide)> onShowEntryGuide;

    /** A line for the window's status bar: a scan that could not start, a copy of a plug-in this build cannot host. */
    std::function<void (const juce::String& text)> onStatusMessage;

    /** Asks the owner for a new editor of the hosted plug-in (the view takes it; may give none). Floating and
        docking again each start with a new editor, as some plug-ins' windows do not survive a move to another
        window; without this callback the view moves the editor it has.
    */
    std::function<std::unique_ptr<juce::Component>()> requestEditor;

    /** A recipe recording runs: the Recipes pill reads "Recording…" with a red dot. */
    bool recordingRecipe = false;
    /** Sets the recording mark; the view repaints only when it changed. */
    void setRecipeRecording (bool recording)
    {
        if (recordingRecipe != recording)
        {
            recordingRecipe = recording;
            repaint();
        }
    }
    int macroCount = 0;
    bool hasExtensions = false;

    /** The loaded synth's catalogue tier: 0 MPE compatible, 1 basic MIDI only, 2 not compatible, else unknown. */
    int synthTier = 3;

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
    void* getRegisteredWindow() const noexcept { return registeredWindow; }

    /** Refills the four tier columns from the catalogue and the search text. */
    void refreshSynthList();

    /** The columns' lists by tier (0 MPE, 1 basic, 2 not compatible, 3 unknown): the MPE list starts with our
        own entry, then the synths whose notes say they are ready, then the rest, each by name; every list keeps
        only names that contain the trimmed, lower-cased search text.
    */
    static std::array<juce::Array<PluginListEntry>, 4> arrangeSynthColumns (const juce::Array<PluginListEntry>& entries,
                                                                            const juce::String& searchText);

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
    bool isQuickScanRunning() const noexcept { return quickScanRunning; }
    bool isDeepScanRunning() const noexcept { return deepScanRunning; }
    juce::Component* getDeepScanPrompt() const noexcept { return deepScanPrompt.get(); }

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

    /** Docked, native-window mode: as needsNativeWindow, and on X11 for every editor unless "pluginHostingMode" is
        1 (an embedded plug-in window there neither follows its component's moves nor hides with it).
    */
    static bool docksAsNativeWindow (const juce::String& name);

    /** The docked editor is a window of its own attached to the view's top-level window. */
    bool isNativeWindowMode() const noexcept { return nativeWindowMode; }

    /** Native-window mode, docked: attaches the editor to the view's top-level window once it has one (again
        when that window changed), moves it over its place in the card and shows it exactly while the view
        shows. The timer runs it every 33 ms; the owner may run it after hiding or moving the page.
    */
    void syncNativeEditor();

    /** Re-places the docked editor after the owner's layout changed. */
    void refitDockedEditor() { positionDockedEditor(); }
    void refitFloatingWindow() {}

    /** The view's 33 ms step: shrinks a docked resizable editor to fit the free area once after adoption (undone
        when the plug-in refuses it), keeps the docked editor in place, and settles the floating window around
        its editor on the screen.
    */
    void placementTick();

    /** What the view remembers while placing the editor (its clock may be replaced). */
    HostedEditorPlacement& getPlacement() noexcept { return placement; }

    /** Native-window mode: the wheel goes to the editor's own window (where the platform can post it). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The smallest content size the view gives a plug-in editor (set by the window's layout). */
    int minContentWidth = 28, minContentHeight = 28;

    //==============================================================================
    /** The view is meant to show the detached screen (its editor lives in another window). */
    bool isFloating() const noexcept { return detached; }

    /** Floats the adopted editor in a window of its own (true) or docks it again in the card (false). */
    void setEditorDetached (bool shouldDetach);

    /** Drops the floating window; its editor comes back into the view, docked. */
    void closeFloatWindow();

    DetachedSynthWindow* getFloatWindow() const noexcept { return floatWindow.get(); }

    /** The plug-in editor's own window while it is detached; null while docked. */
    juce::Component::SafePointer<juce::Component> detachedWindow;

    /** The detached window was put behind the editor's window (the pointer is over the editor). */
    bool zOrderStepPending = false;

    bool isEditorDetached() const noexcept { return detachedWindow != nullptr; }

    /** Makes a lowered detached window top-most again (no move, size or activation) unless a modal component
        is active, and clears the lowered mark.
    */
    void pinFloatWindowOnTop()
    {
        if (detachedWindow == nullptr || ! zOrderStepPending
            || juce::Component::getCurrentlyModalComponent() != nullptr)
            return;

        platform::makeWindowTopmost (*detachedWindow);
        zOrderStepPending = false;
    }

    //==============================================================================
    /** Title-bar places of the last paint (empty: not shown). */
    juce::Rectangle<float> getTitleItemBounds (TitleItem item) const noexcept;
    juce::Rectangle<float> getCardBounds() const noexcept { return cardBounds; }
    juce::Rectangle<float> getDetachIconBounds() const noexcept { return detachIconBounds; }
    juce::Rectangle<float> getCloseIconBounds() const noexcept { return closeIconBounds; }
    juce::Rectangle<float> getRedockBounds() const noexcept { return redockBounds; }
    juce::Rectangle<float> getShowSynthBounds() const noexcept { return showSynthBounds; }
    juce::Rectangle<float> getPinBounds() const noexcept { return pinBounds; }
    TitleItem getHoverItem() const noexcept { return hoverItem; }

    /** The browser's controls. */
    juce::TextEditor searchBox;
    juce::TextButton quickScanButton { "Quick Scan" }, deepScanButton { "Deep Scan" }, helpButton { "?" },
        browseButton { "Browse..." }, scanSettingsButton;
    TierPanel mpeColumn, basicColumn, unknownColumn, notCompatibleColumn;

    /** The built-in engines under the button row, shown with the browser; its picks go to the owner's onPick. */
    BuiltInEngineStrip engineStrip;

    /** The browser's buttons' looks: a notched bevel, and the same with a gear in place of the text. */
    struct BevelLF : public juce::LookAndFeel_V4
    {
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                                   bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    struct GearBtnLF : public BevelLF
    {
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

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
    struct TitleBar;

    void timerCallback() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;

    void applySearchBoxColours();
    void wireFloatToolbar();
    void wireSynthList (TierPanel&);
    void pickListedPlugin (const juce::String& path);
    void pickFormat (const PluginListEntry& entry, int index);
    void startConfirmedDeepScan();
    void clampEditorOffset();
    void layoutTitleBar();
    void paintBackground (juce::Graphics&);
    void paintDetachedScreen (juce::Graphics&);
    void paintBrowserFrame (juce::Graphics&);
    void paintLoadingScreen (juce::Graphics&);
    void paintEditorFrame (juce::Graphics&);
    void paintToolbarPill (juce::Graphics&, juce::Rectangle<float>, const juce::String& text, bool hovered,
                           bool active);
    TitleItem titleItemAt (juce::Point<float>) const;
    juce::Rectangle<int> toScreen (juce::Rectangle<float>) const;
    void repaintCard();

    std::unique_ptr<juce::Component> pluginEditor, deepScanPrompt;

    /** Runs fn, which moves, sizes, shows or re-parents the plug-in's editor (calls that reach the plug-in's window),
        behind its instance's guard; false when there is no editor or the call was refused or faulted. */
    template <typename Fn>
    bool onEditor (const char* name, Fn&& fn)
    {
        return pluginEditor != nullptr && pluginguard::callEditor (*pluginEditor, name, fn);
    }

    /** True when the editor's instance faulted: it is asked nothing more, only let go of. */
    bool editorFaulted() const;
    std::unique_ptr<FloatContentHost> contentHost;
    std::unique_ptr<DetachedSynthWindow> floatWindow;
    bool quickScanRunning = false, deepScanRunning = false;
    std::unique_ptr<TitleBar> titleBar;
    PluginCatalog* catalog = nullptr;
    juce::StringArray recentPluginPaths;
    juce::String pluginName, placeholderText;
    juce::uint8 placeholderKind = 0;
    juce::Colour searchBoxThemeColour;

    bool detached = false, hiddenByOwner = false;
    bool nativeWindowMode = false;
    void* nativeParent = nullptr; ///< the top-level window the native editor is attached to
    bool attachEditorAsNativeWindow();
    void detachNativeEditor();
    void positionNativeEditor();
    void syncNativeEditorVisibility();
    void* registeredWindow = nullptr; ///< the native window of the docked or floating editor, in the process's set
    HostedEditorPlacement placement;
    std::unique_ptr<FloatEditorConstrainer> sizeRule;
    void runDockFit();
    void settleFloatWindow();
    void hugFloatWindow();
    void editorResized();
    void logFloatBreadcrumb (const juce::String& text);
    void showFloatWindow();
    void hostEditorInFloatWindow();
    void releaseFloatWindow();
    void redockEditor();
    void dropPluginEditor(); ///< stops listening to the adopted editor and deletes it
    void raiseDockedEditor(); ///< brings the editor to the front, without the focus, with its own window
    void registerEditorWindow (juce::Component& shownIn);
    juce::Point<int> editorOffset, dragAnchor;
    bool centred = false, userMovedEditor = false, draggingEditor = false, draggingGrip = false;
    std::array<int, 4> lastCentring {};
    int reservedBottom = 0, reservedRight = 0;
    juce::Point<int> gripPressOnScreen;

    juce::Rectangle<float> cardBounds, detachIconBounds, closeIconBounds;
    bool hoverDetachIcon = false, hoverCloseIcon = false;
    TitleItem hoverItem = TitleItem::none;
    juce::Rectangle<float> redockBounds, showSynthBounds, pinBounds;
    bool hoverRedock = false, hoverShowSynth = false, hoverPin = false;

    BevelLF quickScanLook, deepScanLook, browseLook;
    GearBtnLF gearLook;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostedPluginEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};

} // namespace velmora::ui

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class EditorWindowFrame;

/** How the window fits where it is shown: its size limits from the displays, the fit once the host has attached it
    (and once more 400 ms later), the fit onto its display and around a docked plug-in editor, full screen in the
    standalone program, and the one shrink to the area a host shows of it.

    The frame (EditorWindowFrame) owns it. Sizes that meet the displays are physical pixels (the editor's own size
    through its UI-scale transform, whose scale is the s of the rules); the host fit works in the editor's own units, as the host's parent does.
    Message thread only.
*/
class EditorWindowFit
{
public:
    EditorWindowFit (juce::AudioProcessorEditor& editor, EditorWindowFrame& frame, bool standalone);
    ~EditorWindowFit();

    //==============================================================================
    /** @name Displays */
    ///@{
    /** The smallest rectangle that holds every given area whose width and height are positive (empty without). */
    static juce::Rectangle<int> unionOfDisplayAreas (const juce::Array<juce::Rectangle<int>>& totalAreas);
    /** The same over the total areas of the system's displays. */
    static juce::Rectangle<int> unionOfDisplayAreas();

    /** The largest editor width: max (2000, union width + 64), 2000 when the union is empty. */
    static int getMaxEditorWidth (juce::Rectangle<int> displays = unionOfDisplayAreas());
    /** The largest editor height: max (1200, union height + 64), 1200 when the union is empty. */
    static int getMaxEditorHeight (juce::Rectangle<int> displays = unionOfDisplayAreas());
    ///@}

    //==============================================================================
    /** @name Size limits */
    ///@{
    struct SizeLimits
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    /** The limits at a UI scale (physical pixels): minima 600 s x 400 s, kept within the reference display's user
        area (40 pixels left free at its bottom, at least 320 x 240) when that area is larger than 200 x 200; maxima
        the largest of the display maxima and a wished size + 200 (0 = no wish).
    */
    static SizeLimits computeResizeLimits (float scale, juce::Rectangle<int> referenceUserArea,
                                           juce::Rectangle<int> displays, int wantedWidth, int wantedHeight);

    /** Recomputes the editor's size limits for a wished physical size (0 = no wish) on the display it is on. */
    void updateResizeLimits (int wantedWidth, int wantedHeight);
    ///@}

    //==============================================================================
    /** @name Fits */
    ///@{
    /** Keeps the window on its display (nothing in full screen). */
    void fitToDisplay();

    /** The margin around a docked plug-in editor: max (28, 28 s rounded), s the window's content scale (the UI
        scale times the host's factor). */
    int hostedViewMargin() const;

    /** What the fit around a docked plug-in editor reads (physical pixels). */
    struct PluginViewFitInput
    {
        juce::Point<int> pluginSize, editorSize, viewSize;
        float displayScale = 1.0f, uiScale = 1.0f;
        int margin = 28;
        juce::Rectangle<int> userArea; ///< of the display that holds the editor's centre
    };

    /** The window size that shows the plug-in editor whole: a plug-in editor above 1400 x 900 on a display scaled
        above 1 counts at the display's scale; the view becomes margin + 26 wider and margin + 53 taller than it; at
        least 900 s x 400 s, at most the user area.
    */
    static juce::Point<int> computePluginViewFit (const PluginViewFitInput& input);

    /** The docked plug-in editor, when there is one: its size and the view's, in the editor's units. */
    struct DockedPlugin
    {
        juce::Point<int> pluginSize, viewSize;
    };
    std::function<std::optional<DockedPlugin>()> findDockedPlugin;

    /** Sizes the window around the docked plug-in editor (nothing in full screen or without one). */
    void fitToPluginView();

    /** The fit after the host attached the window, posted by the editor's constructor: the wished physical size
        again, kept on its display, once more 400 ms later, and the software renderer when the user asked for it.
    */
    void postAttachFit (int wantedWidth, int wantedHeight, int minWidth, int minHeight);
    ///@}

    //==============================================================================
    /** @name Full screen (standalone only) */
    ///@{
    /** Switches the standalone window into full screen (the display's whole area and one pixel more on every
        side) and back to where it was; nothing inside a host. Asked while a mouse button is held (a press on the
        header's button), the switch waits for the release: it makes a new native window, which would never see
        that release, and the next click would be lost.
    */
    void toggleFullscreen();
    bool isFullscreen() const noexcept { return fullScreen; }

    /** The bounds a window takes when it leaves full screen: the saved bounds when they are smaller than the area
        less 8 pixels either way, else 1280 x 860 (at most the area less 120) centred; kept inside the area.
    */
    static juce::Rectangle<int> boundsAfterFullScreen (juce::Rectangle<int> savedBounds, juce::Rectangle<int> area);

    /** True when a full-screen window is more than 40 pixels short of its display either way (the system shrank
        it).
    */
    static bool isShrunkFromFullScreen (juce::Rectangle<int> windowBounds, juce::Rectangle<int> displayTotal);
    ///@}

    //==============================================================================
    /** @name Fit to what a host shows */
    ///@{
    /** One check's readings: the time, whether a mouse button is held, the parent's area and the area the host
        shows (both in the editor's units; empty when unknown), the editor's size and its minimum size (none
        without limits).
    */
    struct HostFitCheck
    {
        juce::uint32 nowMs = 0;
        bool mouseDown = false;
        juce::Rectangle<int> parentArea, visibleArea;
        juce::Point<int> editorSize;
        std::optional<juce::Point<int>> minimumSize;
    };

    /** What a check decided: the editor's new size, and new minima when the old ones were larger. */
    struct HostFitResize
    {
        juce::Point<int> size;
        std::optional<juce::Point<int>> newMinimum;
    };

    /** The host fit's state: it shrinks the editor once, when two checks at least 500 ms apart, from 2.5 s after
        opening and with no mouse button held, find it more than 2 pixels larger than what the host shows. A check
        that finds the whole editor shown ends it without a fit (the host resizes the editor itself).
    */
    struct HostFit
    {
        bool hostFitEnabled = false, hostFitDone = false;
        juce::uint32 openedMs = 0, lastFitCheckMs = 0;
        int fitMisses = 0, lastFitWidth = 0, lastFitHeight = 0;
        juce::String hostFitLog; ///< "fit WxH -> view wxh; " per fit

        std::optional<HostFitResize> check (const HostFitCheck& reading);
    };

    /** One timer tick: the host fit (plug-ins only) and, in full screen, the window kept on its whole display. */
    void onTimerTick();

    /** The host fit's check with the window's readings (called by onTimerTick). */
    void fitEditorToHost();

    const HostFit& getHostFit() const noexcept { return hostFit; }
    HostFit& getHostFit() noexcept { return hostFit; }
    /** The fit entries for the window report ("fit 800x600 -> view 500x320; "), empty before any fit. */
    const juce::String& getHostFitLog() const noexcept { return hostFit.hostFitLog; }
    ///@}

private:
    class ReleaseWait;

    void switchFullScreen();
    float contentScale() const;
    void enterFullScreen (juce::Component& window);
    void leaveFullScreen (juce::Component& window);
    void fillDisplayLater();

    juce::AudioProcessorEditor& editor;
    EditorWindowFrame& frame;
    const bool standalone;

    bool fullScreen = false, keepSavedBounds = false;
    juce::Rectangle<int> savedBounds;
    int savedTitleBarHeight = 0;
    bool savedResizable = false, savedNativeTitleBar = true;

    HostFit hostFit;
    std::unique_ptr<ReleaseWait> releaseWait; ///< a switch asked for while a mouse button is held

    JUCE_DECLARE_NON_COPYABLE (EditorWindowFit)
};

} // namespace velmora::ui

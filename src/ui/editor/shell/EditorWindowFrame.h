#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class EditorWindowFit;

/** The window's frame: its resizing grips and their drag and the UI scale; its fit (EditorWindowFit) holds the size
    limits, the fits to displays, hosts and a docked plug-in editor, and full screen.

    Everything in the window lays out and paints in logical units; the frame applies the user's UI scale (the
    settings' percentage) times the host's factor once, as the editor's own transform. Sizes that are saved,
    restored and limited are physical pixels: logical size x content scale.
*/
class EditorWindowFrame
{
public:
    /** A frame for an editor; the standalone program's window takes its size limits from the primary display. */
    EditorWindowFrame (juce::AudioProcessorEditor& editor, bool standalone);
    ~EditorWindowFrame();

    /** A docked plug-in editor is resized with the window, at most every 25 ms: true while one is docked. */
    std::function<bool()> hasDockedPluginEditor;

    /** Windows of the editor's own outside its content take the new scale. */
    std::function<void (float contentScale)> onContentScaleChanged;

    //==============================================================================
    /** The window's size limits and the size it opens at. */
    struct WindowSizing
    {
        int width = 0, height = 0;
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    /** Sizes a window for a saved size at a UI scale, all in physical pixels: the limits of
        EditorWindowFit::computeResizeLimits without a wish, then the size kept inside the reference display's user
        area (40 pixels left free at the bottom) when that area is larger than 200 x 200.
    */
    static WindowSizing computeWindowSizing (int savedWidth, int savedHeight, float scale,
                                             juce::Rectangle<int> allDisplays, juce::Rectangle<int> referenceArea);

    /** Construction: the user's UI scale becomes the transform (the host's factor joins it later). */
    void applyUserScale();

    /** Fits a saved physical size to the limits and the display it opens on, and sets the limits. */
    void applySizeLimits (int& width, int& height);

    /** Adds the corner grip to the editor, and the edge grips (right and bottom) with `edgeGrips`. */
    void addGrips (bool edgeGrips);

    //==============================================================================
    /** Takes the host's factor and applies host x user scale; the window keeps its physical size. */
    void setHostScale (float newHostScale);

    /** Reads the user's UI scale from the settings and applies it when it changed (the timer asks each tick). */
    void refreshUiScale();

    /** The user chose another UI scale (already stored): applies it as the transform at once, sets the limits to
        600 x 400 x s .. max (2000, 1200 s) x max (1200, 800 s) physical pixels (s = newPercent / 100) and, unless
        keepSize, grows the physical size by new / old (clamped to the minimum .. 2000 x 1200, fitted to the display
        with a margin of 8); the logical layout stays.
    */
    void applyUiScaleChange (int oldPercent, int newPercent, bool keepSize);

    /** The user's UI scale times the host's factor: the editor's transform. */
    float getContentScale() const noexcept { return contentScale; }
    float getHostScale() const noexcept { return hostScale; }

    /** Each host scale factor received, three decimals and a space each (for the window report). */
    const juce::String& getHostScaleLog() const noexcept { return hostScaleLog; }

    /** The window's size in physical pixels. */
    juce::Point<int> getPhysicalSize() const noexcept;

    /** Sets the editor's limits from physical ones; they never exclude the given physical size. */
    void setLogicalSizeLimits (const WindowSizing& sizing, int physicalWidth, int physicalHeight);

    /** Sets the window size at its position; a size set this way is not remembered as the user's. */
    void setBoundsGuarded (int width, int height);
    bool isResizingItself() const noexcept { return resizingFromCode; }

    //==============================================================================
    /** Size limits, fits and full screen. */
    EditorWindowFit& getFit() noexcept { return *fit; }
    const EditorWindowFit& getFit() const noexcept { return *fit; }

    //==============================================================================
    /** A window-resizing handle: kind 0 the bottom-right corner, 1 the right edge, 2 the bottom edge. It acts only
        through the frame's three drag operations; only the corner grip draws.
    */
    class WindowGrip;

    /** Builds a grip of a kind (0..2): its resize cursor, repaints on mouse activity for the corner grip, always
        on top of the editor's other children. Owned by the caller.
    */
    static std::unique_ptr<WindowGrip> createGrip (EditorWindowFrame& frame, int kind);

    /** The window-drag record: from a grip's press to its release. */
    struct WindowDrag
    {
        bool dragActive = false;
        juce::Rectangle<int> dragStartBounds;
        juce::Point<int> dragMouseStart;
        int dragPendingWidth = 0, dragPendingHeight = 0;
        bool dragPending = false;
        double dragLastApplyMs = 0.0;
    };

    /** Window resizing from the grips: the press, a move by a screen delta, applying a pending size, the release. */
    void beginWindowDrag();
    void dragWindowBy (int dx, int dy);
    void flushWindowDrag();
    void endWindowDrag();
    const WindowDrag& getWindowDrag() const noexcept { return drag; }

    /** Places the grips at the window's corner and edges. */
    void layoutGrips (int width, int height);

    /** Shows or hides the grips (full screen hides them). */
    void setGripsVisible (bool shouldBeVisible);

private:
    class WindowDragFlush;

    void applyContentScale (float newHostScale, int newUserPercent);

    juce::AudioProcessorEditor& editor;
    const bool standalone;
    bool resizingFromCode = false;
    float hostScale = 1.0f, contentScale = 1.0f;
    int userScalePercent = 100;
    juce::String hostScaleLog;
    WindowDrag drag;
    std::unique_ptr<WindowDragFlush> dragFlushTimer;
    std::unique_ptr<WindowGrip> cornerGrip, rightGrip, bottomGrip;
    std::unique_ptr<EditorWindowFit> fit;

    JUCE_DECLARE_NON_COPYABLE (EditorWindowFrame)
};

class EditorWindowFrame::WindowGrip : public juce::Component
{
public:
    WindowGrip (EditorWindowFrame& ownerFrame, int gripKind)
        : owner (&ownerFrame)
        , kind (gripKind)
    {
    }

    /** Edge grips take every point; the corner grip the triangle y >= h - h / 4 - x * h / w (whole pixels). */
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    EditorWindowFrame* owner = nullptr;
    const int kind;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowGrip)
};

} // namespace velmora::ui

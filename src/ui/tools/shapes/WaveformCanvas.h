#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The editor of small curve shapes that the tool windows embed: a list of points spanning shape time 0..1 over a
    value range, with Bezier handles, snapping, an ends badge, press-and-hold to break or join handles, and an
    optional zoomable and pannable view. It persists nothing: the owner configures it once, loads points with
    setPoints and reads `points` back in its callbacks.

    Sizes are pixels at 100 % UI scale times the UI scale factor, read afresh on every use.
*/
class WaveformCanvas
    : public juce::Component
    , public juce::TooltipClient
    , private juce::Timer
{
public:
    //==============================================================================
    // Settings: the owner sets them right after construction; an empty callback is skipped.
    std::function<void()> onChange; ///< after setPoints and every gesture that changes the points or the ends
    std::function<void (int, double, double)> onPointMoved; ///< index, t, value after each drag step
    std::function<void()> onViewChanged;

    /** How the canvas shows and edits its shape: the value range and labels, the ends, the reference curve, the
        snapping grid, the margins, pan and zoom, the hint and the colours. */
    struct Settings
    {
        double valueMin = -1.0;
        double valueMax = 1.0;
        juce::String topLabel, bottomLabel;
        juce::uint32 curveColour = 0;
        bool endsLinked = false; ///< the first and last point keep one value
        bool endsTriState = false; ///< the ends badge cycles through a third state
        bool endsThirdState = false;
        bool endHandlesAlwaysShown = false;
        bool showEndsBadge = true;
        std::function<double (double)> previewFunction; ///< a reference curve drawn behind the shape
        juce::uint32 previewColour = 0xffffffff;
        bool snapByDefault = false; ///< Shift inverts it
        double valueSnapStep = 0.0; ///< 0: the value grid
        int timeDivisions = 8;
        int valueDivisions = 8;
        bool mirrorTime = false; ///< time 0 at the right edge
        float valueMargin = 0.0f; ///< room below and above the range, as a fraction of it
        float timeMargin = 0.0f; ///< room left of 0 and right of 1, in shape time
        bool panEnabled = false;
        bool zoomEnabled = false;
        juce::String hintText; ///< items separated by "|"
        bool hintEnabled = false;
        juce::String endsTooltipOn, endsTooltipOff, endsTooltipThird;
        bool themed = false; ///< colours pass through the theme's rules
        bool showPointReadout = false; ///< the selected point's time and value, in the top right corner
    };

    Settings& getSettings() noexcept { return settings; }
    const Settings& getSettings() const noexcept { return settings; }

    //==============================================================================
    /** The shape, kept sorted by t by every gesture. An owner that edits it directly clears selectedIndex. */
    CurvePointList points;
    int selectedIndex = -1;

    WaveformCanvas();
    ~WaveformCanvas() override;

    /** Replaces the points (unchanged), clears the selection and the drag, repaints, fires onChange. */
    void setPoints (CurvePointList newPoints);

    /** Zoom 1 and no pan on both axes; repaints and fires onViewChanged. */
    void resetView();
    bool isDefaultView() const noexcept;

    /** Zooms the chosen axes by the factor (each kept to 0.25..8) around a pixel position, which keeps its time
        and value.
    */
    void zoomAround (juce::Point<float> position, double factor, bool zoomTime, bool zoomValues);

    double getZoomX() const noexcept { return view.zoomX; }
    double getZoomY() const noexcept { return view.zoomY; }
    double getPanX() const noexcept { return view.panX; }
    double getPanY() const noexcept { return view.panY; }

    /** The value on the snap step (or the value grid), clamped to the range. */
    double snapValue (double v) const;

    /** t on the time grid (1 / timeDivisions). */
    double snapTime (double t) const;

    //==============================================================================
    // The view mapping of a rectangle (the canvas's bounds when painting).
    float timeToX (double t, juce::Rectangle<float> r) const;
    float valueToY (double value, juce::Rectangle<float> r) const;
    double xToTime (float x, juce::Rectangle<float> r) const;
    double yToValue (float y, juce::Rectangle<float> r) const;

    //==============================================================================
    // Whole-shape edits; each repaints and fires onChange. Mirror and nudge clear the selection.

    /** Upside down: values and handle heights change sign; values are clamped to the range. */
    void invert();

    /** Flipped in time. */
    void mirror();

    /** Rotated later by the fraction of a cycle (earlier when negative). */
    void nudge (double fraction);

    //==============================================================================
    juce::String getZoomLabel() const;
    float getZoomControlsWidth() const;
    juce::String getGesturesText() const;
    juce::uint32 getCurveColour() const;
    float getHintAlpha() const noexcept { return hint.alpha; }
    bool isGesturesPanelOpen() const noexcept { return overlay.panelOpen; }

    /** Fires a pending press-and-hold when it is at least 400 ms old at nowMs (the hold timer calls this). */
    void checkHold (juce::uint32 nowMs);

    /** One step of the hint fade (the fader's timer calls this). */
    void fadeHintStep();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

    /** The gestures badge and panel and the zoom strip; lays out their rectangles. */
    void drawOverlays (juce::Graphics& g, juce::Rectangle<float> bounds);

    /** The minus (or, with plus, the plus) of a zoom button, in the graphics' current colour. */
    void drawZoomGlyph (juce::Graphics& g, juce::Rectangle<float> button, bool plus) const;

    /** The hint row: as many leading items as fit, joined by middle dots. */
    void drawHintLine (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::StringArray& items, float alpha);

    /** The hint items of hintText ("  |  " and "|" separate them). */
    static juce::StringArray splitHintItems (const juce::String& text);

    /** Test hook: the laid-out rectangles of the last paint. */
    juce::Rectangle<float> getEndsBadgeArea() const noexcept { return overlay.endsBadge; }
    juce::Rectangle<float> getFitButtonArea() const noexcept { return overlay.fit; }
    juce::Rectangle<float> getZoomInArea() const noexcept { return overlay.zoomIn; }
    juce::Rectangle<float> getZoomOutArea() const noexcept { return overlay.zoomOut; }
    juce::Rectangle<float> getGesturesBadgeArea() const noexcept { return overlay.gesturesBadge; }

private:
    /** A timer that calls one function on every tick. */
    class HintFader : public juce::Timer
    {
    public:
        explicit HintFader (std::function<void()> step);
        ~HintFader() override;
        void timerCallback() override;

    private:
        std::unique_ptr<std::function<void()>> callback;
    };

    struct DragState
    {
        bool dragging = false;
        int side = 0; ///< +1 out handle, -1 in handle, 0 the point
        bool bezierPull = false;
        bool moved = false;
        juce::Point<float> press;
        bool lockDecided = false;
        bool lockHorizontal = false;
        int guide = 0; ///< 0 none, 1 horizontal, 2 vertical
    };

    struct HoldState
    {
        int mode = 0; ///< 0 none, 1 handle, 2 point
        bool fired = false;
        bool symmetricPull = false;
        int side = 0;
        juce::uint32 startMs = 0;
        juce::Point<float> press;
    };

    struct ViewState
    {
        double panX = 0.0, panY = 0.0, zoomX = 1.0, zoomY = 1.0;
        bool panning = false;
        juce::Point<float> panPress;
        double panXAtPress = 0.0, panYAtPress = 0.0;
    };

    struct OverlayState
    {
        juce::Rectangle<float> endsBadge, gesturesBadge, zoomOut, zoomReadout, zoomIn, fit;
        bool panelOpen = false;
        int hovered = 0; ///< 1 gestures badge, 2 zoom-out, 3 zoom-in, 4 FIT
        juce::Rectangle<int> bottomLabel;
    };

    struct HintState
    {
        float alpha = 0.0f;
        bool mouseInside = false;
    };

    double visibleTimeSpan() const noexcept;
    double visibleValueSpan() const noexcept;
    void clampPan();
    void changed();
    bool validSelection() const noexcept;
    bool snapping (const juce::ModifierKeys& mods) const noexcept;
    juce::Point<float> pointPosition (const CurvePoint& p) const;
    juce::Point<float> handleTip (const CurvePoint& p, int side) const;
    int overlayAt (juce::Point<float> position) const;

    bool pressOverlays (const juce::MouseEvent& e);
    bool pressBezierPull (const juce::MouseEvent& e);
    bool pressRemove (const juce::MouseEvent& e);
    bool pressHandles (const juce::MouseEvent& e);
    void toggleEnds();
    void addPointAt (const juce::MouseEvent& e);
    void dragHandle (const juce::MouseEvent& e);
    void dragPoint (const juce::MouseEvent& e);

    void armHold (int mode, int side, juce::Point<float> press);
    void cancelHold();
    void timerCallback() override;

    void paintGrid (juce::Graphics& g, juce::Rectangle<float> b) const;
    void paintLabels (juce::Graphics& g, juce::Rectangle<float> b);
    void paintCurves (juce::Graphics& g, juce::Rectangle<float> b) const;
    void paintPoints (juce::Graphics& g, juce::Rectangle<float> b) const;
    void paintHoldRing (juce::Graphics& g) const;
    void paintEndsBadge (juce::Graphics& g, juce::Rectangle<float> b);
    void paintPointReadout (juce::Graphics& g, juce::Rectangle<float> b) const;
    juce::Colour fixedColour (juce::uint32 argb) const;

    Settings settings;
    DragState drag;
    HoldState hold;
    ViewState view;
    OverlayState overlay;
    HintState hint;
    HintFader fader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformCanvas)
};

} // namespace velmora::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/instruments/BuiltInPanelDrawing.h"

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class BuiltInSynthEngine;
class FilterResponseCurve;
} // namespace velmora::engine

namespace velmora::ui
{

/**
    The editing panel of the built-in synth, the SYNTH tab of the built-in instrument shell. It has no child
    components: it draws a fixed canvas of 960 x 756 units scaled to its size (centred horizontally, pinned
    to the top) and records while painting every place its mouse handlers test. It keeps no copy of the
    synth's settings: paint reads the engine, every edit calls an engine setter (which hands the values to
    the audio thread at its next block start), and a 33 ms timer repaints while a note sounds or a control
    is hovered.

    Layout: the engine tabs and a gear button in the header; the OSCILLATOR, UNISON, ENVELOPE and FILTER
    cards in two rows; the MODULATION card across the width; a one-line footer.
*/
class BuiltInSynthPanel
    : public juce::Component
    , private juce::Timer
{
public:
    static constexpr float canvasWidth = 960.0f, canvasHeight = 756.0f;

    /** What the pointer can rest on (it picks the tooltip): knobs 0..23 by their registration index, then
        the filter switch, the filter type selector and the four expression pads.
    */
    enum SynthControlId
    {
        filterToggleControl = 101,
        filterTypeControl = 102,
        velocityPadControl = 106,
        pressurePadControl = 107,
        slidePadControl = 108,
        panPadControl = 109
    };

    /** Gear-menu item ids. */
    enum GearMenuId
    {
        initializePatchItem = 1,
        resetPadsItem = 2,
        firstTuningItem = 100, ///< 100..106: the master tuning presets
        nudgeDownItem = 120,
        nudgeUpItem = 121
    };

    BuiltInSynthPanel();
    ~BuiltInSynthPanel() override;

    void setEngine (BuiltInSynthEngine* newEngine);
    BuiltInSynthEngine* getEngine() const noexcept { return engine; }

    /** The processor's "midiOutputEnabled" as the MIDI Settings last left it. */
    bool midiOutputOn = true;

    /** Another engine's tab was clicked: 1 sampler, 2 SoundFont loader, 3 kit. */
    std::function<void (int tab)> onEngineTabSelected;

    /** Shows each of the panel's pop-up menus (gear, knob, source and route menus) and hands the chosen id on;
        the default shows it asynchronously at the pointer, attached to the panel. Tests replace it and answer the
        menu themselves.
    */
    using MenuFunction = std::function<void (juce::PopupMenu menu, std::function<void (int result)> done)>;
    MenuFunction showMenu;

    /** Draws a section card at (x, y, width, height) with its title, accent tick and (for "FILTER") the filter
        switch; `content` draws from the content top and returns the height it used. Returns that + 34.
    */
    float drawSectionCard (juce::Graphics& g, const juce::String& title, float y, float x, float width,
                           const std::function<float (juce::Graphics&, float contentTop)>& content, float height);

    /** The gear menu as it opens now (A4 presets ticked within 0.01 Hz). */
    juce::PopupMenu buildGearMenu() const;

    /** Carries out a gear-menu result (0 does nothing). */
    void handleGearMenuResult (int result);

    /** A tooltip's title and text, empty for an id without one. */
    static std::pair<juce::String, juce::String> tooltipFor (int controlId);

    /** The canvas point of a component position. */
    juce::Point<float> toCanvas (juce::Point<float> componentPosition) const noexcept;

    /** Hit areas recorded by the last paint, in canvas units. */
    const std::array<juce::Rectangle<float>, 4>& getTabBounds() const noexcept { return hits.tabBounds; }
    juce::Rectangle<float> getGearBounds() const noexcept { return hits.gearBounds; }
    juce::Rectangle<float> getFilterToggleBounds() const noexcept { return hits.filterToggleBounds; }
    int getHoverControl() const noexcept { return pointer.hoverControl; }

    //==============================================================================
    // Knobs and section displays (BuiltInSynthPanelKnobs.cpp, BuiltInSynthPanelDisplays.cpp)
    static constexpr int maxKnobs = 24;

    /** Draws a knob centred at (x, top + 26) and registers it as the next knob centre. */
    void drawKnob (juce::Graphics& g, float x, float top, const juce::String& label, const juce::String& caption,
                   float pos);

    /** The registered knob nearest the canvas point and less than 30 units away (the earlier on a tie), or -1. */
    int knobIndexAt (juce::Point<float> canvasPoint) const;

    int getKnobCount() const noexcept { return hits.knobCount; }
    juce::Point<float> getKnobCentre (int knob) const noexcept;
    juce::Rectangle<float> getFilterTypeBounds() const noexcept { return hits.filterTypeBounds; }
    juce::Point<float> getReleaseHandlePos() const noexcept { return hits.releaseHandlePos; }

    /** A knob's caption as its value now reads ("Saw", "+2", "-inf", "1.0 kHz" ...); empty without an engine. */
    juce::String knobValueText (int knob) const;

    /** "0 ms" below 1 ms, whole milliseconds below 1 s, else seconds with two decimals. */
    static juce::String formatEnvelopeTime (double seconds);

    // Modulation routes and expression pads
    /** A ring's depth handle as the last paint placed it. */
    struct DepthHandle
    {
        juce::Point<float> point;
        int routeIndex = -1, source = -1;
    };
    const std::vector<DepthHandle>& getDepthHandles() const noexcept { return hits.depthHandles; }
    int getDragPad() const noexcept { return pointer.dragPad; }
    /** The Velocity, Pressure and Slide grips and the four macro grips as the last paint placed them. */
    const std::array<juce::Rectangle<float>, 3>& getSourceGripBounds() const noexcept { return hits.sourceGripBounds; }
    const std::array<juce::Rectangle<float>, 4>& getMacroGripBounds() const noexcept { return hits.macroGripBounds; }
    bool isDraggingPadEnd() const noexcept { return pointer.dragPadEnd; }

    /** Draws the rings of the routes reaching a target knob (at most three) and records their handles. */
    void drawModRings (juce::Graphics&, juce::Point<float> centre, double valueAngle, int target);

    /** The menu of a source (a macro, Velocity, Pressure or Slide): its routes and "Assign to". */
    void showSourceMenu (int source);
    /** Shows a route menu at the pointer; its result goes to the route-menu handler for target and source. */
    void showRouteMenuAsync (juce::PopupMenu menu, int target, int source);

    /** The expression pad (0 pressure .. 3 velocity) under a canvas point, -1 for none. */
    int padAt (juce::Point<float> canvasPoint) const;

    /** The millisecond clock the tooltip delay reads (replaceable in tests). */
    std::function<juce::uint32()> millisecondCounter = [] { return juce::Time::getMillisecondCounter(); };

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void timerCallback() override;
    void paintHeader (juce::Graphics&);
    void paintModulationCard (juce::Graphics&);
    void paintFooter (juce::Graphics&);
    void paintTooltip (juce::Graphics&);
    void recordPaintedState();
    int controlAt (juce::Point<float> canvasPoint) const;
    void showGearMenu();
    void paintMacroGrips (juce::Graphics&);
    void paintExpressionPads (juce::Graphics&);
    void paintSourceDrag (juce::Graphics&);
    juce::Rectangle<float> padInnerArea (int pad) const;
    void beginPadDrag (int pad, juce::Point<float> canvasPoint);
    void dragPadTo (juce::Point<float> canvasPoint);
    int sourceGripAt (juce::Point<float> canvasPoint, float macroMargin) const;
    int depthHandleAt (juce::Point<float> canvasPoint) const;
    void beginRouteDrag (int routeIndex, juce::Point<float> canvasPoint);
    void dragRouteTo (juce::Point<float> canvasPoint);
    bool modulationMouseDown (const juce::MouseEvent&, juce::Point<float> canvasPoint);
    void dropSource (juce::Point<float> canvasPoint);
    juce::Point<float> sourceGripCentre (int source) const noexcept;

    // Knobs and section displays
    float knobPosition (int knob) const;
    void beginKnobDrag (int knob, float canvasY);
    void dragKnobTo (float canvasY);
    void resetKnob (int knob);
    float paintOscillatorSection (juce::Graphics&, float x, float w, float y);
    float paintUnisonSection (juce::Graphics&, float x, float w, float y);
    float paintEnvelopeSection (juce::Graphics&, float x, float w, float y);
    float paintFilterSection (juce::Graphics&, float x, float w, float y);
    /** Adds the response at cutoff as a line, one point per unit of the graph's width; db is scratch space. */
    void addFilterResponse (juce::Path& path, juce::Rectangle<float> graph, double cutoff,
                            const velmora::engine::FilterResponseCurve& curve, std::vector<double>& db) const;
    void dragReleaseCurve (float canvasY);
    static std::array<juce::Rectangle<float>, 4> synthDisplayBoxes();
    static void fillSynthDisplayBox (juce::Graphics&, juce::Rectangle<float> box);
    juce::Rectangle<float> drawSynthDisplayBox (juce::Graphics&, float x, float w, float y, float h);
    void stepFilterType (juce::Point<float> canvasPoint);

    BuiltInSynthEngine* engine = nullptr;

    PanelCanvasMapping view;

    // Knobs and section displays
    juce::Colour knobAccent { 0xff22c55e };
    juce::Image backdrop; ///< the background and card bodies at the last paint's size
    bool backdropBound = false, cardBodiesInBackdrop = false;

    /** The OSCILLATOR wave's two strokes as the last paint made them, reused while the table, its position, the
        box and the pixel scale stay the same.
    */
    struct WaveStrokes
    {
        const void* table = nullptr;
        std::shared_ptr<const void> keepTable; ///< holds a shared table, so its address is not reused meanwhile
        double position = -1.0;
        juce::Rectangle<float> box;
        float pixelScale = 0.0f;
        juce::Path line, glow;
    };
    WaveStrokes waveStrokes;

    /** A sounding voice's filter curve as stroked at the last paint, reused while its cutoff, the filter's
        settings, the graph and the pixel scale stay the same (one per voice).
    */
    struct VoiceCurveStroke
    {
        double cutoff = -1.0, resonance = 0.0, mix = 0.0;
        int type = -1;
        juce::Rectangle<float> graph;
        float pixelScale = 0.0f;
        juce::Path stroke;
    };
    std::vector<VoiceCurveStroke> voiceCurveStrokes;

    // Modulation routes and expression pads

    /** What the pointer rests on and drags: a knob, the release handle, a route's depth, a source grip, a pad. */
    struct Pointer
    {
        int dragKnob = -1;
        juce::Point<float> hoverPos;
        int hoverControl = -1;
        juce::uint32 hoverSince = 0;
        float dragLastY = 0.0f, dragStartY = 0.0f;
        std::array<int, 4> dragStartValues { 0, 0, 0, 1 }; ///< wave, octave, semitones, unison voices
        bool draggingReleaseHandle = false;
        int dragRoute = -1;
        juce::Point<float> dragRouteStart;
        double dragRouteStartDepth = 0.0;
        int dragSource = -1, hoverSource = -1;
        juce::Point<float> dragSourcePos;
        int dragPad = -1;
        bool dragPadEnd = false;
    };
    Pointer pointer;

    /** The hit areas and knob centres the last paint recorded, in canvas units. */
    struct Hits
    {
        std::array<juce::Rectangle<float>, 4> padBounds;
        juce::Rectangle<float> filterToggleBounds, filterTypeBounds;
        std::array<juce::Rectangle<float>, 4> tabBounds;
        juce::Rectangle<float> gearBounds;
        std::array<juce::Point<float>, maxKnobs> knobCentres {};
        int knobCount = 0;
        juce::Point<float> releaseHandlePos { -100.0f, -100.0f };
        std::array<float, 4> releaseSegment {}; ///< x, graph top, width, graph height
        std::vector<DepthHandle> depthHandles;
        std::array<juce::Rectangle<float>, 4> macroGripBounds;
        std::array<juce::Rectangle<float>, 3> sourceGripBounds;
    };
    Hits hits;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BuiltInSynthPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthPanel)
};

} // namespace velmora::ui

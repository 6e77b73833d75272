#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine::spectral
{
class SpectralAnalyzer;
struct ScanLayer;
} // namespace velmora::engine::spectral

namespace velmora::ui
{

struct RollContext;
struct ScanPanelControls;
class RollScan;
class RollScanTrace;
class RollHover;

/** What the scan panel says about one of its controls: the hint line and the help card's title, body and tip. */
struct ScanPanelControlHelp
{
    juce::String hint, title, body, tip;
};

/** Every control's rectangle of the scan panel's last paint (cleared at the start of each paint). */
struct ScanPanelHitAreas
{
    using Rect = juce::Rectangle<float>;

    struct LayerRow
    {
        int id = -1;
        Rect row, visibility, swatch, name, solo, settings;
    };

    Rect card, header, body, layerList, clearButton, compare, fft, viewTab, convertTab;
    std::vector<LayerRow> layers;

    // Layer settings
    Rect audioTempo, stretch, startOffset, snapStart, shiftMinus, shiftPlus, tuneMinus, tunePlus, opacity;
    std::array<Rect, 3> channel;
    Rect moveUp, moveDown, remove;
    int settingsLayerId = -1;

    // Display
    Rect pitchLines, spectrum, behind, above, dimNotes, traceSmoothing, traceQuantize;

    // Look & colours
    Rect lookExpander, eachMoment, wholeFile, hideBelow, brightness, curveGraph, curveBox, colourStrip, simple, custom,
        rangeChip, lineExpander, lineReset, lineBlur, noise, lineSmoothing;
    std::vector<Rect> curvePoints, stopMarkers;

    // Convert page and footer
    std::array<Rect, 5> sound;
    std::array<Rect, 8> sliders;
    Rect fineTune, keepTuning, vibratoAsLfo, vibratoFromAudio, slidesFromAudio, snapToKey, convert, discard;
    std::array<Rect, 2> method;

    // Hear strip
    Rect hearStrip, hearAudio, hearSynth, hearBoth, level, trace;

    void reset();
};

/**
    The roll's "Scan" card: the floating panel from which the audio scan layers are managed (VIEW page, with its
    "Look & colours" section) and the active layer is turned into notes (CONVERT page), with the hear strip under
    both. It is immediate-mode: every paint rebuilds the card from the layers, the active analyser and the
    conversion settings kept by RollScan, records every control's rectangle, and the press, drag, wheel and
    right-click handlers act on those rectangles only, so a control that was not drawn cannot be pressed.

    Its own state is the card's place and scroll, the collapsed and locked flags, the CLEAR arming time, the
    layer list's first row and the open sections. The trace switch and its two values are the scan trace's.
    The roll hands it the services it cannot reach through its context (the animation timer, menus, the tempo
    field, the dialogs) as links, so a test drives it without a canvas. Message thread only.
*/
class RollScanPanel
{
public:
    RollScanPanel (const RollContext& context, RollScan& scan, RollScanTrace& trace);
    ~RollScanPanel();

    /** What the panel asks of the roll beyond its context; an empty link does nothing. */
    struct Links
    {
        std::function<void()> startAnimation; ///< the roll's 33 ms animation timer
        std::function<void (const juce::PopupMenu&, std::function<void (int)>)> showMenu;
        std::function<void()> showScanRangeDialog;
        std::function<void (int layerId, int stopIndex)> openGradientStopSelector;
        std::function<juce::String()> rangeLabel; ///< the display range's label ("Full" without one)
        std::function<double()> now; ///< the clock CLEAR's arming is read against (ms); empty: the system's
    };
    Links links;

    /** The processor's scan audio-only flag (null: none): set exactly while AUDIO is chosen. */
    void setScanAudioOnlyFlag (std::atomic<bool>* flag) noexcept { scanAudioOnly = flag; }
    std::atomic<bool>* getScanAudioOnlyFlag() const noexcept { return scanAudioOnly; }
    /** The component the in-place tempo field opens on (the roll; null: the chip does nothing). */
    void setFieldParent (juce::Component* parent) noexcept { fieldParent = parent; }

    /** Opens the in-place field over the "Audio tempo" chip of the last paint: at most 6 digits and points, the
        tempo to one decimal (empty without one). Nothing opens without an active layer or a drawn chip.
    */
    void editScanAudioTempo();
    /** Ends the field's edit: with commit, the typed tempo (else -1 when not above 0) and a new analysis. A second
        call for the same edit (the focus loss after Return) finds no field and does nothing.
    */
    void commitScanAudioTempo (bool commit);
    juce::TextEditor* getScanAudioTempoField() const noexcept { return scanAudioTempoField.get(); }

    //==============================================================================
    /** Paints the card at the bottom-right of the note area (panelRight: the right edge of the roll's panel
        area); draws nothing and drops a conversion when there is no layer or active analyser.
    */
    void drawScanPanel (juce::Graphics& g, juce::Rectangle<float> noteArea, float panelRight);

    /** True when p lies on the card of the last paint. */
    bool contains (juce::Point<float> p) const noexcept { return scanPanelHits.card.contains (p); }

    /** A left press: true when the panel took it (every press on the card while it is not locked). */
    bool pressLeft (juce::Point<float> p, double nowMs);
    /** A right press on the card: the swatch, curve-point and stop menus, else the panel menu; true when taken. */
    bool pressRight (juce::Point<float> p);
    /** A drag after a press the panel took: the card, a slider, a curve point or a colour stop follows. */
    void drag (juce::Point<float> p);
    void release();
    bool isDragging() const noexcept { return held.kind != DragKind::none; }
    /** The wheel over the card: the layer list scrolls by rows, the page body by pixels; true when taken. */
    bool wheel (juce::Point<float> p, float deltaY);
    /** True over one of the controls (the pointing hand), never while locked. */
    bool isOverControl (juce::Point<float> p) const;
    /** The hover over the card: the pointing hand over a control, its hint line and its help card on the pointer's
        hover, the hovered tab lit; elsewhere on the card the panel's own hint. Locked, the controls ignore the
        pointer. False off the card (the lit tab goes out).
    */
    bool hover (juce::Point<float> p, RollHover& pointer);
    /** The help of the control under p (its rectangle into anchor; scratch holds texts made for it), or null off the
        controls or while locked.
    */
    const ScanPanelControlHelp* controlHelpAt (juce::Point<float> p, juce::Rectangle<float>& anchor,
                                               ScanPanelControlHelp& scratch) const;
    /** The tab under the pointer: 0 VIEW, 1 CONVERT, -1 none. */
    int getHoveredTab() const noexcept { return hoveredTab; }

    /** The level curve's area in its box (98 px high at UI scale s): the box's width, from 2 px under its top down to
        its base line 16 px above its bottom, where the colour strip's band begins.
    */
    static juce::Rectangle<float> levelCurveArea (juce::Rectangle<float> box, float s) noexcept;
    /** Where a level-curve point (x, y, each 0..1) lies on the curve's area: x across it, y up from its base line. */
    static juce::Point<float> levelCurvePointCentre (juce::Rectangle<float> area,
                                                     std::pair<float, float> point) noexcept;
    /** The level-curve point (x, y, each kept to 0..1) under p on the curve's area; an area under a pixel wide or
        high counts as one, and a pointer off the numbers gives 0.
    */
    static std::pair<float, float> levelCurvePointAt (juce::Rectangle<float> area, juce::Point<float> p) noexcept;

    //==============================================================================
    // Menu results (the menus' ids)
    enum MenuId
    {
        fft512 = 1,
        fft1024,
        fft2048,
        fft4096,
        fft8192,
        fftBlend,
        blendSharp = 11,
        blendBright,
        blendBands,
        menuCollapse = 21,
        menuLock,
        swatchMap0 = 31, ///< .. swatchMap0 + 4: the five colour maps
        swatchCustom = 41,
        swatchLow,
        swatchMid,
        swatchHigh,
        swatchCopyToAll,
        pointRemove = 51,
        pointReset
    };
    void fftMenuChosen (int id);
    void panelMenuChosen (int id);
    void swatchMenuChosen (int layerId, int id);
    void curvePointMenuChosen (int pointIndex, int id);

    /** Opens the colour picker of one stop (clamped to the last) at the mouse. */
    void openGradientStopSelector (int layerId, int stopIndex);
    /** The picker's change: the layer's stop takes the colour; nothing when the layer is gone. */
    void setGradientStopColour (int layerId, int stopIndex, juce::Colour colour);

    //==============================================================================
    // State
    juce::Point<float> scanPanelOffset;
    bool scanPanelDragging = false;
    juce::Point<float> scanPanelGrab;
    bool scanPanelCollapsed = false, scanPanelLocked = false;
    float scanPanelScroll = 0.0f, scanPanelScrollMax = 0.0f, scanPanelContentHeight = 0.0f;
    double clearArmedAt = 0.0;
    int layerListFirstRow = 0;
    bool layerSettingsOpen = false, lookOpen = false, lineOptionsOpen = false, fineTuneOpen = false;

    static constexpr double clearConfirmMs = 3000.0;

    const ScanPanelHitAreas& getHitAreas() const noexcept { return scanPanelHits; }
    /** The line under a scrolled layer list ("\u25b4 1", empty with four layers or fewer). */
    const juce::String& getLayerScrollLine() const noexcept { return scrollLine; }
    /** The roll's "Snap start to grid" (kept in the setting "scanAnchorSnap"). */
    bool anchorSnap() const;

    //==============================================================================
    // Operations the presses run (public for the roll's menus and keys)
    void clearPressed (double nowMs);
    /** "\u2715 CLEAR", or "CLEAR ALL?" for 3000 ms after a first press. */
    juce::String clearButtonText() const;
    void selectTab (bool convert);
    void chooseHear (int choice); ///< 0 AUDIO, 1 SYNTH, 2 BOTH
    /** 0 AUDIO, 1 SYNTH, 2 BOTH as the strip shows it. */
    int litHear() const;
    void chooseSoundPreset (int index);
    void setFineTune (int index, float value);
    void removeLayer (int id);

    /** The look counts as changed (the expander's badge) / the line options do. */
    static bool lookChanged (const velmora::engine::spectral::SpectralAnalyzer& a) noexcept;
    static bool lineOptionsChanged (const velmora::engine::spectral::SpectralAnalyzer& a) noexcept;

private:
    enum class DragKind
    {
        none,
        card,
        opacity,
        traceSmoothing,
        traceQuantize,
        fineTune,
        hideBelow,
        brightness,
        lineBlur,
        noise,
        lineSmoothing,
        level,
        curvePoint,
        gradientStop
    };

    std::shared_ptr<velmora::engine::spectral::SpectralAnalyzer> analyser() const;
    const velmora::engine::spectral::ScanLayer* activeLayer() const;
    int layerCount() const;
    void repaint();
    void animate();
    double nowMs() const;
    void showMenu (const juce::PopupMenu& menu, std::function<void (int)> chosen);
    void setHoveredTab (int tab);

    // Pages (RollScanPanel.cpp, RollScanPanelConvert.cpp, RollScanPanelLook.cpp)
    void drawHeader (ScanPanelControls& c, juce::Rectangle<float> card, bool canCompare);
    void drawViewPage (ScanPanelControls& c, velmora::engine::spectral::SpectralAnalyzer& a);
    void drawLayerRows (ScanPanelControls& c);
    void drawLayerSettings (ScanPanelControls& c, velmora::engine::spectral::SpectralAnalyzer& a);
    void drawConvertPage (ScanPanelControls& c);
    void drawConvertFooter (ScanPanelControls& c, juce::Rectangle<float> footer);
    void drawHearStrip (ScanPanelControls& c, juce::Rectangle<float> strip);
    void drawLookSection (ScanPanelControls& c, velmora::engine::spectral::SpectralAnalyzer& a);
    void drawCurveGraph (ScanPanelControls& c, velmora::engine::spectral::SpectralAnalyzer& a);

    bool pressBody (juce::Point<float> p);
    bool pressLayerRows (juce::Point<float> p);
    bool pressLayerSettings (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    bool pressDisplay (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    bool pressConvert (juce::Point<float> p);
    bool pressHear (juce::Point<float> p);
    bool pressLook (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    bool pressCurveGraph (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    bool pressColourStrip (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    void dragLook (juce::Point<float> p, velmora::engine::spectral::SpectralAnalyzer& a);
    void openFftMenu();
    void openPanelMenu();
    void openSwatchMenu (int layerId);
    void openCurvePointMenu (int pointIndex);

    const RollContext& context;
    RollScan& scan;
    RollScanTrace& trace;
    std::atomic<bool>* scanAudioOnly = nullptr;
    juce::Component* fieldParent = nullptr; ///< the component the in-place "Audio tempo" field opens on
    std::unique_ptr<juce::TextEditor> scanAudioTempoField; ///< that field while it is open
    ScanPanelHitAreas scanPanelHits;

    /** What the press the panel took holds while the pointer drags. */
    struct HeldPress
    {
        DragKind kind = DragKind::none;
        int index = -1; ///< the slider, curve point or colour stop held
        juce::Point<float> point;
        bool stopMoved = false;
    };
    HeldPress held;
    juce::String scrollLine;
    int hoveredTab = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollScanPanel)
    JUCE_DECLARE_NON_COPYABLE (RollScanPanel)
};

} // namespace velmora::ui

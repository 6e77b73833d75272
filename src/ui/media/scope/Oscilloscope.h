#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class OscilloscopeAnalysis;

/**
    The floating visualiser the piano roll shows over its note canvas: a child component of the roll with one of
    five views (mode 0 "Wave", 1 "XY", 3 "Groove", 4 "Chord", 5 "Cymatics"; any other number is drawn and analysed
    as Wave). It moves, resizes, locks (presses, drags and releases then reach the roll underneath), hides its
    controls and picks a trace colour.

    The roll fills the seven callbacks when it opens the window; an empty slot leaves the feature that needs it
    inert. Every 16 ms the timer hands the tick to the owned OscilloscopeAnalysis (and, in Cymatics, its
    CymaticsPlate), which fills the view data below; paint only draws it. Paint also decides the layout: every
    control it draws stores its hit area in `hits`, the others are emptied, and the mouse handlers test only those.
    Lengths are units times the UI scale. Message thread only.
*/
class Oscilloscope
    : public juce::Component
    , public juce::TooltipClient
    , public juce::Timer
{
public:
    static constexpr int ringSize = 16384; ///< the scope capture's ring
    static constexpr int timerIntervalMs = 16;
    static constexpr int maxGrooveDots = 160;
    static constexpr int chordPointCount = 1401;

    /** One note onset for the Groove view, as the roll reports it. */
    struct GrooveHit
    {
        float phase = 0.0f; ///< start - floor (start), 0..1
        float velocity = 0.0f; ///< velocity / 127, 0..1
        double startBeat = 0.0, endBeat = 0.0;

        bool operator== (const GrooveHit& o) const noexcept
        {
            return phase == o.phase && velocity == o.velocity && startBeat == o.startBeat && endBeat == o.endBeat;
        }
    };

    /** One dot of the Groove clock. */
    struct GrooveDot
    {
        float x = 0.0f, y = 0.0f; ///< sine and cosine of 2 pi times the dot's angle
        float velocity = 0.0f;
        double bornMs = 0.0; ///< the millisecond clock when made or released
        float phase = 0.0f;
        double startBeat = 0.0, endBeat = 0.0;
        bool held = false; ///< still sounding with SUSTAIN on
    };

    /** A point of the rotated Chord curve; depth is -1 (far) .. 1 (near). */
    struct ChordPoint
    {
        float x = 0.0f, y = 0.0f, depth = 0.0f;
    };

    /** The Cymatics view's sand plate (CymaticsPlate.h). */
    class CymaticsPlate;

    /** The clickable areas, laid out by paint in every frame and emptied when their control is not drawn. */
    struct HitAreas
    {
        juce::Rectangle<float> modeButtonBounds, closeButtonBounds, controlsButtonBounds, swatchBounds,
            moveHandleBounds, resizeGripBounds, learnButtonBounds;
        std::array<juce::Rectangle<float>, 4> sourceButtonBounds; ///< Follow, MIDI, Snap, Free
        std::array<juce::Rectangle<float>, 5> snapButtonBounds;
        std::array<juce::Rectangle<float>, 2> followButtonBounds; ///< Low, High
        std::array<juce::Rectangle<float>, 3> xySliderBounds;
        std::array<juce::Rectangle<float>, 5> cymaticsSliderBounds;
        juce::Rectangle<float> spinBarBounds, syncButtonBounds, fadeBarBounds, sustainBounds;
        juce::Rectangle<float> viewBounds; ///< the view area (the Chord orbit area)
        juce::Rectangle<float> pickerSVBounds, pickerHueBounds, pickerResetBounds, pickerByVolumeBounds;

        /** Empties the areas of the control strip (everything the strip's rows set). */
        void clearStrip() noexcept;
    };

    /** The images the views keep between paints. */
    struct ViewImages
    {
        juce::Image waveImage, xyImage, pickerSVImage, pickerHueImage;
        juce::Image::PixelFormat waveFormat = juce::Image::UnknownFormat, xyFormat = juce::Image::UnknownFormat;
        juce::Colour waveBackground;
        int waveGenerationDrawn = -1, xyGenerationDrawn = -1;
        float pickerSVHue = -1.0f; ///< the hue pickerSVImage was made for
        std::array<juce::Path, 6> chordLayers; ///< far (0) to near (5)
        juce::Rectangle<float> cymaticsArea; ///< the rectangle the Cymatics view was last given
    };

    /** What a press started; at most one drag runs at a time. */
    struct DragState
    {
        bool moving = false, resizing = false, orbiting = false;
        juce::Point<int> grabOffset, resizeStartMouse;
        juce::Rectangle<int> resizeStartBounds;
        float orbitStartX = 0.0f, orbitStartY = 0.0f, orbitStartPitch = 0.0f, orbitStartYaw = 0.0f;
        bool draggingFade = false, draggingSpin = false, draggingPickerSV = false, draggingPickerHue = false;
        int draggingXYSlider = -1, draggingCymaticsSlider = -1;
        juce::Rectangle<float> dragSliderBounds;
    };

    /** The previous tick's copies the repaint gate compares with. */
    struct RepaintGate
    {
        int mode = -1;
        bool controlsHidden = false, hover = false;
        juce::Rectangle<int> bounds;
        juce::Colour traceColour;
        int idleRepaints = 0;
    };

    /** The window for the processor behind processorSide, in the defaults of a new window; the roll fills the
        callbacks.
    */
    explicit Oscilloscope (processor::EditorSide& processorSide);
    ~Oscilloscope() override;

    //==============================================================================
    // The roll's answers.
    std::function<float (int noteId)> getNoteFrequency;
    std::function<void()> onCloseRequest;
    std::function<std::vector<GrooveHit> (double fromBeat, double toBeat)> getGrooveHits;
    std::function<double()> getBeatPosition;
    std::function<std::vector<double>()> getChordPitches;
    std::function<float()> getNoteLevel;
    std::function<std::pair<int, int>()> getFocusedNote;

    //==============================================================================
    /** At least keepX by keepY of r stays inside the parent; with the controls shown the top stays in it too. */
    juce::Rectangle<int> constrainBounds (juce::Rectangle<int> r) const;

    void setLockedFrequency (float hz);

    /** Completes LEARN (only while armed): the note is followed by the MIDI source. */
    void learnNote (int noteId, int noteNumber);

    void setSpinFromBar (float x);
    void setXYControl (int index, float fraction);
    void setCymaticsControl (int index, float fraction);

    /** The gate at the end of every tick: idle windows repaint once more, then rest. */
    void repaintIfNeeded (bool changed);

    /** The synced spin angle in radians (the analysis' spin clock, read from the processor's transport). */
    float getSpinPhase();

    /** The By-volume colour of the samples of the analysis' ring from start. */
    juce::Colour getVolumeColour (float start, float length) const;

    /** Follow: detectedFrequency; MIDI: midiFrequency above 20 Hz, else lockedFrequency; others 0. */
    float getReadoutFrequency() const;

    /** The RMS of the int(count) (at least 1) samples of the analysis' ring from int(start), indices wrapped. */
    float computeRms (float start, float count) const;

    /** The colour picker popup, placed under the swatch. */
    juce::Rectangle<float> getColourPickerBounds() const;

    /** Shows or hides the controls: opaque while shown, the bounds rule re-applied, the picker closed. */
    void setControlsHidden (bool hidden);

    /** The context menu (right button) and what its choices do (0, or any id not in it, does nothing). */
    juce::PopupMenu buildContextMenu() const;
    void handleContextMenuResult (int id);

    /** The mode menu's choice r (> 0) sets mode r - 1. */
    void handleModeMenuResult (int result);

    /** The UI scale lengths are multiplied by. */
    static float getScale();

    /** The accent of the current theme. */
    static juce::Colour getAccent();

    static const char* modeName (int mode);

    //==============================================================================
    // Overrides.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void parentSizeChanged() override;
    juce::String getTooltip() override;
    void timerCallback() override;

    //==============================================================================
    // Painting (OscilloscopePainting.cpp, OscilloscopeViews.cpp, OscilloscopeSettingsRows.cpp).
    void paintWaveView (juce::Graphics&, juce::Rectangle<float> area, juce::Colour background);
    void paintXYView (juce::Graphics&, juce::Rectangle<float> area);
    void paintGrooveView (juce::Graphics&, juce::Rectangle<float> area);
    void paintChordView (juce::Graphics&, juce::Rectangle<float> area);
    void paintCymaticsView (juce::Graphics&, juce::Rectangle<float> area);
    void drawWaveTrace (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, float start, float length,
                        int sweep) const;
    void paintSettingsRow (juce::Graphics&, float rowTop, float left, float width, float corner);
    void paintXYRow (juce::Graphics&, float left, float rowTop, float width);
    void paintCymaticsRow (juce::Graphics&, float left, float rowTop, float width);
    void paintColourPicker (juce::Graphics&, juce::Rectangle<float> bounds, float s);

    /** The Chord view's interval readout ("7:5  +17.5c   ..."), the Cymatics list and Wave's pitch label. */
    juce::String chordIntervalText() const;
    juce::String cymaticsRatioText() const;
    juce::String wavePitchLabel() const;

    //==============================================================================
    // Window state (defaults of a new window).
    processor::EditorSide& processor; ///< the scope capture, transport, sample rate and key spelling
    int mode = 0;
    int pitchSource = 0; ///< 0 Follow, 1 MIDI, 2 Snap, 3 Free
    bool controlsHidden = false, locked = false, colourPickerOpen = false;
    juce::Colour customColour;
    bool hasCustomColour = false, colourByVolume = true;
    float pickerHue = 0.33f, pickerSaturation = 0.8f, pickerBrightness = 0.85f;
    bool followTopNote = false;
    int snapDivision = 2; ///< 0.25, 0.5, 1, 2 or 4 beats
    bool learnArmed = false;
    int learnedNoteId = -1, learnedNoteNumber = -1;
    float lockedFrequency = 0.0f;
    float xyOffsetMs = 0.0f, xyPersist = 0.0f, xyGlow = 0.0f;
    float fadeSeconds = 1.2f;
    bool sustain = false;
    float spinSpeed = 0.004f;
    bool spinSync = false;
    int spinSyncDivision = 2;
    float orbitPitch = 0.35f, orbitYaw = 0.0f;

    //==============================================================================
    HitAreas hits;
    ViewImages images;
    DragState drag;
    RepaintGate gate;

    std::unique_ptr<CymaticsPlate> cymaticsPlate;

    /** The per-tick analysis: the view data paint draws (ring copy, Wave window, XY figure, Chord curve, Groove
        dots, trace colour, live frequencies, sample rate and tempo).
    */
    OscilloscopeAnalysis& getAnalysis() noexcept { return *analysis; }
    const OscilloscopeAnalysis& getAnalysis() const noexcept { return *analysis; }

    /** Whether the window and everything above it shows (the tick does no work otherwise). */
    bool isShowingForTick() const;

private:
    void showContextMenu();
    void showModeMenu();
    void applyPickerColour();
    void startOrbit (const juce::MouseEvent&);
    bool handleColourPickerPress (juce::Point<float> p);
    void handleShownPress (const juce::MouseEvent&);
    void forwardToRoll (const juce::MouseEvent&, int kind);
    double nowMs() const;

    std::unique_ptr<OscilloscopeAnalysis> analysis;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Oscilloscope)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oscilloscope)
};

} // namespace velmora::ui

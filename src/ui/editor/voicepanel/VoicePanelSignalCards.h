#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace juce::dsp
{
template <typename>
class WindowingFunction;
} // namespace juce::dsp

namespace velmora::engine
{
class Fft;
class InputRecorder;
class VoiceTracker;
} // namespace velmora::engine

namespace velmora::ui
{

/** The voice panel's signal views: the Audio card's WAVE scope (the last 0.35 s of input with the note gate's
    events and thresholds) and FREQ spectrum (40 log-spaced bands under the input filters' response), the card
    headers and dividers, the pitch roll (the Pitch card's small one and the TUNE page's big one) and the pitch
    wheel. It keeps what these views need between paints: the scratch buffers, the transform, the smoothed band
    levels, the filter markers' hit areas and the rolls' and the wheel's smoothing.

    It only reads the recorder and the tracker. Message thread only.
*/
class VoicePanelSignalCards
{
public:
    static constexpr int numBands = 40;
    static constexpr int fftOrder = 10, fftSize = 1 << fftOrder;
    static constexpr int maxScopeSamples = 38400, maxScopeColumns = 1600, maxRollColumns = 512;
    static constexpr float lowestHz = 60.0f, highestHz = 14000.0f;

    VoicePanelSignalCards (InputRecorder& recorder, VoiceTracker& tracker, float uiScale);
    ~VoicePanelSignalCards();

    /** What the pointer handlers hover or drag over the cards (-1 none). */
    struct Hover
    {
        int hoveredCardDivider = -1, draggedCardDivider = -1, hoveredSpectrumBand = -1;
    };
    void setHover (Hover h) noexcept { hover = h; }
    Hover getHover() const noexcept { return hover; }

    //==============================================================================
    /** The two dividers between the cards, lit while hovered or dragged. */
    void paintCardDividers (juce::Graphics&, const std::array<juce::Rectangle<int>, 2>& dividers) const;
    /** A card's frame and title band: a dot (accent when selected), the title and its value. */
    void drawSignalCardHeader (juce::Graphics&, juce::Rectangle<int> card, const juce::String& title,
                               const juce::String& value, bool selected, bool lit) const;
    /** The WAVE scope over area: the newest 0.35 s in columns, the gate's events and its two thresholds. */
    void paintInputScope (juce::Graphics&, juce::Rectangle<float> area);
    /** The FREQ spectrum over area; sets the spectrum's bounds and the filter markers' hit areas. */
    void paintInputSpectrum (juce::Graphics&, juce::Rectangle<float> area);
    /** The Audio card shows the scope: the spectrum and its markers can no longer be hit. */
    void clearSpectrumBounds() noexcept;

    /** A pitch roll over area showing span semitones around centre, which follows the newest sung pitch. */
    void paintPitchRoll (juce::Graphics&, juce::Rectangle<float> area, float span, float& centre, bool showLabels,
                         bool showOutputTrace, bool hideSilent);
    /** The circle of the twelve pitch classes with its needle at the sung pitch class. */
    void paintPitchWheel (juce::Graphics&, juce::Rectangle<float> area);
    /** The Pitch card's roll: 14 semitones round its own centre, no labels, silent columns hidden. */
    void paintCardRoll (juce::Graphics& g, juce::Rectangle<float> area)
    {
        paintPitchRoll (g, area, 14.0f, cardRollCentre, false, isTuneEngaged(), true);
    }

    /** What the TUNE page's big roll and its key results show. */
    struct TunePage
    {
        juce::Rectangle<int> keyResults, tuneRoll;
        std::array<juce::Rectangle<int>, 3> keyCandidates;
        bool keyDetectActive = false;
        int keyDetectNotes = 0;
        struct Candidate
        {
            int root = -1; ///< pitch class; below 0 for none
            bool minor = false;
        };
        std::vector<Candidate> candidates; ///< at most three, likeliest first
        std::function<void (juce::Graphics&, juce::Rectangle<int>, bool engaged)> drawWell;
    };
    /** The key results, then the big roll with the TUNE badge, the zoom note and the target note. */
    void paintTunePage (juce::Graphics&, const TunePage&);

    //==============================================================================
    /** The Audio card's header value: the input level in whole dB, or "--" without live input. */
    juce::String audioCardValue() const;
    bool isAudioCardLit() const;
    /** The Pitch card's header value: the note with its cents ("A3 +12c"), or "--" without pitch. */
    juce::String pitchCardValue() const;
    bool isPitchCardLit() const;
    /** What the timer repaints for the moving views: the cards and a page's own view (either may be empty). */
    static juce::Rectangle<int> liveArea (const std::array<juce::Rectangle<int>, 3>& cards,
                                          juce::Rectangle<int> pageView) noexcept;
    /** Auto-tune works on the voice: its gate is on and its amount above 0.001. */
    bool isTuneEngaged() const;

    //==============================================================================
    // The maths of the views, apart from the drawing
    /** Samples the scope shows at a rate: 0.35 s (at most 38400), 15434 without a rate yet. */
    static int scopeWindowLength (double sampleRate) noexcept;
    /** The lowest and highest value of the scope's column k of columns over n samples (each including 0). */
    struct ScopeColumn
    {
        float lo = 0.0f, hi = 0.0f;
    };
    static ScopeColumn scopeColumn (const float* samples, int n, int columns, int k) noexcept;
    /** The scope's colour of a column's peak, before the closed gate greys it. */
    static juce::Colour scopePeakColour (float peak) noexcept;

    /** Band j's edges in Hz. */
    static float bandLowHz (int j) noexcept;
    static float bandHighHz (int j) noexcept { return bandLowHz (j + 1); }
    /** Runs the windowed transform over the newest fftSize samples at a rate: the band levels in dB (at least -70)
        are returned, and the readout's smoothed levels move 30% of the way towards them.
    */
    const std::array<float, numBands>& measureSpectrum (const float* newestSamples, double sampleRate);
    const std::array<float, numBands>& getSpectrumBandDb() const noexcept { return spectrumBandDb; }
    /** The magnitude at f of the input filters' second-order Butterworth low cut (or high cut) at fc. */
    static double filterMagnitude (double f, double fc, double sampleRate, bool highPass) noexcept;
    /** The place 0..1 of a frequency on the spectrum's axis (60 Hz left, 14 kHz right) and the reverse. */
    static float spectrumPosition (float hz) noexcept;
    static float spectrumFrequency (float position) noexcept;

    /** The spectrum's plot area while it is on screen (empty otherwise) and the band under a point (-1 none). */
    juce::Rectangle<float> getSpectrumBounds() const noexcept { return spectrumBounds; }
    int spectrumBandAt (juce::Point<float> p) const noexcept;
    /** The filter markers' hit areas while the spectrum shows them (empty otherwise). */
    juce::Rectangle<int> getLowCutHandleBounds() const noexcept { return lowCutHandleBounds; }
    juce::Rectangle<int> getHighCutHandleBounds() const noexcept { return highCutHandleBounds; }

    /** A roll's centre after its newest sung pitch: unchanged within 17% of the span, else 8% of the way. */
    static float followRollCentre (float centre, float newestPitch, float span) noexcept;
    /** The wheel's needle class after the sung class q (0..12): 35% of the short way round. */
    static float followWheelClass (float wheelClass, float q) noexcept;

    /** The TUNE page roll's span in semitones (3..48); the wheel over the roll zooms it. */
    float getTuneRollSpan() const noexcept { return tuneRollSpan; }
    void zoomTuneRoll (bool in) noexcept;
    float getTuneRollCentre() const noexcept { return tuneRollCentre; }
    float getCardRollCentre() const noexcept { return cardRollCentre; }
    float getWheelPitchClass() const noexcept { return wheelPitchClass; }

private:
    int scaled (float v) const noexcept { return juce::roundToInt (v * uiScale); }
    void drawGateThresholdMark (juce::Graphics&, juce::Rectangle<float> area, float cy, float amplitude, float level,
                                juce::Colour colour, bool isOn, const juce::String& tag) const;
    void paintFilterResponse (juce::Graphics&, juce::Rectangle<float> area, double rate);

    InputRecorder& recorder;
    VoiceTracker& tracker;
    float uiScale;
    Hover hover;

    std::vector<float> sampleScratch; ///< the scope's samples, then the spectrum's transform buffer
    std::unique_ptr<Fft> fft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> hannWindow;
    std::array<float, numBands> spectrumBandDb {}, bandLevels {};
    juce::Rectangle<float> spectrumBounds;
    juce::Rectangle<int> lowCutHandleBounds, highCutHandleBounds;
    juce::Path scratchPath;

    std::array<float, maxRollColumns> rollHeld {}, rollOutput {};
    std::array<std::uint8_t, maxRollColumns> rollNote {};
    float tuneRollSpan = 12.0f, tuneRollCentre = -1.0f, cardRollCentre = -1.0f, wheelPitchClass = -1.0f;
};

} // namespace velmora::ui

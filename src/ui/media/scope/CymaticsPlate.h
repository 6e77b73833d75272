#pragma once

#include "ui/media/scope/Oscilloscope.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The sand plate of a visualiser window's Cymatics view: the sounding chord picks the vibration modes of a square
    plate, and grains of sand drift to the lines where the combined displacement stands still (a Chladni figure).
    Simple interval ratios give calm figures; intervals without a simple ratio shake the sand.

    One plate per window, on the message thread. The settings are the window's slider values (applyControl maps
    a slider fraction onto them); everything else is the simulation's own. Each mode keeps its three 160 x 160
    grids from its creation; at most four modes are wanted at once, plus those still fading out.
*/
class Oscilloscope::CymaticsPlate
{
public:
    static constexpr int gridSize = 160;
    static constexpr int gridCells = gridSize * gridSize;
    static constexpr int maxWantedModes = 4;

    /** One vibration mode of the plate with its shape and the shape's derivatives along x and y. */
    struct PlateMode
    {
        int m = 0, n = 0;
        double detune = 0.0;
        float weight = 0.0f; ///< the level it is aimed at when fully on
        float amplitude = 0.0f; ///< current level
        float target = 0.0f; ///< where amplitude moves to
        std::vector<float> shape, gradX, gradY; ///< gridCells each, row-major
    };

    /** One interval of the chord above its root, as the simplest ratio near it. */
    struct IntervalRatio
    {
        double semitones = 0.0; ///< 0..12
        int numerator = 1, denominator = 1; ///< reduced
        double errorCents = 0.0; ///< signed distance of the interval from the ratio
        bool rough = false; ///< no simple ratio (none within the tolerance, or a term of 10 or more)
    };

    /** A mode an interval asks for, before the wanted list is filled. */
    struct ModeCandidate
    {
        int m = 0, n = 0;
        double detune = 0.0;
        float weight = 0.0f;
        int complexity = 0;
    };

    CymaticsPlate();

    //==============================================================================
    // Settings (the window's sliders).
    int cymaticsDetail = 1; ///< 1..3
    float cymaticsSettle = 0.6f; ///< 0..1
    float cymaticsTolerance = 16.0f; ///< cents, 2..40
    int cymaticsSand = 3000; ///< grains, 800..8000
    float cymaticsGlow = 0.35f; ///< 0..1

    /** Sets setting index (0 Detail, 1 Settle, 2 Tolerance, 3 Sand, 4 Glow) from a slider fraction (clamped to
        0..1) and asks for new images.
    */
    void applyControl (int index, float fraction);

    /** The slider fraction (0..1) that shows setting index's current value. */
    float getControlFraction (int index) const noexcept;

    /** The display pixel scale (1..4) the view paints at; paint sets it. */
    void setPixelScale (float scale) noexcept;
    float getPixelScale() const noexcept { return cymaticsPixelScale; }

    /** Asks the next tick to render the images anew (a setting or the colour changed). */
    void markImagesDirty() noexcept { imagesDirty = true; }

    //==============================================================================
    /** One tick of the Cymatics view: the chord's pitches (the first is the root), the notes' level (0..1),
        the millisecond clock, the trace colour and the view area (its smaller side sets the image size).
        Returns whether the view changed (the repaint gate's flag).
    */
    bool tick (const std::vector<double>& pitches, float noteLevel, double nowMs, juce::Colour colour,
               juce::Rectangle<float> viewArea);

    /** Moves every amplitude toward its target by max (0.7, weight) / 9 without passing it. */
    void rampAmplitudes();
    /** Drops, keeping the order, every mode aimed at 0 whose amplitude is 0.001 or less. */
    void pruneSilentModes();
    /** Sums the modes (detuned ones beating) into the field and its forces, at time t in slow seconds. */
    void rebuildField (double t);
    /** Grows or shrinks the grain list to the Sand setting (800..8000); new grains land at random. */
    void ensureGrainCount();
    /** Moves each grain to a random place with the given chance (1 or more: every grain). */
    void scatterGrains (float fraction);
    /** One step of every grain down the slope of the field squared, with jitter where the plate moves. */
    void stepGrains();
    /** Two 5-tap box passes (rows, then columns) over the n x n density grid. */
    void blurDensity (int n);
    /** Renders the sand image (size x size, a dotSize block per grain) and the glow image in the colour. */
    void renderImages (int size, int dotSize, juce::Colour colour);

    //==============================================================================
    // What the view draws.
    const juce::Image& getSandImage() const noexcept { return sandImage; }
    /** Invalid while Glow is off. */
    const juce::Image& getGlowImage() const noexcept { return glowImage; }
    const std::vector<IntervalRatio>& getRatios() const noexcept { return cymaticsRatios; }
    int getRoughCount() const noexcept { return roughCount; }
    bool hasSoundingNotes() const noexcept { return soundingNotes; }

    // The simulation's state.
    const std::vector<PlateMode>& getPlateModes() const noexcept { return plateModes; }
    const std::vector<float>& getGrainPositions() const noexcept { return grainPositions; }
    const std::vector<float>& getPlateField() const noexcept { return plateField; }
    float getExcitation() const noexcept { return excitation; }
    float getLevel() const noexcept { return cymaticsLevel; }
    bool isPlateFresh() const noexcept { return plateFresh; }

    /** The next draw of the plate's random generator (POSIX drand48's sequence), 0..0.9999999. */
    float nextRandom() noexcept;

    /** The modes a chord asks for, and its intervals: the fundamental (w, 2w) first, then the simplest
        intervals' modes scaled by w, at most maxWantedModes in all. detail 1..3, tolerance in cents.
    */
    static std::vector<ModeCandidate> findWantedModes (const std::vector<double>& pitches, int detail,
                                                       double toleranceCents, std::vector<IntervalRatio>& ratios,
                                                       int& roughCount);

private:
    static PlateMode makeMode (int m, int n, double detune, float weight);
    void updateModes (const std::vector<ModeCandidate>& wanted);

    float cymaticsLevel = 0.5f;
    std::vector<PlateMode> plateModes;
    std::vector<IntervalRatio> cymaticsRatios;
    bool soundingNotes = false;
    bool plateFresh = true;
    bool plateChanged = false;
    int roughCount = 0;

    std::vector<float> plateField, plateForceX, plateForceY, gradSumX, gradSumY;
    bool fieldDirty = true;

    std::vector<float> densityGrid, densityScratch;
    std::vector<double> lastChordPitches;
    float excitation = 0.0f;
    std::vector<float> grainPositions;
    std::uint64_t rngState = 0x5A17C0DEull;

    juce::Image sandImage, glowImage;
    float cymaticsPixelScale = 1.0f;
    bool imagesDirty = false;

    JUCE_DECLARE_NON_COPYABLE (CymaticsPlate)
};

} // namespace velmora::ui

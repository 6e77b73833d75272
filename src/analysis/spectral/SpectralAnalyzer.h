#pragma once

#include "analysis/spectral/SpectralRecords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace velmora::spectral
{
/** One scan's raw material at one FFT size: quarter-semitone rows per stored frame and the strongest
    spectral peaks with their tonality.
*/
struct SpectralFrameSet
{
    std::vector<float> magnitudes; // stored frames x 348, each column scaled to a maximum of 1
    std::vector<float> columnLevels;
    std::vector<SpectralPeak> peaks;
    std::vector<int> offsets; // stored frames + 1
    std::vector<float> peakLevels;
    int frameCount = 0;
    double firstTime = 1.0e9;
    double lastTime = -1.0e9;
    double hopBeats = 0.0;
    double frameDurationBeats = 0.0;
};

/** A linear magnitude of an N-point transform in normalised dB units: 0 is -90 dB, 1 is 0 dB. */
float normalisedLevel (double magnitude, int fftSize) noexcept;

/** A custom level curve: points in rising x. */
struct SpectralCurve
{
    bool enabled = false;
    std::vector<std::pair<float, float>> points;
};

/** The analyser of one scan layer: its analysis and look settings, the analysis of a sample buffer at one FFT
    size, and the colour scale its images are drawn with. Settings are written on the message thread.
*/
class SpectralAnalyzer
{
public:
    SpectralAnalyzer();
    SpectralAnalyzer (const SpectralAnalyzer&) = delete;
    SpectralAnalyzer& operator= (const SpectralAnalyzer&) = delete;

    // Look and analysis settings.
    bool showPitchLines = true;
    int colourMap = 0;
    float floorDb = -74.0f;
    float brightness = 4.0f;
    float lineBlur = 0.0f;
    float kneeWidth = 0.5f;
    float noiseSuppression = 0.2f;
    int lineSmoothing = 1;
    SpectralCurve customCurve;
    int octaveShift = 0;
    float referencePitch = 440.0f;
    int detailChoice = 1;
    int blendMode = 0;
    int channel = 0;
    double audioTempo = -1.0;
    bool stretchToTempo = true;
    double startOffsetBeats = 0.0;
    int overlap = 2;
    bool wholeFileLoudness = false;
    std::vector<SpectralGradientStop> gradientStops;
    bool customGradient = false;
    bool stopsSeeded = false;
    double mp3OffsetBeats = 0.0;

    std::atomic<float> progress { 0.0f };
    std::atomic<bool> analysing { false };
    std::atomic<bool> cancelRequested { false };
    std::atomic<bool> analysisFailed { false };

    /** 1024, 2048, 4096, 8192 or 512 for the detail choices 0 to 4; 4096 for the blend; else 2048. */
    int getFftSize() const noexcept;

    /** Analyses a mono buffer at one FFT size into the frame set; false when cancelled or out of memory.
        Without a context the analyser's own tempo, offsets and tuning apply.
    */
    bool analyse (const float* samples, int sampleCount, double sampleRate, double tempo, double anchorBeat,
                  int fftSize, int fftOrder, int hop, float progressOffset, float progressScale,
                  SpectralFrameSet& result, int sampleOffset, const std::atomic<bool>* cancelFlag, bool reportProgress,
                  const SpectralSourceContext* context);

    // Colour scale.
    void setColourMap (int map);
    int getGradientStopCount() const noexcept { return (int) gradientStops.size(); }
    int addGradientStop (float x);
    void moveGradientStop (int index, float x);
    void removeGradientStop (int index);
    bool isCustomGradient() const noexcept { return customGradient; }
    void setCustomGradient (bool on);
    void rebuildGradientTable();

    /** The colour scale at x: the baked gradient's entry, or the named map's colour. */
    std::uint32_t colourScaleAt (float x) const;

    int getBuiltColourMap() const noexcept { return builtColourMap; }
    const std::vector<std::uint32_t>& getColourTable() const noexcept { return colourTable; }

    /** Asks for new images after a look change (the render worker picks them up). */
    void requestRender();

private:
    int builtColourMap = 0;
    std::vector<SpectralGradientStop> builtStops;
    std::vector<std::uint32_t> colourTable;
};
} // namespace velmora::spectral

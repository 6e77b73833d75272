#pragma once

#include "engine/dsp/Fft.h"
#include "engine/voice/TwoSlot.h"
#include "engine/voice/VowelTemplateTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The per-hop voice analyser: a stream of mono samples in, one Frame per hop out.

    Each hop looks at the newest 1024 samples: level, clipping, brightness, air, spectral flux and transients
    here; the pitch period and growl, the vowel envelope with formants, jaw and tongue, and the match against
    taught vowel templates in its stages. pushSample, analyse and analyseBlock run on one thread and allocate
    nothing; the settings below are written from the message thread one atomic store at a time and read once
    per hop. A vowel bank is installed with installVowelBank (message thread).
*/
class PitchTracker
{
public:
    /** One hop's analysis. A value the hop did not compute keeps its default: pitch 0, jaw, tongue,
        formants, reso and the vowel match -1.
    */
    struct Frame
    {
        std::int64_t samplePos = 0;
        float pitchNote = 0.0f;
        float pitchConfidence = 0.0f;
        float rms = 0.0f;
        float peak = 0.0f;
        std::int32_t peakIndex = 0;
        float jaw = -1.0f;
        float tongue = -1.0f;
        float brightness = 0.0f;
        float air = 0.0f;
        float growl = 0.0f;
        float reso = -1.0f;
        float punch = 0.0f;
        float punchHz = 0.0f;
        float clip = 0.0f;
        float f1Hz = -1.0f;
        float f2Hz = -1.0f;
        float shape[16] {};
        bool hasShape = false;
        float fastShape[16] {};
        bool hasFastShape = false;
        float fastCentroid = 0.5f;
        std::int32_t vowelLabel = -1;
        float vowelTongue = -1.0f;
        float vowelJaw = -1.0f;
        float vowelMargin = 0.0f;
        float vowelConfidence = 0.0f;
        float vowelStability = 0.0f;
    };

    static constexpr int windowSize = 1024;
    static constexpr int ringSize = 2048;

    PitchTracker();
    ~PitchTracker();

    /** Restarts the sample intake for a rate and hop (64..1024); the tracking state carries over. */
    void prepare (double sampleRate, int hop);

    /** Takes one sample; true when a hop is due. */
    bool pushSample (float x) noexcept;

    /** Analyses the newest 1024 samples; call when pushSample said a hop is due. */
    Frame analyse() noexcept;

    /** Pushes a block and appends one frame for every hop that falls due (for offline work). */
    void analyseBlock (const float* samples, int numSamples, std::vector<Frame>& frames);

    /** Message thread: copies a bank into the idle slot and publishes it (nothing when it is empty). */
    void installVowelBank (const VowelTemplateTable& bank);

    /** The published bank's index: 0, 1, or -1 for none. */
    int getActiveBank() const noexcept { return vowelBanks.getActive(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getHop() const noexcept { return hop; }
    int getDecimation() const noexcept { return decimation; }
    /** max (decimation, decimationOverride), limited to 1..8. */
    int getEffectiveDecimation() const noexcept;
    int getMinLag() const noexcept { return minLag; }
    int getMaxLag() const noexcept { return maxLag; }
    std::int64_t getSamplesPushed() const noexcept { return samplesPushed; }

    // Settings (message thread writes, one store each)
    std::atomic<bool> fastShapes { false };
    std::atomic<int> levelWindow { 1024 };
    std::atomic<int> decimationOverride { 1 };
    std::atomic<float> clipThreshold { 0.7f };
    std::atomic<float> jawLoHz { 250.0f }, jawHiHz { 900.0f };
    std::atomic<float> tongueLoHz { 700.0f }, tongueHiHz { 2500.0f };
    std::atomic<float> templateLock { 0.8f };
    std::atomic<float> expectF2LoHz { 700.0f }, expectF2HiHz { 2500.0f };
    std::atomic<float> brightnessLo { 0.0f }, brightnessHi { 1.0f };

    class PeriodStage;
    class FormantStage;

private:
    void analyseSpectrum (Frame& frame) noexcept;
    void runTransientDetector (Frame& frame) noexcept;
    void runFormantGate (Frame& frame) noexcept;

    double sampleRate = 44100.0;
    int hop = 256;
    int decimation = 1;
    int minLag = 44, maxLag = 630;

    // Sample intake
    std::array<float, ringSize> inputRing {};
    int inputWrite = 0, inputFill = 0;
    std::array<float, ringSize> decimatedRing {};
    int decimatedWrite = 0, decimatedFill = 0, decimationPhase = 0;
    std::array<float, 9> filterHistory {};
    std::int64_t samplesPushed = 0;
    int hopCounter = 0;

    // Per-hop work
    std::array<float, windowSize> window {};
    std::array<float, windowSize> decimatedWindow {};
    std::array<float, windowSize> spectrumRe {}, spectrumIm {};
    std::array<float, windowSize> hann {};
    Fft fft { 10 };

    // Carried from hop to hop
    float slowPeak = 0.0f;
    float levelFollow = 0.0f;
    int steadyCount = 0;
    std::array<float, 513> previousSpectrum {};
    bool havePreviousSpectrum = false;
    float spectralFlux = 0.0f;
    float spectralCentroidHz = 0.0f;
    int punchState = -1;
    float punchPeakFlux = 0.0f, punchPeakHz = 0.0f;
    float fluxBaseline = 0.0f;
    int punchCooldown = 0;
    int unvoicedCount = 999;
    int voicedRun = 999;

    TwoSlot<VowelTemplateTable> vowelBanks;
    std::unique_ptr<PeriodStage> period;
    std::unique_ptr<FormantStage> formants;

    JUCE_DECLARE_NON_COPYABLE (PitchTracker)
};

} // namespace velmora::engine

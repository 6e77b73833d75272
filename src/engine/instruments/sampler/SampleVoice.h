#pragma once

#include "engine/instruments/sampler/SampleData.h"
#include "engine/instruments/synth/VoiceFilter.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Catmull-Rom interpolation between y0 and y1 at t (0..1), with the outer neighbours ym1 and y2. */
inline float cubicInterpolate (float ym1, float y0, float y1, float y2, float t) noexcept
{
    return y0 + t * (0.5f * (y1 - ym1)) + t * t * (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
           + t * t * t * (1.5f * (y0 - y1) + 0.5f * (y2 - ym1));
}

//==============================================================================
/** One note of one SampleData: the sample-playback voice of the sampler and of the kit.

    It has a hold envelope, pitch glide, pitch drop, smoothed bend, a stepped-pitch mode, forward and
    ping-pong loops (a forward loop reads its crossfade region from the record), three read qualities,
    the VoiceFilter, pan, and a 3 ms retrigger tail that fades the old sound when a sounding voice is
    started again.

    The owner writes the settings below directly and calls the operations, all on the audio thread
    (settings may also be written before playback starts). The voice only reads its SampleData. It
    never allocates, locks or blocks while rendering, and it sanitises its settings at the start of
    every block, so settings that are not finite never reach the output.

    Lifetime: sample is re-pointed by the owner every block. tailSample keeps pointing at the record
    it was captured from for up to tailSeconds of output; an owner that retires replaced records must
    keep them alive at least that long after the last block that used them, not only for two blocks
    (blocks may be shorter than the tail).
*/
class SampleVoice
{
public:
    enum class EnvelopeState
    {
        idle = 0,
        attack = 1,
        hold = 2,
        decay = 3,
        sustain = 4,
        release = 5
    };

    enum class Quality
    {
        linear = 0, ///< "Linear"
        cubic = 1, ///< "Cubic"
        clean = 2 ///< "Clean": band-limited levels when pitched up
    };

    enum class StepMode
    {
        off = 0, ///< continuous pitch
        smoothed = 1, ///< pitch quantised to stepSize, glides between steps
        retrigger = 2 ///< pitch quantised to stepSize, each new step restarts the sound
    };

    static constexpr double tailSeconds = 0.003;
    static constexpr double fastReleaseSeconds = 0.003;

    SampleVoice() = default;

    /** Stores the output rate and prepares the filter (allocates: not on the audio thread). */
    void prepare (double newSampleRate);

    /** Starts a note (velocity 0..127); a sounding voice leaves a retrigger tail. */
    void startNote (int midiNote, int velocity) noexcept;

    /** Copies the sounding voice into its retrigger tail (nothing unless it is active, has a sample and
        its envelope is above 0.0001).
    */
    void captureTail() noexcept;

    /** Stores baseCutoff and hands it (clamped) to the filter. */
    void setCutoff (double hz) noexcept;

    /** Enters release; fast releases end within 3 ms (choke, steal). */
    void startRelease (bool fast) noexcept;

    /** Adds numSamples of the voice into the two buffers. */
    void render (float* left, float* right, int numSamples) noexcept;

    bool isTailRunning() const noexcept { return tailRemaining > 0; }

    //==============================================================================
    // Envelope settings (seconds; sustain 0..1)
    double attack = 0.005, hold = 0.0, decay = 0.1, sustain = 1.0, release = 0.05;

    // Source
    const SampleData* sample = nullptr;
    double sampleRate = 44100.0;

    // Note
    int note = 60;
    float velocityGain = 1.0f;
    bool active = false;

    // Transpose
    int octave = 0, semitones = 0;

    // Playback
    double position = 0.0;
    bool forward = true, reachedEnd = false;
    Quality quality = Quality::cubic;
    EnvelopeState envState = EnvelopeState::idle;
    double envLevel = 0.0, holdCount = 0.0;
    bool fastRelease = false;

    // Filter
    VoiceFilter filter;
    double baseCutoff = 20000.0;
    double pressureToCutoff = 0.0, slideToCutoff = 0.0; ///< octave scales
    double filterMix = 1.0;

    // Output
    float targetGain[2] = { 1.0f, 1.0f };
    float currentGain[2] = { 1.0f, 1.0f };
    double bendTarget = 0.0, bendSmoothed = 0.0; ///< semitones
    double pressureToLevel = 0.0;

    // Retrigger tail
    const SampleData* tailSample = nullptr;
    double tailPosition = 0.0, tailStep = 1.0;
    bool tailForward = true;
    float tailGain = 0.0f, tailGainLeft = 0.0f, tailGainRight = 0.0f;
    int tailRemaining = 0, tailLength = 1;

    // Pitch
    double step = -1.0, stepSmoothed = 0.0; ///< playback increment of the last block; -1 before the first
    double glidePitch = 60.0, glideTime = 0.0;
    double dropAmount = 0.0, dropTime = 0.0, dropElapsed = 0.0;
    double tuneOffset = 0.0;
    bool pitchReceived = false;
    StepMode stepMode = StepMode::off;
    double stepSize = 1.0, stepPitch = 0.0;
    int stepIndex = 0;
    int mipLevel = 0;
    double pitchInput = 0.0; ///< per-note pitch in semitones
    double pan = 0.5; ///< 0..1, 0.5 centre
    double cutoffSmoothed = 20000.0;
    double pressure = 0.0, slide = 0.0;
    bool pressureReceived = false, slideReceived = false;

private:
    struct StereoValue
    {
        float left = 0.0f, right = 0.0f;
    };

    /** Per-block values the sample loop reads. */
    struct BlockPlan
    {
        double stepNew = 1.0;
        bool hardEnd = false;
        double limit = 0.0;
        double panLeft = 1.0, panRight = 1.0;
        double attackIncrement = 1.0, holdSamples = 0.0, decayCoefficient = 0.0;
        double releaseCoefficient = 0.0, fastReleaseCoefficient = 0.0;
        double levelScale = 1.0; ///< 2^-mipLevel
        int64_t levelLoopStart = 0, levelLoopEnd = 1; ///< the loop in the level's samples
    };

    void sanitiseSettings() noexcept;
    BlockPlan planBlock (int numSamples) noexcept;
    void restartFromStepChange() noexcept;
    void advanceEnvelope (const BlockPlan& plan) noexcept;
    void addTailSample (float& left, float& right) noexcept;
    void addTailOnly (float* left, float* right, int from, int to) noexcept;
    void advancePosition (double increment) noexcept;

    StereoValue readAt (double readPosition, const BlockPlan& plan) const noexcept;
    StereoValue readDirect (int64_t j, float t) const noexcept;
    StereoValue readLooped (int64_t j, float t) const noexcept;
    StereoValue readBandLimited (double readPosition, const BlockPlan& plan) const noexcept;
};

} // namespace velmora::engine

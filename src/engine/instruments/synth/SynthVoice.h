#pragma once

#include "model/notes/types/Maths.h"

#include "engine/dsp/Wavetable.h"
#include "engine/instruments/synth/SynthEffectChains.h"
#include "engine/instruments/synth/SynthEnvelopes.h"
#include "engine/instruments/synth/SynthModulation.h"
#include "engine/instruments/synth/VoiceFilter.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** How the unison copies spread between -1 and 1. */
enum class UnisonMode
{
    linear = 0,
    squared = 1,
    root = 2,
    random = 3
};

/** Pitch offsets of the side copies (semitones). */
enum class StackMode
{
    none = 0,
    octaveUp = 1, ///< +12 on odd copies
    octaves = 2, ///< +12 / -12
    fifthOctave = 3, ///< +7 / +12
    subCentre = 4, ///< centre copies an octave down
    power = 5, ///< 0, 7, 12
    major = 6, ///< 0, 4, 7
    minor = 7, ///< 0, 3, 7
    wide = 8 ///< 0, 12, 19, 24
};

/** Wave shaping of an oscillator's phase or value. */
enum class ShapeMode
{
    none = 0,
    sync = 1,
    bend = 2,
    squeeze = 3,
    mirror = 4,
    fold = 5,
    crush = 6
};

/** How an oscillator is modulated by the other one (or the sub). */
enum class CrossMode
{
    none = 0,
    phase = 1, ///< phase modulation by the other oscillator
    am = 2,
    ring = 3,
    subPhase = 4 ///< phase modulation by the sub oscillator
};

enum class NoiseColour
{
    white = 0,
    pink = 1,
    brown = 2,
    blue = 3
};

//==============================================================================
/** One unison copy of an oscillator as the last rebuild left it. */
struct UnisonVoice
{
    double ratio = 1.0; ///< frequency ratio to the oscillator
    double position = 0.0; ///< -1..1 after shaping
    float gainLeft = 0.7071f, gainRight = 0.7071f;
    bool isCentre = true;
};

/** One of a voice's two wavetable oscillators with up to 16 unison copies. */
struct SynthOscillator
{
    static constexpr int maxUnison = 16;

    const Wavetable* table = nullptr; ///< shared, owned by the engine
    bool enabled = true;
    double level = 1.0, pan = 0.0, fine = 0.0;
    int octave = 0, semitones = 0;

    int unisonCount = 1;
    double detune = 25.0, blend = 0.75, width = 1.0;
    int unisonMode = toInt (UnisonMode::linear), stackMode = toInt (StackMode::none);
    double falloff = 0.0;

    double wtPosition = 0.0, wtPositionCurrent = -1.0, wtSpread = 0.0;

    bool unisonDirty = true;
    int activeCount = 1;
    std::array<UnisonVoice, maxUnison> unison {};
    std::array<double, maxUnison> phases {};
    std::array<double, maxUnison> randomOffsets { { 0.3, 0.6, 0.45, 0.8, 0.2, 0.7, 0.5, 0.35, 0.65, 0.25, 0.55, 0.75,
                                                    0.4, 0.15, 0.85, 0.5 } };
    std::array<double, 2> lowCutState {};
    double detuneMod = 0.0, blendMod = 0.0, widthMod = 0.0;

    double phase = 0.0, phaseRandom = 0.0;

    int shapeMode = toInt (ShapeMode::none), crossMode = toInt (CrossMode::none);
    double shapeAmount = 0.0, crossAmount = 0.0;
    double shapeAmountPrev = -1.0, crossAmountPrev = -1.0;

    std::array<double, maxUnison> foldState {};
    std::array<std::array<double, 7>, maxUnison> foldHistory {};
    float crossValue = 0.0f;
    std::array<double, 4> dcState {}; ///< input left, output left, input right, output right
};

//==============================================================================
/** One voice of the built-in synth: two wavetable oscillators with unison, a sub oscillator, noise,
    the multimode filter, amplitude and filter envelopes, four LFOs and the modulation routes, the
    voice's insert effects and its send.

    The engine owns the voices, writes their settings (plain fields, between render calls), feeds them
    notes and expression, and calls render() on the audio thread. Nothing here allocates or locks, and
    whatever the settings, the voice adds only finite samples to its buffers.
*/
class SynthVoice
{
public:
    SynthVoice() = default;

    /** Stores the rate, resets the envelopes and the filter, and seeds the voice's random numbers. */
    void prepare (double newSampleRate);

    /** The seed of the voice's random numbers at prepare() (0: one taken from the voice's address). The
        engine gives each voice its own fixed seed, so that two engines with the same settings and notes
        render the same.
    */
    uint32_t randomSeed = 0;

    /** Starts a note (velocity 0..127): legato when the voice still sounds, a soft retrigger when it
        is releasing, else a fresh start.
    */
    void noteOn (int newNote, int velocity127) noexcept;

    /** Releases the note. */
    void noteOff() noexcept;

    /** Ends the note within about 3 ms (a silent voice goes idle at once). */
    void stopFast() noexcept;

    /** Silences the voice at once. */
    void kill() noexcept;

    /** Adds numSamples of the voice into left and right (and into the send buffers when set). */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Rebuilds the unison copies of oscillator 0 (A) or 1 (B) from its settings and modulation. */
    void rebuildUnison (int oscillator) noexcept;

    void setFilterDrive (double d) noexcept;
    void setFilterResonance (double r) noexcept;
    void setFilterCutoff (double hz) noexcept;

    /** Per-note expression with its received flag (kept for the next note-on when it comes first). */
    void setBend (double bendSemitones) noexcept;
    void setPressure (double value01) noexcept;
    void setSlide (double value01) noexcept;
    void setPan (double value01) noexcept;
    void clearReceivedFlags() noexcept { receivedBend = receivedPressure = receivedSlide = receivedPan = false; }

    bool isActive() const noexcept { return active; }
    bool isReleasing() const noexcept { return active && amp.state == SynthEnvelopeState::release; }
    int getNote() const noexcept { return note; }

    //==============================================================================
    // Settings the engine writes.
    SynthAmpEnvelope amp;
    SynthFilterEnvelope filterEnv;
    SynthVoiceModulation modulation;
    VoiceFilter filter;
    std::array<SynthOscillator, 2> osc;

    const Wavetable* subTable = nullptr;
    bool subEnabled = false;
    int subOctave = -1;
    double subLevel = 0.5, subPan = 0.0;
    int filterRoute = 15; ///< bit 0 A, bit 1 B, bit 2 sub, bit 3 noise
    bool noiseEnabled = false;
    int noiseColour = toInt (NoiseColour::white);
    double noiseLevel = 0.3, noisePan = 0.0;

    int octave = 0, semitones = 0;
    double phaseRandom = 1.0, startPhase = 0.0;
    double tuning = 440.0;
    double glideTime = 0.0;

    /** The effect configuration the engine holds for this render call (null: no effects). */
    const SynthEffectConfig* effects = nullptr;

    /** The engine's send buffers for this render call (null when the send is off). */
    float* sendLeft = nullptr;
    float* sendRight = nullptr;

    //==============================================================================
    // Note state, readable by the engine and the tests.
    int note = 60;
    float velocity = 0.0f;
    bool active = false;
    double perNoteBend = 0.0;
    double pressure = 0.0, slide = 0.0, pan = 0.5;
    double glidedPitch = 60.0;
    double timeSinceNoteOn = 0.0, timeSinceRelease = -1.0;
    bool receivedBend = false, receivedPressure = false, receivedSlide = false, receivedPan = false;

private:
    /** What one oscillator works out once per render call. */
    struct OscBlock
    {
        bool plays = false;
        const Wavetable* table = nullptr;
        int frames = 1;
        int count = 1;
        std::array<double, SynthOscillator::maxUnison> inc {};
        std::array<int, SynthOscillator::maxUnison> level {};
        double firstInc = 0.0;
        double lowCut = 0.0;
        double posStart = 0.0, posStep = 0.0;
        double shapeStart = 0.0, shapeStep = 0.0;
        double crossStart = 0.0, crossStep = 0.0;
        float gainLeft = 0.0f, gainRight = 0.0f;
        double syncLimit = 1.0, window = 0.02, maxIndex = 1.0e9;
        bool useShaped = false;
        bool dcBlock = false;
        bool fast = false; ///< rendered a chunk at a time, copy by copy (no cross modulation either way)
    };

    /** How the voice mixes its sources in one render call. */
    struct MixBlock
    {
        float voiceLeft = 1.0f, voiceRight = 1.0f, subLeft = 1.0f, subRight = 1.0f, noiseLeft = 1.0f, noiseRight = 1.0f;
        float subGain = 0.0f, noiseGain = 0.0f, filterMix = 1.0f, levelMultiplier = 1.0f;
        double subInc = 0.0;
        int subMip = 0;
        bool subRuns = false, subHeard = false, runFilterEnv = false;
        bool sending = false;
        float sendTarget = 0.0f;
    };

    /** The render loop when every playing oscillator runs chunk by chunk and no insert effect runs:
        each stage takes a whole chunk at a time, with the same result as the sample loop.
    */
    void renderByChunks (const OscBlock (&blocks)[2], const MixBlock& mix, float* left, float* right, int n) noexcept;

    /** After an output sample that is not finite: restarts the voice's filters and oscillator states. */
    void resetAfterBadSample() noexcept;

    void setupOscillatorBlock (int index, double voicePitch, const SynthVoiceControls& controls, double subInc,
                               OscBlock& block) noexcept;
    float readShaped (const SynthOscillator& o, const OscBlock& b, int copy, double r, double position,
                      double amount) noexcept;
    void renderOscillatorSample (int index, OscBlock& block, double t, float crossInput, float& outLeft,
                                 float& outRight) noexcept;
    void renderOscillatorChunk (int index, const OscBlock& block, int firstSample, int count, float* outLeft,
                                float* outRight) noexcept;

    static constexpr int chunkSize = 64;
    float nextNoise() noexcept;
    double random() noexcept { return rng.next(); }

    double sampleRate = 44100.0;
    SynthSmoothing smoothing;
    SynthRandom rng;
    SynthInsertEffects inserts;

    double subPhase = 0.0;
    float subOutput = 0.0f;
    std::array<double, 3> noiseState {};
    double previousNoise = 0.0;

    double driveSetting = 0.0, resonanceSetting = 0.0;
    double appliedDrive = -1.0, appliedResonance = -1.0;

    float currentSend = 0.0f;
    bool sendFirstBlock = true;
};

} // namespace velmora::engine

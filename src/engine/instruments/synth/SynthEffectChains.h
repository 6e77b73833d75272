#pragma once

#include "engine/instruments/synth/FdnReverb.h"
#include "engine/instruments/synth/SynthEffects.h"

#include <array>
#include <atomic>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The two smoothing coefficients of the synth's voices and master chain. */
struct SynthSmoothing
{
    float tone = 0.1f; ///< the shaper's 800 Hz tilt low-pass: 1 - e^(-2 pi 800 / rate)
    float parameter = 0.004f; ///< parameter glides: 1 - e^(-1 / (0.005 rate))

    /** The coefficients at a rate (raised to at least 8000 Hz). */
    static SynthSmoothing forRate (double sampleRate) noexcept;
};

/** The send level a voice writes into the engine's send buffers this block: p6 of list 1's send item
    plus the voice's modulation of it (when given), clamped to 0..1; -1 when the configuration has no
    send (or there is no configuration).
*/
float synthSendTarget (const SynthEffectConfig* config, const SynthEffectListModulation* list1Modulation) noexcept;

//==============================================================================
/** One shaper position of a chain: the working parameters of the block, the smoothed ones that
    follow them sample by sample, and a left and a right channel state.
*/
struct SynthShaperRunner
{
    ShaperParams working;
    ShaperParams smoothed;
    bool primed = false; ///< false until the smoothed parameters were first set from the working ones
    ShaperChannelState left, right;

    /** Channel states back to their first call; the next sample takes the working parameters. */
    void reset() noexcept;

    /** Moves the smoothed parameters towards the working ones (copies them on first use). */
    void smooth (float coefficient) noexcept;
};

//==============================================================================
/** The insert effects of one voice (list 0): each shaper runs on the voice's own signal after its
    amp envelope. Everything here is for the audio thread and allocates nothing.
*/
class SynthInsertEffects
{
public:
    /** For a fresh note: every channel state starts again and the next block takes its parameters
        without a glide.
    */
    void reset() noexcept;

    /** Once per block: the working parameters of each list-0 shaper, modulated by the voice's list-0
        values when they are given (the voice's effect-modulation flag is set).
    */
    void beginBlock (const SynthEffectConfig* config, const SynthEffectListModulation* list0Modulation) noexcept;

    /** One stereo sample through every list-0 shaper, in order. */
    void process (const SynthEffectConfig* config, float& left, float& right, const SynthSmoothing& smoothing) noexcept;

    const SynthShaperRunner& getRunner (int index) const noexcept { return runners[(size_t) index]; }

private:
    std::array<SynthShaperRunner, maxSynthEffectItems> runners;
};

//==============================================================================
/** The master chain of the engine (list 1), run on the mixed output of the voices, with the reverbs
    it uses and the stored modulation values.

    The reverbs are made on the message thread (createReverbsFor) and kept for the chain's life, one
    per list-1 position that has ever held a reverb; the audio thread finds them through atomic
    pointers. prepare() must not run while process() does (as for any prepareToPlay).
*/
class SynthMasterEffects
{
public:
    SynthMasterEffects() noexcept;
    ~SynthMasterEffects();

    SynthMasterEffects (const SynthMasterEffects&) = delete;
    SynthMasterEffects& operator= (const SynthMasterEffects&) = delete;

    /** Works out the smoothing coefficients and prepares every existing reverb at the rate. */
    void prepare (double sampleRate);

    /** Message thread: makes and prepares a reverb for every list-1 position whose prepared item is a
        reverb and that has none yet. Call it before publishing the configuration.
    */
    void createReverbsFor (const SynthEffectConfig& config, double sampleRate);

    /** The reverb of a list-1 position, or null. */
    FdnReverb* getReverb (int position) const noexcept;

    /** Audio thread, once per block: the list-1 modulation values of the voice that drives the chain
        (null gives zeros). From now on blocks use the stored values, also while no voice sounds.
    */
    void storeModulation (const SynthEffectListModulation* values) noexcept;

    /** Forgets the stored values: blocks run unmodulated until the next storeModulation(). */
    void clearStoredModulation() noexcept { hasStoredModulation = false; }

    bool hasModulation() const noexcept { return hasStoredModulation; }

    /** Audio thread: runs list 1 over the block in place. sendLeft and sendRight are the voices' send
        signal, or null when the send is off. Non-finite samples count as silence.
    */
    void process (const SynthEffectConfig& config, float* left, float* right, const float* sendLeft,
                  const float* sendRight, int numSamples) noexcept;

private:
    struct Position
    {
        SynthShaperRunner shaper;
        ShaperChannelState sendLeft, sendRight;
        float dryTarget = 1.0f, wetTarget = 0.0f, dry = 1.0f, wet = 0.0f;
        bool gainsPrimed = false;
        FdnReverb* reverb = nullptr; ///< the reverb this block configured
    };

    void beginBlock (const SynthEffectConfig& config) noexcept;

    SynthSmoothing smoothing;
    std::array<Position, maxSynthEffectItems> positions;
    std::array<std::unique_ptr<FdnReverb>, maxSynthEffectItems> reverbOwners;
    std::array<std::atomic<FdnReverb*>, maxSynthEffectItems> reverbs;
    SynthEffectListModulation storedModulation {};
    bool hasStoredModulation = false;
};

} // namespace velmora::engine

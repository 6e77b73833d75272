#pragma once

#include "model/notes/types/Maths.h"

#include "engine/instruments/synth/SynthEffects.h"
#include "engine/instruments/synth/SynthLfo.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Modulation sources of the synth's routes; every value is 0..1. */
enum class ModSource
{
    macro1 = 0,
    macro2 = 1,
    macro3 = 2,
    macro4 = 3,
    velocity = 4, ///< 1 - (1 - velocity response) x velocity amount
    pressure = 5, ///< pressure response
    slide = 6, ///< slide response
    filterEnv = 7, ///< also every value outside 0..13
    lfo1 = 8,
    lfo2 = 9,
    lfo3 = 10,
    lfo4 = 11,
    ampEnv = 12,
    pan = 13 ///< per-note pan response
};

constexpr int numModSources = 14;

/** Modulation targets. Each target sums the routes that reach it, after scaling depth x value by the
    target's factor (synthModTargetScale). Targets 64..159 address the effect parameters; all other
    values are ignored.
*/
enum class ModTarget
{
    cutoff = 0, ///< octaves, x10
    resonance = 1,
    drive = 2,
    oscADetune = 3, ///< cents, x100
    oscABlend = 4,
    oscAWidth = 5,
    level = 6, ///< x2, a power of two
    filterMix = 7,
    oscAPosition = 8,
    oscBPosition = 9,
    oscBDetune = 10, ///< cents, x100
    oscALevel = 11,
    oscBLevel = 12,
    subLevel = 13,
    noiseLevel = 14,
    oscAPan = 15,
    oscBPan = 16,
    voicePan = 17,
    subPan = 18,
    noisePan = 19,
    oscBBlend = 20,
    oscBWidth = 21,
    oscAPitch = 22, ///< semitones, x48
    oscBPitch = 23, ///< semitones, x48
    oscAShape = 24,
    oscBShape = 25,
    oscACross = 26,
    oscBCross = 27
};

constexpr int numModTargetSums = 28;

constexpr int modTargetFirstEffect = 64;

constexpr int modTargetLastEffect = 159;

/** The factor a target applies to depth x value. */
double synthModTargetScale (int target) noexcept;

/** The target of parameter p (0..7) of item k (0..5) of effect list l (0..1):
    64 + 48 (p >= 4) + 24 l + 4 k + (p mod 4).
*/
int synthEffectModTarget (int list, int item, int parameter) noexcept;

/** The list, item and parameter an effect target addresses; false for targets outside 64..159. */
bool decodeSynthEffectModTarget (int target, int& list, int& item, int& parameter) noexcept;

//==============================================================================
/** One modulation route: a source, a target, a depth, an optional response over the source's 0..1
    (33 values in 32 equal steps), and whether the source is taken as -1..1.
*/
struct SynthModRoute
{
    int source = toIndex (ModSource::macro1);
    int target = toIndex (ModTarget::cutoff);
    double depth = 0.0;
    bool bipolar = false;
    bool enabled = true;
    bool hasCurve = false;
    std::array<float, 33> curve {};
};

/** The response tables a voice reads, by index. */
enum class SynthResponseIndex
{
    velocity = 0,
    pressure = 1,
    slide = 2,
    pan = 3
};

constexpr int numResponseTables = 4;

//==============================================================================
/** What the voice knows at the start of a render call that its modulation reads. */
struct SynthModulationInput
{
    double velocity = 1.0; ///< 0..1
    double pressure = 0.0; ///< 0..1
    double slide = 0.0; ///< 0..1
    double pan = 0.5; ///< per-note pan 0..1
    double pitch = 60.0; ///< the voice pitch P in semitones (after glide and bend)
    double ampEnvLevel = 0.0;
    double filterEnvLevel = 0.0;
    double filterEnvAmount = 0.0; ///< octaves at level 1
    bool filterEnabled = false;
};

/** The voice's settings that shape its modulation; the engine's setters write them. */
struct SynthModulationSettings
{
    double baseCutoff = 20000.0; ///< Hz
    double keyTrack = 0.0; ///< 1 = an octave of cutoff per octave around note 60
    double pressureToCutoff = 0.0; ///< 0..1, full pressure opens 2 octaves
    double slideToCutoff = 0.0; ///< 0..1, full slide opens 2.5 octaves
    double velocityAmount = 1.0; ///< 0..1
    double velocityToCutoff = 0.0; ///< octaves at full velocity response
    double velocityCurvePower = 1.0; ///< exponents used while no response table is set
    double pressureCurvePower = 1.0;
    double slideCurvePower = 1.0;
    double resonanceSetting = 0.0;
    double driveSetting = 0.0;
    double filterMix = 1.0;
    double basePan = 0.0; ///< -1..1
};

/** The control values of one render call, worked out from the settings and the route sums. */
struct SynthVoiceControls
{
    /** The scaled route sums of targets 0..27 (cents, octaves and semitones already applied). */
    std::array<double, numModTargetSums> sums {};

    double sum (int target) const noexcept
    {
        return target >= 0 && target < numModTargetSums ? sums[(size_t) target] : 0.0;
    }

    /** Unison offsets per oscillator (0 = A, 1 = B): detune in cents, blend and width. */
    std::array<double, 2> detuneOffset {}, blendOffset {}, widthOffset {};

    double resonance = 0.0; ///< 0..1 for the filter
    double drive = 0.0; ///< 0..1 for the filter
    double filterMix = 1.0; ///< 0..1
    double levelMultiplier = 1.0; ///< 2^-10 .. 4
    double pan = 0.0; ///< voice pan -1..1
    bool hasCutoff = false; ///< the filter is on and cutoff holds its value
    double cutoff = 20000.0; ///< Hz, 20..20000

    /** True when a unison setting moved far enough from the stored offsets to rebuild the unison:
        detune by more than 0.001 cents, blend or width by more than 0.0001.
    */
    bool unisonMoved (int oscillator, double storedDetune, double storedBlend, double storedWidth) const noexcept;
};

//==============================================================================
/** The control side of a synth voice: its four LFOs, the response curves of velocity, pressure,
    slide and pan, the modulation routes, and the values they give the voice's filter, level, pan,
    unison, oscillators and effects once per render call.

    The engine writes the settings, macros, LFO settings, response-table slots and (through
    applyModRoutesToVoice) the routes; the voice calls noteOn() and processBlock() on the audio
    thread. Nothing here allocates or locks. Routes whose source, target or curve are out of range,
    and settings, depths or tables that are not finite, never make a control value non-finite.
*/
class SynthVoiceModulation
{
public:
    static constexpr int maxRoutes = 16;
    static constexpr int numLfos = 4;

    //==============================================================================
    SynthModulationSettings settings;
    std::array<double, 4> macros {};
    std::array<SynthLfo, numLfos> lfos;
    std::array<const SynthCurveTableSlot*, numResponseTables> responseTables { { nullptr, nullptr, nullptr, nullptr } };

    std::array<SynthModRoute, maxRoutes> routes;
    int routeCount = 0;
    bool usesFilterEnvSource = false; ///< some route reads the filter envelope: it must run

    //==============================================================================
    /** Per-voice results of the last render call. */
    std::array<SynthEffectListModulation, numSynthEffectLists> effectModulation {};
    bool effectModulated = false; ///< some route reached an effect parameter
    bool panRouted = false; ///< a pan-source route drives one of the pan targets

    double cutoffSmoothed = 20000.0;
    bool firstBlock = true;

    //==============================================================================
    /** Note-on: the LFOs restart as SynthLfo::noteOn says, and the cutoff glide starts again from the
        base cutoff (without smoothing on a fresh start).
    */
    void noteOn (bool freshStart, SynthRandom& random) noexcept;

    /** The response of expression index 0..3 at x (clamped to 0..1): the published table when there
        is one, else x^power (x for power 1).
    */
    double responseCurve (int index, double x, double power) const noexcept;

    /** The velocity source: 1 - (1 - velocity response) x velocity amount. */
    double velocitySource (double velocity) const noexcept;

    /** Once per render call of numSamples samples: runs the LFOs, sums the enabled routes and works
        out the control values (smoothing the cutoff over the call).
    */
    SynthVoiceControls processBlock (const SynthModulationInput& input, int numSamples, double sampleRate,
                                     SynthRandom& random) noexcept;

    /** The effect modulation values of one list for this block, or null when no route reached an
        effect parameter.
    */
    const SynthEffectListModulation* getEffectModulation (int list) const noexcept
    {
        return effectModulated && list >= 0 && list < numSynthEffectLists ? &effectModulation[(size_t) list] : nullptr;
    }

private:
    /** The expression responses of this block: velocity, pressure, slide, pan. */
    using Responses = std::array<double, numResponseTables>;

    static double response (const float* table, double x, double power) noexcept;
    Responses computeResponses (const SynthModulationInput& input) const noexcept;
    void sumRoutes (const std::array<double, numModSources>& sourceValues, SynthVoiceControls& controls) noexcept;
    void applySums (const SynthModulationInput& input, const Responses& responses, int numSamples, double sampleRate,
                    SynthVoiceControls& controls) noexcept;
};

/** Copies the first min (count, 16) routes into the voice and notes whether any of them (enabled or
    not) reads the filter envelope. The voice then marks both oscillators' unison for a rebuild. Call
    it where the voice is not rendering (on the audio thread between render calls, or before the
    audio starts).
*/
void applyModRoutesToVoice (SynthVoiceModulation& voice, const SynthModRoute* routes, int count) noexcept;

} // namespace velmora::engine

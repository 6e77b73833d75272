#pragma once

#include "engine/instruments/synth/SynthLfo.h"
#include "engine/instruments/synth/SynthModulation.h"
#include "engine/instruments/synth/VoiceFilter.h"
#include "engine/instruments/synth/WavetableSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The settings of one of the synth's four LFOs. */
struct SynthLfoSettings
{
    int shape = toInt (SynthLfoShape::custom);
    int division = 4; ///< 0..10: 16, 8, 4, 2, 1, 2/3, 1/2, 1/3, 1/4, 1/6, 1/8 beats per cycle
    int mode = 0; ///< 1 = one-shot
    bool sync = true;
    bool retrigger = true;
    double rate = 2.0; ///< Hz when not synced
    double startPhase = 0.0;
    double smoothing = 0.0;
};

/** Beats per LFO cycle of a sync division (clamped to 0..10). */
double synthLfoDivisionBeats (int division) noexcept;

//==============================================================================
/** The output level of the initial patch. Its voice peaks at 0.596 of full scale before the level, so sixteen
    voices at full velocity, all in phase at the top of their attack, sum to 0.758 here: below the soft clipper's
    knee (0.8), with a single note at about -26.5 dBFS. The level is fixed: it does not follow the number of voices.
*/
constexpr double initialSynthLevelDb = -22.0;

/** The level of a saved state that names none: what such a state has always been read as. */
constexpr double unnamedSynthLevelDb = -8.0;

//==============================================================================
/** The engine-wide settings of the built-in synth that every voice mirrors. */
struct BuiltInSynthSettings
{
    // amplitude envelope: times and sustain stored as given (the voices use them limited)
    double attack = 0.005, hold = 0.0, decay = 0.1, sustain = 0.7, release = 0.05, releaseCurve = 5.0;

    // filter
    bool filterEnabled = false;
    int filterType = toIndex (FilterType::lowPass24);
    double cutoff = 20000.0, resonance = 0.0, drive = 0.0, filterMix = 1.0, keyTrack = 0.0;
    double filterEnvAmount = 0.0, filterEnvAttack = 0.005, filterEnvDecay = 0.2, filterEnvSustain = 0.0,
           filterEnvRelease = 0.1;

    // expression
    double velocityAmount = 1.0, velocityToCutoff = 0.0, pressureToCutoff = 0.0, slideToCutoff = 0.0;
    double pressureCurve = 1.0, slideCurve = 1.0, velocityCurve = 1.0;

    // pitch and tone
    double glide = 0.0; ///< seconds
    int octave = 0, semitones = 0;
    double tuning = 440.0; ///< Hz of A4
    double startPhase = 0.0, phaseRandom = 1.0;

    // sub and noise
    bool subEnabled = false;
    int subOctave = -1;
    int subShape = 0; ///< 0 sine, 1 triangle, 2 saw, 3 square
    double subLevel = 0.5, subPan = 0.0;
    bool noiseEnabled = false;
    int noiseColour = 0;
    double noiseLevel = 0.3, noisePan = 0.0;
    int filterRoute = 15; ///< bit 0 A, bit 1 B, bit 2 sub, bit 3 noise: through the filter

    double pan = 0.0; ///< voice pan -1..1
    double levelDb = initialSynthLevelDb; ///< output level
};

/** The stored settings of one oscillator (0 = A, 1 = B). */
struct SynthOscSettings
{
    bool enabled = true;
    double level = 1.0, pan = 0.0;
    int octave = 0, semitones = 0;
    double fine = 0.0;
    int unisonVoices = 1;
    double detune = 25.0, blend = 0.75, width = 1.0;
    int unisonMode = 0, unisonStack = 0;
    double falloff = 0.0, wtPosition = 0.0, wtSpread = 0.0, phase = 0.0, phaseRandom = 1.0;
    int shapeMode = 0;
    double shapeAmount = 0.0;
    int crossMode = 0;
    double crossAmount = 0.0;
    juce::uint32 rebuilds = 0; ///< raised by every change after which the voices rebuild their unison
};

/** How many of the engine's settings host automation moves (BuiltInSynthEngine::AutomatedSetting). */
constexpr int numAutomatedSynthSettings = 20;

/** Everything the voices copy from the engine: handed to the audio thread as one record. */
struct SynthParameterStore
{
    BuiltInSynthSettings engine;
    std::array<SynthOscSettings, 2> osc;
    std::array<double, 4> macros {};
    std::array<SynthLfoSettings, SynthVoiceModulation::numLfos> lfos;
    std::array<SynthModRoute, SynthVoiceModulation::maxRoutes> routes {};
    int routeCount = 0;
    juce::uint32 routeChanges = 0; ///< raised by every change of the routes
    /** Per automated setting, how many of the values host automation sent this record holds: the audio thread
        plays a newer one over it. */
    std::array<juce::uint32, numAutomatedSynthSettings> automationTaken {};

    SynthParameterStore()
    {
        osc[1].enabled = false;
        osc[1].phaseRandom = 0.0;
    }
};

//==============================================================================
/** Hands the parameter store from its one writer (the message thread) to the audio thread: a triple
    buffer, so that the writer never waits and the audio thread always picks up a whole record, at the
    start of a block.
*/
class SynthSettingsHandover
{
public:
    /** Writer: hands over a copy of the store; no allocation, no lock. */
    void publish (const SynthParameterStore& store) noexcept
    {
        buffers[(size_t) back] = store;
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    /** Audio thread: the newest record when one arrived since the last call, else null. */
    const SynthParameterStore* takePending() noexcept
    {
        if ((middle.load (std::memory_order_acquire) & freshBit) == 0)
            return nullptr;

        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return &buffers[(size_t) front];
    }

private:
    static constexpr int freshBit = 4, indexMask = 3;

    std::array<SynthParameterStore, 3> buffers;
    int back = 0, front = 1;
    std::atomic<int> middle { 2 };
};

} // namespace velmora::engine

/*
 * Builds the voices and carries settings from the message thread's store into them. The
 * constructor installs tables and settings directly; after that, takePendingSettings() copies a
 * newly published store into live, spreads it over the voices and marks the oscillators whose
 * unison must be rebuilt. LFO rates depend on both live and the tempo, so writeLfosIntoVoices()
 * runs when either changes. prepareToPlay() resets the note bookkeeping and the gain smoothing for
 * a sample rate, and releaseResources() silences the voices.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// Length of one LFO cycle in quarter-note beats; lfoRate() divides by it, so no entry may be 0.
// Indices outside the table take its nearest end: -3 gives 16 beats, 99 gives 0.125.
double synthLfoDivisionBeats (int division) noexcept
{
    static constexpr double beats[] = { 16.0, 8.0, 4.0, 2.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    return beats[std::clamp (division, 0, 10)];
}

//==============================================================================
BuiltInSynthEngine::BuiltInSynthEngine()
{
    for (auto& voice : state.voices)
        voice = std::make_unique<SynthVoice>();

    // -1 means that the slot holds no note. The array's own zeros would not do, because 0 is a
    // valid MIDI note.
    state.voicing.voiceNote.fill (-1);

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *state.voices[(size_t) v];

        for (int r = 0; r < numResponseTables; ++r)
            voice.modulation.responseTables[(size_t) r] = state.lfos.getResponseTableSlot (r);

        // The factor v + 1 keeps voice 0 from getting a zero seed. The constant is odd, so the
        // wrapped products all differ; voice 1, for example, gets 0x3C6EF372.
        voice.randomSeed = 0x9E3779B9u * (uint32_t) (v + 1);
        voice.prepare (state.sampleRate);
    }

    state.send.sendLeft.assign ((size_t) sendBufferSize, 0.0f);
    state.send.sendRight.assign ((size_t) sendBufferSize, 0.0f);

    // Default LFO shape: down, up, down.
    const CurvePointList defaultCurve { CurvePoint (0.0, -1.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, -1.0) };

    for (int i = 0; i < numLfos; ++i)
        state.lfos.setLfoShapePoints (defaultCurve, i);

    // No audio thread runs yet: install everything now (oscillator A's table comes with its build).
    state.installInitialTables();

    // Moves the counter away from liveRouteChanges, which starts at 0, so that the first
    // takePendingSettings() applies the routes and marks both oscillators. It must come before
    // applySettings(), which hands the store over.
    ++state.store.routeChanges;
    applySettings (state.store.engine);
    state.takePendingSettings();
}

BuiltInSynthEngine::~BuiltInSynthEngine() = default;

void BuiltInSynthEngine::State::takePendingTables() noexcept
{
    wavetables.takePendingTables();
    lfos.takePendingTables();
}

void BuiltInSynthEngine::State::installInitialTables() noexcept { takePendingTables(); }

//==============================================================================
void BuiltInSynthEngine::prepareToPlay (double newSampleRate, int /*maxBlockSize*/)
{
    // A rate that is NaN, infinite, zero or negative falls back to 44100, since the recovery
    // coefficient below divides by it.
    state.sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    state.masterEffects.prepare (state.sampleRate);

    // An oscillator whose very first table is still being built would play nothing: that build is
    // waited for here, before the audio starts, and never on the audio thread.
    state.wavetables.waitForFirstTables();

    for (auto& voice : state.voices)
        voice->prepare (state.sampleRate);

    state.voicing.voiceNote.fill (-1);
    state.voicing.keyDown.fill (false);
    // Starts at the target level, so the first block does not glide there from an earlier one.
    state.outputGain.currentGain = state.outputGain.targetGain.load();
    state.outputGain.chordGain = 1.0f;
    // Per-sample coefficient of an exponential approach with a time constant of 0.1 s. At 48000 Hz
    // it is 1 - exp(-1/4800), about 0.000208, which closes some 63 % of the gap in 4800 samples.
    state.outputGain.chordRecovery = (float) (1.0 - std::exp (-1.0 / (0.1 * state.sampleRate)));
}

void BuiltInSynthEngine::releaseResources() noexcept
{
    for (auto& voice : state.voices)
        voice->kill();

    state.voicing.voiceNote.fill (-1);
    state.voicing.keyDown.fill (false);
}

int BuiltInSynthEngine::getNumActiveVoices() const noexcept
{
    int count = 0;

    for (auto& voice : state.voices)
        count += voice->isActive() ? 1 : 0;

    return count;
}

//==============================================================================
void BuiltInSynthEngine::State::copySettingsInto (SynthVoice& v, const SynthParameterStore& from) const noexcept
{
    const auto& s = from.engine;

    // The amp envelope is limited here, on the way to the voice, while the store keeps the raw
    // value: an attack of -0.5 plays as 0.
    v.amp.attack = std::max (0.0, s.attack);
    v.amp.hold = std::max (0.0, s.hold);
    v.amp.decay = std::max (0.0, s.decay);
    v.amp.sustain = std::clamp (s.sustain, 0.0, 1.0);
    v.amp.release = std::max (0.0, s.release);
    v.amp.releaseCurve = s.releaseCurve;

    v.filter.enabled = s.filterEnabled;
    v.filter.type = s.filterType;
    v.filterEnv.attack = s.filterEnvAttack;
    v.filterEnv.decay = s.filterEnvDecay;
    v.filterEnv.sustain = s.filterEnvSustain;
    v.filterEnv.release = s.filterEnvRelease;
    v.filterEnv.amount = s.filterEnvAmount;

    auto& m = v.modulation.settings;
    m.baseCutoff = s.cutoff;
    m.resonanceSetting = s.resonance;
    m.driveSetting = s.drive;
    m.filterMix = s.filterMix;
    m.keyTrack = s.keyTrack;
    m.velocityAmount = s.velocityAmount;
    m.velocityToCutoff = s.velocityToCutoff;
    m.pressureToCutoff = s.pressureToCutoff;
    m.slideToCutoff = s.slideToCutoff;
    m.velocityCurvePower = s.velocityCurve;
    m.pressureCurvePower = s.pressureCurve;
    m.slideCurvePower = s.slideCurve;
    m.basePan = s.pan;
    v.modulation.macros = from.macros;

    v.glideTime = s.glide;
    v.octave = s.octave;
    v.semitones = s.semitones;
    v.tuning = s.tuning;
    v.startPhase = s.startPhase;
    v.phaseRandom = s.phaseRandom;

    // Sub shapes 0 sine, 1 triangle, 2 saw, 3 square read the basic tables of those shapes.
    static constexpr BasicWaveType subTables[] = { BasicWaveType::sine, BasicWaveType::triangle, BasicWaveType::saw,
                                                   BasicWaveType::square };
    v.subEnabled = s.subEnabled;
    v.subOctave = s.subOctave;
    // The voice only borrows this pointer into the shared basic tables. A shape of 7 reads as 3,
    // square.
    v.subTable = &basicTables.get (toIndex (subTables[std::clamp (s.subShape, 0, 3)]));
    v.subLevel = s.subLevel;
    v.subPan = s.subPan;
    v.noiseEnabled = s.noiseEnabled;
    v.noiseColour = s.noiseColour;
    v.noiseLevel = s.noiseLevel;
    v.noisePan = s.noisePan;
    // Keeps the four source bits: 19 becomes 3, which routes oscillators A and B through the
    // filter.
    v.filterRoute = s.filterRoute & 15;

    for (size_t o = 0; o < 2; ++o)
    {
        const auto& from_ = from.osc[o];
        auto& osc = v.osc[o];
        osc.enabled = from_.enabled;
        osc.level = from_.level;
        osc.pan = from_.pan;
        osc.octave = from_.octave;
        osc.semitones = from_.semitones;
        osc.fine = from_.fine;
        osc.unisonCount = from_.unisonVoices;
        osc.detune = from_.detune;
        osc.blend = from_.blend;
        osc.width = from_.width;
        osc.unisonMode = from_.unisonMode;
        osc.stackMode = from_.unisonStack;
        osc.falloff = from_.falloff;
        osc.wtPosition = from_.wtPosition;
        osc.wtSpread = from_.wtSpread;
        osc.phase = from_.phase;
        osc.phaseRandom = from_.phaseRandom;
        osc.shapeMode = from_.shapeMode;
        osc.shapeAmount = from_.shapeAmount;
        osc.crossMode = from_.crossMode;
        osc.crossAmount = from_.crossAmount;
    }
}

bool BuiltInSynthEngine::State::takePendingSettings() noexcept
{
    const SynthParameterStore* next = settingsHandover.takePending();

    if (next == nullptr)
        return false;

    live = *next;
    // Counters are compared rather than flags passed, so a store that replaces several unread ones
    // still shows their changes: going from 4 to 7 causes one rebuild.
    const bool routesChanged = live.routeChanges != liveChanges.liveRouteChanges;
    liveChanges.liveRouteChanges = live.routeChanges;

    std::array<bool, 2> rebuild {};

    for (size_t o = 0; o < 2; ++o)
    {
        // Decided before the voice loop, because the next line overwrites the remembered counter;
        // a comparison inside the loop would reach only the first voice.
        rebuild[o] = routesChanged || live.osc[o].rebuilds != liveChanges.liveRebuilds[o];
        liveChanges.liveRebuilds[o] = live.osc[o].rebuilds;
    }

    for (auto& voice : voices)
    {
        copySettingsInto (*voice, live);

        if (routesChanged)
            applyModRoutesToVoice (voice->modulation, live.routes.data(), live.routeCount);

        for (size_t o = 0; o < 2; ++o)
            if (rebuild[o])
                voice->osc[o].unisonDirty = true;
    }

    // copySettingsInto() leaves the LFOs out, so they follow here, once live holds the new values.
    writeLfosIntoVoices();
    return true;
}

//==============================================================================
double BuiltInSynthEngine::State::lfoRate (int index) const noexcept
{
    const auto& lfo = live.lfos[(size_t) index];
    // Beats per second divided by beats per cycle: 90 bpm with division 5 gives 1.5 / (2/3) = 2.25
    // Hz.
    const double rate = lfo.sync ? lfoClock.tempo / 60.0 / synthLfoDivisionBeats (lfo.division) : lfo.rate;
    return std::max (0.0, finiteOr (rate, 0.0));
}

void BuiltInSynthEngine::setTempo (double bpm) noexcept
{
    // An unchanged tempo returns early, so repeated calls do not rewrite every LFO of every voice.
    if (! std::isfinite (bpm) || bpm <= 1.0 || std::abs (bpm - state.lfoClock.tempo) <= 1.0e-6)
        return;

    state.lfoClock.tempo = std::min (bpm, 1000.0);
    state.writeLfosIntoVoices();
}

void BuiltInSynthEngine::State::writeLfosIntoVoices() noexcept
{
    for (int i = 0; i < numLfos; ++i)
    {
        const auto& s = live.lfos[(size_t) i];
        const double rate = lfoRate (i);
        const double start = finiteOr (s.startPhase, 0.0);

        for (auto& voice : voices)
        {
            auto& lfo = voice->modulation.lfos[(size_t) i];
            lfo.rate = rate;
            lfo.shape = std::clamp (s.shape, 0, 7);
            lfo.mode = s.mode;
            // Mode 1 retriggers whatever the retrigger setting says.
            lfo.retrigger = s.retrigger || s.mode == 1;
            // Keeps the fractional part, also for negative phases: 1.25 becomes 0.25 and -0.25
            // becomes 0.75.
            lfo.startPhase = start - std::floor (start);
            lfo.smoothing = std::clamp (finiteOr (s.smoothing, 0.0), 0.0, 1.0);
            lfo.table = lfos.getLfoTableSlot (i);
        }
    }
}

} // namespace velmora::engine

/*
 * Sets up the built-in synth engine and carries its settings, modulation and effects to the
 * voices. A typical setter limits a value and writes it into every voice, sounding or not, so a
 * note that starts later already has the current sound. Wavetables, LFO curves and effect
 * configurations travel differently: they are completed first and then published for the audio
 * thread to take over. The constructor has to create the table slots and voices before anything
 * else, because the later steps write into them. prepareToPlay() then sets the real sample rate
 * and clears the note bookkeeping before audio starts.
 */
#include "BuiltInSynthEngine.h"

#include "model/Maths.h"

#include <algorithm>
#include <cmath>

namespace
{
// An oscillator number out of range lands on the nearest one instead of being ignored: -1 gives 0
// and 5 gives 1.
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

double synthLfoDivisionBeats (int division) noexcept
{
    // The fractions of three are triplets: division 5 lasts 2/3 of a beat, so three cycles fill
    // two beats. The clamp below must match the eleven entries.
    static constexpr double beats[] = { 16.0, 8.0, 4.0, 2.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    return beats[std::clamp (division, 0, 10)];
}

//==============================================================================
BuiltInSynthEngine::BuiltInSynthEngine()
{
    for (auto& slot : tableSlots)
        slot = std::make_unique<WavetableSlot>();

    for (auto& voice : voices)
        voice = std::make_unique<SynthVoice>();

    // -1 means that the voice holds no note; 0 can't serve, as it is a valid MIDI note.
    voiceNote.fill (-1);

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[(size_t) v];

        // Set once and never refreshed here: the voices keep pointing at the engine's own slots,
        // and a new response table changes what the slot holds, not where it is.
        for (int r = 0; r < numResponseTables; ++r)
            voice.modulation.responseTables[(size_t) r] = &responseTables[(size_t) r].slot;

        // Must agree with sources[1].enabled below, as the engine answers from sources while the
        // voices follow their own flag.
        voice.osc[1].enabled = false;
        voice.prepare (sampleRate);
    }

    // Allocated once at full size, so that rendering doesn't have to allocate.
    sendLeft.assign ((size_t) sendBufferSize, 0.0f);
    sendRight.assign ((size_t) sendBufferSize, 0.0f);

    // Oscillator A plays a factory wavetable, B the saw (switched off).
    sources[0].mode = 1;
    sources[0].factoryIndex = 9;
    sources[1].mode = 0;
    sources[1].waveType = toIndex (BasicWaveType::saw);
    sources[1].enabled = false;
    // Runs on the build thread, so oscillator A may still be without a table when the constructor
    // returns; prepareToPlay() waits for it. The index has to match factoryIndex above.
    buildTableInBackground (0, [] { return makeFactoryWavetable (9); });
    // Oscillator B needs no build, since the basic tables already exist as a member of the engine.
    publishTable (1, &basicTables.get (toIndex (BasicWaveType::saw)));

    // Default LFO shape: down, up, down.
    const CurvePointList defaultCurve { CurvePoint (0.0, -1.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, -1.0) };

    for (int i = 0; i < numLfos; ++i)
        setLfoCurve (i, defaultCurve);

    // No audio thread runs yet: install everything now (oscillator A's table comes with its build).
    installInitialTables();

    applySettings (settings);
    // Also points every voice's LFOs at their curve slots, so it is needed here even though no LFO
    // setting has changed.
    updateLfoRates();
}

BuiltInSynthEngine::~BuiltInSynthEngine() = default;

//==============================================================================
void BuiltInSynthEngine::prepareToPlay (double newSampleRate, int /*maxBlockSize*/)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    masterEffects.prepare (sampleRate);

    // An oscillator whose very first table is still being built would play nothing: that build is
    // waited for here, before the audio starts, and never on the audio thread.
    {
        // The wait gives up tableLock while it sleeps, which the build thread needs in order to
        // publish its table. The condition is tested first, so nothing waits when a table is there
        // or no build is running.
        std::unique_lock<std::mutex> lock (tableLock);
        tableBuildEnded.wait (lock, [this] { return hasTableOrNoBuild(); });
    }

    for (auto& voice : voices)
        voice->prepare (sampleRate);

    // Forgets notes and keys from an earlier run, whose note-offs may never arrive.
    voiceNote.fill (-1);
    keyDown.fill (false);
    // Starts at the target level, so the first block doesn't glide up or down from an old gain.
    currentGain = targetGain.load();
}

void BuiltInSynthEngine::releaseResources() noexcept
{
    for (auto& voice : voices)
        voice->kill();

    // Cleared together with the voices; otherwise the bookkeeping would still name notes that no
    // longer sound.
    voiceNote.fill (-1);
    keyDown.fill (false);
}

int BuiltInSynthEngine::getNumActiveVoices() const noexcept
{
    // Counts all fifteen voices, the spare one included.
    int count = 0;

    for (auto& voice : voices)
        count += voice->isActive() ? 1 : 0;

    return count;
}

//==============================================================================
void BuiltInSynthEngine::copySettingsInto (SynthVoice& v) const noexcept
{
    const auto& s = settings;

    v.amp.attack = s.attack;
    v.amp.hold = s.hold;
    v.amp.decay = s.decay;
    v.amp.sustain = s.sustain;
    v.amp.release = s.release;
    v.amp.releaseCurve = s.releaseCurve;

    v.filter.enabled = s.filterEnabled;
    v.filter.type = std::clamp (s.filterType, 0, numFilterTypes - 1);
    v.filterEnv.attack = s.filterEnvAttack;
    v.filterEnv.decay = s.filterEnvDecay;
    v.filterEnv.sustain = s.filterEnvSustain;
    v.filterEnv.release = s.filterEnvRelease;
    v.filterEnv.amount = finiteOr (s.filterEnvAmount, 0.0);

    auto& m = v.modulation.settings;
    // finiteOr has to come before the clamp: a NaN compares false with both limits, so std::clamp
    // alone would let it through.
    m.baseCutoff = std::clamp (finiteOr (s.cutoff, 20000.0), 20.0, 20000.0);
    m.resonanceSetting = finiteOr (s.resonance, 0.0);
    m.driveSetting = finiteOr (s.drive, 0.0);
    m.filterMix = finiteOr (s.filterMix, 1.0);
    m.keyTrack = finiteOr (s.keyTrack, 0.0);
    m.velocityAmount = finiteOr (s.velocityAmount, 1.0);
    m.velocityToCutoff = finiteOr (s.velocityToCutoff, 0.0);
    m.pressureToCutoff = finiteOr (s.pressureToCutoff, 0.0);
    m.slideToCutoff = finiteOr (s.slideToCutoff, 0.0);
    m.basePan = std::clamp (finiteOr (s.pan, 0.0), -1.0, 1.0);
    // Macros live outside settings but are copied along, so a voice's macros are always
    // overwritten with the engine's.
    v.modulation.macros = macros;

    // Wider than setGlide(), which stops at 2 seconds; up to 10 can arrive through
    // applySettings().
    v.glideTime = std::clamp (finiteOr (s.glide, 0.0), 0.0, 10.0);
    v.octave = std::clamp (s.octave, -4, 4);
    v.semitones = std::clamp (s.semitones, -24, 24);
    v.tuning = std::clamp (finiteOr (s.tuning, 440.0), 380.0, 500.0);
    v.phaseRandom = std::clamp (finiteOr (s.phaseRandom, 1.0), 0.0, 1.0);

    v.subEnabled = s.subEnabled;
    v.subOctave = std::clamp (s.subOctave, -3, 0);
    // basicTables is declared before the voices and so is destroyed after them, which keeps this
    // pointer valid for their whole life.
    v.subTable = &basicTables.get (s.subWaveType);
    v.subLevel = finiteOr (s.subLevel, 0.5);
    v.subPan = finiteOr (s.subPan, 0.0);
    v.noiseEnabled = s.noiseEnabled;
    v.noiseColour = std::max (0, s.noiseColour);
    v.noiseLevel = finiteOr (s.noiseLevel, 0.3);
    v.noisePan = finiteOr (s.noisePan, 0.0);
    // Keeps the four source bits and drops higher ones: 31 becomes 15, and 16 becomes 0, which
    // routes nothing through the filter.
    v.filterRoute = s.filterRoute & 15;
}

void BuiltInSynthEngine::applySettings (const BuiltInSynthSettings& newSettings) noexcept
{
    // Stored without limits, so getSettings() can return values outside the ranges the voices get.
    // Only levelDb is written back clamped, by the call below.
    settings = newSettings;

    for (auto& voice : voices)
        copySettingsInto (*voice);

    setLevelDb (settings.levelDb);
}

// The level isn't a voice setting: it becomes a linear gain for the whole output. The default of
// -8 dB gives 10^(-0.4), about 0.398, the same value targetGain starts with.
void BuiltInSynthEngine::setLevelDb (double db) noexcept
{
    settings.levelDb = std::clamp (finiteOr (db, -8.0), -60.0, 6.0);
    targetGain.store ((float) std::pow (10.0, settings.levelDb / 20.0));
}

void BuiltInSynthEngine::setFilterCutoff (double hz) noexcept
{
    // changeSettings() stores the one value and then copies the complete settings into every
    // voice, so the cost is the same whichever field changes.
    changeSettings ([hz] (BuiltInSynthSettings& s) { s.cutoff = std::clamp (finiteOr (hz, 20000.0), 20.0, 20000.0); });
}

void BuiltInSynthEngine::setFilterResonance (double value01) noexcept
{
    changeSettings ([value01] (BuiltInSynthSettings& s)
                    { s.resonance = std::clamp (finiteOr (value01, 0.0), 0.0, 1.0); });
}

void BuiltInSynthEngine::setFilterDrive (double value01) noexcept
{
    changeSettings ([value01] (BuiltInSynthSettings& s) { s.drive = std::clamp (finiteOr (value01, 0.0), 0.0, 1.0); });
}

void BuiltInSynthEngine::setAmpEnvelope (double attack, double decay, double sustain, double release) noexcept
{
    changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            s.attack = std::clamp (finiteOr (attack, 0.005), 0.0, 32.0);
            s.decay = std::clamp (finiteOr (decay, 0.1), 0.0, 32.0);
            s.sustain = std::clamp (finiteOr (sustain, 0.7), 0.0, 1.0);
            s.release = std::clamp (finiteOr (release, 0.05), 0.0, 32.0);
        });
}

void BuiltInSynthEngine::setFilterEnvelope (double amountOctaves, double attack, double decay, double sustain,
                                            double release) noexcept
{
    changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            // The amount is in octaves and may be negative, which turns the envelope's effect on
            // the cutoff downwards.
            s.filterEnvAmount = std::clamp (finiteOr (amountOctaves, 0.0), -4.0, 4.0);
            s.filterEnvAttack = std::clamp (finiteOr (attack, 0.005), 0.0, 4.0);
            s.filterEnvDecay = std::clamp (finiteOr (decay, 0.2), 0.0, 4.0);
            s.filterEnvSustain = std::clamp (finiteOr (sustain, 0.0), 0.0, 1.0);
            s.filterEnvRelease = std::clamp (finiteOr (release, 0.1), 0.0, 4.0);
        });
}

void BuiltInSynthEngine::setGlide (double seconds) noexcept
{
    changeSettings ([seconds] (BuiltInSynthSettings& s) { s.glide = std::clamp (finiteOr (seconds, 0.0), 0.0, 2.0); });
}

void BuiltInSynthEngine::setVelocityAmount (double value01) noexcept
{
    changeSettings ([value01] (BuiltInSynthSettings& s)
                    { s.velocityAmount = std::clamp (finiteOr (value01, 1.0), 0.0, 1.0); });
}

void BuiltInSynthEngine::setVelocityToCutoff (double octaves) noexcept
{
    changeSettings ([octaves] (BuiltInSynthSettings& s)
                    { s.velocityToCutoff = std::clamp (finiteOr (octaves, 0.0), 0.0, 3.0); });
}

void BuiltInSynthEngine::setMpeBendRange (double semitones) noexcept
{
    // Relaxed order is enough, as this single number doesn't announce any other data.
    mpeBendRange.store (std::clamp (finiteOr (semitones, 48.0), 1.0, 96.0), std::memory_order_relaxed);
}

//==============================================================================
void BuiltInSynthEngine::setOscillatorEnabled (int oscillator, bool enabled) noexcept
{
    const int o = oscIndex (oscillator);
    sources[(size_t) o].enabled = enabled;

    // The flag is written twice: sources answers isOscillatorEnabled(), the voices' copy is what
    // they play by.
    for (auto& voice : voices)
        voice->osc[(size_t) o].enabled = enabled;
}

bool BuiltInSynthEngine::isOscillatorEnabled (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].enabled;
}

void BuiltInSynthEngine::setOscillatorLevel (int oscillator, double level) noexcept
{
    // The level is kept only in the voices; sources has no copy of it.
    for (auto& voice : voices)
        voice->osc[(size_t) oscIndex (oscillator)].level = std::clamp (finiteOr (level, 1.0), 0.0, 1.0);
}

void BuiltInSynthEngine::setOscillatorPan (int oscillator, double pan) noexcept
{
    for (auto& voice : voices)
        voice->osc[(size_t) oscIndex (oscillator)].pan = std::clamp (finiteOr (pan, 0.0), -1.0, 1.0);
}

void BuiltInSynthEngine::setOscillatorPitch (int oscillator, int octave, int semitones, double fineCents) noexcept
{
    const int o = oscIndex (oscillator);
    // Octave and semitones are kept in sources as well, while the fine tuning goes to the voices
    // only.
    sources[(size_t) o].octave = std::clamp (octave, -4, 4);
    sources[(size_t) o].semitones = std::clamp (semitones, -24, 24);

    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) o];
        osc.octave = sources[(size_t) o].octave;
        osc.semitones = sources[(size_t) o].semitones;
        osc.fine = std::clamp (finiteOr (fineCents, 0.0), -100.0, 100.0);
    }
}

void BuiltInSynthEngine::setUnison (int oscillator, int count, double detuneCents, double blend, double width) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.unisonCount = std::clamp (count, 1, SynthOscillator::maxUnison);
        osc.detune = std::clamp (finiteOr (detuneCents, 25.0), 0.0, 100.0);
        osc.blend = std::clamp (finiteOr (blend, 0.75), 0.0, 1.0);
        osc.width = std::clamp (finiteOr (width, 1.0), 0.0, 1.0);
        // Asks the oscillator to rebuild its unison copies from the new values. Any setter that
        // changes what the copies are made from has to raise this flag; position, shape, cross and
        // phase don't.
        osc.unisonDirty = true;
    }
}

void BuiltInSynthEngine::setUnisonModes (int oscillator, int unisonMode, int stackMode, double falloff) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.unisonMode = std::clamp (unisonMode, 0, 3);
        osc.stackMode = std::clamp (stackMode, 0, 8);
        osc.falloff = std::clamp (finiteOr (falloff, 0.0), 0.0, 1.0);
        osc.unisonDirty = true;
    }
}

void BuiltInSynthEngine::setWavetablePosition (int oscillator, double position, double spread) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.wtPosition = std::clamp (finiteOr (position, 0.0), 0.0, 1.0);
        osc.wtSpread = std::clamp (finiteOr (spread, 0.0), 0.0, 1.0);
    }
}

void BuiltInSynthEngine::setShape (int oscillator, int shapeMode, double amount) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.shapeMode = std::clamp (shapeMode, 0, 6);
        osc.shapeAmount = std::clamp (finiteOr (amount, 0.0), 0.0, 1.0);
    }
}

void BuiltInSynthEngine::setCross (int oscillator, int crossMode, double amount) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.crossMode = std::clamp (crossMode, 0, 4);
        osc.crossAmount = std::clamp (finiteOr (amount, 0.0), 0.0, 1.0);
    }
}

void BuiltInSynthEngine::setOscillatorPhase (int oscillator, double phase, double phaseRandom) noexcept
{
    for (auto& voice : voices)
    {
        auto& osc = voice->osc[(size_t) oscIndex (oscillator)];
        osc.phase = std::clamp (finiteOr (phase, 0.0), 0.0, 1.0);
        // Separate from the voice-wide phaseRandom in the settings, and it falls back to 0 where
        // that one falls back to 1.
        osc.phaseRandom = std::clamp (finiteOr (phaseRandom, 0.0), 0.0, 1.0);
    }
}

void BuiltInSynthEngine::setMacroValue (int index, double value) noexcept
{
    // Unlike an oscillator number, a wrong macro index is ignored, so it can't change a
    // neighbouring macro.
    if (index < 0 || index >= 4)
        return;

    // The engine's copy must be updated too: copySettingsInto() writes it over the voice's macros
    // at every settings change, and a value held only by the voices would be lost.
    macros[(size_t) index] = std::clamp (finiteOr (value, 0.0), 0.0, 1.0);

    for (auto& voice : voices)
    {
        voice->modulation.macros[(size_t) index] = macros[(size_t) index];

        // Macros may drive unison settings, so both oscillators rebuild their copies.
        for (auto& osc : voice->osc)
            osc.unisonDirty = true;
    }
}

void BuiltInSynthEngine::setModRoutes (const SynthModRoute* newRoutes, int count) noexcept
{
    // A null pointer counts as no routes and so clears them all; of 20 routes only the first 16
    // are taken.
    const int n = newRoutes != nullptr ? std::clamp (count, 0, SynthVoiceModulation::maxRoutes) : 0;
    std::copy (newRoutes, newRoutes + n, routeTable.begin());
    // Entries beyond this count keep their old contents, so routeTable must be read together with
    // it.
    routeCount = n;

    for (auto& voice : voices)
    {
        applyModRoutesToVoice (voice->modulation, newRoutes, n);
        // A route may drive unison settings, and a removed one may have done so, hence the rebuild
        // in either case.
        voice->osc[0].unisonDirty = true;
        voice->osc[1].unisonDirty = true;
    }
}

//==============================================================================
void BuiltInSynthEngine::setLfo (int index, const SynthLfoSettings& lfo) noexcept
{
    // Ignored when out of range, whereas getLfo() clamps the index because it has to return a
    // reference to something.
    if (index < 0 || index >= numLfos)
        return;

    lfoSettings[(size_t) index] = lfo;
    updateLfoRates();
}

const SynthLfoSettings& BuiltInSynthEngine::getLfo (int index) const noexcept
{
    return lfoSettings[(size_t) std::clamp (index, 0, numLfos - 1)];
}

// Doesn't check the index, so the caller must pass 0 to numLfos - 1.
double BuiltInSynthEngine::lfoRate (int index) const noexcept
{
    const auto& lfo = lfoSettings[(size_t) index];
    // Beats per second divided by beats per cycle: at 120 bpm, division 4 (one beat) gives 2 Hz
    // and division 0 (16 beats) gives 0.125 Hz.
    const double rate = lfo.sync ? tempo / 60.0 / synthLfoDivisionBeats (lfo.division) : lfo.rate;
    return std::max (0.0, finiteOr (rate, 0.0));
}

void BuiltInSynthEngine::setTempo (double bpm) noexcept
{
    // An unusable tempo keeps the last good one. An unchanged tempo returns early, so repeated
    // calls don't rewrite every LFO in every voice.
    if (! std::isfinite (bpm) || bpm <= 1.0 || std::abs (bpm - tempo) <= 1.0e-6)
        return;

    // With this cap the fastest synced LFO, at 1/8 beat per cycle, reaches about 133 Hz.
    tempo = std::min (bpm, 1000.0);
    updateLfoRates();
}

void BuiltInSynthEngine::updateLfoRates() noexcept
{
    for (int i = 0; i < numLfos; ++i)
    {
        const auto& s = lfoSettings[(size_t) i];
        const double rate = lfoRate (i);
        const double start = finiteOr (s.startPhase, 0.0);

        for (auto& voice : voices)
        {
            auto& lfo = voice->modulation.lfos[(size_t) i];
            lfo.rate = rate;
            lfo.shape = std::clamp (s.shape, 0, 7);
            lfo.mode = s.mode;
            // A one-shot LFO retriggers whatever its own setting says, since it would otherwise
            // run once and not start again with later notes.
            lfo.retrigger = s.retrigger || s.mode == 1;
            // Wraps any start phase into one cycle: 1.25 becomes 0.25, and -0.25 becomes 0.75.
            lfo.startPhase = start - std::floor (start);
            lfo.smoothing = std::clamp (finiteOr (s.smoothing, 0.0), 0.0, 1.0);
            lfo.table = &lfoTables[(size_t) i].slot;
        }
    }
}

//==============================================================================
void BuiltInSynthEngine::setEffects (const SynthEffectLists& lists)
{
    auto config = std::make_unique<SynthEffectConfig>();
    buildSynthEffectConfig (*config, lists);

    // An empty configuration is published as null, which replaces the previous effects with none
    // and skips the reverb setup.
    if (config->isEmpty())
    {
        effectConfig.publish (nullptr);
        return;
    }

    // Has to come before publish(): until then only this thread knows the configuration, and
    // afterwards the audio thread may be reading it. The move also leaves config null.
    masterEffects.createReverbsFor (*config, sampleRate);
    effectConfig.publish (std::move (config));
}

void BuiltInSynthEngine::releaseRetiredEffectConfigs() { effectConfig.freeRetired(); }

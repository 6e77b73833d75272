/*
 * Checks incoming parameter values and writes them to the settings store. applySettings fills the
 * whole engine section and publishes once, while the single setters pass a small lambda to
 * changeSettings, changeOsc or changeLfo. Most ranges and fallbacks appear both in applySettings
 * and in a setter, and the two must stay equal or a loaded preset and a turned knob would give
 * different limits. The output gain and the bend range take their own path, each through a value
 * of its own.
 */
#include "engine/instruments/BuiltInSynthEngine.h"

#include "model/notes/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The finite test has to come first, because std::clamp returns a NaN unchanged. A value out of
// range goes to the nearest bound and only a non-finite one to the fallback: for the cutoff, 30000
// gives 20000 and 5 gives 20.
double clampOr (double value, double low, double high, double fallback) noexcept
{
    return std::clamp (finiteOr (value, fallback), low, high);
}

// No upper bound: -0.2 gives 0, and 90 stays 90.
double atLeastZeroOr (double value, double fallback) noexcept { return std::max (0.0, finiteOr (value, fallback)); }

int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

//==============================================================================
void BuiltInSynthEngine::applySettings (const BuiltInSynthSettings& n) noexcept
{
    // Written straight into the store, with one publishSettings after the last field, so the set
    // goes out together. Oscillators, LFOs and macros are not touched.
    auto& s = state.store.engine;
    // The five amplitude envelope values are only made finite, with no range applied here; their
    // single setters do the same.
    s.attack = finiteOr (n.attack, 0.005);
    s.hold = finiteOr (n.hold, 0.0);
    s.decay = finiteOr (n.decay, 0.1);
    s.sustain = finiteOr (n.sustain, 0.7);
    s.release = finiteOr (n.release, 0.05);
    s.releaseCurve = clampOr (n.releaseCurve, 0.5, 8.0, 5.0);
    s.filterEnabled = n.filterEnabled;
    // Taken as it is, without a range, here and in setFilterType.
    s.filterType = n.filterType;
    // The fallback is the top of the range, not its middle.
    s.cutoff = clampOr (n.cutoff, 20.0, 20000.0, 20000.0);
    s.resonance = clampOr (n.resonance, 0.0, 1.0, 0.0);
    s.drive = clampOr (n.drive, 0.0, 1.0, 0.0);
    s.filterMix = clampOr (n.filterMix, 0.0, 1.0, 1.0);
    s.keyTrack = clampOr (n.keyTrack, 0.0, 1.0, 0.0);
    // The only signed cutoff amount: 4 octaves up is 16 times the frequency, 4 down a sixteenth.
    s.filterEnvAmount = clampOr (n.filterEnvAmount, -4.0, 4.0, 0.0);
    s.filterEnvAttack = atLeastZeroOr (n.filterEnvAttack, 0.005);
    s.filterEnvDecay = atLeastZeroOr (n.filterEnvDecay, 0.2);
    s.filterEnvSustain = clampOr (n.filterEnvSustain, 0.0, 1.0, 0.0);
    s.filterEnvRelease = atLeastZeroOr (n.filterEnvRelease, 0.1);
    s.velocityAmount = clampOr (n.velocityAmount, 0.0, 1.0, 1.0);
    s.velocityToCutoff = clampOr (n.velocityToCutoff, 0.0, 4.0, 0.0);
    s.pressureToCutoff = clampOr (n.pressureToCutoff, 0.0, 1.0, 0.0);
    s.slideToCutoff = clampOr (n.slideToCutoff, 0.0, 1.0, 0.0);
    s.pressureCurve = clampOr (n.pressureCurve, 0.3, 3.5, 1.0);
    s.slideCurve = clampOr (n.slideCurve, 0.3, 3.5, 1.0);
    s.velocityCurve = clampOr (n.velocityCurve, 0.3, 3.5, 1.0);
    s.glide = clampOr (n.glide, 0.0, 2.0, 0.0);
    s.octave = std::clamp (n.octave, -3, 3);
    s.semitones = std::clamp (n.semitones, -24, 24);
    s.tuning = clampOr (n.tuning, 400.0, 480.0, 440.0);
    s.startPhase = clampOr (n.startPhase, 0.0, 1.0, 0.0);
    // The two phase values fall back to opposite ends: start phase 0, randomness 1.
    s.phaseRandom = clampOr (n.phaseRandom, 0.0, 1.0, 1.0);
    s.subEnabled = n.subEnabled;
    s.subOctave = std::clamp (n.subOctave, -4, 2);
    s.subShape = std::clamp (n.subShape, 0, 3);
    s.subLevel = clampOr (n.subLevel, 0.0, 1.0, 0.5);
    s.subPan = clampOr (n.subPan, -1.0, 1.0, 0.0);
    s.noiseEnabled = n.noiseEnabled;
    s.noiseColour = std::clamp (n.noiseColour, 0, 3);
    s.noiseLevel = clampOr (n.noiseLevel, 0.0, 1.0, 0.3);
    s.noisePan = clampOr (n.noisePan, -1.0, 1.0, 0.0);
    // Keeps the four lowest bits and drops the rest, so 18 becomes 2, where a clamp would have
    // made it 15.
    s.filterRoute = n.filterRoute & 15;
    s.pan = clampOr (n.pan, -1.0, 1.0, 0.0);
    state.publishSettings();
    // The level is not among the fields written above: setLevelDb stores it, works out the gain
    // and keeps the store for saves, so it runs last.
    setLevelDb ((float) n.levelDb);
}

void BuiltInSynthEngine::setOctave (int octaves) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.octave = std::clamp (octaves, -3, 3); });
}

// Added to setOctave's 3 octaves, this allows 36 + 24 = 60 semitones either way.
void BuiltInSynthEngine::setSemitones (int semitones) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.semitones = std::clamp (semitones, -24, 24); });
}

// A reference of 0 Hz gives 400, the nearest bound; only a non-finite one gives 440.
void BuiltInSynthEngine::setMasterTuning (double hz) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.tuning = clampOr (hz, 400.0, 480.0, 440.0); });
}

void BuiltInSynthEngine::setPhase (double phase01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.startPhase = clampOr (phase01, 0.0, 1.0, 0.0); });
}

// A non-finite amount gives full randomness, not none.
void BuiltInSynthEngine::setPhaseRandom (double amount01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.phaseRandom = clampOr (amount01, 0.0, 1.0, 1.0); });
}

// A non-finite level becomes -8 dB, a gain of about 0.4. No upper bound is applied here.
void BuiltInSynthEngine::setLevelDb (float db) noexcept
{
    // The render reads the gain on the audio thread and glides towards it.
    state.store.engine.levelDb = finiteOr (db, -8.0f);
    // -6 dB gives 10^(-6 / 20), about 0.5. From -59 dB down the gain is exactly 0, so the bottom
    // of the range is true silence and not the 0.0011 that the formula would give.
    const float gain =
        state.store.engine.levelDb <= -59.0 ? 0.0f : (float) std::pow (10.0, state.store.engine.levelDb / 20.0);
    state.outputGain.targetGain.exchange (gain);
    // This path does not call publishSettings, so the changed store is handed on for saves here.
    state.keepStoreForSaves();
}

// Held to at most 2 seconds; 0 is also the fallback.
void BuiltInSynthEngine::setGlide (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.glide = clampOr (seconds, 0.0, 2.0, 0.0); });
}

void BuiltInSynthEngine::setPan (double pan) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.pan = clampOr (pan, -1.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setVelocityAmount (double amount01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.velocityAmount = clampOr (amount01, 0.0, 1.0, 1.0); });
}

// No negative amounts, unlike setFilterEnvAmount.
void BuiltInSynthEngine::setVelocityToCutoff (double octaves) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.velocityToCutoff = clampOr (octaves, 0.0, 4.0, 0.0); });
}

void BuiltInSynthEngine::setPressureCurve (double exponent) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.pressureCurve = clampOr (exponent, 0.3, 3.5, 1.0); });
}

void BuiltInSynthEngine::setSlideCurve (double exponent) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.slideCurve = clampOr (exponent, 0.3, 3.5, 1.0); });
}

void BuiltInSynthEngine::setVelocityCurve (double exponent) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.velocityCurve = clampOr (exponent, 0.3, 3.5, 1.0); });
}

// Has a wider range than the three curves above and falls back to 5, not to a straight 1.
void BuiltInSynthEngine::setReleaseCurve (double exponent) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.releaseCurve = clampOr (exponent, 0.5, 8.0, 5.0); });
}

//==============================================================================
void BuiltInSynthEngine::setAttack (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.attack = finiteOr (seconds, 0.005); });
}

void BuiltInSynthEngine::setHold (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.hold = finiteOr (seconds, 0.0); });
}

void BuiltInSynthEngine::setDecay (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.decay = finiteOr (seconds, 0.1); });
}

// Only made finite, unlike setFilterEnvSustain, which also holds its level to 0 to 1.
void BuiltInSynthEngine::setSustain (double level) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.sustain = finiteOr (level, 0.7); });
}

void BuiltInSynthEngine::setRelease (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.release = finiteOr (seconds, 0.05); });
}

//==============================================================================
void BuiltInSynthEngine::setFilterEnabled (bool enabled) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnabled = enabled; });
}

void BuiltInSynthEngine::setFilterType (int type) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterType = type; });
}

void BuiltInSynthEngine::setFilterCutoff (double hz) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.cutoff = clampOr (hz, 20.0, 20000.0, 20000.0); });
}

void BuiltInSynthEngine::setFilterResonance (double value01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.resonance = clampOr (value01, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setFilterDrive (double value01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.drive = clampOr (value01, 0.0, 1.0, 0.0); });
}

// The fallback is 1, the full filter signal, while drive and resonance fall back to 0.
void BuiltInSynthEngine::setFilterMix (double mix01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterMix = clampOr (mix01, 0.0, 1.0, 1.0); });
}

void BuiltInSynthEngine::setFilterKeyTracking (double amount01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.keyTrack = clampOr (amount01, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setPressureToCutoff (double amount01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.pressureToCutoff = clampOr (amount01, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setSlideToCutoff (double amount01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.slideToCutoff = clampOr (amount01, 0.0, 1.0, 0.0); });
}

// A bit mask, so unknown bits are dropped and not clamped, as in applySettings.
void BuiltInSynthEngine::setFilterRouting (int mask) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterRoute = mask & 15; });
}

void BuiltInSynthEngine::setFilterEnvAmount (double octaves) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvAmount = clampOr (octaves, -4.0, 4.0, 0.0); });
}

// Negative times become 0 here and in the filter's decay and release, but long ones are not
// limited.
void BuiltInSynthEngine::setFilterEnvAttack (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvAttack = atLeastZeroOr (seconds, 0.005); });
}

void BuiltInSynthEngine::setFilterEnvDecay (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvDecay = atLeastZeroOr (seconds, 0.2); });
}

void BuiltInSynthEngine::setFilterEnvSustain (double level) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvSustain = clampOr (level, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setFilterEnvRelease (double seconds) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvRelease = atLeastZeroOr (seconds, 0.1); });
}

//==============================================================================
void BuiltInSynthEngine::setOscEnabled (bool enabled, int osc) noexcept
{
    // The false marks a change that leaves the unison settings alone. The setters of the unison
    // group pass true, because the oscillator's copies depend on those values.
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.enabled = enabled; });
}

void BuiltInSynthEngine::setOscLevel (double level, int osc) noexcept
{
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.level = clampOr (level, 0.0, 1.0, 1.0); });
}

void BuiltInSynthEngine::setOscPan (double pan, int osc) noexcept
{
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.pan = clampOr (pan, -1.0, 1.0, 0.0); });
}

// All three values change in one step, so no state with a new octave and an old fine tuning is
// published between them. The reach is 4 * 12 + 12 = 60 semitones plus 100 cents either way. The
// oscillator comes first here, not last as in the other setters.
void BuiltInSynthEngine::setOscTuning (int osc, int octave, int semitones, double fineCents) noexcept
{
    state.changeOsc (osc, false,
                     [=] (SynthOscSettings& o)
                     {
                         o.octave = std::clamp (octave, -4, 4);
                         o.semitones = std::clamp (semitones, -12, 12);
                         o.fine = clampOr (fineCents, -100.0, 100.0, 0.0);
                     });
}

// At least 1, so a count of 0 or less cannot leave the oscillator without a voice; the upper end
// follows SynthOscillator::maxUnison.
void BuiltInSynthEngine::setUnisonVoices (int count, int osc) noexcept
{
    state.changeOsc (osc, true,
                     [=] (SynthOscSettings& o) { o.unisonVoices = std::clamp (count, 1, SynthOscillator::maxUnison); });
}

void BuiltInSynthEngine::setUnisonDetune (double cents, int osc) noexcept
{
    // Only made finite, with 25 cents as the fallback; no range is applied here.
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.detune = finiteOr (cents, 25.0); });
}

void BuiltInSynthEngine::setUnisonBlend (double blend, int osc) noexcept
{
    // The fallback of 0.75 lies inside the range, unlike those of width and falloff, which sit at
    // its ends.
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.blend = clampOr (blend, 0.0, 1.0, 0.75); });
}

void BuiltInSynthEngine::setStereoWidth (double width, int osc) noexcept
{
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.width = clampOr (width, 0.0, 1.0, 1.0); });
}

void BuiltInSynthEngine::setUnisonMode (int mode, int osc) noexcept
{
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.unisonMode = std::clamp (mode, 0, 3); });
}

void BuiltInSynthEngine::setUnisonStack (int stack, int osc) noexcept
{
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.unisonStack = std::clamp (stack, 0, 8); });
}

void BuiltInSynthEngine::setOscFalloff (double falloff, int osc) noexcept
{
    state.changeOsc (osc, true, [=] (SynthOscSettings& o) { o.falloff = clampOr (falloff, 0.0, 1.0, 0.0); });
}

// Passes false, as the spread does: moving through the table changes no unison setting, so it
// suits continuous movement.
void BuiltInSynthEngine::setWavetablePosition (double position, int osc) noexcept
{
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.wtPosition = clampOr (position, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setWavetableSpread (double spread, int osc) noexcept
{
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.wtSpread = clampOr (spread, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setOscPhase (double phase, int osc) noexcept
{
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.phase = clampOr (phase, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setOscPhaseRandom (double amount, int osc) noexcept
{
    // The first oscillator falls back to full randomness and the second to none. The index is
    // folded first, so that 7 gets the second one's default.
    const double fallback = oscIndex (osc) == 0 ? 1.0 : 0.0;
    state.changeOsc (osc, false, [=] (SynthOscSettings& o) { o.phaseRandom = clampOr (amount, 0.0, 1.0, fallback); });
}

// Mode and amount travel together, so a new mode is not published with the amount meant for the
// old one. setOscCross follows the same rule.
void BuiltInSynthEngine::setOscShape (int mode, double amount, int osc) noexcept
{
    state.changeOsc (osc, false,
                     [=] (SynthOscSettings& o)
                     {
                         o.shapeMode = std::clamp (mode, 0, 6);
                         o.shapeAmount = clampOr (amount, 0.0, 1.0, 0.0);
                     });
}

void BuiltInSynthEngine::setOscCross (int mode, double amount, int osc) noexcept
{
    state.changeOsc (osc, false,
                     [=] (SynthOscSettings& o)
                     {
                         o.crossMode = std::clamp (mode, 0, 4);
                         o.crossAmount = clampOr (amount, 0.0, 1.0, 0.0);
                     });
}

// The getters read the store, so they give the value after the limits: an octave of 9 set through
// setOscTuning reads back as 4.
int BuiltInSynthEngine::getOscOctave (int oscillator) const noexcept
{
    return state.store.osc[(size_t) oscIndex (oscillator)].octave;
}

int BuiltInSynthEngine::getOscSemitones (int oscillator) const noexcept
{
    return state.store.osc[(size_t) oscIndex (oscillator)].semitones;
}

double BuiltInSynthEngine::getOscFine (int oscillator) const noexcept
{
    return state.store.osc[(size_t) oscIndex (oscillator)].fine;
}

bool BuiltInSynthEngine::isOscEnabled (int oscillator) const noexcept
{
    return state.store.osc[(size_t) oscIndex (oscillator)].enabled;
}

//==============================================================================
void BuiltInSynthEngine::setSub (bool on, int shape, int octave, double level) noexcept
{
    state.changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            s.subEnabled = on;
            s.subShape = std::clamp (shape, 0, 3);
            s.subOctave = std::clamp (octave, -4, 2);
            s.subLevel = clampOr (level, 0.0, 1.0, 0.5);
        });
}

void BuiltInSynthEngine::setSubPan (double pan) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.subPan = clampOr (pan, -1.0, 1.0, 0.0); });
}

// As with setSub, the three values are published together and the pan keeps its value.
void BuiltInSynthEngine::setNoise (bool on, int colour, double level) noexcept
{
    state.changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            s.noiseEnabled = on;
            s.noiseColour = std::clamp (colour, 0, 3);
            s.noiseLevel = clampOr (level, 0.0, 1.0, 0.3);
        });
}

void BuiltInSynthEngine::setNoisePan (double pan) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.noisePan = clampOr (pan, -1.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setMacroValue (int index, double value) noexcept
{
    // A wrong index is ignored and not folded onto the nearest one, as oscillator indexes are;
    // folding would move some other macro.
    if (index < 0 || index >= 4)
        return;

    // Macros may drive unison settings, so both oscillators rebuild their copies.
    state.store.macros[(size_t) index] = clampOr (value, 0.0, 1.0, 0.0);
    // Both marks are set before publishSettings, so they are in place when the new macro value
    // goes out.
    state.markRebuild (0);
    state.markRebuild (1);
    state.publishSettings();
}

// Not part of the settings store, so applySettings leaves it as it is. It is a single atomic value
// that no other data depends on, so relaxed order is enough. The fallback of 48 semitones is the
// usual MPE default for a note's own channel.
void BuiltInSynthEngine::setMpeBendRange (double semitones) noexcept
{
    state.mpeBendRange.store (std::clamp (finiteOr (semitones, 48.0), 1.0, 96.0), std::memory_order_relaxed);
}

//==============================================================================
void BuiltInSynthEngine::setLfoShape (int shape, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.shape = std::clamp (shape, 0, 7); });
}

// Eleven steps, 0 to 10; a larger number takes the last one.
void BuiltInSynthEngine::setLfoDivision (int division, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.division = std::clamp (division, 0, 10); });
}

void BuiltInSynthEngine::setLfoMode (int mode, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.mode = std::clamp (mode, 0, 1); });
}

void BuiltInSynthEngine::setLfoSync (bool sync, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.sync = sync; });
}

void BuiltInSynthEngine::setLfoRetrigger (bool retrigger, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.retrigger = retrigger; });
}

// The lower bound keeps a rate of 0 from stopping the LFO: 0.01 Hz is one cycle in 100 seconds, 40
// Hz one in 25 milliseconds. A non-finite rate gives 2 Hz.
void BuiltInSynthEngine::setLfoRate (double hz, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.rate = clampOr (hz, 0.01, 40.0, 2.0); });
}

// Clamped and not wrapped, so 1.25 gives 1 and not 0.25.
void BuiltInSynthEngine::setLfoPhase (double phase, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.startPhase = clampOr (phase, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setLfoSmoothing (double amount, int index) noexcept
{
    state.changeLfo (index, [=] (SynthLfoSettings& l) { l.smoothing = clampOr (amount, 0.0, 1.0, 0.0); });
}

} // namespace velmora::engine

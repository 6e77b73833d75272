/*
 * Limits incoming synth settings and carries them to the voices by two routes. Setters change the
 * parameter store and hand it over for the render to take at a block start, while the level goes
 * directly to the output gain's target. Automation takes the quicker route: automate leaves a
 * value and raises a counter, playAutomation applies it to the live settings at the next block,
 * and takeAutomatedSettings later copies it into the store. The counters tell each side which
 * values it has already seen, so a store handed over late does not undo newer automation.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// A value that is not finite becomes the fallback and a negative one becomes 0; there is no upper
// limit.
double atLeastZeroOr (double value, double fallback) noexcept { return std::max (0.0, finiteOr (value, fallback)); }

// Levels of -59 dB and below are true silence, not a very small gain. Above that, -6 dB gives
// about 0.501 and -20 dB gives 0.1.
float gainOfLevel (double db) noexcept { return db <= -59.0 ? 0.0f : (float) std::pow (10.0, db / 20.0); }
} // namespace

//==============================================================================
void BuiltInSynthEngine::applySettings (const BuiltInSynthSettings& n) noexcept
{
    auto& s = state.store.engine;
    // The five amp envelope values are only made finite here; unlike the filter envelope times,
    // they are not cut at zero.
    s.attack = finiteOr (n.attack, 0.005);
    s.hold = finiteOr (n.hold, 0.0);
    s.decay = finiteOr (n.decay, 0.1);
    s.sustain = finiteOr (n.sustain, 0.7);
    s.release = finiteOr (n.release, 0.05);
    // The limits and fallbacks from here on are repeated in the single setters, and some in
    // writeAutomated, so a change to one has to be made in all of them.
    s.releaseCurve = clampOr (n.releaseCurve, 0.5, 8.0, 5.0);
    s.filterEnabled = n.filterEnabled;
    s.filterType = n.filterType;
    s.cutoff = clampOr (n.cutoff, 20.0, 20000.0, 20000.0);
    s.resonance = clampOr (n.resonance, 0.0, 1.0, 0.0);
    s.drive = clampOr (n.drive, 0.0, 1.0, 0.0);
    s.filterMix = clampOr (n.filterMix, 0.0, 1.0, 1.0);
    s.keyTrack = clampOr (n.keyTrack, 0.0, 1.0, 0.0);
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
    // Keeps the four lowest bits as on/off flags, so 19 becomes 3.
    s.filterRoute = n.filterRoute & 15;
    s.pan = clampOr (n.pan, -1.0, 1.0, 0.0);
    // One handover covers all the fields above. The level follows separately, as it also has to
    // move the gain target.
    state.publishSettings();
    setLevelDb ((float) n.levelDb);
}

void BuiltInSynthEngine::setOctave (int octaves) noexcept
{
    // The values are captured by copy, and the limit is applied as the field is written: 5 octaves
    // are stored as 3.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.octave = std::clamp (octaves, -3, 3); });
}

void BuiltInSynthEngine::setSemitones (int semitones) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.semitones = std::clamp (semitones, -24, 24); });
}

void BuiltInSynthEngine::setMasterTuning (double hz) noexcept
{
    // 500 Hz is held at 480, while a value that is not finite gives the usual 440.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.tuning = clampOr (hz, 400.0, 480.0, 440.0); });
}

void BuiltInSynthEngine::setPhase (double phase01) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.startPhase = clampOr (phase01, 0.0, 1.0, 0.0); });
}

void BuiltInSynthEngine::setPhaseRandom (double amount01) noexcept
{
    // Falls back to 1.0, unlike the start phase, which falls back to 0.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.phaseRandom = clampOr (amount01, 0.0, 1.0, 1.0); });
}

void BuiltInSynthEngine::setLevelDb (float db) noexcept
{
    // The render reads the gain on the audio thread and glides towards it.
    state.store.engine.levelDb = finiteOr (db, (float) initialSynthLevelDb);
    // The gain goes straight to the render through this atomic, so a level change needs no
    // publishSettings. The store is then only kept up to date for saving.
    state.outputGain.targetGain.exchange (gainOfLevel (state.store.engine.levelDb));
    state.keepStoreForSaves();
}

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
    // The fallback is full velocity response, the same as in applySettings.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.velocityAmount = clampOr (amount01, 0.0, 1.0, 1.0); });
}

void BuiltInSynthEngine::setVelocityToCutoff (double octaves) noexcept
{
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.velocityToCutoff = clampOr (octaves, 0.0, 4.0, 0.0); });
}

void BuiltInSynthEngine::setPressureCurve (double exponent) noexcept
{
    // An exponent of 1.0, the fallback, leaves a power curve straight; the limits keep it away
    // from 0, where every input would give the same result.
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

void BuiltInSynthEngine::setReleaseCurve (double exponent) noexcept
{
    // This curve has wider limits than the pressure, slide and velocity curves, and its fallback
    // is 5.0.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.releaseCurve = clampOr (exponent, 0.5, 8.0, 5.0); });
}

//==============================================================================
void BuiltInSynthEngine::setAttack (double seconds) noexcept
{
    // Just as in applySettings, the value is checked for being finite and nothing else.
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
    // Stored as given, with no limit applied at this point.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterType = type; });
}

void BuiltInSynthEngine::setFilterCutoff (double hz) noexcept
{
    // A value that is not finite gives 20000, the top of the range.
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

void BuiltInSynthEngine::setFilterRouting (int mask) noexcept
{
    // Bits above the lowest four are dropped rather than rejected.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterRoute = mask & 15; });
}

void BuiltInSynthEngine::setFilterEnvAmount (double octaves) noexcept
{
    // The amount is signed, so the envelope can move the cutoff either way, and the fallback of 0
    // means no movement.
    state.changeSettings ([=] (BuiltInSynthSettings& s) { s.filterEnvAmount = clampOr (octaves, -4.0, 4.0, 0.0); });
}

void BuiltInSynthEngine::setFilterEnvAttack (double seconds) noexcept
{
    // -0.1 seconds becomes 0, while a value that is not finite becomes 0.005.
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

void BuiltInSynthEngine::setMacroValue (int index, double value) noexcept
{
    if (index < 0 || index >= 4)
        return;

    // Macros may drive unison settings, so both oscillators rebuild their copies.
    state.store.macros[(size_t) index] = clampOr (value, 0.0, 1.0, 0.0);
    // The marks come after the new value and before the handover, so the voices receive the value
    // and the request to rebuild together.
    state.markRebuild (0);
    state.markRebuild (1);
    state.publishSettings();
}

void BuiltInSynthEngine::setMpeBendRange (double semitones) noexcept
{
    // Kept in an atomic outside the store: handleMemberChannel reads it at each bend message, so a
    // new range takes effect with the next bend and not for a bend already held.
    state.mpeBendRange.store (std::clamp (finiteOr (semitones, 48.0), 1.0, 96.0), std::memory_order_relaxed);
}

//==============================================================================
void BuiltInSynthEngine::setMacroName (int index, const juce::String& text)
{
    // initializePatch clears the names under the same lock, so the two cannot overlap.
    const juce::ScopedLock lock (state.saves.saveLock);

    if (index >= 0 && index < 4)
        state.labels.macroNames[(size_t) index] = text.trim().substring (0, 24).trimEnd(); // the cut may end on a space
}

juce::String BuiltInSynthEngine::getMacroName (int index) const
{
    if (index < 0 || index >= 4)
        return {};

    const auto& name = state.labels.macroNames[(size_t) index];
    // An unset name, or one made only of spaces and so trimmed to nothing, shows as a number
    // counted from 1: index 0 gives "Macro 1".
    return name.isNotEmpty() ? name : "Macro " + juce::String (index + 1);
}

const juce::String& BuiltInSynthEngine::getStoredMacroName (int index) const noexcept
{
    // The function returns a reference, so the empty result for a bad index must outlive the call.
    // Unlike getMacroName, it hands back an empty name as it is.
    static const juce::String none;
    return index >= 0 && index < 4 ? state.labels.macroNames[(size_t) index] : none;
}

//==============================================================================
void BuiltInSynthEngine::State::writeAutomated (SynthParameterStore& into, AutomatedSetting setting,
                                                double value) noexcept
{
    // Works on whichever store is passed in: the edited one for the setters, or the live one for
    // the render. It neither publishes nor marks rebuilds; the callers do that.
    auto& s = into.engine;

    switch (setting)
    {
        case AutomatedSetting::cutoff:
            s.cutoff = clampOr (value, 20.0, 20000.0, 20000.0);
            break;
        case AutomatedSetting::resonance:
            s.resonance = clampOr (value, 0.0, 1.0, 0.0);
            break;
        case AutomatedSetting::attack:
            s.attack = finiteOr (value, 0.005);
            break;
        case AutomatedSetting::decay:
            s.decay = finiteOr (value, 0.1);
            break;
        case AutomatedSetting::sustain:
            s.sustain = finiteOr (value, 0.7);
            break;
        case AutomatedSetting::release:
            s.release = finiteOr (value, 0.05);
            break;
        case AutomatedSetting::unisonDetuneA:
            // Just the first oscillator's detune can be automated, which is why rebuildsOf answers
            // 1 for it.
            into.osc[0].detune = finiteOr (value, 25.0);
            break;
        case AutomatedSetting::levelDb:
            // Records the number only; the audible gain has to be moved by the caller.
            s.levelDb = finiteOr (value, initialSynthLevelDb);
            break;
        case AutomatedSetting::macro1:
        case AutomatedSetting::macro2:
        case AutomatedSetting::macro3:
        case AutomatedSetting::macro4:
            // Relies on the four macro values following each other in the enum: macro3 minus
            // macro1 gives index 2.
            into.macros[(size_t) ((int) setting - (int) AutomatedSetting::macro1)] = clampOr (value, 0.0, 1.0, 0.0);
            break;
        case AutomatedSetting::glide:
            s.glide = clampOr (value, 0.0, 2.0, 0.0);
            break;
        case AutomatedSetting::filterEnvAmount:
            s.filterEnvAmount = clampOr (value, -4.0, 4.0, 0.0);
            break;
        case AutomatedSetting::filterEnvAttack:
            s.filterEnvAttack = atLeastZeroOr (value, 0.005);
            break;
        case AutomatedSetting::filterEnvDecay:
            s.filterEnvDecay = atLeastZeroOr (value, 0.2);
            break;
        case AutomatedSetting::filterEnvSustain:
            s.filterEnvSustain = clampOr (value, 0.0, 1.0, 0.0);
            break;
        case AutomatedSetting::filterEnvRelease:
            s.filterEnvRelease = atLeastZeroOr (value, 0.1);
            break;
        case AutomatedSetting::velocityAmount:
            s.velocityAmount = clampOr (value, 0.0, 1.0, 1.0);
            break;
        case AutomatedSetting::velocityToCutoff:
            s.velocityToCutoff = clampOr (value, 0.0, 4.0, 0.0);
            break;
    }
}

// Returns how many oscillators, counted from the first, must rebuild their unison: 1 for the
// detune, 2 for a macro, which may drive either, and 0 for the rest.
int BuiltInSynthEngine::State::rebuildsOf (AutomatedSetting setting) noexcept
{
    if (setting == AutomatedSetting::unisonDetuneA)
        return 1;

    const auto macro = (int) setting - (int) AutomatedSetting::macro1;
    return macro >= 0 && macro < 4 ? 2 : 0;
}

void BuiltInSynthEngine::automate (AutomatedSetting setting, double value) noexcept
{
    const auto i = (size_t) setting;

    // A negative enum value turns into a huge size_t, so this one comparison covers both ends.
    if (i >= (size_t) numAutomatedSynthSettings)
        return;

    // The value must be written before the counter is raised. The release here pairs with the
    // acquire in the readers, so whoever sees the new count also sees this value or a newer one.
    state.automation.values[i].store (value, std::memory_order_relaxed);
    state.automation.sent[i].fetch_add (1, std::memory_order_release);
}

void BuiltInSynthEngine::setAutomatedSetting (AutomatedSetting setting, double value) noexcept
{
    const auto i = (size_t) setting;

    if (i >= (size_t) numAutomatedSynthSettings)
        return;

    // Deals with automation still waiting for this setting before the direct value is written.
    state.supersedeAutomation (i);

    // The level takes its own path, because writeAutomated would change the stored number without
    // moving the gain.
    if (setting == AutomatedSetting::levelDb)
    {
        setLevelDb ((float) value);
        return;
    }

    State::writeAutomated (state.store, setting, value);

    for (int o = 0; o < State::rebuildsOf (setting); ++o)
        state.markRebuild (o);

    state.publishSettings();
}

void BuiltInSynthEngine::takeAutomatedSettings() noexcept
{
    bool changed = false;

    for (size_t i = 0; i < (size_t) numAutomatedSynthSettings; ++i)
    {
        const auto sent = state.automation.sent[i].load (std::memory_order_acquire);

        // Counters are compared instead of values, so the same value sent again still counts. If 7
        // were sent and 5 taken, the two missed sends collapse into the latest value.
        if (sent == state.store.automationTaken[i])
            continue;

        const auto setting = (AutomatedSetting) i;
        // The count lives in the store and travels with it, which lets playAutomation see how much
        // automation a newly arrived store already contains.
        state.store.automationTaken[i] = sent;
        // The level's gain is already where the audio thread put it.
        State::writeAutomated (state.store, setting, state.automation.values[i].load (std::memory_order_relaxed));

        for (int o = 0; o < State::rebuildsOf (setting); ++o)
            state.markRebuild (o);

        changed = true;
    }

    // However many settings changed, the store is handed over once.
    if (changed)
        state.publishSettings();
}

void BuiltInSynthEngine::State::playAutomation (bool storeArrived) noexcept
{
    bool changed = false;
    std::array<bool, 2> rebuild {};

    for (size_t i = 0; i < (size_t) numAutomatedSynthSettings; ++i)
    {
        const auto sent = automation.sent[i].load (std::memory_order_acquire);
        // A new store has just replaced the live settings, so its own count decides: if it took 5
        // of 7 sends, the latest value is written over it again, and if it took all 7 nothing is
        // needed. Without a new store, only sends since the last block matter.
        const auto held = storeArrived ? live.automationTaken[i] : automation.played[i];
        // Updated after held is read, since held may come from this same entry.
        automation.played[i] = sent;

        if (sent == held)
            continue;

        const auto setting = (AutomatedSetting) i;
        const auto value = automation.values[i].load (std::memory_order_relaxed);

        if (setting == AutomatedSetting::levelDb)
        {
            // The level needs nothing beyond a new gain target, so it does not set changed and
            // causes no copying into the voices.
            outputGain.targetGain.store (gainOfLevel (finiteOr (value, initialSynthLevelDb)),
                                         std::memory_order_relaxed);
            continue;
        }

        writeAutomated (live, setting, value);
        changed = true;

        // Collected first and applied once per voice below, even if several macros moved in the
        // same block.
        for (int o = 0; o < rebuildsOf (setting); ++o)
            rebuild[(size_t) o] = true;
    }

    // Most of the cost is in copying to the voices, so a block without new automation stops here.
    if (! changed)
        return;

    for (auto& voice : voices)
    {
        copySettingsInto (*voice, live);

        // The rebuild is requested only for the oscillators concerned, so automating the detune
        // leaves the second one alone.
        for (size_t o = 0; o < 2; ++o)
            if (rebuild[o])
                voice->osc[o].unisonDirty = true;
    }
}

} // namespace velmora::engine

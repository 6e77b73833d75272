/*
 * Writes the oscillator, sub and noise settings after forcing them into range. The per-oscillator
 * setters pass a small lambda to changeOsc, which picks the oscillator, applies the change, marks
 * a unison rebuild if asked and then publishes the store. Sub and noise have no oscillator index
 * and go through the engine state's changeSettings instead. The getters read the same store
 * directly, so they return the values after clamping.
 */
#include "engine/instruments/synth/SynthOscillatorControls.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "model/notes/types/Maths.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Keeps the array access in bounds: -3 selects oscillator 0 and 5 selects oscillator 1, so a wrong
// index changes a real oscillator and is not ignored.
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

// The order matters: the change and the rebuild mark both have to be in place before
// publishSettings hands the state over. The template is defined in this source file, so it can be
// used by the setters here but not from another source file without moving the definition.
template <typename Change>
void SynthOscillatorControls::changeOsc (int osc, bool rebuild, Change&& change) noexcept
{
    auto& state = engine.state;
    const int o = oscIndex (osc);
    change (state.store.osc[(size_t) o]);

    if (rebuild)
        state.markRebuild (o);

    state.publishSettings();
}

//==============================================================================
void SynthOscillatorControls::setOscEnabled (bool enabled, int osc) noexcept
{
    // On and off leaves the unison layout alone, so no rebuild is requested; the same holds for
    // level, pan, tuning, wavetable, phase, shape and cross.
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.enabled = enabled; });
}

void SynthOscillatorControls::setOscLevel (double level, int osc) noexcept
{
    // The last argument of clampOr is the fallback for an unusable number, here full level. Each
    // setter picks its own fallback.
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.level = clampOr (level, 0.0, 1.0, 1.0); });
}

void SynthOscillatorControls::setOscPan (double pan, int osc) noexcept
{
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.pan = clampOr (pan, -1.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setOscTuning (int osc, int octave, int semitones, double fineCents) noexcept
{
    // The oscillator comes first here, while the other setters take it last. As the index, octave
    // and semitones are all int, swapped arguments still compile. All three fields are written in
    // one change, so a single publish carries the complete tuning.
    changeOsc (osc, false,
               [=] (SynthOscSettings& o)
               {
                   o.octave = std::clamp (octave, -4, 4);
                   o.semitones = std::clamp (semitones, -12, 12);
                   o.fine = clampOr (fineCents, -100.0, 100.0, 0.0);
               });
}

void SynthOscillatorControls::setUnisonVoices (int count, int osc) noexcept
{
    // The count stays at 1 or more, so an oscillator keeps at least one voice. This setter and the
    // other unison ones pass true, because the marked oscillator has to rebuild its unison from
    // the new values.
    changeOsc (osc, true,
               [=] (SynthOscSettings& o) { o.unisonVoices = std::clamp (count, 1, SynthOscillator::maxUnison); });
}

void SynthOscillatorControls::setUnisonDetune (double cents, int osc) noexcept
{
    // Unlike its neighbours this has no range, so 250 cents is stored as 250; finiteOr replaces
    // just a value that is not finite, with 25.
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.detune = finiteOr (cents, 25.0); });
}

void SynthOscillatorControls::setUnisonBlend (double blend, int osc) noexcept
{
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.blend = clampOr (blend, 0.0, 1.0, 0.75); });
}

void SynthOscillatorControls::setStereoWidth (double width, int osc) noexcept
{
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.width = clampOr (width, 0.0, 1.0, 1.0); });
}

void SynthOscillatorControls::setUnisonMode (int mode, int osc) noexcept
{
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.unisonMode = std::clamp (mode, 0, 3); });
}

void SynthOscillatorControls::setUnisonStack (int stack, int osc) noexcept
{
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.unisonStack = std::clamp (stack, 0, 8); });
}

void SynthOscillatorControls::setOscFalloff (double falloff, int osc) noexcept
{
    changeOsc (osc, true, [=] (SynthOscSettings& o) { o.falloff = clampOr (falloff, 0.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setWavetablePosition (double position, int osc) noexcept
{
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.wtPosition = clampOr (position, 0.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setWavetableSpread (double spread, int osc) noexcept
{
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.wtSpread = clampOr (spread, 0.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setOscPhase (double phase, int osc) noexcept
{
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.phase = clampOr (phase, 0.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setOscPhaseRandom (double amount, int osc) noexcept
{
    // The fallback differs by oscillator: 1.0 for the first, 0.0 for the second. It is chosen with
    // the clamped index, so an osc of -1 gets the fallback of oscillator 0, the one changeOsc will
    // write to.
    const double fallback = oscIndex (osc) == 0 ? 1.0 : 0.0;
    changeOsc (osc, false, [=] (SynthOscSettings& o) { o.phaseRandom = clampOr (amount, 0.0, 1.0, fallback); });
}

void SynthOscillatorControls::setOscShape (int mode, double amount, int osc) noexcept
{
    changeOsc (osc, false,
               [=] (SynthOscSettings& o)
               {
                   // Mode and amount are replaced together, so a caller that wants to change one
                   // must pass the current value of the other. An amount of 1.4 is stored as 1.0.
                   o.shapeMode = std::clamp (mode, 0, 6);
                   o.shapeAmount = clampOr (amount, 0.0, 1.0, 0.0);
               });
}

void SynthOscillatorControls::setOscCross (int mode, double amount, int osc) noexcept
{
    changeOsc (osc, false,
               [=] (SynthOscSettings& o)
               {
                   o.crossMode = std::clamp (mode, 0, 4);
                   o.crossAmount = clampOr (amount, 0.0, 1.0, 0.0);
               });
}

int SynthOscillatorControls::getOscOctave (int oscillator) const noexcept
{
    // Returns the stored octave, not the one last asked for: after setOscTuning with octave 9 this
    // gives 4.
    return engine.state.store.osc[(size_t) oscIndex (oscillator)].octave;
}

int SynthOscillatorControls::getOscSemitones (int oscillator) const noexcept
{
    return engine.state.store.osc[(size_t) oscIndex (oscillator)].semitones;
}

double SynthOscillatorControls::getOscFine (int oscillator) const noexcept
{
    return engine.state.store.osc[(size_t) oscIndex (oscillator)].fine;
}

bool SynthOscillatorControls::isOscEnabled (int oscillator) const noexcept
{
    return engine.state.store.osc[(size_t) oscIndex (oscillator)].enabled;
}

//==============================================================================
void SynthOscillatorControls::setSub (bool on, int shape, int octave, double level) noexcept
{
    // All four values go into one changeSettings call, so the sub's switch, shape, octave and
    // level change together. The octave range is lopsided: 3 becomes 2, while -4 is kept.
    engine.state.changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            s.subEnabled = on;
            s.subShape = std::clamp (shape, 0, 3);
            s.subOctave = std::clamp (octave, -4, 2);
            s.subLevel = clampOr (level, 0.0, 1.0, 0.5);
        });
}

void SynthOscillatorControls::setSubPan (double pan) noexcept
{
    engine.state.changeSettings ([=] (BuiltInSynthSettings& s) { s.subPan = clampOr (pan, -1.0, 1.0, 0.0); });
}

void SynthOscillatorControls::setNoise (bool on, int colour, double level) noexcept
{
    engine.state.changeSettings (
        [=] (BuiltInSynthSettings& s)
        {
            // Switching the noise off still stores the colour and level passed with it, so the
            // caller has to supply the values it wants to find again when switching back on.
            s.noiseEnabled = on;
            s.noiseColour = std::clamp (colour, 0, 3);
            s.noiseLevel = clampOr (level, 0.0, 1.0, 0.3);
        });
}

void SynthOscillatorControls::setNoisePan (double pan) noexcept
{
    engine.state.changeSettings ([=] (BuiltInSynthSettings& s) { s.noisePan = clampOr (pan, -1.0, 1.0, 0.0); });
}

} // namespace velmora::engine

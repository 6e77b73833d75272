#pragma once

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class BuiltInSynthEngine;

//==============================================================================
/** The settings of the synth's two oscillators, its sub oscillator and its noise. Each setter runs on the
    message thread: it writes the engine's parameter store and hands it over to the audio thread as the
    engine's own setters do (so the voices take a change at the start of the next block). The oscillator
    index (0 = A, 1 = B) is clamped to 0..1. Reached through BuiltInSynthEngine::oscillators().
*/
class SynthOscillatorControls
{
public:
    explicit SynthOscillatorControls (BuiltInSynthEngine& engineToChange) noexcept
        : engine (engineToChange)
    {
    }

    void setOscEnabled (bool enabled, int osc) noexcept;
    void setOscLevel (double level, int osc) noexcept;
    void setOscPan (double pan, int osc) noexcept;
    void setOscTuning (int osc, int octave, int semitones, double fineCents) noexcept;
    void setUnisonVoices (int count, int osc) noexcept;
    /** Stored as given. */
    void setUnisonDetune (double cents, int osc) noexcept;
    void setUnisonBlend (double blend, int osc) noexcept;
    void setStereoWidth (double width, int osc) noexcept;
    void setUnisonMode (int mode, int osc) noexcept;
    void setUnisonStack (int stack, int osc) noexcept;
    void setOscFalloff (double falloff, int osc) noexcept;
    void setWavetablePosition (double position, int osc) noexcept;
    void setWavetableSpread (double spread, int osc) noexcept;
    void setOscPhase (double phase, int osc) noexcept;
    void setOscPhaseRandom (double amount, int osc) noexcept;
    void setOscShape (int mode, double amount, int osc) noexcept;
    void setOscCross (int mode, double amount, int osc) noexcept;

    /** Sub: shape 0 sine, 1 triangle, 2 saw, 3 square; octave -4..2 relative to the note. */
    void setSub (bool on, int shape, int octave, double level) noexcept;
    void setSubPan (double pan) noexcept;
    void setNoise (bool on, int colour, double level) noexcept;
    void setNoisePan (double pan) noexcept;

    // Stored values, read by the processor on any thread; they change nothing.
    int getOscOctave (int oscillator) const noexcept;
    int getOscSemitones (int oscillator) const noexcept;
    double getOscFine (int oscillator) const noexcept;
    bool isOscEnabled (int oscillator) const noexcept;

private:
    /** Changes oscillator osc's settings (index clamped), marks its unison for a rebuild when asked, and hands
        the store over.
    */
    template <typename Change>
    void changeOsc (int osc, bool rebuild, Change&& change) noexcept;

    BuiltInSynthEngine& engine;
};

} // namespace velmora::engine

/*
 * Maps the synth's knobs to engine parameters in four directions: a position for the dial, a text
 * for the caption, a drag and a reset. These methods switch on the same knob index, which drawKnob
 * hands out by counting its calls during a paint, so the enum and the paint order have to match.
 * knobIndexAt finds a knob from the stored centres, beginKnobDrag records the starting state, and
 * dragKnobTo then applies pointer movement. Parameters are read back from the engine for each
 * call; only the drag's start values and pointer positions are kept here.
 */
#include "ui/instruments/BuiltInSynthModulation.h"
#include "ui/instruments/BuiltInSynthPanel.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The synth knobs by their registration index. */
enum SynthKnob
{
    // The order is the drawing order: the paint sections use plain numbers for the same indices,
    // starting at 0 for oscillator, 6 for unison, 10 for envelope and 15 for filter. An entry
    // inserted here shifts those that follow, so the numbers there must change with it.
    waveKnob,
    octaveKnob,
    semitonesKnob,
    levelKnob,
    phaseKnob,
    phaseRandomKnob,
    voicesKnob,
    detuneKnob,
    blendKnob,
    widthKnob,
    attackKnob,
    holdKnob,
    decayKnob,
    sustainKnob,
    releaseKnob,
    cutoffKnob,
    resonanceKnob,
    driveKnob,
    filterMixKnob,
    firstMacroKnob,
    // The four macros take 19 to 22, and glide follows at 23. The macros are handled as a range
    // after or in the default branch of the switches.
    lastMacroKnob = firstMacroKnob + 3,
    glideKnob
};

juce::String synthWaveName (int wave)
{
    static const char* const names[] = { "Sine", "Saw", "Triangle", "Square", "Pulse" };
    return wave >= 0 && wave < 5 ? juce::String (names[wave]) : juce::String ("?");
}

// Zero counts as positive and shows as "+0".
juce::String synthSignedNumber (int value) { return (value >= 0 ? "+" : "") + juce::String (value); }

// The cast cuts the fraction, so 0.999 shows as 99% and 100% appears only at full value.
juce::String synthPercent (double value) { return juce::String ((int) (value * 100.0)) + "%"; }

/** The envelope times' knob position: the square root of the share of 32 s. */
float synthTimePosition (double seconds) { return (float) std::sqrt (juce::jmax (0.0, seconds) / 32.0); }

/** An envelope time after a drag event of `delta` units: 2 percent of the value per unit plus 0.1 ms. */
double synthDraggedTime (double seconds, float delta)
{
    // The proportional part gives short and long times the same feel, and the fixed part lets a
    // time leave zero: ten units up turn 1 s into 1.201 s, and 0 into 1 ms.
    return juce::jlimit (0.0, 32.0, seconds + seconds * delta * 0.02 + delta * 0.0001);
}
} // namespace

// Below 1 ms it shows a plain zero, below 1 s whole milliseconds with the fraction cut, and from
// there seconds with two decimals: 0.25 gives "250 ms" and 1.5 gives "1.50 s".
juce::String BuiltInSynthPanel::formatEnvelopeTime (double seconds)
{
    if (seconds < 0.001)
        return "0 ms";

    if (seconds < 1.0)
        return juce::String ((int) (seconds * 1000.0)) + " ms";

    return juce::String (seconds, 2) + " s";
}

juce::Point<float> BuiltInSynthPanel::getKnobCentre (int knob) const noexcept
{
    // An index that has not been registered yields the origin, so a caller cannot tell it from a
    // knob at (0, 0).
    return knob >= 0 && knob < hits.knobCount ? hits.knobCentres[(size_t) knob] : juce::Point<float>();
}

//==============================================================================
float BuiltInSynthPanel::knobPosition (int knob) const
{
    // The positions run from 0 to 1 over the parameter's range, and dragKnobTo and resetKnob work
    // on the raw values instead. A range changed here therefore needs its counterpart there
    // checked.
    if (engine == nullptr)
        return 0.0f;

    const auto& s = engine->getSettings();
    const auto& osc = engine->getParameterStore().osc[0];

    switch (knob)
    {
        case waveKnob:
            // Five waves, 0 to 4, are spread evenly over the dial.
            return (float) engine->wavetables().getWaveType (0) * 0.25f;
        case octaveKnob:
            // Octaves run from -3 to 3, so octave 0 stands at 0.5.
            return (float) (s.octave + 3) / 6.0f;
        case semitonesKnob:
            return (float) (s.semitones + 24) / 48.0f;
        case levelKnob:
            // The range is -60 to +6 dB, the same limits as in the drag; 0 dB stands at 60 / 66 =
            // 0.91.
            return (float) (s.levelDb + 60.0) / 66.0f;
        case phaseKnob:
            return (float) s.startPhase;
        case phaseRandomKnob:
            return (float) s.phaseRandom;
        case voicesKnob:
            // One voice is position 0 and seven voices are position 1.
            return (float) (osc.unisonVoices - 1) / 6.0f;
        case detuneKnob:
            return (float) osc.detune / 100.0f;
        case blendKnob:
            return (float) osc.blend;
        case widthKnob:
            return (float) osc.width;
        case attackKnob:
            return synthTimePosition (s.attack);
        case holdKnob:
            return synthTimePosition (s.hold);
        case decayKnob:
            return synthTimePosition (s.decay);
        case sustainKnob:
            return (float) s.sustain;
        case releaseKnob:
            return synthTimePosition (s.release);
        case cutoffKnob:
            // Logarithmic from 20 Hz to 20 kHz like the filter graph's axis, so 632 Hz is the
            // middle. The floor of 20 avoids a negative position.
            return (float) (std::log (juce::jmax (20.0, s.cutoff) / 20.0) / std::log (1000.0));
        case resonanceKnob:
            return (float) s.resonance;
        case driveKnob:
            return (float) s.drive;
        case filterMixKnob:
            return (float) s.filterMix;
        case glideKnob:
            // Square root of the share of 2 s, which gives short glides more of the dial: 0.5 s
            // already stands at 0.5.
            return (float) std::sqrt (juce::jmax (0.0, s.glide) * 0.5);
        default:
            break;
    }

    if (knob >= firstMacroKnob && knob <= lastMacroKnob)
        return (float) engine->getMacroValue (knob - firstMacroKnob);

    return 0.0f;
}

juce::String BuiltInSynthPanel::knobValueText (int knob) const
{
    if (engine == nullptr)
        return {};

    const auto& s = engine->getSettings();
    const auto& osc = engine->getParameterStore().osc[0];

    switch (knob)
    {
        case waveKnob:
            return synthWaveName (engine->wavetables().getWaveType (0));
        case octaveKnob:
            return synthSignedNumber (s.octave);
        case semitonesKnob:
            return synthSignedNumber (s.semitones);
        case levelKnob:
            // The lowest decibel of the range reads as silence, so the text changes at -59 and not
            // only at the end stop of -60.
            return s.levelDb <= -59.0 ? juce::String ("-inf") : juce::String (s.levelDb, 1) + " dB";
        case phaseKnob:
            return juce::String ((int) (s.startPhase * 360.0)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
        case phaseRandomKnob:
            return synthPercent (s.phaseRandom);
        case voicesKnob:
            return juce::String (osc.unisonVoices);
        case detuneKnob:
            return juce::String ((int) osc.detune) + " ct";
        case blendKnob:
            return synthPercent (osc.blend);
        case widthKnob:
            return synthPercent (osc.width);
        case attackKnob:
            return formatEnvelopeTime (s.attack);
        case holdKnob:
            return formatEnvelopeTime (s.hold);
        case decayKnob:
            return formatEnvelopeTime (s.decay);
        case sustainKnob:
            return synthPercent (s.sustain);
        case releaseKnob:
            return formatEnvelopeTime (s.release);
        case cutoffKnob:
            // 1500 Hz reads "1.5 kHz", and 999.9 Hz is cut to "999 Hz".
            return s.cutoff >= 1000.0 ? juce::String (s.cutoff / 1000.0, 1) + " kHz"
                                      : juce::String ((int) s.cutoff) + " Hz";
        case resonanceKnob:
            return synthPercent (s.resonance);
        case driveKnob:
            return synthPercent (s.drive);
        case filterMixKnob:
            return synthPercent (s.filterMix);
        case glideKnob:
            return s.glide < 0.001 ? juce::String ("Off") : juce::String ((int) (s.glide * 1000.0)) + " ms";
        default:
            break;
    }

    if (knob >= firstMacroKnob && knob <= lastMacroKnob)
        return synthPercent (engine->getMacroValue (knob - firstMacroKnob));

    return {};
}

//==============================================================================
void BuiltInSynthPanel::drawKnob (juce::Graphics& g, float x, float top, const juce::String& label,
                                  const juce::String& caption, float pos)
{
    // `x` is the knob's centre but `top` the upper edge, so the style's offset is added to get the
    // point used for drawing, hovering and hit tests.
    const juce::Point<float> centre (x, top + PanelKnobStyle::synth().centreBelowTop);

    // Drawing a knob also registers it. The count is only raised here, so it has to start from
    // zero for a paint if the indices are to match the enum.
    if (hits.knobCount < maxKnobs)
        hits.knobCentres[(size_t) hits.knobCount++] = centre;

    const int index = hits.knobCount - 1;

    PanelKnobFace face;
    face.pos = pos;
    face.accent = knobAccent;
    // During a drag only the dragged knob is lit, even if the pointer passes over another;
    // otherwise the knob within 26 units of the pointer is.
    face.highlighted =
        pointer.dragKnob == index || (pointer.dragKnob < 0 && pointer.hoverPos.getDistanceFrom (centre) < 26.0f);
    face.label = label;
    face.valueText = caption;

    // A modulated knob carries its routes' rings, depth handles and voice dots
    const int target = synthmod::synthKnobToModTarget (index);
    // The rings need the angle that drawPanelKnob works out for the value, so they are drawn from
    // its callback. A negative target means the knob has no modulation target and gets no rings.
    drawPanelKnob (g, PanelKnobStyle::synth(), centre, face,
                   [&] (float valueAngle)
                   {
                       if (target >= 0)
                           drawModRings (g, centre, (double) valueAngle, target);
                   });
}

// Picks the nearest registered centre less than 30 units away, or -1. The limit shrinks with each
// closer hit, so between neighbouring knobs the nearer one wins, and on a tie the lower index.
int BuiltInSynthPanel::knobIndexAt (juce::Point<float> c) const
{
    int best = -1;
    float bestDistance = 30.0f;

    for (int i = 0; i < hits.knobCount; ++i)
    {
        const float d = c.getDistanceFrom (hits.knobCentres[(size_t) i]);

        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }

    return best;
}

//==============================================================================
void BuiltInSynthPanel::beginKnobDrag (int knob, float canvasY)
{
    pointer.dragKnob = knob;
    pointer.hoverControl = -1;
    // Two references start at the same place: dragLastY moves on with each event, while dragStartY
    // stays fixed for the whole drag.
    pointer.dragLastY = pointer.dragStartY = canvasY;

    if (engine == nullptr)
        return;

    const auto& s = engine->getSettings();
    // Start values of the stepped parameters, in the order wave, octave, semitones, voices, which
    // dragKnobTo reads by index. The wave is fetched only when its own knob is dragged; otherwise
    // the slot keeps its old value.
    pointer.dragStartValues = { knob == waveKnob ? engine->wavetables().getWaveType (0) : pointer.dragStartValues[0],
                                s.octave, s.semitones, engine->getParameterStore().osc[0].unisonVoices };
}

// Applies one pointer movement, with upwards as increase. Continuous parameters add the distance
// since the last event to the engine's current value; stepped ones add whole steps of the distance
// from the start to the value at the start. Stepping from event to event would lose small
// movements, because each would be cut to zero steps.
void BuiltInSynthPanel::dragKnobTo (float canvasY)
{
    if (engine == nullptr || pointer.dragKnob < 0)
        return;

    // The distance must be taken before dragLastY is overwritten, or it would be zero.
    const float delta = pointer.dragLastY - canvasY, total = pointer.dragStartY - canvasY;
    pointer.dragLastY = canvasY;

    const auto& s = engine->getSettings();
    const auto& osc = engine->getParameterStore().osc[0];
    // The cast cuts towards zero: at 30 units per step, 29 units either way change nothing and 30
    // give one step.
    const auto steps = [total] (float unitsPerStep) { return (int) (total / unitsPerStep); };
    const auto unit = [delta] (double value, double perUnit)
    { return juce::jlimit (0.0, 1.0, value + perUnit * (double) delta); };

    switch (pointer.dragKnob)
    {
        case waveKnob:
            // The wave wraps in both directions. The remainder of a negative number is negative in
            // C++, hence the added 5: one step down from wave 0 gives -1, then 4.
            engine->wavetables().setWaveform (((pointer.dragStartValues[0] + steps (30.0f)) % 5 + 5) % 5, 0);
            break;
        case octaveKnob:
            engine->setOctave (pointer.dragStartValues[1] + steps (25.0f));
            break;
        case semitonesKnob:
            engine->setSemitones (pointer.dragStartValues[2] + steps (12.0f));
            break;
        case levelKnob:
            engine->setLevelDb ((float) juce::jlimit (-60.0, 6.0, s.levelDb + 0.3 * (double) delta));
            break;
        case phaseKnob:
            engine->setPhase (unit (s.startPhase, 0.003));
            break;
        case phaseRandomKnob:
            engine->setPhaseRandom (unit (s.phaseRandom, 0.005));
            break;
        case voicesKnob:
            engine->oscillators().setUnisonVoices (pointer.dragStartValues[3] + steps (25.0f), 0);
            break;
        case detuneKnob:
            engine->oscillators().setUnisonDetune (juce::jlimit (0.0, 100.0, osc.detune + 0.5 * (double) delta), 0);
            break;
        case blendKnob:
            engine->oscillators().setUnisonBlend (unit (osc.blend, 0.005), 0);
            break;
        case widthKnob:
            engine->oscillators().setStereoWidth (unit (osc.width, 0.005), 0);
            break;
        case attackKnob:
            engine->setAttack (synthDraggedTime (s.attack, delta));
            break;
        case holdKnob:
            engine->setHold (synthDraggedTime (s.hold, delta));
            break;
        case decayKnob:
            engine->setDecay (synthDraggedTime (s.decay, delta));
            break;
        case sustainKnob:
            engine->setSustain (unit (s.sustain, 0.005));
            break;
        case releaseKnob:
            engine->setRelease (synthDraggedTime (s.release, delta));
            break;
        case cutoffKnob:
            // Multiplying moves the cutoff by equal ratios, which suits its logarithmic dial: ten
            // units up are a factor of 1.35, from 1000 to about 1350 Hz. No limit is applied
            // before the setter is called.
            engine->setFilterCutoff (s.cutoff * std::exp (0.03 * (double) delta));
            break;
        case resonanceKnob:
            engine->setFilterResonance (unit (s.resonance, 0.005));
            break;
        case driveKnob:
            engine->setFilterDrive (unit (s.drive, 0.005));
            break;
        case filterMixKnob:
            engine->setFilterMix (unit (s.filterMix, 0.005));
            break;
        case glideKnob:
            // Glide moves linearly, 8 ms per unit, although its dial shows a square root, so the
            // pointer turns more quickly near zero.
            engine->setGlide (juce::jlimit (0.0, 2.0, s.glide + 0.008 * (double) delta));
            break;
        default:
            if (pointer.dragKnob >= firstMacroKnob && pointer.dragKnob <= lastMacroKnob)
                engine->setMacroValue (pointer.dragKnob - firstMacroKnob,
                                       unit (engine->getMacroValue (pointer.dragKnob - firstMacroKnob), 0.005));
            break;
    }
}

// Puts one parameter back to its default through the same setters as a drag. An index that belongs
// to no knob changes nothing.
void BuiltInSynthPanel::resetKnob (int knob)
{
    if (engine == nullptr)
        return;

    switch (knob)
    {
        case waveKnob:
            // The second argument picks oscillator 0, the one whose values the dial and caption
            // read.
            engine->wavetables().setWaveform (0, 0);
            break;
        case octaveKnob:
            engine->setOctave (0);
            break;
        case semitonesKnob:
            engine->setSemitones (0);
            break;
        case levelKnob:
            engine->setLevelDb ((float) initialSynthLevelDb);
            break;
        case phaseKnob:
            engine->setPhase (0.0);
            break;
        case phaseRandomKnob:
            engine->setPhaseRandom (1.0);
            break;
        case voicesKnob:
            engine->oscillators().setUnisonVoices (1, 0);
            break;
        case detuneKnob:
            engine->oscillators().setUnisonDetune (25.0, 0);
            break;
        case blendKnob:
            engine->oscillators().setUnisonBlend (0.75, 0);
            break;
        case widthKnob:
            engine->oscillators().setStereoWidth (1.0, 0);
            break;
        case attackKnob:
            engine->setAttack (0.005);
            break;
        case holdKnob:
            engine->setHold (0.0);
            break;
        case decayKnob:
            engine->setDecay (0.1);
            break;
        case sustainKnob:
            engine->setSustain (0.7);
            break;
        case releaseKnob:
            engine->setRelease (0.05);
            break;
        case cutoffKnob:
            engine->setFilterCutoff (20000.0);
            // The top of the dial, position 1, just as a mix of 1 below is fully wet.
            break;
        case resonanceKnob:
            engine->setFilterResonance (0.0);
            break;
        case driveKnob:
            engine->setFilterDrive (0.0);
            break;
        case filterMixKnob:
            engine->setFilterMix (1.0);
            break;
        case glideKnob:
            engine->setGlide (0.0);
            break;
        default:
            if (knob >= firstMacroKnob && knob <= lastMacroKnob)
                engine->setMacroValue (knob - firstMacroKnob, 0.0);
            break;
    }
}

} // namespace velmora::ui

#pragma once

#include "model/tuning/KeySpelling.h"

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The cheapest up-and-down spelling of one step class of an equal division of the octave.

    The naturals sit at their fifth positions (C 0, D 2, E 4, F -1, G 1, A 3, B 5 fifths of the division's nearest
    fifth); a sharp raises by the division's sharpness (seven fifths less four octaves), an up arrow by one step.
    A sharp costs 1.2, a flat a little more (so a black key of 12 divisions reads as a sharp), and an arrow 1 when
    the sharpness exceeds one step, else 2.5. Divisions without a sharpness above zero spell with arrows only.

    stepsFromNatural receives how far the step lies from its natural (accidentals and arrows together).
*/
EdoNoteSpelling spellEdoStep (int divisions, int stepClass, int& stepsFromNatural) noexcept;

/** A fractional MIDI pitch named on a grid of divisions steps anchored on referencePitch (kept within 48..84, 60
    when not a number; 12 divisions or fewer than 2 step by a semitone): the nearest step's up-and-down name with
    its octave (octaveOffset is the middle-C octave number less 5). Empty when divisions is 0 or less, or the pitch
    is not a number.
*/
juce::String spellEdoPitch (double pitch, int divisions, double referencePitch, int octaveOffset);

/** Reads a step name of the same grid as spellEdoPitch writes it, with optional cents: arrows ("^", "v" or "V"),
    a letter A to G in either case, accidentals ("#", "b", "x") as spelled, an octave of at least one digit after
    an optional "-", then cents (only "+-0123456789." of the rest count; none is 0). The result is the lowest step
    that carries that name, plus the cents, within 0..127.99. -1 on the 12-note grid (divisions below 2, or 12),
    past 1200 divisions and for a text that no step is called.
*/
double parseEdoPitchName (const juce::String& text, int divisions, double referencePitch, int octaveOffset);

} // namespace velmora::model

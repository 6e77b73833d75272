#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasServices;
class RollKeyScale;
struct RollContext;

/** The row label of the nearest key, then the cents off it from half a cent ("C4 +25¢"). */
juce::String rowLabelWithCents (const RollCanvasServices& services, double exact);

/** A Tune from row's name: on 12-TET the row label of the nearest key and the cents off it (from half a cent), on
    an equal-division grid the step name. Empty for a pitch that is not finite.
*/
juce::String formatRatioRowLabel (const RollContext& ctx, double pitch);

/** The pitch step 0 of the equal-division grid sits on: its sharp name, then the cents off it from 0.05. */
juce::String formatEdoRootName (const RollContext& ctx);

/** A MIDI note spelled in the roll's key, with the octave middle C carries. */
juce::String formatNoteName (const RollKeyScale& keyScale, int note);

/** A fractional pitch as a read-out shows it. In hertz (inHz): referenceHz at MIDI note 69 (the roll's is
    RollTuningSnap::getReferencePitchHz), one decimal below 100 Hz, then " Hz" ("55.0 Hz", "440 Hz"). Otherwise the
    nearest note spelled in the key, then the cents off it from half a cent ("C4 +25c", "A3 -13c").
*/
juce::String formatPitchLabel (const RollKeyScale& keyScale, double pitch, bool inHz, double referenceHz = 440.0);

/** The roll's label of a pitch, as Set Pitch, the note labels and the menus write it. On an equal-division grid
    the step's name, then the cents off that step when they round to any (" +12", " -7", no cent sign); on the
    12-note grid the nearest note spelled in the key, then the cents off it from half a cent (" +12\u00a2").
    Empty for a pitch that is not finite.
*/
juce::String formatPitchLabel (const RollKeyScale& keyScale, double pitch);

/** The grid step of the key's root on the equal-division grid while the scale is highlighted on one; else 0. */
int edoRootDegree (const RollKeyScale& keyScale);

/** A row's label by scale degree: the degree of the row's interval above the root (rel, 0..11) in the scale's
    relative mask; a row outside the scale takes a flat and the degree above it (one, then two semitones), else a
    sharp and the degree below, else rel + 1. The prefix, a middle dot, then name ("3\u00b7E4", "\u266d2\u00b7C#4").
*/
juce::String scaleDegreeRowLabel (std::uint16_t relativeMask, int rel, const juce::String& name);

} // namespace velmora::ui

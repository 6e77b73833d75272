#pragma once

#include "engine/settings/Theme.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The colour gradients of expression colouring: the eight shipped presets, the one colour-at-position lookup
    every painter and the note design use, and the value of each colour source along a note. Message thread
    (the lookups are pure and may run on the note picture workers too).
*/

/** One named gradient; its stops stand in ascending position, the first at 0 and the last at 1. */
struct GradientPreset
{
    juce::String name;
    ColourStopList stops;
};

/** The eight shipped presets in their index order. A note's "exprGrad" stores the index, so the order is part
    of the file format: 0 "Cool → Hot", 1 "Ice → Fire", 2 "Neon Pulse", 3 "Sunset", 4 "Ocean", 5 "Mono Fade",
    6 "Rainbow", 7 "Thermal".
*/
std::vector<GradientPreset> makeGradientPresets();

/** The process-wide preset table, built from makeGradientPresets on first use and never changed afterwards. */
const std::vector<GradientPreset>& gradientPresets();

/** The preset at index when 0 <= index < count; the first preset when the index is out of range; and, when the
    list is empty, the process-wide "Fallback" (white at 0, 0xff22c55e at 1), built on first use.
*/
const GradientPreset& getGradientPreset (int index, const std::vector<GradientPreset>& presets = gradientPresets());

/** The stops a note colours its expression through: its own stops when it has any, else those of the preset its
    exprGradientIndex names (through getGradientPreset).
*/
const ColourStopList& getNoteGradientStops (const NoteData& note,
                                            const std::vector<GradientPreset>& presets = gradientPresets());

/** The colour of stops at x (clamped to 0..1): white without stops; the single colour of one stop; the end
    colours at or beyond the ends; else the first neighbouring pair around x, stop i when the pair sits less than
    0.0001 apart, otherwise the pair's colours interpolated channel by channel (alpha, red, green, blue).
*/
juce::Colour gradientColourAt (const ColourStopList& stops, float x) noexcept;

/** The colour at x of the gradient the note's choice names (getNoteGradientStops). */
juce::Colour gradientColourAt (float x, const NoteData& note,
                               const std::vector<GradientPreset>& presets = gradientPresets()) noexcept;

/** How pitch colouring maps a pitch to 0..1. With a fixed range the two bounds (either order, at least half a
    semitone apart) are used; otherwise the lowest and highest pitch the roll's notes reach (ofNotes).
*/
struct PitchColourRange
{
    bool fixedRange = false;
    double rangeA = 48.0, rangeB = 72.0; ///< the fixed range's bounds, pitches
    double notesLow = 0.0, notesHigh = 12.0; ///< the notes' reach

    /** The range of the notes: each note's pitch and pitch plus each of its point values; with less than half a
        semitone between the ends, high = low + 12 (60 .. 72 without notes).
    */
    static PitchColourRange ofNotes (const std::vector<NoteData>& notes, bool fixed = false, double a = 48.0,
                                     double b = 72.0);

    /** The low and high bound pitch colouring uses. */
    double low() const noexcept;
    double high() const noexcept;
};

/** The value 0..1 a colour source takes at a beat of the note: 3 pitch (pitch plus its curve offset, mapped
    through pitch), 4..6 pressure, slide and pan (through the note's expression layers), 7 the value of the
    lane exprCCLane names when it has points; 0.5 for a lane without points and every other source. Velocity
    sources (1, 2) colour the whole note by velocity / 127 and take that value here.
*/
float expressionValueAt (double beat, const NoteData& note, const std::vector<CCAutomationLane>& lanes,
                         NoteExprSource source, const PitchColourRange& pitch) noexcept;

} // namespace velmora::ui

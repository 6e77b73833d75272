#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One tuning: how far each MIDI note sounds from twelve-tone equal temperament (A4 = note 69 = 440 Hz).

    Which table decides: mtsPitches with exactly 128 entries; else a non-empty scaleCents; else a non-empty
    centOffsets; a preset with none of them is plain 12-TET (and the reference frequency is not applied to it).
    The makers below keep scaleCents starting with 0 with numIntervals equal to its size, numIntervals equal to the
    size of centOffsets for offset tables, and ratioLabels empty or one per degree.
*/
struct TuningPreset
{
    /** Shown in tuning lists; "<n>-EDO" for equal divisions. */
    juce::String name;

    /** The group in tuning lists: "Just Intonation", "EDO", "Historical", "World", "Special", "Custom" (user files
        and imports) or "MTS-ESP".
    */
    juce::String category;

    /** Degrees count from the chosen root pitch class; when false, the tuning sits on C (offset tables) or on
        MIDI note 60 (scales).
    */
    bool rootDependent = true;

    /** Degrees per period. */
    int numIntervals = 12;

    /** Per degree i, its offset in cents from its 12-TET place i x 100 cents above the root. */
    std::vector<double> centOffsets;

    /** True for built-in and generated presets (no file; can't be deleted); false for user files, Scala imports
        and keyboard-mapped presets.
    */
    bool builtIn = true;

    /** The full path of the Scala file the preset was imported from. */
    juce::String sourcePath;

    /** The pitch of each degree in cents above degree 0, which is 0. */
    std::vector<double> scaleCents;

    /** After how many cents scaleCents repeats; a value not above 1 means 1200. */
    double periodCents = 1200.0;

    /** Per degree, the just ratio shown beside it ("1/1", "16/15"; empty where the degree has none). */
    juce::StringArray ratioLabels;

    /** The MIDI note on which degree 0 of scaleCents sits once a keyboard map is applied; -1 without a map. */
    int kbmMiddleNote = -1;

    /** Cents added to every note of a keyboard-mapped scale, so that the map's reference note sounds at its
        reference frequency.
    */
    double kbmShiftCents = 0.0;

    /** The name of the applied keyboard map. */
    juce::String kbmName;

    /** From an MTS-ESP master, when it holds exactly 128 entries: the pitch each key 0..127 sounds, as a
        fractional MIDI note number (the key plus its retune in semitones).
    */
    std::vector<double> mtsPitches;
};

/** The tuning maths. Pure functions of a preset; centsOffset and the functions it calls allocate nothing.

    rootPitchClass is any integer, taken modulo 12 (0 = C); refHz is the frequency given to A4.
*/
namespace Tuning
{
/** The number of entries of a per-key table that is in use. */
constexpr int numKeys = 128;

/** True when the preset's per-key table is in use (exactly 128 entries). */
bool hasKeyTable (const TuningPreset& preset) noexcept;

/** The period of a scale: periodCents when it is above 1, else 1200. */
double periodOf (const TuningPreset& preset) noexcept;

/** The shift in semitones that the reference frequency, or the keyboard map, adds to every note: 0 with a per-key
    table; kbmShiftCents / 100 with a keyboard map; 12 x log2 (refHz / 440) when refHz is more than 0.01 away from
    440; else 0.
*/
double referenceOffsetSemitones (const TuningPreset& preset, double refHz) noexcept;

/** The MIDI note on which degree 0 of scaleCents sits: the keyboard map's middle note when there is one; 60 for a
    tuning that is not root dependent; else 60 + the root pitch class.
*/
int scalaRootNote (const TuningPreset& preset, int rootPitchClass) noexcept;

/** The scale pitch nearest to cents (measured above degree 0), looking one period either side; of two pitches
    equally near (within 1e-9), the one in the lower period, then the lower degree. cents unchanged without
    scaleCents.
*/
double mapCents (const TuningPreset& preset, double cents) noexcept;

/** By how many cents the note must move away from 12-TET to sound in this tuning, the reference shift included. */
double centsOffset (const TuningPreset& preset, int midiNote, int rootPitchClass, double refHz) noexcept;

/** The absolute cents of each degree when the preset is an n-degree division of a 1200-cent octave; else empty. */
std::vector<double> degreeTable (const TuningPreset& preset, int n);
} // namespace Tuning

/** True when the tuning is an n-degree division of a 1200-cent octave (Tuning::degreeTable has n entries). */
bool tuningMatchesEdo (const TuningPreset& preset, int n);

/** A 12-degree just tuning from ratio texts ("16/15", or a whole number): root dependent, built in, the texts kept
    as its labels. A text that isn't a ratio of two numbers above 0 counts as 1/1.
*/
TuningPreset makeRatioPreset (const juce::String& name, const juce::String& category, const juce::StringArray& ratios);

/** A 12-degree tuning from the cents of its degrees, with their labels (empty texts kept). */
TuningPreset makeCentsPreset (const juce::String& name, const juce::String& category, const std::vector<double>& cents,
                              const juce::StringArray& labels);

/** The n-EDO tuning ("<n>-EDO", category "EDO", not root dependent): per step, its distance from the nearest
    semitone.
*/
TuningPreset makeEdoTuning (int n);

/** A scale tuning from the cents of its degrees (a 0 is put in front when the list is empty or starts elsewhere)
    and its period (a period not above 1 means 1200). Built in; no offset table.
*/
TuningPreset makeTuningFromScaleCents (const juce::String& name, const juce::String& category,
                                       std::vector<double> cents, double periodCents, bool rootDependent);

/** The tuning that follows an MTS-ESP master: named "MTS-ESP" (or "MTS-ESP: <scale name>" when the master names
    its scale), category "MTS-ESP", not root dependent; mtsPitches holds the pitch each key 0..127 sounds (the key
    plus the master's retune in semitones, as MtsEspClient::getPitches gives them), or nothing (12-TET) unless there
    are 128 finite pitches.
*/
TuningPreset makeMtsEspTuning (const juce::String& scaleName, std::vector<double> pitches);

/** 69 + 12 x log2 (hz / a4Hz); -1 when either is not above 0. */
double hzToMidiNote (double hz, double a4Hz) noexcept;

/** a4Hz x 2^((note - 69) / 12). */
double midiNoteToHz (double note, double a4Hz) noexcept;

} // namespace velmora::model

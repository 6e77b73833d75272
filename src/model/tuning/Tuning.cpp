/*
 * Works out how far each MIDI note is shifted by a tuning, and builds the presets that describe
 * tunings. A preset can hold a pitch for each key, a scale in cents with a period, or a table of
 * cent offsets, and centsOffset tries them in that order. The make functions fill one of these
 * forms, so their conventions must agree with how centsOffset and degreeTable read them back. No
 * state is kept between calls.
 */
#include "model/tuning/Tuning.h"

#include "model/tuning/ScalaFile.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The nearest whole number, an exact half going away from zero. */
double nearest (double x) noexcept { return std::round (x); }

/** x modulo n in 0..n-1 (n > 0). */
int wrap (juce::int64 x, juce::int64 n) noexcept { return (int) ((n + x % n) % n); }

/** The reference shift of offset tables, in cents: from refHz alone. */
double referenceCents (double refHz) noexcept
{
    // References within 0.01 Hz of 440, and unusable ones, give no shift; 432 Hz gives about
    // -31.77 cents.
    if (std::abs (refHz - 440.0) > 0.01 && refHz > 0.0 && std::isfinite (refHz))
        return 1200.0 * std::log2 (refHz / 440.0);

    return 0.0;
}

// "3/2" gives about 701.96 cents and "2", without a slash, 1200. Text that does not start with a
// number reads as 0, fails the test below and gives 0 cents.
double ratioTextCents (const juce::String& text)
{
    const int slash = text.indexOfChar ('/');
    const double numerator = readLeadingDecimal (slash < 0 ? text : text.substring (0, slash));
    const double denominator = slash < 0 ? 1.0 : readLeadingDecimal (text.substring (slash + 1));

    if (numerator > 0.0 && denominator > 0.0 && std::isfinite (numerator / denominator))
        return 1200.0 * std::log2 (numerator / denominator);

    return 0.0;
}
} // namespace

namespace Tuning
{
bool hasKeyTable (const TuningPreset& preset) noexcept { return (int) preset.mtsPitches.size() == numKeys; }

// A period of 1 cent or less, or one that is not finite, falls back to an octave, so mapCents can
// divide by the result.
double periodOf (const TuningPreset& preset) noexcept
{
    return preset.periodCents > 1.0 && std::isfinite (preset.periodCents) ? preset.periodCents : 1200.0;
}

// A key table already holds final pitches, so nothing is added. A keyboard map brings its own
// shift, which replaces the one from refHz.
double referenceOffsetSemitones (const TuningPreset& preset, double refHz) noexcept
{
    if (hasKeyTable (preset))
        return 0.0;

    if (preset.kbmMiddleNote >= 0)
        return preset.kbmShiftCents / 100.0;

    return referenceCents (refHz) / 100.0;
}

// The MIDI note on which degree 0 of the scale sits: the keyboard map's middle note first, else
// middle C, raised by the root's pitch class when the preset depends on the root.
int scalaRootNote (const TuningPreset& preset, int rootPitchClass) noexcept
{
    if (preset.kbmMiddleNote >= 0)
        return preset.kbmMiddleNote;

    if (! preset.rootDependent)
        return 60;

    return 60 + wrap (rootPitchClass, 12);
}

// Snaps a distance from the scale root to the nearest scale pitch in any period. With degrees 0
// 200 400 500 700 900 1100 and period 1200, -130 lies in period -1 with remainder 1070; 1100 is
// nearest, so the result is -100.
double mapCents (const TuningPreset& preset, double cents) noexcept
{
    if (preset.scaleCents.empty())
        return cents;

    const double period = periodOf (preset);
    const double k0 = std::floor (cents / period);
    const auto& degrees = preset.scaleCents;

    // Degrees in ascending order inside one period (as scales are written): the nearest pitch is the degree at or
    // below the pitch, or the one above it (the next period's 0 above the last). Of the two, the lower wins a tie,
    // as in the search below, which visits candidates in ascending order for such scales.
    if (degrees.front() == 0.0 && degrees.back() < period && std::is_sorted (degrees.begin(), degrees.end()))
    {
        const double r = cents - k0 * period;
        const auto above = std::upper_bound (degrees.begin(), degrees.end(), r);

        // Rounding in the division can leave the remainder just below 0, where no degree lies
        // under it; the full search then takes over.
        if (above != degrees.begin())
        {
            const double lower = *(above - 1);
            const double upper = above != degrees.end() ? *above : period;
            return k0 * period + (upper - r < r - lower - 1.0e-9 ? upper : lower);
        }
    }

    // Any other order: the first candidate (lower period, then lower degree) within 1e-9 of the nearest distance.
    // The nearest distance is found first, degree by degree, so that no comparison chain runs through all
    // candidates (a chain costs its latency on every candidate, and its branches are unpredictable).
    const double bases[3] = { (k0 - 1.0) * period, k0 * period, (k0 + 1.0) * period };
    double nearestDistance = 1.0e18;

    for (const double s : degrees)
        nearestDistance =
            std::min (nearestDistance, std::min ({ std::abs (bases[0] + s - cents), std::abs (bases[1] + s - cents),
                                                   std::abs (bases[2] + s - cents) }));

    for (const double base : bases)
        for (const double s : degrees)
            if (std::abs (base + s - cents) <= nearestDistance + 1.0e-9)
                return base + s;

    // Reached when no distance compares as near enough, as for cents that are not a number.
    return cents;
}

// The result is in cents relative to the equal-tempered pitch of midiNote, with the reference
// shift included where the tuning form uses one.
double centsOffset (const TuningPreset& preset, int midiNote, int rootPitchClass, double refHz) noexcept
{
    if (hasKeyTable (preset))
    {
        // Table entries are fractional MIDI notes: 60.5 at key 60 gives 50 cents.
        const int key = juce::jlimit (0, numKeys - 1, midiNote);
        return (preset.mtsPitches[(size_t) key] - key) * 100.0;
    }

    if (! preset.scaleCents.empty())
    {
        // Keys snap to the nearest pitch rather than stepping through the degrees. With 0 240 480
        // 720 960 and root 60, note 64 lies at 400, snaps to 480 and is shifted by 80.
        const double c = ((double) midiNote - scalaRootNote (preset, rootPitchClass)) * 100.0;
        return mapCents (preset, c) - c + 100.0 * referenceOffsetSemitones (preset, refHz);
    }

    if (preset.centOffsets.empty())
        return 0.0;

    // A table without degrees (a hand-edited file) has nothing to say.
    const int n = preset.numIntervals;

    if (n < 1)
        return 0.0;

    const double shift = referenceCents (refHz);

    // Equal divisions other than 12 are computed from the step and not read from centOffsets,
    // which has one entry per division while this needs one per semitone. For n = 19, pitch class
    // 4 is nearest to step 6 at 378.95 cents, so the offset is -21.05.
    if (! preset.rootDependent && n != 12)
    {
        const int pc = wrap (midiNote, 12);
        const double step = 1200.0 / n;
        return nearest (pc * 100.0 / step) * step - pc * 100.0 + shift;
    }

    // Widened before subtracting so that extreme note numbers can't overflow; wrap then keeps the
    // degree non-negative for notes below the root.
    const int degree = preset.rootDependent ? wrap ((juce::int64) midiNote - rootPitchClass, n) : wrap (midiNote, 12);

    if (degree >= (int) preset.centOffsets.size())
        return 0.0;

    return preset.centOffsets[(size_t) degree] + shift;
}

// The n degrees of one octave in cents from the root, or an empty table when the preset does not
// have exactly n of them or repeats at another period.
std::vector<double> degreeTable (const TuningPreset& preset, int n)
{
    if (n < 2 || hasKeyTable (preset))
        return {};

    if (! preset.scaleCents.empty())
    {
        if (n == (int) preset.scaleCents.size() && std::abs (preset.periodCents - 1200.0) <= 0.01)
            return preset.scaleCents;

        return {};
    }

    if (n != preset.numIntervals || n != (int) preset.centOffsets.size())
        return {};

    std::vector<double> table ((size_t) n);

    // Offsets of 12-degree tables count from 100 * i, but those of makeEdoTuning count from the
    // nearest semitone, so other sizes are rebuilt from the equal step.
    for (int i = 0; i < n; ++i)
        table[(size_t) i] = n == 12 ? i * 100.0 + preset.centOffsets[(size_t) i] : i * 1200.0 / n;

    return table;
}
} // namespace Tuning

// Compares the number of degrees per octave, not their spacing: a scale of 7 unequal degrees with
// a 1200-cent period matches n = 7.
bool tuningMatchesEdo (const TuningPreset& preset, int n)
{
    return n >= 2 && (int) Tuning::degreeTable (preset, n).size() == n;
}

// Entry i is stored as its distance from i semitones, so the list needs one ratio per semitone
// from the root: "3/2" at index 7 gives about 1.96.
TuningPreset makeRatioPreset (const juce::String& name, const juce::String& category, const juce::StringArray& ratios)
{
    TuningPreset preset;
    preset.name = name;
    preset.category = category;

    for (int i = 0; i < ratios.size(); ++i)
    {
        preset.centOffsets.push_back (ratioTextCents (ratios[i]) - 100.0 * i);
        preset.ratioLabels.add (ratios[i]);
    }

    return preset;
}

TuningPreset makeCentsPreset (const juce::String& name, const juce::String& category, const std::vector<double>& cents,
                              const juce::StringArray& labels)
{
    TuningPreset preset;
    preset.name = name;
    preset.category = category;

    for (size_t i = 0; i < cents.size(); ++i)
        preset.centOffsets.push_back (cents[i] - 100.0 * (double) i);

    preset.ratioLabels = labels;
    return preset;
}

// Each offset is measured from the nearest semitone: step 6 of 19 lies at 378.95 cents and is
// stored as -21.05.
TuningPreset makeEdoTuning (int n)
{
    TuningPreset preset;
    preset.name = juce::String (n) + "-EDO";
    preset.category = "EDO";
    preset.rootDependent = false;
    preset.numIntervals = n;

    for (int i = 0; i < n; ++i)
    {
        const double s = 1200.0 / n * i;
        preset.centOffsets.push_back (s - 100.0 * nearest (s / 100.0));
    }

    return preset;
}

// The period is passed apart from the degrees, and the order of the degrees is kept; mapCents
// accepts unsorted ones.
TuningPreset makeTuningFromScaleCents (const juce::String& name, const juce::String& category,
                                       std::vector<double> cents, double periodCents, bool rootDependent)
{
    TuningPreset preset;
    preset.name = name;
    preset.category = category;
    preset.rootDependent = rootDependent;

    // Degree 0 must be the root itself, so a list such as 204, 386 becomes 0, 204, 386 with
    // numIntervals 3.
    if (cents.empty() || std::abs (cents.front()) > 1.0e-9)
        cents.insert (cents.begin(), 0.0);

    preset.scaleCents = std::move (cents);
    // Counted after the insertion, and from the preset, because cents has been moved from.
    preset.numIntervals = (int) preset.scaleCents.size();
    preset.periodCents = periodCents > 1.0 ? periodCents : 1200.0;
    return preset;
}

TuningPreset makeMtsEspTuning (const juce::String& scaleName, std::vector<double> pitches)
{
    TuningPreset preset;
    preset.name = scaleName.isEmpty() ? juce::String ("MTS-ESP") : "MTS-ESP: " + scaleName;
    preset.category = "MTS-ESP";
    preset.rootDependent = false;

    // An incomplete table or one with a non-finite pitch is dropped whole, so hasKeyTable does not
    // report it and centsOffset never reads it.
    if ((int) pitches.size() == Tuning::numKeys
        && std::all_of (pitches.begin(), pitches.end(), [] (double p) { return std::isfinite (p); }))
        preset.mtsPitches = std::move (pitches);

    return preset;
}

// 880 Hz with A at 440 gives 81. Frequencies that are zero, negative or not a number return -1
// instead of reaching the logarithm.
double hzToMidiNote (double hz, double a4Hz) noexcept
{
    if (! (hz > 0.0) || ! (a4Hz > 0.0))
        return -1.0;

    return 69.0 + 12.0 * std::log2 (hz / a4Hz);
}

double midiNoteToHz (double note, double a4Hz) noexcept { return a4Hz * std::pow (2.0, (note - 69.0) / 12.0); }

} // namespace velmora::model

/*
 * Names the interval that a pitch forms with the root of a tuning, from the tuning's own degree
 * labels or a table of just ratios. The label functions first ask hasIntervalNames whether the
 * tuning can name anything, then measure the pitch from the root, snap it to a degree and give up
 * when it lies outside the tolerance. The index of that degree, with its cents, goes to
 * intervalNamesDegreeName, which picks the label or the just name. Nothing here keeps state
 * between calls.
 */
#include "model/tuning/IntervalNames.h"

#include "model/notes/types/NoteLinks.h"

#include <array>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace intervalnames
{
namespace
{
// The cents must agree with the name to well within 0.01, because justNameForCents recomputes them
// from the text and drops the name when the two differ by more.
struct NamedJustRatio
{
    const char* name;
    double cents; ///< 1200 x log2 (ratio), rounded to three decimals
};

// In this order: of two rows equally near a value, the earlier one names it
constexpr std::array<NamedJustRatio, 38> namedJustRatios { {
    { "1/1", 0.0 },       { "25/24", 70.672 },   { "256/243", 90.225 },   { "16/15", 111.731 }, { "12/11", 150.637 },
    { "11/10", 165.004 }, { "10/9", 182.404 },   { "9/8", 203.910 },      { "8/7", 231.174 },   { "7/6", 266.871 },
    { "32/27", 294.135 }, { "6/5", 315.641 },    { "11/9", 347.408 },     { "5/4", 386.314 },   { "81/64", 407.820 },
    { "9/7", 435.084 },   { "4/3", 498.045 },    { "11/8", 551.318 },     { "7/5", 582.512 },   { "1024/729", 588.270 },
    { "45/32", 590.224 }, { "64/45", 609.776 },  { "729/512", 611.730 },  { "10/7", 617.488 },  { "3/2", 701.955 },
    { "14/9", 764.916 },  { "128/81", 792.180 }, { "8/5", 813.686 },      { "13/8", 840.528 },  { "5/3", 884.359 },
    { "27/16", 905.865 }, { "12/7", 933.129 },   { "7/4", 968.826 },      { "16/9", 996.090 },  { "9/5", 1017.596 },
    { "11/6", 1049.363 }, { "15/8", 1088.269 },  { "243/128", 1109.775 },
} };

// fmod keeps the sign of its input, so -100 becomes 1100 only through the added octave. A tiny
// negative value can round up to 1200 itself.
double intervalNamesWrapCents (double cents) noexcept
{
    const double c = std::fmod (cents, 1200.0);
    return c < 0.0 ? c + 1200.0 : c;
}

int intervalNamesWrapInt (int a, int n) noexcept { return n > 0 ? ((a % n) + n) % n : 0; }

bool hasAnyDegreeName (const TuningPreset& tuning)
{
    for (const auto& name : tuning.ratioLabels)
        if (name.isNotEmpty())
            return true;

    return false;
}

/** The name of degree index out of count: the tuning's own when it names every degree, else the just name of
    its cents when it names none, else empty.
*/
juce::String intervalNamesDegreeName (const TuningPreset& tuning, int index, int count, double degreeCents)
{
    // With a full list the entry is returned as it stands, so an empty label leaves its degree
    // without a name instead of falling back on a just ratio.
    if (tuning.ratioLabels.size() == count)
        return tuning.ratioLabels[index];

    if (! hasAnyDegreeName (tuning))
        return justNameForCents (degreeCents);

    return {};
}
} // namespace

juce::String ratioText (int numerator, int denominator)
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}

juce::String noteRatioLabel (const NoteData& note)
{
    const auto expression = note.getRatioExpr();
    return expression.isNotEmpty() ? expression : ratioText (note.ratioNum, note.ratioDen);
}

// The pointer refers to an element of notes and is valid only until that vector is changed or
// destroyed.
const NoteData* jiReferenceNote (const std::vector<NoteData>& notes, const NoteData& note)
{
    const int index = justRatioOf (notes, note);
    return index >= 0 && index < (int) notes.size() ? &notes[(size_t) index] : nullptr;
}

juce::String nearestJustName (double cents)
{
    if (! std::isfinite (cents))
        return {};

    const double c = intervalNamesWrapCents (cents);
    const NamedJustRatio* best = nullptr;
    double bestDistance = 0.0;

    for (const auto& row : namedJustRatios)
    {
        const double distance = std::abs (c - row.cents);

        if (best == nullptr || distance < bestDistance)
        {
            best = &row;
            bestDistance = distance;
        }
    }

    // 700 cents lies 1.955 from 3/2 and takes its name; 400 lies 7.82 from 81/64, its nearest row,
    // and gets none.
    return best != nullptr && bestDistance <= 3.0 ? juce::String (best->name) : juce::String();
}

double ratioToCents (const juce::String& text)
{
    const auto trimmed = text.trim();
    const int slash = trimmed.indexOfChar ('/');
    const double a = (slash >= 0 ? trimmed.substring (0, slash) : trimmed).trim().getDoubleValue();
    const double b = slash >= 0 ? trimmed.substring (slash + 1).trim().getDoubleValue() : 1.0;

    // The negated comparisons also turn away NaN. The 0 returned here equals the result for "1/1",
    // so a caller can't tell the two apart.
    if (! (a > 0.0) || ! (b > 0.0) || ! std::isfinite (a) || ! std::isfinite (b))
        return 0.0;

    return 1200.0 * std::log2 (a / b);
}

juce::String justNameForCents (double cents)
{
    if (! std::isfinite (cents))
        return {};

    const double c = intervalNamesWrapCents (cents);

    // Distances in the table don't wrap round the octave: 1199.995 would measure 1199.995 from 1/1
    // and find no name.
    if (c > 1199.99)
        return "1/1";

    const auto name = nearestJustName (c);

    // The search accepts up to 3 cents, so the exact size is checked again: 700 finds 3/2 but is
    // 1.955 off and stays unnamed, while 701.955 passes.
    if (name.isNotEmpty() && std::abs (ratioToCents (name) - c) <= 0.01)
        return name;

    return {};
}

double nearestDegree (const std::vector<double>& degreeCents, double x)
{
    if (degreeCents.empty() || ! std::isfinite (x))
        return 0.0;

    return tuningsnap::nearestDegreeCents (degreeCents, x, 1200.0);
}

bool hasIntervalNames (const TuningPreset& tuning)
{
    if (hasAnyDegreeName (tuning))
        return true;

    if (tuning.scaleCents.empty())
    {
        if (! tuning.rootDependent || tuning.numIntervals != 12)
            return false;

        // Degree 0 is skipped because an offset of 0 there would match 1/1 and make every such
        // tuning count as named. An offset of 1.955 on degree 7 gives 701.955, which is 3/2.
        for (int i = 1; i < 12 && i < (int) tuning.centOffsets.size(); ++i)
            if (justNameForCents (i * 100.0 + tuning.centOffsets[(size_t) i]).isNotEmpty())
                return true;

        return false;
    }

    // The just names are reduced by octaves of 1200 cents, so a scale that repeats at another
    // period can only be named by its own labels.
    if (std::abs (Tuning::periodOf (tuning) - 1200.0) > 0.01 || tuning.scaleCents.size() < 2)
        return false;

    for (size_t i = 1; i < tuning.scaleCents.size(); ++i)
        if (justNameForCents (std::fmod (tuning.scaleCents[i], 1200.0)).isNotEmpty())
            return true;

    return false;
}

juce::String tunedPitchLabel (const TuningPreset& tuning, double pitch, int rootClass, double referenceHz,
                              double toleranceCents)
{
    if (Tuning::hasKeyTable (tuning) || ! std::isfinite (pitch) || ! hasIntervalNames (tuning))
        return {};

    const double d = Tuning::referenceOffsetSemitones (tuning, referenceHz);
    const int r = intervalNamesWrapInt (rootClass, 12);
    // The small addition keeps a pitch exactly at the tolerance from being lost to floating-point
    // rounding.
    const double tolerance = toleranceCents + 0.0000001;

    if (! tuning.scaleCents.empty())
    {
        const double x = (pitch - d - Tuning::scalaRootNote (tuning, r)) * 100.0;
        const double f = Tuning::mapCents (tuning, x);

        if (std::abs (f - x) > tolerance)
            return {};

        const double p = Tuning::periodOf (tuning);
        const double k0 = std::floor (f / p);
        const int count = (int) tuning.scaleCents.size();
        int bestIndex = 0;
        double bestDistance = 1e300;

        // The neighbouring periods are searched too, since f may fall a hair below a period: with
        // a period of 1200, 1199.9999999 floors to period 0 but belongs to degree 0 of period 1.
        for (double k = k0 - 1.0; k <= k0 + 1.0; k += 1.0)
            for (int i = 0; i < count; ++i)
            {
                const double distance = std::abs (k * p + tuning.scaleCents[(size_t) i] - f);

                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    bestIndex = i;
                }
            }

        return intervalNamesDegreeName (tuning, bestIndex, count, tuning.scaleCents[(size_t) bestIndex]);
    }

    if (tuning.numIntervals != 12 || tuning.centOffsets.size() < 12)
        return {};

    const int base = (int) std::round (pitch - d);

    // Offsets can move a key more than half a semitone, so the key that sounds this pitch may be
    // next to the rounded one. The lowest key within tolerance wins.
    for (int i = base - 1; i <= base + 1; ++i)
    {
        // In a root-dependent tuning the root is placed by the reference offset alone; its own
        // entry in centOffsets is not used here.
        const double o = tuning.rootDependent && intervalNamesWrapInt (i, 12) == r
                             ? d
                             : Tuning::centsOffset (tuning, i, r, referenceHz) / 100.0;

        if (std::abs ((double) i + o - pitch) > tolerance / 100.0)
            continue;

        int h = intervalNamesWrapInt (i, 12);

        // The table counts from the root: with root 2, key 69 has class 9 and becomes degree 7. A
        // tuning that doesn't depend on the root gets this far only through its own labels,
        // indexed by pitch class.
        if (tuning.rootDependent)
            h = intervalNamesWrapInt (h - r, 12);

        return intervalNamesDegreeName (tuning, h, 12, h * 100.0 + tuning.centOffsets[(size_t) h]);
    }

    return {};
}

juce::String edoDegreeLabel (const TuningPreset& tuning, const tuningsnap::Grid& grid, double pitch, int rootClass,
                             double referenceHz, double toleranceCents)
{
    return edoDegreeLabelFromStep (tuning, grid, pitch, grid.degreeOfPitchClass (rootClass), referenceHz,
                                   toleranceCents);
}

juce::String edoDegreeLabelFromStep (const TuningPreset& tuning, const tuningsnap::Grid& grid, double pitch,
                                     int rootStep, double referenceHz, double toleranceCents)
{
    if (! std::isfinite (pitch))
        return {};

    const int n = grid.n();
    const auto table = Tuning::degreeTable (tuning, n);

    // The table is indexed by grid degree below, so its size has to equal n.
    if ((int) table.size() != n || ! hasIntervalNames (tuning))
        return {};

    const double d = Tuning::referenceOffsetSemitones (tuning, referenceHz);
    const int e = rootStep;
    const double x = (pitch - d - (grid.step() * e + grid.reference())) * 100.0;
    const double f = nearestDegree (table, x);

    if (std::abs (f - x) > toleranceCents + 0.0000001)
        return {};

    // The small addition makes a value just under an octave count as the next one, leaving it near
    // 0 and so nearest to degree 0 rather than to the last degree.
    const double within = f - std::floor (f / 1200.0 + 0.000000001) * 1200.0;
    int index = 0;

    for (int i = 1; i < n; ++i)
        if (std::abs (table[(size_t) i] - within) < std::abs (table[(size_t) index] - within))
            index = i;

    return intervalNamesDegreeName (tuning, index, n, table[(size_t) index]);
}
} // namespace intervalnames

} // namespace velmora::model

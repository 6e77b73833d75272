/*
 * Converts between fractional pitches and up-and-down step names on an equal division of the
 * octave. Naming rounds the pitch to a step counted from the reference, turns it into a step class
 * counted from C, and searches letter, accidental and arrow combinations for the cheapest match.
 * Reading works by trial: the typed text is normalised, then compared with the name of one step
 * after another, from the bottom of the range up. Both directions must clamp the reference and
 * size the step alike, or a written name would no longer read back to its own step.
 */
#include "model/tuning/EdoPitchNames.h"
#include "model/notes/text/NumberText.h"

#include <cmath>
#include <cstdlib>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The finest grid whose names are looked up (each lookup names every step in 0..128). */
constexpr int maxParsedDivisions = 1200;

int wrapEdoStep (long long value, int divisions) noexcept
{
    const auto r = value % divisions;
    return (int) (r < 0 ? r + divisions : r);
}
} // namespace

EdoNoteSpelling spellEdoStep (int divisions, int stepClass, int& stepsFromNatural) noexcept
{
    EdoNoteSpelling best;
    stepsFromNatural = 0;

    if (divisions <= 0)
        return best;

    const int fifth = (int) std::lround (std::log2 (1.5) * divisions);
    const int sharpness = 7 * fifth - 4 * divisions;
    // With a sharp of one step, as in 12 divisions (7 x 7 - 4 x 12 = 1), an arrow moves as far as
    // a sharp, so at cost 1 it would win and C# would read ^C. In 31 divisions a sharp is 7 x 18 -
    // 4 x 31 = 2 steps and the cheaper arrow names the step between.
    const double arrowCost = sharpness > 1 ? 1.0 : 2.5;
    const int half = sharpness / 2;
    const int maxArrows = half < 3 ? 3 : half + 1;
    const int maxAccidental = sharpness > 0 ? 2 : 0;
    const int target = wrapEdoStep (stepClass, divisions);
    static constexpr int fifthPositions[] = { 0, 2, 4, -1, 1, 3, 5 };

    double bestCost = 1.0e9;

    for (int letter = 0; letter < 7; ++letter)
    {
        const int natural = wrapEdoStep ((long long) fifth * fifthPositions[letter], divisions);

        for (int accidental = -maxAccidental; accidental <= maxAccidental; ++accidental)
        {
            for (int arrows = -maxArrows; arrows <= maxArrows; ++arrows)
            {
                if (wrapEdoStep ((long long) accidental * sharpness + natural + arrows, divisions) != target)
                    continue;

                // The last two terms only break ties: step 1 of 12 costs 1.2 as C# and 1.2101 as
                // Db.
                const double cost = std::abs (arrows) * arrowCost + std::abs (accidental) * 1.2
                                    + (accidental < 0 ? 0.01 : 0.0) + letter * 0.0001;

                if (cost < bestCost)
                {
                    bestCost = cost;
                    best.letter = letter;
                    best.accidental = accidental;
                    best.ups = arrows;
                    // Kept signed and not wrapped, so that the caller can walk back to the natural
                    // across an octave boundary.
                    stepsFromNatural = accidental * sharpness + arrows;
                }
            }
        }
    }

    return best;
}

juce::String spellEdoPitch (double pitch, int divisions, double referencePitch, int octaveOffset)
{
    if (divisions <= 0 || ! std::isfinite (pitch))
        return {};

    const double step = (divisions < 2 || divisions == 12) ? 1.0 : 12.0 / divisions;
    const double reference = std::isfinite (referencePitch) ? juce::jlimit (48.0, 84.0, referencePitch) : 60.0;

    // Steps from the reference, limited so that far-off pitches stay whole numbers
    const double steps = juce::jlimit (-1.0e6, 1.0e6, std::round ((pitch - reference) / step));
    const auto fromReference = (long long) steps;
    const auto referenceFromC = (long long) std::llround ((reference - 60.0) / step);
    const int stepClass = wrapEdoStep (fromReference + referenceFromC, divisions);

    int fromNatural = 0;
    const auto spelling = spellEdoStep (divisions, stepClass, fromNatural);
    // The octave is taken from the natural, not from the sounding pitch. In 31 divisions on
    // reference 60, one step below 60 is vC: -1 - (-1) = 0 steps gives a natural of 60 and so C's
    // own octave, where flooring 59.61 would give the one below.
    const double naturalPitch = (double) (fromReference - fromNatural) * step + reference;
    const int octave = (int) std::floor (naturalPitch / 12.0 + 0.000001) + octaveOffset;

    return spelling.toString() + juce::String (octave);
}

double parseEdoPitchName (const juce::String& text, int divisions, double referencePitch, int octaveOffset)
{
    if (divisions < 2 || divisions == 12 || divisions > maxParsedDivisions)
        return -1.0;

    const auto trimmed = text.trim();
    // This points into the storage of trimmed, which must stay alive and unchanged while p is in
    // use.
    auto p = trimmed.getCharPointer();
    juce::String name;

    for (; *p == '^' || *p == 'v' || *p == 'V'; ++p)
        name << (*p == '^' ? "^" : "v");

    const auto letter = juce::CharacterFunctions::toUpperCase (*p);

    if (letter < 'A' || letter > 'G')
        return -1.0;

    name << juce::String::charToString (letter);
    ++p;

    for (; *p == '#' || *p == 'b' || *p == 'x'; ++p)
        name << juce::String::charToString (*p);

    if (*p == '-')
    {
        name << "-";
        ++p;
    }

    if (! juce::CharacterFunctions::isDigit (*p))
        return -1.0;

    // An octave beyond any the grid names cannot match; the cap keeps a long run of digits cheap
    for (int digits = 0; juce::CharacterFunctions::isDigit (*p); ++p)
        if (++digits <= 4)
            name << juce::String::charToString (*p);
        else
            return -1.0;

    // The octave has already taken every digit that follows it, so cents need a sign or a space
    // first: "C4+10" is C4 plus 10 cents, "C410" is octave 410.
    const auto centsText = juce::String (p).trim().retainCharacters ("+-0123456789.");
    const double cents = readNumber (centsText).value_or (0.0);

    if (! std::isfinite (cents))
        return -1.0;

    const double step = 12.0 / divisions;
    const double reference = std::isfinite (referencePitch) ? juce::jlimit (48.0, 84.0, referencePitch) : 60.0;
    const auto first = (long long) std::floor ((-1.0 - reference) / step);
    const auto last = (long long) std::ceil ((128.0 - reference) / step);

    for (auto k = first; k <= last; ++k)
    {
        const double pitch = (double) k * step + reference;

        // The match is literal, so an octave written "04" finds nothing.
        if (spellEdoPitch (pitch, divisions, reference, octaveOffset) == name)
            return juce::jlimit (0.0, 127.99, pitch + cents / 100.0);
    }

    return -1.0;
}

} // namespace velmora::model

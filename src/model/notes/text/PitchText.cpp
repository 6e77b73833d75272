/*
 * Scans a typed note name from left to right (letter, accidentals, octave, cents) and adds the
 * parts up to a fractional MIDI note number. Any part that does not fit ends the scan with -1,
 * which no valid pitch can equal.
 */
#include "model/notes/text/PitchText.h"
#include "model/notes/text/NumberText.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

double parseNumberText (const juce::String& text, int middleCOctave)
{
    const auto s = text.trim();
    auto p = s.getCharPointer();

    // Semitones above C, because the octave number changes at C and not at A.
    static constexpr int letterSteps[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (*p);

    if (letter < 'A' || letter > 'G')
        return -1.0;

    int semitone = letterSteps[letter - 'A'];
    ++p;

    // The letter is already taken, so "bb" is B flat. A fifth accidental is left over and refused
    // by the octave test below.
    for (int count = 0; count < 4; ++count, ++p)
    {
        if (*p == '#')
            semitone += 1;
        else if (*p == 'b')
            semitone -= 1;
        else if (*p == 'x')
            semitone += 2;
        else
            break;
    }

    bool negative = false;

    // "A-1" names an octave, while the space in "A -20" makes it 20 cents below A.
    if (*p == '-' && juce::CharacterFunctions::isDigit (p[1]))
    {
        negative = true;
        ++p;
    }

    // Without an octave the note lies in the middle-C octave (what follows can only be cents)
    const bool hasOctave = juce::CharacterFunctions::isDigit (*p);

    if (! hasOctave && *p != 0 && *p != ' ' && *p != '\t' && *p != '+' && *p != '-')
        return -1.0;

    int octave = hasOctave ? 0 : middleCOctave;

    for (int digits = 0; juce::CharacterFunctions::isDigit (*p); ++p)
    {
        // Three digits at most, so the sum cannot overflow.
        if (++digits > 3)
            return -1.0;

        octave = octave * 10 + (int) (*p - '0');
    }

    if (negative)
        octave = -octave;

    // Cents: the rest, with spaces, signs, digits and one decimal point
    double cents = 0.0;
    auto rest = juce::String (p).removeCharacters (" \t");

    if (rest.endsWithChar ((juce::juce_wchar) 0xa2))
        rest = rest.dropLastCharacters (1);

    if (rest.isNotEmpty())
    {
        if (! rest.containsOnly ("+-0123456789.") || rest.length() > 12)
            return -1.0;

        auto r = rest.getCharPointer();
        double sign = 1.0;

        // Repeated signs multiply: "--20" is plus 20.
        while (*r == '+' || *r == '-')
        {
            if (*r == '-')
                sign = -sign;

            ++r;
        }

        const juce::String number (r);

        if (number.isEmpty() || ! number.containsAnyOf ("0123456789") || number.containsAnyOf ("+-")
            || number.indexOfChar ('.') != number.lastIndexOfChar ('.'))
            return -1.0;

        cents = sign * readNumber (number).value_or (0.0);
    }

    // With middleCOctave 3, "Eb3 -20" gives 5 * 12 + 3 - 0.2 = 62.8.
    const double pitch = (octave - middleCOctave + 5) * 12.0 + semitone + cents / 100.0;

    // The upper end is open, so key 127 can still carry cents.
    if (! std::isfinite (pitch) || pitch < 0.0 || pitch >= 128.0)
        return -1.0;

    return pitch;
}

} // namespace velmora::model

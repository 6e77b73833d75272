#pragma once

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** A time signature: numerator over denominator. */
struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;

    bool operator== (const TimeSignature& o) const noexcept
    {
        return numerator == o.numerator && denominator == o.denominator;
    }
};

/** True when the numerator is 1..32 and the denominator one of 1, 2, 4, 8, 16, 32. */
bool isValidTimeSignature (int numerator, int denominator) noexcept;
bool isValidTimeSignature (const TimeSignature& ts) noexcept;

/** Beats (quarter notes) per bar: numerator x 4 / denominator. */
double barLengthQuarters (const TimeSignature& ts) noexcept;
double barLengthQuarters (int numerator, int denominator) noexcept;

/** The length of one beat of the signature in quarter notes: 4 / denominator. */
double beatUnitQuarters (const TimeSignature& ts) noexcept;
double beatUnitQuarters (int denominator) noexcept;

/** The packed form of "timeSigNum": numerator x 65536 + (denominator & 0xFFFF). */
int packTimeSignature (int numerator, int denominator) noexcept;
int packTimeSignature (const TimeSignature& ts) noexcept;

/** { packed >> 16, packed & 0xFFFF }, exactly as packed. */
TimeSignature unpackTimeSignature (int packed) noexcept;

/** Reads a stored "timeSigNum": a packed pair when valid; a legacy plain numerator 1..32 (no
    denominator packed) as numerator / 4; anything else as 4/4.
*/
TimeSignature readStoredTimeSignature (int stored) noexcept;

} // namespace velmora::model

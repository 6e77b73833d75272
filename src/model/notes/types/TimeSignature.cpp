/*
 * Checks time signatures, measures them in quarter notes and converts them to and from one int.
 * The TimeSignature overloads forward to the int versions, which hold the rules. Packing and
 * unpacking validate nothing; readStoredTimeSignature does.
 */
#include "model/notes/types/TimeSignature.h"

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

bool isValidTimeSignature (int numerator, int denominator) noexcept
{
    if (numerator < 1 || numerator > 32)
        return false;

    switch (denominator)
    {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
            return true;
        default:
            return false;
    }
}

bool isValidTimeSignature (const TimeSignature& ts) noexcept
{
    return isValidTimeSignature (ts.numerator, ts.denominator);
}

double barLengthQuarters (int numerator, int denominator) noexcept
{
    // 6/8 gives 6 * 4 / 8 = 3.0; a zero denominator gives 0.0 instead of a division by zero.
    return denominator != 0 ? (double) numerator * 4.0 / (double) denominator : 0.0;
}

double barLengthQuarters (const TimeSignature& ts) noexcept { return barLengthQuarters (ts.numerator, ts.denominator); }

double beatUnitQuarters (int denominator) noexcept { return denominator != 0 ? 4.0 / (double) denominator : 0.0; }

double beatUnitQuarters (const TimeSignature& ts) noexcept { return beatUnitQuarters (ts.denominator); }

int packTimeSignature (int numerator, int denominator) noexcept
{
    // Done in unsigned arithmetic so that out-of-range input wraps instead of overflowing.
    const auto packed = ((std::uint32_t) numerator << 16) + ((std::uint32_t) denominator & 0xFFFFu);
    // 3/4 packs to 3 * 65536 + 4 = 196612.
    return (int) packed;
}

int packTimeSignature (const TimeSignature& ts) noexcept { return packTimeSignature (ts.numerator, ts.denominator); }

TimeSignature unpackTimeSignature (int packed) noexcept
{
    TimeSignature ts;
    ts.numerator = packed >> 16;
    // The mask drops the sign, so a denominator packed as -1 comes back as 65535.
    ts.denominator = packed & 0xFFFF;
    return ts;
}

TimeSignature readStoredTimeSignature (int stored) noexcept
{
    const auto unpacked = unpackTimeSignature (stored);

    // A plain numerator such as 3 unpacks to 0/3, which fails here, so the two stored forms cannot
    // be confused.
    if (isValidTimeSignature (unpacked))
        return unpacked;

    // An old document stored the numerator alone.
    if (isValidTimeSignature (stored, 4))
        return { stored, 4 };

    return {};
}

} // namespace velmora::model

#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Result ids of the Grid & Feel menu and of its "Snap / grid division" submenu. */
namespace gridmenu
{
enum : int
{
    // Snap / grid division
    snapStraight = 1, ///< keeps the division, triplet and dotted off
    snapTriplet = 2, ///< keeps the division, triplet on
    autoTriplet = 59,
    autoGrid = 60,
    straightFirst = 61, ///< 61..66: Bar, 1/4 .. 1/64
    straightLast = 66,
    tripletFirst = 73, ///< 73..76: 1/8T .. 1/64T
    tripletLast = 76,
    dottedFirst = 81, ///< 81..84: 1/4D .. 1/32D
    dottedLast = 84,
    densitySparse = 91,
    densityNormal = 92,
    densityDense = 93,

    // Grid & Feel
    scale = 13,
    computerKeyboard = 14,
    unghostAll = 19,
    mpeDefaults = 21,
    togglePoints = 23,
    tunePoints = 24,
    groove = 27,
    deleteGhosts = 28,
    timeSnapping = 30,
    pitchSnapping = 31,
    tuning = 32,
    divisionFirst = 40, ///< 40..47: the pitch-division presets
    divisionLast = 47,
    gridRoot = 48,
    customDivision = 49,
    timeSignatureFirst = 700,
    timeSignatureLast = 712
};

/** The divisions of the pitch-division presets 40..47. */
inline constexpr int divisionPresets[] = { 12, 17, 19, 22, 24, 31, 41, 53 };

/** The meters of the time signature items 701..712, in item order. */
struct Meter
{
    int numerator, denominator;
};

inline constexpr Meter meters[] = { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
                                    { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 } };

/** The items of the mode pills' Snapping menu. */
enum : int
{
    snappingTime = 1,
    snappingPitch = 2
};
} // namespace gridmenu

} // namespace velmora::ui

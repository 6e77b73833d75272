/*
 * Converts between the route types 0 to 3 of a layer's separate expression inputs and the stored
 * forms of a route: its destination and CC, its source code and its lane bit.
 */
#include "processor/rack/layers/InputRouteSlots.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

Route makeRouteSlot (int type) noexcept
{
    Route slot;
    slot.dest = type == 0 ? Route::channelPressure : (type == 3 ? Route::pitchBend : Route::controller);
    // Types 0 and 3 get CC 10 too, but their destination is no controller, so routeTypeOfSlot()
    // does not look at it.
    slot.cc = type == 1 ? 74 : 10;
    return slot;
}

int routeTypeOfSlot (const Route& slot) noexcept
{
    if (slot.dest == Route::channelPressure)
        return 0;

    if (slot.dest == Route::pitchBend)
        return 3;

    if (slot.dest == Route::controller)
        return slot.cc == 74 ? 1 : (slot.cc == 10 ? 2 : -1);

    return -1;
}

int firstFreeInputSlot (const RouteSet& routes) noexcept
{
    // The size test ends the search early when the set holds fewer than eleven routes.
    for (int s = firstInputSlot; s <= lastInputSlot && s < (int) routes.size(); ++s)
        if (routes[(size_t) s].dest == Route::off)
            return s;

    return -1;
}

int routeTypeSourceCode (int type) noexcept
{
    static constexpr int codes[] = { 0, 1, 2, 5 };
    return type >= 0 && type < 4 ? codes[type] : -1;
}

int routeTypeLaneBit (int type) noexcept
{
    static constexpr int bits[] = { 1, 2, 3, 0 };
    return type >= 0 && type < 4 ? bits[type] : -1;
}

juce::String mathOperationName (int op)
{
    static const char* const names[] = { "A + B",   "A \xc3\x97 B",     "MAX",        "MIN",
                                         "AVERAGE", "A \xe2\x88\x92 B", "DIFFERENCE", "MIX A \xe2\x86\x94 B" };
    // The index is clamped, so -2 gives "A + B" and 9 gives the last name.
    return juce::String::fromUTF8 (names[juce::jlimit (0, 7, op)]);
}

} // namespace rack

} // namespace velmora::processor

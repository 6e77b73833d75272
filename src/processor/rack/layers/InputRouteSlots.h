#pragma once

#include "processor/rack/runtime/RackRoute.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The input slots of a layer: routes 3 to 10 of its route set (0 to 2 are its fixed expression lines). A
    separate expression input has a route type: 0 the pressure line (channel pressure), 1 the slide line (CC 74),
    2 the pan line (CC 10), 3 the bend line (pitch bend). */
constexpr int firstInputSlot = 3;
constexpr int lastInputSlot = 10;

/** The empty slot of a separate expression input of route type type (0..3). */
Route makeRouteSlot (int type) noexcept;

/** The route type (0..3) a slot feeds as its destination, or -1 when it feeds none of the four. */
int routeTypeOfSlot (const Route& slot) noexcept;

/** The first of slots 3 to 10 with no destination, or -1 when every one is in use. */
int firstFreeInputSlot (const RouteSet& routes) noexcept;

/** The stored source code of a route type's own line (pressure 0, slide 1, pan 2, bend 5), or -1. */
int routeTypeSourceCode (int type) noexcept;

/** The bit of a layer's expression-line mask ("lines") that a route type's own line is: bend 0, pressure 1,
    slide 2, pan 3; -1 for any other type. */
int routeTypeLaneBit (int type) noexcept;

/** The name of a MATH step's operation 0..7 ("A + B" … "MIX A ↔ B"); other values name the nearest one. */
juce::String mathOperationName (int op);

} // namespace rack

} // namespace velmora::processor

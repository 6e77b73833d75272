/*
 * Edits the input routes of a rack layer and the settings of a single rack effect. A route change
 * works on a local copy of the layer's route set: read it, alter one slot, store the whole set
 * back. Changes to a slot that is already in use go through editRouteSlot, while takeRouteIntoSlot
 * fills a free one, and wireInputRoute calls both in that order when it starts from a fixed
 * expression line. The curve points of a slot live apart from the route, in the rack document, so
 * they are cleared separately and under the rack lock.
 */
#include "processor/plugin/loomwork/LoomworkActions.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/InputRouteSlots.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// The cast turns a negative layer into a huge number, so one comparison rejects both ends: -1
// becomes 4294967295 and fails, 7 passes, 8 fails.
bool inputsValidLayer (int layer) noexcept { return (unsigned) layer <= 7u; }
bool inputsValidSlot (int route) noexcept { return route >= rack::firstInputSlot && route <= rack::lastInputSlot; }

// A slot counts as taken when it has either a destination or a source; only one with dest off and
// a negative src is unused.
bool inputSlotInUse (const rack::Route& r) noexcept { return r.dest != rack::Route::off || r.src >= 0; }

// Compares field by field for editRouteSlot. A route field left out here would make an edit of
// that field alone look like no change, and the edit would be dropped.
bool sameInputRoute (const rack::Route& a, const rack::Route& b) noexcept
{
    return a.dest == b.dest && a.param == b.param && a.cc == b.cc && a.lo == b.lo && a.hi == b.hi && a.curve == b.curve
           && a.rise == b.rise && a.fall == b.fall && a.useTable == b.useTable && a.table == b.table && a.src == b.src
           && a.fx == b.fx && a.op == b.op && a.src2 == b.src2 && a.amount == b.amount;
}

// Rounds first and clamps after, so 7.6 with limits 0 and 7 becomes 8 and then 7. Both callers
// turn NaN away before they get here, because it has no integer to round to.
int roundedCode (float value, int low, int high) { return juce::jlimit (low, high, juce::roundToInt (value)); }
} // namespace

// Returns true only when the slot was stored with a real change. A bad layer or route, an unused
// slot and an edit that leaves the fields equal all give false, with nothing stored and no
// repaint.
bool LoomworkActions::editRouteSlot (int layer, int route, const std::function<void (rack::Route&)>& edit)
{
    if (! inputsValidLayer (layer) || ! inputsValidSlot (route))
        return false;

    auto& rackLayer = processor.getRacks().getRackLayer (layer);
    rack::RouteSet routes;
    rackLayer.readRouteSet (routes);
    auto& slot = routes[(size_t) route];

    if (! inputSlotInUse (slot))
        return false;

    // This must be a copy, not a reference, since edit alters slot in place and the two are
    // compared afterwards.
    const auto before = slot;
    edit (slot);

    if (sameInputRoute (before, slot))
        return false;

    // The gesture starts after the last early return, so an edit without effect opens none.
    const Gesture gesture (processor);
    rackLayer.storeRouteSet (routes);
    hooks.repaint();
    return true;
}

// Gives the input type (0 to 3) a slot and returns the slot's index, or -1 when the arguments are
// out of range or no slot is free. An existing slot of that type is reused. With keep set, the
// layer's defIns bit for the type is left alone.
int LoomworkActions::takeRouteIntoSlot (int layer, int type, int slot, bool keep)
{
    if (! inputsValidLayer (layer) || type < 0 || type > 3)
        return -1;

    auto& racks = processor.getRacks();
    auto& rackLayer = racks.getRackLayer (layer);
    auto& flags = racks.getRackDocument().layers[(size_t) layer].flags;
    rack::RouteSet routes;
    rackLayer.readRouteSet (routes);
    const Gesture gesture (processor);

    // Runs on both successful paths but not when the slots are full, so a failed call leaves
    // defIns as it was. For type 2 the mask is ~4, which clears that bit and keeps the others.
    const auto separateNoMore = [&]
    {
        if (keep)
            return;

        const juce::ScopedLock sl (racks.getRackLock());
        flags.defIns &= ~(1 << type);
    };

    // The input lives in its slot already
    if (inputsValidSlot (slot) && rack::routeTypeOfSlot (routes[(size_t) slot]) == type)
    {
        separateNoMore();
        return slot;
    }

    const auto free = rack::firstFreeInputSlot (routes);

    if (free < 0)
    {
        hooks.status ("Loomwork: every input slot on that layer is in use - remove one first", 2600);
        return -1;
    }

    // The slot reads the expression's own line when the layer takes it, and the line then goes through the slot
    auto& lines = rackLayer.settings.lines;
    // ownLine has to be read before the bit is cleared further down, because it decides both the
    // new slot's source and whether there is a line to take over.
    const auto laneBit = 1 << rack::routeTypeLaneBit (type);
    const bool ownLine = (lines.load() & laneBit) != 0;
    auto& made = routes[(size_t) free];
    made = rack::makeRouteSlot (type);
    // When the layer does not take the line itself, the slot starts with no source (-1).
    made.src = ownLine ? rack::routeTypeSourceCode (type) : -1;

    {
        // A free slot can still have points in the document from an earlier use; clearing them
        // keeps the old curve from showing up with the new route.
        const juce::ScopedLock sl (racks.getRackLock());
        racks.getRackDocument().layers[(size_t) layer].routePoints[(size_t) free].clear();
    }

    rackLayer.storeRouteSet (routes);

    if (ownLine)
        lines.exchange (lines.load() & ~laneBit & 15);

    separateNoMore();
    hooks.repaint();
    return free;
}

// Inserts or removes a step on a route: kind 1 is the op step with its second source, kind 0 the
// curve table. The return value is not a success flag. It is the slot index only when a new curve
// was made, and -1 otherwise, also after a successful op change or removal.
int LoomworkActions::wireInputRoute (int layer, int route, int expression, int kind, bool insert)
{
    if (! inputsValidLayer (layer) || (kind != 0 && kind != 1))
        return -1;

    const Gesture gesture (processor);

    // A fixed expression line becomes an input slot of its own before it takes a step
    if (route < rack::firstInputSlot)
    {
        // A fixed line has no step to remove, so only an insert goes on. If takeRouteIntoSlot then
        // finds no free slot, its -1 fails the slot check in editRouteSlot and nothing is edited.
        if (! insert || expression < 0)
            return -1;

        route = takeRouteIntoSlot (layer, expression, route, true);
    }

    bool newCurve = false;
    const bool changed = editRouteSlot (layer, route,
                                        [&] (rack::Route& slot)
                                        {
                                            if (kind == 1)
                                            {
                                                // An op of -1 means no step. Removal also drops the
                                                // second source, so a later insert does not pick up
                                                // the old one.
                                                slot.op = insert ? 1 : -1;

                                                if (! insert)
                                                    slot.src2 = -1;
                                            }
                                            else if (insert)
                                            {
                                                // Leaving early keeps an existing curve as it is;
                                                // the slot is then unchanged and the method returns
                                                // -1.
                                                if (slot.useTable)
                                                    return;

                                                newCurve = true;
                                                slot.useTable = true;

                                                // Fills the table with a straight line from 0 at the
                                                // first entry to exactly 1 at the last, so a new
                                                // curve starts out passing its input through
                                                // unchanged.
                                                for (int i = 0; i < rack::Route::tableSize; ++i)
                                                    slot.table[(size_t) i] =
                                                        (float) i / (float) (rack::Route::tableSize - 1);
                                            }
                                            else
                                            {
                                                slot.useTable = false;
                                                slot.table = {};
                                            }
                                        });

    // Done outside the edit because the points are not part of the route. It does not depend on
    // changed, so leftover points go even if the table was already off.
    if (kind == 0 && ! insert && inputsValidSlot (route))
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        processor.getRacks().getRackDocument().layers[(size_t) layer].routePoints[(size_t) route].clear();
    }

    return changed && newCurve ? route : -1;
}

// The index picks op (0), src2 (1), amount (2) or src (3). A code is rounded and clamped, so 9 for
// src becomes 5. The op cannot go below 0 here; the -1 that removes the step is set by
// wireInputRoute.
void LoomworkActions::setInputRouteParam (int layer, int route, int which, float value)
{
    if (which < 0 || which > 3 || std::isnan (value))
        return;

    editRouteSlot (layer, route,
                   [which, value] (rack::Route& slot)
                   {
                       if (which == 0)
                           slot.op = roundedCode (value, 0, 7);
                       else if (which == 1)
                           slot.src2 = roundedCode (value, -1, 5);
                       else if (which == 2)
                           slot.amount = juce::jlimit (0.0f, 1.0f, value);
                       else
                           slot.src = roundedCode (value, -1, 5);
                   });
}

// Writes the same field as index 3 of setInputRouteParam, but from an integer code, so no rounding
// or NaN check is needed.
void LoomworkActions::setInputRouteSource (int layer, int route, int code)
{
    editRouteSlot (layer, route, [code] (rack::Route& slot) { slot.src = juce::jlimit (-1, 5, code); });
}

// The index picks mix (0), bypass (1), midi (2) or noteChannel (3). An unknown target, a slot
// outside the chain or a NaN value is ignored.
void LoomworkActions::setEffectValue (int target, int slot, int which, float value)
{
    if (which < 0 || which > 3 || std::isnan (value))
        return;

    auto& racks = processor.getRacks();
    // The shared pointer is copied under the lock and keeps the settings alive after it is
    // released, even if the effect is removed from the chain meanwhile. The chain pointer itself
    // is not used outside the locked block.
    std::shared_ptr<rack::EffectSettings> settings;

    {
        const juce::ScopedLock sl (racks.getRackLock());
        const auto* chain = racks.getRackEffects().chainOf (target);

        if (chain == nullptr || ! juce::isPositiveAndBelow (slot, (int) chain->size()))
            return;

        settings = (*chain)[(size_t) slot].settings;
    }

    if (settings == nullptr)
        return;

    // The mix slider sends a value on every move of a drag: like a layer's gain, the rack's history takes it at its
    // next refresh, so one drag is one undo step; the switches are one step each
    if (which == 0)
    {
        settings->mix.store (juce::jlimit (0.0f, 1.0f, value));
        hooks.repaint();
        return;
    }

    const Gesture gesture (processor);

    if (which == 1)
        settings->bypass.store (value > 0.5f);
    else if (which == 2)
        settings->midi.store (value > 0.5f);
    else
        settings->noteChannel.store (roundedCode (value, -2, 15));

    hooks.repaint();
}

} // namespace velmora::processor

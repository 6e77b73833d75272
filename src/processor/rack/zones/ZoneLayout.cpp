/*
 * Builds, tidies and applies the key-by-velocity rectangles of a zone card. The rectangles and
 * their zone numbers sit in two parallel vectors, matched by index, and a zone number indexes the
 * list of layer lists. Compacting changes rectangles first, then renumbers zones, then rewrites
 * the unlinked pairs through the same old-to-new table. Applying reads the layout and pushes each
 * zone's ranges into the rack layers it lists.
 */
#include "processor/rack/zones/ZoneLayout.h"

#include "processor/rack/Rack.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

ZoneLeaf ZoneLayout::zoneBounds (int zone) const noexcept
{
    // Starts inside out, so the first matching leaf replaces all four bounds; with no match this
    // reversed rectangle is returned as it is.
    ZoneLeaf bounds { 127, 0, 127, 1 };

    for (size_t i = 0; i < leaves.size() && i < leafZone.size(); ++i)
    {
        if (leafZone[i] != zone)
            continue;

        bounds.lo = std::min (bounds.lo, leaves[i].lo);
        bounds.vlo = std::min (bounds.vlo, leaves[i].vlo);
        bounds.hi = std::max (bounds.hi, leaves[i].hi);
        bounds.vhi = std::max (bounds.vhi, leaves[i].vhi);
    }

    return bounds;
}

ZoneLayout makeDefaultZoneLayout()
{
    ZoneLayout layout;
    layout.leaves.push_back ({});
    layout.leafZone.push_back (0);
    layout.zones.emplace_back();
    return layout;
}

void compactZones (ZoneLayout& layout)
{
    // Evens out the parallel vectors, so the paired erases below stay in step; leaves without an
    // entry join zone 0.
    layout.leafZone.resize (layout.leaves.size(), 0);

    // Each fusion erases a leaf, which shifts indices and ends the use of a and b, so the search
    // restarts. It ends because every further pass has one leaf fewer.
    for (bool fused = true; fused;)
    {
        fused = false;

        for (size_t i = 0; i < layout.leaves.size() && ! fused; ++i)
        {
            for (size_t j = 0; j < layout.leaves.size() && ! fused; ++j)
            {
                if (i == j || layout.leafZone[i] != layout.leafZone[j])
                    continue;

                auto& a = layout.leaves[i];
                const auto& b = layout.leaves[j];

                // Ranges are inclusive, so neighbours differ by one: keys 0-59 and 60-127 with
                // equal velocities become 0-127. Only a below b is tested, as the loops visit both
                // orders of a pair.
                if (a.vlo == b.vlo && a.vhi == b.vhi && a.hi + 1 == b.lo)
                    a.hi = b.hi;
                else if (a.lo == b.lo && a.hi == b.hi && a.vhi + 1 == b.vlo)
                    a.vhi = b.vhi;
                else
                    continue;

                layout.leaves.erase (layout.leaves.begin() + (std::ptrdiff_t) j);
                layout.leafZone.erase (layout.leafZone.begin() + (std::ptrdiff_t) j);
                fused = true;
            }
        }
    }

    // Maps old zone numbers to new ones, -1 for dropped: if only zones 0 and 2 of three have
    // leaves, it becomes {0, -1, 1}.
    std::vector<int> newIndex (layout.zones.size(), -1);
    std::vector<std::vector<int>> kept;

    for (size_t z = 0; z < layout.zones.size(); ++z)
    {
        if (std::find (layout.leafZone.begin(), layout.leafZone.end(), (int) z) == layout.leafZone.end())
            continue;

        newIndex[z] = (int) kept.size();
        kept.push_back (layout.zones[z]);
    }

    for (auto& zone : layout.leafZone)
        zone = zone >= 0 && zone < (int) newIndex.size() ? newIndex[(size_t) zone] : 0;

    layout.zones = std::move (kept);

    std::vector<UnlinkedPair> pairs;
    const auto mapped = [&newIndex] (int z) { return z >= 0 && z < (int) newIndex.size() ? newIndex[(size_t) z] : -1; };

    for (const auto& p : layout.unlinked)
    {
        const auto a = mapped (p.a), b = mapped (p.b);

        if (a < 0 || b < 0 || a == b)
            continue;

        // Sorted ends keep a < b and let the duplicate search match by plain equality.
        const UnlinkedPair fresh { p.axis, std::min (a, b), std::max (a, b) };

        if (std::find (pairs.begin(), pairs.end(), fresh) == pairs.end())
            pairs.push_back (fresh);
    }

    layout.unlinked = std::move (pairs);
}

void applyZoneLayout (const ZoneLayout& layout, Rack* layers, int numLayers)
{
    for (int z = 0; z < layout.zoneCount(); ++z)
    {
        std::uint32_t packed[LayerSettings::maxZones] {};
        int n = 0;

        // The bounds cover every rectangle of the zone; a layer plays only its first eight as key zones.
        for (size_t i = 0; i < layout.leaves.size() && i < layout.leafZone.size(); ++i)
            if (layout.leafZone[i] == z && n < LayerSettings::maxZones)
            {
                const auto& l = layout.leaves[i];
                packed[n++] = packZone (l.lo, l.hi, l.vlo, l.vhi);
            }

        // Without rectangles the default leaf gives the full range, where zoneBounds would give a
        // reversed one.
        const auto bounds = n > 0 ? layout.zoneBounds (z) : ZoneLeaf {};

        for (auto layer : layout.zones[(size_t) z])
        {
            if (layer < 0 || layer >= numLayers)
                continue;

            auto& target = layers[layer];
            target.setKeyZone (bounds.lo, bounds.hi);
            target.setVelocityZone (bounds.vlo, bounds.vhi);
            target.setZones (packed, n);
        }
    }
}

} // namespace rack

} // namespace velmora::processor

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rack
{

/** One rectangle of a zone card: an inclusive key range and an inclusive velocity range. */
struct ZoneLeaf
{
    int lo = 0, hi = 127, vlo = 1, vhi = 127;

    bool operator== (const ZoneLeaf& o) const noexcept
    {
        return lo == o.lo && hi == o.hi && vlo == o.vlo && vhi == o.vhi;
    }
};

/** Two zones whose lines on one axis (0 key, 1 velocity) are unlinked; a < b. */
struct UnlinkedPair
{
    int axis = 0, a = 0, b = 0;

    bool operator== (const UnlinkedPair& o) const noexcept { return axis == o.axis && a == o.a && b == o.b; }
};

/** The model of one zone card: leaves (rectangles of key by velocity), the zone each leaf plays, and the rack
    layers of each zone. A plain value. */
struct ZoneLayout
{
    int id = 0;
    std::vector<ZoneLeaf> leaves;
    std::vector<int> leafZone;
    std::vector<std::vector<int>> zones;
    std::vector<UnlinkedPair> unlinked;

    bool operator== (const ZoneLayout& o) const noexcept
    {
        return id == o.id && leaves == o.leaves && leafZone == o.leafZone && zones == o.zones && unlinked == o.unlinked;
    }

    bool operator!= (const ZoneLayout& o) const noexcept { return ! operator== (o); }

    int zoneCount() const noexcept { return (int) zones.size(); }

    /** The smallest rectangle around the zone's leaves; {127, 0, 127, 1} when it has none. */
    ZoneLeaf zoneBounds (int zone) const noexcept;
};

/** The default layout: one full leaf in one zone without layers. */
ZoneLayout makeDefaultZoneLayout();

/** Fuses aligned leaves of one zone, drops zones without leaves (renumbering the rest in order) and cleans the
    unlinked pairs. */
void compactZones (ZoneLayout& layout);

class Rack;

/** Writes the layout to the layers its zones list: each layer gets its zone's bounding key and velocity ranges and
    the zone's rectangles. A zone of more than 8 rectangles cannot be played by a layer: then nothing is changed
    and the answer is false with a message. Layer numbers outside 0 to 7 are ignored. */
bool applyZoneLayout (const ZoneLayout& layout, Rack* layers, int numLayers, std::string& message);

} // namespace rack

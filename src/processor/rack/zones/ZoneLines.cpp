/*
 * Edits rectangular leaves through the lines where they meet: a line is traced from one leaf edge,
 * then moved, merged away, unlinked or linked again. neighboursAcross is the basic query, and
 * lineState, collectLine and the editing methods build on it. leaves and leafZone run in parallel
 * and leafZone holds an index into zones, so a new leaf must be added to both. Edges 0 and 1 are
 * lo and hi on axis 0, edges 2 and 3 are vlo and vhi on the velocity axis, and edge ^ 1 gives the
 * opposite side.
 */
#include "processor/rack/zones/ZoneLayout.h"

#include <algorithm>
#include <cstdlib>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
// Gives an edge as a boundary between values, so that touching leaves share one number: a leaf
// ending at hi 59 and one starting at lo 60 both yield 60.
int edgePosition (const ZoneLeaf& leaf, int edge) noexcept
{
    switch (edge)
    {
        case 0:
            return leaf.lo;
        case 1:
            return leaf.hi + 1;
        case 2:
            return leaf.vlo;
        default:
            return leaf.vhi + 1;
    }
}

int axisOf (int edge) noexcept { return edge < 2 ? 0 : 1; }

/** True when the two leaves overlap (inclusively) on the axis other than the edge's. */
bool overlapAcross (const ZoneLeaf& a, const ZoneLeaf& b, int edge) noexcept
{
    return axisOf (edge) == 0 ? a.vlo <= b.vhi && a.vhi >= b.vlo : a.lo <= b.hi && a.hi >= b.lo;
}

// Ranges are inclusive, so a leaf with lo equal to hi still covers one value.
bool valid (const ZoneLeaf& l) noexcept { return l.lo <= l.hi && l.vlo <= l.vhi; }
} // namespace

bool ZoneLayout::isUnlinked (int axis, int zoneA, int zoneB) const noexcept
{
    if (zoneA == zoneB)
        return false;

    // Pairs are stored with the smaller zone first, so the lookup gives the same answer whichever
    // side asks.
    const UnlinkedPair wanted { axis, std::min (zoneA, zoneB), std::max (zoneA, zoneB) };
    return std::find (unlinked.begin(), unlinked.end(), wanted) != unlinked.end();
}

std::vector<LineNeighbour> ZoneLayout::neighboursAcross (LeafEdge at) const
{
    std::vector<LineNeighbour> found;

    if (! validLeaf (at.leaf) || at.edge < 0 || at.edge > 3)
        return found;

    const auto& leaf = leaves[(size_t) at.leaf];
    const auto p = edgePosition (leaf, at.edge);
    // Only the opposite edge can meet this one: a high edge borders a low edge and the reverse.
    const auto facing = at.edge ^ 1;

    for (int j = 0; j < (int) leaves.size(); ++j)
    {
        const auto& other = leaves[(size_t) j];

        if (j == at.leaf || edgePosition (other, facing) != p || ! overlapAcross (other, leaf, at.edge))
            continue;

        found.push_back (
            { j, facing, isUnlinked (axisOf (at.edge), leafZone[(size_t) at.leaf], leafZone[(size_t) j]) });
    }

    return found;
}

// Returns 0 when nothing borders the edge, 1 when at least one neighbour is linked, and 2 when all
// of them are unlinked.
int ZoneLayout::lineState (LeafEdge at) const
{
    const auto across = neighboursAcross (at);

    if (across.empty())
        return 0;

    return std::any_of (across.begin(), across.end(), [] (const auto& n) { return ! n.unlinked; }) ? 1 : 2;
}

// Gathers the edges that must move together. The list doubles as a work queue: edges appended by
// add are visited later by the same loop, and the duplicate test makes it end.
std::vector<LeafEdge> ZoneLayout::collectLine (LeafEdge at) const
{
    std::vector<LeafEdge> line;

    if (! validLeaf (at.leaf) || at.edge < 0 || at.edge > 3)
        return line;

    line.push_back (at);
    const auto add = [&line] (LeafEdge e)
    {
        if (std::find (line.begin(), line.end(), e) == line.end())
            line.push_back (e);
    };

    for (size_t k = 0; k < line.size(); ++k)
    {
        // Taken by value, because add can reallocate the vector while this entry is still in use.
        const auto entry = line[k];
        const auto across = neighboursAcross (entry);

        for (const auto& n : across)
            if (! n.unlinked)
                add ({ n.leaf, n.edge });

        // A velocity line spreads only through linked neighbours, while an edge on axis 0 also
        // continues to leaves above and below it.
        if (entry.edge > 1)
            continue;

        const bool anyLinked = std::any_of (across.begin(), across.end(), [] (const auto& n) { return ! n.unlinked; });

        // An edge whose neighbours are all unlinked moves alone and does not pull in aligned
        // leaves.
        if (! across.empty() && ! anyLinked)
            continue;

        const int state = anyLinked ? 1 : 0;
        const auto& z = leaves[(size_t) entry.leaf];

        for (int j = 0; j < (int) leaves.size(); ++j)
        {
            const auto& other = leaves[(size_t) j];
            const bool aligned = entry.edge == 0 ? other.lo == z.lo : other.hi == z.hi;

            // The margin of 1 accepts leaves that merely touch: velocities 1 to 63 and 64 to 127
            // continue one line. The equal state keeps an outer edge from joining an inner line.
            if (j != entry.leaf && aligned && other.vlo <= z.vhi + 1 && other.vhi >= z.vlo - 1
                && lineState ({ j, entry.edge }) == state)
                add ({ j, entry.edge });
        }
    }

    return line;
}

// Cuts the linked neighbours of a velocity edge to the leaf's own lo to hi span, so that a later
// move or merge affects that span only. With a leaf at 40 to 60 and a neighbour at 30 to 70, the
// neighbour keeps 40 to 60, and 30 to 39 and 61 to 70 become new leaves of the same zone. New
// leaves are appended, so existing indices stay valid.
void ZoneLayout::isolateSegment (LeafEdge at)
{
    if (! validLeaf (at.leaf) || at.edge < 2 || at.edge > 3)
        return;

    const auto lo = leaves[(size_t) at.leaf].lo, hi = leaves[(size_t) at.leaf].hi;

    for (const auto& n : neighboursAcross (at))
    {
        if (n.unlinked)
            continue;

        const auto zone = leafZone[(size_t) n.leaf];

        if (leaves[(size_t) n.leaf].lo < lo)
        {
            auto piece = leaves[(size_t) n.leaf];
            piece.hi = lo - 1;
            leaves.push_back (piece);
            leafZone.push_back (zone);
            leaves[(size_t) n.leaf].lo = lo;
        }

        if (leaves[(size_t) n.leaf].hi > hi)
        {
            auto piece = leaves[(size_t) n.leaf];
            piece.lo = hi + 1;
            leaves.push_back (piece);
            leafZone.push_back (zone);
            leaves[(size_t) n.leaf].hi = hi;
        }
    }
}

// Moves the whole line to the nearest allowed position and returns that position. An invalid leaf
// or edge changes nothing and returns the request as it came.
int ZoneLayout::moveLine (int leaf, int edge, int position)
{
    const auto line = collectLine ({ leaf, edge });

    if (line.empty())
        return position;

    // Positions are boundaries, so 128 stands for a high value of 127. Velocity starts at 1, axis
    // 0 at 0.
    int low = edge < 2 ? 0 : 1, high = 128;

    for (const auto& e : line)
    {
        const auto& z = leaves[(size_t) e.leaf];

        switch (e.edge)
        {
            case 0:
                // Each leaf must keep at least one value: a low edge may rise to the leaf's high
                // value, and a high edge may fall to its low value plus 1.
                high = std::min (high, z.hi);
                break;
            case 1:
                low = std::max (low, z.lo + 1);
                break;
            case 2:
                high = std::min (high, z.vhi);
                break;
            default:
                low = std::max (low, z.vlo + 1);
                break;
        }
    }

    // If the limits cross, low wins.
    const auto p = position < low ? low : std::min (position, std::max (low, high));

    for (const auto& e : line)
    {
        auto& z = leaves[(size_t) e.leaf];

        switch (e.edge)
        {
            case 0:
                z.lo = p;
                break;
            case 1:
                z.hi = p - 1;
                break;
            case 2:
                z.vlo = p;
                break;
            default:
                z.vhi = p - 1;
                break;
        }
    }

    return p;
}

int ZoneLayout::moveSegment (int leaf, int edge, int position)
{
    // For edges 0 and 1 this does nothing, so the whole line moves.
    isolateSegment ({ leaf, edge });
    const auto p = moveLine (leaf, edge, position);
    compactZones (*this);
    return p;
}

bool ZoneLayout::splitZone (int leaf, bool byVelocity, int at)
{
    if (! validLeaf (leaf))
        return false;

    auto& l = leaves[(size_t) leaf];

    // The split value becomes the first one of the upper part, so it must lie above the low end.
    // Splitting 0 to 127 at 60 gives 0 to 59 and 60 to 127.
    if (byVelocity ? ! (l.vlo < at && at <= l.vhi) : ! (l.lo < at && at <= l.hi))
        return false;

    auto upper = l;
    (byVelocity ? upper.vlo : upper.lo) = at;
    (byVelocity ? l.vhi : l.hi) = at - 1;
    // This can reallocate leaves, so the reference l must not be used from here on.
    leaves.push_back (upper);
    // The index is read before the zone is appended, so it names the new, empty zone.
    leafZone.push_back ((int) zones.size());
    zones.emplace_back();
    return true;
}

// Merges the zones on both sides of the line and leaves the leaf bounds to compactZones. Returns
// false when no linked neighbour was found.
bool ZoneLayout::removeLine (int leaf, int edge)
{
    isolateSegment ({ leaf, edge });
    bool merged = false;

    for (const auto& e : collectLine ({ leaf, edge }))
    {
        // Each linked pair is in the line from both sides, so handling the high edges alone visits
        // it once.
        if (! validLeaf (e.leaf) || (e.edge != 1 && e.edge != 3))
            continue;

        for (const auto& n : neighboursAcross (e))
        {
            if (n.unlinked)
                continue;

            const auto from = leafZone[(size_t) n.leaf], into = leafZone[(size_t) e.leaf];
            // Set before the zone comparison, so a line between two leaves of one zone also leads
            // to compaction.
            merged = true;

            if (from == into)
                continue;

            std::replace (leafZone.begin(), leafZone.end(), from, into);
            auto& target = zones[(size_t) into];

            for (const auto layer : zones[(size_t) from])
                if (std::find (target.begin(), target.end(), layer) == target.end())
                    target.push_back (layer);

            // The zone is emptied but not erased, because erasing would shift the indices in
            // leafZone while the loop still uses them.
            zones[(size_t) from].clear();

            for (auto& pair : unlinked)
            {
                if (pair.a == from)
                    pair.a = into;
                if (pair.b == from)
                    pair.b = into;
            }
        }
    }

    if (merged)
        compactZones (*this);

    return merged;
}

void ZoneLayout::unlinkLine (int leaf, int edge)
{
    if (! validLeaf (leaf))
        return;

    const auto zone = leafZone[(size_t) leaf];

    for (const auto& n : neighboursAcross ({ leaf, edge }))
        if (leafZone[(size_t) n.leaf] != zone)
            setUnlinked (axisOf (edge), zone, leafZone[(size_t) n.leaf], true);
}

void ZoneLayout::setUnlinked (int axis, int a, int b, bool on)
{
    if (a == b)
        return;

    const UnlinkedPair pair { axis, std::min (a, b), std::max (a, b) };
    // Removing the pair first keeps it from being stored twice when it is unlinked again.
    unlinked.erase (std::remove (unlinked.begin(), unlinked.end(), pair), unlinked.end());

    if (on)
        unlinked.push_back (pair);
}

// Links the leaf again with the nearest unlinked leaf facing this edge and closes the gap or
// overlap halfway. Returns false if there is no such leaf.
bool ZoneLayout::relinkLine (int leaf, int edge)
{
    if (! validLeaf (leaf) || edge < 0 || edge > 3)
        return false;

    const auto axis = axisOf (edge);
    const auto& own = leaves[(size_t) leaf];
    const auto p = edgePosition (own, edge);
    const auto zone = leafZone[(size_t) leaf];
    const bool highEdge = edge == 1 || edge == 3;
    int partner = -1, partnerQ = 0;

    for (int j = 0; j < (int) leaves.size(); ++j)
    {
        const auto& other = leaves[(size_t) j];
        const auto q = edgePosition (other, edge ^ 1);

        // The ends may have drifted apart. A gap of any size is accepted, but an overlap only up
        // to 64.
        if (leafZone[(size_t) j] == zone || ! isUnlinked (axis, zone, leafZone[(size_t) j])
            || ! overlapAcross (other, own, edge) || (highEdge ? q < p - 64 : q > p + 64))
            continue;

        if (partner < 0 || std::abs (q - p) < std::abs (partnerQ - p))
            partner = j, partnerQ = q;
    }

    if (partner < 0)
        return false;

    setUnlinked (axis, zone, leafZone[(size_t) partner], false);
    // With the high edge at 60 and the partner starting at 71, m is 66: this leaf then ends at 65
    // and the partner begins at 66.
    const auto m = (p + partnerQ + 1) / 2;
    auto a = leaves[(size_t) leaf], b = leaves[(size_t) partner];

    if (highEdge)
    {
        (axis == 0 ? a.hi : a.vhi) = m - 1;
        (axis == 0 ? b.lo : b.vlo) = m;
    }
    else
    {
        (axis == 0 ? a.lo : a.vlo) = m;
        (axis == 0 ? b.hi : b.vhi) = m - 1;
    }

    // The bounds change only if both leaves keep a value. The link is restored either way.
    if (valid (a) && valid (b))
    {
        leaves[(size_t) leaf] = a;
        leaves[(size_t) partner] = b;
    }

    return true;
}

} // namespace rack

} // namespace velmora::processor

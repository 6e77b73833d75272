#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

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

/** One edge of one leaf: 0 low key (at lo), 1 high key (at hi + 1), 2 low velocity (at vlo), 3 high velocity
    (at vhi + 1). The facing edge of e is e ^ 1. */
struct LeafEdge
{
    int leaf = 0, edge = 0;

    bool operator== (const LeafEdge& o) const noexcept { return leaf == o.leaf && edge == o.edge; }
};

/** A leaf across a line: its facing edge, and whether the line between the two zones is unlinked. */
struct LineNeighbour
{
    int leaf = 0, edge = 0;
    bool unlinked = false;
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

    // Lines between leaves (ZoneLines.cpp). A leaf index out of range makes each of them a no-op.

    /** The leaves whose facing edge lies on this edge's line and which overlap it on the other axis. */
    std::vector<LineNeighbour> neighboursAcross (LeafEdge at) const;
    /** 0 no neighbour, 1 some neighbour linked, 2 every neighbour unlinked. */
    int lineState (LeafEdge at) const;
    /** The edges that move with this one: linked neighbours, and for a key line the aligned edges of leaves
        stacked in velocity; the given edge first. */
    std::vector<LeafEdge> collectLine (LeafEdge at) const;
    /** Cuts the linked leaves across a velocity edge down to this leaf's key range (the pieces keep their zone). */
    void isolateSegment (LeafEdge at);
    /** Moves the line through the edge to the position, clamped so that every leaf keeps one step; the position
        used. */
    int moveLine (int leaf, int edge, int position);
    /** isolateSegment, moveLine and compactZones. */
    int moveSegment (int leaf, int edge, int position);
    /** Splits a leaf at a key (or velocity) inside it; the upper part goes to a new zone without layers. */
    bool splitZone (int leaf, bool byVelocity, int at);
    /** Merges the zones across the line into the lower or left one; true when something merged. */
    bool removeLine (int leaf, int edge);
    /** Marks the line's zones unlinked on its axis. */
    void unlinkLine (int leaf, int edge);
    /** Links an unlinked line again with its nearest partner and snaps both edges to their middle. */
    bool relinkLine (int leaf, int edge);
    void setUnlinked (int axis, int a, int b, bool on);

private:
    bool validLeaf (int leaf) const noexcept { return leaf >= 0 && leaf < (int) leaves.size(); }
    bool isUnlinked (int axis, int zoneA, int zoneB) const noexcept;
};

/** The default layout: one full leaf in one zone without layers. */
ZoneLayout makeDefaultZoneLayout();

/** Fuses aligned leaves of one zone, drops zones without leaves (renumbering the rest in order) and cleans the
    unlinked pairs. */
void compactZones (ZoneLayout& layout);

class Rack;

/** Writes the layout to the layers its zones list: each layer gets its zone's bounding key and velocity ranges
    (the full keyboard and velocities 1 to 127 for a zone without rectangles) and the zone's first 8 rectangles
    as its key zones. Layer numbers outside 0 to numLayers - 1 are ignored. */
void applyZoneLayout (const ZoneLayout& layout, Rack* layers, int numLayers);

} // namespace rack

} // namespace velmora::processor

// The pointer's work on the zone layouts and note-module faces of the rack canvas: the hover over a layout, edge
// drags with their line and the compaction on release, splits, the line menu and the typed edge editor; and on
// the faces the tabs, the key and velocity strips, the split markers, and the zone rectangles of a plane with
// their readout and the drawing of a new one. Everything is reported to the page by card id.

#include "ui/rack/canvas/LoomworkCanvasZoneGestures.h"
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "engine/tuning/NoteNames.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

namespace velmora::ui
{

namespace
{
using ZoneEdit = LoomworkCanvasZoneEdit;
using Rect = juce::Rectangle<float>;

// Rounds to the nearest whole number, halves away from zero: 59.5 gives 60 and -0.5 gives -1. The
// result can lie outside the key or velocity range, so callers limit it afterwards.
int zoneGestureNearest (float v) { return (int) std::lround (v); }

/** Where an edge's line lies: the value just above it. */
int zoneGestureLinePosition (const rack::ZoneLeaf& leaf, int edge)
{
    // Edges are numbered 0 low key, 1 high key, 2 low velocity, 3 high velocity. The high bounds
    // are inclusive, hence the + 1: a leaf of keys 36 to 59 has its lines at 36 and 60, and a
    // neighbour starting at key 60 shares the line at 60.
    return edge == 0 ? leaf.lo : edge == 1 ? leaf.hi + 1 : edge == 2 ? leaf.vlo : leaf.vhi + 1;
}

// Decides which of the two hit tests owns a card of kind 3: layoutAt takes it when this holds,
// faceAt when it does not. leafZone must run parallel to leaves, one entry for each.
bool zoneGestureLayoutUsable (const rack::ZoneLayout& layout)
{
    return ! layout.leaves.empty() && layout.leafZone.size() == layout.leaves.size();
}

/** The line position a pointer gives for a key (edges 0, 1) or velocity (2, 3) edge on a plane. */
int zoneGesturePlaneValue (Rect plane, juce::Point<float> p, int edge)
{
    // Keys give 129 line positions, 0 to 128, where 128 is the line above the top key. On a plane
    // 256 px wide, a pointer 120 px from the left gives 120 / 256 * 128 = 60.
    if (edge < 2)
        return juce::jlimit (0, 128,
                             zoneGestureNearest ((p.x - plane.getX()) / juce::jmax (plane.getWidth(), 1.0f) * 128.0f));

    // Velocity is measured up from the bottom because screen y grows downwards. The bottom border
    // gives 1 and the top border 127 + 1 = 128, the line above velocity 127.
    return juce::jlimit (
        1, 128, zoneGestureNearest ((plane.getBottom() - p.y) / juce::jmax (plane.getHeight(), 1.0f) * 127.0f) + 1);
}

/** A face zone's rectangle on the plane (the layout's formula). */
Rect zoneGestureFaceRect (Rect plane, const LoomworkCanvas::Zone& z)
{
    return LoomworkCardGeometry::zonePlaneRect (plane, { z.loKey, z.hiKey, z.loVel, z.hiVel });
}

/** The edge a flagged zone-rectangle edge names: left 0, right 1, bottom 2, top 3. */
int zoneGestureFlagEdge (int flags)
{
    // On a corner the first match wins, so a top-left hit (flags 1 + 4) names the left edge. Flags
    // without left, right or bottom end up as top, so callers check zoneGestureOnRectEdge first.
    return (flags & ZoneEdit::leftEdge) != 0     ? 0
           : (flags & ZoneEdit::rightEdge) != 0  ? 1
           : (flags & ZoneEdit::bottomEdge) != 0 ? 2
                                                 : 3;
}

// True for a side or corner of a zone rectangle, but not for its body. A rectangle so small that
// the pointer is within reach of all four sides gets all four flags from faceAt, and that does not
// count as an edge here either.
bool zoneGestureOnRectEdge (const ZoneEdit::FaceHit& hit)
{
    return hit.part == ZoneEdit::zoneRect && hit.edges != 0 && hit.edges != ZoneEdit::bodyEdges
           && hit.edges != (ZoneEdit::leftEdge | ZoneEdit::rightEdge | ZoneEdit::topEdge | ZoneEdit::bottomEdge);
}
} // namespace

//==============================================================================
ZoneEdit::Hover LoomworkCanvasZoneGestures::layoutAt (const LoomworkCanvas& c, juce::Point<float> p)
{
    // Goes through the cards from last to first, so where two planes overlap the later card wins.
    for (int i = (int) c.cards.size() - 1; i >= 0; --i)
    {
        const auto& card = c.cards[(size_t) i];
        const auto& layout = card.noteModule.layout;

        if (card.noteModule.kind != 3 || ! zoneGestureLayoutUsable (layout))
            continue;

        const auto plane = c.hitAreas->faceHotArea (card);

        // The margin is a little wider than the 5 px reach of an edge, so edges lying on the
        // plane's border can also be caught from just outside it.
        if (! plane.expanded (6.0f).contains (p))
            continue;

        ZoneEdit::Hover hit;
        hit.card = i;

        // The search ends at the first leaf with an edge in reach, so of two leaves that share a
        // line the one with the higher index is named.
        for (int z = (int) layout.leaves.size() - 1; z >= 0 && hit.edge < 0; --z)
        {
            const auto r = LoomworkCardGeometry::zonePlaneRect (plane, layout.leaves[(size_t) z]);
            // Insets that keep the corners neutral: a quarter of the side, at most 3 px. A leaf 8
            // px wide gets 2 px, one 40 px wide gets 3 px. Without the cap at a quarter, the
            // insets could use up a tiny leaf and leave no edge to grab.
            const float a = juce::jmin (r.getWidth() / 4.0f, 3.0f), b = juce::jmin (r.getHeight() / 4.0f, 3.0f);
            int edge = -1;

            // Top and bottom are tried before the sides, so a velocity edge wins where both kinds
            // are in reach.
            if (p.x > r.getX() + a && p.x < r.getRight() - a)
                edge = std::abs (p.y - r.getY()) <= 5.0f ? 3 : std::abs (p.y - r.getBottom()) <= 5.0f ? 2 : -1;

            if (edge < 0 && p.y > r.getY() + b && p.y < r.getBottom() - b)
                edge = std::abs (p.x - r.getX()) <= 5.0f ? 0 : std::abs (p.x - r.getRight()) <= 5.0f ? 1 : -1;

            if (edge >= 0)
            {
                hit.zone = z;
                hit.edge = edge;
            }
        }

        // A body is looked for only when no edge was found, so a hit never carries both an edge
        // and a body.
        if (hit.edge < 0)
            for (int z = (int) layout.leaves.size() - 1; z >= 0 && hit.bodyZone < 0; --z)
                if (LoomworkCardGeometry::zonePlaneRect (plane, layout.leaves[(size_t) z]).contains (p))
                    hit.bodyZone = z;

        // Returned even when neither edge nor body was found: the first plane under the pointer
        // hides the layouts of cards earlier in the list.
        return hit;
    }

    return {};
}

// Finds the part of a note-module face under a screen point. What can be hit depends on the
// module's kind: 0 has a key and a velocity strip for its first zone, 1 key splits, 2 velocity
// splits, 3 a plane of zone rectangles. A card of kind 3 with a usable layout is skipped, since
// layoutAt answers for it.
ZoneEdit::FaceHit LoomworkCanvasZoneGestures::faceAt (const LoomworkCanvas& c, juce::Point<float> p)
{
    for (int i = (int) c.cards.size() - 1; i >= 0; --i)
    {
        const auto& card = c.cards[(size_t) i];
        const auto& module = card.noteModule;
        const int kind = module.kind;

        if (kind < 0 || kind > 3 || (kind == 3 && zoneGestureLayoutUsable (module.layout)))
            continue;

        const auto f = LoomworkCardGeometry::faceArea (card);
        // The face area is in canvas coordinates and is converted corner by corner, because the
        // pointer comes in screen coordinates.
        const Rect face (c.toScreen (f.getTopLeft()), c.toScreen (f.getBottomRight()));

        if (! face.expanded (4.0f).contains (p))
            continue;

        ZoneEdit::FaceHit hit;
        hit.card = i;
        const auto& zones = module.zones;
        const auto keys = c.hitAreas->faceHotArea (card), vels = c.hitAreas->faceSliderArea (card);
        // The strips accept 4 px above and below themselves, which makes thin strips easier to
        // hit.
        const bool onKeys = keys.expanded (0.0f, 4.0f).contains (p) && kind != 2;
        const bool onVels = vels.expanded (0.0f, 4.0f).contains (p) && kind != 3;
        const float kw = juce::jmax (keys.getWidth(), 1.0f), vw = juce::jmax (vels.getWidth(), 1.0f);

        // The tab row is the top 20 canvas units of the face, so its height on screen follows the
        // zoom. It is tested before the strips and wins over them.
        if (kind < 3 && p.y >= face.getY() && p.y < face.getY() + 20.0f * c.viewState.zoom && p.x >= face.getX()
            && p.x < face.getRight())
        {
            hit.part = ZoneEdit::tab;
            // Four tabs of equal width: on a face 200 px wide, a press 120 px in gives 120 / 50 =
            // 2.4, so tab 2. The limit covers rounding at the right border.
            hit.tab = juce::jlimit (0, 3, (int) ((p.x - face.getX()) / juce::jmax (face.getWidth() / 4.0f, 1.0f)));
            return hit;
        }

        // A range: low and high edges, the part between them, and beyond either edge its bound
        const auto rangePart = [&p] (float lo, float hi, int lowPart, int highPart, int rangeP)
        {
            // The nearer bound wins when both are within 6 px, and a tie goes to the low one. With
            // bounds at 100 and 104, a pointer at 103 is 3 px from the low and 1 px from the high
            // bound, so it takes the high one.
            if (std::abs (p.x - lo) <= 6.0f && std::abs (p.x - lo) <= std::abs (p.x - hi))
                return lowPart;
            if (std::abs (p.x - hi) <= 6.0f)
                return highPart;
            // Beyond a bound the press still belongs to that bound, so a click far outside the
            // range can pull the bound to it.
            return p.x < lo ? lowPart : p.x > hi ? highPart : rangeP;
        };

        if (kind == 0 && ! zones.empty())
        {
            const auto& z = zones.front();
            hit.zone = 0;

            // The key strip is cut into 128 cells, so the high bound is drawn at hiKey + 1. The
            // velocity strip has 126 steps between its ends: velocity 1 lies on the left border
            // and 127 on the right.
            if (onKeys)
                hit.part = rangePart (keys.getX() + (float) z.loKey * kw / 128.0f,
                                      keys.getX() + (float) (z.hiKey + 1) * kw / 128.0f, ZoneEdit::lowKey,
                                      ZoneEdit::highKey, ZoneEdit::keyRange);
            else if (onVels)
                hit.part = rangePart (vels.getX() + (float) (z.loVel - 1) * vw / 126.0f,
                                      vels.getX() + (float) (z.hiVel - 1) * vw / 126.0f, ZoneEdit::lowVelocity,
                                      ZoneEdit::highVelocity, ZoneEdit::velocityRange);
        }
        else if (kind == 1 && onKeys)
        {
            // A split is the low bound of the zone after it, so zone 0 has none and the search
            // starts at 1.
            for (int z = 1; z < (int) zones.size() && hit.part == ZoneEdit::noPart; ++z)
                if (std::abs (p.x - (keys.getX() + (float) zones[(size_t) z].loKey * kw / 128.0f)) <= 6.0f)
                    hit = { i, z, ZoneEdit::keySplit, 0, -1 };
        }
        else if (kind == 2 && onVels)
        {
            for (int z = 1; z < (int) zones.size() && hit.part == ZoneEdit::noPart; ++z)
                if (std::abs (p.x - (vels.getX() + (float) (zones[(size_t) z].loVel - 1) * vw / 127.0f)) <= 6.0f)
                    hit = { i, z, ZoneEdit::velocitySplit, 0, -1 };
        }
        else if (kind == 3 && keys.contains (p))
        {
            // Stands unless a zone rectangle below takes the hit. A drag that starts on the empty
            // plane draws a new zone.
            hit.part = ZoneEdit::emptyPlane;

            for (int z = (int) zones.size() - 1; z >= 0; --z)
            {
                const auto r = zoneGestureFaceRect (keys, zones[(size_t) z]);

                if (! r.expanded (3.6f).contains (p))
                    continue;

                // Flags add up, so a corner carries two: top-left is 1 + 4 = 5. No flag at all
                // means that the pointer is inside, away from the sides, and becomes bodyEdges.
                int flags = 0;
                flags |= std::abs (p.x - r.getX()) <= 6.0f ? ZoneEdit::leftEdge : 0;
                flags |= std::abs (p.x - r.getRight()) <= 6.0f ? ZoneEdit::rightEdge : 0;
                flags |= std::abs (p.y - r.getY()) <= 6.0f ? ZoneEdit::topEdge : 0;
                flags |= std::abs (p.y - r.getBottom()) <= 6.0f ? ZoneEdit::bottomEdge : 0;
                hit = { i, z, ZoneEdit::zoneRect, flags == 0 ? (int) ZoneEdit::bodyEdges : flags, -1 };
                break;
            }
        }

        // May still carry noPart. The card then hides the faces of cards earlier in the list, and
        // press and releaseRight treat it as no hit.
        return hit;
    }

    return {};
}

//==============================================================================
bool LoomworkCanvasZoneGestures::press (LoomworkCanvas& c, const juce::MouseEvent& e)
{
    auto& ze = c.zoneEdit;
    const auto p = e.position;
    const bool twice = e.getNumberOfClicks() >= 2;
    // Cleared on each press, so the flag speaks only of the latest one.
    ze.doubleClickTaken = false;

    // Layouts are asked before faces. A single press on a zone body is not handled here; only a
    // double press splits it.
    if (const auto hit = layoutAt (c, p); hit.card >= 0 && (hit.edge >= 0 || (twice && hit.bodyZone >= 0)))
    {
        auto& card = c.cards[(size_t) hit.card];
        auto& layout = card.noteModule.layout;
        // A copy, because a callback may replace the cards and leave the reference invalid. Work
        // after a callback finds the card again through this id.
        const auto id = card.id;

        if (hit.edge >= 0 && ! twice)
        {
            layout.isolateSegment ({ hit.zone, hit.edge });

            // The second argument of onZoneEdit tells what happened: 7 an edge was pressed, 0 its
            // line moved, 8 it was released, 1 a zone was split, 9 unlinked, 10 linked again, 2 a
            // line was removed, 11 a value was typed.
            if (c.callbacks.onZoneEdit)
                c.callbacks.onZoneEdit (id, 7, hit.zone, hit.edge, 0);

            // Looked up again after the callback. If the card is gone no drag starts, but the
            // press still counts as handled.
            if (const int index = c.cardIndex (id); index >= 0)
            {
                ze.zoneDrag = { index, hit.zone, hit.edge };
                ze.zoneDragLine = c.cards[(size_t) index].noteModule.layout.collectLine ({ hit.zone, hit.edge });
                c.markCardChanged (c.cards[(size_t) index]);
            }

            return true;
        }

        ze.doubleClickTaken = true;

        if (hit.edge >= 0)
        {
            openEdgeEditor (c, hit.card, hit.zone, hit.edge);
            return true;
        }

        // A double press on a body splits the zone at the pointer: at its key, or with Shift at
        // its velocity.
        const auto plane = c.hitAreas->faceHotArea (card);
        const bool byVelocity = e.mods.isShiftDown();
        const int value = zoneGesturePlaneValue (plane, p, byVelocity ? 2 : 0);

        // When splitZone refuses, nothing is repainted or reported, yet the press is still used
        // up.
        if (layout.splitZone (hit.bodyZone, byVelocity, value))
        {
            c.markCardChanged (card);

            // For a split the edge argument holds the direction instead: 1 by velocity, 0 by key.
            if (c.callbacks.onZoneEdit)
                c.callbacks.onZoneEdit (id, 1, hit.bodyZone, byVelocity ? 1 : 0, value);
        }

        return true;
    }

    const auto hit = faceAt (c, p);

    if (hit.card < 0 || hit.part == ZoneEdit::noPart)
        return false;

    auto& card = c.cards[(size_t) hit.card];
    const auto id = card.id;

    // A tab is only reported and starts no drag; the face itself is not changed here.
    if (hit.part == ZoneEdit::tab)
    {
        if (c.callbacks.onNoteModuleTab)
            c.callbacks.onNoteModuleTab (id, hit.tab);

        return true;
    }

    if (hit.part == ZoneEdit::zoneRect && twice)
    {
        ze.doubleClickTaken = true;
        const auto plane = c.hitAreas->faceHotArea (card);

        if (zoneGestureOnRectEdge (hit))
        {
            if (c.callbacks.onNoteZoneEdgeMenu)
                c.callbacks.onNoteZoneEdgeMenu (id, hit.zone, zoneGestureFlagEdge (hit.edges));
        }
        else if (c.callbacks.onNoteZoneSplit)
        {
            // The splits stay above the lowest key and velocity, so something remains below them:
            // keys 1 to 127, velocities 2 to 127. A Shift double press at half height gives 63 + 1
            // = 64.
            const float gw = juce::jmax (plane.getWidth(), 1.0f), gh = juce::jmax (plane.getHeight(), 1.0f);

            if (e.mods.isShiftDown())
                c.callbacks.onNoteZoneSplit (
                    id, hit.zone, true,
                    juce::jlimit (2, 127, zoneGestureNearest ((plane.getBottom() - p.y) / gh * 126.0f) + 1));
            else
                c.callbacks.onNoteZoneSplit (
                    id, hit.zone, false,
                    juce::jlimit (1, 127, zoneGestureNearest ((p.x - plane.getX()) / gw * 128.0f)));
        }

        return true;
    }

    ZoneEdit::FaceDrag fd;
    fd.card = hit.card;
    fd.zone = hit.zone;
    fd.part = hit.part;
    fd.edges = hit.edges;
    fd.pressPoint = p;

    // Keeps the zone as it was, because drag computes each step from this copy. A press on the
    // empty plane has zone -1 and keeps the default.
    if (hit.zone >= 0 && hit.zone < (int) card.noteModule.zones.size())
        fd.pressed = card.noteModule.zones[(size_t) hit.zone];

    ze.noteEdit = fd;
    c.setValueBox ({});

    // A press on a bound moves it to the pointer at once, since the press may lie far beyond it.
    // Ranges, splits and rectangles wait for the pointer to move.
    if (hit.part == ZoneEdit::lowKey || hit.part == ZoneEdit::highKey || hit.part == ZoneEdit::lowVelocity
        || hit.part == ZoneEdit::highVelocity)
        drag (c, e);

    return true;
}

// Carries on whichever drag is open: a layout line first, otherwise the face drag. It returns
// false only when neither is open; a drag whose card or zone no longer exists still uses up the
// event without doing anything.
bool LoomworkCanvasZoneGestures::drag (LoomworkCanvas& c, const juce::MouseEvent& e)
{
    auto& ze = c.zoneEdit;
    const auto p = e.position;

    if (ze.zoneDrag.card >= 0)
    {
        // A copy, since the callback below may lead to restore, which rewrites zoneDrag.
        const auto d = ze.zoneDrag;

        if (d.card >= (int) c.cards.size())
            return true;

        auto& card = c.cards[(size_t) d.card];
        auto& layout = card.noteModule.layout;

        if (d.zone < 0 || d.zone >= (int) layout.leaves.size())
            return true;

        const int before = zoneGestureLinePosition (layout.leaves[(size_t) d.zone], d.edge);
        // moveLine returns where the line ended up, which need not be the pointer's value.
        // Comparing that with the position before keeps pointer moves that shift nothing from
        // being reported.
        const int position =
            layout.moveLine (d.zone, d.edge, zoneGesturePlaneValue (c.hitAreas->faceHotArea (card), p, d.edge));
        c.setMouseCursor (d.edge < 2 ? juce::MouseCursor::LeftRightResizeCursor
                                     : juce::MouseCursor::UpDownResizeCursor);

        if (position != before)
        {
            if (c.callbacks.onZoneEdit)
                c.callbacks.onZoneEdit (card.id, 0, d.zone, d.edge, position);

            c.markCardChanged (card);
        }

        return true;
    }

    const auto& fd = ze.noteEdit;

    if (fd.card < 0)
        return false;

    if (fd.card >= (int) c.cards.size())
        return true;

    auto& card = c.cards[(size_t) fd.card];
    const bool keyPart = fd.part == ZoneEdit::lowKey || fd.part == ZoneEdit::highKey || fd.part == ZoneEdit::keyRange
                         || fd.part == ZoneEdit::keySplit;
    const bool onPlane = fd.part == ZoneEdit::zoneRect || fd.part == ZoneEdit::emptyPlane;
    // Key parts and the plane are measured on the hot area, velocity parts on the slider area. The
    // jmax calls on the next line keep the divisions below from dividing by zero.
    const auto area = keyPart || onPlane ? c.hitAreas->faceHotArea (card) : c.hitAreas->faceSliderArea (card);
    const float w = juce::jmax (area.getWidth(), 1.0f), h = juce::jmax (area.getHeight(), 1.0f);
    const float left = area.getX(), bottom = area.getBottom();
    const bool sideFlag = (fd.edges & (ZoneEdit::leftEdge | ZoneEdit::rightEdge)) != 0;
    const bool levelFlag = (fd.edges & (ZoneEdit::topEdge | ZoneEdit::bottomEdge)) != 0;
    const bool rectEdges = fd.part == ZoneEdit::zoneRect && fd.edges != ZoneEdit::bodyEdges;
    c.setMouseCursor (rectEdges && sideFlag && levelFlag ? juce::MouseCursor::BottomRightCornerResizeCursor
                      : rectEdges && levelFlag           ? juce::MouseCursor::UpDownResizeCursor
                                                         : juce::MouseCursor::LeftRightResizeCursor);

    // Only the selection box follows the pointer here; release turns it into a zone. This has to
    // come before the zone check, because an empty-plane drag has zone -1.
    if (fd.part == ZoneEdit::emptyPlane)
    {
        c.setValueBox (Rect (fd.pressPoint, p));
        c.markCardChanged (card);
        return true;
    }

    auto& zones = card.noteModule.zones;

    if (fd.zone < 0 || fd.zone >= (int) zones.size())
        return true;

    // With this callback set, the zone is not changed here: its edges are reported as line
    // positions and the handler decides. Dragging the body then does nothing. Without the
    // callback, the code further down edits the zone itself.
    if (fd.part == ZoneEdit::zoneRect && c.callbacks.onNoteZoneEdge)
    {
        if (! rectEdges)
            return true;

        juce::StringArray parts;

        // Each flagged edge is reported in its own call, so dragging the top-left corner gives two
        // calls, left and then top.
        for (const auto& [flag, edge] : { std::pair (ZoneEdit::leftEdge, 0), std::pair (ZoneEdit::rightEdge, 1),
                                          std::pair (ZoneEdit::bottomEdge, 2), std::pair (ZoneEdit::topEdge, 3) })
        {
            if ((fd.edges & flag) == 0)
                continue;

            const int value = zoneGesturePlaneValue (area, p, edge);
            c.callbacks.onNoteZoneEdge (card.id, fd.zone, edge, value);
            // For the high edges the value is the line just above the last key or velocity, so the
            // readout takes 1 off: a right edge at 61 reads as the name of key 60, and a top edge
            // at 128 reads 127.
            parts.add (edge == 0   ? "from " + midiNoteName (juce::jlimit (0, 127, value), true)
                       : edge == 1 ? "to " + midiNoteName (juce::jlimit (0, 127, value - 1), true)
                       : edge == 2 ? "vel from " + juce::String (value)
                                   : "vel to " + juce::String (juce::jlimit (0, 127, value - 1)));
        }

        const int index = c.cardIndex (card.id);

        if (index >= 0)
        {
            c.zoneEdit.noteReadout = parts.joinIntoString ("  ");
            c.zoneEdit.noteReadoutPoint = p;
            c.markCardChanged (c.cards[(size_t) index]);
        }

        return true;
    }

    // Each step starts from the zone as pressed, not from the last step. Rounding therefore does
    // not add up, and returning to the press point brings back the original zone.
    int lo = fd.pressed.loKey, hi = fd.pressed.hiKey, vlo = fd.pressed.loVel, vhi = fd.pressed.hiVel;
    // The key is a line position up to 128, so the high bound uses key - 1. The velocity is
    // already an inclusive value: half-way along the strip gives 63 + 1 = 64.
    const int key = juce::jlimit (0, 128, zoneGestureNearest ((p.x - left) / w * 128.0f));
    const int vel = juce::jlimit (1, 127, zoneGestureNearest ((p.x - left) / w * 126.0f) + 1);
    // Moves both bounds and keeps their distance. Keys 60 to 71 have d = 11, so however far right
    // they are dragged they stop at 116 to 127.
    const auto shiftKeys = [&]
    {
        const int d = hi - lo;
        lo = juce::jlimit (0, 127 - d, lo + zoneGestureNearest ((p.x - fd.pressPoint.x) / w * 128.0f));
        hi = lo + d;
    };
    const auto shiftVelocities = [&] (float delta)
    {
        const int d = vhi - vlo, s = vlo + zoneGestureNearest (delta / w * 126.0f);
        // The lower bound stops at 1 and the upper at 127, with the width kept. For velocities 20
        // to 50, d is 30: a target of 110 becomes 97 to 127, a target of -5 becomes 1 to 31.
        vlo = s > 0 ? juce::jmin (127 - d, s) : 1;
        vhi = vlo + d;
    };

    switch (fd.part)
    {
        case ZoneEdit::lowKey:
            // A bound can meet the opposite one but not cross it, so at least one key stays in the
            // range.
            lo = juce::jmin (hi, key);
            break;
        case ZoneEdit::highKey:
            hi = juce::jlimit (lo, 127, key - 1);
            break;
        case ZoneEdit::keyRange:
            shiftKeys();
            break;
        case ZoneEdit::keySplit:
            // The split stays between 1 and 127, so at least key 0 remains below it. Only this
            // zone's low bound is changed here.
            lo = juce::jlimit (1, 127, key);
            break;
        case ZoneEdit::lowVelocity:
            vlo = juce::jmin (vhi, vel);
            break;
        case ZoneEdit::highVelocity:
            vhi = juce::jmax (vlo, vel);
            break;
        case ZoneEdit::velocityRange:
            shiftVelocities (p.x - fd.pressPoint.x);
            break;
        case ZoneEdit::velocitySplit:
            // Starts at 2 so that velocity 1 is left for the zone below.
            vlo = juce::jlimit (2, 127, zoneGestureNearest ((p.x - left) / w * 126.0f) + 1);
            break;
        case ZoneEdit::zoneRect:
            if (! rectEdges)
            {
                shiftKeys();
                // shiftVelocities divides by the width, so the vertical distance is first scaled
                // by w / h; what remains is the distance as a share of the height. Upward movement
                // counts as positive.
                shiftVelocities ((fd.pressPoint.y - p.y) * w / h);
            }
            else
            {
                // Both sides of a corner are handled in the same step. The right edge is limited
                // by the low key just computed, so the two cannot cross even when a narrow zone
                // has both flags set.
                if ((fd.edges & ZoneEdit::leftEdge) != 0)
                    lo = juce::jmin (hi, key);
                if ((fd.edges & ZoneEdit::rightEdge) != 0)
                    hi = juce::jlimit (lo, 127, key - 1);

                const int t = juce::jlimit (1, 127, zoneGestureNearest ((bottom - p.y) / h * 126.0f) + 1);

                if ((fd.edges & ZoneEdit::topEdge) != 0)
                    vhi = juce::jmax (vlo, t);
                if ((fd.edges & ZoneEdit::bottomEdge) != 0)
                    vlo = juce::jmin (vhi, t);
            }
            break;
        default:
            return true;
    }

    auto& z = zones[(size_t) fd.zone];

    // Compared with the zone as it stands now, not as it was pressed, so the callback runs only
    // when a step changes something, including a step back to the start.
    if (z.loKey != lo || z.hiKey != hi || z.loVel != vlo || z.hiVel != vhi || z.colour != fd.pressed.colour
        || z.name != fd.pressed.name)
    {
        z = { lo, hi, vlo, vhi, fd.pressed.colour, fd.pressed.name };
        c.markCardChanged (card);

        if (c.callbacks.onNoteRangeChanged)
            c.callbacks.onNoteRangeChanged (card.id, fd.zone, lo, hi, vlo, vhi);
    }

    return true;
}

// Ends the open drag. A layout line is compacted and reported, a box drawn on the empty plane
// becomes a zone. It returns false when no drag was open.
bool LoomworkCanvasZoneGestures::release (LoomworkCanvas& c, juce::Point<float> p)
{
    auto& ze = c.zoneEdit;

    if (ze.zoneDrag.card >= 0)
    {
        // The drag is closed before the callback. If the handler replaces the cards at that point,
        // keep no longer finds a dragged card and lets the new layout through.
        const auto d = std::exchange (ze.zoneDrag, {});
        ze.zoneDragLine.clear();

        if (d.card < (int) c.cards.size())
        {
            auto& card = c.cards[(size_t) d.card];
            // Compaction waits for the release because the drag names its leaf by index, and that
            // index has to stay valid from step to step.
            rack::compactZones (card.noteModule.layout);
            const auto id = card.id;

            // Zone -1, because the release concerns the whole layout and not a single edge.
            if (c.callbacks.onZoneEdit)
                c.callbacks.onZoneEdit (id, 8, -1, 0, 0);

            if (const auto* still = c.findCard (id))
                c.markCardChanged (*still);
        }

        // Refreshes the hover for the pointer's position, as the leaves under it may have changed.
        hover (c, p);
        return true;
    }

    const auto fd = ze.noteEdit;

    if (fd.card < 0)
        return false;

    const auto box = c.valueBox;

    // The box must be more than 4 px in both directions, so a plain click or a small slip on the
    // empty plane creates no zone.
    if (fd.part == ZoneEdit::emptyPlane && c.callbacks.onNoteZoneDrawn && box.getWidth() > 4.0f
        && box.getHeight() > 4.0f && fd.card < (int) c.cards.size())
    {
        const auto& card = c.cards[(size_t) fd.card];
        const auto plane = c.hitAreas->faceHotArea (card);
        // The part of the box outside the plane is cut off before it is turned into keys and
        // velocities.
        const auto r = box.getIntersection (plane);
        const float gw = juce::jmax (plane.getWidth(), 1.0f), gh = juce::jmax (plane.getHeight(), 1.0f);
        const int lo = juce::jlimit (0, 128, zoneGestureNearest ((r.getX() - plane.getX()) / gw * 128.0f));
        const int k = zoneGestureNearest ((r.getRight() - plane.getX()) / gw * 128.0f);
        // The right side is a line position, so the last key is one less. On a plane 256 px wide,
        // a box from 72 to 120 px gives lo = 36 and k = 60, so keys 36 to 59. The jmax keeps a box
        // narrower than a key from ending below its start.
        const int hi = juce::jmax (lo, k < 0 ? -1 : k <= 128 ? k - 1 : 127);
        const int vhi = juce::jlimit (1, 127, zoneGestureNearest ((plane.getBottom() - r.getY()) / gh * 126.0f) + 1);
        const int vlo =
            juce::jlimit (1, 127, zoneGestureNearest ((plane.getBottom() - r.getBottom()) / gh * 126.0f) + 1);
        c.callbacks.onNoteZoneDrawn (card.id, lo, hi, vlo, vhi);
    }

    // Checked again, as the callback above may have changed the card list.
    if (fd.card < (int) c.cards.size())
        c.markCardChanged (c.cards[(size_t) fd.card]);

    c.zoneEdit.noteEdit = {};
    c.zoneEdit.noteReadout = {};
    c.setValueBox ({});
    return true;
}

// Opens the menu of the edge under the pointer. Layout edges get the canvas's own line menu, while
// edges of face rectangles are passed to onNoteZoneEdgeMenu. False means that no edge was hit.
bool LoomworkCanvasZoneGestures::releaseRight (LoomworkCanvas& c, juce::Point<float> p)
{
    if (const auto hit = layoutAt (c, p); hit.card >= 0 && hit.edge >= 0)
    {
        openLineMenu (c, hit.card, hit.zone, hit.edge);
        return true;
    }

    if (const auto hit = faceAt (c, p); hit.card >= 0 && zoneGestureOnRectEdge (hit))
    {
        if (c.callbacks.onNoteZoneEdgeMenu)
            c.callbacks.onNoteZoneEdgeMenu (c.cards[(size_t) hit.card].id, hit.zone, zoneGestureFlagEdge (hit.edges));

        return true;
    }

    return false;
}

void LoomworkCanvasZoneGestures::hover (LoomworkCanvas& c, juce::Point<float> p)
{
    auto& ze = c.zoneEdit;
    const auto now = layoutAt (c, p);
    const auto was = ze.zoneHover;

    // Sets a cursor only over an edge; elsewhere it is left as it is.
    if (now.edge >= 0)
        c.setMouseCursor (now.edge < 2 ? juce::MouseCursor::LeftRightResizeCursor
                                       : juce::MouseCursor::UpDownResizeCursor);

    // An unchanged hit ends here, except over a zone body: there each pointer move marks the card
    // changed, even within the same zone.
    if (now.card == was.card && now.zone == was.zone && now.edge == was.edge && now.bodyZone == was.bodyZone
        && now.bodyZone < 0)
        return;

    ze.zoneHover = now;

    // The card just left is marked too, so that it loses its highlight. Its index comes from an
    // earlier move and is checked against the present list.
    for (const int index : { was.card, now.card })
        if (index >= 0 && index < (int) c.cards.size())
            c.markCardChanged (c.cards[(size_t) index]);
}

//==============================================================================
std::vector<std::pair<int, juce::String>> LoomworkCanvasZoneGestures::lineMenuItems (const rack::ZoneLayout& layout,
                                                                                     int zone, int edge)
{
    // The numbers are the picks applyLineMenuPick understands; 0 stands for a separator. Setting a
    // value is offered for any edge, the rest depends on the line's state.
    std::vector<std::pair<int, juce::String>> items { { 1, "Set value..." } };

    if (zone < 0 || zone >= (int) layout.leaves.size())
        return items;

    const int state = layout.lineState ({ zone, edge });
    const int axis = edge < 2 ? 0 : 1;
    const int group = zone < (int) layout.leafZone.size() ? layout.leafZone[(size_t) zone] : -1;
    // Looks for an unlinked pair in the same direction (axis 0 keys, 1 velocities) that has this
    // leaf's zone on either side. Because of this, "Link again" can appear next to "Unlink" when
    // the line itself is in state 1.
    const bool unlinkedHere =
        std::any_of (layout.unlinked.begin(), layout.unlinked.end(),
                     [&] (const auto& u) { return u.axis == axis && (u.a == group || u.b == group); });

    if (state == 1)
        items.emplace_back (2, "Unlink  (each side moves alone)");

    if (state == 2 || unlinkedHere)
        items.emplace_back (3, "Link again");

    if (state == 1)
    {
        items.emplace_back (0, juce::String());
        items.emplace_back (4, "Remove line");
    }

    return items;
}

// The card index must be valid, as it is not checked here; the zone may be out of range and then
// gives the short menu.
void LoomworkCanvasZoneGestures::openLineMenu (LoomworkCanvas& c, int cardIndex, int zone, int edge)
{
    const auto& card = c.cards[(size_t) cardIndex];
    juce::PopupMenu menu;

    for (const auto& [id, text] : lineMenuItems (card.noteModule.layout, zone, edge))
    {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addItem (id, text);
    }

    // The answer comes later, when the canvas may be gone or its cards rearranged. It therefore
    // holds a SafePointer and the card's id instead of a reference or an index.
    juce::Component::SafePointer<LoomworkCanvas> safe (&c);
    auto answer = [safe, id = card.id, zone, edge] (int pick)
    {
        if (auto* canvas = safe.getComponent())
            applyLineMenuPick (*canvas, id, zone, edge, pick);
    };

    if (c.zoneEdit.showLineMenu)
        c.zoneEdit.showLineMenu (menu, std::move (answer));
    else
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), std::move (answer));
}

void LoomworkCanvasZoneGestures::applyLineMenuPick (LoomworkCanvas& c, const juce::String& id, int zone, int edge,
                                                    int pick)
{
    const int index = c.cardIndex (id);

    // The layout may have changed while the menu was open, so the card and zone are checked anew.
    // A pick of 0 means that the menu was dismissed.
    if (pick <= 0 || index < 0 || zone < 0 || zone >= (int) c.cards[(size_t) index].noteModule.layout.leaves.size())
        return;

    auto& card = c.cards[(size_t) index];
    auto& layout = card.noteModule.layout;

    // Nothing is reported yet: the edit follows when the typed value is committed.
    if (pick == 1)
    {
        openEdgeEditor (c, index, zone, edge);
        return;
    }

    // Turns the pick into the code reported to the page: 2 becomes 9, 3 becomes 10, 4 becomes 2.
    // Any other pick leaves -1 and ends without a change.
    int op = -1;

    if (pick == 2)
    {
        layout.unlinkLine (zone, edge);
        op = 9;
    }
    else if (pick == 3)
    {
        layout.relinkLine (zone, edge);
        op = 10;
    }
    else if (pick == 4)
    {
        layout.removeLine (zone, edge);
        op = 2;
    }

    if (op < 0)
        return;

    // Repainted before the report, because the callback may replace the cards and invalidate the
    // reference.
    c.markCardChanged (card);

    if (c.callbacks.onZoneEdit)
        c.callbacks.onZoneEdit (id, op, zone, edge, 0);
}

//==============================================================================
int LoomworkCanvasZoneGestures::readEdgeText (const juce::String& typed, bool keyEdge)
{
    const auto text = typed.trim();

    // Plain digits are accepted for both kinds of edge, so "60" in a key field means key number
    // 60.
    if (text.isNotEmpty() && text.containsOnly ("0123456789"))
        return text.getIntValue();

    // Names are read for key edges only. The -1 tells the caller that the text could not be read.
    if (! keyEdge || text.isEmpty())
        return -1;

    auto name = text.toUpperCase();

    // Flats become the sharps the comparison uses. "Bb3" is "BB3" in capitals and then "A#3";
    // "Db4" becomes "C#4".
    for (const auto& [flat, sharp] : { std::pair ("DB", "C#"), std::pair ("EB", "D#"), std::pair ("GB", "F#"),
                                       std::pair ("AB", "G#"), std::pair ("BB", "A#") })
        name = name.replace (flat, sharp);

    const auto sharpSign = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));

    // Compares with the app's own note names, so typed names follow the same octave numbering as
    // the display. A sharp sign in those names is turned into # first, the character found on a
    // keyboard.
    for (int i = 0; i < 128; ++i)
        if (midiNoteName (i, true).toUpperCase().replace (sharpSign, "#") == name)
            return i;

    return -1;
}

void LoomworkCanvasZoneGestures::openEdgeEditor (LoomworkCanvas& c, int cardIndex, int zone, int edge)
{
    // An editor that is already open is closed first, even if the zone then turns out not to
    // exist.
    deleteZoneEditorLater (c);
    const auto& card = c.cards[(size_t) cardIndex];
    const auto& layout = card.noteModule.layout;

    if (zone < 0 || zone >= (int) layout.leaves.size())
        return;

    const int p = zoneGestureLinePosition (layout.leaves[(size_t) zone], edge);
    const auto members = layout.collectLine ({ zone, edge });
    const int lowEdge = edge < 2 ? 0 : 2;
    // A line with a low edge on it is shown as the first value above it, any other as the last
    // value below. The line at 60 between keys 36 to 59 and 60 to 84 shows key 60; if only the
    // zone 36 to 59 ends there, it shows key 59. commitEdgeEditor reverses this.
    const bool anyLow =
        std::any_of (members.begin(), members.end(), [lowEdge] (const auto& m) { return m.edge == lowEdge; });
    const int shown = anyLow ? p : p - 1;
    const auto plane = c.hitAreas->faceHotArea (card);
    const float gw = plane.getWidth(), gh = plane.getHeight();
    const auto& style = getRackStyle();
    // A fully transparent card colour counts as no colour, and the notes colour of the style is
    // used instead.
    const auto accent = card.colour.getAlpha() != 0 ? card.colour : style.notesColour;

    auto editor = std::make_shared<juce::TextEditor>();
    editor->setFont (makeLabelFontSemiBold (12.0f));
    editor->setJustification (juce::Justification::centred);
    editor->setColour (juce::TextEditor::backgroundColourId, style.canvasBackground);
    editor->setColour (juce::TextEditor::textColourId, style.textPrimary);
    editor->setColour (juce::TextEditor::outlineColourId, accent);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, accent);
    editor->setText (edge < 2 ? midiNoteName (juce::jlimit (0, 127, shown), true) : juce::String (shown), false);

    // A key editor sits under the plane, centred on its line: for p = 60 on a plane 256 px wide
    // the line is 120 px in and the box spans 90 to 150. A velocity editor sits to the left with a
    // 4 px gap, centred on the line's height.
    if (edge < 2)
        editor->setBounds (juce::Rectangle<float> (plane.getX() + (float) p * gw / 128.0f - 30.0f,
                                                   plane.getBottom() + 3.0f, 60.0f, 20.0f)
                               .toNearestInt());
    else
        editor->setBounds (juce::Rectangle<float> (plane.getX() - 50.0f,
                                                   plane.getBottom() - (float) (p - 1) * gh / 127.0f - 10.0f, 46.0f,
                                                   20.0f)
                               .toNearestInt());

    juce::Component::SafePointer<LoomworkCanvas> safe (&c);
    const auto id = card.id;
    editor->onReturnKey = [safe, id, zone, edge]
    {
        if (auto* canvas = safe.getComponent())
            commitEdgeEditor (*canvas, id, zone, edge);
    };
    // Escape and losing the focus both discard the text; only Return commits it.
    const auto close = [safe]
    {
        if (auto* canvas = safe.getComponent())
            deleteZoneEditorLater (*canvas);
    };
    editor->onEscapeKey = close;
    editor->onFocusLost = close;

    c.addAndMakeVisible (*editor);
    c.zoneEdit.zoneEditor = editor;
    editor->selectAll();

    // JUCE expects a component to be showing when it asks for keyboard focus.
    if (c.isShowing())
        editor->grabKeyboardFocus();

    c.markCardChanged (card);
}

// Applies the typed value to the line and reports it. False means that nothing changed: there was
// no editor, the card or zone is gone (the editor closes), or the text could not be read (it stays
// open).
bool LoomworkCanvasZoneGestures::commitEdgeEditor (LoomworkCanvas& c, const juce::String& id, int zone, int edge)
{
    auto editor = c.zoneEdit.zoneEditor;
    const int index = c.cardIndex (id);

    if (editor == nullptr)
        return false;

    if (index < 0 || zone < 0 || zone >= (int) c.cards[(size_t) index].noteModule.layout.leaves.size())
    {
        deleteZoneEditorLater (c);
        return false;
    }

    int value = readEdgeText (editor->getText(), edge < 2);

    // The red outline marks the text as unreadable and leaves it in place to be corrected.
    if (value < 0)
    {
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFFFF0000));
        editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFFFF0000));
        editor->repaint();
        return false;
    }

    auto& card = c.cards[(size_t) index];
    auto& layout = card.noteModule.layout;
    // Collected before isolateSegment, so the low-edge test looks at the line as a whole, as
    // openEdgeEditor did when it chose the value to show.
    const auto members = layout.collectLine ({ zone, edge });
    const int lowEdge = edge < 2 ? 0 : 2;
    const bool anyLow =
        std::any_of (members.begin(), members.end(), [lowEdge] (const auto& m) { return m.edge == lowEdge; });
    layout.isolateSegment ({ zone, edge });

    // Turns an inclusive top value back into a line position: 59 typed for the top of keys 36 to
    // 59 becomes 60, which is also the value reported.
    if (! anyLow)
        ++value;

    layout.moveLine (zone, edge, value);
    rack::compactZones (layout);

    if (c.callbacks.onZoneEdit)
        c.callbacks.onZoneEdit (id, 11, zone, edge, value);

    // Found again by id, since the callback may have replaced or removed the card.
    if (const auto* still = c.findCard (id))
        c.markCardChanged (*still);

    deleteZoneEditorLater (c);
    return true;
}

// Closes the edge editor, if there is one. It can be called at any time, also from the editor's
// own key and focus callbacks.
void LoomworkCanvasZoneGestures::deleteZoneEditorLater (LoomworkCanvas& c)
{
    // The slot is emptied first. Hiding the editor can make it lose the focus and call this method
    // again, and that second call then finds nothing and returns.
    auto editor = std::exchange (c.zoneEdit.zoneEditor, nullptr);

    if (editor == nullptr)
        return;

    editor->setVisible (false);
    editor->onReturnKey = editor->onEscapeKey = editor->onFocusLost = nullptr;
    // Never deleted from inside its own callbacks: it goes on the next turn of the message loop
    juce::MessageManager::callAsync ([editor]() mutable { editor.reset(); });
    c.repaint();
}

//==============================================================================
LoomworkCanvasZoneGestures::Kept LoomworkCanvasZoneGestures::keep (const LoomworkCanvas& c,
                                                                   std::vector<LoomworkCanvasRecords::Card>& newCards)
{
    const auto& ze = c.zoneEdit;
    // Indices lose their meaning once the cards are replaced, so open drags are remembered by card
    // id. An index of -1 or out of range gives an empty id, meaning no drag.
    const auto idOf = [&c] (int index)
    { return index >= 0 && index < (int) c.cards.size() ? c.cards[(size_t) index].id : juce::String(); };
    Kept kept { idOf (ze.zoneDrag.card), idOf (ze.noteEdit.card) };

    // The line being dragged is the canvas's until the release reports it: it keeps its layout
    if (kept.dragCard.isNotEmpty())
        for (auto& card : newCards)
            if (card.id == kept.dragCard && card.noteModule.kind == 3)
                card.noteModule.layout = c.cards[(size_t) ze.zoneDrag.card].noteModule.layout;

    return kept;
}

// The counterpart of keep, for use once the new cards are in place: it turns the remembered ids
// back into indices, so a drag goes on even if its card has moved in the list.
void LoomworkCanvasZoneGestures::restore (LoomworkCanvas& c, const Kept& kept)
{
    auto& ze = c.zoneEdit;
    // The old hover names cards and leaves by index and may point at the wrong ones now. The next
    // hover call fills it again.
    ze.zoneHover = {};

    if (kept.dragCard.isNotEmpty())
    {
        ze.zoneDrag.card = c.cardIndex (kept.dragCard);

        // The dragged card no longer exists, so its drag and highlighted line are dropped as well.
        if (ze.zoneDrag.card < 0)
        {
            ze.zoneDrag = {};
            ze.zoneDragLine.clear();
        }
    }

    if (kept.faceCard.isNotEmpty())
    {
        ze.noteEdit.card = c.cardIndex (kept.faceCard);

        // The readout belongs to the face drag and goes with it when the card is gone.
        if (ze.noteEdit.card < 0)
        {
            ze.noteEdit = {};
            ze.noteReadout = {};
        }
    }
}

} // namespace velmora::ui

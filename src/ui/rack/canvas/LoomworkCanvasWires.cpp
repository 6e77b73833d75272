// The rack canvas's wires: their colours, strands, hover mark and the flow they show (note pulses, dot
// streams, audio halos), the wire being drawn, and the flow timer's step.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasStill.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Points = std::array<juce::Point<float>, 4>;

// The tail outlasts the pulse, so flowTick goes on repainting for a while after the last dot of a
// pulse has been drawn and the dots are wiped from the screen.
constexpr double pulseMs = 360.0, flowTailMs = 560.0, levelTimeoutMs = 200.0;
// Wires end this many pixels short of the input's anchor, whatever the zoom.
constexpr float portGap = 4.5f;

/** The bounding box of a curve's four points. */
juce::Rectangle<float> curveBox (const Points& p)
{
    // A cubic stays inside the hull of its four points, so this box holds the whole curve without
    // flattening it. It leaves out the stroke width and the dots, for which callers expand it.
    return juce::Rectangle<float>::findAreaContainingPoints (p.data(), 4);
}

juce::Path curvePath (const Points& p, float offset = 0.0f)
{
    // The offset moves the start and both control points but not the end, so shifted curves still
    // meet at the input.
    const juce::Point<float> o (0.0f, offset);
    juce::Path path;
    path.startNewSubPath (p[0] + o);
    path.cubicTo (p[1] + o, p[2] + o, { p[3].x - portGap, p[3].y });
    return path;
}

/** Strand i of n of a multi-strand wire: side by side along the curve, meeting at its end. */
juce::Path strandPath (const Points& p, int i, int n, float zoom, bool hovered)
{
    // The whole fan is at most 7 pixels wide. At zoom 1 without hover, four strands lie 1.6 apart,
    // at -2.4, -0.8, 0.8 and 2.4; eight strands are squeezed to 1.0 apart. A single strand gets
    // offset 0.
    const float d =
        juce::jmin (7.0f / (float) juce::jmax (n - 1, 1), juce::jmax (zoom, 0.7f) * (hovered ? 2.0f : 1.6f));
    const float o = ((float) i - (float) (n - 1) / 2.0f) * d;
    juce::Path strand;
    strand.startNewSubPath (p[0].x, p[0].y + o);
    strand.cubicTo (p[1].x, p[1].y + o, p[2].x, p[2].y + o, p[3].x - portGap, p[3].y);
    return strand;
}

// Dots and their spacing follow the zoom only within these limits, so they stay visible far out
// and don't grow too large close up.
float flowUnit (float zoom) { return juce::jlimit (0.6f, 1.4f, zoom); }

/** A notes wire cut into six pieces that run from the start colour to the wire colour. */
void strokeGradientPieces (juce::Graphics& g, const juce::Path& path, juce::Colour start, juce::Colour end,
                           const juce::PathStrokeType& stroke)
{
    // At least 1, because the piece index below divides by it.
    const float length = juce::jmax (path.getLength(), 1.0f);
    std::array<juce::Path, 6> pieces;
    std::array<bool, 6> begun {};
    std::array<juce::Point<float>, 6> firstPoint;
    float before = 0.0f;

    for (juce::PathFlatteningIterator it (path, {}, 0.2f); it.next();)
    {
        const juce::Point<float> a (it.x1, it.y1), b (it.x2, it.y2);
        // A flattened segment belongs wholly to the piece in which it starts: on a path of length
        // 120, one starting at 50 goes to piece 2. The limit of 5 catches rounding at the very
        // end.
        const auto i = (size_t) juce::jmin (5, (int) std::floor (6.0f * before / length));

        if (! begun[i])
        {
            pieces[i].startNewSubPath (a);
            firstPoint[i] = a;
            begun[i] = true;
        }

        pieces[i].lineTo (b);
        before += a.getDistanceFrom (b);
    }

    for (size_t i = 0; i < 5; ++i)
        if (begun[i] && begun[i + 1])
            pieces[i].lineTo (firstPoint[i + 1]);

    for (size_t i = 0; i < 6; ++i)
    {
        // A long straight segment can span several pieces; those it skips are never begun, and the
        // piece where it started already covers their stretch.
        if (! begun[i])
            continue;

        // Each piece takes the colour at its middle, so the first is one twelfth of the way to the
        // end colour and the last eleven twelfths.
        g.setColour (start.interpolatedWith (end, ((float) i + 0.5f) / 6.0f));
        g.strokePath (pieces[i], stroke);
    }
}

void fillDashed (juce::Graphics& g, const juce::Path& path, float width, float dash, float gap,
                 juce::PathStrokeType::JointStyle joint)
{
    // The dashes are turned into an outline and filled, so the colour or gradient the caller has
    // set on the context applies to them.
    const float dashes[] = { dash, gap };
    juce::Path dashed;
    juce::PathStrokeType (width, joint, juce::PathStrokeType::butt).createDashedStroke (dashed, path, dashes, 2);
    g.fillPath (dashed);
}
} // namespace

//==============================================================================
juce::Colour LoomworkCardGeometry::portKindColour (int kind)
{
    const auto& style = getRackStyle();

    switch (kind)
    {
        case notesKind:
            return style.notesColour;
        case expressionKind:
            return style.expressionColour;
        case audioKind:
            return style.audioColour;
        default:
            return style.anyColour;
    }
}

juce::Colour LoomworkCardGeometry::portColour (int kind, juce::Colour own)
{
    // A fully transparent colour means that the port or wire has none of its own, and the kind's
    // colour is used.
    if (own.getAlpha() == 0)
        return LoomworkCardGeometry::portKindColour (kind);

    // On a light style the wire's own colour is darkened to 80 percent of its brightness, for
    // example from 0.9 to 0.72.
    if (getRackStyle().isLight)
        return own.withBrightness (juce::jmin (1.0f, own.getBrightness() * 0.8f));

    return own;
}

void LoomworkCanvas::Wires::setHoveredLink (int index)
{
    // An index outside the link list counts as no hover. The repaint covers the whole canvas but
    // happens only on a real change, so this can be called on every pointer move.
    index = juce::isPositiveAndBelow (index, (int) canvas.links.size()) ? index : -1;

    if (index != hoveredLink)
    {
        hoveredLink = index;
        canvas.repaint();
    }
}

// Fills the four points of the curve in screen pixels; when either card can't be found it returns
// false and leaves them untouched.
bool LoomworkCanvas::Wires::wireCurve (const Link& link, Points& p) const
{
    const auto* from = canvas.findCard (link.fromCard);
    const auto* to = canvas.findCard (link.toCard);

    if (from == nullptr || to == nullptr)
        return false;

    const auto a = canvas.toScreen (LoomworkCardGeometry::portAnchor (*from, link.fromPort, true));
    const auto e = canvas.toScreen (LoomworkCardGeometry::portAnchor (*to, link.toPort, false));
    // Both ends leave horizontally. From x 100 to 400 at zoom 1 the controls meet at 250; when the
    // target lies to the left, from 400 to 300, the minimum of 60 puts them at 460 and 240, so the
    // wire still leaves and enters on the proper sides.
    const float k = juce::jmax (std::abs (e.x - a.x) / 2.0f, 60.0f * canvas.viewState.zoom);
    p = { a, { a.x + k, a.y }, { e.x - k, e.y }, e };
    return true;
}

std::optional<juce::Point<float>> LoomworkCanvas::Wires::linkMidpoint (int index) const
{
    Points p;

    // The range check must come first, as the later conditions index the list. Shared-voice and
    // special links have no midpoint.
    if (index < 0 || index >= (int) canvas.links.size() || canvas.links[(size_t) index].sharedVoices
        || canvas.links[(size_t) index].special || ! wireCurve (canvas.links[(size_t) index], p))
        return std::nullopt;

    return (p[0] + (p[1] + p[2]) * 3.0f + p[3]) / 8.0f; // the cubic at its middle
}

const LoomworkCanvas::FlowState* LoomworkCanvas::Wires::findFlowState (const Link& link) const
{
    if (! canvas.flowOn || link.sharedVoices || link.special)
        return nullptr;

    // Audio wires show the state of the card they leave, the other kinds that of the card they
    // enter. flowTick looks up the entered card in the same way for the notes and expression wires
    // it repaints.
    return getFlowState (link.kind == audioKind ? link.fromCard : link.toCard);
}

//==============================================================================
void LoomworkCanvas::WireTrace::set (juce::Path newPath, const std::vector<juce::Rectangle<int>>& cardCovers)
{
    // Flattens the path once and keeps the segment lengths, so the dots of each frame are placed
    // by walking the list instead of flattening the curve again. Only covers near the path are
    // kept, which shortens the tests in hides.
    path = std::move (newPath);
    lines.clear();
    length = 0.0f;
    covers.clear();
    const auto reach = path.getBounds().expanded (8.0f);

    for (const auto& cover : cardCovers)
        if (cover.toFloat().intersects (reach))
            covers.push_back (cover.toFloat());

    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        const juce::Point<float> a (it.x1, it.y1), b (it.x2, it.y2);
        lines.push_back ({ a, b, a.getDistanceFrom (b) });
        length += lines.back().length;
    }
}

bool LoomworkCanvas::WireTrace::hides (juce::Rectangle<float> area) const
{
    // True only when a single cover holds the whole area. A dot partly under a card is still
    // drawn, and the card's area is then copied over it.
    return std::any_of (covers.begin(), covers.end(), [area] (const auto& cover) { return cover.contains (area); });
}

juce::Point<float> LoomworkCanvas::WireTrace::pointAlong (float distance) const
{
    // A distance beyond the end gives the last point, and an empty trace gives the origin. With
    // two segments of 10, distance 14 lies 4 into the second.
    for (const auto& line : lines)
    {
        if (distance <= line.length)
            return juce::Line<float> (line.a, line.b).getPointAlongLine (distance);

        distance -= line.length;
    }

    return lines.empty() ? juce::Point<float>() : lines.back().b;
}

void LoomworkCanvas::StillPicture::traceWires (const LoomworkCanvas& canvas)
{
    // The flow runs under the cards and their sockets, as the wires do: those areas are copied again over it
    const float socketReach = juce::jmax (7.0f, 5.0f * canvas.viewState.zoom);
    // Covers are widened sideways only, by the reach of the sockets on the cards' left and right
    // edges.
    covers.clear();

    for (const auto& card : canvas.cards)
    {
        const auto topLeft = canvas.toScreen ({ card.x, card.y });
        covers.push_back (juce::Rectangle<float> (topLeft.x, topLeft.y, card.width * canvas.viewState.zoom,
                                                  LoomworkCardGeometry::cardHeight (card) * canvas.viewState.zoom)
                              .expanded (socketReach, 0.0f)
                              .getSmallestIntegerContainer());
    }

    // Traces are kept and refilled rather than made anew, so the strands and their colours have to
    // be cleared even for a wire that shows no flow.
    traces.resize (canvas.links.size());

    for (size_t i = 0; i < traces.size(); ++i)
    {
        const auto& link = canvas.links[i];
        auto& trace = traces[i];
        const auto* from = canvas.findCard (link.fromCard);
        // wireCurve stands last because it also fills the curve, which is needed only when the
        // other conditions hold. A bypassed card without a through path sends no flow; paintLink
        // dims its wires by the same condition.
        trace.flows = ! link.sharedVoices && ! link.special && from != nullptr
                      && ! (from->bypassed && ! from->throughPath) && canvas.wireLayer->wireCurve (link, trace.curve);
        trace.strands.clear();
        trace.strandColours.clear();

        if (! trace.flows)
            continue;

        trace.box = curveBox (trace.curve).expanded (24.0f);
        trace.wire = LoomworkCardGeometry::portColour (link.kind, link.colour);
        trace.pulsed = juce::isPositiveAndBelow (link.fromPort, (int) from->outputs.size())
                       && from->outputs[(size_t) link.fromPort].flowFlag;
        trace.hovered = (int) i == canvas.wireLayer->getHoveredLink();
        // Flattening is left to tracePaths, so a wire that is never painted with flow doesn't pay
        // for it.
        trace.paths = false;

        for (const auto own : link.strandColours)
            trace.strandColours.push_back (own.getAlpha() != 0 ? LoomworkCardGeometry::portColour (link.kind, own)
                                                               : LoomworkCardGeometry::portKindColour (link.kind));
    }
}

void LoomworkCanvas::StillPicture::tracePaths (size_t i)
{
    auto& trace = traces[i];

    if (trace.paths || ! trace.flows)
        return;

    // As the view and the cards were when the wire was traced: any change to them traces the wires afresh
    trace.paths = true;
    // The middle path is made even for a wire with strands, because note pulses and audio halos
    // run along it. The strands use the same formula as paintLink, which keeps their dots on the
    // drawn lines.
    trace.middle.set (curvePath (trace.curve), covers);
    const int n = (int) trace.strandColours.size();
    trace.strands.resize ((size_t) n);

    for (int k = 0; k < n; ++k)
        trace.strands[(size_t) k].set (strandPath (trace.curve, k, n, key.zoom, trace.hovered), covers);
}

//==============================================================================
void LoomworkCanvas::Wires::paintLink (juce::Graphics& g, const Link& link, bool hovered)
{
    const auto& style = getRackStyle();
    const auto* from = canvas.findCard (link.fromCard);
    const auto* to = canvas.findCard (link.toCard);

    if (from == nullptr || to == nullptr)
        return;

    const float z = canvas.viewState.zoom;

    // A shared-voices link joins the middles of the two cards' left edges with a dashed curve that
    // bulges to the left.
    if (link.sharedVoices)
    {
        const juce::Point<float> a (
            canvas.toScreen ({ from->x, from->y + LoomworkCardGeometry::cardHeight (*from) / 2.0f }));
        const juce::Point<float> e (canvas.toScreen ({ to->x, to->y + LoomworkCardGeometry::cardHeight (*to) / 2.0f }));
        const float m = 46.0f * z;
        // The extra room on the left is for the caption, which runs from 138 to 52 units left of
        // the leftmost end, beyond the control points at 46.
        const auto box = juce::Rectangle<float>::leftTopRightBottom (
            juce::jmin (a.x, e.x) - 146.0f * z - 8.0f, juce::jmin (a.y, e.y) - 8.0f, juce::jmax (a.x, e.x) + 8.0f,
            juce::jmax (a.y, e.y) + 8.0f);

        if (! box.intersects (canvas.viewState.visibleArea))
            return;

        juce::Path path;
        path.startNewSubPath (a);
        path.cubicTo (a.x - m, a.y, e.x - m, e.y, e.x, e.y);
        g.setColour (style.expressionColour.withAlpha (0.8f));
        fillDashed (g, path, 1.6f, 5.0f, 4.0f, juce::PathStrokeType::mitered);

        if (z >= 0.5f)
        {
            g.setFont (makeLabelFontSemiBold (8.0f * z));
            g.drawText ("SHARED VOICES",
                        juce::Rectangle<float> (juce::jmin (a.x, e.x) - 138.0f * z, (a.y + e.y) / 2.0f - 6.0f * z,
                                                86.0f * z, 12.0f * z)
                            .toNearestInt(),
                        juce::Justification::centredRight, true);
        }

        return;
    }

    Points p;
    // The result needs no check, as both cards were found above.
    wireCurve (link, p);

    const auto box = curveBox (p).expanded (24.0f);

    if (! box.intersects (canvas.viewState.visibleArea) || ! g.clipRegionIntersects (box.getSmallestIntegerContainer()))
        return;

    const auto path = curvePath (p);
    // Special links are one thin line and return here, so they get no strands, dashes or hover
    // mark.
    if (link.special)
    {
        g.setColour (style.specialLinkColour.withAlpha (style.isLight ? 0.75f : 0.6f));
        g.strokePath (path, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    const float dim = from->bypassed && ! from->throughPath ? 0.35f : 1.0f;
    const auto wire = withScaledAlpha (LoomworkCardGeometry::portColour (link.kind, link.colour), dim);
    // The port index is checked because a link may name an output that the card doesn't have.
    const bool pulsed = juce::isPositiveAndBelow (link.fromPort, (int) from->outputs.size())
                        && from->outputs[(size_t) link.fromPort].flowFlag;
    const float width = hovered ? 3.4f : 2.0f;
    const auto stroke = juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (link.strandColours.empty())
    {
        // Only a notes wire without a colour of its own runs from the start colour to the wire
        // colour, and only when the two differ.
        const bool graded = link.kind == notesKind && link.colour.getAlpha() == 0 && wire != style.notesWireStart;
        const auto start = withScaledAlpha (style.notesWireStart, dim);

        if (pulsed)
        {
            // Dashes are filled as one shape, so a linear gradient between the two ends is enough;
            // a solid wire is stroked in pieces instead.
            if (graded)
                g.setGradientFill ({ start, p[0], wire, p[3], false });
            else
                g.setColour (wire);

            fillDashed (g, path, width, 7.0f, 5.0f, juce::PathStrokeType::curved);
        }
        else if (graded)
        {
            strokeGradientPieces (g, path, start, wire, stroke);
        }
        else
        {
            g.setColour (wire);
            g.strokePath (path, stroke);
        }
    }
    else
    {
        // With strands the middle path itself isn't stroked; it only serves the hover mark below.
        const int n = (int) link.strandColours.size();
        const auto strandStroke =
            juce::PathStrokeType (hovered ? 1.8f : 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        for (int i = 0; i < n; ++i)
        {
            const auto strand = strandPath (p, i, n, canvas.viewState.zoom, hovered);
            const auto own = link.strandColours[(size_t) i];
            const auto colour = withScaledAlpha (own.getAlpha() != 0 ? LoomworkCardGeometry::portColour (link.kind, own)
                                                                     : LoomworkCardGeometry::portKindColour (link.kind),
                                                 dim);
            g.setColour (colour);
            g.strokePath (strand, strandStroke);
        }
    }

    if (hovered)
    {
        // The direction comes from a second point 2 pixels further along. The chevron is built
        // around the origin pointing right, so it has to be turned before it is moved into place.
        const float half = path.getLength() / 2.0f;
        const auto m = path.getPointAlongPath (half), m2 = path.getPointAlongPath (half + 2.0f);
        juce::Path chevron;
        chevron.startNewSubPath (-4.0f, -4.0f);
        chevron.lineTo (1.0f, 0.0f);
        chevron.lineTo (-4.0f, 4.0f);
        chevron.applyTransform (
            juce::AffineTransform::rotation (std::atan2 (m2.y - m.y, m2.x - m.x)).translated (m.x, m.y));
        g.setColour (wire);
        g.strokePath (chevron,
                      juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

void LoomworkCanvas::Wires::paintFlow (juce::Graphics& g, bool halos)
{
    if (! canvas.flowOn)
        return;

    auto& still = canvas.painter->getStill();
    const auto& traces = still.traces;

    // Links and traces are matched by index, and the loop stops at the shorter list.
    for (size_t i = 0; i < canvas.links.size() && i < traces.size(); ++i)
    {
        const auto& link = canvas.links[i];
        const auto& trace = traces[i];

        if (! trace.flows || (halos && link.kind != audioKind)
            || (! halos && link.kind == audioKind && link.strandColours.empty()))
            continue;

        const auto* flow = findFlowState (link);

        if (flow == nullptr)
            continue;

        // A frame's wires were picked against the area being painted beforehand
        if (halos ? ! trace.box.intersects (canvas.viewState.visibleArea)
                        || ! g.clipRegionIntersects (trace.box.getSmallestIntegerContainer())
                  : ! trace.inFrame)
            continue;

        // Fills in this trace's paths on first use. The reference taken above stays valid because
        // the list of traces isn't resized.
        still.tracePaths (i);

        if (halos)
        {
            paintLinkFlow (g, link, trace.middle, trace.wire, false);
            continue;
        }

        // A strand without an entry in strandFlow passes 0, which makes it follow the strongest
        // speed.
        for (size_t k = 0; k < trace.strands.size(); ++k)
            paintFlowStream (g, trace.strands[k], trace.strandColours[k], *flow,
                             k < link.strandFlow.size() ? link.strandFlow[k] : 0);

        if (link.kind != audioKind)
            paintLinkFlow (g, link, trace.middle, trace.wire, trace.pulsed);
    }
}

void LoomworkCanvas::Wires::paintLinkFlow (juce::Graphics& g, const Link& link, const WireTrace& trace,
                                           juce::Colour wire, bool pulsed)
{
    const auto* flow = findFlowState (link);

    if (flow == nullptr)
        return;

    const float u = flowUnit (canvas.viewState.zoom);

    if (link.kind == audioKind)
    {
        if (flow->step < 1)
            return;

        // Step 5 gives an alpha of 0.23 and a width of 4.5 pixels.
        const float l = (float) flow->step / 10.0f;
        g.setColour (wire.withAlpha (0.08f + 0.3f * l));
        g.strokePath (trace.path, juce::PathStrokeType (2.0f + 5.0f * l, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
        return;
    }

    if (link.kind == notesKind || pulsed)
    {
        const double age = canvas.nowMs() - flow->lastNoteMs;

        // Nothing is drawn once the pulse is over, nor for a note stamped later than the current
        // time.
        if (age < 0.0 || age >= pulseMs)
            return;

        const float f = (float) (age / pulseMs);
        // The pulse starts fast and slows towards the input: at half its time it has covered three
        // quarters of the wire and faded to 0.75.
        const float travel = 1.0f - (1.0f - f) * (1.0f - f), fade = 1.0f - f / 2.0f;
        const auto colour = towardsWhite (wire, 0.625f);

        // Drawn from the tail forward so that the leading dot ends up on top. At zoom 1 the radii
        // from the lead back are 3.6, 3.0, 2.4 and 1.8, with the dots 7 pixels apart.
        for (int n = 3; n >= 0; --n)
        {
            const float at = trace.length * travel - 7.0f * (float) n * u;

            if (at < 0.0f)
                continue;

            const float radius = (3.6f - 0.6f * (float) n) * u;
            const auto dot = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (trace.pointAlong (at));

            if (! trace.hides (dot))
            {
                g.setColour (colour.withAlpha (fade * (n == 0 ? 1.0f : 0.55f - 0.12f * (float) n)));
                g.fillEllipse (dot);
            }
        }

        return;
    }

    // A wire with strands already got its streams in paintFlow, so only a single line is handled
    // here.
    if (link.strandColours.empty())
        paintFlowStream (g, trace, wire, *flow, link.strandFlow.empty() ? 0 : link.strandFlow.front());
}

void LoomworkCanvas::Wires::paintFlowStream (juce::Graphics& g, const WireTrace& trace, juce::Colour colour,
                                             const FlowState& flow, int flowIndex)
{
    // Indices 1 to 4 choose one of the four speeds and its own phase; any other value takes the
    // strongest speed with the shared phase, which flowTick advances at that same speed.
    const bool indexed = flowIndex >= 1 && flowIndex <= 4;
    const float level = indexed ? flow.speeds[(size_t) flowIndex - 1]
                                : juce::jmax (0.0f, *std::max_element (flow.speeds.begin(), flow.speeds.end()));

    if (level <= 0.0f)
        return;

    const float u = flowUnit (canvas.viewState.zoom), spacing = 16.0f * u, diameter = 3.0f * u;
    const float phase = indexed ? flow.strandPhases[(size_t) flowIndex - 1] : flow.phase;
    // The phase sets how far along the wire the first dot sits, so a growing phase moves the
    // stream towards the input. At zoom 1 a phase of 20 puts dots at 4, 20, 36 and so on.
    float next = std::fmod (u * phase, spacing), before = 0.0f;

    // All dots of a stream go to the context as one shape, and only those inside the area being painted and
    // not under a card
    const auto clip = g.getClipBounds().toFloat().expanded (diameter);
    // This path is shared by the streams, so each one must be filled before the next clears it.
    auto& dots = canvas.painter->getStill().dots;
    dots.clear();

    for (const auto& line : trace.lines)
    {
        // The position carries over from one segment to the next, keeping the spacing even across
        // joints. After a segment of 10 with a dot at 4, the next dot at 20 lies 10 into the
        // following segment.
        for (; next <= before + line.length; next += spacing)
        {
            const float t = line.length > 0.0f ? (next - before) / line.length : 0.0f;
            const auto centre = line.a + (line.b - line.a) * t;

            const auto dot = juce::Rectangle<float> (diameter, diameter).withCentre (centre);

            if (clip.contains (centre) && ! trace.hides (dot))
                dots.addEllipse (dot);
        }

        before += line.length;
    }

    if (! dots.isEmpty())
    {
        g.setColour (towardsWhite (colour, 0.58823526f).withAlpha ((juce::uint8) 230));
        g.fillPath (dots);
    }
}

//==============================================================================
juce::RectangleList<int> LoomworkCanvas::Wires::flowTick()
{
    const double now = canvas.nowMs();
    // The first tick after a start moves nothing, and a late tick counts for at most 0.1 seconds,
    // so the dots don't leap after a stall.
    const float dt = lastFlowTick > 0.0 ? (float) juce::jlimit (0.0, 0.1, (now - lastFlowTick) / 1000.0) : 0.0f;
    lastFlowTick = now;
    bool keepRunning = false;

    for (auto& [id, s] : flowStates)
    {
        // Once levels stop arriving, the speeds fade over a few ticks instead of freezing: 30
        // becomes 13.5, then 6.075, then 0, since values under 6 are cut off.
        if (now - s.lastLevelMs > levelTimeoutMs)
            for (auto& speed : s.speeds)
                speed = speed * 0.45f < 6.0f ? 0.0f : speed * 0.45f;

        float strongest = 0.0f;

        for (size_t k = 0; k < 4; ++k)
        {
            s.strandPhases[k] = std::fmod (s.strandPhases[k] + s.speeds[k] * dt, 1000.0f);
            strongest = juce::jmax (strongest, s.speeds[k]);
        }

        s.phase = std::fmod (s.phase + strongest * dt, 1000.0f);
        keepRunning = keepRunning || strongest > 0.0f || now - s.lastNoteMs < flowTailMs;
    }

    juce::RectangleList<int> areas;

    for (const auto& link : canvas.links)
    {
        if ((link.kind != notesKind && link.kind != expressionKind) || link.special || link.sharedVoices
            || ! canvas.flowOn)
            continue;

        const auto* s = getFlowState (link.toCard);

        // wasActive still holds the previous tick's state here, which gives a wire one more
        // repaint after its speeds reach zero and so wipes the last dots.
        if (s == nullptr
            || ! (s->wasActive || now - s->lastNoteMs < flowTailMs
                  || std::any_of (s->speeds.begin(), s->speeds.end(), [] (float v) { return v > 0.0f; })))
            continue;

        Points p;

        if (! wireCurve (link, p))
            continue;

        // The margin of 10 pixels has room for the leading pulse dot, whose radius is at most 3.6
        // times 1.4, about 5.
        const auto area = curveBox (p).expanded (10.0f).getSmallestIntegerContainer();

        if (! area.isEmpty())
        {
            areas.add (area);
            canvas.repaint (area);
        }
    }

    // Must follow the loop above, which relies on the old values.
    for (auto& [id, s] : flowStates)
        s.wasActive = std::any_of (s.speeds.begin(), s.speeds.end(), [] (float v) { return v > 0.0f; });

    // When no card has speed or a recent note left, the timer stops. Clearing the tick time makes
    // the next start begin with a step of zero.
    if (! keepRunning)
    {
        canvas.stopTimer();
        lastFlowTick = 0.0;
    }

    return areas;
}

void LoomworkCanvas::timerCallback()
{
    // A hidden canvas stops its own timer rather than advancing flow nobody sees.
    if (! isShowing())
    {
        stopTimer();
        return;
    }

    wireLayer->flowTick();
}

//==============================================================================
void LoomworkCanvas::Wires::paintWireDrag (juce::Graphics& g)
{
    const auto& drag = *canvas.wireDrag;
    // Nothing is drawn without an active drag, or when the card the wire starts from can no longer
    // be found.
    const auto* from = drag.active ? canvas.findCard (drag.fromCard) : nullptr;

    if (from == nullptr)
        return;

    const auto* target = juce::isPositiveAndBelow (drag.targetCard, (int) canvas.cards.size())
                             ? &canvas.cards[(size_t) drag.targetCard]
                             : nullptr;
    const auto a = canvas.toScreen (LoomworkCardGeometry::portAnchor (*from, drag.fromPort, true));
    // Over a matching input the free end snaps to the port's anchor; otherwise it follows the
    // pointer, and the wire is drawn fainter.
    const auto e = target != nullptr
                       ? canvas.toScreen (LoomworkCardGeometry::portAnchor (*target, drag.targetPort, false))
                       : drag.pointer;
    // The minimum bend is 40 pixels at any zoom, unlike that of a finished wire, which scales.
    const float k = juce::jmax (std::abs (e.x - a.x) / 2.0f, 40.0f);
    juce::Path path;
    path.startNewSubPath (a);
    path.cubicTo (a.x + k, a.y, e.x - k, e.y, e.x, e.y);

    const auto colour = LoomworkCardGeometry::portColour (drag.kind, drag.colour);
    g.setColour (colour.withAlpha (target != nullptr ? 1.0f : 0.7f));
    g.strokePath (path, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (colour.withAlpha ((juce::uint8) 115));

    for (const auto& card : canvas.cards)
    {
        // The wire's own card is left out, so none of its inputs are ringed as places to drop. On
        // the other cards, inputs of the same kind and those taking any kind get a ring.
        if (card.id == drag.fromCard)
            continue;

        for (size_t i = 0; i < card.inputs.size(); ++i)
            if (card.inputs[i].kind == drag.kind || card.inputs[i].kind == anyKind)
                g.drawEllipse (
                    juce::Rectangle<float> (16.0f, 16.0f)
                        .withCentre (canvas.toScreen (LoomworkCardGeometry::portAnchor (card, (int) i, false))),
                    1.4f);
    }
}

} // namespace velmora::ui

/*
 * Supplies the notes XML tests with filled-in model data, guards for two global hooks and checks
 * for finite numbers. The builders stack up: fullPoint feeds the LFO, layer and chop builders, and
 * fullNote gathers those into one note. Their values differ from the defaults and mostly from each
 * other, so a field that is lost or swapped on the way through XML shows up in a plain comparison.
 * They also stay inside the reader's ranges, since a clamped value would no longer compare equal.
 * A field added to the model should be set here too, or the round trips will not cover it.
 */
#pragma once

#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/notes/text/NotesXml.h"

#include <cmath>

using namespace velmora::model;

/** Notes, lanes and scoped hooks shared by the notes XML tests. */
namespace notesxmltest
{
/** A point with every field set (values inside the reader's ranges). */
inline CurvePoint fullPoint (double t, double value)
{
    // The four handle numbers all differ, as do the two flags, so exchanging two of them in the
    // writer or the reader changes the point.
    return CurvePoint (t, value, -0.05, 0.125, 0.0625, -0.25, true, false);
}

/** Pitch LFO with every field away from its default. */
inline NoteLfo fullPitchLfo()
{
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.p0 = -1.5;
    lfo.p1 = 2.25;
    // Anchors 0 and 2 need a curve of at least three points, which the pitch curve in fullNote
    // has.
    lfo.ai0 = 0;
    lfo.ai1 = 2;
    lfo.cycles = 3.5;
    lfo.depth = 0.75;
    lfo.tied = false;
    lfo.perp = true;
    lfo.speedAnchor = toInt (LfoSpeedAnchor::both);
    lfo.followEnd = true;
    lfo.followOffset = 0.3;
    lfo.xe = lfo.cs = lfo.ce = true;
    lfo.ez = true;
    // The two fades share no number and differ in their flag, so mixing up start and end is
    // noticed.
    lfo.edges.endFade = { 0.5, 0.25, 1.5, false };
    lfo.edges.startFade = { 0.75, 0.125, 0.0, true };
    lfo.shape = { CurvePoint (0.0, -1.0), fullPoint (0.5, 1.0), CurvePoint (1.0, -1.0) };
    lfo.depthEnv = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    lfo.speedEnv = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 2.0) };
    // The first and last rendered points sit on the region's own ends, 0.25 with -1.5 and 0.75
    // with 2.25.
    lfo.renderedPoints = { CurvePoint (0.25, -1.5), fullPoint (0.5, 0.1), CurvePoint (0.75, 2.25) };
    return lfo;
}

// The expression counterpart of the pitch LFO. It belongs to the slide lane, whose curve in
// fullNote has two points, so the anchors 0 and 1 both exist there.
inline ExprLfo fullExprLfo()
{
    ExprLfo lfo;
    lfo.type = toIndex (ExprLane::slide);
    lfo.t0 = 0.1;
    lfo.t1 = 0.9;
    lfo.v0 = 0.2;
    lfo.v1 = 0.8;
    lfo.ai0 = 0;
    lfo.ai1 = 1;
    lfo.cycles = 5.0;
    lfo.depth = 6.0; // 12 x a lane depth of 0.5
    lfo.tied = false;
    lfo.perp = true;
    lfo.xe = lfo.cs = lfo.ce = true;
    lfo.ez = true;
    lfo.edges.endFade = { 1.0, 0.5, 0.3, false };
    lfo.edges.startFade = { 0.25, 0.0, 0.7, false };
    lfo.shape = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };
    lfo.depthEnv = { CurvePoint (0.0, 1.0) };
    lfo.speedEnv = { CurvePoint (1.0, 1.5) };
    lfo.renderedPoints = { CurvePoint (0.1, 0.2), CurvePoint (0.9, 0.8) };
    return lfo;
}

// The target is a parameter so that one note can hold layers for different lanes. The rendered
// curve is left unset, as a render hook would produce it.
inline ExprLayer fullLayer (int target)
{
    ExprLayer layer;
    // A negative number, so that the sign of a group has to survive as well.
    layer.group = -7;
    layer.target = target;
    layer.disabled = true;
    layer.baseVelocity = 90;
    layer.combine = toInt (ExprCombine::add);
    layer.spread = 2;
    layer.byOrder = layer.perStack = layer.lockToNote = true;
    layer.from = 0.2;
    layer.to = 0.6;
    layer.phraseStart = 8.0;
    layer.phraseLength = 4.5;
    layer.homeFrom = 3.0;
    layer.homeTo = 7.0;
    layer.keyPitch = 64.0;
    layer.partFrom = 0.1;
    layer.partTo = 0.9;
    layer.depthEnvSpan = 1;
    layer.speedEnvSpan = 2;
    layer.depth = 0.8;
    layer.cycles = 2.0;
    layer.fit = 1;
    layer.length = 0.5;
    layer.loop = layer.atEnd = true;
    layer.anchor = 2;
    layer.direction = 1;
    layer.shape = { CurvePoint (0.0, -1.0), fullPoint (0.5, 1.0), CurvePoint (1.0, -1.0) };
    layer.depthEnv = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 1.0) };
    layer.speedEnv = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 3.0) };
    return layer;
}

// Every list is filled, because an empty one would look the same whether it was stored or lost.
inline NoteChop fullChop()
{
    NoteChop chop;
    chop.mode = 1;
    chop.slices = 7;
    chop.gap = 0.33;
    chop.followCurve = false;
    chop.exprWhole = false;
    chop.speedEnv = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 2.0) };
    chop.velocityEnv = { CurvePoint (0.0, 0.5), fullPoint (1.0, 1.0) };
    chop.gapEnv = { CurvePoint (0.5, 0.25) };
    chop.slicePositions = { 0.1, 0.35, 0.8 };
    chop.rhythmRanges = { { 0.0, 0.25 }, { 0.5, 0.75 } };
    chop.rhythmLength = 2.0;
    chop.rhythmRate = 1.5;
    // The start has to lie before the end: the reader turns a reversed range into the whole note,
    // 0 to 1, and the comparison would fail.
    chop.rangeStart = 0.125;
    chop.rangeEnd = 0.875;
    chop.ra0 = 1;
    chop.ra1 = 2;
    return chop;
}

/** A note with every stored field away from its default (the rendered curves of its layers stay
        empty: tests that compare fields clear the render hook).
    */
inline NoteData fullNote()
{
    NoteData n;
    n.id = 4711;
    n.pitch = 67;
    n.micro = -0.3125;
    n.start = 12.375;
    // One third has no exact decimal or binary form, so the writer must print enough digits for
    // the very same double to come back.
    n.length = 1.0 / 3.0;
    n.velocity = 99;
    n.releaseVelocity = 12;
    n.channel = 9;
    n.ghosted = n.solo = true;
    n.bendMode = toInt (BendMode::middle);
    n.pitchPoints = { CurvePoint (0.0, 0.0), fullPoint (0.5, 2.5), CurvePoint (1.0, -3.0, 0, 0, 0, 0, false, true) };
    n.pressurePoints = { CurvePoint (0.0, 0.25), fullPoint (1.0, 0.75) };
    n.slidePoints = { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9) };
    n.panPoints = { CurvePoint (0.3, 0.4) };
    n.pressureEdited = n.slideEdited = n.panEdited = true;
    n.lfos = { fullPitchLfo() };
    n.exprLfos = { fullExprLfo() };
    // Two layers with different targets, so that their order and their targets are both tested.
    n.exprLayers = { fullLayer (toIndex (ExprLane::pan)), fullLayer (toIndex (ExprLane::velocity)) };
    n.hasChop = true;
    n.chop = fullChop();
    n.stackGroup = 5;
    n.attachKey = 6;
    n.attachedTo = 7;
    n.attachFollowsPitch = n.attachStretches = true;
    n.ratioKey = 3;
    n.ratioFrom = 2;
    // 7/4 is 1.75, while the value stored below is about 1.7411, the fourth-fifths power of 2. A
    // reader that worked the value out from the two integers would therefore be caught.
    n.ratioNum = 7;
    n.ratioDen = 4;
    n.setRatioValue (1.7411011265922482);
    // The middle dot is outside ASCII and tests the encoding of the ratio text.
    n.setRatioExpr (juce::String::fromUTF8 ("2^(4/5)·1"));
    n.ratioFromEarlier = true;
    n.customColours = true;
    n.colourTop = 0x80112233;
    n.colourBottom = 0xff445566;
    // The first and last stops repeat the top and bottom colours above; keep them equal when
    // changing either.
    n.colourStops = { { 0.0f, 0x80112233 }, { 0.3f, 0xffabcdef }, { 1.0f, 0xff445566 } };
    n.designDefault = true;
    n.exprColourSource = toInt (NoteExprSource::ccLane);
    n.exprGradientIndex = 3;
    n.exprGradientStops = { { 0.0f, 0xff000000 }, { 0.7f, 0xffffffff } };
    n.exprCCLane = 12;
    n.lineWidth = 0.35f;
    n.opacity = 0.6f;
    n.pointColourOn = true;
    n.pointColour = 0xff00ff7f;
    n.widthSource = toInt (NoteExprSource::pressure);
    n.widthCCLane = 4;
    n.widthRange = 2;
    n.widthInvert = true;
    n.vc = 3;
    return n;
}

// An automation lane with one LFO region. Its name contains quotes, angle brackets and a non-ASCII
// letter, which have to be escaped in an attribute.
inline CCAutomationLane fullLane()
{
    CCAutomationLane lane;
    lane.id = 17;
    lane.cc = lanecc::laneNumberForParameter (5);
    lane.channel = 0;
    lane.name = juce::String::fromUTF8 ("Filter \"cut\" <ö>");
    lane.lowLabel = "closed";
    lane.highLabel = "open";
    lane.colour = 0xfff59e0b;
    lane.defaultValue = 0.25;
    lane.points = { CurvePoint (0.0, 0.0), fullPoint (4.5, 0.5), CurvePoint (16.0, 1.0) };

    CCLaneLfo region;
    region.t0 = 4.5;
    region.t1 = 16.0;
    region.v0 = 0.5;
    region.v1 = 1.0;
    // The anchors are positions in lane.points: point 1 lies at 4.5 with value 0.5 and point 2 at
    // 16 with value 1, the same as t0, v0, t1 and v1. The reader gives up anchors that do not fit
    // the points, so change both together.
    region.ai0 = 1;
    region.ai1 = 2;
    region.cycles = 8.0;
    region.depth = 0.4;
    region.tied = false;
    region.perp = true;
    region.shape = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    region.depthEnv = { CurvePoint (0.5, 0.5) };
    region.speedEnv = { CurvePoint (0.5, 2.0) };
    region.renderedPoints = { CurvePoint (4.5, 0.5), CurvePoint (10.0, 0.9), CurvePoint (16.0, 1.0) };
    lane.regions = { region };
    return lane;
}

/** Sets the expression-layer render hook for the lifetime of the object, then restores it. */
struct ScopedRenderHook
{
    // The exchange installs the new hook and fetches the old one in a single step. The hook is
    // global, so the change is seen by the whole process. Keep the guard in a named local
    // variable, as a temporary would restore the old hook at the end of its own statement.
    explicit ScopedRenderHook (ExprLayerRenderHook hook)
        : previous (exprLayerRenderHook.exchange (hook))
    {
    }
    ~ScopedRenderHook() { exprLayerRenderHook.store (previous); }

    ExprLayerRenderHook previous;
};

/** Sets the ratio text parser for the lifetime of the object, then restores it. */
struct ScopedRatioParser
{
    // Works like the render guard. When both are declared in one scope they are undone in reverse
    // order, and nested guards for the same hook unwind to the outermost value.
    explicit ScopedRatioParser (RatioTextParser parser)
        : previous (ratioTextParserHook.exchange (parser))
    {
    }
    ~ScopedRatioParser() { ratioTextParserHook.store (previous); }

    RatioTextParser previous;
};

// An empty list counts as finite, since the loop finds nothing to object to.
inline bool finite (const CurvePointList& points)
{
    for (auto& p : points)
        if (! std::isfinite (p.t) || ! std::isfinite (p.value) || ! std::isfinite (p.inX()) || ! std::isfinite (p.inY())
            || ! std::isfinite (p.outX()) || ! std::isfinite (p.outY()))
            return false;

    return true;
}

/** True when no number anywhere in the note is NaN or infinite. */
inline bool allFinite (const NoteData& n)
{
    // Starts with the single values and the four curves. The loops below then join their results
    // with "ok &&", so one failure sticks and later tests are skipped.
    auto ok = std::isfinite (n.micro) && std::isfinite (n.start) && std::isfinite (n.length)
              && std::isfinite (n.getRatioValue()) && std::isfinite (n.lineWidth) && std::isfinite (n.opacity)
              && finite (n.pitchPoints) && finite (n.pressurePoints) && finite (n.slidePoints) && finite (n.panPoints);

    for (auto& s : n.colourStops)
        ok = ok && std::isfinite (s.position);
    for (auto& s : n.exprGradientStops)
        ok = ok && std::isfinite (s.position);

    for (auto& l : n.lfos)
        ok = ok && std::isfinite (l.t0) && std::isfinite (l.t1) && std::isfinite (l.p0) && std::isfinite (l.p1)
             && std::isfinite (l.cycles) && std::isfinite (l.depth) && std::isfinite (l.followOffset)
             && std::isfinite (l.edges.endFade.length) && std::isfinite (l.edges.endFade.position)
             && std::isfinite (l.edges.endFade.value) && std::isfinite (l.edges.startFade.length)
             && std::isfinite (l.edges.startFade.position) && std::isfinite (l.edges.startFade.value)
             && finite (l.shape) && finite (l.depthEnv) && finite (l.speedEnv) && finite (l.renderedPoints);

    for (auto& l : n.exprLfos)
        ok = ok && std::isfinite (l.t0) && std::isfinite (l.t1) && std::isfinite (l.v0) && std::isfinite (l.v1)
             && std::isfinite (l.cycles) && std::isfinite (l.depth) && std::isfinite (l.edges.endFade.value)
             && std::isfinite (l.edges.startFade.value) && finite (l.shape) && finite (l.depthEnv)
             && finite (l.speedEnv) && finite (l.renderedPoints);

    for (auto& l : n.exprLayers)
        ok = ok && std::isfinite (l.from) && std::isfinite (l.to) && std::isfinite (l.phraseStart)
             && std::isfinite (l.phraseLength) && std::isfinite (l.homeFrom) && std::isfinite (l.homeTo)
             && std::isfinite (l.keyPitch) && std::isfinite (l.partFrom) && std::isfinite (l.partTo)
             && std::isfinite (l.depth) && std::isfinite (l.cycles) && std::isfinite (l.length)
             && std::isfinite (l.renderedLength) && finite (l.shape) && finite (l.depthEnv) && finite (l.speedEnv)
             && finite (l.renderedCurve);

    // Looked at without asking hasChop, so the numbers of a switched-off chop have to be finite as
    // well.
    const NoteChop& c = n.chop;
    ok = ok && std::isfinite (c.gap) && std::isfinite (c.rhythmLength) && std::isfinite (c.rhythmRate)
         && std::isfinite (c.rangeStart) && std::isfinite (c.rangeEnd) && finite (c.speedEnv) && finite (c.velocityEnv)
         && finite (c.gapEnv);

    for (auto x : c.slicePositions)
        ok = ok && std::isfinite (x);
    for (auto& r : c.rhythmRanges)
        ok = ok && std::isfinite (r.first) && std::isfinite (r.second);

    return ok;
}

/** The text of one element without the XML header. */
inline juce::String text (const juce::XmlElement& e)
{
    // A single line makes two elements comparable as plain strings, without regard to indentation.
    return e.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}
} // namespace notesxmltest

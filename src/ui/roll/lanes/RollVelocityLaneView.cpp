/*
 * Paints the velocity lane of the piano roll: a percent grid, stems with knobs for notes and for
 * the slices of chopped notes, and dashed curves for groups of velocity layers. paintVelocityLane
 * runs the passes in that order, and the stems and curves are clipped to the lane body. Sub tab 1
 * shows release velocities and leaves the layers out; other sub tabs show strike velocities. All
 * input comes from one LaneViewContext, which must stay alive for the call.
 */
#include "ui/roll/lanes/RollLaneViews.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/Theme.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Keeps the grid labels 4 px left of beat 0, but no further left than the key strip's edge: with
// keyWidth 60, beat 0 at x 100 gives 96, and beat 0 scrolled away to x -40 gives 58. Without a
// viewport, beat 0 is taken to be at keyWidth.
float LaneViewContext::getLabelRight() const noexcept
{
    const float zero = viewport != nullptr ? viewport->beatToX (0.0) : keyWidth;
    return std::max (zero - 4.0f, keyWidth - 2.0f);
}

namespace rolllanes
{
std::array<juce::Colour, 4> fixedLaneColours()
{
    return { juce::Colour (resolveUiColour (5, 0xffff4d3a)), juce::Colour (resolveUiColour (2, 0xffffc93c)),
             juce::Colour (resolveUiColour (3, 0xff3ff0a0)), juce::Colour (resolveUiColour (4, 0xff5fe0ff)) };
}

namespace
{
constexpr auto velocityKind = 3;

/** The first velocity layer of a note that has points, or nullptr. */
const ExprLayer* velocityLayerOf (const NoteData& n) noexcept
{
    for (const auto& layer : n.exprLayers)
        if (layer.target == velocityKind && ! layer.renderedCurve.empty())
            return &layer;

    return nullptr;
}

// A layer's base as a fraction of 127. A base velocity below 1 is read as 100, so 0 gives about
// 0.79 rather than silence.
double layerAmount (const ExprLayer& layer) noexcept
{
    return (layer.baseVelocity < 1 ? 100.0 : (double) layer.baseVelocity) / 127.0;
}

// Mode 1 adds shape and base, mode 2 takes the shape alone, and other modes scale the base, where
// shape 0 leaves it as it is and -1 brings it to 0. Shape 0.5 with base 0.4 gives 0.9, 0.5 and
// 0.6. Nothing is clamped here, so callers limit the result to 0..1.
double combine (int mode, double shape, double base) noexcept
{
    return mode == 1 ? shape + base : mode == 2 ? shape : (shape + 1.0) * base;
}

/** A knob drawn once and stamped for every plain stem of the same look. */
class KnobStamp
{
public:
    void draw (juce::Graphics& g, float x, float y, float radius, juce::Colour colour)
    {
        const int size = (int) std::ceil (radius * 2.0f) + 2;

        // One look is kept at a time, so a new radius or colour redraws the image. Exact float
        // comparison is enough because the radii passed in are constants.
        if (! image.isValid() || radius != stampRadius || colour != stampColour)
        {
            image = juce::Image (juce::Image::ARGB, size, size, true);
            juce::Graphics ig (image);
            ig.setColour (colour);
            ig.fillEllipse ((float) size / 2.0f - radius, (float) size / 2.0f - radius, radius * 2.0f, radius * 2.0f);
            stampRadius = radius;
            stampColour = colour;
        }

        g.drawImageAt (image, (int) std::lround (x - (float) size / 2.0f), (int) std::lround (y - (float) size / 2.0f));
    }

private:
    juce::Image image;
    float stampRadius = -1.0f;
    juce::Colour stampColour;
};

// Drawing state shared by the stems of one paint. It holds references to the graphics, the context
// and the shaped set, so it must not outlive them. paintVelocityLane fills it by position, so the
// order of the fields has to match that list.
struct StemPainter
{
    juce::Graphics& g;
    const LaneViewContext& c;
    const std::unordered_set<int>& shaped;
    juce::Colour velocityColour;
    juce::Colour plainColour;
    juce::Colour textColour;
    float u;
    juce::Font valueFont;
    KnobStamp stamp;

    void drawVelocityStem (float x, double value, int noteId, bool emphasised, bool isSlice)
    {
        if (x < c.keyWidth - 5.0f || x > c.rollWidth + 5.0f)
            return;

        const auto& b = c.body;
        const float y = velocityToY (value, b);
        const bool hovered = noteId == c.velocityHoverNoteId && noteId >= 0;

        if (shaped.count (noteId) != 0)
        {
            g.setColour (velocityColour.withAlpha ((juce::uint8) 115));
            g.fillRect (x, y, 1.0f, std::max (0.0f, b.getBottom() - y));
            const float r = hovered ? 3.5f * u : isSlice ? 2.25f * u : 2.75f * u;
            g.setColour (emphasised ? juce::Colour (0xff38bdf8u) : juce::Colour (c.palette.background));
            g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
            g.setColour (velocityColour.withAlpha ((juce::uint8) 115));
            g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.4f * u);
        }
        else
        {
            auto colour = emphasised ? juce::Colour (0xff38bdf8u) : plainColour;

            if (isSlice)
                colour = colour.withAlpha ((juce::uint8) (emphasised ? 217 : 178));

            g.setColour (colour.withAlpha ((juce::uint8) 178));
            g.fillRect (x, y, 1.0f, std::max (0.0f, b.getBottom() - y));
            const float r = hovered ? 3.0f : isSlice ? 1.75f : 2.25f;

            if (emphasised || hovered)
            {
                g.setColour (colour);
                g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
            }
            else
            {
                stamp.draw (g, x, y, r, colour);
            }

            if (emphasised)
            {
                g.setColour (textColour.withAlpha ((juce::uint8) 204));
                g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, 1.0f);
            }
        }

        if (emphasised || hovered)
        {
            g.setColour (textColour.withAlpha ((juce::uint8) 230));
            g.setFont (valueFont);
            g.drawText (juce::String ((int) std::lround (value)),
                        juce::Rectangle<int> ((int) (x - 15.0f), (int) (y - 16.0f), 30, 12),
                        juce::Justification::centred, false);
        }
    }
};

void paintVelocityGrid (juce::Graphics& g, const LaneViewContext& c)
{
    const auto& b = c.body;
    const float labelRight = c.getLabelRight();
    const auto lineColour = juce::Colour (c.palette.raised).withAlpha (0.5f);
    g.setColour (c.palette.getLabelColour());
    g.setFont (makeUiFont (9.0f));

    for (const int p : { 25, 50, 75, 100 })
    {
        // Integer division truncates: 25, 50, 75 and 100 percent land at velocities 31, 63, 95 and
        // 127.
        const float y = velocityToY ((int) (p * 127 / 100), b);
        drawLaneGridLine (g, y, juce::Rectangle<float> (0.0f, b.getY(), b.getRight(), b.getHeight()), labelRight,
                          lineColour, c.uiScale);

        const auto text =
            c.showValues && c.displayText ? c.displayText (p == 100 ? 1.0 : p / 100.0) : juce::String (p) + "%";
        // Keeps the 12 px label inside the body. In a body under 14 px high the inner max stops
        // the upper limit from falling below the lower one, which std::clamp does not allow.
        const float top = std::clamp (y - 6.0f, b.getY() + 1.0f, std::max (b.getY() + 1.0f, b.getBottom() - 13.0f));
        g.setColour (c.palette.getLabelColour());
        g.drawText (text, juce::Rectangle<float> (labelRight - (c.keyWidth - 4.0f), top, c.keyWidth - 4.0f, 12.0f),
                    juce::Justification::centredRight, true);
    }
}

/** The stems of one chopped note, one per slice. */
void paintSlices (StemPainter& stems, const LaneViewContext& c, const NoteData& n, bool emphasised)
{
    const NoteChop& chop = n.chop;
    const auto& cuts = chop.slicePositions;
    const auto* layer = velocityLayerOf (n);

    // The last cut only ends a slice, so cuts 0, 0.25 and 1 give two stems. Comparing k + 1 also
    // handles an empty list, where size - 1 would wrap around.
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
    {
        // Cuts are fractions of the chop range, which is itself a fraction of the note. With a
        // range of 0.5 to 1, cut 0.25 gives t = 0.625, which in a 4 beat note starting at beat 8
        // is beat 10.5.
        const double t = chop.rangeStart + cuts[k] * (chop.rangeEnd - chop.rangeStart);
        const float x = c.viewport->beatToX (n.start + t * n.length);
        double value = 0.0;

        if (c.velocitySubTab == 1)
        {
            value = n.releaseVelocity;
        }
        else
        {
            const bool hasCurve = ! chop.velocityEnv.empty();
            // The envelope is read at the middle of the slice in chop range time, while the
            // layer's curve below is read at the slice's start in note time. No envelope means a
            // factor of 1.
            const double f =
                hasCurve ? std::clamp (evaluatePointCurve (chop.velocityEnv, (cuts[k] + cuts[k + 1]) / 2.0), 0.0, 1.0)
                         : 1.0;

            if (layer != nullptr)
            {
                const double shape = evalPitchCurve (layer->renderedCurve, std::clamp (t, 0.0, 1.0));
                // The layer's base replaces the note's velocity, and the envelope scales that base
                // before the curve is applied: base 100, factor 0.5 and shape 0 in mode 0 give 50.
                // In mode 2 the envelope has no effect, as combine ignores the base.
                const double r = std::clamp (combine (layer->combine, shape, layerAmount (*layer) * f), 0.0, 1.0);
                value = std::clamp (std::round (r * 127.0), 1.0, 127.0);
            }
            else
            {
                value = hasCurve && f != 1.0 ? std::round (n.velocity * f) : (double) n.velocity;
                // A slice that the envelope brings to 0 is still shown with a velocity of 1.
                value = std::clamp (value, 1.0, 127.0);
            }
        }

        stems.drawVelocityStem (x, value, n.id, emphasised, true);
    }
}

/** Markers of the velocity layers' amounts and each group's shape across its notes. */
void paintLayerGroups (juce::Graphics& g, const LaneViewContext& c, juce::Colour velocityColour)
{
    const auto& notes = *c.notes;
    const float u = c.uiScale;
    std::set<int> groups;

    // One chosen note is enough to show its whole group, so the loop further down visits the
    // unchosen notes as well. Layers with group 0 are left out, and the set drops duplicates when
    // chosen notes share a group.
    for (const auto& n : notes)
    {
        const bool chosen = (c.selection != nullptr && c.selection->isNoteSelected (n.id))
                            || (c.expressionToolNotes != nullptr && c.expressionToolNotes->count (n.id) != 0);

        if (chosen)
            for (const auto& layer : n.exprLayers)
                if (layer.target == velocityKind && layer.group != 0)
                    groups.insert (layer.group);
    }

    for (const int group : groups)
    {
        int count = 0;
        double sum = 0.0, scale = 0.0, offset = 0.0;
        const ExprLayer* first = nullptr;
        bool mapped = false;

        for (const auto& n : notes)
            for (const auto& layer : n.exprLayers)
            {
                if (layer.target != velocityKind || layer.group != group)
                    continue;

                ++count;
                const double amount = layer.baseVelocity;
                // A layer without a positive amount counts with its note's velocity: amounts 100
                // and 0, the second on a note of velocity 80, average to 90.
                sum += amount > 0.0 ? amount : (double) n.velocity;

                if (first == nullptr)
                    first = &layer;

                // The first layer with a usable phrase length fixes where the phrase lies in
                // beats. A 1 beat note with phraseLength 0.25, phraseStart 0.5 and its curve
                // origin at beat 10 gives scale 4 and offset 8, so phrase time 0..1 spans beats 8
                // to 12.
                if (! mapped && layer.phraseLength > 1.0e-9)
                {
                    mapped = true;
                    scale = n.length / layer.phraseLength;
                    offset = n.curveOrigin() - layer.phraseStart * scale;
                }

                // Mode 2 ignores the base, so its layers get no marker. Markers are drawn during
                // this pass and therefore appear even for groups whose curve is skipped below.
                if (layer.combine != 2 && amount > 0.0)
                {
                    const float x = c.viewport->beatToX (n.start);
                    const float y = velocityToY (amount, c.body);
                    g.setColour (juce::Colour (0xd994a3b8u));
                    g.fillRect (x - 6.0f * u, y - u, 12.0f * u, 2.0f * u);
                }
            }

        // Spread, combine mode and curve come from the first layer found. The negated test rejects
        // NaN as well as the 0 left over when no layer had a phrase length.
        if (first == nullptr || first->spread == 2 || ! (scale > 0.0) || first->renderedCurve.size() < 2)
            continue;

        const double base = sum / std::max (count, 1) / 127.0;
        const float x0 = std::max (c.body.getX(), c.viewport->beatToX (offset));
        const float x1 = std::min (c.body.getRight(), c.viewport->beatToX (offset + scale));

        if (! (x1 > x0))
            continue;

        const int n = std::max (2, (int) ((x1 - x0) / 3.0f)) + 1;
        juce::Path curve;

        for (int i = 0; i <= n; ++i)
        {
            const float x = x0 + (x1 - x0) * (float) i / (float) n;
            const double tt = (c.viewport->xToBeat (x) - offset) / scale;
            const double v = std::round (
                std::clamp (combine (first->combine, evalPitchCurve (first->renderedCurve, tt), base), 0.0, 1.0)
                * 127.0);
            const float y = velocityToY (std::clamp (v, 1.0, 127.0), c.body);

            if (i == 0)
                curve.startNewSubPath (x, y);
            else
                curve.lineTo (x, y);
        }

        juce::Path dashed;
        const float dashes[] = { 5.0f * u, 3.0f * u };
        juce::PathStrokeType (1.5f * u).createDashedStroke (dashed, curve, dashes, 2);
        g.setColour (
            juce::Colour (colourmath::lifted (velocityColour.getARGB(), 0.71428573f)).withAlpha ((juce::uint8) 230));
        g.fillPath (dashed);
    }
}
} // namespace

void paintVelocityLane (juce::Graphics& g, const LaneViewContext& c)
{
    if (c.viewport == nullptr || c.notes == nullptr || c.body.isEmpty())
        return;

    const auto& b = c.body;
    // Background and grid use rectangles that start at x 0, not at the body's left edge, so they
    // are drawn before the clip is narrowed to the body.
    drawLaneBackground (g, juce::Rectangle<float> (0.0f, b.getY(), b.getRight(), b.getHeight()), c.palette,
                        c.viewport->beatToX (0.0), c.keyWidth);
    paintVelocityGrid (g, c);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (b.toNearestInt());

    const bool strike = c.velocitySubTab != 1;
    std::unordered_set<int> shaped;

    if (strike)
        for (const auto& n : *c.notes)
            if (velocityLayerOf (n) != nullptr)
                shaped.insert (n.id);

    const auto velocityColour = fixedLaneColours()[0];
    const auto bg = c.palette.background;
    const auto middle =
        colourmath::brightness (bg) > 0.5f ? colourmath::scaled (bg, 0.8474576f) : colourmath::lifted (bg, 0.8474576f);
    StemPainter stems { g,
                        c,
                        shaped,
                        velocityColour,
                        juce::Colour (middle),
                        juce::Colour (c.palette.text),
                        c.uiScale,
                        makeUiFont (10.0f),
                        {} };

    std::unordered_set<double> startsClaimed;
    startsClaimed.reserve (c.notes->size());

    for (const auto& n : *c.notes)
    {
        const bool emphasised = c.selection != nullptr && c.selection->isNoteSelected (n.id);

        // Two cuts are the least that form a slice; a chop with fewer is drawn as an ordinary
        // note.
        if (n.hasChop && n.chop->slicePositions.size() >= 2)
        {
            paintSlices (stems, c, n, emphasised);
            continue;
        }

        const float x = c.viewport->beatToX (n.start);

        if (x < c.keyWidth - 5.0f || x > c.rollWidth + 5.0f)
            continue;

        // Unselected notes with exactly the same start, such as a chord, share the stem of the
        // first in the list. Selected notes are always drawn and claim the start for those after
        // them: of three notes at beat 4 with the second selected, the first two are drawn and the
        // third is not.
        if (! emphasised && ! startsClaimed.insert (n.start).second)
            continue;

        if (emphasised)
            startsClaimed.insert (n.start);

        stems.drawVelocityStem (x, strike ? n.velocity : n.releaseVelocity, n.id, emphasised, false);
    }

    if (strike)
        paintLayerGroups (g, c, velocityColour);
}
} // namespace rolllanes

} // namespace velmora::ui

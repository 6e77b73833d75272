/*
 * Draws a running figure on the selected note's pitch curve and, apart from it, the marks for
 * notes being scrubbed. The repaint and the paint path both ask placeRunner where the figure
 * stands at that moment, and runnerArea turns the answer into pixels to redraw. lastRunnerArea
 * links the two: painting adds to it, and the next repaint covers it before storing the new place.
 * Frames are drawn in white once and copied into the current tint, and a paint picks one by beat
 * and tempo. The scrub marks keep no state here and read RollPreviews anew in each pass.
 */
#include "ui/roll/extensions/RollRunner.h"

#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The glow's size relative to the figure: a 40 px figure gets a 46 px glow.
constexpr float runnerGlowScale = 1.15f;
constexpr float runnerGlowAnchorY = 59.8f; ///< the glow's image point placed on the curve (x is the centre)

// The figure, in frame pixels: feet on the ground line, running to the right
constexpr float runnerGround = 60.0f;
// A straight leg is 24.5 long, so from the hip at y 36 it reaches y 60.5, close to the ground
// line.
constexpr float runnerThigh = 12.0f, runnerShin = 12.5f, runnerUpperArm = 9.0f, runnerForearm = 8.0f;
// Half of it, 2.3, reaches below the foot's centre to y 62.3, which still fits the 64 px frame.
constexpr float runnerStroke = 4.6f;

// Returns the far end of a limb, so limbs can be chained: the knee found from the hip is the start
// for the foot.
juce::Point<float> runnerLimb (juce::Point<float> from, float length, float angle) noexcept
{
    // angle 0 points straight down, positive angles forward (to the right)
    return { from.x + length * std::sin (angle), from.y + length * std::cos (angle) };
}

/** The transform that draws a frame scaled to side, rotated by angle, with its image point anchor placed on at. */
juce::AffineTransform runnerTransform (juce::Point<float> anchor, float side, float angle, juce::Point<float> at)
{
    const float k = side / (float) RollRunner::frameSize;
    // The anchor goes to the origin first, so that scaling and turning pivot on it. With the move
    // to at last, the anchor lands there whatever the size or angle.
    return juce::AffineTransform::translation (-anchor.x, -anchor.y).scaled (k).rotated (angle).translated (at.x, at.y);
}
} // namespace

// Keeps references, not copies, so the context, the previews and the painter must outlive this
// object.
RollRunner::RollRunner (const RollContext& context, const RollPreviews& previewsToRead,
                        const RollNotePainter& painter) noexcept
    : ctx (context)
    , previews (previewsToRead)
    , notePainter (painter)
{
}

RollRunner::~RollRunner() = default;

//==============================================================================
void RollRunner::setRunnerEnabled (bool enabled)
{
    if (enabled == runnerEnabled)
        return;

    // The flag changes before the repaint because placeRunner reads it: once switched off, the new
    // area is empty and the last drawn one is repainted, which wipes the figure.
    runnerEnabled = enabled;
    repaintRunner();
}

void RollRunner::toggleRunner() { setRunnerEnabled (! runnerEnabled); }

double RollRunner::runnerSpeed (double tempo) noexcept
{
    if (! std::isfinite (tempo) || tempo <= 0.0)
        tempo = 120.0;

    // Linear between the limits: 120 BPM gives 30 * 0.00625 + 0.5 = 0.6875. The lower limit holds
    // from 74 BPM down, the upper one from 202 BPM up.
    return juce::jlimit (0.4, 1.2, (tempo - 90.0) * 0.00625 + 0.5);
}

int RollRunner::runnerFrameAt (double beat, double tempo) noexcept
{
    // The pose follows from the beat alone, not from counted timer steps, so a late repaint skips
    // frames but does not slow the run.
    const double cycle = runnerSpeed (tempo) * beat;

    if (! std::isfinite (cycle))
        return 0;

    // floor, unlike a cast, keeps the fraction positive before beat 0: cycle -0.25 gives 0.75 and
    // frame 27. At 90 BPM, beat 2.5 gives cycle 1.25 and frame 9.
    const double fraction = cycle - std::floor (cycle);
    // For a tiny negative cycle the fraction can round to 1.0; the remainder turns the resulting
    // 36 into frame 0.
    return juce::jlimit (0, frameCount - 1, (int) (fraction * frameCount) % frameCount);
}

// The early returns hand back a default placement, whose shown is false. Nothing is stored, so a
// repaint and the paint after it may get different places while the playhead moves.
RollRunner::Placement RollRunner::placeRunner() const
{
    Placement placement;
    const auto& playback = ctx.playback;

    if (! runnerEnabled || ! playback.isRunning() || ! ctx.selection.hasPrimary())
        return placement;

    const auto* note = ctx.document.findWorkingNote (ctx.selection.getPrimaryId());

    // The playhead as the cursor shows it (mapped into a running loop)
    const double beat = playback.wrapIntoLoop (playback.getPlayheadBeat());

    // The null test must come first, and the length test keeps the division for t valid. A NaN
    // beat needs its own test because both range comparisons are false for it.
    if (note == nullptr || note->pitchPoints.empty() || note->length <= 0.0 || ! std::isfinite (beat)
        || beat < note->start || beat > note->start + note->length)
        return placement;

    const auto& view = ctx.viewport;
    const double base = note->exactPitch();
    const double t = juce::jlimit (0.0, 1.0, (beat - note->start) / note->length);
    // The slope is measured across 1 % of the note, half on each side. At an end one side is cut
    // off, so t = 0 uses 0 to 0.005.
    const double after = juce::jlimit (0.0, 1.0, t + 0.005);
    const double before = juce::jlimit (0.0, 1.0, t - 0.005);
    // Both terms are screen heights, so rise is positive where the curve goes down on screen, and
    // atan2 then gives a clockwise angle.
    const float rise = view.pitchSpanToHeight (base, note->pitchOffsetAtT (after))
                       - view.pitchSpanToHeight (base, note->pitchOffsetAtT (before));
    const float run = (float) (after - before) * (float) note->length * view.getPixelsPerBeat();

    placement.shown = true;
    placement.x = view.beatToX (beat);
    placement.y =
        view.pitchToY (base) + view.getRowHeight() * 0.5f + view.pitchSpanToHeight (base, note->pitchOffsetAtT (t));
    // Without horizontal distance atan2 would give a quarter turn or 0; the figure stays upright
    // instead.
    placement.angle = run > 0.0f ? std::atan2 (rise, run) : 0.0f;
    // Rows of 16 px give a figure of 40 px; rows of 10 px would give 25 and get the minimum of 28.
    placement.size = std::max (2.5f * view.getRowHeight(), 28.0f);
    placement.frame = runnerFrameAt (beat, tempoFollowedBy (ctx.rollHost));
    placement.tint =
        juce::Colour (note->customColours ? note->colourTop : (juce::uint32) getThemeManager().getAccentColour());
    return placement;
}

// Uses the same anchors, scales and angle as the two image calls in drawRunner. If one side
// changes alone, pixels can fall outside the repainted area and leave traces.
juce::Rectangle<int> RollRunner::runnerArea (const Placement& placement)
{
    if (! placement.shown)
        return {};

    const juce::Rectangle<float> frame (0.0f, 0.0f, (float) frameSize, (float) frameSize);
    const juce::Point<float> at (placement.x, placement.y);
    const auto glow = frame.transformedBy (
        runnerTransform ({ 32.0f, runnerGlowAnchorY }, runnerGlowScale * placement.size, placement.angle, at));
    const auto figure =
        frame.transformedBy (runnerTransform ({ 32.0f, (float) frameSize }, placement.size, placement.angle, at));
    // The extra 2 px leave room for the smoothed edges of scaled and turned images.
    return glow.getUnion (figure).getSmallestIntegerContainer().expanded (2);
}

void RollRunner::repaintRunner()
{
    const auto now = runnerArea (placeRunner());
    // The old place needs repainting as well as the new one, or the previous figure would stay on
    // the canvas. An empty area is kept out of the union.
    const auto dirty =
        lastRunnerArea.isEmpty() ? now : (now.isEmpty() ? lastRunnerArea : lastRunnerArea.getUnion (now));

    if (! dirty.isEmpty())
        ctx.services.repaintCanvasArea (dirty);

    // Stored last, since the old area is needed above.
    lastRunnerArea = now;
}

// The two limits give an empty clip, not one of negative height, when the canvas ends above the
// note area.
juce::Rectangle<float> RollRunner::noteColumnClip() const
{
    const auto area = ctx.viewport.getNoteArea();
    const float height = (float) ctx.viewport.getCanvasHeight();
    const float top = std::min (area.getY(), height);
    return { area.getX(), top, area.getWidth(), std::max (0.0f, height - top) };
}

void RollRunner::drawRunner (juce::Graphics& g)
{
    const auto placement = placeRunner();

    if (! placement.shown)
        return;

    const auto& frames = getRunnerFrames();

    if ((int) frames.size() < frameCount)
        return;

    const auto& tinted = getTintedFrames (placement.tint);
    // The white frame is used if the tinted set is too short for the index.
    const auto& image =
        (int) tinted.size() > placement.frame ? tinted[(size_t) placement.frame] : frames[(size_t) placement.frame];
    const juce::Point<float> at (placement.x, placement.y);

    // Puts the clip and the opacity back on return, so what is painted next is not affected.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (noteColumnClip().getSmallestIntegerContainer());

    // The glow is the same image, larger and faint, and goes first so that the figure covers it.
    g.setOpacity (0.3f);
    g.drawImageTransformed (
        image, runnerTransform ({ 32.0f, runnerGlowAnchorY }, runnerGlowScale * placement.size, placement.angle, at));
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, runnerTransform ({ 32.0f, (float) frameSize }, placement.size, placement.angle, at));

    const auto area = runnerArea (placement);
    // Added, not replaced: a paint between two timer steps can draw the figure where no repaint
    // has recorded it, and the next repaintRunner must cover that place too.
    lastRunnerArea = lastRunnerArea.isEmpty() ? area : lastRunnerArea.getUnion (area);
}

//==============================================================================
void RollRunner::drawRunnerFigure (juce::Graphics& g, float phase)
{
    // One full turn per cycle, so phases 0 and 1 give the same pose and the loop has no jump.
    const float a = juce::MathConstants<float>::twoPi * phase;

    // Legs half a cycle apart: the thigh swings forward and back, the knee folds most on the way forward
    struct Leg
    {
        juce::Point<float> knee, foot;
    };

    const auto legAt = [] (juce::Point<float> hip, float angle)
    {
        const float swing = 0.72f * std::sin (angle);
        // Runs from 0.25 to 1.3 radians and peaks at angle 1.1, shortly before the thigh is
        // furthest forward at pi / 2.
        const float fold = 0.25f + 1.05f * (0.5f + 0.5f * std::cos (angle - 1.1f));
        const auto knee = runnerLimb (hip, runnerThigh, swing);
        // The fold is positive at all angles, so subtracting it bends the knee backwards only.
        return Leg { knee, runnerLimb (knee, runnerShin, swing - fold) };
    };

    juce::Point<float> hip (31.0f, 36.0f);
    auto front = legAt (hip, a);
    auto back = legAt (hip, a + juce::MathConstants<float>::pi);

    // The body bobs so that the lower foot stands on the ground line
    const float lowest = std::max (front.foot.y, back.foot.y);
    // y grows downwards, so the larger foot y is the lower foot. At phase 0 it is about 58.7, and
    // the figure moves down by about 1.3.
    const float lift = runnerGround - lowest;
    const auto lifted = [lift] (juce::Point<float> p) { return p.translated (0.0f, lift); };

    // The shoulder and the head are built from this shifted hip, so they follow the bob without a
    // shift of their own.
    hip = lifted (hip);
    front = { lifted (front.knee), lifted (front.foot) };
    back = { lifted (back.knee), lifted (back.foot) };

    // A forward-leaning torso; the arms swing against the legs with bent elbows
    const juce::Point<float> shoulder (hip.x + 4.0f, hip.y - 15.0f);
    const juce::Point<float> head (shoulder.x + 3.0f, shoulder.y - 8.5f);

    const auto armAt = [&shoulder] (float angle)
    {
        // The minus sign moves an arm against the leg that has the same angle.
        const float swing = -0.85f * std::sin (angle);
        const auto elbow = runnerLimb (shoulder, runnerUpperArm, swing);
        return std::pair<juce::Point<float>, juce::Point<float>> { elbow,
                                                                   runnerLimb (elbow, runnerForearm, swing + 1.5f) };
    };

    const auto frontArm = armAt (a);
    const auto backArm = armAt (a + juce::MathConstants<float>::pi);

    const juce::PathStrokeType stroke (runnerStroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The far leg and arm in a lighter grey behind the body, so that the two halves of the cycle differ
    juce::Path far;
    far.startNewSubPath (hip);
    far.lineTo (back.knee);
    far.lineTo (back.foot);
    far.startNewSubPath (shoulder);
    far.lineTo (backArm.first);
    far.lineTo (backArm.second);
    g.setColour (juce::Colour (0xffb4b4b4));
    g.strokePath (far, stroke);

    // Stroked after the grey limbs, so that white covers them where they cross.
    juce::Path near;
    near.startNewSubPath (shoulder);
    near.lineTo (hip);
    near.startNewSubPath (front.foot);
    near.lineTo (front.knee);
    near.lineTo (hip);
    near.startNewSubPath (frontArm.second);
    near.lineTo (frontArm.first);
    near.lineTo (shoulder);
    g.setColour (juce::Colours::white);
    g.strokePath (near, stroke);
    g.fillEllipse (head.x - 5.0f, head.y - 5.0f, 10.0f, 10.0f);
}

// Filled on the first call and left alone afterwards, so references to these images stay valid as
// long as the runner.
const std::vector<juce::Image>& RollRunner::getRunnerFrames()
{
    if (runnerFrames.empty())
    {
        runnerFrames.reserve ((size_t) frameCount);

        for (int i = 0; i < frameCount; ++i)
        {
            // Starts out transparent. The software type keeps the pixels in plain memory, where
            // getTintedFrames works on them one by one.
            juce::Image frame (juce::Image::ARGB, frameSize, frameSize, true, juce::SoftwareImageType());
            juce::Graphics g (frame);
            // Phases run from 0 to 35/36; phase 1 would repeat frame 0.
            drawRunnerFigure (g, (float) i / (float) frameCount);
            runnerFrames.push_back (frame);
        }
    }

    return runnerFrames;
}

// A call with another tint rebuilds the vector, so references to its images must not be kept
// across calls.
const std::vector<juce::Image>& RollRunner::getTintedFrames (juce::Colour tint)
{
    const auto& frames = getRunnerFrames();

    // The empty test matters at the start, when a tint of 0 would match the field's initial value
    // without any frames made.
    if (tint.getARGB() == runnerTintColour && ! runnerTintedFrames.empty())
        return runnerTintedFrames;

    runnerTintedFrames.clear();
    runnerTintedFrames.reserve (frames.size());

    for (const auto& frame : frames)
    {
        // Copying a juce::Image shares its pixels, so without createCopy the tint would be written
        // into the white frames.
        auto copy = frame.createCopy();
        juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < pixels.height; ++y)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);

                // Each pixel keeps its alpha and takes the tint at its own brightness
                if (c.getAlpha() <= 4)
                    continue;

                // White gives 1 and takes the full tint. The far limbs' grey of 180 gives about
                // 0.71, so a tint red of 200 becomes 141 and those limbs stay darker.
                const float v = (float) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f;
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) juce::roundToInt (v * tint.getRed()),
                                                     (juce::uint8) juce::roundToInt (v * tint.getGreen()),
                                                     (juce::uint8) juce::roundToInt (v * tint.getBlue()),
                                                     c.getAlpha()));
            }
        }

        runnerTintedFrames.push_back (copy);
    }

    runnerTintColour = tint.getARGB();
    return runnerTintedFrames;
}

//==============================================================================
void RollRunner::drawScrubTrace (juce::Graphics& g, bool keysPass, juce::Rectangle<float> stampPanel,
                                 juce::Rectangle<float> brushPanel)
{
    const double beat = previews.lastScrubBeat;

    if (beat < 0.0 || previews.scrubNotes.empty())
        return;

    const auto& view = ctx.viewport;
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const auto column = noteColumnClip();
    const float canvasLeft = view.getNoteArea().getX();
    const float rowHeight = view.getRowHeight();
    const float pixelsPerBeat = view.getPixelsPerBeat();

    const juce::Graphics::ScopedSaveState saved (g);

    // Over the notes, the note area's columns without the Stamp and Brush panels that float over the canvas; on the
    // keys, the key column
    if (keysPass)
    {
        g.reduceClipRegion (
            juce::Rectangle<float> (0.0f, column.getY(), canvasLeft, column.getHeight()).getSmallestIntegerContainer());
    }
    else
    {
        g.reduceClipRegion (column.getSmallestIntegerContainer());

        for (const auto panel : { stampPanel, brushPanel })
            if (panel.getWidth() > 0.0f && panel.getHeight() > 0.0f)
                g.excludeClipRegion (panel.toNearestInt());
    }

    // A bent curve's stroke: thicker on coarse pitch grids only where that makes it thinner
    float strokeRow = rowHeight;

    // With 24 divisions the stroke is based on half a row. With 5 the factor would be 2.4, so the
    // full row is kept.
    if (ctx.keyScale.usesEdoGrid())
        strokeRow = std::min (strokeRow, rowHeight * 12.0f / (float) ctx.keyScale.getEdoDivisions());

    juce::Path curve;

    for (const auto& voice : previews.scrubNotes)
    {
        // A voice holds an id, not a pointer, so its note is looked up in each pass and left out
        // when it is not found.
        const auto* note = ctx.document.findWorkingNote (voice.noteId);

        if (note == nullptr)
            continue;

        // An LFO makes the note count as bent even without cycles; point values below 0.0001 count
        // as flat.
        bool bent = ! note->lfos.empty();

        for (const auto& point : note->pitchPoints)
            bent = bent || std::abs (point.value) >= 1.0e-4;

        const double base = note->exactPitch();
        const float x0 = view.beatToX (note->start);
        const float width = (float) note->length * pixelsPerBeat;
        const float rowTop = view.pitchToY (base);
        const float centre = rowTop + rowHeight * 0.5f;

        if (! bent)
        {
            // A flat note: its box outlined, no marker
            if (! keysPass)
            {
                g.setColour (accent.withAlpha (0.9f));
                g.drawRoundedRectangle (x0 - 1.0f, rowTop - 1.0f, std::max (0.0f, width + 2.0f),
                                        std::max (0.0f, rowHeight + 2.0f), 3.0f, 1.5f);
            }

            continue;
        }

        // A note without length would divide by zero, so t is 0 there. A beat outside the note
        // takes the height of the nearer end.
        const double t = note->length > 0.0 ? juce::jlimit (0.0, 1.0, (beat - note->start) / note->length) : 0.0;
        const float markerY = centre + view.pitchSpanToHeight (base, note->pitchOffsetAtT (t));
        const float markerX = view.beatToX (beat);

        if (keysPass)
        {
            g.setColour (accent);
            g.fillRect (canvasLeft - 10.0f, markerY - 1.5f, 10.0f, 3.0f);
            continue;
        }

        // A hollow halo around the curve (an LFO's baked curve inside its span): the outline of a thick stroke of it
        double cycles = 0.0;

        for (const auto& lfo : note->lfos)
            cycles += std::max (0.0, lfo.cycles);

        // One sample per 3 px or 16 per LFO cycle, whichever is more: 300 px gives 100 samples,
        // and 10 cycles raise that to 160.
        const int samples = juce::jlimit (8, 2000, (int) std::max (16.0 * cycles, (double) width / 3.0));
        // The path is reused by the loop, so the previous note's curve has to go first.
        curve.clear();

        for (int i = 0; i <= samples; ++i)
        {
            const double ti = (double) i / samples;
            const juce::Point<float> p (x0 + (float) ti * width,
                                        centre + view.pitchSpanToHeight (base, note->pitchOffsetAtT (ti)));

            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        // A negative width stands for the painter's default. The width is a share of strokeRow:
        // 0.25 of 16 px gives 4, and the halo's extra 3 make it 7 px.
        const float lineWidth = note->lineWidth < 0.0f ? notePainter.defaultNoteLineWidth : note->lineWidth;
        juce::Path thick;
        juce::PathStrokeType (std::max (lineWidth * strokeRow, 1.5f) + 3.0f, juce::PathStrokeType::curved,
                              juce::PathStrokeType::rounded)
            .createStrokedPath (thick, curve);

        g.setColour (accent.withAlpha (0.9f));
        g.strokePath (thick, juce::PathStrokeType (1.5f));

        // The marker at the scrub beat, with a faint guide to the keyboard
        if (markerX > canvasLeft)
        {
            // The cast picks the overload that takes 0 to 255, so 71 is about 28 % opacity.
            g.setColour (accent.withAlpha ((juce::uint8) 71));
            g.fillRect (canvasLeft, std::floor (markerY), markerX - canvasLeft, 1.0f);
        }

        g.setColour (juce::Colours::white);
        g.fillEllipse (markerX - 4.0f, markerY - 4.0f, 8.0f, 8.0f);
        g.setColour (accent);
        g.drawEllipse (markerX - 5.5f, markerY - 5.5f, 11.0f, 11.0f, 1.5f);
    }
}

} // namespace velmora::ui

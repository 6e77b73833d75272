/*
 * Paints the editing controls of one LFO on a note: speed card, shape chip, phase button, depth
 * line, speed post, depth points and value labels. drawLfoWidgets is the entry point; it turns the
 * LFO's span into screen coordinates, asks hitTest where the line and post lie, and hands the
 * parts to the other methods. While painting, the methods store rectangles in lfoEdit.widgets, and
 * the order matters because the chip is placed from the card rectangle stored moments earlier.
 * Drag and hover state are only read here, to choose highlights and labels.
 */
#include "ui/roll/lfo/RollLfoOverlay.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollPointLabels.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour amber { 0xfffbbf24 };
const juce::Colour lightAmber { 0xfffbcb4f };
const juce::Colour handleOrange { 0xfff97316 };
// The first byte is the alpha, so both dark fills let a little of the roll show through.
const juce::Colour panelFill { 0xd8060a12 };
const juce::Colour labelFill { 0xe0080c14 };
// Used both to size the card and to scale the curve inside it, so the two stay in step.
constexpr float cardHeight = 44.0f;

bool centsLabels() { return getAppSettings().getBool ("pitchLabelsCents"); }

/** The smallest y of an LFO's band (its upper edge) over 49 samples. */
float bandTop (const RollViewport& view, const NoteData& note, const NoteLfo& lfo)
{
    // Starting at the largest float lets the first ordinary sample replace it.
    float top = std::numeric_limits<float>::max();

    for (int i = 0; i <= 48; ++i)
    {
        // Two time scales meet here: the pitch curve is read at t, a position within the note,
        // while the depth envelope runs 0 to 1 over the LFO's own span. With t0 0.25 and t1 0.75,
        // i = 24 reads the pitch curve at 0.5 and the envelope also at 0.5.
        const double t = lfo.t0 + (lfo.t1 - lfo.t0) * i / 48.0;
        // No envelope means full depth throughout. The clamp keeps the band within lfo.depth
        // whatever the curve returns between its points.
        const double env = lfo.depthEnv.empty() ? 1.0 : std::clamp (evalPitchCurve (lfo.depthEnv, i / 48.0), 0.0, 1.0);
        const double c = evalPitchCurve (note.pitchPoints, t);
        top = std::min (top, noteRowCentreY (view, note) + pitchOffsetHeight (view, note, c + env * lfo.depth));
    }

    return top;
}

/** A pill behind a label and the label in it, left-aligned and vertically centred. */
void drawPill (juce::Graphics& g, juce::Rectangle<float> fill, float corner, juce::Rectangle<float> textBox,
               const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    // The fill has to come first or it would cover the text. The final false in drawText turns off
    // ellipses, so callers measure the text and size the box to fit.
    g.setColour (labelFill);
    g.fillRoundedRectangle (fill, corner);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, textBox, juce::Justification::centredLeft, false);
}

/** Four-pointed star around c. */
juce::Path star (juce::Point<float> c, float inner, float outer)
{
    juce::Path p;

    for (int k = 0; k < 8; ++k)
    {
        const float r = k % 2 == 0 ? outer : inner;
        // Steps of 45 degrees, shifted back by 90 so that k = 0 points straight up. Even steps use
        // the outer radius, which puts the four tips at top, right, bottom and left.
        const float a = juce::MathConstants<float>::pi * 0.25f * (float) k - juce::MathConstants<float>::halfPi;
        const juce::Point<float> q { c.x + r * std::cos (a), c.y + r * std::sin (a) };

        if (k == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }

    p.closeSubPath();
    return p;
}

/** The chip's colour: the note's own top colour or the theme's note colour, lifted when too dark to see. */
juce::Colour chipColour (const NoteData& note)
{
    auto d = juce::Colour (note.customColours ? note.colourTop : getThemeManager().getCurrentTheme().note);
    const float r = d.getFloatRed(), gr = d.getFloatGreen(), b = d.getFloatBlue();

    // A weighted brightness whose factors add up to 1, with green counting most. A grey of 0.3
    // scores 0.3 and is lifted to 0.85; the max means a colour is never made darker, and
    // withBrightness keeps its hue and saturation.
    if (std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b) < 0.45f)
        d = d.withBrightness (std::max (d.getBrightness(), 0.85f));

    return d;
}
} // namespace

//==============================================================================
void RollLfoOverlay::drawLfoWidgets (juce::Graphics& g, const NoteData& note, int index, bool active, bool hovered,
                                     bool bandDrawn)
{
    // The index is used unchecked, so the caller must pass one that exists in note.lfos.
    const auto& lfo = note.lfos[(size_t) index];
    const NoteData* n = &note;
    const float canvasLeft = (float) ctx.viewport.getKeyWidth(), width = (float) canvasWidth();
    const float areaTop = (float) ctx.viewport.getNoteArea().getY();
    const bool inverted = hitTest.isLfoRailBelow (note, index);
    // t0 and t1 are fractions of the note's width: a note at x 200 that is 400 wide, with t0 0.25,
    // gives x0 = 300.
    const float x0 = noteScreenX (ctx.viewport, note) + (float) lfo.t0 * noteScreenWidth (ctx.viewport, note);
    const float x1 = noteScreenX (ctx.viewport, note) + (float) lfo.t1 * noteScreenWidth (ctx.viewport, note);
    const auto& span = gesture.curveDrags().lfoSpanDrag;
    // True while this LFO's span drag or its creation drag is running. A drag of the speed post
    // can satisfy it too, which is why the depth highlights below also test for ! postDragged.
    const bool dragged =
        (span.noteId == note.id && span.index == index)
        || (gesture.curveDrags().lfoCreateDrag.noteId == note.id && gesture.curveDrags().lfoCreateDrag.index == index);
    const bool postDragged = span.lfoCyclesGripNoteId() == note.id && span.index == index;
    const auto accent2 = juce::Colour (getThemeManager().getAccent2Colour());
    float lineX0 = 0.0f, lineX1 = 0.0f, lineY = 0.0f;
    // The three line values are filled in by this call and count only when hasLine is true.
    const bool hasLine = hitTest.lfoRail (ctx.viewport, note, index, lineX0, lineX1, lineY);
    float postX = 0.0f, postTop = 0.0f, postBottom = 0.0f;

    if (active)
    {
        const float top = bandTop (ctx.viewport, note, lfo);
        const bool cardOpen = lfoEdit.isSpeedCardOpen (note.id, index);

        // The card sits 48 px above a point 32 px over the band, held inside the note area. With
        // areaTop 30 and a band top of 200 it starts at 168 - 48 = 120; with a band top of 60 the
        // sum gives -17, so it is held at 32.
        if (cardOpen && std::isfinite (top))
            drawLfoSpeedCard (
                g, lfo,
                { x0, std::max (areaTop + 2.0f, std::max (top - 32.0f, areaTop + 1.0f) - 48.0f), x1 - x0, cardHeight });

        // The shape chip, over the card or the speed post
        const float chipWidth = std::min (56.0f, x1 - x0);
        // Must be read after drawLfoSpeedCard, which stores the rectangle. The drawing code here
        // sets it but does not empty it, so with the card closed it has to be empty already, or
        // the chip would be placed over a card that is not there.
        const auto card = lfoEdit.widgets.speedCard;
        const bool hasPost = hitTest.lfoDepthHandle (ctx.viewport, note, index, postX, postTop, postBottom);
        // Fallback anchor over the middle of the span, used when there is neither a card nor a
        // post.
        float anchorX = (x0 + x1) * 0.5f, anchorTop = std::max (top - 32.0f, areaTop + 1.0f);

        if (! card.isEmpty())
        {
            anchorX = card.getCentreX();
            anchorTop = card.getY();
        }
        else if (hasPost)
        {
            anchorX = postX;
            anchorTop = postTop;
        }

        float chipY = 0.0f;

        // The chip goes above its anchor, except when the line runs below the note and no card is
        // open; then it goes underneath. An open card is drawn above in either case, so the chip
        // follows it up.
        if (! inverted || ! card.isEmpty())
        {
            chipY = anchorTop - 26.0f;

            // Keeps the 20 px chip at least 4 px clear of the depth line. An anchor at 110 gives
            // chipY 84 and a bottom edge of 104; with the line at 100 that is too low, so the chip
            // moves up to 76 and ends at 96.
            if (hasLine && chipY + 20.0f > lineY - 4.0f)
                chipY = lineY - 24.0f;
        }
        else
        {
            const float below = hasPost ? postBottom : lineY;
            // Takes the lower of two positions, 4 px under the line or 6 px under the post. With
            // the post ending at 200 and the line at 210, 214 beats 206.
            chipY = hasLine && lineY + 4.0f > below + 6.0f ? lineY + 4.0f : below + 6.0f;
            chipY = std::min (chipY, (float) canvasHeight() - 22.0f);
        }

        // Applied last, so on a very short canvas the top limit wins over the bottom one.
        chipY = std::max (chipY, areaTop + 2.0f);
        float chipX = anchorX - chipWidth * 0.5f;
        chipX = chipX < canvasLeft + 4.0f ? canvasLeft + 4.0f : std::min (chipX, width - chipWidth - 4.0f);

        // Skips the chip when the span has no width, when the limits above leave it outside the
        // visible strip, or when its y is not a finite number. Nothing is stored for it in that
        // case.
        if (chipWidth > 0.0f && chipX + chipWidth > canvasLeft + 2.0f && chipX < width - 2.0f && std::isfinite (chipY))
            drawLfoShapeChip (g, *n, lfo, { chipX, chipY, chipWidth, 20.0f });

        // The depth label while the depth or one of the envelopes is dragged
        const auto& pointDrag = gesture.curveDrags().lfoPointDrag;

        if ((dragged && ! postDragged) || pointDrag.active())
        {
            // The label shows the depth actually reached, scaled by the highest envelope point.
            // Depth 2 with points at 0.25 and 0.6 has a peak of 0.6 and reads 1.20 st, or 120.0 in
            // cents. An empty envelope starts at 1, since it means full depth.
            double peak = lfo.depthEnv.empty() ? 1.0 : 0.0;

            for (const auto& p : lfo.depthEnv)
                peak = std::max (peak, std::clamp (p.value, 0.0, 1.0));

            const double value = lfo.depth * peak;
            const auto text = juce::String::fromUTF8 ("\xc2\xb1")
                              + (centsLabels() ? juce::String (value * 100.0, 1) + juce::String::fromUTF8 ("\xc2\xa2")
                                               : juce::String (value, 2) + " st");
            float ax = 0.0f, ay = 0.0f, peakY = 0.0f;
            double peakT = 0.0;

            // The label hangs at the right end of the depth line, or at the peak that hitTest
            // reports when there is no line. NaN marks that neither exists, and the finite test
            // before drawPill then drops the label.
            if (hasLine)
            {
                ax = lineX1;
                ay = lineY;
            }
            else if (! hitTest.lfoRailPeak (ctx.viewport, note, index, ax, peakY, peakT))
                ax = ay = std::numeric_limits<float>::quiet_NaN();
            else
                ay = peakY;

            const auto font = makeUiFontSemiBold (11.0f);
            const float pillWidth = font.getStringWidthFloat (text) + 10.0f;
            // The upper limit is raised to canvasLeft so the range cannot turn inside out when the
            // pill is wider than the space; the label then starts at the left edge.
            const float px = juce::jlimit (canvasLeft, std::max (canvasLeft, width - pillWidth), ax + 10.0f);

            if (std::isfinite (ax) && std::isfinite (ay))
                drawPill (g, { px - 4.0f, ay - 8.0f, pillWidth, 16.0f }, 3.0f,
                          { px, ay - 8.0f, pillWidth - 4.0f, 16.0f }, text, font, amber);
        }
    }

    // The depth line with its bounds, and the speed post with its cycle count
    const auto& marks = hover.marks();
    // The hover marks hold a note id and no LFO index; the isLfoHighlighted tests below pick out
    // which LFO of the note is lit.
    const bool depthLineActive = (dragged && ! postDragged) || marks.lfoBand == note.id;
    const bool postActive = postDragged || marks.lfoDepthHandle == note.id;

    if (hasLine && hitTest.isLfoHighlighted (note, index))
        drawLfoDepthLine (g, note, index, bandDrawn, hovered, depthLineActive, lineX0, lineX1, lineY);

    // The post is looked up again because the earlier lookup runs only for an active LFO, while a
    // highlighted one need not be active.
    if (hasLine && hitTest.isLfoHighlighted (note, index)
        && hitTest.lfoDepthHandle (ctx.viewport, note, index, postX, postTop, postBottom))
    {
        const float thickness = postActive ? 2.4f : 1.6f;

        if (postActive)
        {
            // A wide faint stroke under the post acts as a glow, so it has to be painted before
            // the shadow and the post itself.
            g.setColour (accent2.withAlpha (0.22f));
            g.drawLine (postX, postTop, postX, postBottom, 6.0f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawLine (postX + 1.2f, postTop, postX + 1.2f, postBottom, thickness);
        g.setColour (accent2.withAlpha (postActive ? 1.0f : 0.8f));
        g.drawLine (postX, postTop, postX, postBottom, thickness);
        // The cap closes the end pointing away from the note, moved in by half its thickness so
        // that it does not stick out past the post.
        const float capY = inverted ? postBottom - thickness * 0.5f : postTop + thickness * 0.5f;
        g.drawLine (postX - 5.0f, capY, postX + 5.0f, capY, thickness);

        if (postDragged)
        {
            const auto text = juce::String (lfo.cycles, 1) + " cyc";
            const auto font = makeUiFontSemiBold (13.0f);
            const float pillWidth = font.getStringWidthFloat (text) + 14.0f;
            const float px = juce::jlimit (canvasLeft, std::max (canvasLeft, width - pillWidth), postX + 9.0f);
            drawPill (g, { px - 5.0f, postTop - 4.0f, pillWidth, 20.0f }, 4.0f,
                      { px, postTop - 4.0f, pillWidth - 5.0f, 20.0f }, text, font, accent2);
        }
    }

    // Drawn last so that points and handles lie on top of the line and the post.
    if (hovered)
        drawLfoDepthPoints (g, note, index);
}

// The box must be cardHeight tall, because curve and points are measured up from its bottom with
// that constant and not with the box's own height.
void RollLfoOverlay::drawLfoSpeedCard (juce::Graphics& g, const NoteLfo& lfo, juce::Rectangle<float> box)
{
    const auto k = juce::Colour (getThemeManager().getAccent2Colour());
    // Stored before any painting; drawLfoWidgets reads speedCard as soon as this method returns.
    lfoEdit.widgets.speedCard = box;
    lfoEdit.setSpeedBox (box);

    g.setColour (panelFill);
    g.fillRoundedRectangle (box.expanded (2.0f), 3.0f);
    g.setColour (k.withAlpha (0.5f));
    g.drawRoundedRectangle (box.expanded (2.0f), 3.0f, 1.0f);

    // The speed envelope, filled underneath
    juce::Path curve, area;

    for (int j = 0; j <= 64; ++j)
    {
        // For display the speed is limited to 0..1, with 1 at the top edge and 0 at the bottom.
        // The cycle count below uses a wider range, so speeds above 1 look flat here yet still
        // bring the ticks closer together.
        const double v =
            lfo.speedEnv.empty() ? 1.0 : std::clamp (evaluatePointCurve (lfo.speedEnv, j / 64.0), 0.0, 1.0);
        const juce::Point<float> p { box.getX() + box.getWidth() * (float) j / 64.0f,
                                     box.getBottom() - cardHeight * (float) v };

        if (j == 0)
        {
            curve.startNewSubPath (p);
            // The filled shape starts on the bottom edge and returns to it after the loop, while
            // the stroked curve leaves the baseline out.
            area.startNewSubPath (box.getX(), box.getBottom());
        }
        else
            curve.lineTo (p);

        area.lineTo (p);
    }

    area.lineTo (box.getRight(), box.getBottom());
    area.closeSubPath();
    g.setColour (k.withAlpha (0.1f));
    g.fillPath (area);
    g.setColour (k.withAlpha (0.95f));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved));

    // A tick where each cycle ends
    const auto plan = integrateSpeedEnvelope (lfo.cycles, lfo.speedAnchor, lfo.speedEnv);
    double sum = 0.0;
    // The first whole cycle after the starting phase. Using floor also suits negative offsets:
    // -0.5 gives m = 0, where a plain cast would give 1 and miss a tick.
    int m = (int) std::floor (plan.endPhaseOffset) + 1;
    g.setColour (k.withAlpha (0.85f));

    // Walks the card in 96 steps, adding up speed over time. With 4 base cycles, no offset and no
    // envelope, the phase reaches 1 at step 24, so the first tick lands a quarter of the way
    // across. The bound on m stops the work for very large cycle counts.
    for (int step = 1; step <= 96 && m < 513; ++step)
    {
        // Speed is sampled in the middle of each step, which follows a sloping envelope better
        // than either end would. The floor of 0.01 keeps the phase moving even where the envelope
        // is zero.
        const double speed =
            lfo.speedEnv.empty() ? 1.0 : std::clamp (evaluatePointCurve (lfo.speedEnv, (step - 0.5) / 96.0), 0.01, 4.0);
        sum += speed / 96.0;

        // A loop and not a single test, as several cycles can end within one step; their ticks
        // share one x. The small tolerance covers rounding in the 96 additions, which could
        // otherwise lose the tick at the right edge.
        while (m < 513 && sum * plan.baseCycles + plan.endPhaseOffset >= m - 1.0e-6)
        {
            const float x = box.getX() + box.getWidth() * (float) step / 96.0f;
            g.drawLine (x, box.getBottom() - 8.0f, x, box.getBottom(), 1.6f);
            ++m;
        }
    }

    drawLfoSpeedLocks (g, lfo.speedAnchor, box, k);

    for (int i = 0; i < (int) lfo.speedEnv.size(); ++i)
    {
        const auto& p = lfo.speedEnv[(size_t) i];
        // Uses the same limits and scale as the curve, so a point stays inside the card even if
        // its value goes beyond 0..1.
        const juce::Point<float> at { box.getX() + (float) p.t * box.getWidth(),
                                      box.getBottom() - cardHeight * (float) std::clamp (p.value, 0.0, 1.0) };
        const bool selected = i == gesture.curveDrags().lfoPointDrag.lfoSpeedPointIndex;
        g.setColour (juce::Colours::black.withAlpha (0.65f));
        g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (at), 2.4f);
        g.setColour (k.brighter (selected ? 0.5f : 0.2f));
        g.drawEllipse (juce::Rectangle<float> (10.4f, 10.4f).withCentre (at), selected ? 2.4f : 1.8f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (3.6f, 3.6f).withCentre (at));
    }
}

// Draws one period of the wave, stretched to fill the chip's height, so the picture tells the
// shape and not the depth.
void RollLfoOverlay::drawLfoShapeChip (juce::Graphics& g, const NoteData& note, const NoteLfo& lfo,
                                       juce::Rectangle<float> chip)
{
    lfoEdit.widgets.shapeChip = chip;
    // The mouse position is relative to the canvas, so the rectangles passed in must be in canvas
    // coordinates for the hover tests to work.
    const auto mouse = canvas.getMouseXYRelative().toFloat();
    const bool hovered = chip.expanded (3.0f).contains (mouse);
    const auto d = chipColour (note);

    g.setColour (panelFill);
    g.fillRoundedRectangle (chip, 3.0f);
    g.setColour (d.withAlpha (hovered ? 0.95f : 0.45f));
    g.drawRoundedRectangle (chip, 3.0f, hovered ? 1.6f : 1.0f);

    std::array<double, 41> v {};
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();

    for (int k = 0; k <= 40; ++k)
    {
        // An empty shape stands for a plain sine.
        v[(size_t) k] = lfo.shape.empty() ? std::sin (juce::MathConstants<double>::twoPi * k / 40.0)
                                          : evaluatePointCurve (lfo.shape, k / 40.0);
        low = std::min (low, v[(size_t) k]);
        high = std::max (high, v[(size_t) k]);
    }

    // The lower limit avoids dividing by zero for a flat shape, which is drawn as a line along the
    // bottom.
    const double range = std::max (1.0e-4, high - low);
    juce::Path wave;

    for (int k = 0; k <= 40; ++k)
    {
        // Samples run from 17 px below the chip's top at the lowest value to 3 px at the highest.
        // For a sine from -1 to 1, the value 0 gives 1 * 14 / 2 = 7 and lands at 10, the middle of
        // the 20 px chip.
        const juce::Point<float> p { chip.getX() + 3.0f + (chip.getWidth() - 6.0f) * (float) k / 40.0f,
                                     chip.getY() + 17.0f - (float) ((v[(size_t) k] - low) * 14.0 / range) };

        if (k == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }

    g.setColour (d.withAlpha (hovered ? 1.0f : 0.85f));
    g.strokePath (wave, juce::PathStrokeType (2.3f));

    // The phase button beside the chip, where there is room for it
    if ((float) canvasWidth() - 2.0f > chip.getRight() + 24.0f)
    {
        const juce::Rectangle<float> button { chip.getRight() + 4.0f, chip.getY(), 20.0f, 20.0f };
        lfoEdit.widgets.phaseButton = button;
        const bool buttonHovered = button.expanded (3.0f).contains (mouse);

        g.setColour (panelFill);
        g.fillRoundedRectangle (button, 3.0f);
        g.setColour (d.withAlpha (buttonHovered ? 0.95f : 0.45f));
        g.drawRoundedRectangle (button, 3.0f, buttonHovered ? 1.6f : 1.0f);

        // A vertical double arrow: flips the wave upside down
        const auto c = button.getCentre();
        constexpr float half = 6.0f, head = 3.6f;
        juce::Path arrow;
        arrow.startNewSubPath (c.x, c.y - half);
        arrow.lineTo (c.x, c.y + half);
        arrow.startNewSubPath (c.x - head, c.y - half + head);
        arrow.lineTo (c.x, c.y - half);
        arrow.lineTo (c.x + head, c.y - half + head);
        arrow.startNewSubPath (c.x - head, c.y + half - head);
        arrow.lineTo (c.x, c.y + half);
        arrow.lineTo (c.x + head, c.y + half - head);
        g.setColour (d.withAlpha (buttonHovered ? 1.0f : 0.8f));
        g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// Draws a padlock 14 px outside each end of the card; index 0 is the left one, index 1 the right
// one.
void RollLfoOverlay::drawLfoSpeedLocks (juce::Graphics& g, int speedAnchor, juce::Rectangle<float> box, juce::Colour k)
{
    // Static, so the two strings are built once and reused by later paints.
    static const juce::String closedIcon =
        "M5 11h14a2 2 0 0 1 2 2v7a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-7a2 2 0 0 1 2-2z M7 11V7a5 5 0 0 1 10 0v4";
    static const juce::String openIcon =
        "M5 11h14a2 2 0 0 1 2 2v7a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2v-7a2 2 0 0 1 2-2z M7 11V7a5 5 0 0 1 9.9-1";

    // START is locked in modes 0 and 2, END in 1 and 2 (a negative mode counts as 0)
    const int mode = juce::jlimit (0, 2, speedAnchor);
    const bool closed[2] = { mode != 1, mode == 1 || mode == 2 };
    const float canvasLeft = (float) ctx.viewport.getKeyWidth(), width = (float) canvasWidth();
    const float wanted[2] = { box.getX() - 14.0f, box.getRight() + 14.0f };
    // Where each lock would end up if kept on the canvas; comparing this with the wanted place
    // tells whether it fits. With canvasLeft 60 and a card starting at 62, 48 is wanted but 70 is
    // allowed, so the left lock is skipped.
    const float placed[2] = { std::max (wanted[0], canvasLeft + 10.0f), std::min (wanted[1], width - 10.0f) };
    const float y = box.getY() + 22.0f;
    const auto mouse = canvas.getMouseXYRelative().toFloat();

    for (int end = 0; end < 2; ++end)
    {
        // A lock the canvas edge would push aside is left out rather than drawn over the edge
        if (std::abs (placed[end] - wanted[end]) > 0.5f || ! std::isfinite (placed[end]) || ! std::isfinite (y))
            continue;

        const juce::Point<float> c { placed[end], y };
        // Stored only for a lock that is drawn. The stored square is 16 px, the painted frame 20
        // and the hover area 22, so the highlight begins slightly outside the frame.
        lfoEdit.widgets.speedLocks[(size_t) end] = juce::Rectangle<float> (16.0f, 16.0f).withCentre (c);
        const bool hovered = juce::Rectangle<float> (c.x - 11.0f, c.y - 11.0f, 22.0f, 22.0f).contains (mouse);

        g.setColour (panelFill);
        g.fillRoundedRectangle (juce::Rectangle<float> (20.0f, 20.0f).withCentre (c), 3.0f);
        g.setColour (closed[end] ? k.withAlpha (0.6f) : juce::Colour (0xff334155));
        g.drawRoundedRectangle (juce::Rectangle<float> (20.0f, 20.0f).withCentre (c), 3.0f, 1.0f);

        const auto iconColour =
            closed[end] ? k.brighter (hovered ? 0.5f : 0.15f) : juce::Colour (hovered ? 0xffcbd5e1 : 0xff64748b);
        drawIconPath (g, closed[end] ? closedIcon : openIcon, { c.x - 6.5f, c.y - 6.5f, 13.0f, 13.0f },
                      iconColour.getARGB(), 2.2f);
    }
}

// Draws the band's edge as a dashed straight line when the depth is constant, or as a solid curve
// when an envelope shapes it, then adds a marker at both ends.
void RollLfoOverlay::drawLfoDepthLine (juce::Graphics& g, const NoteData& note, int index, bool bandDrawn, bool hovered,
                                       bool active, float x0, float x1, float y)
{
    const auto& lfo = note.lfos[(size_t) index];
    const bool inverted = hitTest.isLfoRailBelow (note, index);
    const auto colour = bandDrawn ? lightAmber : amber;
    const float thickness = active ? 2.4f : 1.6f;
    const float from = std::max ((float) ctx.viewport.getKeyWidth() + 2.0f, x0);
    const float to = std::min ((float) canvasWidth() - 2.0f, x1);

    // Written as a negated test so that NaN coordinates also return here. The bound rectangles are
    // not updated in that case.
    if (! (to - from > 2.0f))
        return;

    if (lfo.depthEnv.empty())
    {
        const float dashes[] = { 5.0f, 4.0f };

        if (active)
        {
            g.setColour (colour.withAlpha (0.22f));
            g.drawLine (from, y, to, y, 6.0f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawDashedLine ({ from, y + 1.2f, to, y + 1.2f }, dashes, 2, thickness);
        g.setColour (colour.withAlpha (active ? 1.0f : 0.8f));
        g.drawDashedLine ({ from, y, to, y }, dashes, 2, thickness);
    }
    else
    {
        juce::Path line;
        bool started = false;

        for (int i = 0; i <= 48; ++i)
        {
            // Samples are spread over the whole span and those out of view are skipped, so they
            // stay on the same spots of the LFO while scrolling. A visible end can therefore start
            // up to 1/48 of the span late.
            const float x = x0 + (x1 - x0) * (float) i / 48.0f;

            if (x < from || x > to)
                continue;

            const juce::Point<float> p { x, hitTest.lfoBandEdgeY (ctx.viewport, note, index, x) };

            if (! started)
                line.startNewSubPath (p);
            else
                line.lineTo (p);

            started = true;
        }

        // Stays false when no sample falls into view, for instance when the zoom puts neighbouring
        // samples further apart than the visible part is wide.
        if (started)
        {
            if (active)
            {
                g.setColour (colour.withAlpha (0.22f));
                g.strokePath (line, juce::PathStrokeType (6.0f));
            }

            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.strokePath (line, juce::PathStrokeType (thickness), juce::AffineTransform::translation (0.0f, 1.2f));
            g.setColour (colour.withAlpha (active ? 1.0f : 0.8f));
            g.strokePath (line, juce::PathStrokeType (thickness));
        }
    }

    // The bound markers: a tick inwards at each end, reaching towards the end's depth point when it lies far off
    const float inward = inverted ? -1.0f : 1.0f;
    const int lastPoint = (int) lfo.depthEnv.size() - 1;
    g.setColour (colour.withAlpha (active ? 1.0f : 0.8f));

    for (int end = 0; end < 2; ++end)
    {
        const float x = end == 0 ? from + thickness * 0.5f : to - thickness * 0.5f;
        const float top = lfo.depthEnv.empty() ? y : hitTest.lfoBandEdgeY (ctx.viewport, note, index, x);
        float length = 6.0f;
        juce::Point<float> point;

        // A marker is 6 px long unless its depth point lies more than 18 px inwards; then it stops
        // 8 px short of the point. A point 40 px away gives a length of 32.
        if (lastPoint >= 0
            && curveGestures.lfoPointPosition (ctx.viewport, note, index, end == 0 ? 0 : lastPoint, point)
            && (point.y - top) * inward > 12.0f + length)
            length = (point.y - top) * inward - 8.0f;

        g.drawLine (x, top, x, top + inward * length, thickness);

        // Stored only while hovered. The min gives the upper edge for markers that point upwards
        // as well, and the height is at least 8 px so that a short marker remains easy to grab.
        if (hovered)
            lfoEdit.widgets.bounds[(size_t) end] =
                juce::Rectangle<float> (x - 4.0f, std::min (top, top + inward * length), 8.0f, std::max (8.0f, length));
    }
}

// Draws the envelope's points with their curve handles, and a value label beside the pressed one.
// An empty envelope makes last -1, so nothing is drawn.
void RollLfoOverlay::drawLfoDepthPoints (juce::Graphics& g, const NoteData& note, int index)
{
    const auto& lfo = note.lfos[(size_t) index];
    const float spanWidth = noteScreenWidth (ctx.viewport, note) * (float) (lfo.t1 - lfo.t0);
    const bool inverted = hitTest.isLfoRailBelow (note, index);
    const auto& drag = gesture.curveDrags().lfoPointDrag;
    const int last = (int) lfo.depthEnv.size() - 1;

    for (int k = 0; k <= last; ++k)
    {
        const auto& p = lfo.depthEnv[(size_t) k];
        juce::Point<float> at;

        if (! curveGestures.lfoPointPosition (ctx.viewport, note, index, k, at))
            continue;

        // Handles are left out when the whole span is a pixel wide or less.
        if (p.hasHandles() && spanWidth > 1.0f)
        {
            const float dashes[] = { 4.0f, 3.0f };

            for (const int side : { -1, 1 })
            {
                // No curve segment lies before the first point or after the last, so those handles
                // are skipped; a single point has none at all.
                if ((side < 0 && k == 0) || (side > 0 && k == last))
                    continue;

                juce::Point<float> end;

                if (! depthHandleEnd (note, index, k, side, end))
                    continue;

                g.setColour (handleOrange.withAlpha (0.6f));

                // Dashed arms mark a point whose handles are broken, solid arms one whose handles
                // are not.
                if (p.isBroken())
                    g.drawDashedLine ({ at, end }, dashes, 2, 1.2f);
                else
                    g.drawLine ({ at, end }, 1.2f);

                g.setColour (juce::Colours::black.withAlpha (0.45f));
                g.strokePath (star (end, 4.03f, 6.5f), juce::PathStrokeType (2.6f));
                g.setColour (handleOrange);
                g.strokePath (star (end, 3.627f, 5.85f), juce::PathStrokeType (1.8f));
            }
        }

        const bool pressed = k == drag.point;
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (at), 2.2f);
        g.setColour (amber.brighter (pressed ? 0.5f : 0.2f));
        g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (at), pressed ? 2.2f : 1.7f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (at));

        // The label needs drag.side to be 0, which matches neither of the handle sides -1 and 1
        // used above.
        if (pressed && drag.side == 0)
        {
            // The point's share of the depth: 0.5 with a depth of 2 reads 1.00 st.
            const double value = p.value * lfo.depth;
            const auto text = centsLabels() ? formatCentsText (value * 100.0) : juce::String (value, 2) + " st";
            const auto font = makeUiFontSemiBold (13.0f);
            const float pillWidth = font.getStringWidthFloat (text) + 14.0f;
            const float canvasLeft = (float) ctx.viewport.getKeyWidth();
            const float x =
                juce::jlimit (canvasLeft, std::max (canvasLeft, (float) canvasWidth() - pillWidth), at.x + 10.0f);
            // The label goes on the side away from the note: 8 px under the point when the line is
            // below, otherwise above it, where 26 px leave a 6 px gap under the 20 px pill.
            const float y = inverted ? at.y + 8.0f : at.y - 26.0f;
            drawPill (g, { x - 5.0f, y, pillWidth, 20.0f }, 4.0f, { x, y, pillWidth - 5.0f, 20.0f }, text, font,
                      amber.brighter (0.4f));
        }
    }
}

} // namespace velmora::ui

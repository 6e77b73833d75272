/*
 * Paints the time marks of the ruler band and the note area and, on the way, records where the
 * clickable ones lie. paint() takes its geometry from the viewport and its state from Input, draws
 * back to front and hands over to the helpers in a fixed order: the ruler-sound button is placed,
 * the selection is drawn and makes room for it, then the button and last the triggers are drawn on
 * top. The rectangles are the only state that outlives a call; the trigger painter is static and
 * records none.
 */
#include "ui/roll/view/RollTimelineBar.h"

#include "engine/settings/Theme.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t stripLineColour = 0xff1e293b;
constexpr std::uint32_t selectionRed = 0xffef4444;
constexpr std::uint32_t handleHighlighted = 0xfff87171, handlePlain = 0xe0ef4444;
constexpr std::uint32_t clearHover = 0xffef4444, clearPlain = 0xb0ef4444;
constexpr std::uint32_t disabledTrigger = 0xff475569;

// A dashed vertical line of 1 px: dash px drawn every step px from y0 down to y1
void dashedVerticalLine (juce::Graphics& g, float x, float y0, float y1, float dash, float step)
{
    // The step must be above 0 or the loop never ends. The last dash is cut at y1: from 0 to 10
    // with dash 4 and step 8, it draws 0 to 4 and 8 to 10.
    for (float y = y0; y < y1; y += step)
        g.fillRect (x, y, 1.0f, std::min (dash, y1 - y));
}

juce::Path triangle (float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle (x1, y1, x2, y2, x3, y3);
    return p;
}
} // namespace

void RollTimelineBar::paint (const RollViewport& view, juce::Graphics& g, const Input& in,
                             const std::vector<RollRuler::RulerTick>& ticks)
{
    // Cleared before the early return below, so a canvas no wider than the keys leaves nothing to
    // hit from an earlier paint.
    handleRects = {};
    clearRect = stripRect = markerRect = selectionRulerRect = rulerSoundRect = {};

    const float width = (float) view.getCanvasWidth();
    const float height = (float) view.getCanvasHeight();
    const float keys = (float) view.getKeyWidth();
    const float top = (float) view.getHeaderHeight();

    if (! (width > keys))
        return;

    // Strip
    stripRect = { keys, top - (float) stripHeight, width - keys, (float) stripHeight };
    g.setColour (in.rulerBackground);
    g.fillRect (stripRect);
    g.setColour (juce::Colour (stripLineColour).withAlpha (0.6f));
    g.fillRect (keys, top - (float) stripHeight, width - keys, 1.0f);

    // Ruler ticks
    for (const auto& t : ticks)
    {
        // Drawn after the strip has been filled, since a tick that reaches down into it would
        // otherwise be covered.
        g.setColour (t.colour);
        g.fillRect ((float) t.x, t.y1, 1.0f, t.y2 - t.y1);
    }

    // Scrub line
    if (in.scrubbing && in.scrubX >= keys && std::isfinite (in.scrubX))
    {
        // Covers the note area alone, starting at the header's bottom edge; the line is 1.5 px
        // wide and centred on scrubX.
        g.setColour (in.accent.withAlpha (0.7f));
        g.fillRect (in.scrubX - 0.75f, top, 1.5f, height - top);
    }

    // Playhead marker
    if (const float x = view.beatToX (in.playheadBeat); std::isfinite (x) && x >= keys && x <= width)
    {
        const float size = std::isfinite (in.playheadSize) ? std::clamp (in.playheadSize, 0.0f, 8.0f) : 1.0f;
        // Scales the triangle gently with the size: 1 gives 0.85, a marker 6.8 px wide and 5.95 px
        // high, and the upper limit of 8 gives 1.9. Its tip stays on the header's bottom edge at
        // the playhead's x.
        const float f = (size - 1.0f) * 0.15f + 0.85f;
        const auto shape = triangle (x - 4.0f * f, top - 7.0f * f, x + 4.0f * f, top - 7.0f * f, x, top);
        markerRect = shape.getBounds();

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (shape, juce::AffineTransform::translation (1.0f, 1.0f));

        const auto colour = in.playheadDragged
                                ? juce::Colour (colourmath::lifted (in.playheadColour.getARGB(), 1.0f / 1.3f))
                                : in.playheadColour;
        g.setColour (colour);
        g.fillPath (shape);

        // The line widens with the size but never drops below 1 px: size 1 draws 1 px, size 8
        // draws 4 px.
        const float w = std::max (size * 0.5f, 1.0f);
        g.setColour (in.playheadColour.withAlpha (in.playheadDragged ? 0.3f : 0.1f));
        g.fillRect (x - w / 2.0f, top, w, height - top);
    }

    // Has to come before paintSelection, which reads rulerSoundRect to keep its clear button off
    // this one. The button itself is painted after the selection so that the red band doesn't
    // cover it.
    placeRulerSound (in, width, top - (float) in.rulerHeight);
    paintSelection (view, g, in);
    paintRulerSound (g, in);
    paintTriggers (view, g, in);
}

// The active trigger's span (with its loop-back line and name), then every trigger's start and end flags, the
// others' start lines and the numbers above the flags
void RollTimelineBar::paintTriggers (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    if (in.triggers == nullptr || in.triggers->empty())
        return;

    const auto& list = *in.triggers;
    const float width = (float) view.getCanvasWidth();
    const float height = (float) view.getCanvasHeight();
    const float keys = (float) view.getKeyWidth();
    const float top = (float) view.getHeaderHeight();
    const float ruler = (float) in.rulerHeight;
    // Cues that don't come from the dialog are drawn faintly, as their flags and numbers have
    // their alpha multiplied by 0.35.
    const float strength = in.triggersFromDialog ? 1.0f : 0.35f;
    // Only the dialog's list can have an active trigger, and an index outside the list counts as
    // none, so list[active] below stays in range.
    const int active =
        in.triggersFromDialog && in.activeTrigger >= 0 && in.activeTrigger < (int) list.size() ? in.activeTrigger : -1;
    // An end of 0 or less means the cue has none of its own and runs to the song's length.
    const auto endOf = [&in] (const processor::TriggerCue& cue)
    { return cue.endBeat > 0.0 ? cue.endBeat : in.songLengthBeats; };
    const auto inView = [keys, width] (float x) { return std::isfinite (x) && x >= keys && x <= width; };

    if (active >= 0)
    {
        const auto& cue = list[(size_t) active];
        const auto colour = triggerRowColour (cue.colorIndex);
        // Both ends are clipped to the note area. A span wholly outside it comes out reversed and
        // is skipped: with a width of 800, a span from 900 to 1000 gives xa 900 and xb 800.
        const float xa = std::max (keys, view.beatToX (cue.beat));
        const float xb = std::min (width, view.beatToX (endOf (cue)));

        if (std::isfinite (xa) && std::isfinite (xb) && xb > xa)
        {
            g.setColour (colour.withAlpha (0.18f));
            g.fillRect (xa, top - ruler, xb - xa, ruler);
            g.setColour (colour.withAlpha (0.04f));
            g.fillRect (xa, top, xb - xa, height - top);
            g.setColour (colour.withAlpha (0.6f));
            g.drawVerticalLine ((int) xa, top - ruler, height);
            g.drawVerticalLine ((int) xb, top - ruler, height);

            // A loop-back at the trigger's own start gets no line, since it would fall on the
            // start line drawn above; a negative one is skipped as well.
            if (cue.loopBack >= 0.0 && cue.loopBack > cue.beat)
                if (const float lx = view.beatToX (cue.loopBack); std::isfinite (lx) && lx > keys && lx < width)
                {
                    g.setColour (colour.withAlpha (0.45f));
                    dashedVerticalLine (g, lx, top - ruler, height, 4.0f, 8.0f);

                    // Sized to fit a low ruler: at a height of 26 the pill is 11 px high with 8 px
                    // text, and below 15 it shrinks with the ruler, always leaving 4 px.
                    const float ph = std::min (ruler - 4.0f, 11.0f);
                    const auto font = makeUiFontSemiBold (std::min (ph - 3.0f, 8.0f));
                    const juce::String arrow = juce::String::fromUTF8 ("\xe2\x86\xa9");
                    const float pw = std::max (getTextWidthWithFallback (font, arrow) + 6.0f, 14.0f);
                    const juce::Rectangle<float> pill { lx - pw / 2.0f, top - ph - 1.0f, pw, ph };
                    g.setColour (colour.withAlpha (0.6f));
                    g.fillRoundedRectangle (pill, 2.5f);
                    g.setColour (juce::Colours::black.withAlpha (0.85f));
                    drawTextWithFallback (g, arrow, font, pill, juce::Justification::centred);
                }

            const float nh = std::min (ruler - 4.0f, 13.0f);
            const auto font = makeUiFontSemiBold (std::min (nh - 4.0f, 9.0f));
            const auto name = cue.name.isNotEmpty() ? cue.name : "Trigger " + juce::String (active + 1);
            const float nw = getTextWidthWithFallback (font, name) + 8.0f;
            // Centred on the clipped span rather than the whole one, so the name stays in sight
            // when the trigger starts or ends off screen. A cue without a name is numbered from 1,
            // like the flags.
            const juce::Rectangle<float> pill { (xa + xb) / 2.0f - nw / 2.0f, top - ruler + 2.0f, nw, nh };
            g.setColour (colour.withAlpha (0.7f));
            g.fillRoundedRectangle (pill, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            drawTextWithFallback (g, name, font, pill, juce::Justification::centred);
        }
    }

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& cue = list[(size_t) i];

        // Disabled triggers show only in the dialog's list, where they get the grey below instead
        // of their palette colour.
        if (! in.triggersFromDialog && ! cue.enabled)
            continue;

        const bool isActive = i == active;
        const float xs = view.beatToX (cue.beat);
        const float xe = view.beatToX (endOf (cue));
        const float size = isActive ? 7.0f : 5.0f;
        const auto palette = triggerRowColour (cue.colorIndex);
        const auto colour = ! cue.enabled ? juce::Colour (disabledTrigger)
                            : isActive    ? juce::Colour (colourmath::lifted (palette.getARGB(), 0.7692308f))
                                          : palette;
        const auto outline = juce::Colour (colourmath::scaled (colour.getARGB(), 0.7692308f));
        // Puts the flag's lower corner 1 px above the header's bottom edge: at size 5 the flag
        // runs from top - 11 to top - 1, at size 7 from top - 15 to top - 1.
        const float yM = top - size - 1.0f;
        const bool startShown = inView (xs);

        const auto flag = [&] (float x, float direction, float fillAlpha)
        {
            // The upright edge stands on the beat and the tip points along direction, so start and
            // end flags face into the span.
            const auto shape = triangle (x, yM - size, x, yM + size, x + direction * 1.5f * size, yM);
            g.setColour (colour.withMultipliedAlpha (fillAlpha * strength));
            g.fillPath (shape);
            g.setColour (outline.withMultipliedAlpha (0.7f * strength));
            g.strokePath (shape, juce::PathStrokeType (0.8f));
        };

        if (startShown)
            flag (xs, 1.0f, 0.9f);

        // Each flag is 1.5 sizes wide, so at 3 sizes the two tips would meet; the end flag waits
        // for more room, above 15 px for a plain trigger and 21 px for the active one. It can show
        // even if the start is scrolled out of view.
        if (inView (xe) && xe > xs + 3.0f * size)
            flag (xe, -1.0f, isActive ? 0.9f : 0.55f);

        // The start line and the number belong to the start position, so neither is drawn once
        // that leaves the view.
        if (! startShown)
            continue;

        // The active trigger's start line comes from its span above, solid and over the full
        // height of the ruler and notes.
        if (! isActive)
        {
            g.setColour (colour.withMultipliedAlpha (in.triggersFromDialog ? 0.15f : 0.07f));
            dashedVerticalLine (g, xs, top, height, 5.0f, 10.0f);
        }

        // Takes the room between the flag and the ruler's top, held to 8 to 10 px. A 26 px ruler
        // leaves 14 px over a plain flag, giving 10; in a low ruler the minimum of 8 wins and the
        // number may rise above the band.
        const float nh = std::min (std::max (yM - size - 1.0f - (top - ruler), 8.0f), 10.0f);
        const auto font = makeEmbeddedFont (EmbeddedTypeface::sairaSemiBold, std::min (nh, 8.0f));
        const juce::String number (i + 1);
        const float bw = std::max (getTextWidthWithFallback (font, number) + 6.0f, 12.0f);
        g.setColour (colour.withMultipliedAlpha (strength));
        g.setFont (font);
        g.drawText (number, juce::Rectangle<float> { xs - bw / 2.0f, yM - size - nh - 1.0f, bw, nh },
                    juce::Justification::centred, false);
    }
}

// A small speaker in the ruler's top right corner: with sound waves while the ruler is heard, dimmed when not
void RollTimelineBar::placeRulerSound (const Input& in, float right, float rulerTop)
{
    // The button must fit above the strip with 4 px to spare: a ruler of 26 leaves 16, capped at
    // 14, and one of 18 leaves exactly 8. Below that the rectangle stays empty, and so nothing is
    // painted or hit.
    const float size = std::min ((float) (in.rulerHeight - stripHeight) - 4.0f, 14.0f);

    if (size >= 8.0f)
        rulerSoundRect = { right - size - 4.0f, rulerTop + 2.0f, size, size };
}

void RollTimelineBar::paintRulerSound (juce::Graphics& g, const Input& in)
{
    if (rulerSoundRect.isEmpty())
        return;

    const auto r = rulerSoundRect;
    const float size = r.getWidth();

    g.setColour (in.accent.withAlpha (in.rulerSoundHovered ? 0.35f : (in.rulerSoundOn ? 0.22f : 0.0f)));
    g.fillRoundedRectangle (r, 3.0f);

    // The icon is laid out on a grid of 14 units, so u is 1 at full size and scales every
    // coordinate and stroke for a smaller button.
    const float u = size / 14.0f;
    juce::Path speaker;
    speaker.startNewSubPath (r.getX() + 2.0f * u, r.getY() + 5.0f * u);
    speaker.lineTo (r.getX() + 4.5f * u, r.getY() + 5.0f * u);
    speaker.lineTo (r.getX() + 7.5f * u, r.getY() + 2.5f * u);
    speaker.lineTo (r.getX() + 7.5f * u, r.getY() + 11.5f * u);
    speaker.lineTo (r.getX() + 4.5f * u, r.getY() + 9.0f * u);
    speaker.lineTo (r.getX() + 2.0f * u, r.getY() + 9.0f * u);
    speaker.closeSubPath();

    const auto ink = in.rulerSoundOn ? juce::Colours::white.withAlpha (0.9f) : juce::Colours::white.withAlpha (0.45f);
    g.setColour (ink);
    g.fillPath (speaker);

    if (in.rulerSoundOn)
    {
        const float cx = r.getX() + 7.5f * u, cy = r.getY() + 7.0f * u;
        juce::Path waves;
        // JUCE measures arc angles clockwise from the top, so 0.6 to 2.54 is centred on about
        // 1.57, pointing right, away from the speaker. Each arc starts its own sub-path, which
        // avoids a line joining the two.
        waves.addCentredArc (cx, cy, 2.5f * u, 2.5f * u, 0.0f, 0.6f, 2.54f, true);
        waves.addCentredArc (cx, cy, 4.5f * u, 4.5f * u, 0.0f, 0.6f, 2.54f, true);
        g.setColour (in.accent);
        g.strokePath (waves,
                      juce::PathStrokeType (1.2f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.drawLine (r.getX() + 9.0f * u, r.getY() + 5.0f * u, r.getX() + 12.5f * u, r.getY() + 9.0f * u, 1.2f * u);
        g.drawLine (r.getX() + 12.5f * u, r.getY() + 5.0f * u, r.getX() + 9.0f * u, r.getY() + 9.0f * u, 1.2f * u);
    }
}

void RollTimelineBar::paintSelection (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    const float width = (float) view.getCanvasWidth();
    const float height = (float) view.getCanvasHeight();
    const float keys = (float) view.getKeyWidth();
    const float top = (float) view.getHeaderHeight();
    const float ruler = (float) in.rulerHeight;

    // Written as a negated comparison so that a NaN end is turned away along with an empty or
    // reversed selection.
    if (! in.selectionOn || ! (in.selectionEnd > in.selectionStart))
        return;

    const float xs = view.beatToX (in.selectionStart);
    const float xe = view.beatToX (in.selectionEnd);
    const float x0 = std::max (keys, xs);
    const float x1 = std::min (width, xe);

    if (! std::isfinite (x0) || ! std::isfinite (x1) || ! (x1 > x0))
        return;

    const auto red = juce::Colour (selectionRed);
    // Uses the clipped ends, so the rectangle covers only the visible part of the selection.
    selectionRulerRect = { x0, top - ruler, x1 - x0, ruler };
    g.setColour (red.withAlpha (0.35f));
    g.fillRect (selectionRulerRect);
    g.setColour (red.withAlpha (0.06f));
    g.fillRect (x0, top, x1 - x0, height - top);
    g.setColour (red.withAlpha (0.5f));
    g.drawVerticalLine ((int) x0, top - ruler, height);
    g.drawVerticalLine ((int) x1, top - ruler, height);

    // Handles
    const float a = 7.0f;
    const float hh = std::min (ruler - 4.0f, 11.0f);
    const float yTop = top - 1.0f - hh;
    const double beats[] = { in.selectionStart, in.selectionEnd };
    // The unclipped positions: a handle appears only where the real end is in view, never at the
    // border where the band is cut off.
    const float xsOf[] = { xs, xe };

    for (int i = 0; i < 2; ++i)
    {
        const float x = xsOf[i];

        if (! (x >= keys && x <= width) || ! (hh > 0.0f))
            continue;

        // Larger than the triangle and open to both sides of the edge: with a 26 px ruler it is 20
        // px wide and 15 px high, against a triangle of 7 by 11.
        handleRects[(size_t) i] = { x - a - 3.0f, yTop - 2.0f, 2.0f * a + 6.0f, hh + 4.0f };

        // During a drag the moving end is highlighted, whatever the mouse hovers. It is found by
        // its distance from the anchor beat, not by index, so the highlight is right on whichever
        // side of the anchor it lies.
        const bool highlighted =
            in.selectionDragging ? std::abs (beats[i] - in.dragAnchorBeat) > 1.0e-9 : in.hoveredHandle == i;
        const float direction = i == 0 ? 1.0f : -1.0f;
        const auto shape = triangle (x, yTop, x + direction * a, yTop + hh / 2.0f, x, top - 1.0f);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (shape, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (juce::Colour (highlighted ? handleHighlighted : handlePlain));
        g.fillPath (shape);
        g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.7f : 0.4f));
        g.drawLine (x, yTop, x + direction * a, yTop + hh / 2.0f, 1.0f);
    }

    // Clear button
    const float e = std::min (ruler - 4.0f, 12.0f);

    // With the usual 12 px button the visible selection must be wider than 30 px, which keeps the
    // button from crowding the handles.
    if (e > 0.0f && x1 - x0 > 2.5f * e)
    {
        clearRect = { x1 - e - 2.0f, top - ruler + 2.0f, e, e };

        // Beside the ruler-sound toggle rather than under it
        if (! rulerSoundRect.isEmpty() && clearRect.getRight() > rulerSoundRect.getX() - 2.0f)
            clearRect.setX (std::min (clearRect.getX(), rulerSoundRect.getX() - 2.0f - e));
        g.setColour (juce::Colour (in.clearHovered ? clearHover : clearPlain));
        g.fillRoundedRectangle (clearRect, 2.0f);

        const float d = 0.3f * e;
        g.setColour (juce::Colours::white.withAlpha (in.clearHovered ? 1.0f : 0.9f));
        g.drawLine (clearRect.getX() + d, clearRect.getY() + d, clearRect.getRight() - d, clearRect.getBottom() - d,
                    1.6f);
        g.drawLine (clearRect.getRight() - d, clearRect.getY() + d, clearRect.getX() + d, clearRect.getBottom() - d,
                    1.6f);
    }
}

} // namespace velmora::ui

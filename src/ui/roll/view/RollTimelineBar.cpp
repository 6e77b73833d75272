#include "ui/roll/view/RollTimelineBar.h"

#include "engine/settings/Theme.h"
#include "ui/roll/view/RollViewport.h"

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

juce::Path triangle (float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle (x1, y1, x2, y2, x3, y3);
    return p;
}
} // namespace

void RollTimelineBar::paint (const RollViewport& view, juce::Graphics& g, const Input& in,
                             const std::vector<RollRuler::Tick>& ticks)
{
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
        g.setColour (t.colour);
        g.fillRect ((float) t.x, t.y1, 1.0f, t.y2 - t.y1);
    }

    // Scrub line
    if (in.scrubbing && in.scrubX >= keys && std::isfinite (in.scrubX))
    {
        g.setColour (in.accent.withAlpha (0.7f));
        g.fillRect (in.scrubX - 0.75f, top, 1.5f, height - top);
    }

    // Playhead marker
    if (const float x = view.beatToX (in.playheadBeat); std::isfinite (x) && x >= keys && x <= width)
    {
        const float size = std::isfinite (in.playheadSize) ? std::clamp (in.playheadSize, 0.0f, 8.0f) : 1.0f;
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

        const float w = std::max (size * 0.5f, 1.0f);
        g.setColour (in.playheadColour.withAlpha (in.playheadDragged ? 0.3f : 0.1f));
        g.fillRect (x - w / 2.0f, top, w, height - top);
    }

    placeRulerSound (in, width, top - (float) in.rulerHeight);
    paintSelection (view, g, in);
    paintRulerSound (g, in);
}

// A small speaker in the ruler's top right corner: with sound waves while the ruler is heard, dimmed when not
void RollTimelineBar::placeRulerSound (const Input& in, float right, float rulerTop)
{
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

    if (! in.selectionOn || ! (in.selectionEnd > in.selectionStart))
        return;

    const float xs = view.beatToX (in.selectionStart);
    const float xe = view.beatToX (in.selectionEnd);
    const float x0 = std::max (keys, xs);
    const float x1 = std::min (width, xe);

    if (! std::isfinite (x0) || ! std::isfinite (x1) || ! (x1 > x0))
        return;

    const auto red = juce::Colour (selectionRed);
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
    const float xsOf[] = { xs, xe };

    for (int i = 0; i < 2; ++i)
    {
        const float x = xsOf[i];

        if (! (x >= keys && x <= width) || ! (hh > 0.0f))
            continue;

        handleRects[(size_t) i] = { x - a - 3.0f, yTop - 2.0f, 2.0f * a + 6.0f, hh + 4.0f };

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

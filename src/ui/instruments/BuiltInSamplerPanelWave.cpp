/*
 * Paints the waveform with its markers, and turns drags and zoom steps into new sampler ranges or
 * a new view. The view is the sample range from viewStart to viewEnd, where a viewEnd below 1
 * stands for the whole sample; painting, dragging and zooming all read it that way. Painting also
 * stores each visible marker's rectangle in markerBounds. Dragging relies on panning, markerDrag
 * and the pan start values having been set beforehand. Pointer positions must be in the same
 * coordinates as waveBounds.
 */
#include "ui/instruments/BuiltInSamplerPanel.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void BuiltInSamplerPanel::paintWaveView (juce::Graphics& g)
{
    auto& themes = getThemeManager();
    g.setColour (juce::Colour (0xff27324a));
    g.drawRoundedRectangle (waveBounds, 6.0f, 1.0f);

    const auto* info = sampler->getSample();

    // A waveform needs at least one sample and a first channel; anything less gets the invitation
    // text.
    if (info != nullptr && info->length >= 1 && info->channel0 != nullptr)
    {
        drawWaveform (g, waveBounds.getX(), waveBounds.getY(), waveBounds.getWidth(), waveBounds.getHeight(), *info);
    }
    else
    {
        g.setColour (juce::Colour (themes.getSecondaryTextColour()));
        g.setFont (uiScaledFont (makeUiFont (13.0f)));
        g.drawText ("Drag & drop a sample here, or click LOAD", waveBounds.toNearestInt(), juce::Justification::centred,
                    false);
    }

    if (sampler->hasSample())
    {
        g.setColour (juce::Colour (0xff5b6c84));
        g.setFont (uiScaledFont (makeLabelFontSemiBold (8.0f)));
        g.drawText ("Hold Shift to snap to zero crossing  |  Scroll to zoom", juce::Rectangle<float> (10, 145, 940, 10),
                    juce::Justification::centred, false);
    }
}

void BuiltInSamplerPanel::drawWaveform (juce::Graphics& g, float x, float y, float w, float h,
                                        const engine::SampleData& info)
{
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    const int length = info.length;
    const int end = viewEnd >= 1 ? viewEnd : length;
    const int span = end - viewStart;

    if (span <= 0)
        return;

    const float mid = y + h / 2.0f;
    const int columns = (int) w;
    // Maps a sample position to an x coordinate. The parameter is a double so that the division
    // keeps its fraction. With viewStart 1000, span 4000, w 800 and x 10, sample 2000 gives 0.25 *
    // 800 + 10 = 210. Positions outside the view map outside the area, so callers clip or test the
    // result.
    const auto X = [&] (double s) { return (float) ((s - viewStart) / span * w + x); };

    // The column extremes are scanned again only when the sample or the view changed
    auto& cache = waveColumns;
    cache.update (info, viewStart, span, columns, {});

    // Both outlines start and finish on the centre line, so closing them fills the space between
    // the column extremes and the centre.
    juce::Path upper, lower;
    upper.startNewSubPath (x, mid);
    lower.startNewSubPath (x, mid);

    for (int i = 0; i < columns; ++i)
    {
        // The factor 0.45 leaves a margin: in an area 200 high, a value of 1.0 rises 90 pixels of
        // the available 100.
        upper.lineTo (x + (float) i, mid - cache.getHigh (i) * h * 0.45f);
        lower.lineTo (x + (float) i, mid - cache.getLow (i) * h * 0.45f);
    }

    upper.lineTo (x + w, mid);
    lower.lineTo (x + w, mid);
    upper.closeSubPath();
    lower.closeSubPath();

    g.setColour (accent.withAlpha ((juce::uint8) 0x40));
    g.fillPath (upper);
    g.fillPath (lower);
    g.setColour (accent.withAlpha ((juce::uint8) 0xb2));
    g.strokePath (upper, juce::PathStrokeType (1.0f));
    g.strokePath (lower, juce::PathStrokeType (1.0f));
    g.setColour (accent.withAlpha ((juce::uint8) 0x26));
    g.drawLine (x, mid, x + w, mid, 0.5f);

    // Play range: the parts outside it are dimmed
    const float p1 = X (info.startOffset);
    // An endPosition below 1 means that playback runs to the end of the sample.
    const float p2 = X (info.endPosition >= 1 ? info.endPosition : length);
    const juce::Rectangle<float> area (x, y, w, h);
    g.setColour (juce::Colour (0xaa000000));

    // The clamp matters when the view lies wholly before the play start: p1 is then right of the
    // area, and the full width is dimmed but nothing beyond it.
    if (p1 > x)
        g.fillRect (area.withRight (juce::jmin (p1, x + w)));
    if (p2 < x + w)
        g.fillRect (area.withLeft (juce::jmax (p2, x)));

    if (x <= p1 && p1 <= x + w)
    {
        g.setColour (juce::Colour (0xff22c55e));
        g.drawLine (p1, y, p1, y + h, 2.0f);
        juce::Path flag;
        flag.addTriangle (p1, y, p1 + 6.0f, y, p1, y + 8.0f);
        g.fillPath (flag);
        // The stored rectangle reaches 5 pixels to each side of the line, which makes a 2 pixel
        // marker easier to grab.
        markerBounds[0] = { p1 - 5.0f, y, 10.0f, h };
    }

    if (x <= p2 && p2 <= x + w)
    {
        g.setColour (juce::Colour (0xffef4444));
        g.drawLine (p2, y, p2, y + h, 2.0f);
        juce::Path flag;
        flag.addTriangle (p2, y, p2 - 6.0f, y, p2, y + 8.0f);
        g.fillPath (flag);
        markerBounds[1] = { p2 - 5.0f, y, 10.0f, h };
    }

    const int loopMode = (int) info.loopMode;

    if (loopMode != 0)
    {
        const auto blue = juce::Colour (0xff38bdf8);
        const float l1 = X (info.loopStart), l2 = X (info.loopEnd);
        // Clipping to the view keeps the tint when the loop extends past both edges and neither
        // marker is visible. A loop entirely out of view gives right <= left and is skipped.
        const float regionLeft = juce::jmax (l1, x), regionRight = juce::jmin (l2, x + w);

        if (regionRight > regionLeft)
        {
            g.setColour (blue.withAlpha (0.08f));
            g.fillRect (regionLeft, y, regionRight - regionLeft, h);
        }

        g.setFont (uiScaledFont (makeUiFontSemiBold (7.0f)));

        if (x <= l1 && l1 <= x + w)
        {
            g.setColour (blue);
            g.drawLine (l1, y, l1, y + h, 1.5f);
            g.drawText ("L", juce::Rectangle<int> ((int) (l1 + 1.0f), (int) (y + h - 10.0f), 8, 10),
                        juce::Justification::centredLeft, false);
            markerBounds[2] = { l1 - 5.0f, y, 10.0f, h };
        }

        const bool loopEndVisible = x <= l2 && l2 <= x + w;

        if (loopEndVisible)
        {
            g.setColour (blue);
            g.drawLine (l2, y, l2, y + h, 1.5f);
            g.drawText ("L", juce::Rectangle<int> ((int) (l2 - 9.0f), (int) (y + h - 10.0f), 8, 10),
                        juce::Justification::centredRight, false);
            markerBounds[3] = { l2 - 5.0f, y, 10.0f, h };
        }

        // The length comes from the loopCrossfade buffer, not from the requested crossfadeLength,
        // so the overlay shows the crossfade that exists.
        const int crossfade =
            info.loopMode == engine::SampleData::LoopMode::forward ? info.loopCrossfade.getNumSamples() : 0;

        if (crossfade > 0)
        {
            // The fade occupies the last samples before the loop end: with loopEnd 48000 and a
            // crossfade of 2000 it starts at 46000.
            const float xs = juce::jmax (X (info.loopEnd - crossfade), x), xe = juce::jmin (l2, x + w);

            if (xe > xs)
            {
                g.setGradientFill (
                    juce::ColourGradient (blue.withAlpha (0.0f), xs, y, blue.withAlpha (0.2f), xe, y, false));
                g.fillRect (xs, y, xe - xs, h);
                g.setColour (blue.withAlpha (0.15f));

                // Slanted hatching every 6 pixels. The upper ends are clamped to xe so that no
                // line crosses the loop end.
                for (float x0 = xs; x0 < xe; x0 += 6.0f)
                    g.drawLine (x0, y + h, juce::jmin (xe, x0 + 0.3f * h), y, 0.5f);

                g.setColour (juce::Colour (0xcc38bdf8));
                g.drawText (juce::String (crossfade) + " xf",
                            juce::Rectangle<int> ((int) xs, (int) (y + 1.0f), (int) (xe - xs), 10),
                            juce::Justification::centred, false);
            }
        }
        else if (loopMode == 1 && info.crossfadeLength > 0 && loopEndVisible)
        {
            // Reached when a crossfade length is set but the crossfade worked out above is 0; the
            // hint takes the overlay's place.
            g.setColour (blue.withAlpha (0.7f));
            g.drawText ("xf: move loop start right",
                        juce::Rectangle<int> ((int) (l2 - 120.0f), (int) (y + 1.0f), 116, 10),
                        juce::Justification::centredRight, false);
        }

        if (loopEndVisible)
        {
            // Drawn after the line and the overlay so it stays on top. The square lies inside the
            // loop end's own rectangle, so a hit test has to try index 4 before index 3 to reach
            // it.
            const juce::Rectangle<float> handle (l2 - 4.0f, y + h - 10.0f, 8.0f, 8.0f);
            g.setColour (juce::Colour (0xfff59e0b));
            g.fillRoundedRectangle (handle, 2.0f);
            g.setColour (juce::Colour (0xfffbbf24));
            g.drawRoundedRectangle (handle, 2.0f, 1.0f);
            markerBounds[4] = handle;
        }
    }
    else
    {
        // With looping off, the loop markers give up their rectangles, so none from an earlier
        // paint remains.
        markerBounds[2] = markerBounds[3] = markerBounds[4] = {};
    }

    const auto font = uiScaledFont (makeUiFontSemiBold (9.0f));
    const auto text = "Root: " + midiNoteName (info.rootNote, true);
    const float pw = juce::jmax (50.0f, font.getStringWidthFloat (text) + 10.0f);
    const juce::Rectangle<float> pill (x + 4.0f, y + h - 18.0f, pw, 14.0f);
    g.setColour (juce::Colour (0xcc000000));
    g.fillRoundedRectangle (pill, 3.0f);
    g.setColour (accent);
    g.setFont (font);
    g.drawText (text, pill.toNearestInt(), juce::Justification::centred, false);
}

//==============================================================================
void BuiltInSamplerPanel::dragWaveform (const juce::MouseEvent& e, juce::Point<float> c)
{
    const auto* info = sampler != nullptr ? sampler->getSample() : nullptr;

    if (info == nullptr)
        return;

    const int length = info->length;
    const int end = viewEnd >= 1 ? viewEnd : length;

    if (panning)
    {
        if (length <= 0)
            return;

        const int d = end - viewStart;
        // The offset is taken from the pan's starting values, not from the previous event, so
        // rounding does not build up. Dragging left moves the view later: 90 pixels in a 900 pixel
        // area showing 9000 samples adds 900. The limit keeps the window's length d and holds it
        // within the sample.
        const int start = juce::jlimit (0, juce::jmax (0, length - d),
                                        (int) ((panStartX - c.x) / waveBounds.getWidth() * (float) d) + panStartView);
        viewStart = start;
        viewEnd = start + d;
        repaint();
        return;
    }

    if (length < 1)
        return;

    const float fraction = (c.x - waveBounds.getX()) / waveBounds.getWidth();
    // The pointer may leave the area during a drag, making the fraction negative or above 1. The
    // clamp is to the sample, not the view, so a marker can be dragged past the visible edge.
    const int raw = juce::jlimit (0, length, viewStart + (int) ((float) (end - viewStart) * fraction));
    const int pos = e.mods.isShiftDown() ? engine::findNearestZeroCrossing (*info, raw, 256) : raw;

    switch (markerDrag)
    {
        case SamplerMarkerDrag::playStart:
            // Both ends are set together, so the one not being dragged is passed back as it was.
            // An open end is resolved to the sample length first.
            sampler->setPlayRange (pos, info->endPosition >= 1 ? info->endPosition : length);
            break;
        case SamplerMarkerDrag::playEnd:
            sampler->setPlayRange (info->startOffset, pos);
            break;
        case SamplerMarkerDrag::loopStart:
            sampler->setLoopRange (pos, info->loopEnd);
            break;
        case SamplerMarkerDrag::loopEnd:
            sampler->setLoopRange (info->loopStart, pos);
            break;
        case SamplerMarkerDrag::crossfade:
        {
            // Measured back from the loop end using raw, so Shift has no effect here. A pointer
            // 1500 samples before the loop end gives 1500; at or beyond it the result is 0.
            const int crossfade = info->loopEnd - raw;
            sampler->setLoopCrossfade (crossfade < 1 ? 0 : crossfade);
            break;
        }
        case SamplerMarkerDrag::none:
            break;
    }

    repaint();
}

void BuiltInSamplerPanel::zoomWaveform (juce::Point<float> c, float deltaY)
{
    const auto* info = sampler->getSample();

    if (info == nullptr || info->length < 1)
        return;

    const int length = info->length;
    const int span = (viewEnd >= 1 ? viewEnd : length) - viewStart;
    // The factors are reciprocal, so a step in and a step out cancel apart from truncation: 10000
    // becomes 8000, then 10000 again.
    int m = deltaY > 0.0f ? (int) ((float) span * 0.8f) : (int) ((float) span * 1.25f);
    // The upper limit is applied last so that it wins for samples shorter than 256: a length of
    // 100 gives a span of 100.
    m = juce::jmin (juce::jmax (m, 256), length);
    const float f = (c.x - waveBounds.getX()) / waveBounds.getWidth();
    // Keeps the sample under the pointer in place. With viewStart 2000, span 10000, f 0.5 and m
    // 8000, the start becomes 2000 + 5000 - 4000 = 3000, and sample 7000 stays in the middle.
    int start = viewStart + (int) ((float) span * f) - (int) ((float) m * f);

    if (start < 0)
        start = 0;
    // Since m never exceeds length, this bound is not negative and cannot undo the check before
    // it.
    if (start > length - m)
        start = length - m;

    viewStart = start;
    viewEnd = start + m;

    // A view covering everything goes back to 0 and 0, the whole-sample form, which stays right if
    // the sample length changes.
    if (viewEnd >= length && viewStart < 1)
        viewStart = viewEnd = 0;

    repaint();
}

} // namespace velmora::ui

#include "ui/roll/RollVoiceTrace.h"

#include "ui/roll/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The least x step between the vertices a run keeps (its ends always stay): 2 px keeps a dense trace to half as
    many vertices as it has pixels across, which its 1 to 1.6 px lines and soft bands show no different.
*/
constexpr float voiceTraceVertexSpacing = 2.0f;

/** The samples of one run on screen: each sample's x and its smoothed-pitch y, with a flag per segment (the
    segment ending at sample i) for whether it survived the cull.
*/
struct VoiceTraceScreen
{
    std::vector<float> x, y;
    std::vector<char> kept;
};

/**
    Calls emit (first, last, indices) for every run of neighbouring segments that pass the test, with the samples
    of the run thinned to one every voiceTraceVertexSpacing pixels across (the run's ends always kept), so a dense
    trace draws no more vertices than its width allows.
*/
template <typename Test, typename Emit>
void forEachVoiceTraceRun (const VoiceTraceScreen& screen, std::vector<std::size_t>& run, Test&& test, Emit&& emit)
{
    const std::size_t count = screen.x.size();
    std::size_t i = 1;

    while (i < count)
    {
        if (! (screen.kept[i] != 0 && test (i)))
        {
            ++i;
            continue;
        }

        run.clear();
        run.push_back (i - 1);
        float lastX = screen.x[i - 1];

        while (i < count && screen.kept[i] != 0 && test (i))
        {
            const bool runEnds = i + 1 >= count || screen.kept[i + 1] == 0 || ! test (i + 1);

            if (runEnds || std::abs (screen.x[i] - lastX) >= voiceTraceVertexSpacing)
            {
                run.push_back (i);
                lastX = screen.x[i];
            }

            ++i;
        }

        emit (run);
    }
}
} // namespace

int drawVoiceTrace (juce::Graphics& g, const RollVoiceTrail& trail, const RollViewport& viewport,
                    const VoiceTraceView& view)
{
    const auto& samples = trail.getPoints();

    if (samples.size() < 2)
        return 0;

    const auto area = view.noteArea;
    const float rowHeight = viewport.getRowHeight();
    const auto yOf = [&viewport, rowHeight] (float pitch)
    { return viewport.pitchToY ((double) pitch) + rowHeight * 0.5f; };

    // Every sample on screen once; the cull runs on beats and smoothed pitches, before anything is drawn
    thread_local VoiceTraceScreen screen;
    thread_local std::vector<std::size_t> run;
    const std::size_t count = samples.size();
    screen.x.resize (count);
    screen.y.resize (count);
    screen.kept.assign (count, 0);

    for (std::size_t i = 0; i < count; ++i)
    {
        screen.x[i] = viewport.beatToX ((double) samples[i].beat);
        screen.y[i] = samples[i].pitch > 0.0f ? yOf (samples[i].pitch) : 0.0f;
    }

    int drawn = 0;

    for (std::size_t i = 1; i < count; ++i)
    {
        const float x0 = screen.x[i - 1], x1 = screen.x[i];

        if (std::max (x0, x1) < area.getX() - 2.0f || std::min (x0, x1) > area.getRight() + 2.0f)
            continue;

        if (! (samples[i - 1].pitch > 0.0f && samples[i].pitch > 0.0f))
            continue;

        const float y0 = screen.y[i - 1], y1 = screen.y[i];

        if ((y0 < area.getY() - 64.0f && y1 < area.getY() - 64.0f)
            || (y0 > area.getBottom() + 64.0f && y1 > area.getBottom() + 64.0f))
            continue;

        screen.kept[i] = 1;
        ++drawn;
    }

    if (drawn > 0)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());

        // The raw pitch, then the smoothed pitch, each one path of polylines
        juce::Path raw, smooth;
        const int vertices = (int) std::min<std::size_t> (count, (std::size_t) area.getWidth() + 8) * 3;
        raw.preallocateSpace (vertices);
        smooth.preallocateSpace (vertices);
        forEachVoiceTraceRun (
            screen, run,
            [&samples] (std::size_t i) { return samples[i - 1].rawPitch > 0.0f && samples[i].rawPitch > 0.0f; },
            [&] (const std::vector<std::size_t>& r)
            {
                raw.startNewSubPath (screen.x[r.front()], yOf (samples[r.front()].rawPitch));

                for (std::size_t k = 1; k < r.size(); ++k)
                    raw.lineTo (screen.x[r[k]], yOf (samples[r[k]].rawPitch));
            });
        forEachVoiceTraceRun (
            screen, run, [] (std::size_t) { return true; },
            [&] (const std::vector<std::size_t>& r)
            {
                smooth.startNewSubPath (screen.x[r.front()], screen.y[r.front()]);

                for (std::size_t k = 1; k < r.size(); ++k)
                    smooth.lineTo (screen.x[r[k]], screen.y[r[k]]);
            });

        g.setColour (juce::Colour (0x6694a3b8));
        g.strokePath (raw, juce::PathStrokeType (1.0f, juce::PathStrokeType::beveled));
        g.setColour (juce::Colour (0xcc22c55e));
        g.strokePath (smooth, juce::PathStrokeType (1.6f, juce::PathStrokeType::beveled));

        // The bands, pressure, slide and pan: each run one outline, along the top and back along the bottom
        const std::uint32_t colours[3] = { 0x4df97316, 0x5538bdf8, 0x66a78bfa };

        for (int band = 0; band < 3; ++band)
        {
            const float k = voiceTraceBandScales[band];
            const auto widthOf = [&samples, band] (std::size_t i)
            {
                const auto& s = samples[i];
                return band == 0 ? s.pressure : band == 1 ? s.slide : s.pan;
            };
            juce::Path outline;
            outline.preallocateSpace (2 * vertices);
            forEachVoiceTraceRun (
                screen, run, [&widthOf] (std::size_t i) { return widthOf (i - 1) >= 0.0f && widthOf (i) >= 0.0f; },
                [&] (const std::vector<std::size_t>& r)
                {
                    const auto half = [&] (std::size_t i) { return widthOf (i) * rowHeight * k * 0.5f; };
                    outline.startNewSubPath (screen.x[r.front()], screen.y[r.front()] - half (r.front()));

                    for (std::size_t j = 1; j < r.size(); ++j)
                        outline.lineTo (screen.x[r[j]], screen.y[r[j]] - half (r[j]));

                    for (std::size_t j = r.size(); j-- > 0;)
                        outline.lineTo (screen.x[r[j]], screen.y[r[j]] + half (r[j]));

                    outline.closeSubPath();
                });

            g.setColour (juce::Colour (colours[band]));
            g.fillPath (outline);
        }
    }

    const auto xOf = [] (std::size_t i) { return screen.x[i]; };

    // The route's level in the lane strip, over every segment in view (its pitch may be missing)
    const auto strip = view.laneStrip;

    if (view.showsVoiceLane && trail.getLaneKind() >= 0 && strip.getHeight() >= 8.0f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (strip.getSmallestIntegerContainer());
        const auto levelY = [&strip] (float v)
        { return strip.getBottom() - strip.getHeight() * juce::jlimit (0.0f, 1.0f, v); };
        juce::Path level;

        for (std::size_t i = 1; i < samples.size(); ++i)
        {
            const auto& a = samples[i - 1];
            const auto& b = samples[i];

            if (! (a.laneValue >= 0.0f && b.laneValue >= 0.0f))
                continue;

            const float x0 = xOf (i - 1), x1 = xOf (i);

            if (std::max (x0, x1) < area.getX() - 2.0f || std::min (x0, x1) > area.getRight() + 2.0f)
                continue;

            level.startNewSubPath (x0, levelY (a.laneValue));
            level.lineTo (x1, levelY (b.laneValue));
        }

        g.setColour (juce::Colour (0xaa38bdf8));
        g.strokePath (level, juce::PathStrokeType (1.4f));
    }

    return drawn;
}

} // namespace velmora::ui

#include "ui/roll/playback/RollVoiceTrace.h"

#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

/** What a segment (the one ending at a sample) carries besides its smoothed pitch: a raw pitch at both ends, and
    each band's value at both ends; voiceTraceRunStart marks a vertex that starts a run of drawn segments.
*/
enum : std::uint8_t
{
    voiceTraceRaw = 1,
    voiceTracePressure = 2,
    voiceTraceSlide = 4,
    voiceTracePan = 8,
    voiceTraceSmooth = 16,
    voiceTraceRunStart = 128
};

/** A vertex kept for drawing: its sample (index into the samples in reach) and what the segments from the vertex
    before carry (they all carry the same: a change always keeps a vertex), or voiceTraceRunStart.
*/
struct VoiceTraceVertex
{
    std::uint32_t index = 0;
    std::uint8_t carried = 0;
};

/** The samples in reach on screen: each sample's x and its smoothed-pitch y, and the vertices kept. */
struct VoiceTraceScreen
{
    std::vector<float> x, y;
    std::vector<VoiceTraceVertex> vertices;
};

/** Calls emit (first, end) for every stretch of screen.vertices [first, end) whose segments all carry bit. */
template <typename Emit>
void forEachVoiceTraceRun (const VoiceTraceScreen& screen, std::uint8_t bit, Emit&& emit)
{
    const auto& v = screen.vertices;
    std::size_t first = 0;
    bool open = false;

    for (std::size_t k = 1; k <= v.size(); ++k)
    {
        const bool carries = k < v.size() && (v[k].carried & voiceTraceRunStart) == 0 && (v[k].carried & bit) != 0;

        if (carries && ! open)
        {
            first = k - 1;
            open = true;
        }
        else if (! carries && open)
        {
            emit (first, k);
            open = false;
        }
    }
}

/**
    Adds the polyline through (x[k], y[k]) for the vertices [first, end) as one outline, half thick on either side:
    each vertex is moved along the mean of its two segments' normals, as far as keeps both segments half thick
    (at most twice that at a sharp turn). One outline per run draws as one non-zero fill, without the stroker.
*/
template <typename XOf, typename YOf>
void addVoiceTracePolyline (juce::Path& path, std::size_t first, std::size_t end, XOf&& xOf, YOf&& yOf, float half,
                            std::vector<juce::Point<float>>& offsets)
{
    const std::size_t n = end - first;
    offsets.resize (n);

    const auto normalOf = [&] (std::size_t a, std::size_t b)
    {
        const float dx = xOf (b) - xOf (a), dy = yOf (b) - yOf (a);
        const float length = std::sqrt (dx * dx + dy * dy);
        return length > 1.0e-4f ? juce::Point<float> (-dy / length, dx / length) : juce::Point<float> (0.0f, 1.0f);
    };

    auto before = normalOf (first, first + 1);

    for (std::size_t k = 0; k < n; ++k)
    {
        const auto after = k + 1 < n ? normalOf (first + k, first + k + 1) : before;
        auto mean = before + after;
        const float length = std::sqrt (mean.x * mean.x + mean.y * mean.y);
        mean = length > 1.0e-3f ? mean / length : before;
        const float along = std::max (0.5f, mean.x * before.x + mean.y * before.y);
        offsets[k] = mean * (half / along);
        before = after;
    }

    path.startNewSubPath (xOf (first) + offsets[0].x, yOf (first) + offsets[0].y);

    for (std::size_t k = 1; k < n; ++k)
        path.lineTo (xOf (first + k) + offsets[k].x, yOf (first + k) + offsets[k].y);

    for (std::size_t k = n; k-- > 0;)
        path.lineTo (xOf (first + k) - offsets[k].x, yOf (first + k) - offsets[k].y);

    path.closeSubPath();
}

/** The line from (x0, y0) to (x1, y1), half thick on either side, as one quad (every quad turns the same way, so
    one non-zero fill of many covers their union once).
*/
void addVoiceTraceLine (juce::Path& path, float x0, float y0, float x1, float y1, float half)
{
    float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt (dx * dx + dy * dy);

    if (length > 1.0e-4f)
    {
        dx *= half / length;
        dy *= half / length;
    }
    else
    {
        dx = half;
        dy = 0.0f;
    }

    // (dx, dy) runs along the line, (-dy, dx) across it
    path.startNewSubPath (x0 - dy, y0 + dx);
    path.lineTo (x1 - dy, y1 + dx);
    path.lineTo (x1 + dy, y1 - dx);
    path.lineTo (x0 + dy, y0 - dx);
    path.closeSubPath();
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

    // The samples that can reach the view: along beats that increase, the segments before the first whose right
    // end lies no more than 2 px left of the note area and after the last whose left end lies no more than 2 px
    // right of it are found by binary search, so a long trace costs only what is in sight
    const float cullLeft = area.getX() - 2.0f, cullRight = area.getRight() + 2.0f;
    const auto xOfSample = [&viewport] (const RollVoiceTrail::Point& p) { return viewport.beatToX ((double) p.beat); };
    std::size_t begin = 0, end = samples.size();

    if (trail.beatsIncrease())
    {
        const auto firstIn = std::partition_point (samples.begin(), samples.end(),
                                                   [&] (const auto& p) { return xOfSample (p) < cullLeft; });
        const auto pastIn = std::partition_point (firstIn, samples.end(),
                                                  [&] (const auto& p) { return ! (xOfSample (p) > cullRight); });
        begin = (std::size_t) std::max<std::ptrdiff_t> (0, (firstIn - samples.begin()) - 1);
        end = std::min (samples.size(), (std::size_t) (pastIn - samples.begin()) + 1);
    }

    if (end < begin + 2)
        return 0;

    // Every sample in reach on screen once (index k is sample begin + k); the cull runs on beats and smoothed
    // pitches before anything is drawn, and one walk keeps the vertices: the ends of every run of drawn segments,
    // every sample where what the segments carry changes, and otherwise one every voiceTraceVertexSpacing px
    thread_local VoiceTraceScreen screen;
    thread_local std::vector<juce::Point<float>> offsets;
    const auto* points = samples.data() + begin;
    const std::size_t count = end - begin;
    screen.x.resize (count);
    screen.y.resize (count);
    screen.vertices.clear();

    for (std::size_t i = 0; i < count; ++i)
    {
        screen.x[i] = xOfSample (points[i]);
        screen.y[i] = points[i].pitch > 0.0f ? yOf (points[i].pitch) : 0.0f;
    }

    // What segment i carries, 0 when it is culled
    const auto carriedBy = [&] (std::size_t i) -> std::uint8_t
    {
        const float x0 = screen.x[i - 1], x1 = screen.x[i];

        if (std::max (x0, x1) < cullLeft || std::min (x0, x1) > cullRight)
            return 0;

        const auto& a = points[i - 1];
        const auto& b = points[i];

        if (! (a.pitch > 0.0f && b.pitch > 0.0f))
            return 0;

        const float y0 = screen.y[i - 1], y1 = screen.y[i];

        if ((y0 < area.getY() - 64.0f && y1 < area.getY() - 64.0f)
            || (y0 > area.getBottom() + 64.0f && y1 > area.getBottom() + 64.0f))
            return 0;

        return (std::uint8_t) (voiceTraceSmooth | (a.rawPitch > 0.0f && b.rawPitch > 0.0f ? voiceTraceRaw : 0)
                               | (a.pressure >= 0.0f && b.pressure >= 0.0f ? voiceTracePressure : 0)
                               | (a.slide >= 0.0f && b.slide >= 0.0f ? voiceTraceSlide : 0)
                               | (a.pan >= 0.0f && b.pan >= 0.0f ? voiceTracePan : 0));
    };

    int drawn = 0;
    std::uint8_t previous = 0, carried = count > 1 ? carriedBy (1) : 0;
    float lastX = 0.0f;

    for (std::size_t i = 1; i < count; ++i)
    {
        const std::uint8_t next = i + 1 < count ? carriedBy (i + 1) : 0;

        if (carried != 0)
        {
            ++drawn;

            if (previous == 0)
            {
                screen.vertices.push_back ({ (std::uint32_t) (i - 1), voiceTraceRunStart });
                lastX = screen.x[i - 1];
            }

            if (next != carried || std::abs (screen.x[i] - lastX) >= voiceTraceVertexSpacing)
            {
                screen.vertices.push_back ({ (std::uint32_t) i, carried });
                lastX = screen.x[i];
            }
        }

        previous = carried;
        carried = next;
    }

    if (drawn > 0)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        const auto& v = screen.vertices;
        const auto xOf = [&v] (std::size_t k) { return screen.x[v[k].index]; };
        const auto smoothY = [&v] (std::size_t k) { return screen.y[v[k].index]; };
        const auto rawY = [&v, points, &yOf] (std::size_t k) { return yOf (points[v[k].index].rawPitch); };

        // The raw pitch, then the smoothed pitch, each one outline a run, filled at once
        juce::Path raw, smooth;
        raw.preallocateSpace (3 * (int) v.size() + 16);
        smooth.preallocateSpace (3 * (int) v.size() + 16);
        forEachVoiceTraceRun (screen, voiceTraceRaw,
                              [&] (std::size_t first, std::size_t last)
                              { addVoiceTracePolyline (raw, first, last, xOf, rawY, 0.5f, offsets); });
        forEachVoiceTraceRun (screen, voiceTraceSmooth,
                              [&] (std::size_t first, std::size_t last)
                              { addVoiceTracePolyline (smooth, first, last, xOf, smoothY, 0.8f, offsets); });

        g.setColour (juce::Colour (0x6694a3b8));
        g.fillPath (raw);
        g.setColour (juce::Colour (0xcc22c55e));
        g.fillPath (smooth);

        // The bands, pressure, slide and pan: each run one outline, along the top and back along the bottom
        const std::uint32_t colours[3] = { 0x4df97316, 0x5538bdf8, 0x66a78bfa };
        const std::uint8_t bits[3] = { voiceTracePressure, voiceTraceSlide, voiceTracePan };

        for (int band = 0; band < 3; ++band)
        {
            const float k = voiceTraceBandScales[band];
            const auto halfOf = [&v, points, band, rowHeight, k] (std::size_t j)
            {
                const auto& s = points[v[j].index];
                return (band == 0 ? s.pressure : band == 1 ? s.slide : s.pan) * rowHeight * k * 0.5f;
            };
            juce::Path outline;
            outline.preallocateSpace (6 * (int) v.size() + 16);
            forEachVoiceTraceRun (screen, bits[band],
                                  [&] (std::size_t first, std::size_t last)
                                  {
                                      outline.startNewSubPath (xOf (first), smoothY (first) - halfOf (first));

                                      for (std::size_t j = first + 1; j < last; ++j)
                                          outline.lineTo (xOf (j), smoothY (j) - halfOf (j));

                                      for (std::size_t j = last; j-- > first;)
                                          outline.lineTo (xOf (j), smoothY (j) + halfOf (j));

                                      outline.closeSubPath();
                                  });

            g.setColour (juce::Colour (colours[band]));
            g.fillPath (outline);
        }
    }

    // The route's level in the lane strip, over every segment in view (its pitch may be missing)
    const auto strip = view.laneStrip;

    if (view.showsVoiceLane && trail.getLaneKind() >= 0 && strip.getHeight() >= 8.0f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (strip.getSmallestIntegerContainer());
        const auto levelY = [&strip] (float v)
        { return strip.getBottom() - strip.getHeight() * juce::jlimit (0.0f, 1.0f, v); };
        juce::Path level;

        for (std::size_t i = 1; i < count; ++i)
        {
            const auto& a = points[i - 1];
            const auto& b = points[i];

            if (! (a.laneValue >= 0.0f && b.laneValue >= 0.0f))
                continue;

            const float x0 = screen.x[i - 1], x1 = screen.x[i];

            if (std::max (x0, x1) < cullLeft || std::min (x0, x1) > cullRight)
                continue;

            addVoiceTraceLine (level, x0, levelY (a.laneValue), x1, levelY (b.laneValue), 0.7f);
        }

        g.setColour (juce::Colour (0xaa38bdf8));
        g.fillPath (level);
    }

    return drawn;
}

} // namespace velmora::ui

/*
 * Maps levels to brightness and brightness to ARGB colours. levelCurve picks either the custom
 * points, read by curveValueAt, or the floor, rise and brightness formula of spectrogramLevel;
 * makeSimpleLevelCurve links the two by sampling the formula into points. Colours come from
 * colourMapColour, or from a table that bakeGradient fills through interpolateArgb. The functions
 * keep no changing state between calls, and a colour word holds alpha in its top byte, then red,
 * green and blue.
 */
#include "engine/analysis/spectral/SpectralColours.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
// Scales the alpha the colour already has instead of replacing it: 0xff at 0.5 gives 127.5,
// rounded to 0x80.
std::uint32_t withAlpha (std::uint32_t argb, float alpha) noexcept
{
    const auto a = (std::uint32_t) std::lround (std::clamp (alpha, 0.0f, 1.0f) * (float) (argb >> 24));
    return (a << 24) | (argb & 0x00ffffffu);
}

std::uint32_t fromFloats (float r, float g, float b, float alpha) noexcept
{
    auto channel = [] (float v) { return (std::uint32_t) std::lround (std::clamp (v, 0.0f, 1.0f) * 255.0f); };
    return (channel (alpha) << 24) | (channel (r) << 16) | (channel (g) << 8) | channel (b);
}

// Five straight pieces, each 0.2 wide and starting at the values where the one before ends, so a
// changed end value must be changed in both neighbours. At x = 0.5, t is 0.5 and the colour is
// (0.845, 0.11, 0.3).
std::uint32_t inferno (float x, float alpha) noexcept
{
    float r, g, b;

    if (x < 0.2f)
    {
        const float t = x / 0.2f;
        r = 0.22f * t, g = 0.0f, b = 0.3f * t;
    }
    else if (x < 0.4f)
    {
        const float t = (x - 0.2f) / 0.2f;
        r = 0.22f + 0.55f * t, g = 0.0f, b = 0.3f + 0.3f * t;
    }
    else if (x < 0.6f)
    {
        const float t = (x - 0.4f) / 0.2f;
        r = 0.77f + 0.15f * t, g = 0.22f * t, b = 0.6f - 0.6f * t;
    }
    else if (x < 0.8f)
    {
        const float t = (x - 0.6f) / 0.2f;
        r = 0.92f + 0.05f * t, g = 0.22f + 0.5f * t, b = 0.0f;
    }
    else
    {
        const float t = (x - 0.8f) / 0.2f;
        r = 0.97f, g = 0.72f + 0.26f * t, b = 0.4f * t;
    }

    return fromFloats (r, g, b, alpha);
}

// Needs the points in rising x, as tidy() leaves them. With (0, 0), (0.4, 0), (1, 1), x = 0.7 lies
// 0.3 / 0.6 into the last piece and gives 0.5.
float curveValueAt (const std::vector<std::pair<float, float>>& points, float x) noexcept
{
    if (points.size() < 2)
        return std::clamp (x, 0.0f, 1.0f);

    // Negated so that a NaN takes the first point's value instead of reaching the search.
    if (! (x > points.front().first))
        return points.front().second;

    if (x >= points.back().first)
        return points.back().second;

    size_t i = 1;

    while (i < points.size() - 1 && x > points[i].first)
        ++i;

    const auto& [x0, y0] = points[i - 1];
    const auto& [x1, y1] = points[i];
    return y0 + (y1 - y0) * std::clamp ((x - x0) / std::max (x1 - x0, 1.0e-6f), 0.0f, 1.0f);
}
} // namespace

// The names follow the map numbers of colourMapColour, and numbers out of range get the nearest
// name, just as they get the nearest map there.
const char* colourMapName (int map) noexcept
{
    static const char* const names[] = { "Inferno", "Ice", "Viridis", "Mono", "Green" };
    return names[std::clamp (map, 0, 4)];
}

std::uint32_t interpolateArgb (std::uint32_t a, std::uint32_t b, float f) noexcept
{
    f = std::clamp (f, 0.0f, 1.0f);
    std::uint32_t out = 0;

    for (int shift = 0; shift < 32; shift += 8)
    {
        const auto ca = (float) ((a >> shift) & 0xffu), cb = (float) ((b >> shift) & 0xffu);
        out |= (std::uint32_t) std::lround (ca + (cb - ca) * f) << shift;
    }

    return out;
}

std::uint32_t colourMapColour (int map, float x, float alpha, std::uint32_t monoColour)
{
    x = std::clamp (x, 0.0f, 1.0f);
    // Only the top is limited here, as the next test takes 0 and everything below it.
    map = std::min (map, 4);

    if (map <= 0)
        return inferno (x, alpha);

    if (map == 3)
    {
        const std::uint32_t middle = (monoColour >> 24) != 0 ? monoColour : 0xffffffffu;
        const std::uint32_t stops[] = { 0xff020617u, middle, 0xffffffffu };
        const float f = 2.0f * x;
        // At x = 1, f is 2 but i is held at 1, so the fraction becomes 1 and the last stop is
        // reached without reading past the array.
        const int i = std::clamp ((int) std::floor (f), 0, 1);
        return withAlpha (interpolateArgb (stops[i], stops[i + 1], f - (float) i), alpha);
    }

    static const std::uint32_t maps[3][4] = { { 0xff020617u, 0xff123c8cu, 0xff22d3eeu, 0xffffffffu },
                                              { 0xff440154u, 0xff31688eu, 0xff35b779u, 0xfffde725u },
                                              { 0xff020a07u, 0xff047857u, 0xff22c55eu, 0xfff7fee7u } };
    // Mono has no row of its own, so maps 1, 2 and 4 use rows 0, 1 and 2. Three pieces join the
    // four stops: x = 0.5 gives f = 1.5, halfway from stop 1 to stop 2.
    const auto& stops = maps[map == 1 ? 0 : map == 2 ? 1 : 2];
    const float f = 3.0f * x;
    const int i = std::clamp ((int) std::floor (f), 0, 2);
    return withAlpha (interpolateArgb (stops[i], stops[i + 1], f - (float) i), alpha);
}

std::vector<std::uint32_t> bakeGradient (std::vector<GradientStop> stops)
{
    // An empty list becomes plain black and a single stop one flat colour; both are filled up to
    // the two stops the search below needs.
    if (stops.empty())
        stops.push_back ({ 0.0f, 0xff000000u });

    if (stops.size() == 1)
        stops.push_back ({ 1.0f, stops.front().argb });

    // Stable, so stops at the same position keep their given order and form a hard edge, with the
    // later one taking over from that position on.
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const auto& a, const auto& b) { return a.position < b.position; });

    for (auto& s : stops)
        s.position = std::clamp (s.position, 0.0f, 1.0f);

    std::vector<std::uint32_t> table (1024);

    for (int i = 0; i < 1024; ++i)
    {
        // Dividing by 1023 puts the last entry exactly at 1. With stops at 0, 0.5 and 1, entry 511
        // (0.4995) still falls in the first piece and entry 512 (0.5005) in the second.
        const float t = (float) i / 1023.0f;
        size_t j = 0;

        while (j + 1 < stops.size() - 1 && t >= stops[j + 1].position)
            ++j;

        const float f = std::clamp (
            (t - stops[j].position) / std::max (stops[j + 1].position - stops[j].position, 1.0e-6f), 0.0f, 1.0f);
        table[(size_t) i] = interpolateArgb (stops[j].argb, stops[j + 1].argb, f) | 0xff000000u;
    }

    return table;
}

float spectrogramLevel (float level, float floorDb, float rise, float brightness) noexcept
{
    // The floor as a share of the range: -60 dB gives 30 / 90 = 0.333. With a rise of 0.5, a level
    // of 0.667 then has base 0.5 and g 1, so v is 0.5, and a brightness of 2 lifts it to 0.707.
    const float e = std::clamp ((floorDb + 90.0f) / 90.0f, 0.0f, 1.0f);
    const float f = 1.0f - e;

    if (! (level >= e))
        return 0.0f;

    const float base = std::clamp ((level - e) / std::max (f, 0.001f), 0.0f, 1.0f);
    // The lower limit turns a rise of 0 into a near-instant step instead of a division by zero.
    const float g = std::clamp ((level - e) / std::max (f * rise, 0.0001f), 0.0f, 1.0f);
    const float v = g * g * (3.0f - 2.0f * g) * base;

    if (! (v > 0.003f))
        return 0.0f;

    return std::pow (v, 1.0f / std::max (brightness, 0.1f));
}

SpectralCurve makeSimpleLevelCurve (float floorDb, float rise, float brightness)
{
    const float e = std::clamp ((floorDb + 90.0f) / 90.0f, 0.0f, 1.0f);
    // Where the rise ends: -60 dB with a rise of 0.5 gives 0.667, and at brightness 1 the points
    // are (0, 0), (0.333, 0), (0.667, 0.5), (1, 1). Straight lines join them, so between the
    // points the curve only approximates the formula.
    const float k = e + std::max ((1.0f - e) * rise, 0.0001f);

    SpectralCurve curve;
    curve.custom = true;
    curve.points.emplace_back (0.0f, 0.0f);

    if (e > 0.01f)
        curve.points.emplace_back (e, 0.0f);

    if (k < 0.97f)
        curve.points.emplace_back (k, spectrogramLevel (k, floorDb, rise, brightness));

    curve.points.emplace_back (1.0f, spectrogramLevel (1.0f, floorDb, rise, brightness));
    curve.tidy();
    return curve;
}

float levelCurve (float v, const SpectralRenderSettings& settings) noexcept
{
    // The points are used as they come, without tidy(), so they must already be sorted by x.
    if (settings.customCurve)
        return curveValueAt (settings.customCurvePoints, v);

    return spectrogramLevel (v, settings.floorDb, settings.kneeWidth, settings.brightness);
}
} // namespace spectral

//==============================================================================
void spectral::SpectralCurve::tidy()
{
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    for (auto& [x, y] : points)
    {
        x = std::isnan (x) ? 0.0f : std::clamp (x, 0.0f, 1.0f);
        y = std::isnan (y) ? 0.0f : std::clamp (y, 0.0f, 1.0f);
    }

    // Clamping keeps the order, so the list stays sorted
    if (points.size() < 2)
        points = { { 0.0f, 0.0f }, { 1.0f, 1.0f } };
}

float spectral::SpectralCurve::valueAt (float x) const noexcept { return curveValueAt (points, x); }

} // namespace velmora::engine

#include "engine/extensions/ScriptShapes.h"

#include "engine/extensions/ScriptNotes.h"
#include "model/notes/LfoRender.h"
#include "model/notes/ShapePresets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
constexpr int maxShapePoints = 512;
constexpr int maxQuotedNameChars = 40;

CurvePoint point (double t, double v, double inX = 0.0, double inY = 0.0, double outX = 0.0, double outY = 0.0)
{
    CurvePoint p (t, v);
    p.inX = inX;
    p.inY = inY;
    p.outX = outX;
    p.outY = outY;
    return p;
}

CurvePointList unipolarSine()
{
    constexpr double handle = 0.087899, lift = 0.276142;
    return { point (0.0, 0.0, -handle, 0.0, handle, 0.0), point (0.25, 0.5, -handle, -lift, handle, lift),
             point (0.5, 1.0, -handle, 0.0, handle, 0.0), point (0.75, 0.5, -handle, lift, handle, -lift),
             point (1.0, 0.0, -handle, 0.0, handle, 0.0) };
}

/** The shape of a normalised name, or nothing. */
std::optional<CurvePointList> namedShape (const juce::String& name)
{
    const auto is = [&name] (std::initializer_list<const char*> names)
    { return std::any_of (names.begin(), names.end(), [&name] (const char* n) { return name == n; }); };

    if (is ({ "sine", "sin" }))
        return makeDefaultSineShape();
    if (is ({ "triangle", "tri" }))
        return CurvePointList { point (0, 0), point (0.25, 1), point (0.75, -1), point (1, 0) };
    if (is ({ "saw", "sawtooth", "ramp" }))
        return CurvePointList { point (0, 0), point (0.48, 1), point (0.52, -1), point (1, 0) };
    if (is ({ "square" }))
        return makeSquareShapePoints();
    if (is ({ "pluck", "pluck_down" }))
        return CurvePointList { point (0, 0, 0, 0, 0.005, 0), point (0.02, -1, 0, 0, 0.25, 0.9),
                                point (1, 0, -0.3, 0) };
    if (is ({ "dome" }))
        return CurvePointList { point (0, 0, -0.25, 0, 0.25, 0), point (0.5, 1, -0.25, 0, 0.25, 0),
                                point (1, 0, -0.25, 0, 0.25, 0) };
    if (is ({ "pulse", "pulse25" }))
        return makePulse25ShapePoints();
    if (is ({ "sine_unipolar", "unipolar_sine" }))
        return unipolarSine();
    if (is ({ "flat", "none", "constant" }))
        return CurvePointList { point (0, 1), point (1, 1) };
    if (is ({ "fade_in", "rise", "ramp_up" }))
        return CurvePointList { point (0, 0), point (1, 1) };
    if (is ({ "fade_out", "fall", "ramp_down" }))
        return CurvePointList { point (0, 1), point (1, 0) };
    if (is ({ "decay", "env_decay" }))
        return CurvePointList { point (0, 1, 0, 0, 0.12, -0.8), point (1, 0, -0.45, 0) };
    if (is ({ "swell", "env_swell" }))
        return makeSwellShapePoints();
    if (is ({ "tent", "env_triangle" }))
        return makeTriangleEnvelopePoints();

    return std::nullopt;
}

double handleNumber (const juce::var& object, const char* key)
{
    const auto value = scriptNumber (object, key, 0.0);
    return std::isfinite (value) ? value : 0.0;
}
} // namespace

double scriptNumber (const juce::var& object, const juce::Identifier& key, double fallback)
{
    if (! scriptHasKey (object, key))
        return fallback;

    const auto& value = object[key];

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double) value;

    return std::numeric_limits<double>::quiet_NaN();
}

CurvePointList readScriptShape (const juce::var& value, const CurvePointList& fallback, juce::String& error,
                                const juce::String& label)
{
    if (value.isVoid() || value.isUndefined())
        return fallback;

    if (value.isString())
    {
        const auto text = value.toString();
        const auto name = text.toLowerCase().trim().replaceCharacter ('-', '_').replaceCharacter (' ', '_');

        if (auto shape = namedShape (name))
            return *shape;

        error = label + ": no shape called \"" + text.substring (0, maxQuotedNameChars)
                + "\" (sine, triangle, saw, square, pluck, dome, pulse, flat, fade_in, fade_out, decay, swell, tent"
                  " - or points)";
        return fallback;
    }

    const auto* list = value.getArray();

    if (list == nullptr)
    {
        error = label + " must be a shape name or points";
        return fallback;
    }

    CurvePointList points;

    for (const auto& element : *list)
    {
        if ((int) points.size() >= maxShapePoints)
            break;

        double t = 0.0, v = 0.0;
        CurvePoint p;

        if (const auto* pair = element.getArray())
        {
            if (pair->size() < 2)
                continue;

            t = (double) pair->getReference (0);
            v = (double) pair->getReference (1);
        }
        else if (element.isObject())
        {
            t = scriptHasKey (element, "t") ? scriptNumber (element, "t", 0.0) : scriptNumber (element, "x", 0.0);
            v = scriptHasKey (element, "v") ? scriptNumber (element, "v", 0.0) : scriptNumber (element, "y", 0.0);
            p.inX = juce::jlimit (-1.0, 0.0, handleNumber (element, "inX"));
            p.inY = juce::jlimit (-8.0, 8.0, handleNumber (element, "inY"));
            p.outX = juce::jlimit (0.0, 1.0, handleNumber (element, "outX"));
            p.outY = juce::jlimit (-8.0, 8.0, handleNumber (element, "outY"));
        }
        else
        {
            continue;
        }

        if (! std::isfinite (t) || ! std::isfinite (v))
            continue;

        p.t = juce::jlimit (0.0, 1.0, t);
        p.value = juce::jlimit (-8.0, 8.0, v);
        points.push_back (p);
    }

    if (points.size() < 2)
    {
        error = label + " needs at least two points";
        return fallback;
    }

    std::stable_sort (points.begin(), points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
    return points;
}
} // namespace extensions

} // namespace velmora::engine

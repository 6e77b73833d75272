/*
 * Turns a panel control's description into settings and points for the shared canvas, and the
 * canvas's points back into a script value. The range is read first, because each incoming point
 * is clamped to it. The canvas holds the only copy of the points, so reading the value always
 * reflects the latest edit.
 */
#include "ui/extensions/panel/CurveField.h"

#include "ui/extensions/panel/FieldPalette.h"

#include <algorithm>
#include <cmath>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace fieldpalette;

namespace
{
constexpr size_t maxCurveFieldPoints = 64;
}

CurveField::CurveField (const juce::var& effective)
{
    vMin = describedNumber (effective, "min", 0.0);
    // An empty or reversed range still gets a tiny height: min 5 and max 5 give 5 to 5.000001.
    vMax = juce::jmax (describedNumber (effective, "max", 1.0), vMin + 1e-6);
    canvas.getSettings().valueMin = vMin;
    canvas.getSettings().valueMax = vMax;
    canvas.getSettings().showEndsBadge = false;
    canvas.getSettings().endsLinked = false;
    canvas.getSettings().timeDivisions = juce::jlimit (1, 64, (int) describedNumber (effective, "xDivisions", 8.0));

    const double step = describedNumber (effective, "step", 0.0);

    if (step > 0.0)
    {
        canvas.getSettings().valueSnapStep = step;
        canvas.getSettings().snapByDefault = describes (effective, "snap") ? (bool) effective["snap"] : true;
        // One grid division per step where that stays readable: range 0 to 1 with step 0.25 gives
        // 4, while step 0.01 gives 100, outside 2 to 48, and falls back to 8.
        const auto n = (int) std::lround ((vMax - vMin) / step);
        canvas.getSettings().valueDivisions = n >= 2 && n <= 48 ? n : 8;
    }
    else
    {
        canvas.getSettings().valueSnapStep = 0.0;
        canvas.getSettings().valueDivisions = 4;
        canvas.getSettings().snapByDefault = describes (effective, "snap") && (bool) effective["snap"];
    }

    canvas.getSettings().topLabel =
        describes (effective, "topLabel") ? effective["topLabel"].toString() : effective["yLabel"].toString();
    canvas.getSettings().bottomLabel = effective["bottomLabel"].toString();
    setPointsFromValue (effective["value"]);
    canvas.onChange = [this]
    {
        if (onChange)
            onChange();
    };
    addAndMakeVisible (canvas);
}

CurveField::~CurveField() = default;

void CurveField::setPointsFromValue (const juce::var& value)
{
    CurvePointList points;

    if (const auto* list = value.getArray())
    {
        for (const auto& entry : *list)
        {
            // Non-finite numbers are replaced here because NaN compares false with both limits, so
            // jlimit would pass it on to the sort.
            const auto number = [&entry] (const char* key, double fallback)
            {
                const auto d = describedNumber (entry, key, fallback);
                return std::isfinite (d) ? d : fallback;
            };

            CurvePoint p (juce::jlimit (0.0, 1.0, number ("t", 0.0)), juce::jlimit (vMin, vMax, number ("v", vMin)));
            p.setInX (number ("inX", 0.0));
            p.setInY (number ("inY", 0.0));
            p.setOutX (number ("outX", 0.0));
            p.setOutY (number ("outY", 0.0));
            p.setBroken (false);
            p.setAuto (false);
            points.push_back (p);
        }
    }

    // Sorting comes before the cut, so the earliest points are the ones kept.
    sortByT (points);

    if (points.size() > maxCurveFieldPoints)
        points.resize (maxCurveFieldPoints);

    if (points.size() < 2)
        points = { CurvePoint (0.0, vMin), CurvePoint (1.0, vMax) };

    // Only the times move: points at 0.2 and 0.7 end up at 0 and 1 with their values unchanged.
    points.front().t = 0.0;
    points.back().t = 1.0;
    canvas.setPoints (std::move (points));
}

juce::var CurveField::getValue() const
{
    juce::Array<juce::var> list;

    for (const auto& p : canvas.points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("t", p.t);
        object->setProperty ("v", p.value);

        // Omitted handles read back as zeros in setPointsFromValue, so the short form loses
        // nothing.
        if (p.hasHandles())
        {
            object->setProperty ("inX", p.inX());
            object->setProperty ("inY", p.inY());
            object->setProperty ("outX", p.outX());
            object->setProperty ("outY", p.outY());
        }

        list.add (juce::var (object));
    }

    return list;
}

void CurveField::resized() { canvas.setBounds (getLocalBounds()); }

} // namespace velmora::ui

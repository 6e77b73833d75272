/*
 * Turns an SVG-style arc into a single cubic Bézier by finding the circle's centre from the chord
 * and the radius, then the signed angle swept about it.
 */
#include "ui/hosting/SvgArc.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void appendSvgArc (juce::Path& path, juce::Point<float> from, juce::Point<float> to, float radius, bool sweep)
{
    const double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    const double hx = (x1 - x2) / 2.0, hy = (y1 - y2) / 2.0;
    const double halfChordSq = hx * hx + hy * hy;

    // Equal end points would divide by zero below, and a non-finite value would spread into the
    // control points, so both cases get a straight line.
    if (halfChordSq <= 0.0 || ! std::isfinite (halfChordSq) || ! std::isfinite (radius))
    {
        path.lineTo (to);
        return;
    }

    const double r = std::max ((double) std::abs (radius), std::sqrt (halfChordSq));

    // The centre for an arc without the large-arc flag lies on the side that the sweep flag picks
    const double sign = sweep ? 1.0 : -1.0;
    const double k = sign * std::sqrt (std::max (0.0, (r * r - halfChordSq) / halfChordSq));
    const double cx = k * hy + (x1 + x2) / 2.0;
    const double cy = -k * hx + (y1 + y2) / 2.0;

    const double a1 = std::atan2 (y1 - cy, x1 - cx);
    double delta = std::atan2 (y2 - cy, x2 - cx) - a1;

    // The difference of two atan2 results can turn the wrong way: from (0, 0) to (10, 0) with
    // radius 5 and sweep set, delta is 0 - pi, and a full turn added makes it pi.
    if (sweep && delta < 0.0)
        delta += juce::MathConstants<double>::twoPi;
    else if (! sweep && delta > 0.0)
        delta -= juce::MathConstants<double>::twoPi;

    const double a2 = a1 + delta;
    const double arm = 4.0 / 3.0 * std::tan (delta / 4.0) * r;

    path.cubicTo ((float) (x1 - arm * std::sin (a1)), (float) (y1 + arm * std::cos (a1)),
                  (float) (x2 + arm * std::sin (a2)), (float) (y2 - arm * std::cos (a2)), (float) x2, (float) y2);
}

} // namespace velmora::ui

/*
 * Finds the segment of a note's plain pitch curve nearest to the pointer, for notes that carry at
 * least one rendered pitch LFO. Candidates come from notesNear and are narrowed by row distance,
 * LFO span and segment span before the curve is evaluated. Each remaining segment is sampled as a
 * row of points, and the closest point gives the note id and segment index.
 */
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float curveReach = 12.0f;
constexpr double spanReachT = 0.01;
constexpr float rowsAround = 6.0f;
constexpr float minPixelsPerBeat = 8.0f;
} // namespace

//==============================================================================
std::pair<int, int> RollHitTest::curveSegmentHit (float x, float y) const
{
    if (! std::isfinite (x) || ! std::isfinite (y) || ctx.viewport.getPixelsPerBeat() < minPixelsPerBeat)
        return { -1, -1 };

    const juce::Point<float> pos { x, y };
    const float rowHeight = ctx.viewport.getRowHeight();
    std::pair<int, int> best { -1, -1 };
    float bestSquared = curveReach * curveReach;

    // The plain pitch curve under an LFO's wave (ghosted notes included): the wave is drawn over it
    for (const int index : notesNear (x, curveReach))
    {
        const auto& n = ctx.document.notes[(size_t) index];
        const float centre = noteRowCentreY (ctx.viewport, n);

        if (n.lfos.empty() || n.pitchPoints.size() < 2 || std::abs (centre - y) > rowsAround * rowHeight)
            continue;

        const float nx = noteScreenX (ctx.viewport, n), nw = noteScreenWidth (ctx.viewport, n);

        for (const auto& lfo : n.lfos)
        {
            if (lfo.renderedPoints.empty())
                continue;

            const float x0 = nx + (float) lfo.t0 * nw, x1 = nx + (float) lfo.t1 * nw;

            if (x < std::min (x0, x1) - curveReach || x > std::max (x0, x1) + curveReach)
                continue;

            for (size_t i = 0; i + 1 < n.pitchPoints.size(); ++i)
            {
                const double ta = n.pitchPoints[i].t, tb = n.pitchPoints[i + 1].t;

                // t runs over the whole note, so the tolerance is one hundredth of the note's
                // length: a segment ending just before the LFO's start still counts.
                if (tb < lfo.t0 - spanReachT || ta > lfo.t1 + spanReachT)
                    continue;

                const float sx0 = nx + (float) ta * nw, sx1 = nx + (float) tb * nw;

                if (x < std::min (sx0, sx1) - curveReach || x > std::max (sx0, sx1) + curveReach)
                    continue;

                // One sample about every 8 px, but at least seven points on short segments: 200 px
                // gives 25 steps, 30 px gives 6 steps of 5 px.
                const int steps = std::max ((int) ((sx1 - sx0) / 8.0f), 6);

                for (int j = 0; j <= steps; ++j)
                {
                    const double t = ta + (tb - ta) * j / steps;
                    const juce::Point<float> sample {
                        nx + (float) t * nw,
                        centre + pitchOffsetHeight (ctx.viewport, n, evalPitchCurve (n.pitchPoints, t))
                    };
                    const float squared = pos.getDistanceSquaredFrom (sample);

                    // The limit starts at the squared reach, so a point exactly 12 px away misses,
                    // and on equal distances the segment found first stays.
                    if (squared < bestSquared)
                    {
                        bestSquared = squared;
                        best = { n.id, (int) i };
                    }
                }
            }
        }
    }

    return best;
}

} // namespace velmora::ui

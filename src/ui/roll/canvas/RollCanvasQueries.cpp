/*
 * Answers geometry and playback questions about the roll from the arguments alone, with no state
 * kept between calls; the one thing written back is the highWater of scrollExtentBeats, which the
 * caller holds. The curve functions share one scale, in which a value of 1 stands five rows above
 * the line from curveBaselineY.
 */
#include "ui/roll/canvas/RollCanvasQueries.h"

#include "model/notes/types/NoteData.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollCanvasQueries
{
namespace
{
constexpr float hitRadius = 8.0f;
constexpr std::uint64_t fnvStart = 0xcbf29ce484222325ull, fnvPrime = 0x100000001b3ull;
constexpr size_t maxReadouts = 8;

const CurvePointList& pointsOf (const NoteData& note, Curve curve) noexcept
{
    return curve == Curve::pressure ? note.pressurePoints : (curve == Curve::slide ? note.slidePoints : note.panPoints);
}
} // namespace

float curveBaselineY (const RollViewport& view, const NoteData& note) noexcept
{
    double lowest = note.pitch;

    for (const auto& p : note.pitchPoints)
        if (std::isfinite (p.value))
            lowest = std::min (lowest, note.pitch + p.value);

    // Splits the lowest pitch into a row and a remainder. Pitch 60 with a point at -1.3 gives
    // 58.7, so y is taken from row 59, moved 0.3 row down and then half a row more.
    const double whole = std::round (lowest);
    const float rowHeight = view.getRowHeight();
    return view.pitchToY (whole) + (float) (lowest - whole) * -rowHeight + rowHeight / 2.0f;
}

std::pair<int, int> curvePointAt (const RollViewport& view, const std::vector<NoteData>& notes, Curve curve, float x,
                                  float y)
{
    const float rowHeight = view.getRowHeight();
    const float ppb = view.getPixelsPerBeat();

    for (const auto& note : notes)
    {
        const auto& points = pointsOf (note, curve);

        if (points.empty())
            continue;

        const float x0 = view.beatToX (note.start);
        const float y0 = curveBaselineY (view, note);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const float px = x0 + (float) (points[i].t * note.length) * ppb;
            const float py = y0 - (float) points[i].value * 5.0f * rowHeight;

            // The first match in list order wins, not the nearest one.
            if (std::abs (px - x) <= hitRadius && std::abs (py - y) <= hitRadius)
                return { note.id, (int) i };
        }
    }

    return { -1, -1 };
}

double curveValueFromOffset (float rowHeight, float dy) noexcept
{
    // The negated test also catches a NaN row height. With 20 px rows, a dy of -50 gives 50 / 100
    // = 0.5.
    if (! (rowHeight >= 0.001f) || ! std::isfinite (dy))
        return 0.0;

    return std::clamp (-(double) dy / (5.0 * rowHeight), 0.0, 1.0);
}

float curveOffsetFromValue (float rowHeight, double value) noexcept { return -(rowHeight * (float) value * 5.0f); }

double scrollExtentBeats (const std::vector<NoteData>& notes, const ExtentInput& in, int& highWater)
{
    double a = 0.0, e = 0.0;

    for (const auto& n : notes)
    {
        const double end = n.start + n.length;

        if (! std::isfinite (end))
            continue;

        a = std::max (a, end);

        if (! n.ghosted)
            e = std::max (e, end);
    }

    if (in.playPosition >= 0.0 && std::isfinite (in.playPosition))
        a = std::max (a, in.playPosition);

    const double bar = in.beatsPerBar > 0.0 && std::isfinite (in.beatsPerBar) ? in.beatsPerBar : 4.0;
    const double zoom = in.zoomX > 0.0 && std::isfinite (in.zoomX) ? in.zoomX : 1.0;
    const double scroll = std::isfinite (in.scrollBeat) ? in.scrollBeat : 0.0;
    a = std::min (a, 1.0e7);

    // Content plus eight bars, rounded up to a whole bar: a at 10 with 4-beat bars gives 42 / 4,
    // so 11 bars or 44 beats.
    const double f = std::ceil ((std::ceil (a) + std::ceil (8.0 * bar)) / bar) * bar;
    const double g = in.autoExpand || in.visibleBeatsBase <= 0.0 ? std::max (f, 64.0) : in.visibleBeatsBase;
    const double h = std::ceil ((std::ceil (g / zoom + scroll) + 4.0) / bar) * bar;
    // The view's right edge h can push the extent further, up to 1024 bars. In the same example,
    // auto-expanding at zoom 1 and scroll 0, h is 68 and so is the result.
    const double o = std::min (std::max (f, std::ceil (1024.0 * bar)), h);
    const double grown = std::max ({ f, o, 64.0 });
    double extent = grown;

    if (! in.autoExpand)
    {
        // The mark only rises here, so the extent does not shrink when notes go or the view
        // scrolls back. The cap keeps the cast within int.
        if ((double) highWater < grown)
            highWater = (int) std::min (grown, 2.0e9);

        extent = highWater;
    }

    // Keeps at least 4 beats after the last unghosted note, even when bars are very short.
    return std::max (extent, std::min (e, 1.0e7) + 4.0);
}

float clampRow (float row, float visibleRows, int rowCount) noexcept
{
    float lo = -visibleRows / 4.0f;
    float hi = (float) rowCount - visibleRows + visibleRows / 4.0f;

    // Happens when the view shows more than twice the rows there are. The midpoint centres them,
    // 10 rows in a view of 40 giving -15, and std::clamp needs lo not above hi.
    if (lo > hi)
        lo = hi = (lo + hi) / 2.0f;

    if (! std::isfinite (row))
        return std::isfinite (lo) ? lo : 0.0f;

    return std::clamp (row, lo, hi);
}

std::uint64_t soundingSignature (const std::vector<RollPianoKeys::SoundingPitch>& pitches) noexcept
{
    std::uint64_t h = (std::uint64_t) pitches.size() ^ fnvStart;

    for (const auto& p : pitches)
    {
        // Pitches count in steps of 0.02: 60.0 gives 3000 and 60.02 gives 3001. The clamp below
        // keeps llround within its range.
        const double v = (p.base + p.offset) * 50.0;
        const auto rounded = std::isfinite (v) ? (std::int64_t) std::llround (std::clamp (v, -1.0e15, 1.0e15)) : 0;
        h = (h ^ (std::uint64_t) rounded) * fnvPrime;
    }

    return h;
}

std::vector<ReadoutPitch> readoutPitches (const std::vector<NoteData>& notes, double playPosition,
                                          const std::vector<int>& selectedIds)
{
    std::vector<ReadoutPitch> list;

    if (playPosition >= 0.0)
    {
        // The end is exclusive, so a note ending exactly at the play position is not listed beside
        // the one starting there.
        for (const auto& n : notes)
            if (! n.ghosted && n.start <= playPosition && playPosition < n.start + n.length)
                list.push_back ({ n.exactPitch() + n.pitchOffsetAt (playPosition), n.id, playPosition, false });
    }
    else
    {
        for (const auto& n : notes)
        {
            if (std::find (selectedIds.begin(), selectedIds.end(), n.id) == selectedIds.end())
                continue;

            list.push_back ({ n.exactPitch() + n.pitchOffsetAtT (0.0), n.id, n.start + n.length, true });
        }
    }

    // Lowest first, with equal pitches in note order, so the cut to eight below drops the highest.
    std::stable_sort (list.begin(), list.end(),
                      [] (const ReadoutPitch& a, const ReadoutPitch& b) { return a.pitch < b.pitch; });

    if (list.size() > maxReadouts)
        list.resize (maxReadouts);

    return list;
}
} // namespace RollCanvasQueries

} // namespace velmora::ui

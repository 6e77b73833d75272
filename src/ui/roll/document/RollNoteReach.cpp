/*
 * Finds the notes whose time reach comes near a screen x without testing the whole list. A rebuild
 * sorts the notes into three lists: ordinary spans ordered by start for a binary search, a few
 * very long ones walked in full, and those without a finite reach, which are returned each time. A
 * query first refreshes the index if the notes have changed, then turns x and its margin into a
 * range of beats and merges the matches back into note order.
 */
#include "ui/roll/document/RollNoteReach.h"

#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Extra pixels on each side of a query, so that the float rounding of screen positions never drops a note
constexpr float roundingSlack = 2.0f;

// Spans longer than this many times the median span are checked one by one, so that a few long notes do not
// widen every search
constexpr double longSpanFactor = 4.0;

void widen (double f, double& lo, double& hi) noexcept
{
    if (std::isnan (f))
    {
        // Unknown reach: the note counts as near everywhere
        lo = -std::numeric_limits<double>::infinity();
        hi = std::numeric_limits<double>::infinity();
        return;
    }

    // An infinite value passes through here into lo or hi, and reachOf then reports the note as
    // unbounded.
    lo = std::min (lo, f);
    hi = std::max (hi, f);
}

// Points lie at fractions of the note's length, and the handles are offsets from their point, so a
// handle can reach past the outermost point.
void widenByPoints (const CurvePointList& points, bool withHandles, double& lo, double& hi) noexcept
{
    for (const auto& p : points)
    {
        widen (p.t, lo, hi);

        if (withHandles)
        {
            widen (p.t + p.inX(), lo, hi);
            widen (p.t + p.outX(), lo, hi);
        }
    }
}
} // namespace

//==============================================================================
bool RollNoteReach::reachOf (const NoteData& note, double& lo, double& hi) noexcept
{
    // The reach as fractions of the note's length first
    double fLo = 0.0, fHi = 1.0;
    widenByPoints (note.pitchPoints, true, fLo, fHi);
    widenByPoints (note.pressurePoints, false, fLo, fHi);

    for (const auto& lfo : note.lfos)
    {
        widen (lfo.t0, fLo, fHi);
        widen (lfo.t1, fLo, fHi);
        widenByPoints (lfo.renderedPoints, false, fLo, fHi);
    }

    // The smaller and larger of both ends are taken because a negative length would swap them.
    const double a = note.start + note.length * fLo, b = note.start + note.length * fHi;
    lo = std::min (a, b);
    hi = std::max (a, b);
    // The fractions are checked as well: with an infinite fHi and a length of 0, b is not a
    // number, yet min and max would return the finite a.
    return std::isfinite (lo) && std::isfinite (hi) && std::isfinite (fLo) && std::isfinite (fHi);
}

void RollNoteReach::rebuild (const std::vector<NoteData>& notes)
{
    shortSpans.clear();
    longSpans.clear();
    unbounded.clear();
    firstIndexOfId.clear();
    longestShort = 0.0;

    std::vector<Span> spans;
    spans.reserve (notes.size());
    firstIndexOfId.reserve (notes.size());

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        // emplace keeps the entry already there, so the first note wins when an id occurs twice.
        firstIndexOfId.emplace (notes[(size_t) i].id, i);
        Span s;
        s.index = i;

        if (reachOf (notes[(size_t) i], s.lo, s.hi))
            spans.push_back (s);
        else
            unbounded.push_back (i);
    }

    double limit = 0.0;

    if (! spans.empty())
    {
        std::vector<double> widths;
        widths.reserve (spans.size());

        for (const auto& s : spans)
            widths.push_back (s.hi - s.lo);

        // nth_element puts the median in place without a full sort. Widths 1, 1, 2, 1 and 40 have
        // the median 1, so the limit is 4 and only the span of 40 counts as long.
        const auto middle = widths.begin() + (std::ptrdiff_t) (widths.size() / 2);
        std::nth_element (widths.begin(), middle, widths.end());
        limit = *middle * longSpanFactor;
    }

    for (const auto& s : spans)
    {
        if (s.hi - s.lo > limit)
        {
            longSpans.push_back (s);
        }
        else
        {
            shortSpans.push_back (s);
            longestShort = std::max (longestShort, s.hi - s.lo);
        }
    }

    std::sort (shortSpans.begin(), shortSpans.end(),
               [] (const Span& a, const Span& b) { return a.lo < b.lo || (a.lo == b.lo && a.index < b.index); });
}

void RollNoteReach::update (const std::vector<NoteData>& notes, std::int64_t version)
{
    if (isCurrentFor (notes, version))
        return;

    rebuild (notes);
    built = true;
    builtVersion = version;
    builtData = notes.data();
    builtSize = notes.size();
}

bool RollNoteReach::isCurrentFor (const std::vector<NoteData>& notes, std::int64_t version) const noexcept
{
    // The storage address and size are compared too, so another vector with the same version
    // number does not pass for this one.
    return built && version == builtVersion && notes.data() == builtData && notes.size() == builtSize;
}

std::vector<int> RollNoteReach::near (const std::vector<NoteData>& notes, std::int64_t version,
                                      const RollViewport& view, float x, float margin)
{
    update (notes, version);

    const double ppb = (double) view.getPixelsPerBeat();
    const double reach = (double) std::max (0.0f, margin) + (double) roundingSlack;
    const double fromKeys = (double) x - (double) view.getKeyWidth();
    // At 100 px per beat, scrolled to beat 4 with keys 60 px wide, x 260 and margin 8 give 200 px
    // plus or minus 10, so beats 5.9 to 6.1.
    const double lo = (double) view.getScrollBeat() + (fromKeys - reach) / ppb;
    const double hi = (double) view.getScrollBeat() + (fromKeys + reach) / ppb;
    std::vector<int> found;

    // Written as a negation so that a scale that is not a number is caught too; returning all
    // notes leaves the decision to the caller's exact test.
    if (! (ppb > 0.0) || ! std::isfinite (lo) || ! std::isfinite (hi))
    {
        found.resize (notes.size());

        for (int i = 0; i < (int) notes.size(); ++i)
            found[(size_t) i] = i;

        return found;
    }

    // A short span that starts before lo - longestShort must end before lo, so the search can
    // begin there; the loop stops at the first start beyond hi.
    const auto first = std::lower_bound (shortSpans.begin(), shortSpans.end(), lo - longestShort,
                                         [] (const Span& s, double value) { return s.lo < value; });

    for (auto it = first; it != shortSpans.end() && it->lo <= hi; ++it)
        if (it->hi >= lo)
            found.push_back (it->index);

    for (const auto& s : longSpans)
        if (s.lo <= hi && s.hi >= lo)
            found.push_back (s.index);

    found.insert (found.end(), unbounded.begin(), unbounded.end());
    // The three lists are joined one after the other, so sorting restores the ascending note
    // order.
    std::sort (found.begin(), found.end());
    return found;
}

int RollNoteReach::indexOfId (int noteId) const noexcept
{
    const auto it = firstIndexOfId.find (noteId);
    return it != firstIndexOfId.end() ? it->second : -1;
}

} // namespace velmora::ui

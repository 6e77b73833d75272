/*
 * Turns an equation's text into notes: it samples the curve at even beats, fits the y values to
 * pitches, and writes either one note per sample or one gliding note per unbroken stretch.
 * equationToNotes parses first, borrows buffers through ScratchLoan and hands them to a NoteDrawer
 * that serves that one call. All sampling goes through curveValueAt, which charges one shared
 * budget, so tooSlow can be raised in the first pass or later while a jump is bridged. The range
 * lo..hi must be settled before a y is mapped to a pitch.
 */
#include "model/tools/equation/EquationNotes.h"

#include "model/tools/equation/EquationCommon.h"
#include "model/tools/equation/EquationEval.h"
#include "model/tools/equation/EquationStatements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace velmora::model::EquationGen
{

namespace
{
// Both the smallest step of Notes mode and the length below which a note is dropped. With maxBeats
// it caps Notes mode at 4096 * 64 = 262144 samples, which equals keptSamples.
constexpr double shortestNote = 1.0 / 64.0;
constexpr double glideStep = 1.0 / 48.0;
constexpr double maxBeats = 4096.0;
constexpr std::size_t maxNotes = 4096;
// Twelve halvings bring the gap between two samples down to 1/4096 of its width; a jump still too
// large there counts as a real break.
constexpr int maxBridgeDepth = 12;
constexpr double glideEpsilon = 0.02;

/** The working buffers of one call: a long glide fills some 200,000 samples, and fresh buffers of that size
    cost more in page faults than the thinning itself, so each thread keeps one set from call to call.
*/
struct DrawScratch
{
    std::vector<double> ys;
    std::vector<double> finite;
    std::vector<double> select;
    std::vector<std::pair<double, double>> piece;
    std::vector<std::pair<double, double>> bridge;
    std::vector<std::uint8_t> keep;
    std::vector<double> pitches;
    std::vector<std::pair<int, int>> spans;

    void trimLargerThan (std::size_t count)
    {
        // clear() would keep the capacity, so the buffer is swapped with an empty temporary that
        // takes the memory with it.
        const auto trim = [count] (auto& buffer)
        {
            if (buffer.capacity() > count)
                std::decay_t<decltype (buffer)>().swap (buffer);
        };

        trim (ys);
        trim (finite);
        trim (select);
        trim (piece);
        trim (bridge);
        trim (keep);
        trim (pitches);
        trim (spans);
    }
};

/** The buffer length kept from call to call: a full-length glide's samples with room for its bridges. */
constexpr std::size_t keptSamples = 1u << 18;

/** Lends the thread's scratch to one call; a call made while it is lent (a snap function drawing again) gets
    buffers of its own.
*/
class ScratchLoan
{
public:
    // Flag and buffers both belong to the thread, so no lock is needed, but a loan must end on the
    // thread that began it.
    ScratchLoan()
    {
        if (! lent)
        {
            lent = true;
            borrowed = &threadScratch();
        }
        else
        {
            own = std::make_unique<DrawScratch>();
        }
    }

    ~ScratchLoan()
    {
        // A loan with buffers of its own leaves the flag alone: the outer call is still using the
        // thread's set.
        if (borrowed == nullptr)
            return;

        // A glide of many bridged jumps may grow a buffer far past a full-length sampling: that one is let go
        borrowed->trimLargerThan (keptSamples);
        lent = false;
    }

    ScratchLoan (const ScratchLoan&) = delete;
    ScratchLoan& operator= (const ScratchLoan&) = delete;

    DrawScratch& get() noexcept { return borrowed != nullptr ? *borrowed : *own; }

private:
    static DrawScratch& threadScratch()
    {
        thread_local DrawScratch scratch;
        return scratch;
    }

    static inline thread_local bool lent = false;
    DrawScratch* borrowed = nullptr;
    std::unique_ptr<DrawScratch> own;
};

/** The sampling, fitting and note making of one equationToNotes call. */
class NoteDrawer
{
public:
    NoteDrawer (const Settings& s, const SnapFunction& f, Program& p, DrawScratch& scratch)
        : settings (s)
        , snapFunction (f)
        , program (p)
        , samples (scratch.ys)
        , finite (scratch.finite)
        , selectScratch (scratch.select)
        , piece (scratch.piece)
        , bridge (scratch.bridge)
        , keepScratch (scratch.keep)
        , pitchScratch (scratch.pitches)
        , spanScratch (scratch.spans)
    {
        // The vectors may still hold points of an earlier call, and drawGlides appends to piece
        // before anything else clears it.
        piece.clear();
        bridge.clear();
    }

    Result draw();

private:
    const Settings& settings;
    const SnapFunction& snapFunction;
    Program& program;

    std::int64_t visits = 0;
    bool tooSlow = false;
    double step = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    std::vector<NoteData> notes;
    std::vector<double>& samples; ///< y of every sample, NaN where there is none
    std::vector<double>& finite;
    std::vector<double>& selectScratch;

    // Glide mode
    std::vector<std::pair<double, double>>& piece;
    std::vector<std::pair<double, double>>& bridge;
    bool tooMany = false;
    std::vector<std::uint8_t>& keepScratch; // reused from piece to piece
    std::vector<double>& pitchScratch;
    std::vector<std::pair<int, int>>& spanScratch;

    double curveValueAt (double beat);
    double mapYToPitch (double y) const;
    bool isUsable (double pitch) const;
    double snapPitch (double pitch) const;
    int noteVelocity() const { return juce::jlimit (1, 127, settings.velocity); }

    /** The beat of sample i. */
    double beatAt (std::size_t i) const
    {
        // The min puts the last sample exactly on the end: 1.01 beats in Glide mode give 50
        // samples, and sample 49 would otherwise lie at 49/48 = 1.0208.
        return settings.startBeat + std::min ((double) i * step, settings.lengthBeats);
    }

    bool drawSteps (const std::vector<double>& ys, juce::String& error);
    void drawGlides (const std::vector<double>& ys);
    bool bridgeJump (double t0, double p0, double t1, double p1, int depth);
    void flushGlidePiece();
};

/** The index min(floor((m - 1) p), m - 1) of the percentile p among m sorted values. */
std::size_t indexOfPercentile (std::size_t m, double p)
{
    // For 769 values, 0.05 gives floor(38.4) = 38 and 0.95 gives floor(729.6) = 729. m must be at
    // least 1, or m - 1 wraps around.
    return std::min ((std::size_t) std::floor ((double) (m - 1) * p), m - 1);
}

/** The value that would stand at the percentile's index if the values were sorted ascending. */
double percentileOf (const std::vector<double>& values, double p, std::vector<double>& scratch)
{
    return valueAtRank (values, indexOfPercentile (values.size(), p), scratch);
}

double NoteDrawer::curveValueAt (double beat)
{
    // One budget for the whole call: a costly equation over a long stretch must not hold the window up
    if (tooSlow || visits > drawBudget)
    {
        tooSlow = true;
        return nan;
    }

    double u = beat - settings.startBeat;

    if (! settings.beatsMapping)
        u = u / settings.lengthBeats * (settings.xTo - settings.xFrom);

    const Variables variables { settings.xFrom + u, settings.a, settings.b, settings.c, settings.d };
    const double y = evaluateY (program, variables);
    // evaluateY restarts evalCount each time, so the total for the whole call has to be summed
    // here.
    visits += program.evalCount;

    if (visits > drawBudget)
        tooSlow = true;

    return y;
}

double NoteDrawer::mapYToPitch (double y) const
{
    if (! settings.fitSpan)
        return settings.centre + y * settings.semitonesPerY;

    // A flat curve has no range to divide by and lies on the centre pitch. The NaN test keeps a
    // gap a gap, which the other two formulas do by themselves.
    if (hi - lo < 1e-9)
        return std::isnan (y) ? nan : settings.centre;

    // With the default settings lo maps to 54, the middle to 60 and hi to 66. Values beyond the
    // percentiles run past the span, and isUsable decides about them.
    return settings.centre + ((y - lo) / (hi - lo) - 0.5) * settings.spanSemitones;
}

bool NoteDrawer::isUsable (double pitch) const
{
    // With the default settings the window is 60 plus or minus (6 + 12), so 42 to 78; without
    // fitSpan it is 48 to 72.
    const double halfSpan = (settings.fitSpan ? settings.spanSemitones : 0.0) / 2.0;
    return std::isfinite (pitch) && pitch >= settings.centre - halfSpan - settings.clipSemitones
           && pitch <= settings.centre + halfSpan + settings.clipSemitones && pitch >= 0.0 && pitch <= 127.0;
}

double NoteDrawer::snapPitch (double pitch) const
{
    if (settings.snap == 1)
        return std::round (pitch);

    if (settings.snap == 2 && snapFunction)
    {
        // A snapping that gives no number leaves the pitch where the curve put it
        const double snapped = snapFunction (pitch);
        return std::isfinite (snapped) ? snapped : pitch;
    }

    return pitch;
}

Result NoteDrawer::draw()
{
    Result result;
    const double length = settings.lengthBeats;

    // The negated comparison also catches a NaN length. Equal x ends matter only when the stretch
    // is mapped onto the x range.
    if (! (length > 0.0) || (! settings.beatsMapping && settings.xTo == settings.xFrom))
    {
        result.error = "empty range";
        return result;
    }

    if (! std::isfinite (length) || ! std::isfinite (settings.xFrom) || ! std::isfinite (settings.xTo)
        || ! std::isfinite (settings.startBeat))
    {
        result.error = "range is not a number";
        return result;
    }

    if (length > maxBeats)
    {
        result.error = "too long (4096 beats at most)";
        return result;
    }

    // An infinite step means one note over the whole stretch. NaN and minus infinity give the
    // shortest step, as zero and negative steps do through std::max.
    if (settings.notesMode)
        step = std::isfinite (settings.stepBeats) ? std::max (settings.stepBeats, shortestNote)
                                                  : (settings.stepBeats > 0.0 ? length : shortestNote);
    else
        step = glideStep;

    // 16 beats in steps of 0.5 give 32 samples, one per note start; a glide also needs its end
    // point, so 16 * 48 + 1 = 769. The 1e-9 absorbs a quotient that rounding lifted just above a
    // whole number. When one step covers the stretch, the second sample lies on the end and
    // drawSteps drops it as a note of length 0.
    const auto count = std::max (2, (int) std::ceil (length / step - 1e-9) + (settings.notesMode ? 0 : 1));
    samples.assign ((std::size_t) count, 0.0);

    for (int i = 0; i < count; ++i)
    {
        samples[(std::size_t) i] = curveValueAt (beatAt ((std::size_t) i));

        if (tooSlow)
            break;
    }

    if (tooSlow)
    {
        result.error = "the equation is too slow to draw";
        return result;
    }

    finite.clear();
    finite.reserve (samples.size());

    for (const double y : samples)
        if (std::isfinite (y))
            finite.push_back (y);

    if (finite.empty())
    {
        result.error = "the expression has no value anywhere in this x range";
        return result;
    }

    // The 5th and 95th percentiles, so that single spikes do not squash the curve
    lo = percentileOf (finite, 0.05, selectScratch);
    hi = percentileOf (finite, 0.95, selectScratch);

    // A mostly flat curve can have equal percentiles: with 97 zeros and 3 ones both are 0. The
    // true extremes then give the range 0 to 1.
    if (hi - lo < 1e-9)
    {
        const auto [smallest, largest] = std::minmax_element (finite.begin(), finite.end());
        lo = *smallest;
        hi = *largest;
    }

    if (settings.notesMode)
    {
        if (! drawSteps (samples, result.error))
            return result;
    }
    else
    {
        drawGlides (samples);

        if (tooSlow)
        {
            result.error = "the equation is too slow to draw";
            return result;
        }

        if (tooMany)
        {
            result.error = "too many notes (4096 at most) - try a smaller x range";
            return result;
        }
    }

    if (notes.empty())
    {
        result.error = "no notes: the curve is outside the window everywhere";
        return result;
    }

    result.notes = std::move (notes);
    return result;
}

bool NoteDrawer::drawSteps (const std::vector<double>& ys, juce::String& error)
{
    const double end = settings.startBeat + settings.lengthBeats;

    for (std::size_t i = 0; i < ys.size(); ++i)
    {
        double p = mapYToPitch (ys[i]);

        // The curve's own pitch is tested, before snapping. A snap that lands outside 0..127 is
        // dealt with by the limits below.
        if (std::isnan (ys[i]) || ! isUsable (p))
            continue;

        p = snapPitch (p);

        if (notes.size() >= maxNotes)
        {
            notes.clear();
            error = "too many notes (4096 at most) - use a longer step";
            return false;
        }

        NoteData note;
        // 60.3 becomes pitch 60 with micro 0.3. The remainder is within half a semitone already
        // unless snapping moved p outside 0..127.
        note.pitch = (int) std::lround (juce::jlimit (0.0, 127.0, p));
        note.micro = juce::jlimit (-0.5, 0.5, p - note.pitch);
        note.start = beatAt (i);
        note.length = std::min (end - beatAt (i), step);
        note.velocity = noteVelocity();

        if (note.length >= shortestNote)
            notes.push_back (std::move (note));
    }

    return true;
}

void NoteDrawer::drawGlides (const std::vector<double>& ys)
{
    piece.reserve (ys.size());
    bool hasPrevious = false;
    double previousPitch = 0.0;
    double previousBeat = 0.0;

    for (std::size_t i = 0; i < ys.size() && ! tooSlow; ++i)
    {
        const double p = mapYToPitch (ys[i]);

        if (std::isnan (ys[i]) || ! isUsable (p))
        {
            // A gap ends the piece, and the next usable sample starts a new one with no jump test
            // against what lay before.
            flushGlidePiece();
            hasPrevious = false;
            continue;
        }

        // Both pitches are unsnapped, so a move from one snapped pitch to the next is not taken
        // for a jump.
        if (hasPrevious && settings.breakSemitones > 0.0 && std::abs (p - previousPitch) > settings.breakSemitones)
        {
            bridge.clear();

            // The bridge goes in before the sample itself, which keeps the beats in piece
            // ascending. If bridging fails, its points are not used and the sample begins a new
            // piece.
            if (bridgeJump (previousBeat, previousPitch, beatAt (i), p, 0))
                piece.insert (piece.end(), bridge.begin(), bridge.end());
            else
                flushGlidePiece();
        }

        piece.emplace_back (beatAt (i), snapPitch (p));
        hasPrevious = true;
        previousPitch = p;
        previousBeat = beatAt (i);
    }

    flushGlidePiece();
}

// Tests whether a jump is only a steep stretch of curve by halving the interval until neighbouring
// pitches differ by at most breakSemitones. On a straight line from 60 to 63 with a limit of 1 it
// adds 60.75, 61.5 and 62.25. At a true step one half keeps the whole jump each time, so the depth
// limit ends the search after 12 evaluations.
bool NoteDrawer::bridgeJump (double t0, double p0, double t1, double p1, int depth)
{
    if (std::abs (p1 - p0) <= settings.breakSemitones)
        return true;

    if (depth >= maxBridgeDepth)
        return false;

    const double tm = (t0 + t1) / 2.0;
    const double y = curveValueAt (tm);
    const double pm = mapYToPitch (y);

    if (tooSlow || std::isnan (y) || ! isUsable (pm))
        return false;

    // Left half, midpoint, right half: this order makes the points in bridge ascend in time.
    if (! bridgeJump (t0, p0, tm, pm, depth + 1))
        return false;

    bridge.emplace_back (tm, snapPitch (pm));
    return bridgeJump (tm, pm, t1, p1, depth + 1);
}

void NoteDrawer::flushGlidePiece()
{
    if (notes.size() >= maxNotes)
    {
        tooMany = true;
        piece.clear();
        return;
    }

    const auto count = piece.size();

    // A single sample has no length and makes no note; the division by note.length below relies on
    // this test.
    if (count >= 2 && piece.back().first - piece.front().first >= shortestNote)
    {
        auto& keep = keepScratch;
        keep.assign (count, 0);
        // markDouglasPeucker leaves the ends to its caller. They become the pitch points at 0 and
        // 1 of the note's length.
        keep.front() = 1;
        keep.back() = 1;
        markDouglasPeucker (piece, glideEpsilon, keep, (int) count - 1, spanScratch);

        auto& pitches = pitchScratch;
        pitches.clear();

        for (const auto& point : piece)
            pitches.push_back (point.second);

        // The median: the value at index floor(count / 2) of the sorted pitches
        const double median = valueAtRank (pitches, count / 2, selectScratch);

        NoteData note;
        note.pitch = (int) std::lround (juce::jlimit (0.0, 127.0, median));
        note.start = piece.front().first;
        note.length = piece.back().first - piece.front().first;
        note.velocity = noteVelocity();

        for (std::size_t i = 0; i < count; ++i)
            if (keep[i] != 0)
                note.pitchPoints.emplace_back ((piece[i].first - note.start) / note.length,
                                               piece[i].second - note.pitch);

        notes.push_back (std::move (note));
    }

    piece.clear();
}
} // namespace

Result equationToNotes (const Settings& settings, const SnapFunction& snap)
{
    Result result;

    // The parse is bounded by the text's length limit; only the sampling needs the whole-call budget
    auto program = parseEquation (settings.text);

    if (! program.isUsable())
    {
        result.error = juce::String::fromUTF8 (program.error.c_str());
        return result;
    }

    // Declared before the drawer, which refers to these buffers, so that it is destroyed after it.
    ScratchLoan scratch;
    NoteDrawer drawer (settings, snap, program, scratch.get());
    return drawer.draw();
}

} // namespace velmora::model::EquationGen

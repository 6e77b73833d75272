/*
 * Joins notes into one long note whose pitch curve moves through the pitches of its sources.
 * joinNotesBySettings sorts the notes, splits them into voices if asked and has one note built per
 * voice; connectJoinedNotes is a separate way in that fuses two notes at a chosen curve point.
 * Both measure pitch from the first note's exact pitch and time as a fraction of the joined span,
 * which must therefore be longer than zero. The baked flag is only ever raised here, so it gathers
 * over several voices.
 */
#include "model/tools/JoinEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ModelNamespace.h"
#include "model/notes/curves/CurveEval.h"

namespace velmora::model
{

namespace
{
double joinClamp01 (double v) noexcept { return std::clamp (v, 0.0, 1.0); }

// Keeps made transition points off t 0 and 1, so they can't land on the curve's opening or closing
// point.
double joinClampInner (double v) noexcept { return std::clamp (v, 0.001, 0.999); }

/** The first pitch point's value, 0 without points. */
double joinFirstPointValue (const NoteData& n) noexcept
{
    return n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value;
}

double joinLastPointValue (const NoteData& n) noexcept
{
    return n.pitchPoints.empty() ? 0.0 : n.pitchPoints.back().value;
}

/** The pitch a note sounds at its start: pitch + micro + its first pitch point. */
double joinSoundingStartPitch (const NoteData& n) noexcept { return n.exactPitch() + joinFirstPointValue (n); }

/** The span a join covers, and the re-timing of a note's curve positions onto it. */
struct JoinSpan
{
    double start = 0.0;
    double length = 0.0;

    // Divides by the length, so both builders return early unless it is above 0.
    double tOfBeat (double beat) const noexcept { return (beat - start) / length; }

    /** A point of note n's curve re-timed onto the span (t clamped to 0..1, handle widths scaled). */
    CurvePoint retimed (const NoteData& n, const CurvePoint& p, double valueOffset) const noexcept
    {
        auto q = p;
        q.t = joinClamp01 (tOfBeat (n.start + n.length * p.t));
        q.value = p.value + valueOffset;
        // Handle widths are fractions of their note: 0.4 in a note of 1 beat becomes 0.1 in a span
        // of 4 beats. Heights are pitch or lane values and stay.
        q.setInX (p.inX() * (n.length / length));
        q.setOutX (p.outX() * (n.length / length));
        return q;
    }
};

// Made points are not auto, so joinLastPointIndex counts them as real end points.
CurvePoint joinMadePoint (double t, double value) noexcept
{
    CurvePoint p (t, value);
    p.setBroken (false);
    p.setAuto (false);
    return p;
}

bool joinEventBefore (const JoinEvent& a, const JoinEvent& b) noexcept
{
    // Events at most 0.001 beats apart count as simultaneous and go by kind: start, end, point. A
    // new note is thus active before the old one ends, which avoids a short return to a third note
    // held beneath them, and it is active before its own first point is read.
    if (std::abs (a.time - b.time) > 0.001)
        return a.time < b.time;

    return a.kind < b.kind;
}

/** The pitch curve of the join (the sweep over the starts, ends and pitch points of the sorted notes). */
CurvePointList sweepJoinCurve (const std::vector<NoteData>& notes, const std::vector<double>& offsets,
                               const JoinSpan& span, const JoinSettings& settings, std::uint32_t seed)
{
    std::vector<JoinEvent> events;

    for (int k = 0; k < (int) notes.size(); ++k)
    {
        const auto& n = notes[(std::size_t) k];
        const double off = offsets[(std::size_t) k];
        // The fields are time, value, kind (0 start, 1 end, 2 pitch point), note index and point
        // index, the last being -1 for starts and ends.
        events.push_back ({ n.start, off, 0, k, -1 });
        events.push_back ({ n.start + n.length, off, 1, k, -1 });

        for (int l = 0; l < (int) n.pitchPoints.size(); ++l)
            events.push_back ({ n.start + n.length * n.pitchPoints[(std::size_t) l].t,
                                off + n.pitchPoints[(std::size_t) l].value, 2, k, l });
    }

    std::stable_sort (events.begin(), events.end(), joinEventBefore);

    // Looks at the points of all notes, including those that are not being heard at that time.
    const auto pointEventNear = [&events] (double beat, double within)
    {
        return std::any_of (events.begin(), events.end(),
                            [beat, within] (const JoinEvent& e)
                            { return e.kind == 2 && std::abs (e.time - beat) <= within; });
    };

    std::vector<JoinPoint> points;
    // The sounding notes in order of their starts. The last one is heard; the others wait beneath
    // it.
    std::vector<int> active;
    // The pitch the curve has reached so far, as an offset from the base note. Transitions leave
    // from here.
    double current = offsets.front() + joinFirstPointValue (notes.front());
    double lastTransition = span.start;
    bool first = true;

    // G: the transition towards time x starts d before it, never before the last transition's end plus 0.001
    // beats nor before the joined span, and never after x
    const auto glideStart = [&] (double x, double d)
    { return std::min (std::max (x - d, std::max (lastTransition + 0.001, span.start)), x); };

    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const auto& e = events[i];
        const auto& n = notes[(std::size_t) e.noteIndex];
        const double off = offsets[(std::size_t) e.noteIndex];

        if (e.kind == 0)
        {
            active.push_back (e.noteIndex);

            if (first)
            {
                // A first note with points of its own brings its opening in with its point events,
                // so only a plain one needs a made point.
                if (n.pitchPoints.empty())
                {
                    points.push_back ({ joinMadePoint (span.tOfBeat (e.time), off), false });
                    current = off;
                }
            }
            else if (std::abs (off - current) > 0.01)
            {
                const double x = e.time;
                // The event's place in the sorted list picks the random length, so the same notes
                // and seed give the same curve again.
                const double d = joinTransitionFor (settings, (std::uint32_t) i, seed);
                const double g = glideStart (x, d);
                const double tg = span.tOfBeat (g);

                // Holds the old pitch until the glide begins. Take pitch 60 on beats 0 to 1 and 64
                // on beats 1 to 2 with d = 0.25: the hold lies at beat 0.75, t 0.375, value 0, and
                // the arrival below at t 0.5, value 4. A source point close to g already shapes
                // the curve there, so the hold is left out.
                if (tg > 0.001 && tg < 0.999 && ! pointEventNear (g, std::max (d / 2.0, 0.005)))
                    points.push_back ({ joinMadePoint (joinClampInner (tg), current), false });

                // A note whose first point lies within 0.05 beats of its start brings its own
                // arrival, and a second one beside it would be redundant.
                const bool firstPointAtStart =
                    ! n.pitchPoints.empty() && std::abs (n.start + n.length * n.pitchPoints.front().t - x) <= 0.05;

                if (! firstPointAtStart)
                    points.push_back ({ joinMadePoint (joinClampInner (span.tOfBeat (x)), off), false });

                current = off;
                // Later glides can't reach back past this arrival.
                lastTransition = x;
            }
        }
        else if (e.kind == 1)
        {
            // Erased by value, because an older note may end while a newer one still sounds above
            // it.
            if (auto found = std::find (active.begin(), active.end(), e.noteIndex); found != active.end())
                active.erase (found);

            if (! active.empty())
            {
                // When the heard note ends over a held one, the curve goes back to the held note's
                // offset. With 60 on beats 0 to 4 and 67 on beats 1 to 2, it returns from 7 to 0
                // at beat 2. If a covered note ends, the heard one is still last, so normally
                // nothing changes.
                const double remaining = offsets[(std::size_t) active.back()];

                if (std::abs (remaining - current) > 0.01)
                {
                    const double x = e.time;
                    const double d = joinTransitionFor (settings, (std::uint32_t) i, seed);
                    const double g = glideStart (x, d);

                    if (! pointEventNear (g, 0.05))
                        points.push_back ({ joinMadePoint (joinClampInner (span.tOfBeat (g)), current), false });

                    if (! pointEventNear (x, 0.05))
                        points.push_back ({ joinMadePoint (joinClampInner (span.tOfBeat (x)), remaining), false });

                    current = remaining;
                    lastTransition = x;
                }
            }
        }
        else
        {
            // Only the latest note still sounding shapes the curve; points of notes covered by it
            // are dropped.
            const bool sounding = ! active.empty() && active.back() == e.noteIndex;

            if (sounding && e.pointIndex >= 0 && e.pointIndex < (int) n.pitchPoints.size())
            {
                auto p = span.retimed (n, n.pitchPoints[(std::size_t) e.pointIndex], off);
                p.t = joinClamp01 (span.tOfBeat (e.time));
                points.push_back ({ p, true });
                current = p.value;
            }
        }

        first = false;
    }

    // Carries the last pitch to the end of the span, so the curve always has a point at t 1 before
    // the thinning below.
    points.push_back ({ joinMadePoint (1.0, current), false });

    std::stable_sort (points.begin(), points.end(),
                      [] (const JoinPoint& a, const JoinPoint& b) { return a.point.t < b.point.t; });

    // Points closer than 0.001 in t: a made point gives way (the earlier one first); two source points both stay
    std::vector<JoinPoint> kept;

    for (std::size_t i = 0; i < points.size(); ++i)
    {
        auto p = points[i];

        // Each point is compared with its next neighbour only. For a made point at 0.5, a source
        // point at 0.5005 and a made one at 0.501, the first gives way and the source point then
        // removes the third.
        if (i + 1 < points.size() && points[i + 1].point.t - p.point.t < 0.001)
        {
            if (! p.fromSource)
                continue;

            if (! points[i + 1].fromSource)
            {
                kept.push_back (p);
                // Steps over the made neighbour, which is dropped.
                ++i;
                continue;
            }
        }

        kept.push_back (p);
    }

    CurvePointList curve;

    for (const auto& p : kept)
        curve.push_back (p.point);

    return curve;
}

/** One lane (0 pressure, 1 slide, 2 pan) gathered over the notes that edited it; false when none did. */
bool mergeJoinLane (const std::vector<NoteData>& notes, const JoinSpan& span, int lane, CurvePointList& out)
{
    const auto edited = [lane] (const NoteData& n) { return n.isLaneEdited (lane); };

    bool anyEdited = false;
    // Cleared on entry, so a caller can pass the same list for each lane in turn.
    out.clear();

    for (const auto& n : notes)
    {
        const auto& lanePoints = n.lanePoints (lane);

        // Notes with an unedited lane add nothing, and the curve runs across their time from the
        // points around them.
        if (! edited (n) || lanePoints.empty())
            continue;

        anyEdited = true;

        for (const auto& p : lanePoints)
            out.push_back (span.retimed (n, p, 0.0));
    }

    if (! anyEdited || out.empty())
        return false;

    sortByT (out);

    // Holds the first and last values out to the edges. If the only edited points lie between t
    // 0.5 and 0.8, the lane still gets points at 0 and 1.
    if (out.front().t > 0.001)
        out.insert (out.begin(), CurvePoint (0.0, out.front().value));

    if (out.back().t < 0.999)
        out.push_back (CurvePoint (1.0, out.back().value));

    return true;
}
} // namespace

//==============================================================================
const char* lengthStopLabel (int index) noexcept
{
    return index >= 0 && index < (int) joinLengthStops.size() ? joinLengthStops[(std::size_t) index].label : "?";
}

int nearestJoinStep (double length) noexcept
{
    int best = 0;

    for (int k = 1; k < (int) joinLengthStops.size(); ++k)
        if (std::abs (joinLengthStops[(std::size_t) best].length - length)
            > std::abs (joinLengthStops[(std::size_t) k].length - length))
            best = k;

    return best;
}

double joinTransitionFor (const JoinSettings& settings, std::uint32_t eventIndex, std::uint32_t seed) noexcept
{
    if (! settings.randomize)
        return settings.transitionLength;

    // A fixed hash instead of a random generator: the length depends only on the event index and
    // the seed, and unsigned overflow wraps by definition.
    std::uint32_t h = (eventIndex * 0x9E3779B1u) ^ seed;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    // The low 16 bits become a fraction from 0 to 1, both included: 0 gives randomMin and 0xFFFF
    // gives randomMax.
    return settings.randomMin + (settings.randomMax - settings.randomMin) * (double) (h & 0xFFFFu) / 65535.0;
}

std::uint32_t joinVoiceSeed (int voice, int joinSeed) noexcept
{
    // Gives each voice its own seed, as event indexes start at 0 in every voice and would
    // otherwise repeat the same lengths. The + 1 keeps voice 0 from multiplying to 0.
    return ((std::uint32_t) (voice + 1) * 0x9E3779B9u) ^ (std::uint32_t) joinSeed;
}

void sortNotesForJoin (std::vector<NoteData>& notes)
{
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteData& a, const NoteData& b)
                      { return a.start != b.start ? a.start < b.start : a.pitch < b.pitch; });
}

//==============================================================================
std::optional<NoteData> buildJoinedNote (std::vector<NoteData> notes, const JoinSettings& settings, std::uint32_t seed,
                                         bool& baked)
{
    // Stable, so notes with equal starts keep the caller's order; after sortNotesForJoin the
    // lowest of the earliest notes becomes the base.
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });

    if (notes.size() < 2)
        return std::nullopt;

    JoinSpan span;
    span.start = notes.front().start;
    double end = -std::numeric_limits<double>::infinity();

    for (const auto& n : notes)
    {
        span.start = std::min (span.start, n.start);
        // The latest end need not belong to the last note, since a long early note can outlast it.
        end = std::max (end, n.start + n.length);
    }

    span.length = end - span.start;

    // Written as a negation so that a NaN length is refused too.
    if (! (span.length > 0.0))
        return std::nullopt;

    const auto& base = notes.front();
    std::vector<double> offsets;

    for (const auto& n : notes)
        offsets.push_back (n.exactPitch() - base.exactPitch());

    // The layers decide first: baking them rewrites the copies' lanes that are merged below
    bool bakedHere = false;
    auto layers = mergeJoinedExprLayers (notes, span.length, bakedHere);
    baked = baked || bakedHere;

    NoteData joined;
    joined.pitch = base.pitch;
    joined.micro = base.micro;
    joined.start = span.start;
    joined.length = span.length;
    joined.pitchPoints = sweepJoinCurve (notes, offsets, span, settings, seed);

    CurvePointList lane;

    if (mergeJoinLane (notes, span, 0, lane))
    {
        // The edited flag goes with the points; a lane that no source edited keeps the state of a
        // fresh note.
        joined.pressurePoints = lane;
        joined.pressureEdited = true;
    }

    if (mergeJoinLane (notes, span, 1, lane))
    {
        joined.slidePoints = lane;
        joined.slideEdited = true;
    }

    if (mergeJoinLane (notes, span, 2, lane))
    {
        joined.panPoints = lane;
        joined.panEdited = true;
    }

    if (! layers.empty())
    {
        joined.exprLayers = std::move (layers);
        joined.refreshVelocityLayer();
    }

    // Pitch LFOs stay LFOs, re-timed onto the span and raised by their note's offset; the caller fits them anew
    // onto the joined curve
    for (std::size_t k = 0; k < notes.size(); ++k)
    {
        const auto& n = notes[k];

        if (! (n.length > 0.0))
            continue;

        // Works on a copy, as the values are changed before the LFO is moved into the joined note.
        for (auto lfo : n.lfos)
        {
            lfo.t0 = joinClamp01 (span.tOfBeat (n.start + n.length * lfo.t0));
            lfo.t1 = joinClamp01 (span.tOfBeat (n.start + n.length * lfo.t1));
            lfo.p0 += offsets[k];
            lfo.p1 += offsets[k];
            // The anchors were indexes into the source note's own curve and mean nothing in the
            // new one.
            lfo.ai0 = -1;
            lfo.ai1 = -1;

            for (auto& p : lfo.renderedPoints)
                p = span.retimed (n, p, offsets[k]);

            joined.lfos.push_back (std::move (lfo));
        }
    }

    joined.velocity = base.velocity;
    // The attack comes from the first note and the release from the one that starts last, even if
    // another ends later.
    joined.releaseVelocity = notes.back().releaseVelocity;
    joined.copyLookFrom (base);

    // Refreshed again, because the velocity was not yet set at the first refresh.
    if (! joined.exprLayers.empty())
        joined.refreshVelocityLayer();

    return joined;
}

//==============================================================================
int joinLastPointIndex (const NoteData& note) noexcept
{
    const int last = (int) note.pitchPoints.size() - 1;

    // An auto point at the end is passed over if another point comes before it. A single point
    // counts even if auto, and a note without points gives -1, which connectJoinedNotes refuses as
    // j.
    if (last >= 1 && note.pitchPoints.back().isAuto())
        return last - 1;

    return last;
}

std::optional<ConnectedJoin> connectJoinedNotes (const NoteData& e, const NoteData& f, int j, bool& baked)
{
    // Both sides need a point to fuse: point j of e and the first point of f.
    if (j < 0 || j >= (int) e.pitchPoints.size() || f.pitchPoints.empty())
        return std::nullopt;

    JoinSpan span;
    span.start = e.start;
    // Runs from the start of e to the end of f, wherever e itself ends.
    span.length = f.start + f.length - e.start;

    if (! (span.length > 0.0))
        return std::nullopt;

    const double offset = f.exactPitch() - e.exactPitch();
    const auto& ej = e.pitchPoints[(std::size_t) j];
    const auto& f0 = f.pitchPoints.front();
    // The two points meet halfway in time and pitch. Let e span beats 0 to 1 with its point at t
    // 1, and f span 1.5 to 2.5 with its first point at t 0, both of value 0, and the offset be 4.
    // The joint then lies at beat 1.25 with value 2, which is t 0.5 of the 2.5-beat span.
    const double jointTime = ((e.start + e.length * ej.t) + (f.start + f.length * f0.t)) / 2.0;
    const double jointValue = (ej.value + offset + f0.value) / 2.0;

    // Re-timed without the clamp: the curve runs across the whole span
    const auto retime = [&span] (const NoteData& n, CurvePoint p, double valueOffset)
    {
        p.t = span.tOfBeat (n.start + n.length * p.t);
        p.value += valueOffset;
        p.setInX (p.inX() * (n.length / span.length));
        p.setOutX (p.outX() * (n.length / span.length));
        return p;
    };

    // Copies, because merging the layers may rewrite the notes' lanes; the lanes below must be
    // read from this pair and not from e and f.
    std::vector<NoteData> pair { e, f };
    bool bakedHere = false;
    auto layers = mergeJoinedExprLayers (pair, span.length, bakedHere);
    baked = baked || bakedHere;

    ConnectedJoin result;
    auto& joined = result.note;
    result.jointT = span.tOfBeat (jointTime);
    joined.pitch = e.pitch;
    joined.micro = e.micro;
    joined.start = span.start;
    joined.length = span.length;

    // Point j itself is left out here, and f's first point further down, since the joint replaces
    // both. Points of e after j are dropped.
    for (int i = 0; i < j; ++i)
        joined.pitchPoints.push_back (retime (pair[0], pair[0].pitchPoints[(std::size_t) i], 0.0));

    joined.pitchPoints.push_back (joinMadePoint (result.jointT, jointValue));

    for (std::size_t i = 1; i < pair[1].pitchPoints.size(); ++i)
        joined.pitchPoints.push_back (retime (pair[1], pair[1].pitchPoints[i], offset));

    sortByT (joined.pitchPoints);

    CurvePointList lane;

    if (mergeJoinLane (pair, span, 0, lane))
    {
        joined.pressurePoints = lane;
        joined.pressureEdited = true;
    }

    if (mergeJoinLane (pair, span, 1, lane))
    {
        joined.slidePoints = lane;
        joined.slideEdited = true;
    }

    if (mergeJoinLane (pair, span, 2, lane))
    {
        joined.panPoints = lane;
        joined.panEdited = true;
    }

    joined.copyLookFrom (e);
    // These come after copyLookFrom so that they end up false whatever e had.
    joined.ghosted = false;
    joined.solo = false;
    joined.designDefault = false;
    joined.exprLayers = std::move (layers);
    joined.velocity = e.velocity;
    // Needs the layers and the velocity in place, so it follows both.
    joined.refreshVelocityLayer();
    joined.releaseVelocity = f.releaseVelocity;

    const int lastIndex = (int) joined.pitchPoints.size() - 1;
    const auto anchor = [j, lastIndex] (int index, bool fromF)
    {
        if (index < 0)
            return -1;

        // The new list holds e's points 0 to j - 1, then the joint at j, then the rest of f. An
        // index of f therefore moves up by j, so with j = 2 its point 1 becomes 3 and its point 0
        // the joint. An index of e beyond j falls back to the joint.
        return std::min (fromF ? index + j : std::min (index, j), lastIndex);
    };

    for (std::size_t k = 0; k < pair.size(); ++k)
    {
        const auto& n = pair[k];
        const double valueOffset = k == 0 ? 0.0 : offset;

        for (auto lfo : n.lfos)
        {
            lfo.t0 = joinClamp01 (span.tOfBeat (n.start + n.length * lfo.t0));
            lfo.t1 = joinClamp01 (span.tOfBeat (n.start + n.length * lfo.t1));
            lfo.p0 += valueOffset;
            lfo.p1 += valueOffset;
            lfo.ai0 = anchor (lfo.ai0, k == 1);
            lfo.ai1 = anchor (lfo.ai1, k == 1);

            for (auto& p : lfo.renderedPoints)
                p = retime (n, p, valueOffset);

            joined.lfos.push_back (std::move (lfo));
        }
    }

    return result;
}

//==============================================================================
std::vector<std::vector<NoteData>> assignJoinVoices (const std::vector<NoteData>& sortedNotes)
{
    struct Voice
    {
        std::vector<NoteData> notes;
        double endTime = 0.0;
        double lastPitch = 0.0;
        double lastLength = 0.0;
    };

    std::vector<Voice> voices;
    // The price of a new voice, weighed against semitones of leap plus beats of silence.
    constexpr double openCost = 14.0;
    std::size_t next = 0;

    while (next < sortedNotes.size())
    {
        // The onset group: the first remaining note and every note starting at most 0.02 beats after it
        const double groupStart = sortedNotes[next].start;
        std::vector<const NoteData*> group;

        // Measured from the group's first note and not from the previous one, so a slow strum
        // can't stretch the group without limit.
        while (next < sortedNotes.size() && sortedNotes[next].start <= groupStart + 0.02)
            group.push_back (&sortedNotes[next++]);

        std::stable_sort (group.begin(), group.end(),
                          [] (const NoteData* a, const NoteData* b)
                          { return joinSoundingStartPitch (*a) < joinSoundingStartPitch (*b); });

        std::vector<int> candidates;

        for (int v = 0; v < (int) voices.size(); ++v)
        {
            const auto& voice = voices[(std::size_t) v];

            // A voice is free even if its last note overlaps the group a little: 0.2 beats after a
            // note of 1 beat, and 0.25 at most after longer ones.
            if (voice.endTime <= groupStart + std::clamp (0.2 * voice.lastLength, 0.02, 0.25))
                candidates.push_back (v);
        }

        // Both lists now rise in pitch. The matching below only moves forward through each, so
        // voices carried on in the same group keep their order and don't cross.
        std::stable_sort (candidates.begin(), candidates.end(),
                          [&voices] (int a, int b)
                          { return voices[(std::size_t) a].lastPitch < voices[(std::size_t) b].lastPitch; });

        const int k = (int) group.size(), j = (int) candidates.size();

        enum Move
        {
            skip,
            open,
            carry
        };

        // Entry [a][b] is the lowest cost of placing the first a notes with only the first b free
        // voices to choose from. Row 0 stays 0, as leaving a voice unused is free.
        std::vector<std::vector<double>> cost ((std::size_t) k + 1, std::vector<double> ((std::size_t) j + 1, 0.0));
        std::vector<std::vector<Move>> move ((std::size_t) k + 1, std::vector<Move> ((std::size_t) j + 1, skip));

        for (int a = 1; a <= k; ++a)
        {
            // Without free voices, each note has to open its own.
            cost[(std::size_t) a][0] = cost[(std::size_t) a - 1][0] + openCost;
            move[(std::size_t) a][0] = open;
        }

        for (int a = 1; a <= k; ++a)
            for (int b = 1; b <= j; ++b)
            {
                const auto& note = *group[(std::size_t) a - 1];
                const auto& voice = voices[(std::size_t) candidates[(std::size_t) b - 1]];
                const double skipCost = cost[(std::size_t) a][(std::size_t) b - 1];
                const double openHere = cost[(std::size_t) a - 1][(std::size_t) b] + openCost;
                // The leap runs from the pitch where the voice ended to the pitch where the note
                // begins, bends included; an overlap costs nothing extra. From 60 to 64 without a
                // gap costs 4 and beats a new voice at 14, while a leap to 76 costs 16 and does
                // not.
                const double carryCost = cost[(std::size_t) a - 1][(std::size_t) b - 1]
                                         + std::abs (joinSoundingStartPitch (note) - voice.lastPitch)
                                         + std::max (0.0, note.start - voice.endTime);
                auto& c = cost[(std::size_t) a][(std::size_t) b];
                auto& m = move[(std::size_t) a][(std::size_t) b];

                c = skipCost;
                m = skip;

                if (openHere < c)
                {
                    c = openHere;
                    m = open;
                }

                // Strictly cheaper than both, so a single leap costing exactly 14 opens a new
                // voice.
                if (carryCost < skipCost && carryCost < openHere)
                {
                    c = carryCost;
                    m = carry;
                }
            }

        std::vector<int> assigned ((std::size_t) k, -1);

        // Walks back from the full table to find which choices led to the lowest cost. Notes that
        // no voice carries keep -1.
        for (int a = k, b = j; a > 0;)
        {
            const auto m = move[(std::size_t) a][(std::size_t) b];

            if (m == carry)
            {
                assigned[(std::size_t) a - 1] = candidates[(std::size_t) b - 1];
                --a;
                --b;
            }
            else if (m == open || b == 0)
            {
                --a;
            }
            else
            {
                --b;
            }
        }

        for (int a = 0; a < k; ++a)
        {
            const auto& note = *group[(std::size_t) a];
            int v = assigned[(std::size_t) a];

            if (v < 0)
            {
                v = (int) voices.size();
                voices.emplace_back();
            }

            // Taken after emplace_back, which may move the vector's storage and leave an earlier
            // reference dangling.
            auto& voice = voices[(std::size_t) v];
            voice.notes.push_back (note);
            voice.endTime = note.start + note.length;
            // The pitch at the end of the note's bend, which is what the next leap is measured
            // from.
            voice.lastPitch = note.exactPitch() + joinLastPointValue (note);
            voice.lastLength = note.length;
        }
    }

    std::vector<std::vector<NoteData>> result;

    for (auto& voice : voices)
        result.push_back (std::move (voice.notes));

    return result;
}

//==============================================================================
std::vector<JoinedVoice> joinNotesBySettings (std::vector<NoteData> notes, const JoinSettings& settings, bool& baked)
{
    sortNotesForJoin (notes);
    std::vector<JoinedVoice> result;

    // Fewer than two notes give an empty result, even in the voice mode.
    if (notes.size() < 2)
        return result;

    const auto idsOf = [] (const std::vector<NoteData>& list)
    {
        std::vector<int> ids;

        for (const auto& n : list)
            ids.push_back (n.id);

        return ids;
    };

    if (! settings.smartVoices)
    {
        // buildJoinedNote takes its own copy of the list, so the ids can still be read from notes
        // afterwards.
        if (auto joined = buildJoinedNote (notes, settings, (std::uint32_t) settings.seed, baked))
            result.push_back ({ std::move (*joined), true, idsOf (notes) });

        return result;
    }

    const auto voices = assignJoinVoices (notes);

    for (int v = 0; v < (int) voices.size(); ++v)
    {
        const auto& voice = voices[(std::size_t) v];

        // A voice of one note passes through unchanged with the flag false. Longer voices give one
        // joined note and the ids of all their sources; one that can't be built adds no entry.
        if (voice.size() == 1)
            result.push_back ({ voice.front(), false, idsOf (voice) });
        else if (auto joined = buildJoinedNote (voice, settings, joinVoiceSeed (v, settings.seed), baked))
            result.push_back ({ std::move (*joined), true, idsOf (voice) });
    }

    return result;
}

} // namespace velmora::model

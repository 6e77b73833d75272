#include "model/arrangement/TriggerWindows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

NoteData TriggerEmittedNote::toNote() const
{
    NoteData note = source;
    note.start = start;
    note.originStart = sourceStart;
    note.gateEnd = gateEnd;
    note.id = id;
    return note;
}

namespace
{
constexpr double tiny = 1.0e-6;
constexpr double heldOn = 1.0e9;
constexpr double startTolerance = 0.001;

/** Repeats never look further than this many passes ahead, whatever the block. */
constexpr double passIndexLimit = 1.0e15;

int keyOf (const NoteData& note) noexcept { return std::clamp (note.pitch, 0, 127); }

/** What the tie pre-pass learns per key. Left unset until filled (a block with a standing plan reads the plan's
    tables instead).
*/
struct TieTables
{
    std::array<bool, 128> held; ///< a note of the key runs over the window end
    std::array<double, 128> latest; ///< the latest window-relative end of a note over the loop-back point
    double latestOfAll;

    void clear() noexcept
    {
        held.fill (false);
        latest.fill (-1.0);
        latestOfAll = -1.0;
    }
};

/** The notes a schedule reads: all of them, or those at the given indices (in list order). */
struct NoteSelection
{
    notestore::NoteListView notes;
    const int* indices;
    int count;

    const NoteData& operator[] (int i) const noexcept
    {
        return indices != nullptr ? notes[(size_t) indices[i]] : notes[(size_t) i];
    }
};

void fillTieTables (TieTables& tables, const NoteSelection& selection, double S, double H, double loopBack)
{
    tables.clear();

    const double m = H - tiny;
    const double o = (H - loopBack <= tiny ? 0.0 : loopBack) + tiny;

    for (int i = 0; i < selection.count; ++i)
    {
        const auto& note = selection[i];
        const double x = note.start, d = note.length;

        if (note.ghosted || x + d <= S + startTolerance || x >= S + H)
            continue;

        const double h = std::max (S, x) - S;
        const double e = d - std::max (S - x, 0.0) + h;
        const int key = keyOf (note);

        if (h < m && e >= m)
            tables.held[(size_t) key] = true;

        if (h <= o && e > o)
        {
            tables.latest[(size_t) key] = std::max (tables.latest[(size_t) key], e);
            tables.latestOfAll = std::max (tables.latestOfAll, e);
        }
    }
}

/** One pass of a windowed schedule. */
struct Pass
{
    std::int64_t index;
    double base, end, loopBack;
};

/** The loop section and where repeats restart inside the window (window-relative). */
struct LoopSection
{
    double length, loopBack;
};

LoopSection loopSectionOf (const TriggerWindow& window) noexcept
{
    if (window.length - window.loopBack <= tiny)
        return { window.length, 0.0 };

    return { window.length - window.loopBack, window.loopBack };
}

/** The passes of a window of positive length that can sound in the block [from, to). */
struct PassList
{
    std::array<Pass, 8> passes {};
    int numPasses = 0;
    bool repeatsCounted = false; ///< the repeats' range was worked out (kStart, kEnd)
    std::int64_t kStart = 1, kEnd = 0;
};

PassList passesOf (const TriggerWindow& window, double from, double to, bool tie, double latestOfAll) noexcept
{
    PassList list;
    const double H = window.length;
    const auto section = loopSectionOf (window);
    const double t = section.length, b = section.loopBack;

    // Which repeat passes can touch the block: at most five, or six when a tied note may still be sounding
    // from the pass before.
    const double u = window.start + H;

    if (window.looping && t > tiny && u < to)
    {
        const double A = std::clamp (std::floor ((from - u) / t), -passIndexLimit, passIndexLimit);
        const double last = std::clamp (std::ceil ((to - u) / t) + 1.0, -passIndexLimit, passIndexLimit);
        list.kStart = (std::int64_t) (tie && A > 0.0 ? std::max (1.0, A) : std::max (1.0, A + 1.0));
        list.kEnd = (std::int64_t) std::min (last, A > 0.0 ? A + 5.0 : 5.0);
        list.repeatsCounted = true;
    }

    // The passes that can sound in the block: none starts at or after its end, and none whose every copy ends
    // by its start (a tied copy may run a loop section past its pass, or on for good).
    const bool heldForGood = tie && latestOfAll >= H - tiny;
    const auto mayPlay = [&] (const Pass& pass)
    {
        const double lastEnd = ! tie ? pass.end : heldForGood ? heldOn : pass.end + t;
        return pass.base < to && lastEnd > from;
    };

    if (const Pass first { 0, window.start, window.start + H, 0.0 }; mayPlay (first))
        list.passes[(size_t) list.numPasses++] = first;

    for (auto k = list.kStart; k <= list.kEnd && list.numPasses < (int) list.passes.size(); ++k)
        if (const Pass pass { k, u + (double) (k - 1) * t, u + (double) k * t, b }; mayPlay (pass))
            list.passes[(size_t) list.numPasses++] = pass;

    return list;
}

/** Where the notes of a block stop being the same: the earliest start of a note not yet sounding by the block's
    end, and the earliest end of a note sounding in it.
*/
struct Reach
{
    double nextStart = std::numeric_limits<double>::infinity();
    double firstEnd = std::numeric_limits<double>::infinity();
};

struct Schedule
{
    int slot;
    const TriggerWindow& window;
    double from, to;
    bool tie;
    double loopSection, loopBack; ///< the repeats' section and where they restart (window-relative)
    const bool* held; ///< the tie tables by key
    const double* latest;
    TriggerNoteEmitter& emitter;
    TriggerTrace* trace;
    Reach& reach;

    void emit (const NoteData& note, double sourceStart, double start, double gate, double end, std::int64_t pass) const
    {
        const TriggerEmittedNote out { note, start, sourceStart, gate, end, pass, triggerNoteId (slot, pass, note.id) };

        if (trace != nullptr)
        {
            char line[200];
            std::snprintf (line, sizeof (line), "  TRIG emit slot=%d k=%lld note=%d appearAt=%.4f gateEnd=%.4f id=%d",
                           slot, (long long) pass, note.pitch, start, gate, out.id);
            trace->write (line);
        }

        emitter.emit (out);
    }

    /** A note (head g, window-relative start and end) in one pass of a window of positive length. */
    void emitInPass (const NoteData& note, double g, double relStart, double relEnd, const Pass& pass) const
    {
        const double H = window.length;
        const double b = pass.loopBack;

        if (b >= relEnd || relStart >= H)
            return;

        // A copy that would start at or after the block's end plays nothing in it.
        const double appear = pass.base + std::max (relStart - b, 0.0);
        const double start = std::max (window.appearFloor, appear);

        if (start >= to)
        {
            reach.nextStart = std::min (reach.nextStart, start);
            return;
        }

        const int key = keyOf (note);

        if (tie && pass.index > 0 && relStart <= b + tiny && held[key])
            return;

        const double sourceStart = appear - (std::max (b - relStart, 0.0) + g);
        double gate = pass.end;
        double end = std::min (pass.end, sourceStart + note.length);
        const double keyLatest = latest[key];

        if (tie && relStart < H - tiny && relEnd >= H - tiny && keyLatest >= 0.0)
            // A tied note sounds on into the next pass, which restarts at the loop-back point, for as long as
            // the note over that point lasts.
            gate = end = keyLatest >= H - tiny ? heldOn : pass.end + std::min (keyLatest - loopBack, loopSection);

        if (end > from)
        {
            reach.firstEnd = std::min (reach.firstEnd, end);
            emit (note, sourceStart, start, gate, end, pass.index);
        }
    }
};

void scheduleSelection (int slot, const TriggerWindow& window, const NoteSelection& selection, double from, double to,
                        bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace, TriggerWindowPlan* plan,
                        std::uint64_t generation, TriggerScheduleStanding* standing);
} // namespace

void TriggerWindowPlan::reserve (int numNotes)
{
    if (numNotes <= capacity)
        return;

    for (auto& kind : kinds)
    {
        kind.spans.resize ((size_t) numNotes);
        kind.unbounded.resize ((size_t) numNotes);
    }

    picks.resize ((size_t) numNotes * 8);
    capacity = numNotes;
    valid = false;
}

/** The plan's work, with the schedule's own types. */
struct TriggerWindowPlanAccess
{
    static constexpr double slack = 1.0e-7; // the spans are bounds; the pass itself decides

    static bool fits (const TriggerWindowPlan& plan, std::uint64_t generation, const TriggerWindow& w, bool tie)
    {
        return plan.valid && plan.generation == generation && plan.sourceBeat == w.sourceBeat && plan.length == w.length
               && plan.loopBack == w.loopBack && plan.looping == w.looping && plan.tied == tie;
    }

    static const bool* held (const TriggerWindowPlan& plan) noexcept { return plan.held.data(); }
    static const double* latest (const TriggerWindowPlan& plan) noexcept { return plan.latest.data(); }
    static double latestOfAll (const TriggerWindowPlan& plan) noexcept { return plan.latestOfAll; }

    /** Where each note can sound in a first pass (kind 0) and in a repeat (kind 1), by the pass's own rules. */
    static void build (TriggerWindowPlan& plan, std::uint64_t generation, const TriggerWindow& w, bool tie,
                       const NoteSelection& selection, const TieTables& tables, double loopSection, double loopBack)
    {
        const double S = w.sourceBeat, H = w.length;
        const bool repeats = w.looping && loopSection > tiny;

        for (auto& kind : plan.kinds)
        {
            kind.numSpans = kind.numUnbounded = 0;
            kind.widest = 0.0;
        }

        for (int i = 0; i < selection.count; ++i)
        {
            const auto& note = selection[i];
            const double x = note.start, d = note.length;

            if (x + d <= S + startTolerance || x >= S + H)
                continue;

            const double g = std::max (S - x, 0.0);
            const double relStart = std::max (S, x) - S;
            const double relEnd = d - g + relStart;
            const int key = keyOf (note);
            const double latest = tables.latest[(size_t) key];
            const bool extends = tie && relStart < H - tiny && relEnd >= H - tiny && latest >= 0.0;

            for (int k = 0; k < (repeats ? 2 : 1); ++k)
            {
                const double b = k == 0 ? 0.0 : loopBack;
                const double passLength = k == 0 ? H : loopSection;

                if (b >= relEnd || relStart >= H)
                    continue;

                if (k > 0 && tie && relStart <= b + tiny && tables.held[(size_t) key])
                    continue;

                auto& kind = plan.kinds[(size_t) k];
                const double from = std::max (relStart - b, 0.0);

                if (extends && latest >= H - tiny)
                {
                    kind.unbounded[(size_t) kind.numUnbounded++] = { from, heldOn, i };
                    continue;
                }

                const double to = extends ? passLength + std::min (latest - loopBack, loopSection)
                                          : std::min (passLength, relEnd - b);
                kind.spans[(size_t) kind.numSpans++] = { from, to, i };
                kind.widest = std::max (kind.widest, to - from);
            }
        }

        for (auto& kind : plan.kinds)
            std::sort (kind.spans.begin(), kind.spans.begin() + kind.numSpans,
                       [] (const TriggerWindowPlan::Span& a, const TriggerWindowPlan::Span& b)
                       { return a.from < b.from || (a.from == b.from && a.ordinal < b.ordinal); });

        plan.held = tables.held;
        plan.latest = tables.latest;
        plan.latestOfAll = tables.latestOfAll;
        plan.generation = generation;
        plan.sourceBeat = S;
        plan.length = H;
        plan.loopBack = w.loopBack;
        plan.looping = w.looping;
        plan.tied = tie;
        plan.valid = true;
    }

    /** The notes near the block in each pass, then each in note order and pass order, as a full read would. */
    static void emitPicks (TriggerWindowPlan& plan, const NoteSelection& selection, const Pass* passes, int numPasses,
                           double from, double to, const Schedule& schedule)
    {
        int numPicks = 0;

        for (int p = 0; p < numPasses; ++p)
        {
            const auto& pass = passes[p];
            const auto& kind = plan.kinds[pass.index == 0 ? 0 : 1];
            const double lo = from - pass.base, hi = to - pass.base;
            const auto first =
                std::lower_bound (kind.spans.begin(), kind.spans.begin() + kind.numSpans, lo - kind.widest - slack,
                                  [] (const TriggerWindowPlan::Span& s, double v) { return s.from < v; });

            auto it = first;
            const auto spansEnd = kind.spans.begin() + kind.numSpans;

            for (; it != spansEnd && it->from < hi + slack; ++it)
                if (it->to > lo - slack)
                    plan.picks[(size_t) numPicks++] = (std::uint32_t) it->ordinal * 8u + (std::uint32_t) p;

            // The notes after the block start sounding no earlier than their span's start.
            if (it != spansEnd)
                schedule.reach.nextStart = std::min (schedule.reach.nextStart, pass.base + it->from);

            for (int u = 0; u < kind.numUnbounded; ++u)
            {
                if (kind.unbounded[(size_t) u].from < hi + slack)
                    plan.picks[(size_t) numPicks++] =
                        (std::uint32_t) kind.unbounded[(size_t) u].ordinal * 8u + (std::uint32_t) p;
                else
                    schedule.reach.nextStart =
                        std::min (schedule.reach.nextStart, pass.base + kind.unbounded[(size_t) u].from);
            }
        }

        std::sort (plan.picks.begin(), plan.picks.begin() + numPicks);
        const double S = schedule.window.sourceBeat;

        for (int n = 0; n < numPicks; ++n)
        {
            const auto pick = plan.picks[(size_t) n];
            const auto& note = selection[(int) (pick / 8u)];
            const double x = note.start, d = note.length;
            const double g = std::max (S - x, 0.0);
            const double relStart = std::max (S, x) - S;
            schedule.emitInPass (note, g, relStart, d - g + relStart, passes[pick % 8u]);
        }
    }
};

void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, double from,
                            double to, bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace)
{
    scheduleTriggerWindow (slot, window, notes, nullptr, 0, from, to, tieAtLoop, emitter, trace);
}

void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, const int* indices,
                            int numIndices, double from, double to, bool tieAtLoop, TriggerNoteEmitter& emitter,
                            TriggerTrace* trace)
{
    const NoteSelection selection { notes, indices, indices != nullptr ? numIndices : (int) notes.size() };
    scheduleSelection (slot, window, selection, from, to, tieAtLoop, emitter, trace, nullptr, 0, nullptr);
}

void scheduleTriggerWindow (int slot, const TriggerWindow& window, notestore::NoteListView notes, const int* indices,
                            int numIndices, std::uint64_t generation, TriggerWindowPlan& plan, double from, double to,
                            bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace,
                            TriggerScheduleStanding* standing)
{
    const NoteSelection selection { notes, indices, indices != nullptr ? numIndices : (int) notes.size() };
    const auto usable = indices != nullptr && selection.count <= plan.room();
    scheduleSelection (slot, window, selection, from, to, tieAtLoop, emitter, trace, usable ? &plan : nullptr,
                       generation, standing);
}

bool triggerScheduleStands (const TriggerScheduleStanding& standing, const TriggerWindow& window, double from,
                            double to, bool tieAtLoop) noexcept
{
    const auto& w = standing.window;

    if (! standing.valid || standing.tieAtLoop != tieAtLoop || w.start != window.start
        || w.appearFloor != window.appearFloor || w.sourceBeat != window.sourceBeat || w.length != window.length
        || w.loopBack != window.loopBack || w.looping != window.looping || w.key != window.key
        || w.velocity != window.velocity || from < standing.from || to < standing.to)
        return false;

    if (standing.beforeStart)
        return from < window.start;

    if (! (from < standing.untilFrom && to <= standing.untilTo))
        return false;

    if (window.length <= 0.0)
        return true;

    const bool tie = tieAtLoop && window.looping;
    const auto list = passesOf (window, from, to, tie, standing.latestOfAll);

    if (list.numPasses != standing.numPasses)
        return false;

    for (int p = 0; p < list.numPasses; ++p)
        if (list.passes[(size_t) p].index != standing.passes[(size_t) p])
            return false;

    return true;
}

namespace
{
void scheduleSelection (int slot, const TriggerWindow& window, const NoteSelection& selection, double from, double to,
                        bool tieAtLoop, TriggerNoteEmitter& emitter, TriggerTrace* trace, TriggerWindowPlan* plan,
                        std::uint64_t generation, TriggerScheduleStanding* standing)
{
    if (standing != nullptr)
    {
        standing->valid = true;
        standing->window = window;
        standing->tieAtLoop = tieAtLoop;
        standing->from = from;
        standing->to = to;
        standing->beforeStart = from < window.start;
        standing->numPasses = 0;
    }

    if (from < window.start)
        return;

    const double S = window.sourceBeat, H = window.length;
    const bool tie = tieAtLoop && window.looping && H > 0.0;
    TieTables tables;
    const auto planned = plan != nullptr && H > 0.0;
    const auto fresh = planned && TriggerWindowPlanAccess::fits (*plan, generation, window, tie);

    // A standing plan's tables are read where they are, not copied.
    if (! fresh && tie)
        fillTieTables (tables, selection, S, H, window.loopBack);
    else if (! fresh)
        tables.clear();

    const auto* held = fresh ? TriggerWindowPlanAccess::held (*plan) : tables.held.data();
    const auto* latest = fresh ? TriggerWindowPlanAccess::latest (*plan) : tables.latest.data();
    const auto latestOfAll = fresh ? TriggerWindowPlanAccess::latestOfAll (*plan) : tables.latestOfAll;
    const auto section = loopSectionOf (window);
    const double t = section.length, b = section.loopBack;
    Reach reach;
    const Schedule schedule { slot, window, from, to, tie, t, b, held, latest, emitter, trace, reach };

    const auto finish = [&] (const PassList* list)
    {
        if (standing == nullptr)
            return;

        standing->untilFrom = reach.firstEnd;
        standing->untilTo = reach.nextStart;
        standing->latestOfAll = latestOfAll;

        if (list != nullptr)
        {
            standing->numPasses = list->numPasses;

            for (int p = 0; p < list->numPasses; ++p)
                standing->passes[(size_t) p] = list->passes[(size_t) p].index;
        }
    };

    PassList list;

    if (H > 0.0)
    {
        list = passesOf (window, from, to, tie, latestOfAll);

        if (trace != nullptr && list.repeatsCounted)
        {
            char line[220];
            std::snprintf (line, sizeof (line),
                           "TRIG window slot=%d kStart=%lld kEnd=%lld kBase=%.4f loopSection=%.4f lbo=%.4f "
                           "block=[%.4f,%.4f)%s",
                           slot, (long long) list.kStart, (long long) list.kEnd, window.start + H, t, b, from, to,
                           list.kEnd - list.kStart >= 4 ? "  <<< PASS CAP HIT" : "");
            trace->write (line);
        }

        if (planned && ! fresh)
            TriggerWindowPlanAccess::build (*plan, generation, window, tie, selection, tables, t, b);

        if (list.numPasses == 0)
            return finish (&list);

        if (planned)
        {
            TriggerWindowPlanAccess::emitPicks (*plan, selection, list.passes.data(), list.numPasses, from, to,
                                                schedule);
            return finish (&list);
        }
    }

    for (int i = 0; i < selection.count; ++i)
    {
        const auto& note = selection[i];
        const double x = note.start, d = note.length;

        if (x + d <= S + startTolerance)
            continue;

        const double g = std::max (S - x, 0.0);
        const double relStart = std::max (S, x) - S;
        const double relEnd = d - g + relStart;

        if (H <= 0.0)
        {
            // An open window plays the pattern on from the source beat, once. A note that began before
            // the source beat enters at the moment of the hit with its curves running on.
            const double a = window.start + relStart - g;
            const double end = a + d;

            const double start = std::max (a, window.appearFloor);

            if (end <= start)
                continue;

            if (start >= to)
                reach.nextStart = std::min (reach.nextStart, start);
            else if (end > from)
            {
                reach.firstEnd = std::min (reach.firstEnd, end);
                schedule.emit (note, a, start, end, end, 0);
            }

            continue;
        }

        if (x >= S + H)
            continue;

        for (int p = 0; p < list.numPasses; ++p)
            schedule.emitInPass (note, g, relStart, relEnd, list.passes[(size_t) p]);
    }

    finish (H > 0.0 ? &list : nullptr);
}

} // namespace

double triggerAutoLength (notestore::NoteListView notes, double beat, double barLength) noexcept
{
    constexpr double extentSearch = 64.0;
    const double bar = std::max (barLength, 1.0);
    double end = beat + bar;

    for (auto& note : notes)
        if (note.start < beat + extentSearch && note.start + note.length > beat)
            end = std::max (end, note.start + note.length);

    return std::ceil ((std::min (beat + extentSearch, end) - beat) / bar) * bar;
}

TriggerWindowSpan triggerWindowSpan (notestore::NoteListView notes, double beat, double endBeat, double loopDuration,
                                     double loopBack, double barLength) noexcept
{
    const auto length = endBeat > beat       ? endBeat - beat
                        : loopDuration > 0.0 ? loopDuration
                                             : triggerAutoLength (notes, beat, barLength);
    return { length, loopBack >= 0.0 && loopBack > beat ? loopBack - beat : 0.0 };
}

const NoteData* findGestureNote (notestore::NoteListView notes, int gestureId, int root, double at) noexcept
{
    for (auto& note : notes)
        if (note.id == gestureId && ! note.ghosted)
            return &note;

    for (auto& note : notes)
        if (! note.ghosted && note.pitch == root && std::abs (note.start - at) <= 1.0e-4)
            return &note;

    return nullptr;
}

} // namespace velmora::model

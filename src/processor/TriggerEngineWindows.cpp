/*
 * Turns the active trigger slots into note copies for one block, collected in windowCopies. A slot
 * whose cue names a gesture note gives a single copy of that note; the others go through
 * scheduleTriggerWindow, whose emitter writes the timing into the pool's copies. The mono path
 * instead filters the note list to the current cue's range, and the route pass hands the slots'
 * own bend, pressure, slide and velocity to evaluateTriggerModRoutes.
 */
#include "TriggerEngine.h"

#include "EngineDebugLog.h"
#include "NoteEngine.h"
#include "playlist/TriggerWindows.h"

#include <cmath>

namespace
{
/** Hands what a window emits to the engine's copies. */
class TriggerWindowCopies final : public TriggerNoteEmitter
{
public:
    explicit TriggerWindowCopies (TriggerWindowPool& p) noexcept
        : pool (p)
    {
    }

    void emit (const TriggerEmittedNote& emitted) override
    {
        // A null copy drops the emitted note; the window's other notes go on.
        if (auto* copy = pool.copyOf (emitted.source, emitted.id))
        {
            copy->start = emitted.start;
            copy->originStart = emitted.sourceStart;
            copy->gateEnd = emitted.gateEnd;
        }
    }

private:
    TriggerWindowPool& pool;
};

class EngineLogTrace final : public TriggerTrace
{
public:
    void write (const char* line) noexcept override { EngineDebugLog::instance().write (line); }
};
} // namespace

bool TriggerEngine::renderWindows (notestore::NoteListView notes, double blockStart, double blockEnd, bool tieAtLoop,
                                   int defaultChannel, const PublishedTriggerCues* cues,
                                   const TriggerNotesTag& tag) noexcept
{
    windowCopies.beginBlock (tag);
    TriggerWindowCopies emitter (windowCopies);
    EngineLogTrace logTrace;
    auto* trace = EngineDebugLog::instance().isEnabled() ? &logTrace : nullptr;
    bool anyActive = false;
    // The cap of 16 bounds the cueIndex used on entries. Without cues the count is 0, so a slot
    // finds no cue and takes the window path.
    const int count = cues != nullptr ? (int) juce::jmin<std::uint64_t> (cues->count, 16) : 0;

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& slot = slots[(size_t) i];

        if (! slot.active)
            continue;

        // Set before the start test, so a slot still waiting for its base beat makes the method
        // return true although it adds no copy.
        anyActive = true;

        if (blockStart < slot.base)
            continue;

        // A gesture cue plays its one note instead of the window.
        const auto* cue =
            juce::isPositiveAndBelow (slot.cueIndex, count) ? &cues->entries[(size_t) slot.cueIndex] : nullptr;

        if (cue != nullptr && cue->gNote >= 0)
        {
            const auto* g = findGestureNote (notes, cue->gNote, cue->gRoot, cue->gAt);

            if (g == nullptr)
                continue;

            // The floor keeps len above zero, as the repeat below divides by it.
            const auto len = juce::jmax (g->length, 0.001);
            // With gAfter 2 the note plays once and the slot is silent from firedAt + len on;
            // otherwise 1.0e9 acts as an end out of reach.
            const auto stopAt = cue->gAfter == 2 ? slot.firedAt + len : 1.0e9;

            if (blockStart >= stopAt)
                continue;

            auto* copy = windowCopies.copyOf (*g, triggerNoteId (i, 0, g->id));

            if (copy == nullptr)
                continue;

            // Transposing adds the distance from the cue's root to the pressed key: root 60, key
            // 64 and pitch 60 give 64. The clamp holds the result in the MIDI range.
            copy->pitch = juce::jlimit (
                0, 127, cue->gestureTransposes && slot.key >= 0 ? g->pitch + (slot.key - cue->gRoot) : g->pitch);

            if (cue->gestureKeyVelocity)
                copy->velocity = juce::jlimit (1, 127, slot.velocity);

            auto start = slot.firedAt;

            // With gAfter 1 the note repeats back to back: fired at 2.0 with a length of 1.5, a
            // block at 5.6 has two whole passes behind it, so the copy starts at 5.0.
            if (cue->gAfter == 1)
                start = slot.firedAt + std::floor (juce::jmax (blockStart - slot.firedAt, 0.0) / len) * len;

            copy->start = start;
            copy->length = len;
            copy->originStart = start;
            copy->gateEnd = stopAt;
            continue;
        }

        TriggerWindow window;
        window.start = slot.base;
        window.appearFloor = slot.firedAt;
        window.sourceBeat = slot.cueBeat;
        window.length = slot.length;
        window.loopBack = slot.loopBackOffset;
        window.looping = slot.loop;
        window.key = slot.key;
        window.velocity = slot.velocity;
        const auto candidates = windowCopies.windowCandidates (i, tag, notes, slot.cueBeat, slot.length);
        if (candidates.plan != nullptr && candidates.indices != nullptr)
            scheduleTriggerWindow (i, window, notes, candidates.indices, candidates.count, candidates.generation,
                                   *candidates.plan, blockStart, blockEnd, tieAtLoop, emitter, trace);
        else
            scheduleTriggerWindow (i, window, notes, candidates.indices, candidates.count, blockStart, blockEnd,
                                   tieAtLoop, emitter, trace);
    }

    const auto copies = windowCopies.size();

    // Only copies without a channel take the default; a channel of 1 or more stays.
    if (defaultChannel >= 1)
        for (int n = 0; n < copies; ++n)
            if (windowCopies[n].channel < 1)
                windowCopies[n].channel = defaultChannel;

    if (anyActive && copies == 0 && trace != nullptr)
        trace->write ("TRIG poly rest block: cue held, merged empty -> engine gets silence (was: whole-roll fallback)");

    return anyActive || copies > 0;
}

bool TriggerEngine::filterMonoWindow (notestore::NoteListView notes, const TriggerBlockContext& context) noexcept
{
    const auto count = context.cues != nullptr ? (int) context.cues->count : 0;

    // With an empty cue list, a current cue of 0 or more is accepted and the default entry below
    // stands in for it.
    if (context.poly || currentCue < 0 || (count > 0 && currentCue >= count))
        return false;

    static const PublishedTriggerCue defaultEntry {};
    const auto& cue = count == 0 ? defaultEntry : context.cues->entries[(size_t) currentCue];
    const auto end = monoCueEnd (context);

    // An empty or reversed range returns false before any note is filtered.
    if (end <= cue.beat)
        return false;

    return windowCopies.filterNotes (notes, cue.beat, end);
}

void TriggerEngine::evaluateRoutes (const std::vector<TriggerModRoute>* routes, bool poly) noexcept
{
    std::array<TriggerRouteSlot, numSlots> routeSlots {};

    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto& slot = slots[i];
        routeSlots[i].active = slot.active;
        routeSlots[i].cueIndex = slot.cueIndex;
        routeSlots[i].sources = { slot.bend, slot.pressure, slot.slide, slot.velocity };
    }

    sources.velocity = lastVelocity.load (std::memory_order_relaxed);
    evaluateTriggerModRoutes (noteEngine, routes, active, poly, sources, routeSlots);
}

#include "TriggerEngine.h"

#include "EngineDebugLog.h"
#include "NoteEngine.h"
#include "playlist/TriggerWindows.h"

#include <cmath>

/** Copies what a window emits into the engine's pool. The copies keep their storage between blocks; a note whose
    lists need more room than the copies have is left out of the block (the audio thread never allocates) and
    asks the message thread for the room.
*/
class TriggerWindowCopies final : public TriggerNoteEmitter
{
public:
    explicit TriggerWindowCopies (TriggerEngine& e) noexcept
        : engine (e)
    {
    }

    NoteData* copyOf (const NoteData& source) noexcept
    {
        if (engine.windowCount >= (int) engine.windowPool.size())
            return nullptr;

        bool fits = true;

        for (int i = 0; i < TriggerEngine::numNoteLists; ++i)
        {
            int size = 0;
            forEachNoteList (source, i, [&size] (const auto& list) { size = (int) list.size(); });

            if (size > engine.reservedListRoom[(size_t) i])
            {
                fits = false;
                auto& needed = engine.neededListRoom[(size_t) i];

                if (size > needed.load())
                    needed.store (size);
            }
        }

        if (! fits)
            return nullptr;

        auto& copy = engine.windowPool[(size_t) engine.windowCount++];
        copy = source;
        return &copy;
    }

    void emit (const TriggerEmittedNote& emitted) override
    {
        if (auto* copy = copyOf (emitted.source))
        {
            copy->start = emitted.start;
            copy->originStart = emitted.sourceStart;
            copy->gateEnd = emitted.gateEnd;
            copy->id = emitted.id;
        }
    }

private:
    TriggerEngine& engine;
};

namespace
{
class EngineLogTrace final : public TriggerTrace
{
public:
    void write (const char* line) noexcept override { EngineDebugLog::instance().write (line); }
};
} // namespace

bool TriggerEngine::renderWindows (notestore::NoteListView notes, double blockStart, double blockEnd, bool tieAtLoop,
                                   int defaultChannel, const PublishedTriggerCues* cues) noexcept
{
    windowCount = 0;
    TriggerWindowCopies emitter (*this);
    EngineLogTrace logTrace;
    auto* trace = EngineDebugLog::instance().isEnabled() ? &logTrace : nullptr;
    bool anyActive = false;
    const int count = cues != nullptr ? (int) juce::jmin<std::uint64_t> (cues->count, 16) : 0;

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& slot = slots[(size_t) i];

        if (! slot.active)
            continue;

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

            const auto len = juce::jmax (g->length, 0.001);
            const auto stopAt = cue->gAfter == 2 ? slot.firedAt + len : 1.0e9;

            if (blockStart >= stopAt)
                continue;

            auto* copy = emitter.copyOf (*g);

            if (copy == nullptr)
                continue;

            copy->pitch = juce::jlimit (
                0, 127, cue->gestureTransposes && slot.key >= 0 ? g->pitch + (slot.key - cue->gRoot) : g->pitch);

            if (cue->gestureKeyVelocity)
                copy->velocity = juce::jlimit (1, 127, slot.velocity);

            auto start = slot.firedAt;

            if (cue->gAfter == 1)
                start = slot.firedAt + std::floor (juce::jmax (blockStart - slot.firedAt, 0.0) / len) * len;

            copy->start = start;
            copy->length = len;
            copy->originStart = start;
            copy->gateEnd = stopAt;
            copy->id = triggerNoteId (i, 0, g->id);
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
        scheduleTriggerWindow (i, window, notes, blockStart, blockEnd, tieAtLoop, emitter, trace);
    }

    if (defaultChannel >= 1)
        for (int n = 0; n < windowCount; ++n)
            if (windowPool[(size_t) n].channel < 1)
                windowPool[(size_t) n].channel = defaultChannel;

    if (anyActive && windowCount == 0 && trace != nullptr)
        trace->write ("TRIG poly rest block: cue held, merged empty -> engine gets silence (was: whole-roll fallback)");

    return anyActive || windowCount > 0;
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

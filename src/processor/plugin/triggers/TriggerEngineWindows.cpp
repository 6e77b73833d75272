/*
 * Builds the list of note copies that the trigger slots play in one block, and avoids rebuilding
 * it while nothing has changed. renderWindows first asks listStands and slotStands whether the
 * record kept in standingWindows still holds; slots that fail go through scheduleWindowSlot, which
 * puts copies into windowCopies. The record keeps each slot's segment of that pool, so the next
 * block can take it over slot by slot. filterMonoWindow narrows the notes for the current cue
 * outside poly mode, and evaluateRoutes feeds the slots' captured key values to the modulation
 * routes.
 */
#include "processor/plugin/triggers/TriggerEngine.h"

#include "engine/notes/EngineDebugLog.h"
#include "engine/notes/NoteEngine.h"
#include "model/arrangement/TriggerWindows.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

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
        // Only the timing is set here; the length stays as copyOf returned it, unlike the gesture
        // path in scheduleWindowSlot, which sets it too.
        if (auto* copy = pool.copyOf (emitted.source, emitted.id))
        {
            copy->start = emitted.start;
            copy->originStart = emitted.sourceStart;
            copy->gateEnd = emitted.gateEnd;
        }
        else
        {
            missed = true;
        }
    }

    bool missed = false; ///< a note was left out (no copy, or no room in it)

private:
    TriggerWindowPool& pool;
};

class EngineLogTrace final : public TriggerTrace
{
public:
    void write (const char* line) noexcept override { EngineDebugLog::instance().write (line); }
};

// slotStands compares this window with the recorded one, and scheduling works from the same
// fields. A slot field that affects the notes has to pass through here, or a change to it would go
// unnoticed.
TriggerWindow windowOf (const TriggerEngine::TriggerSlot& slot) noexcept
{
    TriggerWindow window;
    window.start = slot.base;
    window.appearFloor = slot.firedAt;
    window.sourceBeat = slot.cueBeat;
    window.length = slot.length;
    window.loopBack = slot.loopBackOffset;
    window.looping = slot.loop;
    window.key = slot.key;
    window.velocity = slot.velocity;
    return window;
}

const PublishedTriggerCue* cueOf (const TriggerEngine::TriggerSlot& slot, const PublishedTriggerCues* cues) noexcept
{
    // The 64-bit count is capped at 16 before it is narrowed, so it cannot turn negative. Null
    // cues give a count of 0, which rejects every index, as does a cueIndex of -1.
    const int count = cues != nullptr ? (int) juce::jmin<std::uint64_t> (cues->count, 16) : 0;
    return juce::isPositiveAndBelow (slot.cueIndex, count) ? &cues->entries[(size_t) slot.cueIndex] : nullptr;
}
} // namespace

bool TriggerEngine::listStands (notestore::NoteListView notes, int defaultChannel,
                                const TriggerNotesTag& tag) const noexcept
{
    const auto& standing = standingWindows;
    return standing.valid && standing.tag == tag && standing.numNotes == notes.size()
           && standing.defaultChannel == defaultChannel;
}

// Inactive slots stand as long as they were inactive in the record too. A gesture cue can stand
// only before the slot's base, while it is still silent.
bool TriggerEngine::slotStands (int i, double blockStart, double blockEnd, bool tieAtLoop,
                                const PublishedTriggerCues* cues) const noexcept
{
    const auto& slot = slots[(size_t) i];
    const auto& standing = standingWindows;

    if (slot.active != standing.active[(size_t) i])
        return false;

    if (! slot.active)
        return true;

    // A gesture cue's note is looked up again every block.
    if (blockStart >= slot.base)
        if (const auto* cue = cueOf (slot, cues); cue != nullptr && cue->gNote >= 0)
            return false;

    return triggerScheduleStands (standing.slots[(size_t) i], windowOf (slot), blockStart, blockEnd, tieAtLoop);
}

// Returns true when any slot is active, even if no copy came out: a held cue in a rest is
// deliberate silence, not a missing result.
bool TriggerEngine::renderWindows (notestore::NoteListView notes, double blockStart, double blockEnd, bool tieAtLoop,
                                   int defaultChannel, const PublishedTriggerCues* cues,
                                   const TriggerNotesTag& tag) noexcept
{
    EngineLogTrace logTrace;
    // With a trace, sameList is false and the record stays invalid, so every active slot is
    // scheduled again in each block and can write its lines.
    auto* trace = EngineDebugLog::instance().isEnabled() ? &logTrace : nullptr;
    auto& standing = standingWindows;
    const auto sameList = trace == nullptr && listStands (notes, defaultChannel, tag);
    std::array<bool, numSlots> stands {};
    bool allStand = sameList;

    for (int i = 0; i < numSlots; ++i)
    {
        stands[(size_t) i] = sameList && slotStands (i, blockStart, blockEnd, tieAtLoop, cues);
        allStand = allStand && stands[(size_t) i];
    }

    // While no note starts or ends in any window, the last block's copies play on untouched.
    if (allStand)
        return standing.result;

    // The record may be overwritten only now, since the checks above compare against the old one.
    // Without a sequence in the tag it stays invalid and is not reused.
    standing.valid = trace == nullptr && tag.sequence != nullptr;
    standing.tag = tag;
    standing.numNotes = notes.size();
    standing.defaultChannel = defaultChannel;

    windowCopies.beginBlock (tag);
    TriggerWindowCopies emitter (windowCopies);
    bool anyActive = false;

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& slot = slots[(size_t) i];
        auto& record = standing.slots[(size_t) i];
        const auto begin = windowCopies.size();
        standing.active[(size_t) i] = slot.active;

        if (! slot.active)
        {
            // An empty segment at the current position, so the bounds of an earlier run are not
            // left behind.
            standing.segmentBegin[(size_t) i] = standing.segmentEnd[(size_t) i] = begin;
            continue;
        }

        anyActive = true;

        // A slot whose notes stand plays its last copies as they are.
        if (stands[(size_t) i]
            && windowCopies.retake (standing.segmentBegin[(size_t) i], standing.segmentEnd[(size_t) i]))
        {
            // retake was given the old bounds, so they are replaced only afterwards. If slot 0 now
            // has 1 copy instead of 3, slot 1's two copies move from 3..5 to 1..3.
            standing.segmentBegin[(size_t) i] = begin;
            standing.segmentEnd[(size_t) i] = windowCopies.size();
            continue;
        }

        // A slot that stood also lands here when retake fails. The record is cleared first,
        // because some paths of scheduleWindowSlot leave it unfilled.
        const auto window = windowOf (slot);
        record = {};
        // The emitter is shared by all slots, so one slot's miss must not invalidate the next
        // slot's record.
        emitter.missed = false;
        scheduleWindowSlot (i, slot, window, notes, blockStart, blockEnd, tieAtLoop, cues, tag, emitter, trace, record);

        // Forces the slot to be scheduled again next block rather than replaying an incomplete
        // set.
        if (emitter.missed)
            record.valid = false;

        standing.segmentBegin[(size_t) i] = begin;
        standing.segmentEnd[(size_t) i] = windowCopies.size();
    }

    const auto copies = windowCopies.size();

    // Covers retaken copies as well; listStands rejects a changed default channel, so a retaken
    // copy cannot carry an outdated one.
    if (defaultChannel >= 1)
        for (int n = 0; n < copies; ++n)
            if (windowCopies[n].channel < 1)
                windowCopies[n].channel = defaultChannel;

    windowCopies.recordStarts();

    if (anyActive && copies == 0 && trace != nullptr)
        trace->write ("TRIG poly rest block: cue held, merged empty -> engine gets silence (was: whole-roll fallback)");

    standing.result = anyActive || copies > 0;
    return standing.result;
}

void TriggerEngine::scheduleWindowSlot (int i, const TriggerSlot& slot, const TriggerWindow& window,
                                        notestore::NoteListView notes, double blockStart, double blockEnd,
                                        bool tieAtLoop, const PublishedTriggerCues* cues, const TriggerNotesTag& tag,
                                        TriggerNoteEmitter& emitter, TriggerTrace* trace,
                                        TriggerScheduleStanding& record) noexcept
{
    // Nothing sounds before the base, but the silent span is recorded so that slotStands can
    // accept it in later blocks.
    if (blockStart < slot.base)
    {
        record.valid = true;
        record.window = window;
        record.tieAtLoop = tieAtLoop;
        record.from = blockStart;
        record.to = blockEnd;
        record.beforeStart = true;
        return;
    }

    // A gesture cue plays its one note instead of the window.
    if (const auto* cue = cueOf (slot, cues); cue != nullptr && cue->gNote >= 0)
    {
        const auto* g = findGestureNote (notes, cue->gNote, cue->gRoot, cue->gAt);

        if (g == nullptr)
            return;

        // The minimum keeps the division by len below from dividing by zero.
        const auto len = juce::jmax (g->length, 0.001);
        // With gAfter 2 the note ends after one length; otherwise the gate end lies so far away
        // that it is effectively open.
        const auto stopAt = cue->gAfter == 2 ? slot.firedAt + len : 1.0e9;

        if (blockStart >= stopAt)
            return;

        auto* copy = windowCopies.copyOf (*g, triggerNoteId (i, 0, g->id));

        if (copy == nullptr)
            return;

        // The note moves by the interval from the cue's root to the key: root 60, key 64 and pitch
        // 67 give 71. A negative key leaves the pitch alone.
        copy->pitch = juce::jlimit (
            0, 127, cue->gestureTransposes && slot.key >= 0 ? g->pitch + (slot.key - cue->gRoot) : g->pitch);

        if (cue->gestureKeyVelocity)
            copy->velocity = juce::jlimit (1, 127, slot.velocity);

        auto start = slot.firedAt;

        // Repeats the note back to back by moving its start to the latest whole repetition. Fired
        // at 2 with length 1.5, a block starting at 6 gives floor (4 / 1.5) = 2 repetitions and a
        // start of 5.
        if (cue->gAfter == 1)
            start = slot.firedAt + std::floor (juce::jmax (blockStart - slot.firedAt, 0.0) / len) * len;

        copy->start = start;
        copy->length = len;
        copy->originStart = start;
        copy->gateEnd = stopAt;
        return;
    }

    const auto candidates = windowCopies.windowCandidates (i, tag, notes, slot.cueBeat, slot.length);

    // Only this call takes the record; the other leaves it in its cleared state.
    if (candidates.plan != nullptr && candidates.indices != nullptr)
        scheduleTriggerWindow (i, window, notes, candidates.indices, candidates.count, candidates.generation,
                               *candidates.plan, blockStart, blockEnd, tieAtLoop, emitter, trace, &record);
    else
        scheduleTriggerWindow (i, window, notes, candidates.indices, candidates.count, blockStart, blockEnd, tieAtLoop,
                               emitter, trace);
}

bool TriggerEngine::filterMonoWindow (notestore::NoteListView notes, const TriggerBlockContext& context) noexcept
{
    const auto count = context.cues != nullptr ? (int) context.cues->count : 0;

    // With no published cues any currentCue from 0 up passes and the default entry below is used;
    // otherwise the index must lie within the count.
    if (context.poly || currentCue < 0 || (count > 0 && currentCue >= count))
        return false;

    static const PublishedTriggerCue defaultEntry {};
    const auto& cue = count == 0 ? defaultEntry : context.cues->entries[(size_t) currentCue];
    const auto end = monoCueEnd (context);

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
        // Filled by position, so the order must match TriggerPlayheadSources; its members are all
        // ints, and a swap would still compile.
        routeSlots[i].sources = { slot.bend, slot.pressure, slot.slide, slot.velocity };
    }

    // Set before the call, which reads velocity from sources for routes that follow the live
    // values.
    sources.velocity = lastVelocity.load (std::memory_order_relaxed);
    evaluateTriggerModRoutes (engineBlock, routes, active, poly, sources, routeSlots);
}

} // namespace velmora::processor

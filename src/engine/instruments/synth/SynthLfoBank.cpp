/*
 * Keeps the drawn LFO shapes and expression curves as points, renders them into 512-entry tables
 * and passes those tables to the audio thread without a lock. A setter on the message thread
 * builds a table and publishes it into a pending slot; at the start of a block the audio thread
 * moves it into the slot the voices read. Replaced tables stay owned here until the newest one is
 * installed. Plain LFO settings take another path: they are written to the engine's store and then
 * published together.
 */
#include "engine/instruments/synth/SynthLfoBank.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/Maths.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
const float* SynthCurveTableHandover::clearMarker() noexcept
{
    // Null in pending already means that nothing is waiting, so a request to clear needs a
    // non-null address of its own. The marker is only compared, never read as a table.
    static const float marker = 0.0f;
    return &marker;
}

void SynthCurveTableHandover::publish (std::unique_ptr<Table> table)
{
    // This runs while latest still names the previous table, so older ones can go if the audio
    // thread has caught up. The previous table itself stays, because voices may be reading it.
    releaseRetired();
    // Taken before the move below, which leaves table null.
    latest = table != nullptr ? table->data() : nullptr;

    if (table != nullptr)
        owners.push_back (std::move (table));

    // The release store makes the finished entries visible to the exchange in takePending(). Two
    // publishes between blocks leave only the second one pending; the first is never installed but
    // stays in owners until a later release.
    pending.store (latest != nullptr ? latest : clearMarker(), std::memory_order_release);
}

void SynthCurveTableHandover::takePending() noexcept
{
    // Nearly every block finds nothing waiting; the plain read spares it the exchange's fence.
    if (pending.load (std::memory_order_relaxed) == nullptr)
        return;

    // The exchange takes whatever is newest at that moment, even if it was replaced after the
    // plain read above. Pending turns null shortly before slot changes, which is why
    // releaseRetired() checks both.
    if (const float* next = pending.exchange (nullptr, std::memory_order_acq_rel))
        slot.store (next == clearMarker() ? nullptr : next, std::memory_order_release);
}

size_t SynthCurveTableHandover::releaseRetired()
{
    // Until the audio thread has installed the newest table, a voice may still read an older one.
    if (pending.load (std::memory_order_acquire) != nullptr || slot.load (std::memory_order_acquire) != latest)
        return owners.size();

    // If latest is null after a clear, this frees every table; otherwise exactly the one in use
    // survives.
    owners.erase (std::remove_if (owners.begin(), owners.end(),
                                  [this] (const std::unique_ptr<Table>& t) { return t->data() != latest; }),
                  owners.end());
    return owners.size();
}

//==============================================================================
template <typename Change>
void SynthLfoBank::changeLfo (int index, Change&& change) noexcept
{
    // An index outside the range edits the nearest LFO: -1 changes LFO 0 and 9 changes LFO 3.
    change (engine.state.store.lfos[(size_t) std::clamp (index, 0, numLfos - 1)]);
    // Must follow the change, so that the published settings include it.
    updateLfoRates();
}

void SynthLfoBank::setLfoShape (int shape, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.shape = std::clamp (shape, 0, 7); });
}

void SynthLfoBank::setLfoDivision (int division, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.division = std::clamp (division, 0, 10); });
}

void SynthLfoBank::setLfoMode (int mode, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.mode = std::clamp (mode, 0, 1); });
}

void SynthLfoBank::setLfoSync (bool sync, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.sync = sync; });
}

void SynthLfoBank::setLfoRetrigger (bool retrigger, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.retrigger = retrigger; });
}

void SynthLfoBank::setLfoRate (double hz, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.rate = clampOr (hz, 0.01, 40.0, 2.0); });
}

void SynthLfoBank::setLfoPhase (double phase, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.startPhase = clampOr (phase, 0.0, 1.0, 0.0); });
}

void SynthLfoBank::setLfoSmoothing (double amount, int index) noexcept
{
    changeLfo (index, [=] (SynthLfoSettings& l) { l.smoothing = clampOr (amount, 0.0, 1.0, 0.0); });
}

const SynthLfoSettings& SynthLfoBank::getLfo (int index) const noexcept
{
    return engine.state.store.lfos[(size_t) std::clamp (index, 0, numLfos - 1)];
}

void SynthLfoBank::updateLfoRates() noexcept { engine.state.publishSettings(); }

//==============================================================================
void SynthLfoBank::setLfoShapePoints (const CurvePointList& points, int lfo)
{
    // Covers the points and the publishing. The audio thread's takePendingTables() does not take
    // this lock.
    const juce::ScopedLock lock (engine.state.saves.saveLock);
    const int index = std::clamp (lfo, 0, numLfos - 1);
    lfoPoints[(size_t) index] = points;
    auto table = std::make_unique<SynthCurveTableHandover::Table>();

    // Dividing by 511 puts the first entry at x = 0 and the last at exactly x = 1.
    for (int m = 0; m < synthCurveTableSize; ++m)
    {
        // Curve values from -1 to 1 are mapped to 0..1 below: -1 gives 0, 0 gives 0.5 and 0.5
        // gives 0.75.
        const double value = points.empty() ? 0.0 : evalPitchCurve (points, m / 511.0);
        (*table)[(size_t) m] = (float) std::clamp (0.5 * finiteOr (value, 0.0) + 0.5, 0.0, 1.0);
    }

    lfoTables[(size_t) index].publish (std::move (table));
}

const CurvePointList& SynthLfoBank::getLfoShapePoints (int lfo) const noexcept
{
    return lfoPoints[(size_t) std::clamp (lfo, 0, numLfos - 1)];
}

void SynthLfoBank::setExpressionCurve (int index, const CurvePointList& points)
{
    // Unlike the getters, which clamp, an index out of range is ignored here so that it cannot
    // overwrite another expression's curve.
    if (index < 0 || index >= numResponseTables)
        return;

    const juce::ScopedLock lock (engine.state.saves.saveLock);
    // Stored before the size check, so getExpressionCurve() returns even a single point that
    // yields no table.
    expressionPoints[(size_t) index] = points;

    if (points.size() < 2)
    {
        responseTables[(size_t) index].publish (nullptr);
        return;
    }

    auto table = std::make_unique<SynthCurveTableHandover::Table>();

    // Response values are used as they are, limited to 0..1, without the -1..1 mapping of the LFO
    // shapes.
    for (int m = 0; m < synthCurveTableSize; ++m)
        (*table)[(size_t) m] = (float) std::clamp (finiteOr (evalPitchCurve (points, m / 511.0), 0.0), 0.0, 1.0);

    responseTables[(size_t) index].publish (std::move (table));
}

const CurvePointList& SynthLfoBank::getExpressionCurve (int index) const noexcept
{
    return expressionPoints[(size_t) std::clamp (index, 0, numResponseTables - 1)];
}

const SynthCurveTableSlot* SynthLfoBank::getLfoTableSlot (int lfo) const noexcept
{
    // The address stays the same when tables change, so a voice can keep it for as long as this
    // bank exists.
    return &lfoTables[(size_t) std::clamp (lfo, 0, numLfos - 1)].slot;
}

const SynthCurveTableSlot* SynthLfoBank::getResponseTableSlot (int index) const noexcept
{
    return &responseTables[(size_t) std::clamp (index, 0, numResponseTables - 1)].slot;
}

void SynthLfoBank::takePendingTables() noexcept
{
    for (auto& table : lfoTables)
        table.takePending();

    for (auto& table : responseTables)
        table.takePending();
}

void SynthLfoBank::releaseRetiredCurveTables()
{
    // Publishing also releases, but only the tables of its own slot. This call frees a table
    // replaced by the last edit without waiting for another one.
    for (auto& table : lfoTables)
        table.releaseRetired();

    for (auto& table : responseTables)
        table.releaseRetired();
}

} // namespace velmora::engine

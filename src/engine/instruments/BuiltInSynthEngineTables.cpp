/*
 * Swaps the wavetables that the two oscillators play. A table is published at once or built by a
 * job on tableBuilder and published when that ends, in both cases through the oscillator's slot
 * and under tableLock. takePendingTables then moves it from the slot into the voices, and
 * releaseRetiredTables lets the slots drop old tables. A generation number per oscillator, raised
 * by each request, decides which of several overlapping builds may still publish.
 */
#include "engine/instruments/BuiltInSynthEngine.h"

#include "model/notes/CurveEval.h"
#include "model/notes/Maths.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Folds a wrong index onto the nearest oscillator: -1 gives 0 and 5 gives 1.
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

//==============================================================================
void BuiltInSynthEngine::publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable)
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (state.builds.tableLock);
    // Makes builds still running for this oscillator stale, so a slow earlier one cannot replace
    // this table when it ends.
    ++state.builds.tableGeneration[(size_t) o];
    state.tableSlots[(size_t) o]->publish (basicTable, std::move (sharedTable));
}

void BuiltInSynthEngine::buildTableInBackground (int oscillator, std::function<Wavetable()> build)
{
    // Naming the function type selects the overload below, which does the queueing.
    buildTableInBackground (oscillator, std::function<SharedWavetable()> ([build = std::move (build)]
                                                                          { return makeSharedWavetable (build()); }));
}

void BuiltInSynthEngine::buildTableInBackground (int oscillator, std::function<SharedWavetable()> build)
{
    const int o = oscIndex (oscillator);
    juce::uint32 generation;

    {
        const std::lock_guard<std::mutex> lock (state.builds.tableLock);
        // The generation and the running count are raised before the job is queued, so a
        // waitForTableBuilds right after this call already waits for it.
        generation = ++state.builds.tableGeneration[(size_t) o];
        ++state.builds.runningBuilds[(size_t) o];
    }

    // The job holds a plain this pointer, so the engine has to outlive its queued jobs.
    state.tableBuilder.addJob (
        [this, o, generation, build = std::move (build)]
        {
            SharedWavetable table;

            // An exception must not skip the decrement below, or the count would never return to 0
            // and a wait without limit would not end.
            try
            {
                table = build();
            }
            catch (...)
            {
                table = nullptr; // out of memory: the oscillator keeps what it plays
            }

            {
                const std::lock_guard<std::mutex> lock (state.builds.tableLock);

                // With builds 4 and 5 running, only 5 passes this test, even when 4 ends last.
                if (table != nullptr && state.builds.tableGeneration[(size_t) o] == generation)
                    state.tableSlots[(size_t) o]->publish (nullptr, std::move (table));

                // Counted down for stale and failed builds too, in the same locked step as the
                // publishing, so an idle count means that finished tables are already in their
                // slots.
                --state.builds.runningBuilds[(size_t) o];
            }

            // Notified after the lock is released, so a woken waiter need not block on it again.
            state.builds.tableBuildEnded.notify_all();
        });
}

bool BuiltInSynthEngine::waitForTableBuilds (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (state.builds.tableLock);
    const auto idle = [this] { return state.builds.runningBuilds[0] == 0 && state.builds.runningBuilds[1] == 0; };

    // A negative timeout waits without limit.
    if (timeoutMs < 0)
    {
        state.builds.tableBuildEnded.wait (lock, idle);
        return true;
    }

    // Gives false when a build is still running at the timeout; with no build running it returns
    // at once.
    return state.builds.tableBuildEnded.wait_for (lock, std::chrono::milliseconds (timeoutMs), idle);
}

bool BuiltInSynthEngine::State::hasTableOrNoBuild() const noexcept
{
    // Only an oscillator that has no table and a build under way gives false. One with an older
    // table, or with nothing coming, does not hold things up.
    for (size_t o = 0; o < 2; ++o)
        if (tableSlots[o]->getCurrent() == nullptr && builds.runningBuilds[o] > 0)
            return false;

    return true;
}

void BuiltInSynthEngine::State::takePendingTables() noexcept
{
    // A null pointer means nothing new, and the voices keep the table they have.
    for (int o = 0; o < 2; ++o)
        if (const Wavetable* table = tableSlots[(size_t) o]->takePending())
            for (auto& voice : voices)
                voice->osc[(size_t) o].table = table;

    lfos.takePendingTables();
}

void BuiltInSynthEngine::State::installInitialTables() noexcept { takePendingTables(); }

void BuiltInSynthEngine::releaseRetiredTables()
{
    {
        // Publishing takes the same lock, so a slot is not published to and cleared at the same
        // time.
        const std::lock_guard<std::mutex> lock (state.builds.tableLock);

        for (auto& slot : state.tableSlots)
            slot->releaseRetired();
    }

    state.lfos.releaseRetiredCurveTables();
}

void BuiltInSynthEngine::setWaveform (int waveType, int oscillator)
{
    const int o = oscIndex (oscillator);

    {
        // The scope ends before publishTable takes tableLock, so the two locks are not held
        // together.
        const juce::ScopedLock lock (state.saves.saveLock);
        state.sources[(size_t) o].waveType = waveType;
        state.sources[(size_t) o].mode = 0;
    }

    publishTable (o, &state.basicTables.get (waveType));
}

void BuiltInSynthEngine::loadFactoryWavetable (int index, int oscillator)
{
    const int o = oscIndex (oscillator);
    const int factoryIndex = std::clamp (index, 0, 17);

    {
        const juce::ScopedLock lock (state.saves.saveLock);
        state.sources[(size_t) o].mode = 1;
        state.sources[(size_t) o].factoryIndex = factoryIndex;
    }

    // The mode and index are set before the table exists, so the getters report the factory table
    // while the build still runs.
    buildTableInBackground (o, [factoryIndex] { return sharedFactoryWavetable (factoryIndex); });
}

bool BuiltInSynthEngine::loadCustomWavetable (const std::vector<float>& samples, const juce::String& name,
                                              int oscillator)
{
    // Made and checked before any state changes, so a refused sample set leaves the oscillator as
    // it was.
    auto table = makeCustomWavetable (samples, name);

    if (! table.has_value())
        return false;

    const int o = oscIndex (oscillator);

    {
        const juce::ScopedLock lock (state.saves.saveLock);
        state.sources[(size_t) o].mode = 2;
    }

    publishTable (o, nullptr, makeSharedWavetable (std::move (*table)));
    return true;
}

int BuiltInSynthEngine::getOscillatorMode (int oscillator) const noexcept
{
    return state.sources[(size_t) oscIndex (oscillator)].mode;
}
int BuiltInSynthEngine::getWaveType (int oscillator) const noexcept
{
    return state.sources[(size_t) oscIndex (oscillator)].waveType;
}
int BuiltInSynthEngine::getFactoryIndex (int oscillator) const noexcept
{
    return state.sources[(size_t) oscIndex (oscillator)].factoryIndex;
}

juce::String BuiltInSynthEngine::getOscillatorName (int oscillator) const
{
    const int o = oscIndex (oscillator);

    // A basic shape is named from its wave type, without touching the slot or its lock.
    if (state.sources[(size_t) o].mode == 0)
        return basicShapeName (state.sources[(size_t) o].waveType);

    const std::lock_guard<std::mutex> lock (state.builds.tableLock);
    const Wavetable* table = state.tableSlots[(size_t) o]->getCurrent();
    return table != nullptr ? table->name : juce::String();
}

std::vector<float> BuiltInSynthEngine::getWavetableFrames (int oscillator) const
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (state.builds.tableLock);
    const Wavetable* table = state.tableSlots[(size_t) o]->getCurrent();

    // Raw frames are given out only for a custom table; the other modes return an empty list.
    if (state.sources[(size_t) o].mode != 2 || table == nullptr)
        return {};

    return table->rawFrames;
}

SharedWavetable BuiltInSynthEngine::getOscillatorTable (int oscillator) const
{
    const auto& slot = *state.tableSlots[(size_t) oscIndex (oscillator)];
    const std::lock_guard<std::mutex> lock (state.builds.tableLock);

    // A shared owner keeps the table alive for the caller even after the slot lets go of it.
    if (auto shared = slot.getCurrentShared())
        return shared;

    // A basic shape's table belongs to the engine itself: handed out without an owner.
    return SharedWavetable (SharedWavetable(), slot.getCurrent());
}

} // namespace velmora::engine

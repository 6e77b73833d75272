/*
 * Records what each of the two oscillators should play and brings the matching table to the
 * voices. Basic shapes and custom tables are published from the calling thread, while factory
 * tables are built by a job on a one-thread pool that publishes when done. Both paths end in the
 * oscillator's slot, from which takePendingTables() hands the table to the voices. tableLock
 * guards the slots' message side, the generation numbers and the build counters; the setters
 * change the recorded source under the engine's save lock and release it before tableLock is
 * taken.
 */
#include "engine/instruments/synth/SynthWavetableSources.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

//==============================================================================
SynthWavetableSources::SynthWavetableSources (BuiltInSynthEngine& engineToServe)
    : engine (engineToServe)
{
    // The slots must exist before the calls below, since publishing and the build job both
    // dereference them.
    for (auto& slot : tableSlots)
        slot = std::make_unique<WavetableSlot>();

    // Oscillator A plays a factory wavetable, B the saw (switched off).
    sources[0].mode = 1;
    sources[0].factoryIndex = 9;
    sources[1].mode = 0;
    sources[1].waveType = toIndex (BasicWaveType::saw);
    buildTableInBackground (0, [] { return sharedFactoryWavetable (9); });
    publishTable (1, &basicTables.get (toIndex (BasicWaveType::saw)));
}

void SynthWavetableSources::publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable)
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (tableLock);
    // Outdates any build still under way for this oscillator: a build that started as generation 5
    // finds 6 here when it ends and drops its table, so a slow build cannot replace a later
    // choice.
    ++tableGeneration[(size_t) o];
    tableSlots[(size_t) o]->publish (basicTable, std::move (sharedTable));
}

void SynthWavetableSources::buildTableInBackground (int oscillator, std::function<Wavetable()> build)
{
    buildTableInBackground (oscillator, std::function<SharedWavetable()> ([build = std::move (build)]
                                                                          { return makeSharedWavetable (build()); }));
}

void SynthWavetableSources::buildTableInBackground (int oscillator, std::function<SharedWavetable()> build)
{
    const int o = oscIndex (oscillator);
    juce::uint32 generation;

    {
        const std::lock_guard<std::mutex> lock (tableLock);
        // Number and counter are raised before the job is queued, so a waitForTableBuilds() called
        // right afterwards counts the build even if its job has not started.
        generation = ++tableGeneration[(size_t) o];
        ++runningBuilds[(size_t) o];
    }

    tableBuilder.addJob (
        [this, o, generation, build = std::move (build)]
        {
            SharedWavetable table;

            try
            {
                table = build();
            }
            catch (...)
            {
                table = nullptr; // out of memory: the oscillator keeps what it plays
            }

            {
                const std::lock_guard<std::mutex> lock (tableLock);

                // The check and the publish share one lock; otherwise a newer table could be
                // published between them and then be replaced by this older one.
                if (table != nullptr && tableGeneration[(size_t) o] == generation)
                    tableSlots[(size_t) o]->publish (nullptr, std::move (table));

                // Counts down for failed and outdated builds too, or the waiting methods would
                // never see an idle state.
                --runningBuilds[(size_t) o];
            }

            tableBuildEnded.notify_all();
        });
}

bool SynthWavetableSources::waitForTableBuilds (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (tableLock);
    const auto idle = [this] { return runningBuilds[0] == 0 && runningBuilds[1] == 0; };

    if (timeoutMs < 0)
    {
        tableBuildEnded.wait (lock, idle);
        return true;
    }

    return tableBuildEnded.wait_for (lock, std::chrono::milliseconds (timeoutMs), idle);
}

bool SynthWavetableSources::hasTableOrNoBuild() const noexcept
{
    // Takes no lock itself, so the caller must hold tableLock. A first build that failed leaves no
    // table but a count of 0, which passes, so waitForFirstTables() does not hang on it.
    for (size_t o = 0; o < 2; ++o)
        if (tableSlots[o]->getCurrent() == nullptr && runningBuilds[o] > 0)
            return false;

    return true;
}

void SynthWavetableSources::releaseRetiredTables()
{
    {
        const std::lock_guard<std::mutex> lock (tableLock);

        for (auto& slot : tableSlots)
            slot->releaseRetired();
    }

    engine.state.lfos.releaseRetiredCurveTables();
}

void SynthWavetableSources::setWaveform (int waveType, int oscillator)
{
    const int o = oscIndex (oscillator);

    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        sources[(size_t) o].waveType = waveType;
        sources[(size_t) o].mode = 0;
    }

    publishTable (o, &basicTables.get (waveType));
}

void SynthWavetableSources::loadFactoryWavetable (int index, int oscillator)
{
    const int o = oscIndex (oscillator);
    // Clamped before it is recorded, so getFactoryIndex() gives the index that is really built: 25
    // is kept as 17.
    const int factoryIndex = std::clamp (index, 0, 17);

    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        sources[(size_t) o].mode = 1;
        sources[(size_t) o].factoryIndex = factoryIndex;
    }

    buildTableInBackground (o, [factoryIndex] { return sharedFactoryWavetable (factoryIndex); });
}

bool SynthWavetableSources::loadCustomWavetable (const std::vector<float>& samples, const juce::String& name,
                                                 int oscillator)
{
    // Built before the source is touched, so rejected samples leave both the mode and the playing
    // table as they were.
    auto table = makeCustomWavetable (samples, name);

    if (! table.has_value())
        return false;

    const int o = oscIndex (oscillator);

    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        sources[(size_t) o].mode = 2;
    }

    publishTable (o, nullptr, makeSharedWavetable (std::move (*table)));
    return true;
}

int SynthWavetableSources::getOscillatorMode (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].mode;
}
int SynthWavetableSources::getWaveType (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].waveType;
}
int SynthWavetableSources::getFactoryIndex (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].factoryIndex;
}

juce::String SynthWavetableSources::getOscillatorName (int oscillator) const
{
    const int o = oscIndex (oscillator);

    if (sources[(size_t) o].mode == 0)
        return basicShapeName (sources[(size_t) o].waveType);

    const std::lock_guard<std::mutex> lock (tableLock);
    // While a factory table is being built this is still the previous table, so the name follows
    // what is heard, not what was picked.
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();
    return table != nullptr ? table->name : juce::String();
}

std::vector<float> SynthWavetableSources::getWavetableFrames (int oscillator) const
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (tableLock);
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();

    if (sources[(size_t) o].mode != 2 || table == nullptr)
        return {};

    return table->rawFrames;
}

SharedWavetable SynthWavetableSources::getOscillatorTable (int oscillator) const
{
    const auto& slot = *tableSlots[(size_t) oscIndex (oscillator)];
    const std::lock_guard<std::mutex> lock (tableLock);

    if (auto shared = slot.getCurrentShared())
        return shared;

    // A basic shape's table belongs to the engine itself: handed out without an owner.
    return SharedWavetable (SharedWavetable(), slot.getCurrent());
}

void SynthWavetableSources::keepWaveType (int waveType, int oscillator) noexcept
{
    sources[(size_t) oscIndex (oscillator)].waveType = waveType;
}

void SynthWavetableSources::waitForFirstTables()
{
    std::unique_lock<std::mutex> lock (tableLock);
    tableBuildEnded.wait (lock, [this] { return hasTableOrNoBuild(); });
}

void SynthWavetableSources::takePendingTables() noexcept
{
    // Every voice gets the pointer, sounding or not, because one left out would keep a replaced
    // table that releaseRetiredTables() may free.
    for (int o = 0; o < 2; ++o)
        if (const Wavetable* table = tableSlots[(size_t) o]->takePending())
            for (auto& voice : engine.state.voices)
                voice->osc[(size_t) o].table = table;
}

} // namespace velmora::engine

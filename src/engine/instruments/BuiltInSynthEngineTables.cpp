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
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

//==============================================================================
const float* SynthCurveTableHandover::clearMarker() noexcept
{
    static const float marker = 0.0f;
    return &marker;
}

void SynthCurveTableHandover::publish (std::unique_ptr<Table> table)
{
    releaseRetired();
    latest = table != nullptr ? table->data() : nullptr;

    if (table != nullptr)
        owners.push_back (std::move (table));

    pending.store (latest != nullptr ? latest : clearMarker(), std::memory_order_release);
}

void SynthCurveTableHandover::takePending() noexcept
{
    if (const float* next = pending.exchange (nullptr, std::memory_order_acq_rel))
        slot.store (next == clearMarker() ? nullptr : next, std::memory_order_release);
}

size_t SynthCurveTableHandover::releaseRetired()
{
    // Until the audio thread has installed the newest table, a voice may still read an older one.
    if (pending.load (std::memory_order_acquire) != nullptr || slot.load (std::memory_order_acquire) != latest)
        return owners.size();

    owners.erase (std::remove_if (owners.begin(), owners.end(),
                                  [this] (const std::unique_ptr<Table>& t) { return t->data() != latest; }),
                  owners.end());
    return owners.size();
}

//==============================================================================
void BuiltInSynthEngine::setLfoShapePoints (const CurvePointList& points, int lfo)
{
    const juce::ScopedLock lock (saves.saveLock);
    const int index = std::clamp (lfo, 0, numLfos - 1);
    shapes.lfoPoints[(size_t) index] = points;
    auto table = std::make_unique<SynthCurveTableHandover::Table>();

    for (int m = 0; m < synthCurveTableSize; ++m)
    {
        const double value = points.empty() ? 0.0 : evalPitchCurve (points, m / 511.0);
        (*table)[(size_t) m] = (float) std::clamp (0.5 * finiteOr (value, 0.0) + 0.5, 0.0, 1.0);
    }

    curveTables.lfoTables[(size_t) index].publish (std::move (table));
}

const CurvePointList& BuiltInSynthEngine::getLfoShapePoints (int lfo) const noexcept
{
    return shapes.lfoPoints[(size_t) std::clamp (lfo, 0, numLfos - 1)];
}

void BuiltInSynthEngine::setExpressionCurve (int index, const CurvePointList& points)
{
    if (index < 0 || index >= numResponseTables)
        return;

    const juce::ScopedLock lock (saves.saveLock);
    shapes.expressionPoints[(size_t) index] = points;

    if (points.size() < 2)
    {
        curveTables.responseTables[(size_t) index].publish (nullptr);
        return;
    }

    auto table = std::make_unique<SynthCurveTableHandover::Table>();

    for (int m = 0; m < synthCurveTableSize; ++m)
        (*table)[(size_t) m] = (float) std::clamp (finiteOr (evalPitchCurve (points, m / 511.0), 0.0), 0.0, 1.0);

    curveTables.responseTables[(size_t) index].publish (std::move (table));
}

const CurvePointList& BuiltInSynthEngine::getExpressionCurve (int index) const noexcept
{
    return shapes.expressionPoints[(size_t) std::clamp (index, 0, numResponseTables - 1)];
}

//==============================================================================
void BuiltInSynthEngine::publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable)
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (builds.tableLock);
    ++builds.tableGeneration[(size_t) o];
    tableSlots[(size_t) o]->publish (basicTable, std::move (sharedTable));
}

void BuiltInSynthEngine::buildTableInBackground (int oscillator, std::function<Wavetable()> build)
{
    buildTableInBackground (oscillator, std::function<SharedWavetable()> ([build = std::move (build)]
                                                                          { return makeSharedWavetable (build()); }));
}

void BuiltInSynthEngine::buildTableInBackground (int oscillator, std::function<SharedWavetable()> build)
{
    const int o = oscIndex (oscillator);
    juce::uint32 generation;

    {
        const std::lock_guard<std::mutex> lock (builds.tableLock);
        generation = ++builds.tableGeneration[(size_t) o];
        ++builds.runningBuilds[(size_t) o];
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
                const std::lock_guard<std::mutex> lock (builds.tableLock);

                if (table != nullptr && builds.tableGeneration[(size_t) o] == generation)
                    tableSlots[(size_t) o]->publish (nullptr, std::move (table));

                --builds.runningBuilds[(size_t) o];
            }

            builds.tableBuildEnded.notify_all();
        });
}

bool BuiltInSynthEngine::waitForTableBuilds (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (builds.tableLock);
    const auto idle = [this] { return builds.runningBuilds[0] == 0 && builds.runningBuilds[1] == 0; };

    if (timeoutMs < 0)
    {
        builds.tableBuildEnded.wait (lock, idle);
        return true;
    }

    return builds.tableBuildEnded.wait_for (lock, std::chrono::milliseconds (timeoutMs), idle);
}

bool BuiltInSynthEngine::hasTableOrNoBuild() const noexcept
{
    for (size_t o = 0; o < 2; ++o)
        if (tableSlots[o]->getCurrent() == nullptr && builds.runningBuilds[o] > 0)
            return false;

    return true;
}

void BuiltInSynthEngine::takePendingTables() noexcept
{
    for (int o = 0; o < 2; ++o)
        if (const Wavetable* table = tableSlots[(size_t) o]->takePending())
            for (auto& voice : voices)
                voice->osc[(size_t) o].table = table;

    for (auto& table : curveTables.lfoTables)
        table.takePending();

    for (auto& table : curveTables.responseTables)
        table.takePending();
}

void BuiltInSynthEngine::installInitialTables() noexcept { takePendingTables(); }

void BuiltInSynthEngine::releaseRetiredTables()
{
    {
        const std::lock_guard<std::mutex> lock (builds.tableLock);

        for (auto& slot : tableSlots)
            slot->releaseRetired();
    }

    for (auto& table : curveTables.lfoTables)
        table.releaseRetired();

    for (auto& table : curveTables.responseTables)
        table.releaseRetired();
}

void BuiltInSynthEngine::setWaveform (int waveType, int oscillator)
{
    const int o = oscIndex (oscillator);

    {
        const juce::ScopedLock lock (saves.saveLock);
        sources[(size_t) o].waveType = waveType;
        sources[(size_t) o].mode = 0;
    }

    publishTable (o, &basicTables.get (waveType));
}

void BuiltInSynthEngine::loadFactoryWavetable (int index, int oscillator)
{
    const int o = oscIndex (oscillator);
    const int factoryIndex = std::clamp (index, 0, 17);

    {
        const juce::ScopedLock lock (saves.saveLock);
        sources[(size_t) o].mode = 1;
        sources[(size_t) o].factoryIndex = factoryIndex;
    }

    buildTableInBackground (o, [factoryIndex] { return sharedFactoryWavetable (factoryIndex); });
}

bool BuiltInSynthEngine::loadCustomWavetable (const std::vector<float>& samples, const juce::String& name,
                                              int oscillator)
{
    auto table = makeCustomWavetable (samples, name);

    if (! table.has_value())
        return false;

    const int o = oscIndex (oscillator);

    {
        const juce::ScopedLock lock (saves.saveLock);
        sources[(size_t) o].mode = 2;
    }

    publishTable (o, nullptr, makeSharedWavetable (std::move (*table)));
    return true;
}

int BuiltInSynthEngine::getOscillatorMode (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].mode;
}
int BuiltInSynthEngine::getWaveType (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].waveType;
}
int BuiltInSynthEngine::getFactoryIndex (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].factoryIndex;
}

juce::String BuiltInSynthEngine::getOscillatorName (int oscillator) const
{
    const int o = oscIndex (oscillator);

    if (sources[(size_t) o].mode == 0)
        return basicShapeName (sources[(size_t) o].waveType);

    const std::lock_guard<std::mutex> lock (builds.tableLock);
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();
    return table != nullptr ? table->name : juce::String();
}

std::vector<float> BuiltInSynthEngine::getWavetableFrames (int oscillator) const
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (builds.tableLock);
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();

    if (sources[(size_t) o].mode != 2 || table == nullptr)
        return {};

    return table->rawFrames;
}

SharedWavetable BuiltInSynthEngine::getOscillatorTable (int oscillator) const
{
    const auto& slot = *tableSlots[(size_t) oscIndex (oscillator)];
    const std::lock_guard<std::mutex> lock (builds.tableLock);

    if (auto shared = slot.getCurrentShared())
        return shared;

    // A basic shape's table belongs to the engine itself: handed out without an owner.
    return SharedWavetable (SharedWavetable(), slot.getCurrent());
}

} // namespace velmora::engine

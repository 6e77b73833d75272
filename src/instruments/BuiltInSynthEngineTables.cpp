/*
 * Hands oscillator wavetables and float curve tables from the threads that set them to the voices
 * that read them. A setter publishes a table, takePendingTables installs it, and the release calls
 * free older tables once nothing can still read them. Oscillator publishing runs under tableLock
 * because background builds publish too, while installing takes no lock here. A generation number
 * per oscillator lets the latest request win, whatever order the builds finish in.
 */
#include "BuiltInSynthEngine.h"

#include "model/CurveEval.h"
#include "model/Maths.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
// Keeps array accesses in range for whatever oscillator number comes in: -1 becomes 0 and 5
// becomes 1.
int oscIndex (int oscillator) noexcept { return std::clamp (oscillator, 0, 1); }
} // namespace

//==============================================================================
const float* SynthCurveTableHandover::clearMarker() noexcept
{
    // Only the address matters. A null in pending means nothing new has arrived, so a request to
    // clear the slot needs a pointer of its own.
    static const float marker = 0.0f;
    return &marker;
}

void SynthCurveTableHandover::publish (std::unique_ptr<Table> table)
{
    // Must run before latest changes: against the new latest the slot would not match, and nothing
    // could be freed.
    releaseRetired();
    latest = table != nullptr ? table->data() : nullptr;

    if (table != nullptr)
        owners.push_back (std::move (table));

    // The release store pairs with the exchange in takePending, so the table's contents are
    // visible before its address. An older pending table that was never taken is simply
    // overwritten here and stays in owners until a later release.
    pending.store (latest != nullptr ? latest : clearMarker(), std::memory_order_release);
}

void SynthCurveTableHandover::takePending() noexcept
{
    // Emptying pending and filling slot are two steps, which is why releaseRetired checks both
    // before it frees anything.
    if (const float* next = pending.exchange (nullptr, std::memory_order_acq_rel))
        slot.store (next == clearMarker() ? nullptr : next, std::memory_order_release);
}

size_t SynthCurveTableHandover::releaseRetired()
{
    // Until the audio thread has installed the newest table, a voice may still read an older one.
    if (pending.load (std::memory_order_acquire) != nullptr || slot.load (std::memory_order_acquire) != latest)
        return owners.size();

    // When latest is null, no owner matches it and the whole list goes.
    owners.erase (std::remove_if (owners.begin(), owners.end(),
                                  [this] (const std::unique_ptr<Table>& t) { return t->data() != latest; }),
                  owners.end());
    return owners.size();
}

//==============================================================================
void BuiltInSynthEngine::setLfoCurve (int index, const std::vector<CurvePoint>& points)
{
    if (index < 0 || index >= numLfos)
        return;

    auto table = std::make_unique<SynthCurveTableHandover::Table>();

    for (int m = 0; m < synthCurveTableSize; ++m)
    {
        // Maps a curve value from -1..1 to 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1. An empty
        // curve therefore fills the table with 0.5.
        const double value = points.empty() ? 0.0 : evalPitchCurve (points, m / 511.0);
        (*table)[(size_t) m] = (float) std::clamp (0.5 * finiteOr (value, 0.0) + 0.5, 0.0, 1.0);
    }

    lfoTables[(size_t) index].publish (std::move (table));
}

//==============================================================================
void BuiltInSynthEngine::publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable)
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (tableLock);
    // Outdates a build still running for this oscillator, so its late result cannot replace the
    // table published here.
    ++tableGeneration[(size_t) o];
    tableSlots[(size_t) o]->publish (basicTable, std::move (sharedTable));
}

void BuiltInSynthEngine::buildTableInBackground (int oscillator, std::function<Wavetable()> build)
{
    const int o = oscIndex (oscillator);
    juce::uint32 generation;

    {
        const std::lock_guard<std::mutex> lock (tableLock);
        // Taken when the build is requested, not when it finishes. If requests 5 and 6 overlap and
        // 5 ends last, it finds 6 in the counter and drops its table.
        generation = ++tableGeneration[(size_t) o];
        // Counted before the job is queued, so a wait that starts right after this call already
        // sees the build.
        ++runningBuilds[(size_t) o];
    }

    tableBuilder.addJob (
        [this, o, generation, build = std::move (build)]
        {
            SharedWavetable table;

            try
            {
                // The slow part runs without tableLock, so other table calls need not wait for it.
                table = makeSharedWavetable (build());
            }
            catch (...)
            {
                table = nullptr; // out of memory: the oscillator keeps what it plays
            }

            {
                const std::lock_guard<std::mutex> lock (tableLock);

                if (table != nullptr && tableGeneration[(size_t) o] == generation)
                    tableSlots[(size_t) o]->publish (nullptr, std::move (table));

                // Superseded and failed builds count down too. Sharing the lock with the publish
                // means a waiter that sees zero also finds the table published.
                --runningBuilds[(size_t) o];
            }

            tableBuildEnded.notify_all();
        });
}

// Waits for both oscillators. A negative timeout waits without limit, 0 only checks, and false
// means a build was still running when time ran out. A finished table is published by then, but
// voices get it only through takePendingTables.
bool BuiltInSynthEngine::waitForTableBuilds (int timeoutMs)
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

// False only while an oscillator has no table yet and a build for it is running. A failed build
// therefore ends in true as well.
bool BuiltInSynthEngine::hasTableOrNoBuild() const noexcept
{
    for (size_t o = 0; o < 2; ++o)
        if (tableSlots[o]->getCurrent() == nullptr && runningBuilds[o] > 0)
            return false;

    return true;
}

void BuiltInSynthEngine::takePendingTables() noexcept
{
    // Each voice holds its own raw table pointer, so all of them are updated, or one could keep
    // reading a table that is later released.
    for (int o = 0; o < 2; ++o)
        if (const Wavetable* table = tableSlots[(size_t) o]->takePending())
            for (auto& voice : voices)
                voice->osc[(size_t) o].table = table;

    for (auto& table : lfoTables)
        table.takePending();

    for (auto& table : responseTables)
        table.takePending();
}

void BuiltInSynthEngine::installInitialTables() noexcept { takePendingTables(); }

void BuiltInSynthEngine::releaseRetiredTables()
{
    {
        const std::lock_guard<std::mutex> lock (tableLock);

        for (auto& slot : tableSlots)
            slot->releaseRetired();
    }

    // No lock guards the curve tables' owner lists, so this must not overlap with setLfoCurve or
    // setResponseTable.
    for (auto& table : lfoTables)
        table.releaseRetired();

    for (auto& table : responseTables)
        table.releaseRetired();
}

void BuiltInSynthEngine::setResponseTable (int index, std::unique_ptr<SynthCurveTableHandover::Table> table)
{
    if (index < 0 || index >= numResponseTables)
        return;

    // The finite check comes first because clamp would let NaN through: 1.5 becomes 1, NaN and
    // infinity become 0. A null table is passed on and clears the slot.
    if (table != nullptr)
        for (auto& value : *table)
            value = std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;

    responseTables[(size_t) index].publish (std::move (table));
}

void BuiltInSynthEngine::setWaveform (int waveType, int oscillator)
{
    const int o = oscIndex (oscillator);
    sources[(size_t) o].waveType = waveType;
    sources[(size_t) o].mode = 0;
    // Passes a borrowed pointer with no shared owner, so basicTables must outlive its use by the
    // voices.
    publishTable (o, &basicTables.get (waveType));
}

// Mode and index change at once, but the old table keeps sounding until the build is published and
// installed.
void BuiltInSynthEngine::loadFactoryWavetable (int oscillator, int index)
{
    const int o = oscIndex (oscillator);
    sources[(size_t) o].mode = 1;
    sources[(size_t) o].factoryIndex = std::clamp (index, 0, 17);
    // A local copy, so the job does not read sources from another thread.
    const int factoryIndex = sources[(size_t) o].factoryIndex;
    buildTableInBackground (o, [factoryIndex] { return makeFactoryWavetable (factoryIndex); });
}

bool BuiltInSynthEngine::loadCustomWavetable (int oscillator, const std::vector<float>& samples,
                                              const juce::String& name, juce::String& error)
{
    auto table = makeCustomWavetable (samples, name);

    // Rejected before anything is changed, so the oscillator keeps its mode and table.
    if (! table.has_value())
    {
        error = "wavetable: needs at least one frame of 2048 samples";
        return false;
    }

    const int o = oscIndex (oscillator);
    sources[(size_t) o].mode = 2;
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
int BuiltInSynthEngine::getOscOctave (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].octave;
}
int BuiltInSynthEngine::getOscSemitones (int oscillator) const noexcept
{
    return sources[(size_t) oscIndex (oscillator)].semitones;
}

juce::String BuiltInSynthEngine::getOscillatorName (int oscillator) const
{
    const int o = oscIndex (oscillator);

    if (sources[(size_t) o].mode == 0)
        return basicShapeName (sources[(size_t) o].waveType);

    // The lock keeps a finishing build from swapping the table while its name is copied. During a
    // factory build the mode is already 1, but the name is still the previous table's.
    const std::lock_guard<std::mutex> lock (tableLock);
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();
    return table != nullptr ? table->name : juce::String();
}

std::vector<float> BuiltInSynthEngine::getWavetableFrames (int oscillator) const
{
    const int o = oscIndex (oscillator);
    const std::lock_guard<std::mutex> lock (tableLock);
    const Wavetable* table = tableSlots[(size_t) o]->getCurrent();

    // Only custom wavetables hand out their frames; other modes return an empty list.
    if (sources[(size_t) o].mode != 2 || table == nullptr)
        return {};

    return table->rawFrames;
}

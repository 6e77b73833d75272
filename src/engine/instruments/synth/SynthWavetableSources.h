#pragma once

#include "engine/instruments/synth/SynthWavetables.h"
#include "engine/instruments/synth/WavetableSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class BuiltInSynthEngine;

//==============================================================================
/** What the synth's two oscillators play: a basic shape, a factory wavetable or a custom one, and the slots
    that hand each oscillator's table to the audio thread. Reached through BuiltInSynthEngine::wavetables().

    Threads: the message thread picks the sources; factory tables are built on this part's own build thread,
    which publishes them under the table lock (a lock only the message thread and the build thread take). The
    audio thread only installs the newest tables at the start of a block, with one atomic exchange per
    oscillator; replaced tables are freed on the message thread (releaseRetiredTables(), from a timer) once
    the audio thread has installed their successors.
*/
class SynthWavetableSources
{
public:
    explicit SynthWavetableSources (BuiltInSynthEngine& engineToServe);

    /** Message thread: the oscillator plays a basic shape (0 Sine .. 4 Pulse; others give the sine). */
    void setWaveform (int waveType, int oscillator);

    /** Message thread: the oscillator plays factory wavetable index (clamped to 0..17). The table is
        built on the build thread; until it arrives the oscillator keeps playing its previous table.
    */
    void loadFactoryWavetable (int index, int oscillator);

    /** Message thread: builds a table on the build thread and hands it to the oscillator when done, unless
        another table was published for that oscillator in the meantime. Returns at once.
    */
    void buildTableInBackground (int oscillator, std::function<SharedWavetable()> build);
    void buildTableInBackground (int oscillator, std::function<Wavetable()> build);

    /** Message thread (offline work and tests; never the audio thread): waits until no table build is
        running, or for at most timeoutMs (negative: no limit). True when none is running.
    */
    bool waitForTableBuilds (int timeoutMs = -1);

    /** Message thread: the oscillator plays a table built from raw samples (whole frames of 2048).
        Ignored (false) when there is not one whole frame.
    */
    bool loadCustomWavetable (const std::vector<float>& samples, const juce::String& name, int oscillator);

    /** Message thread: hands a table to the audio thread (the basic table when shared is null). */
    void publishTable (int oscillator, const Wavetable* basicTable, SharedWavetable sharedTable = {});

    /** Message thread (timer): frees replaced wavetables and curve tables that no voice can read any more. */
    void releaseRetiredTables();

    int getOscillatorMode (int oscillator) const noexcept;
    int getWaveType (int oscillator) const noexcept;
    int getFactoryIndex (int oscillator) const noexcept;
    juce::String getOscillatorName (int oscillator) const;

    /** In custom mode the current table's full-band frames; otherwise empty. */
    std::vector<float> getWavetableFrames (int oscillator) const;

    /** Message thread: the table the oscillator plays now (a basic shape's, a factory or a custom table), shared
        so that it stays alive while the caller reads it; null before the oscillator's first table arrives.
    */
    SharedWavetable getOscillatorTable (int oscillator) const;

    /** Message thread, under the engine's save lock: the basic shape a state names for a wavetable source, kept
        without playing it.
    */
    void keepWaveType (int waveType, int oscillator) noexcept;

    /** Before the audio starts: waits until every oscillator whose first table is being built has it. */
    void waitForFirstTables();

    /** Audio thread, at the start of a block (also safe before the audio starts): the voices take the newest
        tables.
    */
    void takePendingTables() noexcept;

private:
    struct OscillatorSource
    {
        int mode = 0; ///< 0 basic shape, 1 factory wavetable, 2 custom wavetable
        int waveType = toIndex (BasicWaveType::sine);
        int factoryIndex = 9;
    };

    bool hasTableOrNoBuild() const noexcept;

    BuiltInSynthEngine& engine;
    const BasicWavetables& basicTables = BasicWavetables::shared();
    std::array<std::unique_ptr<WavetableSlot>, 2> tableSlots;
    std::array<OscillatorSource, 2> sources;

    // The slots' message-side state (published, owned and retired tables) is shared by the message thread and
    // the build thread under tableLock; the audio thread only ever exchanges atomics.
    mutable std::mutex tableLock;
    std::condition_variable tableBuildEnded;
    std::array<juce::uint32, 2> tableGeneration {}; ///< raised by every publish, to drop stale builds
    std::array<int, 2> runningBuilds {};

    // Last, so that it is the first to go: its destructor waits for a running build.
    juce::ThreadPool tableBuilder { 1 };
};

} // namespace velmora::engine

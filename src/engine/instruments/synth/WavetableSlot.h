#pragma once

#include "engine/dsp/Wavetable.h"

#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Hands one oscillator's wavetable from the message thread to the audio thread.

    The message thread publishes either a table it keeps for its own life (a basic table) or a shared
    table, which the slot then owns. The audio thread takes the pending table at the start of a block
    with one atomic exchange, installs it in every voice and so marks it in use. A replaced shared
    table is freed on the message thread only once the audio thread has installed the newest table:
    from then on no voice can read an older one. The audio thread never allocates, locks or frees.

    Shared tables are released by every publish and by releaseRetired(), which the owner's message-
    thread timer should call so that the last replaced table does not wait for the next publish.
    "Message thread" below means whichever threads the owner serialises (the synth engine lets its
    table build thread publish too, under its own lock); the audio thread only calls takePending().
*/
class WavetableSlot
{
public:
    /** A slot whose current table is initial (not owned; may be null). It counts as installed. */
    explicit WavetableSlot (const Wavetable* initial = nullptr) noexcept;

    ~WavetableSlot() = default;

    //==============================================================================
    /** Message thread: makes the shared table current when given, otherwise basicTable (which must
        outlive the slot). The audio thread installs it at its next takePending().
    */
    void publish (const Wavetable* basicTable, SharedWavetable sharedTable = {});

    /** Message thread: frees every owned table that no voice can read any more. Returns how many
        shared tables the slot still holds.
    */
    size_t releaseRetired();

    /** Message thread: the newest table published (the one the panels show). */
    const Wavetable* getCurrent() const noexcept { return latest; }

    /** Message thread: the shared owner of the current table, or null for a basic table. */
    SharedWavetable getCurrentShared() const;

    /** Message thread: the number of shared tables held (current and replaced ones not yet freed). */
    size_t getNumOwnedTables() const noexcept { return owners.size(); }

    //==============================================================================
    /** Audio thread, at the start of a block: the newly published table, or null when nothing changed.
        The caller installs the returned table in every voice before it renders again: from this call
        on, older tables may be freed. Lock- and allocation-free.
    */
    const Wavetable* takePending() noexcept;

    /** Any thread: the table the audio thread installed last (for identity comparisons only). */
    const Wavetable* getInUse() const noexcept { return inUse.load (std::memory_order_acquire); }

private:
    const Wavetable* latest = nullptr;
    std::atomic<const Wavetable*> pending { nullptr };
    std::atomic<const Wavetable*> inUse { nullptr };
    std::vector<SharedWavetable> owners;

    JUCE_DECLARE_NON_COPYABLE (WavetableSlot)
};

} // namespace velmora::engine

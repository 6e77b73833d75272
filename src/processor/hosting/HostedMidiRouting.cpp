/*
 * Passes a hosted instrument's profile from the message thread to the audio thread and rewrites
 * each block's MIDI for it. setProfile stores the values and then raises a generation count; adapt
 * compares that count with the last one it saw and resets the adapter when they differ.
 */
#include "processor/hosting/HostedMidiRouting.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// Reserved up front so that adapt need not allocate on the audio thread: 16 bytes for each of 4096
// events.
HostedMidiRouting::HostedMidiRouting() { rewritten.ensureSize (65536); }

// The pointers are kept, not owned, and are not atomic themselves: set them before adapt runs, and
// keep the sources alive as long as it may run.
void HostedMidiRouting::setSources (const std::atomic<int>* outputMode, const std::atomic<int>* memberRange,
                                    const std::atomic<int>* managerRange, const std::atomic<int>* singleRange) noexcept
{
    mode = outputMode;
    member = memberRange;
    manager = managerRange;
    single = singleRange;
}

void HostedMidiRouting::setProfile (const HostedMidiProfile& profile) noexcept
{
    channel.store (juce::jlimit (1, 16, profile.channel));
    bendRange.store (juce::jlimit (0.01, 96.0, profile.bendRange));
    mpe.store (profile.takesMpe);
    // Raised last, so an audio thread that sees the new count also sees the values stored above.
    generation.fetch_add (1);
}

HostedMidiProfile HostedMidiRouting::getProfile() const noexcept
{
    return { mpe.load(), channel.load(), bendRange.load() };
}

juce::MidiBuffer& HostedMidiRouting::adapt (const juce::MidiBuffer& in) noexcept
{
    rewritten.clear();

    // seenGeneration starts at -1 and the count at 0, so the first block always sets the adapter
    // up.
    if (const auto now = generation.load(); now != seenGeneration)
    {
        seenGeneration = now;
        adapter.reset();
        adapter.setOutput (channel.load(), bendRange.load());
    }

    // A null source, or a value of 0 or less, gives the fallback.
    const auto rangeOf = [] (const std::atomic<int>* source, int fallback)
    { return source != nullptr && source->load() > 0 ? source->load() : fallback; };

    if (mode != nullptr && mode->load() == 1)
    {
        const auto range = rangeOf (single, 12);

        for (int c = 0; c < 16; ++c)
            adapter.setInputRange (c, range);
    }
    else
    {
        // Index 0 is MIDI channel 1, the manager; 1 to 15 are the members. The ranges are set
        // again for each block, so a changed setting applies from the next one.
        adapter.setInputRange (0, rangeOf (manager, 2));
        const auto range = rangeOf (member, 48);

        for (int c = 1; c < 16; ++c)
            adapter.setInputRange (c, range);
    }

    adapter.process (in, rewritten);
    return rewritten;
}

} // namespace velmora::processor

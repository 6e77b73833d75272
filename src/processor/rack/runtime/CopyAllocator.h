#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The block's note-on list as column pointers (notes, channel tags, sources, play and input channels). */
struct NoteColumns
{
    const std::uint8_t* notes = nullptr;
    const std::uint8_t* tags = nullptr;
    const std::uint8_t* sources = nullptr;
    const std::uint8_t* playChannels = nullptr;
    const std::uint8_t* inputChannels = nullptr;
    int count = 0;
};

/** Finds the list entry of a note-on (preferring one on its play channel, then one without) and marks it taken;
    -1 when none is left. */
int findNoteListEntry (const std::uint8_t* notes, const std::uint8_t* playChannels, int count, bool* taken, int note,
                       int channel) noexcept;

/** What decides whether a layer accepts a note-on. */
struct NoteAcceptance
{
    int zlo = 0, zhi = 127, vlo = 1, vhi = 127;
    std::uint32_t chans = 0xffff;
    const std::uint32_t* zones = nullptr;
    int zoneCount = 0;
    std::uint32_t acceptedSources = 0xffffffffu;
    const std::uint32_t* sourceLaneMasks = nullptr; // 16 entries, may be null
};

/** Assigns the notes of a block to a layer's copies: one note per copy, the free copy with the oldest stamp first,
    else the oldest of all. A group leader allocates for its whole share group. Audio thread, no allocation. */
class CopyAllocator
{
public:
    static constexpr int maxEvents = 2048;
    static constexpr int maxCopies = 128;

    CopyAllocator() { reset(); }

    void reset() noexcept;

    void allocate (const juce::MidiBuffer& midi, int numCopies, const NoteAcceptance& accept,
                   const NoteColumns& list) noexcept;

    /** The copy of event i (-1 none, -2 dropped). */
    int copyOf (int eventIndex) const noexcept
    {
        return eventIndex >= 0 && eventIndex < numEvents ? assigned[(size_t) eventIndex] : -1;
    }

    int getNumEvents() const noexcept { return numEvents; }
    bool hasRun() const noexcept { return storedCopies >= 0; }

private:
    int takeCopyFor (int channel) noexcept;

    std::array<int, maxEvents> assigned {};
    std::array<std::uint8_t, maxEvents> kinds {}, verdicts {}, channels {};
    int numEvents = 0;
    std::array<int, 17> lastCopy {};
    std::array<int, maxCopies> copyChannel {}, copyNote {};
    std::array<std::uint32_t, maxCopies> copyAge {};
    std::uint32_t ageCounter = 0;
    int storedCopies = -1;
};

} // namespace rack

} // namespace velmora::processor

#pragma once

#include "model/platform/ClapEvents.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One note the CLAP output tracks on a channel: the id it was given at its note-on and its key. */
struct ClapNote
{
    std::int32_t noteId = 0;
    std::int16_t key = 0;
};

/** The CLAP output's record of one MIDI channel: its sounding notes, oldest first, and its last expressions. */
struct ClapChannelState
{
    std::array<ClapNote, 16> notes {};
    std::int32_t noteCount = 0;
    double bend = 0.0, pressure = 0.0, brightness = 0.0, pan = 0.5;
    bool pressureSet = false, brightnessSet = false, panSet = false;
};

using ClapChannelStates = std::array<ClapChannelState, 16>;

/** A note-off for every tracked note, channel 0 first and each channel's oldest note first; every list empty. */
void endAllClapNotes (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time) noexcept;

/** The same for one channel (0 to 15). */
void endClapChannelNotes (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time,
                          std::int32_t channel) noexcept;

/** Pushes one note-on (type 0) or note-off (type 1); the channel lists are not touched. */
void pushClapNoteEvent (const platform::ClapOutputEvents& out, std::uint16_t type, std::uint32_t time,
                        std::int32_t noteId, std::int16_t channel, std::int16_t key, double velocity) noexcept;

/** Pushes one note expression to every note sounding on the channel, in list order; the list is not changed. */
void pushClapChannelExpression (ClapChannelStates& channels, const platform::ClapOutputEvents& out, std::uint32_t time,
                                std::int32_t channel, std::int32_t expressionId, double value) noexcept;

/** The processor's per-note output as CLAP events: note-ons get note ids, and pitch bend, pressure, CC 74 and
    CC 10 become note expressions of the notes sounding on their channel. Audio thread; allocates nothing. */
class ClapNoteTracker
{
public:
    /** Sends a block's MIDI as CLAP events, each at offset plus its position. */
    void convert (const juce::MidiBuffer& midi, const platform::ClapOutputEvents& out, int offset,
                  int bendRangeSemitones) noexcept;

    /** Ends every tracked note (the output was switched off, or all notes were stopped). */
    void endAll (const platform::ClapOutputEvents& out, int offset) noexcept;

    const ClapChannelStates& getChannels() const noexcept { return channels; }

private:
    std::int32_t takeNoteId() noexcept;

    ClapChannelStates channels {};
    std::int32_t nextNoteId = 0;
};

} // namespace velmora::processor

#pragma once

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The note-ons of one block, in the order they were sent: up to 256 rows of five byte columns.

    The note engine and the input marks append to it, the rack render reads it, and the block clears it
    before each render. It never allocates, so the audio thread may use it freely.
*/
struct NoteOnTable
{
    static constexpr int capacity = 256;

    /** Source column values. */
    enum class Source
    {
        engine = 0 ///< a note the note engine played
    };

    int length = 0;
    std::uint8_t note[capacity] = {}; ///< note number, 0..127
    std::uint8_t noteChannel[capacity] = {}; ///< the note's own channel, 0..15 (0 = automatic)
    std::uint8_t source[capacity] = {}; ///< where the note came from, 0..15
    std::uint8_t outputChannel[capacity] = {}; ///< the channel it went out on, 0..16 (0 = none)
    std::uint8_t inputChannel[capacity] = {}; ///< the channel it came in on, 0..16 (0 = none)

    /** Appends one row with every value clamped into its column's range; a full table drops the row. */
    void append (int pitch, int ownChannel, int sourceKind, int outChannel, int inChannel) noexcept
    {
        if (length < 0)
            length = 0;

        if (length >= capacity)
            return;

        note[length] = clampByte (pitch, 127);
        noteChannel[length] = clampByte (ownChannel, 15);
        source[length] = clampByte (sourceKind, 15);
        outputChannel[length] = clampByte (outChannel, 16);
        inputChannel[length] = clampByte (inChannel, 16);
        ++length;
    }

    /** Empties the table. */
    void clear() noexcept { length = 0; }

    int size() const noexcept { return length; }

private:
    static std::uint8_t clampByte (int value, int high) noexcept
    {
        return (std::uint8_t) (value < 0 ? 0 : (value > high ? high : value));
    }
};

} // namespace velmora::engine

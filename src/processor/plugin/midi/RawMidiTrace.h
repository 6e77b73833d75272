#pragma once

#include <cstddef>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The engine log's line for one incoming MIDI message: note-ons and note-offs (a note-on with velocity 0 counts
    as a note-off), pitch wheel, channel pressure and CC 74 ("RAW ON  ch=1 note=60 vel=100", "RAW BEND ch=1
    val=8192", ...). Writes into line without allocating; false for the messages that are not traced.
*/
bool formatRawMidiTrace (const std::uint8_t* data, int size, char* line, std::size_t capacity) noexcept;

} // namespace velmora::processor

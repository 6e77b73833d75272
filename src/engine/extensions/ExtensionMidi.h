#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The MIDI file codec of the script API (vlm.midi): tracks of event objects to and from standard MIDI files. */
namespace extensions
{
/** The bytes of a standard MIDI file from {ppq, tracks}; empty with the reason in error when it cannot. */
juce::MemoryBlock scriptToMidiFile (const juce::var& spec, juce::String& error);

/** {ppq, format, tracks} from a file's bytes; void with the reason in error when it cannot. */
juce::var midiFileToScript (const void* data, size_t size, juce::String& error);
} // namespace extensions

} // namespace velmora::engine

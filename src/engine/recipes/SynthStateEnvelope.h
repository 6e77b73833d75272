#pragma once

#include "engine/recipes/Cbor.h"

namespace velmora::engine::recipes
{
/** A hosted synth's VST3 state taken apart: the XML of the framework's VST3 host state block, and the component
    state decoded from the text of its IComponent element.
*/
struct Vst3SynthState
{
    juce::String xml;
    juce::MemoryBlock component;
};

/** Serum 2's component state taken apart: the JSON header (never parsed), the word after the unpacked size, and
    the patch as one CBOR map.
*/
struct SerumState
{
    juce::MemoryBlock json;
    std::uint32_t extraWord = 2;
    CborValue root;
};

/** The largest unpacked patch a Serum 2 state may announce (64 MiB). */
inline constexpr std::uint32_t maxSerumUnpackedSize = 64u * 1024u * 1024u;

/** readVst3Envelope, then unpackSerumState on the component. On failure the message says why (lower case). */
bool readVst3ComponentState (const juce::MemoryBlock& state, Vst3SynthState& vst3, SerumState& serum,
                             juce::String& message);

/** Takes the framework's VST3 host state block apart. */
bool readVst3Envelope (const juce::MemoryBlock& state, Vst3SynthState& vst3, juce::String& message);

/** Takes a Serum 2 component state apart (header, size checks, zstd, CBOR). */
bool unpackSerumState (const juce::MemoryBlock& component, SerumState& serum, juce::String& message);

/** A Serum 2 component state built from the parts; an empty block when packing fails (also for a patch that
    encodes to more than maxSerumUnpackedSize bytes, which no reader would take).
*/
juce::MemoryBlock packSerumState (const SerumState& serum);

/** The framework's VST3 host state block built from the parts; an empty block when the xml has no IComponent
    element (readVst3Envelope never gives such a state).
*/
juce::MemoryBlock writeVst3ComponentState (const Vst3SynthState& vst3);
} // namespace velmora::engine::recipes

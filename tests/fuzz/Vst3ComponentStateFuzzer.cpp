// Feeds arbitrary bytes, as a hosted synth's VST3 state (the framework's state block around Serum 2's component
// state), to the reader the recipes use, and checks what it gives back: no crash, a message on every failure, and a
// state that writes back with the same XML outside its component and reads back to the same patch.

#include "engine/recipes/SynthStateEnvelope.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>
#include <cstring>

using namespace velmora::engine::recipes;

namespace
{
/** Equal bytes (the framework's own comparison hands a null pointer to memcmp for two empty blocks). */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
juce::String outsideComponent (const juce::String& xml)
{
    return xml.upToFirstOccurrenceOf ("<IComponent>", true, false) + "|"
           + xml.fromFirstOccurrenceOf ("</IComponent>", true, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;

    const juce::MemoryBlock state (data, size);
    Vst3SynthState vst3;
    juce::String message;

    if (! readVst3Envelope (state, vst3, message))
    {
        require (message.isNotEmpty());
        return 0;
    }

    // The envelope alone writes back around the same component, with the same XML around it.
    const auto rewritten = writeVst3ComponentState (vst3);
    Vst3SynthState again;
    juce::String againMessage;
    require (readVst3Envelope (rewritten, again, againMessage));
    require (sameBytes (again.component, vst3.component));
    require (outsideComponent (again.xml) == outsideComponent (vst3.xml));

    SerumState serum;
    Vst3SynthState whole;

    if (! readVst3ComponentState (state, whole, serum, message))
    {
        require (message.isNotEmpty());
        return 0;
    }

    require (serum.root.kind == CborKind::map);
    whole.component = packSerumState (serum);
    require (whole.component.getSize() > 0);

    Vst3SynthState readBack;
    SerumState serumBack;
    require (readVst3ComponentState (writeVst3ComponentState (whole), readBack, serumBack, againMessage));
    require (sameBytes (encodeCborToBlock (serumBack.root), encodeCborToBlock (serum.root)));
    require (serumBack.extraWord == serum.extraWord);
    return 0;
}

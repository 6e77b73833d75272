#pragma once

#include "engine/recipes/Cbor.h"
#include "engine/recipes/SynthStateEnvelope.h"
#include "support/CborBuilders.h"

#include <initializer_list>
#include <utility>

namespace testsupport
{
namespace serumpatch
{
using namespace testsupport::cboritems;

/** The value of a text key of a map, or null (first pair first). */
inline const CborValue* find (const CborValue& m, const juce::String& key)
{
    return velmora::engine::recipes::cborMapFind (m, key);
}

/** Sets a text key of a map: over its first pair when it has one, else as a new pair at the end. */
inline void set (CborValue& m, const juce::String& key, CborValue value)
{
    if (auto* existing = velmora::engine::recipes::cborMapFind (m, key))
        *existing = std::move (value);
    else
    {
        m.children.push_back (text (key));
        m.children.push_back (std::move (value));
    }
}

/** Removes every pair of a map with this text key. */
inline void remove (CborValue& m, const juce::String& key)
{
    const auto bytes = text (key).bytes;

    for (size_t i = 0; i + 1 < m.children.size();)
    {
        if (m.children[i].kind == CborKind::textString && m.children[i].bytes == bytes)
            m.children.erase (m.children.begin() + (std::ptrdiff_t) i, m.children.begin() + (std::ptrdiff_t) i + 2);
        else
            i += 2;
    }
}

/** A mod-matrix row: [source, aux] onto a destination's parameter, with its amount. */
inline CborValue row (int source, int aux, const juce::String& destType = "Oscillator", int destId = 0,
                      const juce::String& destParam = "kParamPan", double amount = 0.5)
{
    return map ({ { "source", array ({ integer ((std::uint64_t) source), integer ((std::uint64_t) aux) }) },
                  { "destModuleTypeString", text (destType) },
                  { "destModuleID", integer ((std::uint64_t) destId) },
                  { "destModuleParamName", text (destParam) },
                  { "plainParams", map ({ { "kParamAmount", single (amount) } }) } });
}

/** An LFO's map with its rate and a shape. */
inline CborValue lfo (double rate)
{
    return map ({ { "plainParams", map ({ { "kParamRate", single (rate) }, { "kParamSync", boolean (true) } }) },
                  { "curveData", map ({ { "points", array ({ single (0.0), single (1.0) }) } }) } });
}

/** A small patch: an oscillator, a filter and LFO0 to LFO(lfoCount - 1), no mod-matrix slot. */
inline CborValue patch (int lfoCount = 10)
{
    auto root = map (
        { { "Oscillator0",
            map ({ { "plainParams", map ({ { "kParamPan", single (0.0) }, { "kParamLevel", single (0.8) } }) } }) },
          { "Filter0", map ({ { "plainParams", map ({ { "kParamCutoff", single (0.5) },
                                                      { "kParamType", integer (2) },
                                                      { "kParamOn", boolean (true) } }) } }) } });

    for (int i = 0; i < lfoCount; ++i)
        set (root, "LFO" + juce::String (i), lfo (0.1 * (i + 1)));

    return root;
}

/** The VST3 state block the framework's host gives for a Serum 2 holding this patch. */
inline juce::MemoryBlock vst3State (const CborValue& root)
{
    using namespace velmora::engine::recipes;

    SerumState serum;
    const juce::String json = R"({"fileType":"SerumPreset","hash":"00000000000000000000000000000000","version":2})";
    serum.json.append (json.toRawUTF8(), json.getNumBytesAsUTF8());
    serum.root = root;

    Vst3SynthState vst3;
    vst3.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VST3PluginState><IComponent>0.</IComponent>"
               "<IEditController>4.AAAAAA</IEditController></VST3PluginState>";
    vst3.component = packSerumState (serum);
    return writeVst3ComponentState (vst3);
}

/** The patch inside a VST3 state; a null value when the state can't be read. */
inline CborValue rootOf (const juce::MemoryBlock& state)
{
    using namespace velmora::engine::recipes;

    Vst3SynthState vst3;
    SerumState serum;
    juce::String message;

    if (! readVst3ComponentState (state, vst3, serum, message))
        return {};

    return serum.root;
}
} // namespace serumpatch
} // namespace testsupport

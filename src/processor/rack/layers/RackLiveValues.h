#pragma once

#include "processor/rack/layers/RackDocument.h"
#include "processor/rack/layers/RoutingCompiler.h"

#include <atomic>
#include <map>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The values of the rack's routing that change while a control is dragged: the level of a mixing edge and a
    module card's macro position. They change the stored graph and the running routing directly (one attribute,
    one atomic value), with no rebuild; the rack graph catches up at its next refresh. Message thread, under the
    rack lock; the audio thread only reads the atomics. */
class RackLiveValues
{
public:
    RackLiveValues (RackDocument& document, RoutingCompiler& compiler, juce::CriticalSection& rackLock);

    /** Sets the level (clamped to 0..1; 1 removes "level") of the index-th edge into a node, the sidechain input
        not counted, and the live gain of that edge. */
    void setEdgeLevel (const juce::String& to, int index, float level);

    /** Keeps a module instance's macro position (clamped to 0..1) on its top card and pushes the macro values. */
    void setMacroValue (const juce::String& path, const juce::String& macroId, float value);

    /** Sets every macro-driven effect parameter (or mix) to what its macro says, except where a lane or CC with a
        value drives that macro. */
    void pushModuleParameterValues();

    /** Set while a push changes parameters: parameter-touch listeners ignore those changes. */
    bool isPushing() const noexcept { return pushing.load(); }

    /** Effect path to the parameter a macro drives in it, as of the last push. */
    const std::map<juce::String, int>& getMacroDrivenParams() const noexcept { return macroDrivenParams; }

private:
    RackDocument& doc;
    RoutingCompiler& routing;
    juce::CriticalSection& lock;
    std::map<juce::String, int> macroDrivenParams;
    std::atomic<bool> pushing { false };
};

} // namespace rack

} // namespace velmora::processor

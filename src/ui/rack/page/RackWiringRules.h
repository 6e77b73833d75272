#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/*  What a wire drawn or removed on the rack page means. The rules read the two card ids, what the two ports
    stand for and a few layer settings (through WiringFacts), and give the calls the page makes: a graph or
    module edit, a change of layer, route, effect, zone or monitor settings, or a refusal shown on the status
    line. Pure decisions: the page carries the calls out through its callbacks.
*/
namespace rack
{
/** What the rules ask of the page's cards and snapshot. */
struct WiringFacts
{
    virtual ~WiringFacts() = default;

    /** The current module's definition id; empty at the top level. */
    virtual juce::String currentModule() const { return {}; }

    virtual bool isModuleNode (const juce::String&) const { return false; }
    virtual bool isLaneNode (const juce::String&) const { return false; }
    virtual bool isNoteModuleNode (const juce::String&) const { return false; }
    virtual bool isDeviceInputNode (const juce::String&) const { return false; }
    virtual juce::String topNodePortName (const juce::String&, int, bool /*isOutput*/) const { return {}; }
    virtual juce::String graphPortName (const juce::String&, int, bool /*isOutput*/) const { return {}; }

    /** A layer card input's role: kind 1 NOTES, 2 EXPRESSION, 3 per-expression input (slot a, route c),
        4 route line (route a), 5 "+ ADD INPUT"; 0 none.
    */
    struct InputRole
    {
        int kind = 0, a = 0, c = 0;
    };

    virtual InputRole inputPortRole (const juce::String&, int) const { return {}; }

    /** A layer card output's role: -1 AUDIO, n >= 0 split AUDIO n+1, -2 MIDI, -4 SEND, -999 MORE OUTPUTS,
        -1000 - n extra output n.
    */
    virtual int outputPortRole (const juce::String&, int port) const { return port == 0 ? -1 : -2; }

    /** An INPUT card port: 0 notes, -1 EXPRESSION, 1..6 a line (BEND, PRESSURE, SLIDE, PAN, VELOCITY, KEY). */
    virtual int inputsPortSource (int) const { return 0; }

    /** The channel of an INPUT notes port: -1 ALL NOTES, 0 AUTO, n channel n; -1 for other ports. */
    virtual int inputsPortChannel (int) const { return -1; }

    /** A layer of the snapshot: its audio route, its send level. */
    struct Layer
    {
        int audioRoute = 0;
        float sendLevel = 0.0f;
    };

    virtual std::optional<Layer> findLayer (int) const { return {}; }
    virtual int copyOutputTarget (int /*layer*/, int /*copy*/) const { return -1; }
    virtual int portKey (const juce::String&, int port) const { return port; }
};

/** One call the page makes for a wiring gesture. */
struct WiringCall
{
    enum class Kind
    {
        connectNodes, ///< texts: from node, from port, to node, to port
        disconnectNodes, ///< texts: from node, to node, port name
        moduleEdit, ///< texts: definition id, the command as JSON
        setLayerInput, ///< ints: layer, which, on
        setInputRouteParam, ///< ints: layer, route, which, value
        setInputRouteSource, ///< ints: layer, route, code
        addInputRoute, ///< ints: layer, route type, source, route slot
        wireInputRoute, ///< ints: layer, route, slot, is MATH, insert
        inputMenu, ///< ints: layer, -1, code
        setEffectValue, ///< ints: target, slot, which; value
        setLayerMidiOut, ///< ints: layer, route, channel
        setCopyOutput, ///< ints: layer, copy, target
        setExtraOutputRoute, ///< ints: layer, output, route
        setFxSend, ///< ints: layer; value
        zoneEdit, ///< ints: zone, action, port, layer, value
        updateMonitor, ///< ints: monitor, port key; texts: card id
        addLayerChannel, ///< ints: layer, channel
        removeLayerChannel, ///< ints: layer, channel
        setLayerLineInputs, ///< ints: layer, on
        refuse ///< texts: the sentence
    };

    Kind kind;
    std::vector<int> ints;
    juce::StringArray texts;
    double value = 0.0;

    bool operator== (const WiringCall& other) const
    {
        return kind == other.kind && ints == other.ints && texts == other.texts && value == other.value;
    }
};

/** The calls for a wire dropped from an output to an input (none: the gesture means nothing). */
std::vector<WiringCall> decideConnect (const WiringFacts&, const juce::String& fromCard, int fromPort,
                                       const juce::String& toCard, int toPort);

/** The calls for a wire taken away. */
std::vector<WiringCall> decideDisconnect (const WiringFacts&, const juce::String& fromCard, int fromPort,
                                          const juce::String& toCard, int toPort);

/** The stored expression code of an INPUT line source: 1 (BEND) gives 5, any other s gives s - 2. */
int expressionSourceToCode (int source);
} // namespace rack

} // namespace velmora::ui

/*
 * Checks what drawing or removing a wire should lead to: from two node ids, two port numbers and a
 * WiringFacts, decideConnect and decideDisconnect return a list of calls, which these tests
 * compare and don't carry out. The Facts fake gives fixed answers about layers, ports and node
 * kinds, so the expected lists follow from its tables and the ids. Two tables of Case rows cover
 * wires outside a module, and one test sets the current module, which turns both decisions into
 * module commands. A change to a role or layer in Facts therefore changes what the rows must
 * expect.
 */
#include "ui/rack/page/RackWiringRules.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace velmora::ui::rack;
using Kind = WiringCall::Kind;

namespace
{
/** Layer cards: input 0 NOTES, 1 EXPRESSION, 2 a per-expression input (slot 1, route 2); outputs 0 AUDIO,
    1 MIDI, 2 SEND, 3 MORE OUTPUTS, 4 extra output 2. INPUT ports: 0 ALL NOTES, 1 channel 3, 2 EXPRESSION,
    3 SLIDE.
*/
struct Facts : WiringFacts
{
    // Empty means no module is open; the two table tests rely on that default.
    juce::String module;
    // The layers differ so that one kind of wire can give different calls. SEND into ret gives 0.5
    // for layer 0, whose second value is 0.0, and no call for layer 1, which already has 0.3.
    // AUDIO into out gives setLayerMidiOut for layer 0 but connectNodes for layer 2 with its 40.
    std::map<int, Layer> layers { { 0, { 0, 0.0f } }, { 1, { 2, 0.3f } }, { 2, { 40, 0.0f } } };

    juce::String currentModule() const override { return module; }
    bool isModuleNode (const juce::String& id) const override { return id == "G9"; }
    bool isNoteModuleNode (const juce::String& id) const override { return id == "G5"; }
    bool isDeviceInputNode (const juce::String& id) const override { return id == "G7"; }
    juce::String graphPortName (const juce::String&, int port, bool isOutput) const override
    {
        return (isOutput ? "out" : "in") + juce::String (port);
    }
    juce::String topNodePortName (const juce::String&, int port, bool) const override
    {
        return "p" + juce::String (port);
    }

    InputRole inputPortRole (const juce::String&, int port) const override
    {
        static const InputRole roles[] = { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 1, 2 } };
        // A port past the table gets a default role instead of an overrun; the Q1_4 row names
        // input 3 of L1, which is past it.
        return port >= 0 && port < 3 ? roles[port] : InputRole {};
    }

    int outputPortRole (const juce::String&, int port) const override
    {
        // Negative role codes in port order: -1002 is extra output 2, so L0's port 4 into out_p2
        // expects setExtraOutputRoute with 0, 2, 2.
        static const int roles[] = { -1, -2, -4, -999, -1002 };
        return port >= 0 && port < 5 ? roles[port] : -1;
    }

    // Only the single line on port 3 has a source of its own, 3. The whole EXPRESSION bundle gives
    // -1 and both NOTES ports give 0, so the channel below is what tells those two apart.
    int inputsPortSource (int port) const override { return port == 2 ? -1 : port == 3 ? 3 : 0; }
    int inputsPortChannel (int port) const override { return port == 0 ? -1 : port == 1 ? 3 : -1; }

    std::optional<Layer> findLayer (int layer) const override
    {
        const auto found = layers.find (layer);
        // The empty optional is spelled out because both arms of the conditional need a common
        // type.
        return found == layers.end() ? std::optional<Layer>() : found->second;
    }
};

WiringCall made (Kind kind, std::vector<int> ints, juce::StringArray texts = {}, double value = 0.0)
{
    return { kind, std::move (ints), std::move (texts), value };
}

// A refusal is itself a call, with the message as its only text, so it differs from an empty list,
// which means there is nothing to do.
WiringCall refused (const char* text) { return made (Kind::refuse, {}, { text }); }

/** A wire from an output to an input and the calls it should give. */
struct Case
{
    const char* from;
    int fromPort;
    const char* to;
    int toPort;
    std::vector<WiringCall> expected;
};
} // namespace

TEST (RackWiringRules, ConnectingGivesOneCallOrARefusal)
{
    const Case cases[] = {
        { "in", 0, "L0", 0, { made (Kind::addLayerChannel, { 0, -1 }) } },
        { "in", 1, "L0", 0, { made (Kind::addLayerChannel, { 0, 3 }) } },
        { "in", 2, "L0", 1, { made (Kind::setLayerLineInputs, { 0, 1 }) } },
        { "in", 3, "L0", 1, { made (Kind::setLayerInput, { 0, 3, 1 }) } },
        { "in", 3, "L0", 2, { made (Kind::addInputRoute, { 0, 1, 3, 2 }) } },
        { "in",
          0,
          "L0",
          2,
          { refused (
              "Drag one line into an input: velocity, pressure, slide, pan, bend or key (split EXPRESSION into lines first)") } },
        { "in",
          2,
          "L0",
          0,
          { refused ("Wire NOTES to NOTES and EXPRESSION to EXPRESSION - or a line into an input") } },
        { "in", 0, "out", 0, { refused ("An output takes a layer - wire a layer's AUDIO (or MIDI) into it") } },
        { "in",
          1,
          "X1_0",
          0,
          { made (Kind::setEffectValue, { 1, 0, 2 }, {}, 1.0), made (Kind::setEffectValue, { 1, 0, 3 }, {}, 3.0) } },
        { "in", 3, "F1", 0, { refused ("It takes NOTES") } },
        { "in",
          2,
          "X1_0",
          0,
          { refused ("An effect takes NOTES (all, or a channel's) - its audio comes from its wire") } },
        // Audio into outputs, MIDI into MIDI OUT: the kinds must match
        { "L0", 0, "out", 0, { made (Kind::setLayerMidiOut, { 0, 0, 0 }) } },
        { "L0", 0, "out_p3", 0, { made (Kind::setLayerMidiOut, { 0, 3, 0 }) } },
        { "L0", 0, "out_each", 0, { made (Kind::setLayerMidiOut, { 0, -1, 0 }) } },
        { "L1", 1, "out_midi4", 0, { made (Kind::setLayerMidiOut, { 1, 2, 4 }) } },
        { "L0", 0, "out_midi4", 0, { refused ("AUDIO goes to an output, MIDI to a MIDI OUT node") } },
        { "L0", 1, "out", 0, { refused ("AUDIO goes to an output, MIDI to a MIDI OUT node") } },
        { "U0_2", 0, "out_each", 0, { made (Kind::setCopyOutput, { 0, 2, 3 }) } },
        // Bus effects, the FX return and sends
        { "L0", 0, "B0_0", 0, { made (Kind::setLayerMidiOut, { 0, 0, 0 }) } },
        { "L0",
          0,
          "B16_0",
          0,
          { refused ("That's the FX return's effect - wire a layer's SEND into the return card") } },
        { "L0", 2, "ret", 0, { made (Kind::setFxSend, { 0 }, {}, 0.5) } },
        { "L1", 2, "ret", 0, {} },
        // Effects and utilities sit on their own layer
        { "L1", 0, "X1_0", 0, { made (Kind::setLayerInput, { 1, 5, 1 }) } },
        { "L0",
          0,
          "X1_0",
          0,
          { refused ("An effect sits on its layer's audio - insert one on that layer's wire (right-click it)") } },
        { "L0",
          0,
          "U1_0",
          0,
          { refused ("An audio utility sits on one wire - insert one on that wire (right-click it)") } },
        { "L0", 3, "out", 0, { refused ("Click MORE OUTPUTS to give an output its own port first") } },
        { "L0", 4, "out_p2", 0, { made (Kind::setExtraOutputRoute, { 0, 2, 2 }) } },
        { "L0", 4, "out_midi1", 0, { refused ("Wire an output into an output node (Main or a pair)") } },
        { "T0",
          0,
          "L1",
          0,
          { refused (
              "It belongs to its layer's NOTES wire - insert one on that layer (right-click its NOTES wire)") } },
        { "T1", 0, "L1", 0, { made (Kind::setLayerInput, { 1, 0, 1 }) } },
        { "Z3", 1, "L2", 0, { made (Kind::zoneEdit, { 3, 3, 1, 2, 0 }) } },
        { "Z3", 1, "out", 0, { refused ("Wire a zone into a synth's NOTES input") } },
        { "in", 0, "Z3", 0, {} },
        { "L0", 0, "M4", 0, { made (Kind::updateMonitor, { 4, 0 }, { "L0" }) } },
        // Graph nodes
        { "L2", 0, "out", 0, { made (Kind::connectNodes, {}, { "L2", "audio", "out", "in" }) } },
        { "L0", 0, "G3", 1, { made (Kind::connectNodes, {}, { "L0", "audio", "G3", "side" }) } },
        { "in", 0, "G5", 0, { made (Kind::connectNodes, {}, { "in", "notes", "G5", "notes" }) } },
        { "G7", 0, "L1", 0, { made (Kind::connectNodes, {}, { "G7", "p0", "L1", "notes" }) } },
        { "G7", 0, "ret", 0, { refused ("An input card's notes go into Velmora's card or a synth's NOTES") } },
    };

    const Facts facts;

    // EXPECT lets the remaining rows run after a mismatch, and the streamed wire names the row
    // that failed.
    for (const auto& c : cases)
        EXPECT_EQ (decideConnect (facts, c.from, c.fromPort, c.to, c.toPort), c.expected)
            << c.from << ":" << c.fromPort << " -> " << c.to << ":" << c.toPort;
}

TEST (RackWiringRules, InsideAModuleEveryWireIsAModuleCommand)
{
    Facts facts;
    // With a module open the layer map is not needed: L3 is not in Facts, and the wire still
    // becomes a command.
    facts.module = "def1";

    const auto connect = decideConnect (facts, "def1/a", 0, "L3", 1);
    ASSERT_EQ (connect.size(), 1u);
    EXPECT_EQ (connect[0].kind, Kind::moduleEdit);
    EXPECT_EQ (connect[0].texts[0], "def1");
    // Parsed rather than compared as text, so the order of the JSON's properties doesn't matter.
    const auto command = juce::JSON::parse (connect[0].texts[1]);
    EXPECT_EQ (command["op"].toString(), "connect");
    EXPECT_EQ (command["from"].toString(), "a");
    EXPECT_EQ (command["to"].toString(), "") << "an id without / has no uid";
    EXPECT_EQ (command["tp"].toString(), "in1");

    const auto disconnect = decideDisconnect (facts, "def1/a", 0, "def1/b", 0);
    EXPECT_EQ (juce::JSON::parse (disconnect[0].texts[1])["op"].toString(), "disconnect");
}

TEST (RackWiringRules, DisconnectingUndoesWhatTheWireMeant)
{
    // Undoing writes a neutral value into the setting that connecting filled: the copy and extra
    // output rows end in -3, the send in 0.0, and the effect's pair goes from 1.0 and 3.0 to 0.0
    // and -1.0. Layer 1's MIDI row keeps its 2 and zeroes only the last number. The G5 row names
    // T2 but expects the removal at L2's notes.
    const Case cases[] = {
        { "L1",
          1,
          "out_midi2",
          0,
          { made (Kind::setLayerMidiOut, { 1, 2, 0 }), made (Kind::setLayerInput, { 1, 5, 0 }) } },
        { "L0", 0, "out", 0, { made (Kind::setLayerInput, { 0, 5, 0 }) } },
        { "U0_2", 0, "out_p1", 0, { made (Kind::setCopyOutput, { 0, 2, -3 }) } },
        { "L0", 2, "ret", 0, { made (Kind::setFxSend, { 0 }, {}, 0.0) } },
        { "L0", 4, "out_p2", 0, { made (Kind::setExtraOutputRoute, { 0, 2, -3 }) } },
        { "in", 1, "L0", 0, { made (Kind::removeLayerChannel, { 0, 3 }) } },
        { "in", 3, "L0", 1, { made (Kind::setLayerInput, { 0, 3, 0 }) } },
        { "in",
          0,
          "X1_0",
          0,
          { made (Kind::setEffectValue, { 1, 0, 2 }, {}, 0.0), made (Kind::setEffectValue, { 1, 0, 3 }, {}, -1.0) } },
        { "Q1_4", 0, "L1", 3, { made (Kind::wireInputRoute, { 1, 4, -1, 1, 0 }) } },
        { "L0", 0, "B16_0", 0, {} },
        { "G5", 0, "T2", 0, { made (Kind::disconnectNodes, {}, { "G5", "L2", "notes" }) } },
        { "L0", 0, "M4", 0, { made (Kind::updateMonitor, { 4, -1 }, { "" }) } },
    };

    const Facts facts;

    for (const auto& c : cases)
        EXPECT_EQ (decideDisconnect (facts, c.from, c.fromPort, c.to, c.toPort), c.expected)
            << c.from << ":" << c.fromPort << " -> " << c.to << ":" << c.toPort;

    // Source numbers and codes differ, so one can't stand in for the other.
    EXPECT_EQ (expressionSourceToCode (1), 5);
    EXPECT_EQ (expressionSourceToCode (3), 1);
}

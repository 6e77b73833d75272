/*
 * Answers questions about the nodes and edges of the rack graph and builds the ports and steppers
 * of its module cards. Lookups by id run through findNodeIn, either over the snapshot's top-level
 * nodes or over a list the caller passes. Ports exist both as numbers and as names, and the port
 * functions translate between them from a node's type and its port specs. graphDepthColumns works
 * out how deep the chains of accepted nodes run, and fillNoteModuleCard fills a card for one of
 * the note modules.
 */
#include "ui/rack/page/LoomworkGraphNodes.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The list of note module types that the port names, the chain length and isNoteModuleNode rely
// on. A new type also needs its case in noteModuleOptions and fillNoteModuleCard.
bool isNoteModuleType (const juce::String& type)
{
    return type == "scalelock" || type == "nfilter" || type == "ntranspose" || type == "nvelocity";
}

// Returns the first match as a pointer into the given vector, so it is valid only while that
// vector lives and isn't changed. An unknown id gives null.
const LoomworkPageTypes::Snapshot::Node* findNodeIn (const std::vector<LoomworkPageTypes::Snapshot::Node>& nodes,
                                                     const juce::String& id)
{
    for (const auto& n : nodes)
        if (n.id == id)
            return &n;

    return nullptr;
}

const LoomworkPageTypes::Snapshot::Node* findTopNode (const LoomworkPageTypes::Snapshot& s, const juce::String& id)
{
    return findNodeIn (s.nodes, id);
}

bool isTopNodeOfType (const LoomworkPageTypes::Snapshot& s, const juce::String& id, const juce::String& type)
{
    const auto* n = findTopNode (s, id);
    return n != nullptr && n->type == type;
}

bool isLaneNode (const LoomworkPageTypes::Snapshot& s, const juce::String& id)
{
    const auto* n = findTopNode (s, id);
    return n != nullptr && (n->type == "lane" || n->type == "ccin");
}

bool isNoteModuleNode (const LoomworkPageTypes::Snapshot& s, const juce::String& id)
{
    const auto* n = findTopNode (s, id);
    return n != nullptr && isNoteModuleType (n->type);
}

// A spec is a port name, optionally followed by a colon and a kind: "out:notes" gives "out", and a
// spec without a colon is the name itself.
juce::String portSpecName (const juce::String& spec)
{
    return spec.containsChar (':') ? spec.upToFirstOccurrenceOf (":", false, false) : spec;
}

juce::String topNodePortName (const LoomworkPageTypes::Snapshot& s, const juce::String& id, int port, bool isInput)
{
    const auto* n = findTopNode (s, id);

    // An unknown node, a negative port and a port past the end all give an empty name.
    if (n == nullptr || port < 0)
        return {};

    const auto& list = isInput ? n->inputs : n->outputs;
    return port < list.size() ? portSpecName (list[port]) : juce::String();
}

// The reverse of topNodePortName for nodes that list their ports. The result is never negative: an
// unknown node or name yields 0, so a caller can't tell a failed lookup from the first port.
int topNodePortIndex (const LoomworkPageTypes::Snapshot& s, const juce::String& id, const juce::String& portName,
                      bool isInput)
{
    const auto* n = findTopNode (s, id);

    if (n != nullptr && (n->type == "module" || n->type == "devin"))
    {
        const auto& list = isInput ? n->inputs : n->outputs;

        for (int i = 0; i < list.size(); ++i)
            if (portSpecName (list[i]) == portName)
                return i;

        return 0;
    }

    // Other node types have fixed ports: the "side" input is port 1, and everything else is port
    // 0.
    return isInput && portName == "side" ? 1 : 0;
}

// Takes the node itself instead of an id, so it also serves nodes inside a module definition,
// which findTopNode doesn't search.
juce::String graphPortName (const LoomworkPageTypes::Snapshot::Node* n, int port, bool isInput)
{
    if (n == nullptr)
        return {};

    const juce::StringArray* list = nullptr;

    // The modin and modout nodes have ports on one side only as far as this goes, so isInput is
    // ignored for them; a module picks its list by direction.
    if (n->type == "modin")
        list = &n->outputs;
    else if (n->type == "modout")
        list = &n->inputs;
    else if (n->type == "module")
        list = isInput ? &n->inputs : &n->outputs;

    if (list != nullptr)
        return port >= 0 && port < list->size() ? portSpecName ((*list)[port]) : juce::String();

    if (isNoteModuleType (n->type))
        return "notes";

    // Input 1 of an fx node is "side", matching the number topNodePortIndex gives that name.
    if (isInput)
        return n->type == "fx" && port == 1 ? "side" : "in";

    return "audio";
}

bool layerNotesFromGraph (const LoomworkPageTypes::Snapshot& s, int layer)
{
    const auto layerId = "L" + juce::String (layer);

    // A wire from a devin node doesn't count. One whose source id isn't found among the top nodes
    // does, since isTopNodeOfType is false for it.
    for (const auto& e : s.edges)
        if (e.to == layerId && e.toPort == "notes" && ! isTopNodeOfType (s, e.from, "devin"))
            return true;

    return false;
}

// Gives each accepted node the length of the longest chain leading to it and returns the number of
// columns. With wires A to B, B to C and A to C, the depths are 0, 1 and 2, so the result is 3;
// the direct wire doesn't pull C forward.
int graphDepthColumns (const std::vector<LoomworkPageTypes::Snapshot::Node>& nodes,
                       const std::vector<LoomworkPageTypes::Snapshot::Edge>& edges,
                       const std::function<bool (const LoomworkPageTypes::Snapshot::Node&)>& accepts,
                       std::map<juce::String, int>* out)
{
    std::map<juce::String, int> depth;

    for (const auto& n : nodes)
        if (accepts (n))
            depth[n.id] = 0;

    // Returns before out is touched, so a caller's map keeps its old content when no node is
    // accepted.
    if (depth.empty())
        return 0;

    // Edges come in any order, so a depth may need several passes to travel down a chain. The node
    // count is enough for a graph without loops, and it also ends the work when a loop would raise
    // the depths forever.
    for (size_t pass = 0; pass < nodes.size(); ++pass)
    {
        bool moved = false;

        for (const auto& e : edges)
        {
            const auto f = depth.find (e.from), t = depth.find (e.to);

            // Both ends must be accepted nodes, so a chain that runs through any other node is
            // broken there.
            if (f != depth.end() && t != depth.end() && t->second < f->second + 1)
            {
                t->second = f->second + 1;
                moved = true;
            }
        }

        if (! moved)
            break;
    }

    int deepest = 0;

    for (const auto& [id, d] : depth)
        deepest = juce::jmax (deepest, d);

    // The map is moved out, so the deepest value has to be read before this.
    if (out != nullptr)
        *out = std::move (depth);

    return deepest + 1;
}

// The longest run of note modules wired one into the next, not their number: two unconnected ones
// give 1, two in a row give 2, none gives 0.
int noteModuleChainLength (const LoomworkPageTypes::Snapshot& s)
{
    return graphDepthColumns (
        s.nodes, s.edges, [] (const LoomworkPageTypes::Snapshot::Node& n) { return isNoteModuleType (n.type); },
        nullptr);
}

std::vector<LoomworkCanvas::Port> makeModulePorts (const juce::StringArray& specs)
{
    std::vector<LoomworkCanvas::Port> ports;

    for (const auto& spec : specs)
    {
        LoomworkCanvas::Port p;
        p.name = portSpecName (spec).toUpperCase();
        // Only the ":notes" ending makes a notes port; a spec with another ending or none becomes
        // audio.
        p.kind = spec.endsWith (":notes") ? LoomworkCanvas::notesKind : LoomworkCanvas::audioKind;
        ports.push_back (p);
    }

    return ports;
}

namespace
{
// The highlighted argument sets the stepper's arrows flag, and typed sets whether its value can be
// typed in.
LoomworkCanvas::Stepper option (const juce::String& label, const juce::String& value, bool typed = false,
                                bool highlighted = false, const juce::String& tip = {})
{
    LoomworkCanvas::Stepper s;
    s.label = label;
    s.value = value;
    s.typeable = typed;
    s.arrows = highlighted;
    s.tip = tip;
    return s;
}
} // namespace

std::vector<LoomworkCanvas::Stepper> velocityCurveOptions (const LoomworkPageTypes::Snapshot::Node& n)
{
    const juce::String range =
        "RANGE\nThe velocities it plays into. Lowest = highest: every note at that one velocity.";
    // The sign of the curve picks both label and text: 3 shows "LOUDER" and "+3", -3 shows
    // "SOFTER" and "-3", and 0 shows "CURVE" and "0".
    return { option (n.curve == 0  ? "CURVE"
                     : n.curve > 0 ? "LOUDER"
                                   : "SOFTER",
                     n.curve > 0 ? "+" + juce::String (n.curve) : juce::String (n.curve), false, true,
                     "CURVE\nHow hard you play maps to how loud it sounds: LOUDER reaches full sooner, SOFTER needs "
                     "a harder hit."),
             option ("LOWEST", juce::String (n.olo), true, false, range),
             option ("HIGHEST", juce::String (n.ohi), true, false, range) };
}

std::vector<LoomworkCanvas::Stepper> noteModuleOptions (const LoomworkPageTypes::Snapshot::Node& n)
{
    if (n.type == "ntranspose")
        return { option ("SEMITONES", n.semis >= 1 ? "+" + juce::String (n.semis) : juce::String (n.semis)) };

    if (n.type == "nfilter")
    {
        static const char* const keys[] = { "ALL KEYS", "WHITE KEYS", "BLACK KEYS" };
        // The clamp keeps an out-of-range keys value inside the three names.
        return { option ("LOWEST", rack::rackNoteName (n.lo)), option ("HIGHEST", rack::rackNoteName (n.hi)),
                 option ("KEYS", keys[juce::jlimit (0, 2, n.keys)], false, true) };
    }

    if (n.type == "nvelocity")
        return velocityCurveOptions (n);

    // Scale lock ends up here, so its card gets no steppers.
    return {};
}

void fillNoteModuleCard (LoomworkCanvas::Card& card, const LoomworkPageTypes::Snapshot::Node& n)
{
    static const std::pair<const char*, const char*> texts[] = { { "NOTES  -  SCALE LOCK", "Scale lock" },
                                                                 { "NOTES  -  VELOCITY", "Velocity curve" },
                                                                 { "NOTES  -  TRANSPOSE", "Transpose" },
                                                                 { "NOTES  -  FILTER", "Note filter" } };
    // The numbers are positions in the table above, so the two must keep the same order. Any type
    // not named here is treated as the filter, so callers should pass note modules only.
    const int k = n.type == "scalelock" ? 0 : n.type == "nvelocity" ? 1 : n.type == "ntranspose" ? 2 : 3;
    card.title = texts[k].first;
    card.name = texts[k].second;
    card.colour = getRackStyle().notesColour;
    // Ports are appended while the steppers are replaced, so filling the same card twice would
    // double its ports.
    card.inputs.push_back ({ "NOTES", LoomworkCanvas::notesKind });
    card.outputs.push_back ({ "NOTES", LoomworkCanvas::notesKind });
    card.steppers = noteModuleOptions (n);
}

} // namespace velmora::ui

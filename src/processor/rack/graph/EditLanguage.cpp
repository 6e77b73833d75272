/*
 * Applies edit commands to one module definition, a ValueTree under the graph's defs whose
 * children are nodes, edges and macros. JSON text is length-checked and parsed first, then
 * applyEdit finds the definition and branches on "op"; the commands that change a macro's mappings
 * end in macroMapEdit. Each branch makes its checks before its first write, so a refusal leaves
 * the tree as it was. Refusals travel as an empty string with the reason in error. Writes to
 * attached trees go through the graph's undo manager, while new nodes, macros and mappings are
 * filled in before they are attached.
 */
#include "processor/rack/graph/EditLanguage.h"

#include "model/notes/text/NumberText.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeXml.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
const juce::Identifier nodeKey { "node" }, paramKey { "param" }, pnameKey { "pname" }, loKey { "lo" }, hiKey { "hi" },
    valueKey { "value" };

// The empty result is itself the refusal signal, so callers return it directly and every
// successful command must return some text.
juce::String refuse (juce::String* error, const juce::String& text)
{
    if (error != nullptr)
        *error = text;

    return {};
}

juce::String field (const juce::var& command, const char* name) { return command.getProperty (name, {}).toString(); }

/** An integer field; numbers outside the int range are clamped into it. */
int intField (const juce::var& command, const char* name)
{
    const auto value = command.getProperty (name, 0);

    // Wide numbers are clamped as doubles, which hold both int limits exactly; a plain cast of
    // 3000000000 would not fit an int. Here it becomes 2147483647.
    if (value.isDouble() || value.isInt64())
        return (int) juce::jlimit (-2147483648.0, 2147483647.0, (double) value);

    return (int) value;
}

// Tells a field that was left out from one given as 0 or empty, which getProperty with a default
// cannot do. A command that is not an object has no fields.
bool has (const juce::var& command, const char* name)
{
    const auto* object = command.getDynamicObject();
    return object != nullptr && object->hasProperty (name);
}

// Reads the number in ids such as "G12" (12) or "M7x" (7); "Gx" gives 0. Nine digits at most are
// kept, so the result and the +1 its callers add both fit an int.
int numberAfterFirst (const juce::String& id)
{
    return id.substring (1).initialSectionContainingOnly ("0123456789").substring (0, 9).getIntValue();
}

// Matches the type as well as the id, because nodes, edges and macros are siblings in a
// definition. Without a match the tree is invalid, and reading a property from it gives an empty
// value.
juce::ValueTree childWithId (const juce::ValueTree& parent, const juce::Identifier& type, const juce::String& id)
{
    for (const auto& child : parent)
        if (child.hasType (type) && child[ids::id].toString() == id)
            return child;

    return {};
}

void removeEdgesWhere (juce::ValueTree& def, juce::UndoManager* undo,
                       const std::function<bool (const juce::ValueTree&)>& matches)
{
    // Runs backwards so that a removal does not shift the children still to be visited.
    for (int i = def.getNumChildren(); --i >= 0;)
        if (const auto child = def.getChild (i); child.hasType (ids::edge) && matches (child))
            def.removeChild (i, undo);
}

// Depth-first count that shares one running total through count. The stack holds only the
// definitions open on the current path, so using a module twice is counted twice and is not taken
// for a loop. With one effect and two modules of three nodes each, the total is 1 + 2 * (1 + 3) =
// 9.
int expand (const juce::ValueTree& defs, const juce::String& defId, int cap, const juce::ValueTree& replacedNode,
            const juce::ValueTree& replacement, std::vector<juce::String>& stack, int& count)
{
    if (std::find (stack.begin(), stack.end(), defId) != stack.end())
        return -1;

    const auto def = defs.getChildWithProperty (ids::id, defId);

    // A reference to a definition that does not exist adds nothing beyond the module node itself.
    if (! def.isValid())
        return 0;

    stack.push_back (defId);

    for (const auto& child : def)
    {
        if (! child.hasType (ids::node))
            continue;

        // ValueTree equality means the same underlying node, not equal contents, so just the one
        // edited node is swapped. With the default invalid replacedNode no child matches.
        const auto& node = child == replacedNode ? replacement : child;

        // Stopping here bounds the work as well as the result: modules nested many levels deep
        // could otherwise multiply into a huge walk. The total ends at cap + 1.
        if (++count > cap)
            break;

        if (node[ids::type].toString() == types::module)
            if (expand (defs, node[ids::defRef].toString(), cap, replacedNode, replacement, stack, count) < 0)
                return -1;

        if (count > cap)
            break;
    }

    stack.pop_back();
    return count;
}

juce::String macroMapEdit (juce::ValueTree& def, juce::ValueTree& macro, const juce::String& op,
                           const juce::var& command, juce::UndoManager* undo, juce::String* error)
{
    const auto nodeId = field (command, "node");
    const auto param = intField (command, "param");
    juce::ValueTree existing;

    // A mapping is identified by node and parameter together, so one macro can drive several
    // parameters of the same effect.
    for (const auto& map : macro)
        if (map.hasType (ids::map) && map[nodeKey].toString() == nodeId && (int) map[paramKey] == param)
            existing = map;

    if (op == "macro_unmap")
    {
        if (existing.isValid())
            macro.removeChild (existing, undo);

        // Unmapping something that was not mapped counts as success.
        return "ok";
    }

    if (op == "macro_range")
    {
        if (! existing.isValid())
            return refuse (error, "not mapped");

        // Only the ends present in the command change. A value that yields no number falls back to
        // the full range's end, 0 for lo and 1 for hi.
        if (has (command, "lo"))
            existing.setProperty (loKey, juce::jlimit (0.0, 1.0, readVarNumber (command["lo"]).value_or (0.0)), undo);

        if (has (command, "hi"))
            existing.setProperty (hiKey, juce::jlimit (0.0, 1.0, readVarNumber (command["hi"]).value_or (1.0)), undo);

        return "ok";
    }

    // macro_map
    if (childWithId (def, ids::node, nodeId)[ids::type].toString() != types::fx)
        return refuse (error, "macros map an effect's parameters");

    if (! existing.isValid())
    {
        existing = juce::ValueTree (ids::map);
        existing.setProperty (nodeKey, nodeId, nullptr);
        existing.setProperty (paramKey, param, nullptr);
        macro.appendChild (existing, undo);
    }

    // Mapping an already mapped parameter updates it in place instead of adding a second entry.
    // Unlike macro_range, an end left out is reset: a 0.2 to 0.8 mapping sent again without lo and
    // hi becomes 0 to 1.
    existing.setProperty (pnameKey, field (command, "pname"), undo);
    existing.setProperty (
        loKey, has (command, "lo") ? juce::jlimit (0.0, 1.0, readVarNumber (command["lo"]).value_or (0.0)) : 0.0, undo);
    existing.setProperty (
        hiKey, has (command, "hi") ? juce::jlimit (0.0, 1.0, readVarNumber (command["hi"]).value_or (1.0)) : 1.0, undo);
    return "ok";
}
} // namespace

int countExpandedNodes (const juce::ValueTree& defs, const juce::String& defId, int cap,
                        const juce::ValueTree& replacedNode, const juce::ValueTree& replacement)
{
    std::vector<juce::String> stack;
    int count = 0;
    return expand (defs, defId, cap, replacedNode, replacement, stack, count);
}

juce::String applyEdit (Graph& graph, const juce::String& defId, const juce::var& command, juce::String* error)
{
    const auto defs = graph.tree.getChildWithName (ids::defs);
    auto def = defs.isValid() ? childWithId (defs, ids::def, defId) : juce::ValueTree();

    if (! def.isValid())
        return refuse (error, "no such module");

    // May be null, in which case ValueTree applies the changes without recording them.
    auto* undo = graph.undoManager;
    const auto op = field (command, "op");

    if (op == "add")
    {
        int n = 0;

        // The new id is one above the highest G number present: with G1 and G7 the next is G8.
        // Gaps are not filled, but a removed highest number is given out again, which is why
        // "remove" must clear every edge and mapping naming the node.
        for (const auto& child : def)
            if (child.hasType (ids::node) && child[ids::id].toString().startsWith ("G"))
                n = juce::jmax (n, numberAfterFirst (child[ids::id].toString()));

        const auto id = "G" + juce::String (n + 1);
        const auto type = field (command, "type");
        auto node = makeInnerNode (id, type);

        if (type == types::fx)
            node.setProperty ("mix", 1.0, nullptr);

        // Plug-in text that does not parse is passed over, and the node is still added without it.
        if (const auto text = field (command, "plugin"); text.isNotEmpty())
            if (const auto xml = parseXmlSafely (text))
                node.appendChild (juce::ValueTree::fromXml (*xml), nullptr);

        def.appendChild (node, undo);
        return id;
    }

    if (op == "remove")
    {
        const auto id = field (command, "node");

        if (id == "IN" || id == "OUT")
            return refuse (error, "a module's IN / OUT stay");

        removeEdgesWhere (def, undo,
                          [&] (const juce::ValueTree& e)
                          { return e[ids::from].toString() == id || e[ids::to].toString() == id; });

        // The loop walks def while removing children of the macro, so its own iteration is not
        // disturbed.
        for (auto macro : def)
            if (macro.hasType (ids::macro))
                for (int i = macro.getNumChildren(); --i >= 0;)
                    if (macro.getChild (i)[nodeKey].toString() == id)
                        macro.removeChild (i, undo);

        if (const auto node = childWithId (def, ids::node, id); node.isValid())
            def.removeChild (node, undo);

        return "ok";
    }

    if (op == "set")
    {
        auto node = childWithId (def, ids::node, field (command, "node"));
        const auto prop = field (command, "prop");

        if (! node.isValid())
            return refuse (error, messages::noSuchNode);

        // Must come before the Identifier is built, since JUCE does not allow an empty one.
        if (prop.isEmpty())
            return refuse (error, "no such property");

        const juce::Identifier key (prop);
        const auto value = command.getProperty ("value", {});

        // A module node must not come to hold its own definition, nor expand without bound.
        if (key == ids::type || key == ids::defRef)
        {
            // The change is tried on a detached copy, so the counts below can judge it while the
            // real node stays untouched.
            auto changed = node.createCopy();
            changed.setProperty (key, value, nullptr);

            // Every definition that holds this one grows with it; one that was already out of bounds (read
            // from elsewhere) does not block the edit.
            for (const auto& other : defs)
            {
                const auto otherId = other[ids::id].toString();
                // With the limit of 4096, a definition going from 4090 to 4100 nodes reports 4097
                // here and 4090 before, so the edit is refused. One already at 5000 reports 4097
                // both times and is passed over.
                const auto after = countExpandedNodes (defs, otherId, maxExpandedModuleNodes, node, changed);

                if (after >= 0 && after <= maxExpandedModuleNodes)
                    continue;

                const auto before = countExpandedNodes (defs, otherId, maxExpandedModuleNodes);

                if (before < 0 || before > maxExpandedModuleNodes)
                    continue;

                return refuse (error,
                               after < 0 ? "a module cannot hold itself" : "that module would hold too many nodes");
            }
        }

        node.setProperty (key, value, undo);
        return "ok";
    }

    if (op == "connect")
    {
        const auto from = field (command, "from"), to = field (command, "to");
        const auto fp = field (command, "fp"), tp = field (command, "tp");

        if (! childWithId (def, ids::node, from).isValid() || ! childWithId (def, ids::node, to).isValid())
            return refuse (error, messages::noSuchNode);

        // Both ports must carry the same kind of signal; the kind is derived from the port names
        // alone.
        if (portSignalKind (fp) != portSignalKind (tp))
            return refuse (error, messages::differentSignals);

        for (const auto& e : def)
            if (e.hasType (ids::edge) && e[ids::from].toString() == from && e[ids::fromPort].toString() == fp
                && e[ids::to].toString() == to && e[ids::toPort].toString() == tp)
                return refuse (error, messages::alreadyWired);

        // Asks whether "to" already leads to "from", as the new edge would then close a circle:
        // with A to B wired, B to A is refused.
        if (edgesReach (def, to, from))
            return refuse (error, messages::wouldLoop);

        auto edge = makeEdge (from, fp, to, tp);
        def.appendChild (edge, undo);
        return "ok";
    }

    if (op == "disconnect")
    {
        const auto from = field (command, "from"), to = field (command, "to");
        // Ports are not compared, so every edge from the one node to the other goes, and having
        // none is still "ok".
        removeEdgesWhere (def, undo,
                          [&] (const juce::ValueTree& e)
                          { return e[ids::from].toString() == from && e[ids::to].toString() == to; });
        return "ok";
    }

    if (op == "macro_add")
    {
        // macroSeq remembers the last number given out, so a removed macro's id is not used again.
        // The scan covers a stored count that lags behind: with macroSeq 3 and an existing M5, the
        // new macro is M6.
        auto n = (int) def[ids::macroSeq];

        for (const auto& child : def)
            if (child.hasType (ids::macro))
                n = juce::jmax (n, numberAfterFirst (child[ids::id].toString()));

        ++n;
        def.setProperty (ids::macroSeq, n, undo);
        const auto id = "M" + juce::String (n);
        const auto name = field (command, "name");
        juce::ValueTree macro (ids::macro);
        macro.setProperty (ids::id, id, nullptr);
        macro.setProperty (ids::name, name.isNotEmpty() ? name : "Macro " + juce::String (n), nullptr);
        macro.setProperty (valueKey, has (command, "value") ? readVarNumber (command["value"]).value_or (0.0) : 0.0,
                           nullptr);
        def.appendChild (macro, undo);
        return id;
    }

    // Tested before the macro lookup, so a misspelled op is reported as such and not as a missing
    // macro.
    if (op != "macro_remove" && op != "macro_rename" && op != "macro_map" && op != "macro_unmap" && op != "macro_range")
        return refuse (error, "unknown edit");

    const auto macroId = field (command, "macro");
    auto macro = childWithId (def, ids::macro, macroId);

    if (! macro.isValid())
        return refuse (error, "no such macro");

    if (op == "macro_remove")
    {
        // Edges in the graph reach a macro through the port "ctl_" plus its id on each module node
        // using this definition. They lie outside def, so removing the macro alone would leave
        // them pointing at a port without a macro.
        for (const auto& node : graph.nodesOfType (types::module))
            if (node[ids::defRef].toString() == defId)
                for (const auto& e : graph.edgesInto (node[ids::uid].toString(), "ctl_" + macroId))
                    graph.removeEdge (e);

        def.removeChild (macro, undo);
        return "ok";
    }

    if (op == "macro_rename")
    {
        macro.setProperty (ids::name, field (command, "name"), undo);
        return "ok";
    }

    return macroMapEdit (def, macro, op, command, undo, error);
}

bool readEditText (const juce::String& json, juce::var& command, juce::String* error)
{
    // The length is checked before parsing, so the parser is never given more than 1048576
    // characters. The comma operator fills in error and then yields false.
    if (json.length() > maxEditTextLength)
        return refuse (error, "that edit is too long"), false;

    if (parseJsonSafely (json, command).failed())
        return refuse (error, "that edit is not valid JSON"), false;

    return true;
}

juce::String applyEditText (Graph& graph, const juce::String& defId, const juce::String& json, juce::String* error)
{
    juce::var command;
    // An unreadable text and a refused command look alike to the caller, both an empty string;
    // error tells them apart.
    return readEditText (json, command, error) ? applyEdit (graph, defId, command, error) : juce::String();
}

} // namespace rack::graph

} // namespace velmora::processor

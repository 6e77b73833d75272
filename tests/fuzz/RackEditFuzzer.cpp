// Feeds arbitrary text to the rack's JSON edit language, one command per line, against a small graph of two
// module definitions, and checks what each command does: an answer or a refusal with its reason, never both;
// a refusal changes nothing; no definition comes to hold itself or to grow past the node cap.

#include "fuzz/FuzzRequire.h"
#include "processor/rack/graph/EditLanguage.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <cstdint>

using namespace velmora::processor;

namespace
{
using namespace rack::graph;

void makeGraph (Graph& g)
{
    auto defs = definitionsOf (g, true);

    for (const auto* id : { "D1", "D2" })
    {
        juce::ValueTree d (ids::def);
        d.setProperty (ids::id, id, nullptr);
        d.appendChild (makeInnerNode ("IN", types::modin), nullptr);
        d.appendChild (makeInnerNode ("OUT", types::modout), nullptr);
        d.appendChild (makeInnerNode ("G1", types::fx), nullptr);
        d.appendChild (makeInnerNode ("G2", types::mix), nullptr);
        defs.appendChild (d, nullptr);
    }

    defs.getChild (0).appendChild (makeInnerNode ("G3", types::module, "D2"), nullptr);
    g.findNodeByUid (g.addNode (types::module, "G1")).setProperty (ids::defRef, "D1", nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Commands arrive as text; bytes that are not UTF-8 never reach the reader.
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    juce::UndoManager undo;
    Graph g (&undo);
    makeGraph (g);
    undo.clearUndoHistory();

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto defId = line.startsWith ("2") ? juce::String ("D2") : juce::String ("D1");
        const auto before = g.tree.toXmlString();
        juce::String error;
        const auto result = applyEditText (g, defId, line, &error);

        require (result.isNotEmpty() != error.isNotEmpty());

        if (result.isEmpty())
            require (g.tree.toXmlString() == before);

        const auto defs = definitionsOf (g, false);

        for (const auto& d : defs)
        {
            const auto count = countExpandedNodes (defs, d[ids::id].toString(), maxExpandedModuleNodes);
            require (count >= 0 && count <= maxExpandedModuleNodes);
        }
    }

    // Undoing every step gives the graph back as it was made.
    while (undo.canUndo())
        undo.undo();

    Graph fresh (nullptr);
    makeGraph (fresh);
    require (g.tree.isEquivalentTo (fresh.tree));
    return 0;
}

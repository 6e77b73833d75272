// Feeds arbitrary text to the module file reader the way a damaged or hostile ".vlmodule" file reaches it, and
// brings what it reads into a rack graph that already holds a module: a refusal leaves the graph as it was (the
// import runs on a copy), and an accepted module holds no definition that holds itself or expands past the cap,
// and writes itself out again as a module element that reads back.

#include "fuzz/FuzzRequire.h"
#include "processor/rack/graph/EditLanguage.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/RackFiles.h"

#include <cstdint>

using namespace velmora::processor;

namespace
{
using namespace rack::graph;

void makeGraph (Graph& g)
{
    auto defs = definitionsOf (g, true);
    juce::ValueTree d (ids::def);
    d.setProperty (ids::id, "D1", nullptr);
    d.appendChild (makeInnerNode ("IN", types::modin), nullptr);
    d.appendChild (makeInnerNode ("G1", types::mix), nullptr);
    defs.appendChild (d, nullptr);
    g.findNodeByUid (g.addNode (types::module, "G1")).setProperty (ids::defRef, "D1", nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto root = rack::parseModuleFileText (text);

    if (root == nullptr)
        return 0;

    require (root->getTagName() == "VelmoraModule");

    Graph g (nullptr);
    makeGraph (g);
    Graph copy (g.tree.createCopy());
    juce::String message;
    const auto card = rack::readModuleElement (copy, *root, message);

    if (card.isEmpty())
        return 0;

    require (message.isEmpty());
    const auto defs = definitionsOf (copy, false);

    for (const auto& d : defs)
    {
        const auto count = countExpandedNodes (defs, d[ids::id].toString(), maxExpandedModuleNodes);
        require (count >= 0 && count <= maxExpandedModuleNodes);
    }

    const auto written = writeModuleDefinition (copy, card);
    require (written != nullptr);

    Graph again (nullptr);
    makeGraph (again);
    juce::String second;
    require (rack::readModuleElement (again, *written, second).isNotEmpty());
    return 0;
}

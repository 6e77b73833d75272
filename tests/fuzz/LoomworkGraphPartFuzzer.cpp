// Feeds arbitrary text, read as XML through the capped safe reader, to the rack page's reader of a rack's stored
// graph part (it comes from saved racks), and checks that what it reads equals itself and holds one record per
// element it read; and to the reader of a module's ports, whose names and kinds hold no "," and whose names no ":".

#include "model/platform/SafeXml.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora::ui;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto xml = parseXmlSafely (text);
    LoomworkPageTypes::Snapshot snapshot;
    readLoomworkGraphPart (xml.get(), snapshot);

    if (! snapshot.sameStructure (snapshot) || snapshot.liveDifference (snapshot))
        std::abort();

    if (xml != nullptr
        && (int) snapshot.nodes.size()
               != xml->getNumChildElements() -
                      [&]
                      {
                          int others = 0;

                          for (const auto* child : xml->getChildIterator())
                              others += child->hasTagName ("Node") ? 0 : 1;

                          return others;
                      }())
        std::abort();

    if (xml != nullptr)
        for (const auto inputs : { true, false })
            for (const auto& port : velmora::processor::rack::graph::readModulePorts (*xml, inputs))
                if (port.name.containsChar (',') || port.name.containsChar (':') || port.kind.containsChar (',')
                    || (port.name.isEmpty() && port.kind.isEmpty()))
                    std::abort();

    return 0;
}

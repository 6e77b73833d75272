// Feeds arbitrary text, read as XML through the capped safe reader, to the rack page's reader of a rack's stored
// graph part (it comes from saved racks), and checks that what it reads equals itself and holds one record per
// element it read.

#include "model/platform/SafeXml.h"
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

    return 0;
}

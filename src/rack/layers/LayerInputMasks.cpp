/*
 * Turns the device-input nodes of the stored graph into bit masks for the layers. A node yields
 * one source number, and its edges decide which layers that source is forced into and on which
 * lanes. The masks are gathered in local arrays over all nodes and stored at the end, so a layer's
 * mask is not seen half built.
 */
#include "LayerInputMasks.h"

namespace rack
{

void updateLayerInputMasks (const juce::XmlElement* rackRouting, std::array<Rack, 8>& layers,
                            const std::function<int (const juce::String&)>& sourceOfDevice)
{
    if (rackRouting == nullptr)
        return;

    // Bits 0 to 16, the range the lane number is clamped to below.
    constexpr std::uint32_t allLanes = 0x1ffffu;
    std::array<std::uint32_t, 8> forced {};
    std::array<std::array<std::uint32_t, 16>, 8> lanes {};
    std::uint32_t removed = 0;

    for (const auto* node : rackRouting->getChildWithTagNameIterator ("Node"))
    {
        if (node->getStringAttribute ("type") != "devin")
            continue;

        int source = 0;

        if (node->hasAttribute ("dev"))
        {
            source = sourceOfDevice != nullptr ? sourceOfDevice (node->getStringAttribute ("dev")) : -1;

            if (source < 0 || source > 15)
                continue; // a device that is not open feeds nothing
        }
        else
        {
            source = juce::jlimit (0, 15, node->getIntAttribute ("src", 1));
        }

        const auto id = node->getStringAttribute ("id");
        const auto bit = 1u << (unsigned) source;
        bool feedsInput = false;

        for (const auto* edge : rackRouting->getChildWithTagNameIterator ("Edge"))
        {
            if (edge->getStringAttribute ("from") != id)
                continue;

            const auto to = edge->getStringAttribute ("to");

            if (to == "in")
            {
                feedsInput = true;
                continue;
            }

            const auto number = to.substring (1);

            // The range test keeps the index inside the eight-layer arrays. L7 and L07 both mean
            // layer 7; L8, L and L123 are skipped.
            if (! to.startsWithChar ('L') || number.isEmpty() || ! number.containsOnly ("0123456789")
                || number.length() > 2 || number.getIntValue() > 7)
                continue;

            const auto layer = (size_t) number.getIntValue();
            forced[layer] |= bit;
            const auto port = edge->getStringAttribute ("fromPort");
            auto& lane = lanes[layer][(size_t) source];

            // notesch3 adds bit 3, notesch40 is held to bit 16. Several edges add up, and once all
            // lanes are set a later edge cannot narrow them.
            if (port.startsWith ("notesch"))
                lane |= 1u << (unsigned) juce::jlimit (0, 16, port.substring (7).getIntValue());
            else
                lane = allLanes;
        }

        // Applies to all layers alike. If two nodes share a source, one of them without an edge to
        // "in" is enough.
        if (! feedsInput)
            removed |= bit;
    }

    for (size_t k = 0; k < layers.size(); ++k)
    {
        auto& s = layers[k].settings;
        s.forcedSources.store (forced[k]);
        s.removedSources.store (removed);

        for (size_t src = 0; src < 16; ++src)
            s.sourceLaneMasks[src].store (lanes[k][src]);
    }
}

} // namespace rack

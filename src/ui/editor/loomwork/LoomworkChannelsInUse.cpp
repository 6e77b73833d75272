/*
 * Gathers the channels of the input, the patterns and their notes into one bit mask, and rescans a
 * pattern's notes only when its published notes object or their version differs from the cached
 * one.
 */
#include "ui/editor/loomwork/LoomworkChannelsInUse.h"

#include "model/arrangement/Arrangement.h"

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Channel 3 gives 8, channel 20 folds to bit 15 (32768), and 0 or less adds nothing.
int channelBit (int channel) noexcept { return channel > 0 ? 1 << juce::jmin (channel, 15) : 0; }
} // namespace

int LoomworkChannelsInUse::compute (const Arrangement& arrangement, std::uint32_t seenOnInput)
{
    int mask = 1;

    for (int c = 1; c < 32; ++c)
        if ((seenOnInput & (1u << c)) != 0)
            mask |= channelBit (c);

    std::map<int, Cached> kept;

    for (const auto& pattern : arrangement.patterns)
    {
        if (pattern == nullptr)
            continue;

        mask |= channelBit (pattern->channel);
        const auto* published = pattern->sequence != nullptr ? pattern->sequence->getPublishedNotes() : nullptr;

        if (published == nullptr)
            continue;

        auto cached = perPattern.find (pattern->id);

        if (cached == perPattern.end() || cached->second.published != published
            || cached->second.version != published->version)
        {
            ++noteScans;
            int notes = 0;

            for (const auto& note : published->notes)
                notes |= channelBit (note.channel);

            // The pattern's own channel stays out of the cached mask, so changing it needs no
            // rescan.
            cached = perPattern.insert_or_assign (pattern->id, Cached { published, published->version, notes }).first;
        }

        mask |= cached->second.mask;
        // A pattern without published notes does not get this far, so it loses its entry too and
        // is scanned again once it has some.
        kept.insert (*cached);
    }

    perPattern = std::move (kept); // patterns that went forget their masks
    return mask;
}

} // namespace velmora::ui

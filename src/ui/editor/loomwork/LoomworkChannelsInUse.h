#pragma once

#include <cstdint>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class Arrangement;
} // namespace velmora::model

namespace velmora::ui
{

/** The MIDI channels notes can carry into the rack, as the INPUT card lists them: bit 0 always, each channel seen on
    input, each pattern's channel and each channel its notes carry (channels above 15 count as 15). The notes'
    channels are cached per pattern while its store's published notes stay the same. Message thread. */
class LoomworkChannelsInUse
{
public:
    int compute (const Arrangement& arrangement, std::uint32_t seenOnInput);

    int getNoteScanCount() const noexcept { return noteScans; }

private:
    struct Cached
    {
        const void* published = nullptr;
        std::uint64_t version = 0;
        int mask = 0;
    };

    std::map<int, Cached> perPattern;
    int noteScans = 0;
};

} // namespace velmora::ui

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What one `trak` box of an MP4 or MOV file says about its timing while the box walk reads it. */
struct TrackTiming
{
    bool isVideo = false;
    std::uint32_t timescale = 0;
    std::uint32_t sampleDelta = 0;
    std::int64_t mediaTime = -1;
};

/** The frame rate of the first video track of an ISO base media file (MP4, MOV, M4V), 0 when none is found.
    When `offset` is given it receives the start offset in seconds that the track's edit list puts before the
    media (0 when there is none); a file that cannot be opened returns 0 and leaves `offset` alone.

    Only box headers and a few small fields are read: every box size is checked against its enclosing range and
    the file's size before anything is read or skipped, so large media boxes cost one seek. */
double probeVideoTiming (const juce::String& path, double* offset);

/** The same walk over any seekable stream (the whole stream, from 0 to its length). Returns 0 for a stream
    whose length is unknown; `offset` as for probeVideoTiming. */
double probeVideoTimingInStream (juce::InputStream& stream, double* offset);

/** The recursive box walk over [start, end) at nesting `depth`; `track` is the enclosing track's timing, or null
    outside a track. `fileSize` bounds every read and seek. */
void walkBoxes (juce::InputStream& stream, std::int64_t start, std::int64_t end, int depth, std::int64_t fileSize,
                double& fps, TrackTiming* track, double* offset);

/** Two big-endian 32-bit reads, the first as the high half; bytes past the end read as zeros. */
std::uint64_t readBigEndian64 (juce::InputStream& stream);

} // namespace velmora::model

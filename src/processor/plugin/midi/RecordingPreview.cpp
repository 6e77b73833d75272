/*
 * Builds a picture of the sounding notes in one of three buffers and swaps it with the middle one
 * for the reader. The indices writing, reading and the low bits of middle are a permutation of 0,
 * 1 and 2, so the two threads don't touch the same buffer. The buffer being written still holds an
 * older picture, which rewrite therefore has to overwrite or hide slot by slot.
 */
#include "processor/plugin/midi/RecordingPreview.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr int freshBit = 4;

/** The last points of a list, positions relative to the note's span so far. */
std::int32_t copyLastPoints (const CurvePointList& from, std::array<PreviewPoint, RecordingPreviewSlot::maxPoints>& to,
                             double startBeat, double span) noexcept
{
    // Keeps the newest points: of 200 points, first is 72 and the last 128 are copied.
    const auto count = std::min ((int) from.size(), RecordingPreviewSlot::maxPoints);
    const auto first = from.size() - (size_t) count;

    for (int i = 0; i < count; ++i)
    {
        const auto& p = from[first + (size_t) i];
        // With startBeat 4 and span 2, a point at beat 5 lands at 0.5. The division needs the
        // caller's check that span is above zero.
        to[(size_t) i] = { (float) ((p.t - startBeat) / span), (float) p.value };
    }

    return count;
}
} // namespace

void RecordingPreview::rewrite (const RecordingVoices& voices, double nowBeat, const PlainRecordedNote* plain,
                                int numPlain) noexcept
{
    auto& slots = buffers[(size_t) writing];
    size_t next = 0;

    for (int v = 0; v < RecordingVoices::numVoices && next < slots.size(); ++v)
    {
        const auto& voice = voices[v];

        if (! voice.active)
            continue;

        auto& slot = slots[next++];
        slot.shown = true;
        slot.key = voice.key;
        slot.velocity = voice.velocity;
        slot.startBeat = voice.startBeat;
        slot.nowBeat = nowBeat;
        const auto span = nowBeat - voice.startBeat;

        if (span > 0.001)
        {
            slot.pitchCount = copyLastPoints (voice.pitchPoints, slot.pitch, voice.startBeat, span);
            slot.pressureCount = copyLastPoints (voice.pressurePoints, slot.pressure, voice.startBeat, span);
            slot.slideCount = copyLastPoints (voice.slidePoints, slot.slide, voice.startBeat, span);
        }
        else
        {
            slot.pitchCount = slot.pressureCount = slot.slideCount = 0;
        }
    }

    for (int i = 0; plain != nullptr && i < numPlain && next < slots.size(); ++i)
    {
        auto& slot = slots[next++];
        slot.shown = true;
        slot.key = plain[i].key;
        slot.velocity = plain[i].velocity;
        slot.startBeat = plain[i].startBeat;
        slot.nowBeat = nowBeat;
        slot.pitchCount = slot.pressureCount = slot.slideCount = 0;
    }

    anyShown = next > 0;

    // Slots beyond the filled ones may still be shown from the older picture in this buffer.
    for (; next < slots.size(); ++next)
        slots[next].shown = false;

    publish();
}

void RecordingPreview::hideAll() noexcept
{
    if (! anyShown)
        return;

    for (auto& slot : buffers[(size_t) writing])
        slot.shown = false;

    anyShown = false;
    publish();
}

void RecordingPreview::publish() noexcept
{
    // From writing 0 and middle 2, this stores 4 and takes buffer 2. If middle was 6, its unread
    // picture is simply given up for reuse.
    writing = middle.exchange (writing | freshBit, std::memory_order_acq_rel) & 3;
    recordingPreviewVersion.fetch_add (1, std::memory_order_release);
}

const RecordingPreviewSlots& RecordingPreview::read() noexcept
{
    // The index goes back without the fresh bit, so a second read without a new picture keeps the
    // same buffer.
    if ((middle.load (std::memory_order_acquire) & freshBit) != 0)
        reading = middle.exchange (reading, std::memory_order_acq_rel) & 3;

    return buffers[(size_t) reading];
}

} // namespace velmora::processor

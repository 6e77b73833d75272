// Feeds arbitrary bytes to the touchpad's event-stream parser the way a device or a recorded stream reaches it:
// the first 16 bytes give the axes' ranges, the rest are struct input_event records, read in pieces of sizes the
// input also chooses, with SYN_DROPPED resyncs that take slots from the input as well. Checks every frame that
// comes out: at most 16 contacts, no id twice and none negative, positions inside the pad, pressure and size
// either absent or in their ranges, and the same frames whatever the pieces.

#include "fuzz/FuzzRequire.h"
#include "ui/platform/TouchpadEvents.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace touchpadeventsfuzzer
{
using namespace velmora::ui;
namespace tpf = velmora::model::trackpad;

bool inRange (float value, float low, float high) { return std::isfinite (value) && value >= low && value <= high; }

void requireSound (const tpf::Frame& frame)
{
    require (frame.count >= 0 && frame.count <= tpf::Frame::maxTouches);

    for (int i = 0; i < frame.count; ++i)
    {
        const auto& t = frame.touches[i];
        require (t.id >= 0 && inRange (t.x, 0.0f, 1.0f) && inRange (t.y, 0.0f, 1.0f));
        require (t.pressure == -1.0f || inRange (t.pressure, 0.0f, 1.0f));
        require (t.size == -1.0f || inRange (t.size, 0.1499f, 1.3501f));

        for (int j = 0; j < i; ++j)
            require (frame.touches[j].id != t.id);
    }
}

std::int16_t read16 (const std::uint8_t* p) { return (std::int16_t) (p[0] | (p[1] << 8)); }

TouchpadAxis axisFrom (const std::uint8_t* p)
{
    const int a = read16 (p), b = read16 (p + 2);
    return { a != b, std::min (a, b), a == b ? a : std::max (a, b) };
}

/** The frames of the stream, read in pieces of the given sizes (0 for all at once). */
std::vector<tpf::Frame> framesOf (const TouchpadAxes& axes, const std::uint8_t* data, std::size_t size,
                                  std::size_t piece)
{
    std::vector<tpf::Frame> frames;
    std::size_t resyncs = 0;

    // A resync takes a slot table from the stream's own bytes, so what the device says after a loss varies too
    const auto resync = [&resyncs, data, size] (TouchpadSlots& slots)
    {
        if (size == 0 || (data[resyncs % size] & 1) != 0)
        {
            ++resyncs;
            return false;
        }

        slots.current = (int) (data[resyncs % size] % 20) - 2;

        for (std::size_t s = 0; s < slots.slots.size(); ++s)
        {
            const auto byte = data[(resyncs + s) % size];
            slots.slots[s] = { (int) byte - 64, (int) byte * 7, (int) byte * 3 - 100, (int) byte, (int) byte / 2 };
        }

        ++resyncs;
        return true;
    };

    TouchpadEventParser parser (
        axes,
        [&frames] (const tpf::Frame& frame)
        {
            requireSound (frame);
            frames.push_back (frame);
        },
        resync);

    std::vector<std::uint8_t> pending;

    for (std::size_t at = 0; at < size;)
    {
        const auto take = piece == 0 ? size - at : std::min (piece, size - at);
        pending.insert (pending.end(), data + at, data + at + take);
        at += take;
        const auto used = parser.handleRecords (pending.data(), pending.size());
        require (used % TouchpadEventParser::recordSize() == 0 && used <= pending.size());
        pending.erase (pending.begin(), pending.begin() + (std::ptrdiff_t) used);
        require (pending.size() < TouchpadEventParser::recordSize());
    }

    return frames;
}

bool same (const tpf::Frame& a, const tpf::Frame& b)
{
    if (a.count != b.count || a.timestamp != b.timestamp)
        return false;

    for (int i = 0; i < a.count; ++i)
        if (a.touches[i].id != b.touches[i].id || a.touches[i].x != b.touches[i].x || a.touches[i].y != b.touches[i].y
            || a.touches[i].pressure != b.touches[i].pressure || a.touches[i].size != b.touches[i].size)
            return false;

    return true;
}
} // namespace touchpadeventsfuzzer

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace touchpadeventsfuzzer;

    if (size < 17 || size > 1 << 16)
        return 0;

    TouchpadAxes axes;
    axes.x = axisFrom (data);
    axes.y = axisFrom (data + 4);
    axes.pressure = axisFrom (data + 8);
    axes.touchMajor = axisFrom (data + 12);
    const std::size_t piece = data[16] % 64;

    const auto whole = framesOf (axes, data + 17, size - 17, 0);
    const auto pieces = framesOf (axes, data + 17, size - 17, piece);
    require (whole.size() == pieces.size());

    for (std::size_t i = 0; i < whole.size(); ++i)
        require (same (whole[i], pieces[i]));

    return 0;
}

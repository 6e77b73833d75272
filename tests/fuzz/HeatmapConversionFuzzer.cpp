// Feeds arbitrary spectrograms to the heatmap conversion and the drawn trace: magnitudes from the input bytes
// (with values that are not numbers, infinite or negative among them), 0 to 4000 frames, random settings and a
// random path. Neither may crash, and every note must lie on the keyboard and inside the frames' span.

#include "engine/analysis/spectral/HeatmapConversion.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace velmora::engine::heatmap;

namespace
{
// Bytes 0 to 251 become magnitudes from 0 to 1.255, so values above 1 occur too; the top four
// bytes give the special values.
float heatmapFuzzValue (std::uint8_t b) noexcept
{
    switch (b)
    {
        case 255:
            return std::numeric_limits<float>::quiet_NaN();
        case 254:
            return std::numeric_limits<float>::infinity();
        case 253:
            return -std::numeric_limits<float>::infinity();
        case 252:
            return -0.5f;
        default:
            return (float) b / 200.0f;
    }
}

void heatmapFuzzCheck (const std::vector<ExtractedNote>& notes, const SpectrogramFrames& view)
{
    const double span = view.endBeat - view.startBeat;
    const double frame = span / view.frames;

    for (const auto& n : notes)
    {
        require (n.pitch >= 0 && n.pitch <= 127);
        require (std::isfinite (n.start) && std::isfinite (n.length) && n.length > 0.0);
        require (n.start >= view.startBeat - 1.0e-9 && n.start <= view.endBeat + 1.0e-9);
        // A note may end up to one frame past the view's end, while its start gets only rounding
        // slack.
        require (n.start + n.length <= view.endBeat + frame + 1.0e-9);
        require (n.velocity >= 0 && n.velocity <= 127);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Six bytes hold the settings and the view; with exactly six the body is empty, so the
    // magnitudes are all 0 and the path has no points.
    if (size < 6)
        return 0;

    const int frames = ((int) data[0] << 8 | data[1]) % 4001;
    const std::uint8_t flags = data[2];
    const std::uint8_t* body = data + 6;
    const size_t bodySize = size - 6;

    HeatmapSettings settings;
    settings.monophonic = (flags & 1) != 0;
    settings.fitHandles = (flags & 2) != 0;
    settings.splitAtSemitones = (flags & 4) != 0;
    // These bits include the loudness flag 0x80, so the two are not independent: 0x80 alone gives
    // 16 % 3 = 1.
    settings.pitchChoice = (flags >> 3) % 3;
    settings.polyphony = data[3] % 9;
    settings.minimumSalience = (float) data[4] / 255.0f;

    std::vector<float> magnitudes ((size_t) frames * 348u), loudness;

    // Each frame has 348 values. The i / 348 term moves every frame one byte further; without it,
    // a 12-byte body would repeat the same frame, since 7 * 348 is a multiple of 12.
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = bodySize > 0 ? heatmapFuzzValue (body[(i * 7 + i / 348) % bodySize]) : 0.0f;

    if ((flags & 0x80) != 0)
        for (int i = 0; i < frames; ++i)
            loudness.push_back (bodySize > 0 ? heatmapFuzzValue (body[((size_t) i * 13) % bodySize]) : 0.0f);

    SpectrogramFrames view;
    view.magnitudes = magnitudes.empty() ? nullptr : magnitudes.data();
    view.frames = frames;
    view.startBeat = (double) (data[5] % 16);
    // A frame lasts 0.005 to 0.08 beats: byte 0x23 with 200 frames starts at beat 3 and ends at 3
    // + 200 * 0.015 = 6. The max keeps the span above zero when there are no frames.
    view.endBeat = view.startBeat + std::max (1, frames) * 0.005 * (1 + (data[5] >> 4));
    view.tempo = 60.0 + data[3];
    view.loudness = loudness.empty() ? nullptr : loudness.data();

    std::atomic<bool> cancel { false };
    heatmapFuzzCheck (
        convertSpectrogramToNotes (view, settings, &cancel, [] (float p) { require (p >= 0.0f && p <= 1.0f); }), view);

    // A path from the last bytes, some of its points not numbers
    std::vector<TracePoint> path;

    for (size_t i = 0; i + 1 < std::min<size_t> (bodySize, 64); i += 2)
    {
        // Byte 254 lands at 1.27 times the frame count, so paths also run past the last frame.
        const double frame =
            body[i] == 255 ? std::numeric_limits<double>::quiet_NaN() : (double) body[i] * frames / 200.0;
        const double pitch = body[i + 1] == 254 ? std::numeric_limits<double>::infinity() : 21.0 + body[i + 1] * 0.35;
        path.push_back ({ frame, pitch });
    }

    heatmapFuzzCheck (traceAlongPath (view, settings, path, 0.5 + (data[4] & 3)), view);
    return 0;
}

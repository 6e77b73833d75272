// Feeds arbitrary bytes to the Chop preset (.vlchop) reader, the way a damaged or hand-edited preset reaches it, and
// checks what it gives back: settings inside their ranges, curves of 2 to 4,096 points that are finite, sorted and
// inside 0..1, and a reading that writing and reading again keeps.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/tools/ChopRhythmFiles.h"

#include <cmath>
#include <cstdint>

using namespace velmora::model;

namespace
{
void requireCleanCurve (const CurvePointList& points)
{
    require (points.size() >= 2 && points.size() <= maxChopRhythmPieces);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        require (std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.inX()) && std::isfinite (p.inY())
                 && std::isfinite (p.outX()) && std::isfinite (p.outY()));
        require (p.t >= 0.0 && p.t <= 1.0 && p.value >= 0.0 && p.value <= 1.0 && ! p.isAuto());
        require (i == 0 || points[i - 1].t <= p.t);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);
    ChopPreset preset;

    if (! chopPresetFromJsonText (text, preset))
        return 0;

    require (preset.mode == 0 || preset.mode == 1);
    require (preset.slices >= 2 && preset.slices <= 256);
    require (std::isfinite (preset.gap) && preset.gap >= 0.0 && preset.gap <= 0.99);
    require (std::isfinite (preset.rate) && preset.rate >= 0.1 && preset.rate <= 8.0);
    require (preset.mode == 1 || preset.rhythm.isEmpty());
    requireCleanCurve (preset.speedEnv);
    requireCleanCurve (preset.gapEnv);
    requireCleanCurve (preset.velocityEnv);

    const auto once = chopPresetToJsonText (preset);
    ChopPreset again;
    require (chopPresetFromJsonText (once, again));
    require (chopPresetToJsonText (again) == once);
    return 0;
}

// Feeds arbitrary bytes to the saved-shape (.vshape), LFO preset (.vllfop) and waveform (.vlwav) readers, the way a damaged or
// hand-edited file reaches them, and checks what they give back: no crash, points that are sorted, finite and in
// their range, and readings that are fixed points of writing and reading.

#include "fuzz/FuzzRequire.h"
#include "model/notes/curves/ShapeFiles.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>

using namespace velmora::model;

namespace
{
// An empty list passes, since the loop has nothing to check, so callers that need points must
// check the size themselves.
void requireClean (const CurvePointList& points, double minValue, double maxValue)
{
    require (points.size() <= shapefiles::maxShapeFilePoints);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        // Handles only have to be finite; the range check below covers just the time and the
        // value.
        require (std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.inX()) && std::isfinite (p.inY())
                 && std::isfinite (p.outX()) && std::isfinite (p.outY()));
        require (p.t >= 0.0 && p.t <= 1.0 && p.value >= minValue && p.value <= maxValue);
        // Equal times are allowed, so points at 0, 0.5, 0.5 and 1 pass, while 0.5 followed by 0.4
        // fails.
        require (i == 0 || points[i - 1].t <= p.t);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    // The same text goes to all three readers in turn, so no input byte is spent on choosing one.
    const auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);

    shapefiles::SavedShapeEntry entry;

    if (shapefiles::shapeFromJsonText (text, entry))
    {
        require (entry.points.size() >= 2);
        requireClean (entry.points, entry.range01 ? 0.0 : -1.0, 1.0);

        // The first writing is the reference, not the input, because JSON can spell the same shape
        // with other spacing or key order.
        const auto once = juce::JSON::toString (shapefiles::shapeToVar (entry.points, entry.range01));
        shapefiles::SavedShapeEntry again;
        require (shapefiles::shapeFromJsonText (once, again));
        require (again.range01 == entry.range01 && again.points.size() == entry.points.size());
        require (juce::JSON::toString (shapefiles::shapeToVar (again.points, again.range01)) == once);
    }

    shapefiles::LfoPreset preset;

    if (shapefiles::lfoPresetFromJsonText (text, preset))
    {
        require (std::isfinite (preset.cycles) && std::isfinite (preset.depth));
        require (preset.speedAnchor >= 0 && preset.speedAnchor <= 2);
        requireClean (preset.shape, -1.0, 1.0);
        requireClean (preset.depthEnv, 0.0, 1.0);
        requireClean (preset.speedEnv, 0.0, 1.0);
        // requireClean accepts empty lists, so the two envelopes need this check of their own; the
        // shape gets none.
        require (! preset.depthEnv.empty() && ! preset.speedEnv.empty());

        const auto once = juce::JSON::toString (shapefiles::lfoPresetToVar (preset));
        shapefiles::LfoPreset again;
        require (shapefiles::lfoPresetFromJsonText (once, again));
        require (juce::JSON::toString (shapefiles::lfoPresetToVar (again)) == once);
    }

    // The waveform reader is given its value range by the caller, so each text is tried first with
    // -1 to 1, then with 0 to 1.
    for (const bool envelope : { false, true })
    {
        CurvePointList wave;

        if (shapefiles::waveformFromJsonText (text, envelope ? 0.0 : -1.0, 1.0, wave))
        {
            require (! wave.empty());
            requireClean (wave, envelope ? 0.0 : -1.0, 1.0);

            const auto once = juce::JSON::toString (shapefiles::waveformToVar (wave));
            CurvePointList again;
            // The second reading must use the range of the first: a point at -0.5 could not come
            // back unchanged under a lower bound of 0.
            require (shapefiles::waveformFromJsonText (once, envelope ? 0.0 : -1.0, 1.0, again));
            require (juce::JSON::toString (shapefiles::waveformToVar (again)) == once);
        }
    }

    // Text that every reader refuses also ends here, as a refusal is a valid result.
    return 0;
}

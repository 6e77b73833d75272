// Feeds arbitrary bytes to the trackpad layout reader the way a damaged, hand-edited or hostile .vltrackpad file or
// "Trackpad layout.json" reaches it (the text through the strict UTF-8 decoder and the safe JSON reader), and checks
// what it gives back: a refusal always has its message; a layout that reads keeps every limit of the format, and
// writing it and reading it back gives the same document again.

#include "fuzz/FuzzRequire.h"
#include "model/media/TrackpadLayout.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdint>

namespace trackpadlayoutfuzzer
{
using namespace velmora::model::trackpad;

bool inRange (float value, float low, float high) { return std::isfinite (value) && value >= low && value <= high; }

void requireLimits (const Layout& layout)
{
    require (layout.name.isNotEmpty() && layout.name.length() <= maxLayoutNameLength);
    require (layout.description.length() <= maxDescriptionLength);
    require ((int) layout.regions.size() <= maxRegions);
    require (! layout.isBuiltIn && layout.filePath.isEmpty());

    for (const auto& r : layout.regions)
    {
        require (r.name.length() <= maxRegionNameLength);
        require (inRange (r.rect.x, 0.0f, 1.0f) && inRange (r.rect.y, 0.0f, 1.0f));
        require (inRange (r.rect.w, 0.02f, 1.0f) && inRange (r.rect.h, 0.02f, 1.0f));
        require (r.cols >= 1 && r.cols <= 8 && r.rows >= 1 && r.rows <= 8 && r.stripRows >= 1 && r.stripRows <= 6);
        require (r.baseNote >= 0 && r.baseNote <= 127 && r.velMode >= 0 && r.velMode <= 1);
        require (r.fixedVel >= 1 && r.fixedVel <= 127 && inRange (r.padBendSt, 0.0f, 48.0f));
        require ((int) r.cellNotes.size() <= maxCellNotes);

        for (auto n : r.cellNotes)
            require (n >= -1 && n <= 127);

        require (r.root >= 0 && r.root <= 127 && r.semis >= 1 && r.semis <= 96);
        require (r.rowInterval >= 0 && r.rowInterval <= 24 && r.keyMode >= 0 && r.keyMode <= 2);
        require (r.keyRoot >= 0 && r.keyRoot <= 11 && (r.keyMask & 1) == 1 && (r.keyMask & ~0xFFF) == 0);
        require (r.slide >= 0 && r.slide <= 2 && inRange (r.snapZone, 0.0f, 1.0f));
        require ((int) r.routes.size() <= maxRoutes);

        for (const auto& route : r.routes)
            require (route.source >= 0 && route.source < numGestureSources && route.target >= 0
                     && route.target <= RouteTarget::last && inRange (route.depth, -48.0f, 48.0f));
    }
}

bool readsFromText (const juce::String& text, Layout& layout)
{
    juce::var json;
    juce::String message;
    velmora::model::parseJsonSafely (text, json);
    const bool read = readTrackpadLayout (json, layout, message);
    require (read || message.isNotEmpty());
    return read;
}
} // namespace trackpadlayoutfuzzer

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace trackpadlayoutfuzzer;

    // Layout files are read up to 1 MiB.
    if (size > (size_t) maxLayoutFileBytes)
        return 0;

    Layout layout;

    if (! readsFromText (velmora::model::stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size), layout))
        return 0;

    requireLimits (layout);

    // Written and read back: the document is a fixed point from the first writing on.
    const auto text = trackpadLayoutText (layout);
    Layout again;
    require (readsFromText (text, again));
    requireLimits (again);
    require (trackpadLayoutText (again) == text);
    return 0;
}

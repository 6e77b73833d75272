/*
 * Builds the fixed set of ready-made trackpad layouts in code. Small helpers return a started
 * layout, strip or gesture region; the builder sets what differs and moves each finished layout
 * into the returned vector. Whatever is not set here comes from the field defaults of
 * TrackpadRegion, so changing a default there changes these layouts too. Nothing is cached, and
 * the caller owns the result.
 */
#include "model/media/TrackpadLayout.h"

#include "model/ModelNamespace.h"

namespace velmora::model::trackpad
{

namespace
{
Layout trackpadBuiltInLayout (const char* name, const char* description)
{
    Layout layout;
    layout.name = name;
    layout.description = description;
    layout.isBuiltIn = true;
    return layout;
}

// The rows start 12 semitones apart whatever semis is. With 24, row 0 spans notes 48 to 72 and row
// 1 spans 60 to 84, so they overlap; with 12, row 1 starts at 60, where row 0 ends.
TrackpadRegion trackpadBuiltInStrip (const char* name, RegionRect rect, int semis)
{
    TrackpadRegion strip;
    strip.kind = RegionKind::Strip;
    strip.name = name;
    strip.rect = rect;
    strip.stripRows = 2;
    strip.root = 48;
    strip.semis = semis;
    strip.rowInterval = 12;
    return strip;
}

// The rect stays at its default, so the region covers the whole pad.
TrackpadRegion trackpadBuiltInGestures (const char* name, std::vector<Route> routes)
{
    TrackpadRegion area;
    area.kind = RegionKind::Gestures;
    area.name = name;
    area.routes = std::move (routes);
    return area;
}
} // namespace

std::vector<Layout> builtInTrackpadLayouts()
{
    std::vector<Layout> layouts;

    {
        auto layout = trackpadBuiltInLayout ("Drum pads (Kit)",
                                             "A 4 x 4 grid of the Kit's pads - velocity from how much finger lands.");
        // The defaults already describe a 4 x 4 Kit grid over the whole surface with velocity from
        // finger size, so only the name is set.
        TrackpadRegion pads;
        pads.name = "Pads";
        layout.regions.push_back (pads);
        layouts.push_back (std::move (layout));
    }

    {
        auto layout = trackpadBuiltInLayout ("MPE strip",
                                             "Two rows, an octave apart: slide along to bend, up and down for slide.");
        layout.regions.push_back (trackpadBuiltInStrip ("Strip", {}, 24));
        layouts.push_back (std::move (layout));
    }

    {
        auto layout = trackpadBuiltInLayout ("Pads + strip", "Drum pads on the left, an MPE strip on the right.");
        TrackpadRegion pads;
        pads.name = "Pads";
        // The two rects meet at x 0.4. RegionRect::contains leaves out the right edge, so a touch
        // at exactly 0.4 belongs to the strip alone.
        pads.rect = { 0.0f, 0.0f, 0.4f, 1.0f };
        pads.cols = 2;
        pads.rows = 4;
        layout.regions.push_back (pads);
        layout.regions.push_back (trackpadBuiltInStrip ("Strip", { 0.4f, 0.0f, 0.6f, 1.0f }, 12));
        layouts.push_back (std::move (layout));
    }

    {
        auto layout = trackpadBuiltInLayout (
            "Key strip (the roll's key)", "Only the notes in the scrivet's key; slide and it steps from note to note.");
        auto strip = trackpadBuiltInStrip ("In key", {}, 24);
        strip.keyMode = 1;
        strip.slide = 1;
        layout.regions.push_back (strip);
        layouts.push_back (std::move (layout));
    }

    {
        auto layout =
            trackpadBuiltInLayout ("XY + gestures", "The whole pad moves CCs: X, Y, pinch, rotate and 2-finger drag.");
        layout.regions.push_back (trackpadBuiltInGestures ("XY", { { (int) GestureSource::X, 1, 1.0f },
                                                                   { (int) GestureSource::Y, 74, 1.0f },
                                                                   { (int) GestureSource::Pinch, 11, 1.0f },
                                                                   { (int) GestureSource::Rotate, 71, 1.0f } }));
        layouts.push_back (std::move (layout));
    }

    {
        auto layout = trackpadBuiltInLayout ("Keyboard bender",
                                             "Play the computer keyboard, bend and shape its notes on the trackpad.");
        // DragX runs -1..1, so a depth of 2 bends up to two semitones either way.
        layout.regions.push_back (trackpadBuiltInGestures (
            "Bend", { { (int) GestureSource::DragX, RouteTarget::keyboardBend, 2.0f },
                      { (int) GestureSource::Y, RouteTarget::keyboardSlide, 1.0f },
                      { (int) GestureSource::FingerSize, RouteTarget::keyboardPressure, 1.0f } }));
        layouts.push_back (std::move (layout));
    }

    return layouts;
}

} // namespace velmora::model::trackpad

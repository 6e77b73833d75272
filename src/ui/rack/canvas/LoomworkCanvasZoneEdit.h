#pragma once

#include "processor/rack/zones/ZoneLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the canvas knows of the editing of note-module faces and zone layouts: the hover over a layout, the
    edge being dragged and its line, the face drag with its readout and the edge editor. The gestures fill it;
    the note-module faces only read it. Cards are named by their index in the canvas's card list.
*/
struct LoomworkCanvasZoneEdit
{
    /** The zone-layout part under the pointer: card, hovered edge (layout zone and edge) and hovered body. */
    struct Hover
    {
        int card = -1, zone = -1, edge = -1, bodyZone = -1;
    };

    /** A layout-zone edge being dragged. */
    struct Drag
    {
        int card = -1, zone = -1, edge = -1;
    };

    /** A drag on a face: card, zone, part, edge flags, press point and the zone's values at the press. */
    struct FaceDrag
    {
        int card = -1, zone = -1, part = -1, edges = 0;
        juce::Point<float> pressPoint;
        int loKey = 0, hiKey = 127, loVel = 1, hiVel = 127;
        juce::Colour colour;
        juce::String name;
    };

    Hover zoneHover;
    Drag zoneDrag;
    std::vector<rack::LeafEdge> zoneDragLine;
    FaceDrag noteEdit;
    juce::String noteReadout;
    juce::Point<float> noteReadoutPoint;
    juce::Component::SafePointer<juce::Component> zoneEditor; ///< the open edge editor, if any
};

} // namespace velmora::ui

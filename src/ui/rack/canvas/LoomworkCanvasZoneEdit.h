#pragma once

#include "processor/rack/zones/ZoneLayout.h"
#include "ui/rack/canvas/LoomworkCanvasRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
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

    /** The parts of a note-module face a press can land on. */
    enum FacePart
    {
        noPart = -1,
        lowKey,
        highKey,
        keyRange,
        lowVelocity,
        highVelocity,
        velocityRange,
        keySplit,
        velocitySplit,
        emptyPlane,
        zoneRect,
        tab
    };

    /** Edge flags of a zone rectangle on a "MAP" plane; all four: the body. */
    enum FaceEdge
    {
        leftEdge = 1,
        rightEdge = 2,
        topEdge = 4,
        bottomEdge = 8,
        bodyEdges = 31
    };

    /** A face part under the pointer: card, zone, part, edge flags (zone rectangles) and tab index. */
    struct FaceHit
    {
        int card = -1, zone = -1, part = noPart, edges = 0, tab = -1;
    };

    /** A drag on a face: card, zone, part, edge flags, press point and the zone as it was at the press. */
    struct FaceDrag
    {
        int card = -1, zone = -1, part = -1, edges = 0;
        juce::Point<float> pressPoint;
        LoomworkCanvasRecords::Zone pressed;
    };

    Hover zoneHover;
    Drag zoneDrag;
    std::vector<rack::LeafEdge> zoneDragLine;
    FaceDrag noteEdit;
    juce::String noteReadout;
    juce::Point<float> noteReadoutPoint;
    std::shared_ptr<juce::TextEditor> zoneEditor; ///< the open edge editor, if any
    bool doubleClickTaken = false; ///< the last double press went to a zone or face: no card double-click

    /** Shows the line menu and answers its pick (0: dismissed); unset: a popup menu at the mouse. */
    std::function<void (const juce::PopupMenu&, std::function<void (int)>)> showLineMenu;
};

} // namespace velmora::ui

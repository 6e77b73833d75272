#pragma once

#include "processor/rack/zones/ZoneLayout.h"
#include "ui/rack/canvas/LoomworkCanvasRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkCanvas;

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

/**
    The pointer's work on zone layouts and note-module faces of the canvas: hit tests, press, drag, release, the
    line menu and the edge editor, and the keeping of these gestures across a rebuild. Each gesture function
    answers whether it took the event. Message thread.
*/
struct LoomworkCanvasZoneGestures
{
    static LoomworkCanvasZoneEdit::Hover layoutAt (const LoomworkCanvas&, juce::Point<float> screenPoint);
    static LoomworkCanvasZoneEdit::FaceHit faceAt (const LoomworkCanvas&, juce::Point<float> screenPoint);

    static bool press (LoomworkCanvas&, const juce::MouseEvent&);
    static bool drag (LoomworkCanvas&, const juce::MouseEvent&);
    static bool release (LoomworkCanvas&, juce::Point<float> screenPoint);
    static bool releaseRight (LoomworkCanvas&, juce::Point<float> screenPoint);
    static void hover (LoomworkCanvas&, juce::Point<float> screenPoint);

    /** The line menu's items for a layout edge, in order: id and text (id 0: a separator). */
    static std::vector<std::pair<int, juce::String>> lineMenuItems (const rack::ZoneLayout&, int zone, int edge);
    static void openLineMenu (LoomworkCanvas&, int card, int zone, int edge);
    static void applyLineMenuPick (LoomworkCanvas&, const juce::String& cardId, int zone, int edge, int pick);

    /** A typed edge value: digits as a number, else on a key edge a note name (flats read as the sharp below);
        -1 when it reads as neither. */
    static int readEdgeText (const juce::String& text, bool keyEdge);
    static void openEdgeEditor (LoomworkCanvas&, int card, int zone, int edge);
    /** Return in the edge editor: true when the text was read and applied (the editor then closes). */
    static bool commitEdgeEditor (LoomworkCanvas&, const juce::String& cardId, int zone, int edge);
    /** Closes the edge editor: hidden at once, deleted on the next turn of the message loop (never inside its own
        callbacks); nothing when none is open. */
    static void deleteZoneEditorLater (LoomworkCanvas&);

    /** Around a rebuild: the ids of the cards the gestures name (and the layout being dragged goes over to the
        new card), then the indexes found again; a card that went away ends its gesture. */
    struct Kept
    {
        juce::String dragCard, faceCard;
    };
    static Kept keep (const LoomworkCanvas&, std::vector<LoomworkCanvasRecords::Card>& newCards);
    static void restore (LoomworkCanvas&, const Kept&);
};

} // namespace velmora::ui

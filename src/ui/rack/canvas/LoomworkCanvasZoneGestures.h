#pragma once

#include "processor/rack/zones/ZoneLayout.h"
#include "ui/rack/canvas/LoomworkCanvasRecords.h"
#include "ui/rack/canvas/LoomworkCanvasZoneEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LoomworkCanvas;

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

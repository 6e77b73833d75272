#pragma once

#include "ui/rack/canvas/LoomworkCanvasRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Where the parts of one card lie, in canvas units, from its record alone: its height and face, its ports and
    sockets, the buttons, steppers, cells and pads of its face, and the colours of its port kinds. The canvas
    places and paints by these; the page and the window report ask them too. Pure functions, any thread.
*/
struct LoomworkCardGeometry : LoomworkCanvasRecords
{
    static float cardHeight (const Card&);
    static float faceHeight (int noteModuleKind);
    static juce::Rectangle<float> faceArea (const Card&);
    static float portY (const Card&, int index, bool isOutput);
    static GroupLayout groupLayout (const Card&);
    static juce::String clampedNoteName (int note);

    /** Where an output's or input's socket sits on the canvas. */
    static juce::Point<float> portAnchor (const Card&, int port, bool isOutput);

    /** The style's colour of a port kind (notes, expression, audio, else any). */
    static juce::Colour portKindColour (int kind);

    /** A port's or wire's own colour when it has one (on light themes 0.8 x as bright), else its kind's. */
    static juce::Colour portColour (int kind, juce::Colour own);

    // Card faces (LoomworkCanvasCardFace.cpp)
    static juce::Rectangle<float> getCardRect (const Card&);
    static juce::Rectangle<float> copiesBoxBounds (const Card&);
    static juce::Rectangle<float> stepperBounds (const Card&, int stepper);
    static float cellStripTop (const Card&);

    // Pads, buttons and cells (LoomworkCanvasInputHits.cpp)
    static juce::Rectangle<float> padsAreaBounds (const Card&);
    static juce::Rectangle<float> actionButtonBounds (const Card&); ///< empty without action text
    static juce::Rectangle<float> swapButtonBounds (const Card&); ///< empty unless a footer swap
    static juce::Rectangle<float> cellBounds (const Card&, int cell);

    /** Where a port's badge lies; empty without a badge text, or for an output of a card with wire modes that
        does not open a group (a "CC LANES" group has none). */
    static juce::Rectangle<float> portBadgeBounds (const Card&, int port, bool isOutput);

    /** A layout zone's rectangle on a key-by-velocity plane (velocity 127 at the top). */
    static juce::Rectangle<float> zonePlaneRect (juce::Rectangle<float> plane, const rack::ZoneLeaf&);
};

} // namespace velmora::ui

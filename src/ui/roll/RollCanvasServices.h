#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What the roll's parts ask of the canvas they draw on: repaints, the pointer's cursor, the status line and
    the toast card. The canvas implements it; a part test hands a part a recording one instead.

    Message thread only.
*/
class RollCanvasServices
{
public:
    virtual ~RollCanvasServices() = default;

    /** Repaints the whole canvas. */
    virtual void repaintCanvas() = 0;

    /** Repaints a rectangle of the canvas (canvas coordinates). */
    virtual void repaintCanvasArea (juce::Rectangle<int> area) = 0;

    /** Sets the pointer's cursor over the canvas. */
    virtual void setCanvasCursor (const juce::MouseCursor& cursor) = 0;

    /** Shows text on the status line for durationMs milliseconds; replaces any message at once. */
    virtual void showStatusMessage (const juce::String& text, int durationMs) = 0;

    /** Shows a toast; level > 0 adds 2 s at full opacity per unit and a close mark. Replaces any toast. */
    virtual void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) = 0;

    /** The id of the note under a canvas position, -1 for none (bodyOnly: the body alone, not a curve's reach;
        ghosted notes only when asked). A surface without a note hit test answers -1.
    */
    virtual int noteIdAt (float /*x*/, float /*y*/, bool /*bodyOnly*/, bool /*includeGhosted*/) const { return -1; }

    /** Shows the card that asks for the pitch layer before notes are placed (nothing without a card). */
    virtual void showPitchLayerHint() {}

    /** The name a pitch row shows (a custom row name, or the note's name in the canvas's spelling). */
    virtual juce::String rowLabel (int noteNumber) const { return juce::String (noteNumber); }
};

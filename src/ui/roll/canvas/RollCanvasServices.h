#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll's parts ask of the canvas they draw on: repaints, the pointer's cursor, the status line and
    the toast card, and what only the canvas has (its text dialog, delete pops, hint line, labels, expression
    panel and LFO window; these do nothing by default). The canvas implements it; a part test hands a part a
    recording one instead.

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

    /** Asks for one line of text over the canvas (the initial text; the placeholder shows while it is empty);
        confirm hands the text to onConfirm. Without a canvas nothing is asked and onConfirm is never called.
    */
    virtual void showConfirmDialog (const juce::String& title, const juce::String& message,
                                    const juce::String& confirmLabel, const juce::String& initialText,
                                    const juce::String& placeholder,
                                    std::function<void (const juce::String&)> onConfirm)
    {
        juce::ignoreUnused (title, message, confirmLabel, initialText, placeholder, onConfirm);
    }

    /** Starts the pops of notes about to be deleted (ids still in the working copy). None without a canvas. */
    virtual void spawnDeletePops (const std::vector<int>& ids) { juce::ignoreUnused (ids); }

    /** Shows the CC lane in the expression panel and makes it the active lane. */
    virtual void showCCLane (int laneId) { juce::ignoreUnused (laneId); }

    /** Shows a note lane in the expression panel (1 pressure, 2 slide, anything else pan). */
    virtual void showNoteLane (int kind) { juce::ignoreUnused (kind); }

    /** Opens the Adjust Timing panel on the selected notes (0) or pitch points (1), or on the given points of a
        note's lane (1 pressure, 2 slide, 3 pan). Nothing without a canvas.
    */
    virtual void showAdjustTiming (int kind) { juce::ignoreUnused (kind); }
    virtual void showAdjustTimingOnLanePoints (int noteId, int lane, const std::vector<int>& indices)
    {
        juce::ignoreUnused (noteId, lane, indices);
    }

    /** Opens the LFO window on an expression curve's span of a note (curve 1 pressure, 2 slide, else pan; editIndex
        the LFO to edit, -1 a new one), or on a CC lane's span. Nothing without a canvas.
    */
    virtual void showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex)
    {
        juce::ignoreUnused (noteId, curve, startIndex, endIndex, editIndex);
    }

    virtual void showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex)
    {
        juce::ignoreUnused (laneId, startIndex, endIndex, editIndex);
    }

    /** The label of a fractional pitch (the row label, or the step name on an equal-division grid); without a
        canvas the row label of the nearest key.
    */
    virtual juce::String formatPitchName (double pitch) const { return getRowLabel ((int) std::lround (pitch)); }

    /** The solo item's label for a menu opened on a note ("Solo Note", "Unsolo 3 notes"). */
    virtual juce::String soloMenuLabel (int noteId) const
    {
        juce::ignoreUnused (noteId);
        return "Solo Note";
    }

    /** Sets the canvas's persistent hint line. */
    virtual void setHintLine (const juce::String& text) { juce::ignoreUnused (text); }

    /** The key label of a row (the canvas's custom row name or the note name in its key); without a canvas the
        MIDI note name with middle C as C3.
    */
    virtual juce::String getRowLabel (int noteNumber) const
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        return juce::String (names[((noteNumber % 12) + 12) % 12]) + juce::String (noteNumber / 12 - 2);
    }

    /** The id of the note under a canvas position, -1 for none (bodyOnly: the body alone, not a curve's reach;
        ghosted notes only when asked). A surface without a note hit test answers -1.
    */
    virtual int noteIdAt (float /*x*/, float /*y*/, bool /*bodyOnly*/, bool /*includeGhosted*/) const { return -1; }

    /** The toast that asks for Pitch mode before notes are placed (nothing without a canvas). */
    virtual void toastSwitchToPitchMode() {}

    //==============================================================================
    // Services of later parts of the roll; they do nothing here yet
    /** Whether the tutorial runs, its current step, and an action it may be waiting for. */
    virtual bool isTutorialActive() const noexcept { return false; }
    virtual juce::String getCurrentTutorialStepId() const { return {}; }
    virtual void notifyTutorialAction (const juce::String& action) { juce::ignoreUnused (action); }

    /** Gives a new note the default expression, and the active design. */
    virtual void applyMpeDefaultsToNote (int noteId) { juce::ignoreUnused (noteId); }
    virtual void applyActiveDesignToNote (int noteId) { juce::ignoreUnused (noteId); }

    /** Sends the live expression state of a channel to the processor. */
    virtual void sendLiveExpressionState (int channel) { juce::ignoreUnused (channel); }
};

} // namespace velmora::ui

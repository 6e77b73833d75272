#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasServices;

/**
    The roll's toast: one card at a time over the middle of the canvas (message thread only).

    A toast holds at full opacity for 2 s per unit of its level, then fades and slides up, ticked by the
    editor's 30 Hz timer. A toast with a level above 0 has a close mark; its hit area is stored by the painter.
    Showing, ticking and hiding it repaint the canvas through its services.
*/
class RollToast
{
public:
    /** Repaints through services (which must outlive it). */
    explicit RollToast (RollCanvasServices& services) noexcept
        : canvasServices (services)
    {
    }

    /** Shows a toast; level > 0 adds 2 s at full opacity per unit and a close mark. Replaces any toast. Repaints. */
    void show (const juce::String& title, const juce::String& text, float level);

    /** One tick of the editor's 30 Hz timer: holds, then fades and slides up, then hides, and repaints. False (and
        nothing changes, nothing repaints) while hidden.
    */
    bool advanceToast();

    /** The fixed notices, each at level 0 (about 6 s): a note placed outside Pitch mode, notes left sounding with
        nothing playing, more than 14 notes sounding, Space with the output off, and Space stopping the host.
    */
    void toastSwitchToPitchMode()
    {
        show ("Switch to Pitch mode to place notes", "Press Alt+1 or click the Pitch lane button", 0.0f);
    }
    void toastStuckNotes() { show ("Stuck notes detected", "Press ESC to kill all notes", 0.0f); }
    void toastMaxPolyphony()
    {
        show ("Max polyphony reached (15 voices)",
              "Some notes may be cut off -- reduce overlapping notes at the playhead", 0.0f);
    }
    void toastOutputDisabled()
    {
        show ("Output is disabled", "Click the dot left of Velmora (top left) to turn it back on", 0.0f);
    }
    void toastStoppedDaw()
    {
        show ("Stopped your DAW", "Space is set to PLUGIN - press Space again to play Velmora", 0.0f);
    }

    /** Hides the toast at once (the close mark) and repaints. */
    void hide();

    /** True while the toast is shown with a close mark under the point (its hit area as last painted). */
    bool isOverCloseMark (juce::Point<float> p) const noexcept;

    /** A press on the close mark hides the toast and answers true (the press is taken); any other press, false. */
    bool pressCloseMark (juce::Point<float> p);

    bool isVisible() const noexcept { return visible; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getText() const noexcept { return text; }
    bool hasCloseMark() const noexcept { return hasClose; }

    /** Life left: above 1 while it holds, 1..0 while it fades, 0 once hidden. */
    float getLife() const noexcept { return life; }

    /** How far the card has moved up while fading, in pixels. */
    float getSlide() const noexcept { return slide; }

    /** Opacity the card is drawn with: min (1, life), 0 while hidden. */
    float getOpacity() const noexcept;

    /** Draws the card over the middle of a canvas of the given size: the title and text lines, shadowed, on a
        dark rounded card at the toast's opacity, and the close mark in its corner when it has one. Sets the close
        mark's hit area when it draws the mark, empties it otherwise (and while hidden).
    */
    void paint (juce::Graphics& g, int canvasWidth, int canvasHeight);

    /** The close mark's hit area, set by the painter when it draws the mark (empty otherwise). */
    juce::Rectangle<float> getCloseBounds() const noexcept { return closeBounds; }
    void setCloseBounds (juce::Rectangle<float> bounds) noexcept { closeBounds = bounds; }

private:
    RollCanvasServices& canvasServices;
    bool visible = false;
    juce::String title;
    juce::String text;
    float life = 0.0f;
    float slide = 0.0f;
    bool hasClose = false;
    juce::Rectangle<float> closeBounds;
};

} // namespace velmora::ui

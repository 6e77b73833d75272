#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The calls the canvas posts to its own message queue; each does nothing once the canvas is gone.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::PostedCalls
{
public:
    explicit PostedCalls (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** Repaints the whole roll from a message of its own (from a paint, or a callback that must not repaint). */
    void repaintLater();
    /** Takes the keyboard focus when the roll then shows and no modal component (a menu, a question) is up. */
    void focusLater();
    /** Removes and deletes the key strip's open Note Settings card (its own buttons call it), then repaints. */
    void dropCustomNoteSettingsLater();

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (PostedCalls)
};

} // namespace velmora::ui

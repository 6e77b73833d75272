#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's ways into the Stamp tool's Create / Edit Custom Chord card (stamp/RollCustomChordCard.h): whether
    it is open (without making it), and a press while it is open.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::CustomChordDialog
{
public:
    explicit CustomChordDialog (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** A press while the card is open: it takes every one. */
    bool handleCustomChordDialogPress (juce::Point<float> position);
    bool isCustomChordDialogOpen() const noexcept;

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (CustomChordDialog)
};

} // namespace velmora::ui
